/*
 * Turns the ad manager's requests into calls of static Java methods and takes the Java side's
 * reports back into the game. A request builds a JavaStaticCall for one host method, converts its
 * texts and numbers to JNI types, and gives back the host's answer or a neutral value. A rewarded
 * video needs setCallBack first; onVungleView later judges the result and VunglePlayFinish queues
 * it for the stored receiver, then forgets the receiver. The exported functions at the end are
 * entered by the Java VM, and several wrap their work in MainThreadWork so that game objects are
 * touched on the main thread.
 */
#include "data/QYAndroidAdManager.h"

#include <charconv>
#include <cmath>
#include <climits>
#include <cstdint>
#include <functional>
#include <map>
#include <utility>

#include "base/GameAppBase.h"
#include "com_tovarine_base_AndroidAdManager.h"  // generated from the Java class: the natives' signatures
#include "data/QYAdManager.h"
#include "data/QYRegisterManager.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/RefCounted.h"
#include "shop/QYPurchaseInfo.h"
#include "shop/QYShopManagerBase.h"
#include "util/DeviceUtils.h"
#include "util/JavaHost.h"
#include "util/JavaStaticCall.h"
#include "util/OSUtils.h"
#include "util/OSUtilsUmeng.h"
#include "util/ProductSettings.h"
#include "util/QYThreadManager.h"
#include "util/Utils.h"

namespace {

// Key values in log lines show only their start.
std::string masked(const std::string& key) { return ProductSettings::mask(key); }

// A coordinate as the host receives it: truncated toward zero, kept inside the int range.
jint truncatedCoordinate(double value) {
    // NaN has to be caught first: it compares false with both limits below, so it would reach the
    // cast, where its conversion to an integer is undefined.
    if (std::isnan(value)) return 0;
    // Converting a double outside the int range is undefined too, so the limits are applied before
    // the cast: 3e9 becomes 2147483647.
    if (value >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (value <= static_cast<double>(INT_MIN)) return INT_MIN;
    // The cast drops the fraction and does not round: 12.9 becomes 12 and -12.9 becomes -12.
    return static_cast<jint>(value);
}

// A bridge method that answers an int: the answer, logged with resultFormat; or, when the host
// lacks the method (or it threw), missingLine and the neutral value missing.
template <class... A>
int hostInt(JavaStaticCall& call, const char* resultFormat, const char* missingLine, int missing, A... args) {
    // The caller picks the neutral value because 0 can be a real ad id for an opening call but is
    // harmless elsewhere. resultFormat is used as the format itself and must hold exactly one %d;
    // missingLine is printed as plain text.
    jint answer = 0;
    if (!call.callInt(answer, args...)) {
        engine::log("%s", missingLine);
        return missing;
    }
    engine::log(resultFormat, static_cast<int>(answer));
    return answer;
}

// Width and height share this path because only the host method differs. A failed call gives 0,
// the same as a host that answers 0, so the caller cannot tell the two apart.
double adSide(const javahost::HostMethod& method, int screenType) {
    JavaStaticCall call(method);
    double answer = 0;
    if (call.callDouble(answer, static_cast<jint>(screenType))) {
        engine::log("jni:此函数存在");
        return answer;
    }
    engine::log("jni:此函数不存在");
    engine::log("jni-java函数执行完毕");
    return 0;
}

}  // namespace

// With no receiver stored, a video result is still logged and counted, but it is delivered to
// nobody until setCallBack has run.
QYAndroidAdManager::QYAndroidAdManager() : m_video_target(nullptr), m_video_selector(nullptr) {
    engine::log("QYAndroidAdManager::QYAndroidAdManager");
}

QYAndroidAdManager::~QYAndroidAdManager() {
    engine::log("QYAndroidAdManager::~QYAndroidAdManager");
    // Balances the retain in setCallBack for a receiver whose video never reported a result.
    if (m_video_target) m_video_target->release();
}

// Ads

int QYAndroidAdManager::AddAdInPosition(int screenType, int alignment, int adType, const std::string& key1,
                                        const std::string& key2, const std::string& name) {
    // Only masked keys go into the log; the full keys go to the host in the call below.
    engine::log("QYAndroidAdManager::Notify_StartAdByDirection direction screen_type=%d alignmenttype=%d,adtype=%d "
                "skey1=%s,skey2=%s",
                screenType, alignment, adType, masked(key1).c_str(), masked(key2).c_str());
    // The Java texts are made through the same object that sends them, so it must exist before the
    // argument list is built.
    JavaStaticCall call(javahost::Notify_StartAdByDirection);
    // Without the method no ad was opened; 0 would name one of the host's ads.
    return hostInt(call, "AddAdInPosition 开始开启广告了 返回了 %d", "jni:此函数不存在", -1, static_cast<jint>(screenType),
                   static_cast<jint>(alignment), static_cast<jint>(adType), call.text(key1), call.text(key2),
                   call.text(name));
}

int QYAndroidAdManager::AddAdInPosition(int screenType, double x, double y, int adType, const std::string& key1,
                                        const std::string& key2, const std::string& name) {
    // Converted once, ahead of the log line, so that the log shows the very numbers the host
    // receives. Nothing else is adjusted here: y is passed on as given, without a flip between top
    // and bottom.
    jint ix = truncatedCoordinate(x);
    jint iy = truncatedCoordinate(y);
    engine::log("QYAndroidAdManager::Notify_StartAdByPosition screen_type=%d x=%d,y=%d,adtype=%d skey1=%s,skey2=%s",
                screenType, static_cast<int>(ix), static_cast<int>(iy), adType, masked(key1).c_str(),
                masked(key2).c_str());
    JavaStaticCall call(javahost::Notify_StartAdByPosition);
    return hostInt(call, "AddAdInPosition2 开始开启广告了 返回了 %d", "jni:此函数不存在", -1, static_cast<jint>(screenType),
                   ix, iy, static_cast<jint>(adType), call.text(key1), call.text(key2), call.text(name));
}

// Unlike the two opening calls, a failed call gives 0 here and not -1, so a caller cannot test
// this result for -1 to detect a missing method.
int QYAndroidAdManager::reopen_ad(int adId, int adType, const std::string& key1, const std::string& key2) {
    engine::log("QYAndroidAdManager::reopen_ad ad_id=%d,adtype=%d skey1=%s skey2=%s", adId, adType,
                masked(key1).c_str(), masked(key2).c_str());
    JavaStaticCall call(javahost::Notify_reOpenAd);
    return hostInt(call, "QYAndroidAdManager::reopen_ad 开始开启广告了 返回了 %d",
                   "QYAndroidAdManager::reopen_ad jni:此函数不存在", 0, static_cast<jint>(adId), static_cast<jint>(adType),
                   call.text(key1), call.text(key2));
}

int QYAndroidAdManager::isFullAdInited(int adType) {
    engine::log("QYAndroidAdManager::isFullAdSucc adtype=%d", adType);
    JavaStaticCall call(javahost::Notify_isFullAdInited);
    // A missing method reads the same as a host answer of 0.
    return hostInt(call, "QYAndroidAdManager::isFullAdInited   返回了 %d",
                   "QYAndroidAdManager::isFullAdInited jni:此函数不存在", 0, static_cast<jint>(adType));
}

int QYAndroidAdManager::initFullAd(int adType, const std::string& key1, const std::string& key2) {
    JavaStaticCall call(javahost::Notify_InitFullAd);
    return hostInt(call, "initFullAd 开始开启广告了 返回了 %d", "initFullAd jni:此函数不存在", 0, static_cast<jint>(adType),
                   call.text(key1), call.text(key2));
}

// Only prepares a wall. Opening one has no method of its own in this class: the alignment form of
// AddAdInPosition carries the wall's index in its alignment argument.
int QYAndroidAdManager::InitAdWall(int adType, const std::string& id1, const std::string& id2) {
    engine::log("QYAndroidAdManager::InitAdWall adtype=%d skey1=%s skey2=%s", adType, masked(id1).c_str(),
                masked(id2).c_str());
    JavaStaticCall call(javahost::Notify_InitWallAd);
    return hostInt(call, "QYAndroidAdManager::InitAdWall   返回了 %d", "QYAndroidAdManager::InitAdWall jni:此函数不存在", 0,
                   static_cast<jint>(adType), call.text(id1), call.text(id2));
}

bool QYAndroidAdManager::closeAd(int adId) {
    engine::log("QYAndroidAdManager::closeAd");
    JavaStaticCall call(javahost::Notify_CloseAd);
    // The Java method returns nothing, so true means only that it was called, not that an ad with
    // this id was open.
    return call.callVoid(static_cast<jint>(adId));
}

bool QYAndroidAdManager::hideAd(int adId, bool hide) {
    engine::log("QYAndroidAdManager::hideAd");
    // The host has one method for each direction, so the flag chooses the method and only the id
    // is sent.
    JavaStaticCall call(hide ? javahost::Notify_HideAd : javahost::Notify_UnHideAd);
    return call.callVoid(static_cast<jint>(adId));
}

double QYAndroidAdManager::getADWidth(int screenType) { return adSide(javahost::getAdWidth, screenType); }

double QYAndroidAdManager::getADHeight(int screenType) { return adSide(javahost::getAdHeight, screenType); }

// Makes two separate host calls, so one side can be 0 while the other is valid if only one of the
// methods answers. The values stay double for the log and are narrowed to float at the end.
engine::Size QYAndroidAdManager::getADSize(int screenType) {
    double width = getADWidth(screenType);
    double height = getADHeight(screenType);
    engine::log("getADSize: width=%s height=%s", Utils::format(width).c_str(), Utils::format(height).c_str());
    return engine::Size(static_cast<float>(width), static_cast<float>(height));
}

// Rewarded video

bool QYAndroidAdManager::canPlayViedoAd() {
    JavaStaticCall call(javahost::Notify_can_play_VungleVideo);
    jint answer = 0;
    // Both conditions count: the call must have worked and the answer must be exactly 1. An answer
    // of 2 or -1 is a no.
    return call.callInt(answer) && answer == 1;
}

// True means that the host accepted the start. Whether enough was watched arrives later through
// onVungleView.
bool QYAndroidAdManager::startVideoAd() {
    JavaStaticCall call(javahost::Notify_play_VungleVideo);
    jint answer = 0;
    return call.callInt(answer) && answer == 1;
}

void QYAndroidAdManager::setCallBack(engine::RefCounted* target, engine::NodeDataHandler selector) {
    // Half a pair is refused, so target and selector are either both stored or both null.
    if (target == nullptr || selector == nullptr) return;
    // The same target again already has its one reference, so only the selector changes. For a new
    // target the retain comes before the release of the old one. A replaced receiver hears
    // nothing.
    if (target != m_video_target) {
        target->retain();
        if (m_video_target) m_video_target->release();
        m_video_target = target;
    }
    m_video_selector = selector;
}

// Start and end are only logged. The receiver stays stored until onVungleView reports, so an end
// without that report leaves it waiting.
int QYAndroidAdManager::onVungleAdStart() {
    engine::log("onVungleAdStart");
    return 0;
}

int QYAndroidAdManager::onVungleAdEnd() {
    engine::log("onVungleAdEnd");
    return 0;
}

// Watching 28 of 30 gives 0.933 and succeeds; 27 of 30 gives 0.9 and fails. A zero or negative
// length stops at the first test and counts as a failure, which the receiver is told like any
// other.
void QYAndroidAdManager::onVungleView(double watched, double length) {
    engine::log("onVungleView watched=%s length=%s", Utils::format(watched).c_str(), Utils::format(length).c_str());
    // Strictly more than 90 %: a video watched to exactly 90 % fails. No division by a zero length.
    bool success = length > 0 && watched / length > 0.9;
    VunglePlayFinish(success);
}

void QYAndroidAdManager::VunglePlayFinish(bool success) {
    engine::log("onVungleView issucc=%d", success ? 1 : 0);
    if (m_video_target != nullptr && m_video_selector != nullptr) {
        engine::log("go gogo target");
        // The queued call holds its own reference to the target until it has run.
        void* data = reinterpret_cast<void*>(static_cast<std::intptr_t>(success ? 1 : 0));
        // The flag is the pointer value itself, 1 or null, so the receiver must read it as a
        // number and never follow it. The call is queued, so the receiver has not yet run when
        // this method goes on.
        QYThreadManager::Instance()->FuncToMainND(m_video_target, m_video_selector, nullptr, data);
    } else {
        engine::log("what happen??? not exist");
    }
    // Counted whether or not a receiver was stored.
    OSUtilsUmeng::event(success ? "video_suc" : "video_fail");
    // Each receiver hears at most one result.
    if (m_video_target) m_video_target->release();
    // Clearing the pointer after the release keeps the destructor from releasing again. A second
    // report for the same video then finds no receiver, and the next video needs a new
    // setCallBack.
    m_video_target = nullptr;
    m_video_selector = nullptr;
}

#if TOVARINE_TEST_SEAMS
// Drops the receiver without queuing a result or counting an event; calling it again does nothing.
void QYAndroidAdManager::clearVideoReceiverForTests() {
    if (m_video_target) m_video_target->release();
    m_video_target = nullptr;
    m_video_selector = nullptr;
}
#endif

// Payment

std::string QYAndroidAdManager::priceText(int price) {
    // "%.2f" in every locale (the process locale may write a decimal comma), with room for any
    // int price.
    char text[32];
    // The price is in hundredths: 600 gives "6.00" and 5 gives "0.05". The longest int result,
    // "-21474836.48", takes 12 characters.
    auto written = std::to_chars(text, text + sizeof text, price / 100.0, std::chars_format::fixed, 2);
    if (written.ec != std::errc()) return "0.00";
    // to_chars writes no terminating zero, so the end of the text comes from written.ptr.
    return std::string(text, written.ptr);
}

// Returns 0 on every path, so the result does not tell whether a payment was started; the outcome
// arrives through nativeAliPayFinish.
int QYAndroidAdManager::RequestProductData(QYPurchaseInfo* item, QYShopBaseInterface* /*delegate*/) {
    if (item == nullptr) {
        engine::log("QYAndroidAdManager::RequestProductData: no coin pack");
        return 0;
    }
    JavaStaticCall call(javahost::Notify_alipayProduct);
    // The pack is read only during this call, and its flag travels as 1 or 0.
    if (!call.callVoid(call.text(item->title), call.text(item->desc), call.text(priceText(item->price)),
                       call.text(item->productid), static_cast<jint>(item->addcoin),
                       static_cast<jint>(item->flag ? 1 : 0)))
        engine::log("alipay fail");
    return 0;
}

// Diagnostic

bool QYAndroidAdManager::test() {
    // The temporary strings live until the whole log call has finished, which keeps their c_str()
    // pointers valid.
    engine::log("test: device name=%s id=%s app=%s version=%s appid=%s zone=%s sim=%s country=%s channel=%s",
                OSUtils::getDeviceName().c_str(), OSUtils::getDeviceId().c_str(), OSUtils::getAppName().c_str(),
                OSUtils::getVersionName().c_str(), OSUtils::getAppID().c_str(), OSUtils::localTimeZone().c_str(),
                OSUtils::getAppCountryCode().c_str(), OSUtils::getCountryCode().c_str(),
                OSUtils::getUmengChannel().c_str());
    engine::log("test: data=%s down=%s tmp=%s gift=%d", OSUtils::getUserDataDirectory().c_str(),
                OSUtils::getUserDownDirectory().c_str(), OSUtils::getUserTmpDirectory().c_str(),
                OSUtils::getAndroindInitGold());
    engine::Size screen = DeviceUtils::getScreenSize();
    engine::log("test: screen %s x %s, wechat=%d", Utils::format(static_cast<double>(screen.width)).c_str(),
                Utils::format(static_cast<double>(screen.height)).c_str(), OSUtils::isWXInstalled() ? 1 : 0);
    engine::log("test: installed=%d", OSUtils::haveExistApp("com.tencent.mm") ? 1 : 0);
    // One sample of every analytics form the host carries.
    OSUtilsUmeng::event("gnt");
    OSUtilsUmeng::event("gnt", "label");
    OSUtilsUmeng::event("gnt", 1);
    OSUtilsUmeng::event("gnt", "label", 1);
    OSUtilsUmeng::event("gnt", std::map<std::string, std::string>{{"label", "label"}});
    // Each begin below has an end with the same name and label; keep them matched when changing
    // the samples.
    OSUtilsUmeng::beginEvent("pa");
    OSUtilsUmeng::beginEvent("pa", "label");
    OSUtilsUmeng::endEvent("pa");
    OSUtilsUmeng::endEvent("pa", "label");
    OSUtilsUmeng::eventtime("st", 1);
    OSUtilsUmeng::eventtime("st", "label", 1);
    GameAppBase* app = GameAppBase::sharedApp();
    // Without an application object the feedback call gets an empty key.
    OSUtilsUmeng::startFeedbackWithAppKey(app ? app->getUmengKey() : "");
    OSUtilsUmeng::updateOnlineConfig();
    // True on every run; the findings are in the log.
    return true;
}

// Text conversion

std::string jstringTostring(JNIEnv* env, jstring text) {
    // A null and an empty Java string look the same to the caller.
    if (env == nullptr || text == nullptr) return "";
    return engine::jni::toUtf8(env, text);
}

jstring stoJstring(JNIEnv* env, const char* text) {
    if (env == nullptr) return nullptr;
    // A null text becomes an empty Java string.
    return engine::jni::newJavaString(env, text ? text : "");
}

// The bridge class's native callbacks

namespace {

// A callback's work on its way to the main thread, with its arguments inside. The queued record
// holds the one reference that keeps it alive until it has run.
class MainThreadWork : public engine::RefCounted {
public:
    explicit MainThreadWork(std::function<void()> work) : m_work(std::move(work)) {}

    // The work runs after the native callback has returned, so the function must capture its
    // values by copy, never by reference to the callback's arguments.
    static void post(std::function<void()> work) {
        auto* record = new MainThreadWork(std::move(work));
        QYThreadManager::Instance()->FuncToMain(record, engine::handler(&MainThreadWork::run), nullptr);
        // Gives up the creator's reference once the queue has taken its own. Released any earlier,
        // the record would be deleted before it could run.
        record->release();
    }

private:
    // The parameter is there only to fit the handler's signature; the arguments are already inside
    // m_work.
    void run(engine::RefCounted* /*unused*/) { m_work(); }

    std::function<void()> m_work;
};

// Null when there is no application object or it has no shop manager, so callers must test the
// result.
QYShopManagerBase* shopManager() {
    GameAppBase* app = GameAppBase::sharedApp();
    return app ? app->getShopManager() : nullptr;
}

}  // namespace

// In a C block, so that a definition whose arguments differ from the Java declaration's (the
// generated header) fails to compile instead of becoming an overload that the VM never finds.
extern "C" {

JNIEXPORT jint JNICALL Java_com_tovarine_base_AndroidAdManager_nativeadShowFail(JNIEnv*, jclass, jint adId,
                                                                                 jint screenType, jint adType,
                                                                                 jint retryCount) {
    engine::log("重新打开广告adfail ad_id=%d ad_showtype=%d ad_type=%d", static_cast<int>(adId),
                static_cast<int>(screenType), static_cast<int>(adType));
    // android_reopen then chooses between the next banner and the close action. The 0 returned to
    // Java says only that the work was queued.
    MainThreadWork::post([adId, screenType, adType, retryCount] {
        QYAdManager::Instance()->android_reopen(adId, static_cast<AD_SCREEN_TYPE>(screenType),
                                                static_cast<AD_SHOW_TYPE>(adType), retryCount);
    });
    return 0;
}

JNIEXPORT jint JNICALL Java_com_tovarine_base_AndroidAdManager_nativeadShowSucc(JNIEnv*, jclass, jint, jint, jint) {
    return 0;
}

JNIEXPORT jint JNICALL Java_com_tovarine_base_AndroidAdManager_nativeGameExit(JNIEnv*, jclass) {
    engine::log(" 程序退出 程序退出  程序退出  程序退出  程序退出   ");
    // Runs directly on the calling thread, and before the frame loop is asked to end.
    Thread::StopThread();
    // An atomic request: the frame loop ends at its next frame, on the main thread.
    engine::Director::shared().end();
    engine::log(" 程序退出 程序退出  程序退出  程序退出  程序退出   2");
    return 0;
}

JNIEXPORT jint JNICALL Java_com_tovarine_base_AndroidAdManager_onVungleAdStart(JNIEnv*, jclass) {
    QYAdManager::Instance()->onVungleAdStart();
    return 0;
}

JNIEXPORT jint JNICALL Java_com_tovarine_base_AndroidAdManager_onVungleAdEnd(JNIEnv*, jclass) {
    QYAdManager::Instance()->onVungleAdEnd();
    return 0;
}

JNIEXPORT jint JNICALL Java_com_tovarine_base_AndroidAdManager_onVungleView(JNIEnv*, jclass, jdouble watched,
                                                                             jdouble length) {
    // The 90 % test and the hand-over to the receiver run on the main thread, where the receiver
    // was also stored.
    MainThreadWork::post([watched, length] { QYAdManager::Instance()->onVungleView(watched, length); });
    return 0;
}

JNIEXPORT jint JNICALL Java_com_tovarine_base_AndroidAdManager_nativeInitFinish(JNIEnv*, jclass) {
    GameAppBase* app = GameAppBase::sharedApp();
    // Java needs the answer at once, so this cannot be queued; the flag is read atomically
    // instead. The answer is 0 until the application object exists and has set it.
    return app != nullptr && app->m_game_inited.load() ? 1 : 0;
}

JNIEXPORT jint JNICALL Java_com_tovarine_base_AndroidAdManager_nativeGainCoin(JNIEnv*, jclass, jint, jint coins) {
    // Zero and negative amounts are dropped before anything is queued: 50 is credited as 50, while
    // -5 changes nothing.
    if (coins <= 0) return 0;
    MainThreadWork::post([coins] {
        // Looked up when the work runs, not when it is queued, so the shop manager of that moment
        // gets the coins.
        if (QYShopManagerBase* shop = shopManager())
            shop->succ_get_gold(coins, false);
        else
            engine::log("nativeGainCoin: no shop manager; %d coins not credited", static_cast<int>(coins));
    });
    return 0;
}

JNIEXPORT jint JNICALL Java_com_tovarine_base_AndroidAdManager_nativeADClose(JNIEnv*, jclass, jint adId,
                                                                              jint screenType, jint adType) {
    // oncloseAd runs the stored close action, which touches the screens and therefore has to wait
    // for the main thread.
    MainThreadWork::post([adId, screenType, adType] { QYAdManager::Instance()->oncloseAd(adId, screenType, adType); });
    return 0;
}

JNIEXPORT jint JNICALL Java_com_tovarine_base_AndroidAdManager_nativeMogoWallAdNum(JNIEnv*, jclass, jint count) {
    // The count is handed on as received, without the filter that nativeGainCoin applies.
    MainThreadWork::post([count] {
        if (QYShopManagerBase* shop = shopManager())
            shop->mongo_add_more_wall_ad(count);
        else
            engine::log("nativeMogoWallAdNum: no shop manager for %d walls", static_cast<int>(count));
    });
    return 0;
}

JNIEXPORT jint JNICALL Java_com_tovarine_base_AndroidAdManager_nativeAliPayFinish(JNIEnv*, jclass, jint status,
                                                                                   jdouble cost, jint coins) {
    // Needs no MainThreadWork: android_alipay_finish accepts any thread and queues the result
    // itself. A status of 0 is success and -10 a cancel by the user.
    return QYAdManager::Instance()->android_alipay_finish(status, cost, coins);
}

JNIEXPORT jint JNICALL Java_com_tovarine_base_AndroidAdManager_nativeGeTuiData(JNIEnv* env, jclass, jstring payload) {
    // The payload is only logged; nothing is kept, and a null payload logs as empty text.
    std::string text = jstringTostring(env, payload);
    engine::log("Java_com_tovarine_base_AndroidAdManager_nativeGeTuiData sdata=%s", text.c_str());
    return 0;
}

JNIEXPORT jint JNICALL Java_com_tovarine_base_AndroidAdManager_nativeGeTuiGetCid(JNIEnv* env, jclass,
                                                                                  jstring clientId) {
    // Converted before queuing, because env belongs to this thread and the Java string reference
    // ends with this call. The queued work carries its own copy of the text.
    std::string id = jstringTostring(env, clientId);
    // The server protocol manager is made and used on the main thread only.
    MainThreadWork::post([id] {
        QYRegisterManager* server = QYRegisterManager::Instance();
        engine::log("Java_com_tovarine_base_AndroidAdManager_nativeGeTuiGetCid cid=%s QYRegisterManager::Instance()=%p",
                    id.c_str(), static_cast<void*>(server));
        server->setCurDeviceToken(id);  // ignores an empty id
    });
    return 0;
}

}  // extern "C"
