#pragma once
// The one front end through which the screens open, hide and close ads, prepare and show
// full-screen ads and offer walls, play rewarded videos and start coin purchases. It draws the
// ad network by weight from the registration record, finds its keys there and hands the request
// to the Android bridge; the host's reports (an ad closed, an ad failed to show, a payment
// finished) come back as calls into the screens and the shop.
//
// The close action is one-shot: the last opening call's target and selector, run once when the
// user closes the ad (kept when a pop-up fails to show), replaced by the next opening call.
//
// Made by the application object during launch. Main thread only, except android_alipay_finish,
// which the host's payment callback calls on its own thread.

#include <functional>
#include <map>
#include <string>

#include "data/QYAdModel.h"
#include "engine/Geometry.h"
#include "engine/Handlers.h"
#include "engine/RefCounted.h"
#include "util/Singleton.h"

class QYAndroidAdManager;
class QYPurchaseInfo;
class QYShopBaseInterface;
class STRegisterConfInfo;

class QYAdManager : public engine::RefCounted, public Singleton<QYAdManager> {
public:
    // Opening and closing ads; the results are the host's ad ids, -1 for no ad
    // A banner or pop-up at a point (y from the top; the host counts from the bottom).
    int AddAdInPosition(AD_SCREEN_TYPE screenType, double x, double y, const std::string& adName, int unused,
                        engine::RefCounted* closeTarget, engine::ObjectHandler closeSelector);
    // The same, placed by an alignment code.
    int AddAdInPosition(AD_SCREEN_TYPE screenType, AD_ALIGNMENT_TYPE alignment, const std::string& adName, int unused,
                        engine::RefCounted* closeTarget, engine::ObjectHandler closeSelector);
    // A full-screen ad of a network the caller chose.
    int AddFullAd(AD_SHOW_TYPE adType, const std::string& key1, const std::string& key2, const std::string& adName,
                  engine::RefCounted* closeTarget, engine::ObjectHandler closeSelector);
    int initFullAd(AD_SHOW_TYPE adType, const std::string& key1, const std::string& key2);
    int isFullAdInited(AD_SHOW_TYPE adType);
    int AddWallAd(AD_SHOW_TYPE adType, const std::string& id1, const std::string& id2, int wallIndex);
    int initWallAd(AD_SHOW_TYPE adType, const std::string& id1, const std::string& id2);
    int closeAd(int adId);
    int hideAd(int adId, bool hide);
    bool isExistAd(int adId);  // false for a hidden ad
    void setAdCloseAction(engine::RefCounted* target, engine::ObjectHandler selector);

    // The host's reports, on the main thread
    void oncloseAd(int adId, int screenType, int adType);  // the user closed an ad
    // An ad failed to show: a banner moves down the banner list; otherwise the close action runs.
    int android_reopen(int adId, AD_SCREEN_TYPE screenType, AD_SHOW_TYPE oldType, int retryCount);

    // Sizes, in the device's pixels
    engine::Size getADSize(AD_SCREEN_TYPE screenType);
    engine::Size getScreenSize();
    float getADWidth(AD_SCREEN_TYPE screenType);
    float getADHeight(AD_SCREEN_TYPE screenType);
    engine::Size getADRealSize(AD_SCREEN_TYPE screenType);  // doubled on a retina display
    float getADRealWidth(AD_SCREEN_TYPE screenType);
    float getADRealHeight(AD_SCREEN_TYPE screenType);
    float getADWidthPercent(AD_SCREEN_TYPE screenType);   // of the screen's width
    float getADHeightPercent(AD_SCREEN_TYPE screenType);  // of the screen's height

    // Another network's pop-up ads and the main view: nothing on this platform.
    void setMainView(void* /*view*/) {}
    bool AddPingCooPopAD(const engine::Rect& /*rect*/) { return true; }
    bool initPingCooPopAD(const engine::Rect& /*rect*/) { return true; }
    void ClosePingCooPopAD() {}
    void startFeedbackWithAppKey(const std::string& key);

    // Rewarded video
    bool canPlayViedoAd();  // "no_video" when not
    bool startVideoAd();    // "play_video"
    // The one-shot receiver of the video result: called on the main thread with the success
    // flag (0 or 1) as its data pointer.
    void setCallBack(engine::RefCounted* target, engine::NodeDataHandler selector);
    void onVungleAdStart();
    void onVungleAdEnd();
    void onVungleView(double watched, double length);

    // Payment
    // Starts a purchase of the pack; the delegate hears purchaseBegin now and the outcome later.
    int RequestProductData(QYPurchaseInfo* item, QYShopBaseInterface* delegate);
    // Any thread: the host's payment result, queued for the main thread.
    int android_alipay_finish(int status, double cost, int coins);
    void android_alipay_finish_mainthread(engine::RefCounted* result);  // a PurChaseResult

#if TOVARINE_TEST_SEAMS
    // Where the registration record comes from (null restores the server protocol manager's).
    using RecordSource = std::function<STRegisterConfInfo*()>;
    static void setRecordSourceForTests(RecordSource source);
    // Forgets the hidden ids, the close action, the purchase delegate and the video receiver.
    void resetForTests();
    QYAndroidAdManager* bridgeForTests() const { return m_android_manager; }
    int hiddenCountForTests() const { return static_cast<int>(m_hidden_ads.size()); }
#endif

protected:
    QYAdManager();
    ~QYAdManager() override;

private:
    int openAd(AD_SCREEN_TYPE screenType, bool atPoint, double x, double y, AD_ALIGNMENT_TYPE alignment,
               const std::string& adName, engine::RefCounted* closeTarget, engine::ObjectHandler closeSelector);
    void runCloseAction(ADOpenStatus* status);  // the stored action, kept
    void clearCloseAction();
    void tellShopWallFailed();
    STRegisterConfInfo* record();

    QYAndroidAdManager* m_android_manager;  // owned
    std::map<int, bool> m_hidden_ads;
    engine::ObjectHandler m_pfnadCloseSelector;
    engine::RefCounted* m_padCloseTarget;  // retained while stored
    QYShopBaseInterface* m_purchase_delegate;  // not retained
    // The purchase the host is expected to report on, to log a result that matches none.
    bool m_purchase_pending;
    int m_pending_coins;
};
