/*
 * Runs the stage, tick, dialog and coin-shortage logic that a menu or game screen inherits. The
 * stage store and the shop are reached afresh through the shared app on each use, and steps that
 * need the store return early when it is absent. The game state gates the tick counter, while
 * stage progress goes through game_win, which saves a record, and game_stageup, which moves the
 * index. A coin shortage travels from NoEnoughGoldCoin through the box's tag to onMessageBoxClick,
 * then to the shop or through goWatchVideo and WatchedVideoAd to the reward.
 */
#include "base/QYGameSceneBase.h"

#include <algorithm>

#include "base/GameAppBase.h"
#include "base/QYMessageBox.h"
#include "base/QYStageManagerBase.h"
#include "base/QYStageScene.h"
#include "base/QYStagePassInfo.h"
#include "base/VisibleArea.h"
#include "data/QYAdManager.h"
#include "data/QYRegisterManager.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/PlatformMessageBox.h"
#include "engine/Values.h"
#include "shop/QYShopManagerBase.h"
#include "util/CheckedFormat.h"
#include "util/OSUtilsUmeng.h"
#include "util/QYAudioManager.h"
#include "util/QYImageView.h"
#include "util/QYLocalizationFileManager.h"

namespace {

std::string localized(const std::string& key, const char* table) {
    return interior::QYLocalizationFileManager::Instance()->localizedStringForKey(key, "", table);
}

std::string mainText(const std::string& key) { return localized(key, "main"); }

// The title of the platform's own message boxes.
std::string displayTitle() { return localized("diplayTitle", ""); }

QYStageManagerBase* stageStore() {
    GameAppBase* app = GameAppBase::sharedApp();
    return app ? app->getStageManager() : nullptr;
}

std::string coinName() {
    GameAppBase* app = GameAppBase::sharedApp();
    QYShopManagerBase* shop = app ? app->getShopManager() : nullptr;
    return shop ? shop->getCoinName() : std::string();
}

void openShop(engine::Node* from) {
    if (GameAppBase* app = GameAppBase::sharedApp()) app->GoShopScene(from, static_cast<TABLE_TYPE>(-1), nullptr);
}

}  // namespace

QYGameSceneBase::QYGameSceneBase(int stage, int /*mode*/)
    : m_banner_closed(false), m_timer_interval(0), m_timer_count(0), m_stage_index(0), m_game_state(0) {
    // A subclass may pass -1 to leave the choice to the store. The initialiser's 0 stays when no
    // store exists.
    setStageIndex(stage);
}

void QYGameSceneBase::setStageIndex(int stage) {
    QYStageManagerBase* store = stageStore();
    if (store == nullptr) {
        engine::log("QYGameSceneBase: no stage store for stage %d", stage);
        return;
    }
    // Stages count from 0: with 10 stages, 0 to 9 are accepted and reported to the store, while -1
    // or 10 takes the store's own playing stage and reports nothing back.
    if (stage >= 0 && stage < store->m_total_stage_index) {
        m_stage_index = stage;
        store->playingStage(stage);
    } else {
        m_stage_index = store->m_playing_stage_index;
    }
}

bool QYGameSceneBase::init(double seconds) {
    if (!QYADLayer::init()) return false;
    m_timer_interval = seconds;
    m_game_state = 0;
    schedule(engine::handler(&QYGameSceneBase::onTick), static_cast<float>(seconds));
    return true;
}

// onTimer runs in every state, and before the count goes up: the first running tick sees 0. If
// onTimer changes the state, the new state decides whether this tick counts.
void QYGameSceneBase::onTick(float /*dt*/) {
    onTimer();
    if (m_game_state == 1) ++m_timer_count;
}

void QYGameSceneBase::onTimer() {}
void QYGameSceneBase::notifyAllGameFinished() {}
bool QYGameSceneBase::ask_watch_vungle_when_nogold() { return true; }

void QYGameSceneBase::game_start() { m_game_state = 1; }

// Refuses unless running, so a second pause or a pause after the end changes nothing; game_resume
// likewise accepts only a paused game.
bool QYGameSceneBase::game_pause() {
    if (m_game_state != 1) return false;
    m_game_state = 2;
    return true;
}

bool QYGameSceneBase::game_resume() {
    if (m_game_state != 2) return false;
    m_game_state = 1;
    return true;
}

bool QYGameSceneBase::game_end() {
    m_game_state = 3;
    return true;
}

bool QYGameSceneBase::game_playing() const { return m_game_state == 1; }

void QYGameSceneBase::game_restart() { ++m_timer_count; }

bool QYGameSceneBase::game_stageup() {
    QYStageManagerBase* store = stageStore();
    if (store == nullptr) return false;
    engine::log("game_stageup m_total_stage_index=%d m_stage_index=%d", store->m_total_stage_index, m_stage_index);
    // With 10 stages, index 8 is cleared and becomes 9; index 9 is the last, so it is left as it
    // is and notifyAllGameFinished is called instead.
    if (m_stage_index >= store->m_total_stage_index - 1) {
        notifyAllGameFinished();
        return false;
    }
    // stageClear takes the stage just passed, so it must run before the index moves on.
    store->stageClear(m_stage_index);
    ++m_stage_index;
    return true;
}

void QYGameSceneBase::game_win(int stars) {
    QYStageManagerBase* store = stageStore();
    if (store == nullptr) return;
    // The reference from createStagePassInfoNode belongs to this method and is given up once the
    // record is saved.
    QYStagePassInfo* record = store->createStagePassInfoNode();
    if (record == nullptr) return;
    record->m_stage_index = m_stage_index;
    record->m_st = stars;
    game_win(record);
    record->release();
}

void QYGameSceneBase::game_win(QYStagePassInfo* record) {
    QYStageManagerBase* store = stageStore();
    if (store == nullptr || record == nullptr) return;
    store->savePassinfo(record);
    if (m_stage_index == store->m_total_stage_index) m_stage_index = 0;
}

void QYGameSceneBase::setBackground(const std::string& picture) {
    engine::Rect visible = VisibleArea::getVisibleRect();
    QYImageView* background = QYImageView::create(picture, visible.size, QYImageViewContentModeStretch);
    if (background == nullptr) {
        engine::log("QYGameSceneBase: no background %s", picture.c_str());
        return;
    }
    background->setAnchorPoint(engine::Point(0, 0));
    background->setPosition(VisibleArea::leftBottom());
    addChild(background);
}

void QYGameSceneBase::notifyDialogShow(engine::Node* /*dialog*/) {
    // Only a banner that exists is closed. Its id is set to -1, and the flag tells
    // notifyDialogClosed that there is a banner to bring back.
    if (m_banner_ad_id >= 0 && QYAdManager::Instance()->isExistAd(m_banner_ad_id)) {
        QYAdManager::Instance()->closeAd(m_banner_ad_id);
        m_banner_ad_id = -1;
        m_banner_closed = true;
    } else {
        m_banner_closed = false;
    }
}

void QYGameSceneBase::notifyDialogClosed(engine::Node* /*dialog*/) {
    if (m_banner_closed) reOpenAd();
}

void QYGameSceneBase::backmain(engine::Node* /*sender*/) {
    GameAppBase* app = GameAppBase::sharedApp();
    // Without a stage screen in the product the screen underneath is uncovered again; otherwise
    // the stage list takes this screen's place.
    if (app == nullptr || !app->isOpenStage()) {
        engine::Director::shared().pop();
        return;
    }
    engine::Scene* stages = QYStageScene::scene();
    if (stages == nullptr) return;  // logged; the screen stays
    engine::log("StartGameByMain click retain %p", static_cast<void*>(stages));
    engine::Director::shared().replace(stages);
}

void QYGameSceneBase::NoEnoughGoldCoin() {
    GameAppBase* app = GameAppBase::sharedApp();
    // Two yes-or-no facts pick one of four boxes: whether a video can be offered, which a subclass
    // can veto through ask_watch_vungle_when_nogold, and whether coins can be bought.
    const bool video = ask_watch_vungle_when_nogold() && app != nullptr && app->isSupposeVungleVideo();
    const bool purchases = app != nullptr && app->isSupportPurchase();
    const std::string coins = coinName();
    const std::string title = mainText("store_notice");

    QYMessageBox* box = nullptr;
    // The box with a lone OK button keeps this tag, which matches no case in onMessageBoxClick, so
    // tapping it starts nothing.
    int tag = engine::Node::kInvalidTag;
    if (video && !purchases) {
        box = QYMessageBox::createCancelOk(this, checkedFormat(mainText("ask_watch_ad_getcoin"), {coins, coins}), title);
        tag = kVideoBoxTag;
    } else if (video) {
        engine::Array* buttons = engine::Array::create();
        // The order fixes the indexes onMessageBoxClick reads: 0 is the video, 1 the shop.
        buttons->add(engine::String::create(mainText("watch_ad_bt")));
        buttons->add(engine::String::create(mainText("shore_cost")));
        box = QYMessageBox::create(this, checkedFormat(mainText("ask_watch_ad_or_bugcoin"), {coins, coins}), title,
                                   buttons, true);
        tag = kVideoOrBuyBoxTag;
    } else if (!purchases) {
        engine::Array* buttons = engine::Array::create();
        buttons->add(engine::String::create(mainText("ok")));
        box = QYMessageBox::create(this, checkedFormat(mainText("store_no_gold"), {coins}), title, buttons, false);
    } else {
        box = QYMessageBox::createCancelOk(this, mainText("store_ask_buy"), title);
        tag = kBuyBoxTag;
    }
    if (box == nullptr) {
        engine::log("QYGameSceneBase: the not-enough-coins box could not be made");
        return;
    }
    box->setTag(tag);
    addChild(box, QYMessageBox::kZOrder);
}

void QYGameSceneBase::onMessageBoxClick(QYMessageBox* box, int index) {
    if (box == nullptr) return;
    // The same index means different things per box, so the tag is checked first: index 1 opens
    // the shop in two of them but starts the video in the video-only box.
    switch (box->tag()) {
        case kBuyBoxTag:
            if (index == 1) openShop(this);
            break;
        case kVideoBoxTag:
            if (index == 1) {
                engine::log("go watch video");
                goWatchVideo();
            }
            break;
        case kVideoOrBuyBoxTag:
            if (index == 1) {
                openShop(this);
            } else if (index == 0) {
                engine::log("go watch video");
                goWatchVideo();
            }
            break;
        default:
            break;
    }
}

void QYGameSceneBase::goWatchVideo() {
    QYAdManager* ads = QYAdManager::Instance();
    if (!ads->canPlayViedoAd()) {
        engine::PlatformMessageBox::show(mainText("no_video_ad"), displayTitle());
        return;
    }
    OSUtilsUmeng::event("store_task_watch");
    // The result handler is set and the music paused before the video starts, so a result that
    // arrives at once finds both in place.
    ads->setCallBack(this, engine::handler(&QYGameSceneBase::WatchedVideoAd));
    QYAudioManager::Instance()->pause_music(true);
    if (!ads->startVideoAd()) {
        // No result will come for a video that never started: the music plays on.
        engine::log("QYGameSceneBase: the video did not start");
        QYAudioManager::Instance()->pause_music(false);
    }
}

// The pointer serves as a yes-or-no flag and is not dereferenced: non-null means the reward is
// due.
void QYGameSceneBase::WatchedVideoAd(engine::Node* /*node*/, void* watched) {
    QYAudioManager::Instance()->pause_music(false);
    engine::log("WatchedVideoAd,success:%d", watched != nullptr ? 1 : 0);
    if (watched != nullptr) {
        OSUtilsUmeng::event("smesucc", "0");
        WatchedVideoFinished();
    } else {
        engine::PlatformMessageBox::show(checkedFormat(mainText("watch_ad_nofinish"), {coinName()}), displayTitle());
    }
}

void QYGameSceneBase::WatchedVideoFinished() {
    QYRegisterManager* config = QYRegisterManager::Instance();
    // The server sets the reward; a negative one must not take coins away.
    const int gold = std::max(0, config->getConfigInt("watchAdGold", 0));
    GameAppBase* app = GameAppBase::sharedApp();
    if (QYShopManagerBase* shop = app ? app->getShopManager() : nullptr) shop->succ_get_gold(gold, false);
    // The text is chosen by configuration: without a watchAdDescIndex entry the key is watch_ad1.
    const std::string key = "watch_ad" + config->getConfigString("watchAdDescIndex", "1");
    engine::PlatformMessageBox::show(checkedFormat(mainText(key), {gold, coinName()}), displayTitle());
}
