#pragma once
// The native side of the Android host's ads, rewarded video and payment: each request of the ad
// manager becomes one call of a static method of the host's bridge class (two size queries go
// to the device class), and the one-shot receiver of a rewarded video's result waits here. The
// ad manager owns the only instance and calls it on the main thread.
//
// The host answers through the bridge class's native callbacks (defined with this class): those
// that change state hand their work to the main thread through the thread manager's hand-off.
//
// A missing Java method is never an error: the call logs and gives its neutral value (-1 for an
// ad that could not be opened, 0 for other host ints and sizes, false for switches).

#include <jni.h>

#include <string>

#include "engine/Geometry.h"
#include "engine/Handlers.h"

namespace engine {
class RefCounted;
}
class QYPurchaseInfo;
class QYShopBaseInterface;

class QYAndroidAdManager {
public:
    QYAndroidAdManager();
    ~QYAndroidAdManager();  // releases a stored video receiver
    QYAndroidAdManager(const QYAndroidAdManager&) = delete;
    QYAndroidAdManager& operator=(const QYAndroidAdManager&) = delete;

    // Ads; the results are the host's ad ids or ints
    int AddAdInPosition(int screenType, int alignment, int adType, const std::string& key1, const std::string& key2,
                        const std::string& name);
    // x and y are truncated toward zero.
    int AddAdInPosition(int screenType, double x, double y, int adType, const std::string& key1,
                        const std::string& key2, const std::string& name);
    int reopen_ad(int adId, int adType, const std::string& key1, const std::string& key2);
    int isFullAdInited(int adType);
    int initFullAd(int adType, const std::string& key1, const std::string& key2);
    int InitAdWall(int adType, const std::string& id1, const std::string& id2);
    bool closeAd(int adId);             // true when the host was called
    bool hideAd(int adId, bool hide);   // Notify_HideAd or Notify_UnHideAd
    bool isExistAd(int /*adId*/) { return true; }
    double getADWidth(int screenType);
    double getADHeight(int screenType);
    engine::Size getADSize(int screenType);

    // Rewarded video
    bool canPlayViedoAd();  // the host answered 1
    bool startVideoAd();    // the host answered 1
    // The one receiver of the next video result; a null target or operation changes nothing.
    void setCallBack(engine::RefCounted* target, engine::NodeDataHandler selector);
    int onVungleAdStart();
    int onVungleAdEnd();
    // Main thread: a video watched for more than 90 % of a positive length succeeded.
    void onVungleView(double watched, double length);
    void VunglePlayFinish(bool success);

    // Payment: the pack goes to the host's payment service; the outcome comes back through
    // the payment callback. The delegate is not used here.
    int RequestProductData(QYPurchaseInfo* item, QYShopBaseInterface* delegate);

    void startFeedbackWithAppKey(const std::string& /*key*/) {}
    bool test();  // a diagnostic of every host fact and analytics form; nothing calls it

    // The price text handed to the payment service: price / 100 with two decimals ("6.00").
    static std::string priceText(int price);

#if TOVARINE_TEST_SEAMS
    bool hasVideoReceiver() const { return m_video_target != nullptr; }
    void clearVideoReceiverForTests();
#endif

private:
    engine::RefCounted* m_video_target;       // retained while stored
    engine::NodeDataHandler m_video_selector;
};

// Java strings and native UTF-8 text (exported under these plain names). A null Java string
// gives ""; a text that cannot be made gives null.
extern "C" std::string jstringTostring(JNIEnv* env, jstring text);
extern "C" jstring stoJstring(JNIEnv* env, const char* text);
