/*
 * Manages two independent ads, each known only by its id: a banner that follows the screen on and
 * off the stage, and a full-screen ad opened on request. onEnter leads to reOpenAd directly or
 * through a timer and registers the two observers, which onExit removes again. For the full-screen
 * ad, initFullAd prepares the networks, openFullAd picks one and showFullAd opens it. Its closing
 * comes back through usercloseFullAd, which passes it to the main thread, where the id is cleared.
 */
#include "base/QYADLayer.h"

#include <algorithm>

#include "base/GameAppBase.h"
#include "base/QYStageManagerBase.h"
#include "base/ScreenAd.h"
#include "data/QYAdManager.h"
#include "data/QYRegisterManager.h"
#include "data/STRegisterConfInfo.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/NotificationCenter.h"
#include "util/ProductSettings.h"
#include "util/QYThreadManager.h"

namespace {

const char kRegisterConfUpdate[] = "rigister_conf_update";
constexpr int kMaxAdDelay = 20;      // seconds
constexpr int kFullAdRetryEntries = 10;

// Null when there is no application object or it has no stage manager; both callers test for it.
QYStageManagerBase* stageStore() {
    GameAppBase* app = GameAppBase::sharedApp();
    return app ? app->getStageManager() : nullptr;
}

STRegisterConfInfo* registrationRecord() { return QYRegisterManager::Instance()->getBaseConfigInfo(); }

}  // namespace

QYADLayer::QYADLayer() : m_banner_ad_id(-1), m_full_ad_id(-1) {}

QYADLayer::~QYADLayer() {
    // Covers a screen destroyed without passing through onExit.
    QYNotifyManager::Instance()->unregisterNotify(this);
    engine::NotificationCenter::shared().removeObserver(this, kRegisterConfUpdate);
}

bool QYADLayer::needOpenAd() { return false; }
AD_SCREEN_TYPE QYADLayer::getADScreenType() { return AD_SCREEN_BANNER; }
AD_ALIGNMENT_TYPE QYADLayer::getADAlignmentType() { return AD_ALIGNMENT_DEFAULT; }
engine::Point QYADLayer::getADSelfDefinePosition() { return engine::Point(0, 0); }
void QYADLayer::onAppExit() { engine::log("QYADLayer::onAppExit"); }
std::string QYADLayer::getScenceName() { return "QYADLayer"; }
void QYADLayer::userCloseFullAdCallBack(ADOpenStatus* /*status*/) {}

bool QYADLayer::init() {
    if (!engine::Layer::init()) return false;
    // The result is ignored on purpose of the flow: a screen without full-screen ads is still a
    // valid screen.
    initFullAd();
    setKeypadEnabled(true);
    return true;
}

void QYADLayer::onEnter() {
    engine::Layer::onEnter();
    if (needOpenAd()) {
        // A banner still held is left alone; opening another would overwrite its id and leave
        // nothing to close it by.
        if (m_banner_ad_id >= 0) {
            engine::log("banner 广告 已经开启了  %d", m_banner_ad_id);
        } else {
            int delay = QYRegisterManager::Instance()->getConfigInt("adDelay", 0);
            // A delay armed on an earlier showing starts again from now.
            unschedule(engine::handler(&QYADLayer::delayedReOpenAd));
            // A missing setting reads as 0 and opens the banner at once, as does a negative one. A
            // setting of 5 waits five seconds, and 45 is cut to 20.
            if (delay < 1) {
                reOpenAd();
            } else {
                delay = std::min(delay, kMaxAdDelay);
                scheduleOnce(engine::handler(&QYADLayer::delayedReOpenAd), static_cast<float>(delay));
            }
            engine::log("addelay=%d 之后开启广告", delay);
        }
    } else {
        engine::log("不需要开启banner 广告");
    }
    engine::NotificationCenter::shared().addObserver(this, engine::handler(&QYADLayer::adInfoModify),
                                                     kRegisterConfUpdate);
    QYNotifyManager::Instance()->registerNotify(this);
    engine::log("QYADLayer registerNotify  %p", static_cast<void*>(this));
}

void QYADLayer::onExit() {
    engine::Layer::onExit();
    screenad::close(m_banner_ad_id);
    QYNotifyManager::Instance()->unregisterNotify(this);
    engine::NotificationCenter::shared().removeObserver(this, kRegisterConfUpdate);
}

void QYADLayer::onBackKey() { engine::Director::shared().pop(); }

void QYADLayer::delayedReOpenAd(float /*dt*/) {
    // Timers wait while the screen is covered; this only guards a screen that has left for good.
    if (isRunning()) reOpenAd();
}

void QYADLayer::reOpenAd() {
    engine::log("QYADLayer::reOpenAd m_banner_ad_id=%d", m_banner_ad_id);
    screenad::close(m_banner_ad_id);
    // Asked after the close, so a screen that no longer wants an ad ends up without one.
    if (!needOpenAd()) return;
    // A negative id counts as no banner: hideAd skips it and the next onEnter tries again.
    m_banner_ad_id = screenad::open(getADScreenType(), getADAlignmentType(), getADSelfDefinePosition(), getScenceName());
    engine::log("开启广告 返回 %d", m_banner_ad_id);
}

void QYADLayer::hideAd(bool hide) {
    if (m_banner_ad_id >= 0) QYAdManager::Instance()->hideAd(m_banner_ad_id, hide);
}

bool QYADLayer::initFullAd() {
    QYStageManagerBase* store = stageStore();
    if (store == nullptr || !store->needInitFullAd()) return false;
    STRegisterConfInfo* record = registrationRecord();
    if (record == nullptr) return false;
    for (int i = 0; i < kFullAdRetryEntries; ++i) {
        STADRange entry = record->getRectAdRetryType(i);
        // The first empty entry ends the list, so three filled entries prepare three networks. The
        // result is true even when the first entry is empty: it says that the list was walked, not
        // that an ad is ready.
        if (entry.adtype == AD_SHOW_NONE) break;
        engine::log("初始化全屏广告 %s", entry.getadName().c_str());
        QYAdManager::Instance()->initFullAd(entry.adtype, entry.key1, entry.key2);
    }
    return true;
}

bool QYADLayer::showFullAd(AD_SHOW_TYPE type, const std::string& key1, const std::string& key2,
                           const std::string& placement) {
    // Every full-screen ad reports its closing here, so the screen learns when it is gone.
    m_full_ad_id = QYAdManager::Instance()->AddFullAd(type, key1, key2, placement, this,
                                                      engine::handler(&QYADLayer::usercloseFullAd));
    // Any negative result is stored as -1, the value for no ad.
    if (m_full_ad_id < 0) {
        engine::log("全屏广告 %s 没有打开", STADRange::getadName(type).c_str());
        m_full_ad_id = -1;
        return false;
    }
    // The stage manager hears only of ads that opened; without a manager the ad still counts as
    // shown.
    if (QYStageManagerBase* store = stageStore()) store->ShowFullADSucc();
    return true;
}

bool QYADLayer::openFullAd() {
    // showFullAd overwrites the id, so an ad still held has to be closed first.
    if (m_full_ad_id >= 0) closeFullAd();
    STRegisterConfInfo* record = registrationRecord();
    if (record == nullptr) {
        engine::log("什么破玩意，取不到基本广告信息");
        return false;
    }
    STADRange first = record->getRectADTypeByPercent(AD_SHOW_NONE);
    // With no network picked by weight, the retry list is not tried either.
    if (first.adtype == AD_SHOW_NONE) {
        engine::log("找不到全屏广告");
        return false;
    }
    QYAdManager* ads = QYAdManager::Instance();
    if (ads->isFullAdInited(first.adtype)) {
        engine::log("开启全屏广告 %s", first.getadName().c_str());
        return showFullAd(first.adtype, first.key1, first.key2, "full");
    }
    // The picked network is not ready, so preparation is started for the whole list and the first
    // ready entry stands in. If entry 0 is not ready and entry 1 is, entry 0 is prepared again,
    // entry 1 is shown and later entries are not looked at.
    initFullAd();
    engine::log("全屏广告 %s 未准备好", first.getadName().c_str());
    for (int i = 0; i < kFullAdRetryEntries; ++i) {
        STADRange entry = record->getRectAdRetryType(i);
        if (entry.adtype == AD_SHOW_NONE) return false;
        if (ads->isFullAdInited(entry.adtype)) {
            engine::log("全屏广告 %s 已经可以跑了，显示全屏广告", entry.getadName().c_str());
            return showFullAd(entry.adtype, entry.key1, entry.key2, "QYADLayer");
        }
        engine::log("全屏广告 %s 还为初始化，k1=%s k2=%s", entry.getadName().c_str(),
                    ProductSettings::mask(entry.key1).c_str(), ProductSettings::mask(entry.key2).c_str());
        ads->initFullAd(entry.adtype, entry.key1, entry.key2);
    }
    // Reached when the loop ran through ten filled entries and found none ready.
    return false;
}

void QYADLayer::closeFullAd() {
    QYAdManager::Instance()->closeAd(m_full_ad_id);
    m_full_ad_id = -1;
}

// May run off the main thread, so it changes none of the screen's fields and leaves the id to
// usercloseFullAdOnMainthread.
void QYADLayer::usercloseFullAd(engine::RefCounted* status) {
    if (status) status->retain();  // the hand-off takes over one reference
    QYThreadManager::Instance()->FuncToMain(this, engine::handler(&QYADLayer::usercloseFullAdOnMainthread), status);
}

void QYADLayer::usercloseFullAdOnMainthread(engine::RefCounted* status) {
    engine::log("用户点击关闭了广告");
    // Cleared before the callback, so that an override which calls openFullAd does not first try
    // to close the ad that has just gone.
    m_full_ad_id = -1;
    // The callback receives null when the status is null or of another type, so overrides must
    // accept that.
    userCloseFullAdCallBack(dynamic_cast<ADOpenStatus*>(status));
}

void QYADLayer::adInfoModify(engine::RefCounted* /*unused*/) {
    engine::log("QYADLayer::adInfoModify");
    // A configuration change takes effect at once, without the "adDelay" wait.
    reOpenAd();
}
