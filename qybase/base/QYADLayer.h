#pragma once
// The base of every full screen that can carry ads. A screen only answers whether it wants an
// ad, of which kind, where and under which placement name; the base opens the banner when the
// screen enters the stage (at once, or after the configured "adDelay"), closes it when the screen
// leaves, and closes and reopens it when the server's registration changes the ad weights
// ("rigister_conf_update"). It also prepares and shows the full-screen ad between levels and
// brings the user's closing of that ad back to the main thread. The back key pops the scene.
//
// While on the stage the screen hears the app's moves to the background and back through
// QYNotifyManager. Main thread only, except usercloseFullAd.

#include <string>

#include "data/QYAdModel.h"
#include "data/QYNotifyManager.h"
#include "engine/Geometry.h"
#include "engine/Layer.h"

class QYADLayer : public engine::Layer, public QYNotifyInterface {
public:
    QYADLayer();
    ~QYADLayer() override;

    // What the screen wants; the defaults give no ad.
    virtual bool needOpenAd();                           // false
    virtual AD_SCREEN_TYPE getADScreenType();            // banner
    virtual AD_ALIGNMENT_TYPE getADAlignmentType();      // 0
    virtual engine::Point getADSelfDefinePosition();     // (0, 0), used with alignment 6
    void onAppExit() override;                           // logs only
    virtual std::string getScenceName();                 // "QYADLayer": the placement name
    virtual void userCloseFullAdCallBack(ADOpenStatus* status);  // the user closed the full-screen ad

    bool init() override;  // prepares full-screen ads and enables the back key
    void onEnter() override;
    void onExit() override;
    void onBackKey() override;  // pops the scene

    // Closes the banner and opens a new one when the screen still wants one.
    void reOpenAd();
    void hideAd(bool hide);

    // Full-screen ads: prepared for every retry network, shown by weight, else the first ready
    // retry network. openFullAd is true only when the host opened one.
    bool initFullAd();
    bool openFullAd();
    void closeFullAd();
    // The close action of a full-screen ad: queues usercloseFullAdOnMainthread.
    void usercloseFullAd(engine::RefCounted* status);
    void usercloseFullAdOnMainthread(engine::RefCounted* status);
    // The "rigister_conf_update" observer.
    void adInfoModify(engine::RefCounted* unused);

    int bannerAdId() const { return m_banner_ad_id; }
    int fullAdId() const { return m_full_ad_id; }

protected:
    int m_banner_ad_id;  // -1 when none
    int m_full_ad_id;    // -1 when none

private:
    void delayedReOpenAd(float dt);  // the "adDelay" one-shot
    // Shows the full-screen ad of the network; false when the host opened none.
    bool showFullAd(AD_SHOW_TYPE type, const std::string& key1, const std::string& key2, const std::string& placement);
};
