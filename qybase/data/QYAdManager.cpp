/*
 * Decides which ad network and keys an opening uses, passes the work to QYAndroidAdManager and
 * routes the host's answers back. Ads share one close action: an opening replaces it, oncloseAd
 * uses it up, and a retry that gives up runs it but leaves it set. Payment is a separate path:
 * RequestProductData remembers the listener and the expected coins, android_alipay_finish posts
 * the result to the main thread, and android_alipay_finish_mainthread books it, tells the listener
 * and lets go of it.
 */
#include "data/QYAdManager.h"

#include <climits>
#include <cmath>
#include <cstring>

#include "base/GameAppBase.h"
#include "base/QYShopBaseInterface.h"
#include "data/QYAndroidAdManager.h"
#include "data/QYRegisterManager.h"
#include "data/STADRange.h"
#include "data/STRegisterConfInfo.h"
#include "engine/Log.h"
#include "shop/QYPurchaseInfo.h"
#include "shop/QYShopManagerBase.h"
#include "shop/QYShopScene.h"
#include "util/DeviceUtils.h"
#include "util/OSUtilsUmeng.h"
#include "util/ProductSettings.h"
#include "util/QYThreadManager.h"
#include "util/Utils.h"

namespace {

#if TOVARINE_TEST_SEAMS
// The reference lets setRecordSourceForTests assign to the same object that record() reads; being
// a local static, it is built on first use.
QYAdManager::RecordSource& recordSource() {
    static QYAdManager::RecordSource source;
    return source;
}
#endif

std::string masked(const std::string& key) { return ProductSettings::mask(key); }

// The returned pointer points into holder, so the caller must keep that string unchanged until the
// log call is done.
const char* adName(int adType, std::string& holder) {
    holder = STADRange::getadName(adType);
    return holder.c_str();
}

// The format must take one %d and then three %s, for the type, its name and the two masked keys,
// in that order.
void logOpening(const char* format, int adType, const std::string& key1, const std::string& key2) {
    std::string name;
    engine::log(format, adType, adName(adType, name), masked(key1).c_str(), masked(key2).c_str());
}

// The code address of a handler, for log lines (its first word in the Itanium layout).
const void* handlerAddress(engine::ObjectHandler handler) {
    // C++ has no cast from a member function pointer to a plain pointer, so the first bytes are
    // copied instead. The result is for printing only and can't be called.
    if (handler == nullptr) return nullptr;
    const void* address = nullptr;
    std::memcpy(&address, &handler, sizeof address);
    return address;
}

// -INT_MIN doesn't fit in an int and would overflow, so it becomes INT_MAX; 30 simply becomes -30.
int negated(int coins) { return coins == INT_MIN ? INT_MAX : -coins; }

int costForLog(double cost) {
    // NaN fails both comparisons below and must be caught first. Converting a double outside the
    // int range is undefined, hence the clamping: 9.9 gives 9 and 1e12 gives INT_MAX.
    if (std::isnan(cost)) return 0;
    if (cost >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (cost <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(cost);
}

}  // namespace

QYAdManager::QYAdManager()
    : m_android_manager(new QYAndroidAdManager),
      m_pfnadCloseSelector(nullptr),
      m_padCloseTarget(nullptr),
      m_purchase_delegate(nullptr),
      m_purchase_pending(false),
      m_pending_coins(0) {
    markNotHeap();  // a function-local static: never deleted by a release
}

QYAdManager::~QYAdManager() {
    delete m_android_manager;
    m_android_manager = nullptr;
    // At exit the purchase listener (a screen) may already be gone: it is dropped, not told.
    m_purchase_delegate = nullptr;
    clearCloseAction();
}

STRegisterConfInfo* QYAdManager::record() {
#if TOVARINE_TEST_SEAMS
    // An installed source wins even when it returns null, so a test can also reach the branches
    // for a missing record.
    if (recordSource()) return recordSource()();
#endif
    return QYRegisterManager::Instance()->getBaseConfigInfo();
}

// The close action

void QYAdManager::setAdCloseAction(engine::RefCounted* target, engine::ObjectHandler selector) {
    // The new target is retained before the old one is released, in case the old one held the last
    // reference to it. The same target keeps its single reference, and only the selector changes.
    if (target != m_padCloseTarget) {
        if (target) target->retain();
        if (m_padCloseTarget) m_padCloseTarget->release();
        m_padCloseTarget = target;
    }
    m_pfnadCloseSelector = selector;
}

// The members are emptied before the release, since the release may destroy the target and its
// destructor could come back here.
void QYAdManager::clearCloseAction() {
    engine::RefCounted* target = m_padCloseTarget;
    m_padCloseTarget = nullptr;
    m_pfnadCloseSelector = nullptr;
    if (target) target->release();
}

void QYAdManager::runCloseAction(ADOpenStatus* status) {
    if (m_padCloseTarget == nullptr || m_pfnadCloseSelector == nullptr) return;
    // The action may set another one while it runs; its target lives until it returns.
    engine::RefPtr<engine::RefCounted> target(m_padCloseTarget);
    // Copied together with the target, because the action may overwrite both members while it
    // runs. Unlike oncloseAd, this method doesn't clear them.
    engine::ObjectHandler selector = m_pfnadCloseSelector;
    (target.get()->*selector)(status);
}

void QYAdManager::oncloseAd(int adId, int screenType, int adType) {
    engine::log("用户把广告关掉了，QYAdManager::oncloseAd adid=%d type=%d adtype=%d m_padCloseTarget=%p "
                "m_pfnadCloseSelector=%p",
                adId, screenType, adType, static_cast<void*>(m_padCloseTarget), handlerAddress(m_pfnadCloseSelector));
    auto* status = new ADOpenStatus(adId, screenType, adType);
    status->autorelease();
    // One-shot: cleared before it runs, so an action that opens another ad keeps that ad's action.
    engine::RefPtr<engine::RefCounted> target = engine::RefPtr<engine::RefCounted>::adopt(m_padCloseTarget);
    // The adopted pointer has taken over the reference that setAdCloseAction retained. That is why
    // the members are emptied without a release, and why the target lives until this method
    // returns.
    engine::ObjectHandler selector = m_pfnadCloseSelector;
    m_padCloseTarget = nullptr;
    m_pfnadCloseSelector = nullptr;
    if (target && selector) (target.get()->*selector)(status);
}

// Opening ads

int QYAdManager::AddAdInPosition(AD_SCREEN_TYPE screenType, double x, double y, const std::string& adName,
                                 int /*unused*/, engine::RefCounted* closeTarget, engine::ObjectHandler closeSelector) {
    // The alignment is only a filler here: with atPoint true, openAd never reads it.
    return openAd(screenType, true, x, y, AD_ALIGNMENT_DEFAULT, adName, closeTarget, closeSelector);
}

int QYAdManager::AddAdInPosition(AD_SCREEN_TYPE screenType, AD_ALIGNMENT_TYPE alignment, const std::string& adName,
                                 int /*unused*/, engine::RefCounted* closeTarget, engine::ObjectHandler closeSelector) {
    return openAd(screenType, false, 0, 0, alignment, adName, closeTarget, closeSelector);
}

// Both placement forms end here and differ only in the last call. A point is turned over first: y
// = 100 on a screen 800 high goes to the host as 700. The result is the host's answer, or -1 when
// nothing was asked of it.
int QYAdManager::openAd(AD_SCREEN_TYPE screenType, bool atPoint, double x, double y, AD_ALIGNMENT_TYPE alignment,
                        const std::string& adName, engine::RefCounted* closeTarget,
                        engine::ObjectHandler closeSelector) {
    // Refused before the close action is touched, so the action of an ad opened earlier stays in
    // force.
    if (screenType == AD_SCREEN_FULL) {
        engine::log("don't suppose full screen ad");
        return -1;
    }
    // There is one action for all ads: opening with a null target drops the one an earlier opening
    // had set.
    setAdCloseAction(closeTarget, closeSelector);
    // The host counts y from the bottom of the screen.
    if (atPoint) y = getScreenSize().height - y;
    STRegisterConfInfo* info = record();
    if (info == nullptr) {
        engine::log("can't find base config info");
        return -1;
    }
    if (m_android_manager == nullptr) return -1;

    STADRange network;
    if (screenType == AD_SCREEN_RECT) {
        engine::log("QYAdManager::AddAdInPosition begin get rect adtype by percent");
        network = info->getRectADTypeByPercent();
    } else if (screenType == AD_SCREEN_BANNER) {
        engine::log("QYAdManager::AddAdInPosition begin get banner adtype by percent");
        network = info->getADTypeByPercent();
    } else {
        engine::log("QYAdManager::AddAdInPosition unknow screen type,.....");
    }
    // When there is no network to show, only the event is counted and the host isn't called.
    if (network.adtype == AD_SHOW_NONE) {
        OSUtilsUmeng::event("adf", "none");
        return -1;
    }
    // The last argument is 0 for a first opening; android_reopen passes its retry count there.
    std::string key1 = info->getAdKey1(network.adtype, screenType, 0);
    std::string key2 = info->getAdKey2(network.adtype, screenType, 0);
    logOpening("开启 广告 adtype=%d(%s) key1=%s key2=%s", network.adtype, key1, key2);
    if (atPoint)
        return m_android_manager->AddAdInPosition(screenType, x, y, network.adtype, key1, key2, adName);
    return m_android_manager->AddAdInPosition(screenType, alignment, network.adtype, key1, key2, adName);
}

// The caller brings the network and keys, so neither the register record nor its percentages are
// used. The host is asked for AD_SCREEN_RECT, not for AD_SCREEN_FULL, which openAd refuses.
int QYAdManager::AddFullAd(AD_SHOW_TYPE adType, const std::string& key1, const std::string& key2,
                           const std::string& adName, engine::RefCounted* closeTarget,
                           engine::ObjectHandler closeSelector) {
    setAdCloseAction(closeTarget, closeSelector);
    if (m_android_manager == nullptr) return -1;
    logOpening("开启 广告 adtype=%d(%s) key1=%s key2=%s", adType, key1, key2);
    return m_android_manager->AddAdInPosition(AD_SCREEN_RECT, AD_ALIGNMENT_DEFAULT, adType, key1, key2, adName);
}

int QYAdManager::initFullAd(AD_SHOW_TYPE adType, const std::string& key1, const std::string& key2) {
    // No network means there is nothing to prepare and gives 1, as opposed to the -1 for a missing
    // Android manager.
    if (adType == AD_SHOW_NONE) return 1;
    logOpening("开启 full 广告 adtype=%d(%s) key1=%s key2=%s", adType, key1, key2);
    if (m_android_manager == nullptr) return -1;
    return m_android_manager->initFullAd(adType, key1, key2);
}

int QYAdManager::isFullAdInited(AD_SHOW_TYPE adType) {
    return m_android_manager ? m_android_manager->isFullAdInited(adType) : 0;
}

int QYAdManager::initWallAd(AD_SHOW_TYPE adType, const std::string& id1, const std::string& id2) {
    if (adType == AD_SHOW_NONE) return 1;
    logOpening("开启 广告 adtype=%d(%s) key1=%s key2=%s", adType, id1, id2);
    if (m_android_manager == nullptr) return -1;
    return m_android_manager->InitAdWall(adType, id1, id2);
}

int QYAdManager::AddWallAd(AD_SHOW_TYPE adType, const std::string& id1, const std::string& id2, int wallIndex) {
    // The host is never called in this case or the next, so no answer could come from it; the shop
    // is told directly.
    if (adType == AD_SHOW_NONE) {
        tellShopWallFailed();
        return 1;
    }
    logOpening("开启 广告 adtype=%d(%s) key1=%s key2=%s", adType, id1, id2);
    if (m_android_manager == nullptr) {
        tellShopWallFailed();
        return -1;
    }
    // The wall index travels in the position where the other openings pass their alignment.
    return m_android_manager->AddAdInPosition(AD_SCREEN_WALL, wallIndex, adType, id1, id2, "wall");
}

void QYAdManager::tellShopWallFailed() {
    GameAppBase* app = GameAppBase::sharedApp();
    // The failure is reported only while the app has a shop scene; otherwise it is dropped.
    QYShopScene* shop = app ? app->getShopScene() : nullptr;
    if (shop == nullptr) return;
    shop->iosShowAdWallFail();
}

// Hidden and closed ads

int QYAdManager::hideAd(int adId, bool hide) {
    // The map holds hidden ids only. isExistAd tests for presence and not for the stored value, so
    // showing an ad must erase its entry.
    if (hide)
        m_hidden_ads[adId] = true;
    else
        m_hidden_ads.erase(adId);
    engine::log("QYAdManager::hideAd adid=%d bhide=%d", adId, hide ? 1 : 0);
    if (m_android_manager) m_android_manager->hideAd(adId, hide);
    return 0;
}

int QYAdManager::closeAd(int adId) {
    engine::log("QYAdManager::closeAd adid=%d 关闭掉", adId);
    // A leftover entry would make isExistAd answer false if the same id were ever used again.
    m_hidden_ads.erase(adId);
    if (m_android_manager) m_android_manager->closeAd(adId);
    return 0;
}

bool QYAdManager::isExistAd(int adId) {
    // Tested before the host is asked: a hidden ad counts as not existing, even if the host still
    // has it.
    if (m_hidden_ads.count(adId) != 0) {
        engine::log("isExistAd adid=%d is hiding", adId);
        return false;
    }
    return m_android_manager ? m_android_manager->isExistAd(adId) : false;
}

// Retry after a failed show

int QYAdManager::android_reopen(int adId, AD_SCREEN_TYPE screenType, AD_SHOW_TYPE oldType, int retryCount) {
    engine::log("QYAdManager::android_reopen 重新打开广告 adid=%d screen_type=%d oldtype=%d retrytimes=%d", adId,
                static_cast<int>(screenType), static_cast<int>(oldType), retryCount);
    // Built up front because three of the exits below hand it to the close action.
    auto* status = new ADOpenStatus(adId, screenType, oldType);
    status->autorelease();
    // Pop-up and full-screen ads are not retried: the screen goes on as if the ad was closed.
    if (screenType == AD_SCREEN_RECT || screenType == AD_SCREEN_FULL) {
        runCloseAction(status);
        return -1;
    }
    STRegisterConfInfo* info = record();
    if (info == nullptr) {
        runCloseAction(status);
        return -1;
    }
    if (m_android_manager == nullptr) return -1;
    engine::log("QYAdManager::android_reopen retrytimes=%d ", retryCount);

    // A banner moves one entry down the banner list per failure; the host counts the failures.
    STADRange network;
    if (screenType == AD_SCREEN_BANNER) network = info->getRetryAdType(retryCount);
    if (network.adtype == AD_SHOW_NONE) {
        runCloseAction(status);
        return -1;
    }
    // The keys are looked up with the same count that chose the network, so that both follow the
    // same step of the retry.
    std::string key1 = info->getAdKey1(network.adtype, screenType, retryCount);
    std::string key2 = info->getAdKey2(network.adtype, screenType, retryCount);
    std::string oldName;
    engine::log("重新开启 老广告 adtype=%d(%s) 广告类型是", static_cast<int>(oldType), adName(oldType, oldName));
    logOpening("重新开启 广告 adtype=%d(%s) key1=%s key2=%s", network.adtype, key1, key2);
    // The existing id goes along with the new network and keys, instead of a new ad being asked
    // for.
    return m_android_manager->reopen_ad(adId, network.adtype, key1, key2);
}

// Sizes

engine::Size QYAdManager::getADSize(AD_SCREEN_TYPE screenType) {
    return m_android_manager ? m_android_manager->getADSize(screenType) : engine::Size(0, 0);
}

engine::Size QYAdManager::getScreenSize() { return DeviceUtils::getScreenSize(); }

float QYAdManager::getADWidth(AD_SCREEN_TYPE screenType) {
    return m_android_manager ? static_cast<float>(m_android_manager->getADWidth(screenType)) : 0.0f;
}

float QYAdManager::getADHeight(AD_SCREEN_TYPE screenType) {
    return m_android_manager ? static_cast<float>(m_android_manager->getADHeight(screenType)) : 0.0f;
}

engine::Size QYAdManager::getADRealSize(AD_SCREEN_TYPE screenType) {
    engine::Size size = getADSize(screenType);
    // A retina screen doubles both sides: 320 x 50 becomes 640 x 100.
    float factor = DeviceUtils::isRetina() ? 2.0f : 1.0f;
    return engine::Size(size.width * factor, size.height * factor);
}

float QYAdManager::getADRealWidth(AD_SCREEN_TYPE screenType) { return getADRealSize(screenType).width; }

float QYAdManager::getADRealHeight(AD_SCREEN_TYPE screenType) { return getADRealSize(screenType).height; }

float QYAdManager::getADWidthPercent(AD_SCREEN_TYPE screenType) {
    engine::Size screen = getScreenSize();
    // Guards the division while the screen has no usable size. Otherwise the result is a fraction,
    // not a number up to 100: 320 on a screen 1280 wide gives 0.25.
    if (screen.width < 1 || screen.height < 1) return 0;
    return getADWidth(screenType) / screen.width;
}

float QYAdManager::getADHeightPercent(AD_SCREEN_TYPE screenType) {
    engine::Size screen = getScreenSize();
    if (screen.width < 1 || screen.height < 1) return 0;
    return getADHeight(screenType) / screen.height;
}

void QYAdManager::startFeedbackWithAppKey(const std::string& key) {
    if (m_android_manager) m_android_manager->startFeedbackWithAppKey(key);
}

// Rewarded video

bool QYAdManager::canPlayViedoAd() {
    bool can = m_android_manager && m_android_manager->canPlayViedoAd();
    // Each negative answer sends an event, so calling this repeatedly, for instance to refresh a
    // button, raises the count each time.
    if (!can) OSUtilsUmeng::event("no_video");
    return can;
}

bool QYAdManager::startVideoAd() {
    // Counted before the start is tried, so the event measures attempts and not videos that really
    // ran.
    OSUtilsUmeng::event("play_video");
    return m_android_manager && m_android_manager->startVideoAd();
}

// This receiver belongs to the video ads and has nothing to do with the close action kept in this
// class.
void QYAdManager::setCallBack(engine::RefCounted* target, engine::NodeDataHandler selector) {
    if (m_android_manager) m_android_manager->setCallBack(target, selector);
}

void QYAdManager::onVungleAdStart() {
    if (m_android_manager) m_android_manager->onVungleAdStart();
}

void QYAdManager::onVungleAdEnd() {
    if (m_android_manager) m_android_manager->onVungleAdEnd();
}

void QYAdManager::onVungleView(double watched, double length) {
    if (m_android_manager) m_android_manager->onVungleView(watched, length);
}

// Payment

int QYAdManager::RequestProductData(QYPurchaseInfo* item, QYShopBaseInterface* delegate) {
    // A change of listener ends the old one's purchase before the new one's begins. The same
    // listener asking again gets no second purchaseBegin.
    if (delegate != m_purchase_delegate) {
        if (m_purchase_delegate) m_purchase_delegate->purchaseEnd();
        m_purchase_delegate = delegate;
        if (delegate) delegate->purchaseBegin();
    }
    if (m_android_manager == nullptr) return 0;
    // A null item leaves an earlier pending purchase and its coins as they were.
    if (item != nullptr) {
        m_purchase_pending = true;
        m_pending_coins = item->addcoin;
    }
    return m_android_manager->RequestProductData(item, delegate);
}

int QYAdManager::android_alipay_finish(int status, double cost, int coins) {
    // Touches no member: the record travels to the main thread with its one reference.
    auto* result = new PurChaseResult(status, cost, coins);
    engine::log("支付宝支付返回 %d %s %d", status, Utils::format(cost).c_str(), coins);
    // Everything that changes coins, pending state or listener waits for the main thread; here the
    // result is only packed, logged and posted.
    QYThreadManager::Instance()->FuncToMain(this, engine::handler(&QYAdManager::android_alipay_finish_mainthread),
                                            result);
    return 0;
}

void QYAdManager::android_alipay_finish_mainthread(engine::RefCounted* object) {
    // A null or foreign object ends the call here, with the pending purchase and the listener
    // untouched.
    auto* result = dynamic_cast<PurChaseResult*>(object);
    if (result == nullptr) return;
    const int coins = result->m_coins;
    engine::log("支付宝支付返回 %d %s %d", result->m_status, Utils::format(result->m_cost).c_str(), coins);
    // The host is the app's own Java part: its result is booked even when it matches no request.
    if (!m_purchase_pending)
        engine::log("QYAdManager: a payment result with no purchase pending");
    else if (coins != m_pending_coins)
        engine::log("QYAdManager: the payment reports %d coins, the pack gives %d", coins, m_pending_coins);
    // Cleared whatever the outcome, so a second result for the same request is logged as having no
    // purchase pending.
    m_purchase_pending = false;

    // Failure is the default. Status 0 with 100 coins becomes a success and counts +100, status
    // -10 with 100 coins becomes a cancel and counts -100, and status 0 with 0 coins stays a
    // failure.
    PURCHASENOTIFYRESULT code = PURCHASE_FAIL;
    if (result->m_status == 0 && coins > 0) {
        GameAppBase* app = GameAppBase::sharedApp();
        if (QYShopManagerBase* shop = app ? app->getShopManager() : nullptr) shop->succ_buy_gold(coins, true);
        engine::log("QYAdManager::purchaseUpdate coin succ paycoins=%d cost=%d", coins, costForLog(result->m_cost));
        OSUtilsUmeng::event("pay", coins);
        code = PURCHASE_SUCCESS;
    } else {
        // A success of no coins would lower the coins and the bought total: it books nothing.
        if (result->m_status == 0)
            engine::log("QYAdManager: a payment of %d coins books nothing", coins);
        else if (result->m_status == -10)
            code = PURCHASE_CANCEL;
        OSUtilsUmeng::event("pay", negated(coins));
    }

    // The listener is detached before it is called, so a purchase it starts from inside the
    // callback can register a listener that this method won't wipe out.
    QYShopBaseInterface* delegate = m_purchase_delegate;
    m_purchase_delegate = nullptr;
    if (delegate) {
        delegate->PurchaseNotifyResult("", code, 0);
        delegate->purchaseEnd();
    }
}

#if TOVARINE_TEST_SEAMS
// A source that tests false puts the register manager's own record back in use.
void QYAdManager::setRecordSourceForTests(RecordSource source) { recordSource() = std::move(source); }

void QYAdManager::resetForTests() {
    m_hidden_ads.clear();
    clearCloseAction();
    // The listener is dropped without a purchaseEnd. An installed record source isn't touched by
    // this reset and has to be replaced separately.
    m_purchase_delegate = nullptr;
    m_purchase_pending = false;
    m_pending_coins = 0;
    if (m_android_manager) m_android_manager->clearVideoReceiverForTests();
}
#endif
