/*
 * Runs the game screen: it builds the board, picture, buttons and labels, then plays stage after
 * stage in the same object. initGame loads the stage in m_stage_index and hands its characters to
 * the board. A solved stage comes in through GameFinsh, is paid and recorded, and opens the
 * level-pass box, whose click moves to the next stage and calls initGame again. Hints, shares and
 * boxes report back through callbacks told apart by child tags. Coins are held by the shop
 * manager, so each change of them is followed by updateTotalCoins.
 */
#include "GameScene.h"

#include <algorithm>
#include <climits>

#include "AchivementScene.h"
#include "GuestMessageBox.h"
#include "LoeReward.h"
#include "QYChooseBox.h"
#include "QYLevelPassBox.h"
#include "QYDrawStageInfo.h"
#include "QYStageManager.h"
#include "SelectWordLayer.h"
#include "WinAdLayer.h"
#include "base/GameAppBase.h"
#include "base/QYMenu.h"
#include "base/QYMessageBox.h"
#include "base/VisibleArea.h"
#include "data/QYAdManager.h"
#include "data/QYRegisterManager.h"
#include "data/STRegisterConfInfo.h"
#include "engine/Actions.h"
#include "engine/BitmapFontLabel.h"
#include "engine/Director.h"
#include "engine/ImageMenuItem.h"
#include "engine/Log.h"
#include "engine/NinePatchSprite.h"
#include "engine/StoredSettings.h"
#include "engine/TextLabel.h"
#include "engine/Texture.h"
#include "engine/TextureCache.h"
#include "engine/Values.h"
#include "shop/QYShopManagerBase.h"
#include "shop/QYShopScene.h"
#include "util/CUtils.h"
#include "util/CheckedFormat.h"
#include "util/OSUtils.h"
#include "util/OSUtilsUmeng.h"
#include "util/ProductSettings.h"
#include "util/QYAudioManager.h"
#include "util/QYConfigCachaManager.h"
#include "util/QYImageView.h"
#include "util/QYLocalizationFileManager.h"
#include "util/QYMainFileManager.h"
#include "util/Utils.h"

namespace {

// Rows times columns, 3 x 8 = 24, is also the number of characters requested for each stage in
// initGame, so changing either one changes both the board and the character set.
constexpr int kRows = 3;
constexpr int kColumns = 8;
// Bounds the search in initGame for a stage whose picture exists, so a long run of missing
// pictures cannot keep the main thread in the loop.
constexpr int kMaxPictureSkips = 100;
constexpr int kBannerEveryLevels = 6;
constexpr int kAndroid = 3;
const engine::Size kButtonSize(237, 252);
const engine::Color3 kWhite(255, 255, 255);

std::string localized(const std::string& key, const char* table = "") {
    return interior::QYLocalizationFileManager::Instance()->localizedStringForKey(key, "", table);
}

int configInt(const char* key) { return QYRegisterManager::Instance()->getConfigInt(key, 0); }

// Gives the game's own manager type, needed for getStageData, createSelectWordArray and
// ResetAllLevel. The result is null without an application object or when the manager is of
// another type, so callers check it; code that needs only the base operations asks the application
// directly.
QYStageManager* stageManager() {
    GameAppBase* app = GameAppBase::sharedApp();
    return app != nullptr ? dynamic_cast<QYStageManager*>(app->getStageManager()) : nullptr;
}

QYShopManagerBase* shopManager() {
    GameAppBase* app = GameAppBase::sharedApp();
    return app != nullptr ? app->getShopManager() : nullptr;
}

void playClick() {
    QYAudioManager::Instance()->playEffect(QYMainFileManager::Instance()->MainFilePathForLocalized("mainclick.mp3"));
}

// A white bitmap-font label; null (logged) when the font does not load.
engine::BitmapFontLabel* numberLabel(const std::string& text, const std::string& font) {
    engine::BitmapFontLabel* label = engine::BitmapFontLabel::create(text, font);
    if (label == nullptr) {
        engine::log("GameScene: no bitmap font %s", font.c_str());
        return nullptr;
    }
    label->setColor(kWhite);
    return label;
}

// Does nothing for a null node or one that is not a bitmap-font label. Callers can therefore pass
// the result of childByTag unchecked, even when the label's font did not load and the child was
// never added.
void setLabelText(engine::Node* node, const std::string& text) {
    if (auto* label = dynamic_cast<engine::BitmapFontLabel*>(node)) label->setString(text);
}

// A fitted picture button of the screen's menu; null (logged) when its picture does not load.
engine::ImageMenuItem* fittedButton(const std::string& normal, const std::string& pressed, engine::RefCounted* target,
                                    engine::ObjectHandler handler) {
    engine::ImageMenuItem* item = engine::ImageMenuItem::create(normal, pressed, target, handler);
    if (item == nullptr) {
        engine::log("GameScene: no picture %s", normal.c_str());
        return nullptr;
    }
    // Fitting keeps the picture's proportions inside the 237 x 252 box, so buttons with pictures
    // of different sizes line up.
    QYImageView::resetSpriteSize(item, kButtonSize, QYImageViewContentModeFit);
    return item;
}

// Server amounts are credited as given, never below 0.
int reward(int value) { return std::max(0, value); }

}  // namespace

GameScene::GameScene(int stage) : QYGameSceneBase(stage, -1) {}

// Construction has two steps because init can fail: a screen that fails is deleted here and null
// returned, otherwise its reference goes to the autorelease pool and the scene that takes it as a
// child keeps it alive.
GameScene* GameScene::create(int stage) {
    auto* screen = new GameScene(stage);
    if (!screen->init()) {
        delete screen;
        return nullptr;
    }
    screen->autorelease();
    return screen;
}

engine::Scene* GameScene::scene(int stage) {
    GameScene* screen = create(stage);
    if (screen == nullptr) {
        engine::log("GameScene::scene: the game screen of stage %d could not be made", stage);
        return nullptr;
    }
    engine::Scene* holder = engine::Scene::create();
    holder->addChild(screen);
    return holder;
}

// Builds the children from back to front and loads the first stage near the end. The order
// matters: initGame fills the board, the stage label and the price label by tag, so they must
// already be children by then. A missing picture or font only leaves its element out, but without
// a board or a menu the screen fails.
bool GameScene::init() {
    if (!QYGameSceneBase::init(1.0)) return false;
    m_full_ad_showing = false;
    m_new_banner_per_level = configInt("levelupopenad") != 0;
    m_show_counter = 1;

    const double W = VisibleArea::getWidth();
    const double H = VisibleArea::getHeight();

    if (engine::Texture* texture = engine::TextureCache::shared().load("background.png")) {
        const engine::Size size = texture->contentSize();
        // The stretchable centre is a single pixel row at half height over the full width. A
        // texture 1000 high keeps its upper 500 and lower 499 rows unscaled when the screen is
        // taller, and only row 500 is stretched.
        engine::NinePatchSprite* background = engine::NinePatchSprite::createWithTexture(
            texture, engine::Rect(0, 0, size.width, size.height), engine::Rect(0, size.height / 2, size.width, 1));
        if (background != nullptr) {
            background->setPreferredSize(engine::Size(static_cast<float>(W), static_cast<float>(H)));
            background->setAnchorPoint(engine::Point(0, 0));
            background->setPosition(VisibleArea::leftBottom());
            addChild(background, 0);
        }
    } else {
        engine::log("GameScene: no picture background.png");
    }

    engine::Node* container = engine::Node::create();
    container->setPosition(engine::Point(0, 0));
    container->setAnchorPoint(engine::Point(0, 0));
    addChild(container, 0, kContainerTag);
    if (QYImageView* frame = QYImageView::create("draw_board.png", engine::Size(828, 830), QYImageViewContentModeFit)) {
        frame->setAnchorPoint(engine::Point(0.5f, 0.5f));
        // The frame's centre hangs 650 below the top on a 2048 high area and moves in proportion:
        // at a height of 2560 it is 650 * 2560 / 2048 = 812.5 below.
        frame->setPosition(VisibleArea::leftTop() +
                           engine::Point(static_cast<float>(W / 2), static_cast<float>(-650 * H / 2048)));
        container->addChild(frame, 1, kFrameTag);
    } else {
        engine::log("GameScene: no picture draw_board.png");
    }

    m_rows = kRows;
    m_columns = kColumns;
    // The board takes what is left after 1400 for the upper part, but at least 700: a height of
    // 2048 leaves 648 and gives 700, a height of 2400 gives 1000.
    const int boardHeight = std::max(700, static_cast<int>(H) - 1400);
    SelectWordLayer* board = SelectWordLayer::create(this, m_columns, m_rows, boardHeight);
    if (board == nullptr) return false;
    board->setAnchorPoint(engine::Point(0, 0));
    const int boardBase = OSUtils::isIPad() ? 220 : 250;
    // A sixth of the height beyond 2048 lifts the board off the bottom: outside the iPad, a height
    // of 2648 gives 250 + 600 / 6 = 350. A lower area moves it down in the same way. The cast
    // drops the fraction so that the board sits on a whole coordinate.
    board->setPosition(VisibleArea::leftBottom() + engine::Point(0, static_cast<float>(static_cast<int>(boardBase + (H - 2048) / 6))));
    addChild(board, 0, kBoardTag);

    QYMenu* menu = QYMenu::create();
    if (menu == nullptr) return false;
    menu->setPosition(engine::Point(0, 0));
    addChild(menu, 1, kMenuTag);
    if (engine::ImageMenuItem* back = engine::ImageMenuItem::create(
            "btn_back.png", "btn_back_press.png", this, engine::handler(&GameScene::onPauseButtonClicked))) {
        back->setAnchorPoint(engine::Point(0, 0.5f));
        back->setPosition(VisibleArea::leftTop() + engine::Point(26, -100));
        menu->addChild(back, 0, kBackTag);
    }
    // The coin button shows the same picture pressed and unpressed. The total is a separate label
    // of the screen laid over it, not a child of the button, which is why GoToWeixinMode has to
    // hide both.
    engine::ImageMenuItem* coins = engine::ImageMenuItem::create(
        "btn_gold.png", "btn_gold.png", this, engine::handler(&GameScene::onShopButtonClicked));
    const engine::Point coinPosition = VisibleArea::rightTop() + engine::Point(-26, -100);
    if (coins != nullptr) {
        coins->setAnchorPoint(engine::Point(1, 0.5f));
        coins->setPosition(coinPosition);
        menu->addChild(coins, 0, kCoinButtonTag);
    }
    if (engine::Node* coinLabel = numberLabel("0", "arial80.fnt")) {
        coinLabel->setAnchorPoint(engine::Point(1, 0.5f));
        coinLabel->setPosition(coinPosition + engine::Point(-40, 0));
        addChild(coinLabel, 1, kCoinLabelTag);
    }

    const int freeGoldSetting = configInt("btfreecoin");
    QYShopManagerBase* shop = shopManager();
    // The button needs both the configuration switch and a shop that has a task to offer. The
    // answer is taken once here, so the button neither appears nor disappears while this screen
    // lives.
    const bool freeGold = freeGoldSetting != 0 && shop != nullptr && shop->haveTask();
    engine::log("free gold button: btfreecoin=%d, shown %d", freeGoldSetting, freeGold ? 1 : 0);
    // With the free-coins button, the hint button moves up by 100 to make room for it 300 below:
    // they sit at 500 and 200 above the middle of the area, while a lone hint button sits at 400.
    const float lift = freeGold ? 500 : 400;

    const engine::Point showOnePosition = VisibleArea::leftBottom() + engine::Point(25, static_cast<float>(H / 2) + lift);
    if (engine::ImageMenuItem* showOne = fittedButton("btn_showword.png", "btn_showword_press.png", this,
                                                      engine::handler(&GameScene::onShowOneWordButtonClicked))) {
        showOne->setAnchorPoint(engine::Point(0, 0.5f));
        showOne->setPosition(showOnePosition);
        menu->addChild(showOne, 0);
        const engine::Size content = showOne->contentSize();
        if (engine::Node* price = numberLabel("90", "arial60.fnt")) {
            price->setAnchorPoint(engine::Point(1, 0.5f));
            // The hint button is anchored at the middle of its left edge, so minus half the height
            // is its bottom edge. With a content size of 237 x 252 the price ends 194 to the right
            // of that point and 74 below it.
            price->setPosition(showOnePosition + engine::Point(content.width - 43, -content.height / 2 + 52));
            addChild(price, 10, kPriceLabelTag);
        }
    }
    // The hint button's position is reused even if its own picture did not load, so this button's
    // place does not depend on it.
    if (freeGold) {
        interior::QYLocalizationFileManager* words = interior::QYLocalizationFileManager::Instance();
        if (engine::ImageMenuItem* free = fittedButton(words->LocalizedImageByName("free_gold.png"),
                                                       words->LocalizedImageByName("free_gold_press.png"), this,
                                                       engine::handler(&GameScene::onFreeGoldButtonClicked))) {
            free->setAnchorPoint(engine::Point(0, 0.5f));
            free->setPosition(showOnePosition + engine::Point(0, -300));
            menu->addChild(free, 0);
        }
    }
    if (Utils::isWXInstalled()) {
        if (engine::ImageMenuItem* share = fittedButton("btn_share.png", "btn_share_press.png", this,
                                                        engine::handler(&GameScene::onShareButtonClicked))) {
            share->setAnchorPoint(engine::Point(1, 0.5f));
            // Kept in a member because shakeShare puts the button back here before each jump;
            // moving the button elsewhere means updating this too.
            m_share_position = VisibleArea::rightBottom() + engine::Point(-25, static_cast<float>(H / 2) + 400);
            share->setPosition(m_share_position);
            menu->addChild(share, 0, kShareTag);
        }
    }

    // The label starts empty; its text arrives with setStageLabel once initGame has settled which
    // stage is played.
    if (engine::Node* stageLabel = numberLabel("", "stagelabel.fnt")) {
        addChild(stageLabel, 0, kStageLabelTag);
        placeStageLabel(true);
    }

    setTouchEnabled(true);
    // The screen is not running yet, so if there is no stage left, showAllPassed only sets a flag
    // and onEnter acts on it later.
    initGame();
    if (needOpenLoe()) {
        if (LoeLayer* panel = LoeLayer::create(this)) {
            panel->setPosition(engine::Point(0, 0));
            panel->setAnchorPoint(engine::Point(0, 0));
            addChild(panel, kLoeZOrder);
        }
    }
    schedule(engine::handler(&GameScene::onTimerTick), 1.0f);
    return true;
}

SelectWordLayer* GameScene::board() const { return dynamic_cast<SelectWordLayer*>(childByTag(kBoardTag)); }

// Centred is the place for normal play. While sharing, the caption takes the centre, and the label
// moves to the left, where the back button has just been hidden.
void GameScene::placeStageLabel(bool centred) {
    engine::Node* label = childByTag(kStageLabelTag);
    if (label == nullptr) return;
    if (centred) {
        label->setAnchorPoint(engine::Point(0.5f, 0.5f));
        label->setPosition(VisibleArea::leftTop() + engine::Point(static_cast<float>(VisibleArea::getWidth() / 2), -100));
    } else {
        label->setAnchorPoint(engine::Point(0, 0.5f));
        label->setPosition(VisibleArea::leftTop() + engine::Point(60, -100));
    }
}

void GameScene::setStageLabel() {
    // Stage indexes start at 0 but players count from 1, so index 0 is shown as 1.
    setLabelText(childByTag(kStageLabelTag), checkedFormat(localized("newLevelLabel"), {m_stage_index + 1}));
}

// Loads the stage in m_stage_index and resets everything that belongs to a single stage. It runs
// for the first stage, after each passed one, on replay and after a reset, so it must not rely on
// state left from the stage before.
void GameScene::initGame() {
    engine::log("init game ****************************************");
    const int maxLevel = configInt("maxlevel");
    // A limit of 0 or below, also the default, means no limit. With 300, index 299 still plays,
    // while index 300 brings up the version box and stage 0 is loaded behind it.
    if (maxLevel > 0 && m_stage_index >= maxLevel) {
        engine::Array* buttons = engine::Array::create();
        buttons->add(engine::String::create(localized("ok", "main")));
        if (QYMessageBox* box = QYMessageBox::create(this, localized("versiontooold"), localized("diplayTitle"),
                                                     buttons, false)) {
            box->setTag(kVersionBoxTag);
            addChild(box, kDialogZOrder);
        }
        m_stage_index = 0;
    }

    // These belong to one stage: a new stage can earn the share reward again, and its hints start
    // at the lowest price step. The price label has to be refreshed after the counter is reset, or
    // it would still show the last stage's price.
    m_share_rewarded = false;
    m_level_time = 0;
    m_show_counter = 1;
    updateShowWordCost();

    QYStageManager* stages = stageManager();
    QYDrawStageInfo* record = stages != nullptr ? stages->getStageData(m_stage_index) : nullptr;
    // m_stage_index itself moves past stages without a picture, so the label, the reward check and
    // the events all use the stage finally found. A record that is not null implies that stages is
    // not null either. After 100 skips the loop gives up and the record it holds is played, even
    // without a picture.
    for (int skips = 0; record != nullptr && skips < kMaxPictureSkips && !record->existpng(); ++skips) {
        engine::log("m_stage_index=%d not exit png 000000000000000", m_stage_index);
        ++m_stage_index;
        record = stages->getStageData(m_stage_index);
    }
    // No record means the stages have run out or there is no stage manager. m_current_stage is
    // cleared first so that no later code reads the previous stage's idiom or picture.
    if (record == nullptr) {
        m_current_stage = nullptr;
        engine::log("error stage data");
        showAllPassed();
        return;
    }
    m_current_stage = record;

    engine::log("游戏开始 [%s] [%s] %d", record->m_key1.c_str(), record->m_key2.c_str(), record->getid());
    engine::Array* answer = engine::Array::create();
    engine::Array* mix = engine::Array::create();
    stages->createSelectWordArray(record, mix, answer, m_rows * m_columns);
    // Only the characters to choose from are shuffled; the answer goes to the board in the order
    // it was built.
    Utils::RandomExchangeArray(mix);
    startNewGame(mix, answer);

    // The banner is renewed after 6, 12, 18 and so on solved levels of this screen. The test for
    // more than 0 is needed because 0 % 6 is also 0 and would renew it on the very first stage.
    if (m_finished_levels > 0 && m_finished_levels % kBannerEveryLevels == 0) reOpenAd();
    GameAppBase* app = GameAppBase::sharedApp();
    QYStageManagerBase* store = app != nullptr ? app->getStageManager() : nullptr;
    // The flag is set only when the ad was really opened, because it blocks the back key until it
    // is cleared.
    if (store != nullptr && store->needOpenFullAd() && openFullAd()) m_full_ad_showing = true;
}

void GameScene::showAllPassed() {
    // While the screen is still being made, the scene it would replace is the one below it.
    if (!isRunning()) {
        m_all_passed_pending = true;
        return;
    }
    notifyAllGameFinished();
}

// Puts a prepared stage on the screen: label, characters, picture. m_stage_index and
// m_current_stage must be set before the call. Without the container it stops after the
// characters, and the share button's waiting time does not start over.
void GameScene::startNewGame(engine::Array* mix, engine::Array* answer) {
    engine::log("startNewGame");
    setStageLabel();
    if (SelectWordLayer* words = board()) words->updateWords(mix, answer);
    engine::Node* container = childByTag(kContainerTag);
    if (container == nullptr) return;
    // The picture of the previous stage must go first, as the new one is added under the same tag
    // and would otherwise lie over it.
    if (engine::Node* old = container->childByTag(kQuestionTag)) old->removeFromParent(true);
    auto* frame = dynamic_cast<QYImageView*>(container->childByTag(kFrameTag));
    // The picture fits the frame as it was actually laid out; without a frame it uses the 828 x
    // 830 that the frame was requested with.
    const engine::Size size = frame != nullptr ? frame->getImageSize() : engine::Size(828, 830);
    QYImageView* picture = m_current_stage != nullptr
                               ? QYImageView::create(m_current_stage->getpngname(), size, QYImageViewContentModeFit)
                               : nullptr;
    if (picture == nullptr) {
        engine::log("GameScene: no question picture %s for stage %d",
                    m_current_stage != nullptr ? m_current_stage->getpngname().c_str() : "", m_stage_index);
    } else {
        if (frame != nullptr) {
            picture->setAnchorPoint(frame->anchorPoint());
            picture->setPosition(frame->position());
        }
        container->addChild(picture, 3, kQuestionTag);
    }
    // Starts the waiting time after which onTimer makes the share button jump.
    m_level_time = CUtils::get_exact_time();
}

// The count goes up once for each solved stage and is read by the next initGame for the banner.
// Other end states leave the screen as it is.
void GameScene::GameFinsh(GAMEENDSTATUS status) {
    if (status != GAMEENDSTATUS_SUCC) return;
    ++m_finished_levels;
    GameAppBase* app = GameAppBase::sharedApp();
    if (QYStageManagerBase* store = app != nullptr ? app->getStageManager() : nullptr) store->GameFinish();
    GameFinshActionFinish(nullptr);
}

// Pays, records and reports a solved stage. It runs inside the board's call, so a hint that
// completes the answer gets here before confirmShowOne has charged its price.
void GameScene::GameFinshActionFinish(engine::Node* sprite) {
    if (sprite != nullptr) sprite->removeFromParent(true);
    GameAppBase* app = GameAppBase::sharedApp();
    QYStageManagerBase* store = app != nullptr ? app->getStageManager() : nullptr;
    int paid = 0;
    // Only the furthest stage opened so far pays. With m_max_open_stage at 12, solving stage 12
    // earns the reward, while solving stage 5 again leaves paid at 0 and records nothing.
    if (store != nullptr && m_stage_index == store->m_max_open_stage) {
        paid = reward(configInt("leveluppresent"));
        {
            // Recorded with its reward in one write, so that no later solve of it pays again and
            // a kill cannot keep one without the other.
            engine::StoredSettings::Batch batch;
            engine::log("GameScene: stage %d passed the first time, reward %d coins", m_stage_index, paid);
            if (QYShopManagerBase* shop = shopManager()) shop->succ_get_gold(paid, false);
            store->stageClear(m_stage_index);
        }
        // Outside the batch, so the label shows the balance after the payment.
        updateTotalCoins();
        QYAudioManager::Instance()->playEffect("audio/coin.mp3");
    }
    OSUtilsUmeng::event("pass_level", std::to_string(m_stage_index));
    // The box receives the amount really paid, which is 0 for a repeated stage. The sharing look
    // follows, and stays until the click on the box.
    openLevelPassBox(paid);
    GoToWeixinMode(WEIXIN_SCREENMODE_PASS);
}

void GameScene::openLevelPassBox(int paid) {
    const std::string idiom = m_current_stage != nullptr ? m_current_stage->m_key1 : "";
    engine::log("GameScene: level-pass box for stage %d (%s), reward %d", m_stage_index, idiom.c_str(), paid);
    if (QYLevelPassBox* box = QYLevelPassBox::create(this, paid, idiom, m_stage_index))
        addChild(box, kDialogZOrder, kLevelPassTag);
    else
        engine::log("GameScene: the level-pass box could not be made");
}

void GameScene::GameFinshShowAd() {
    if (WinAdLayer* dialog = WinAdLayer::create(this))
        addChild(dialog, kDialogZOrder);
    else
        engine::log("GameScene: the after-win ad dialog could not be made");
}

void GameScene::onQYLayerClick(engine::Node* layer, int /*button*/) {
    // The screen hears clicks of several layers; only the level-pass box leads on to the next
    // stage.
    if (layer == nullptr || layer->tag() != kLevelPassTag) return;
    GameAppBase* app = GameAppBase::sharedApp();
    QYStageManagerBase* store = app != nullptr ? app->getStageManager() : nullptr;
    if (store == nullptr) return;
    // m_total_stage_index is a count, so valid indexes end one below it. An index at or beyond it
    // has no stage to go on to.
    if (m_stage_index >= store->m_total_stage_index) {
        notifyAllGameFinished();
        return;
    }
    const bool last = m_stage_index >= store->m_total_stage_index - 1;
    // The milestone counts solved stages, so index 49 means 50, and it is worked out before
    // game_stageup. The last stage is left out because the all-passed screen follows it.
    if (!last && (m_stage_index + 1) % kMilestoneEvery == 0) notifyAchivement(m_stage_index + 1);
    if (!game_stageup()) return;  // the last stage: the all-passed screen has replaced this one
    GoToWeixinMode(WEIXIN_SCREENMODE_NORMAL);
    initGame();
}

void GameScene::notifyAllGameFinished() {
    engine::log("GameScene: all stages passed");
    // Replaces this screen, since there is nothing left to return to; a milestone is pushed on top
    // instead, and the next stage waits below it.
    if (engine::Scene* passed = AchivementScene::allPassedScene()) engine::Director::shared().replace(passed);
}

void GameScene::notifyAchivement(int n) {
    engine::log("GameScene: milestone %d", n);
    if (engine::Scene* milestone = AchivementScene::milestoneScene(n)) engine::Director::shared().push(milestone);
}

// Switches between the normal look and the two sharing looks. Caption and banner of the previous
// mode are removed first, so calling it twice with the same mode leaves one of each. A child that
// was never made is skipped, so the method works whichever buttons this device got.
void GameScene::GoToWeixinMode(WEIXIN_SCREENMODE mode) {
    if (childByTag(kCaptionTag) != nullptr) removeChildByTag(kCaptionTag, true);
    if (childByTag(kShareBannerTag) != nullptr) removeChildByTag(kShareBannerTag, true);
    m_weixin_mode = mode;
    const bool sharing = mode == WEIXIN_SCREENMODE_HELP || mode == WEIXIN_SCREENMODE_PASS;
    if (engine::Node* menu = childByTag(kMenuTag)) {
        if (engine::Node* back = menu->childByTag(kBackTag)) back->setVisible(!sharing);
        if (engine::Node* coins = menu->childByTag(kCoinButtonTag)) coins->setVisible(!sharing);
    }
    if (engine::Node* coinLabel = childByTag(kCoinLabelTag)) coinLabel->setVisible(!sharing);
    if (sharing) {
        engine::TextLabel* caption = engine::TextLabel::create(
            localized(mode == WEIXIN_SCREENMODE_HELP ? "weixin_help" : "weixin_pass"), "Heiti SC", 90);
        caption->setColor(kWhite);
        caption->setAnchorPoint(engine::Point(0.5f, 0.5f));
        caption->setPosition(VisibleArea::leftTop() + engine::Point(static_cast<float>(VisibleArea::getWidth() / 2), -100));
        addChild(caption, 100, kCaptionTag);
        const std::string bannerName =
            interior::QYLocalizationFileManager::Instance()->LocalizedImageByName("share_click.png");
        if (QYImageView* banner = QYImageView::create(bannerName, engine::Size(1536, 186), QYImageViewContentModeFit)) {
            banner->setAnchorPoint(engine::Point(0, 0));
            banner->setPosition(VisibleArea::leftBottom());
            addChild(banner, 100, kShareBannerTag);
        } else {
            engine::log("GameScene: no picture %s", bannerName.c_str());
        }
    }
    placeStageLabel(!sharing);
}

void GameScene::onTimerTick(float /*dt*/) { onTimer(); }

void GameScene::onTimer() {
    const double now = CUtils::get_exact_time();
    // m_level_time holds the start of the stage and, after the first jump, the time of the latest
    // one. With an interval of 30, the button jumps at the first tick more than 30 after either.
    // The tick only prompts the check; the clock decides, so late ticks do not add up.
    if (now - m_level_time > configInt("shakeInterval")) {
        m_level_time = now;
        shakeShare();
    }
}

void GameScene::shakeShare() {
    engine::Node* menu = childByTag(kMenuTag);
    engine::Node* share = menu != nullptr ? menu->childByTag(kShareTag) : nullptr;
    // Without WeChat installed there is no share button, and nothing jumps.
    if (share == nullptr) return;
    // A jump still running is ended where the button belongs, so jumps never add up.
    share->stopActionByTag(kShakeActionTag);
    share->setPosition(m_share_position);
    // Two hops within 0.4 s, each 0.4 of the button's height: about 101 for a height of 252. The
    // offset of (0, 0) brings the button back to where it started. The tag lets the next call find
    // and stop this action.
    engine::Action* jump = engine::JumpBy::create(0.4f, engine::Point(0, 0), 0.4f * share->contentSize().height, 2);
    jump->setTag(kShakeActionTag);
    share->runAction(jump);
}

// The daily reward panel is offered when the configured reward is above 0 and today's has not been
// drawn. init asks once, so a change of day during play does not bring up the panel.
bool GameScene::needOpenLoe() {
    if (LoeReward::perDay() <= 0) return false;
    const std::string today = LoeReward::today();
    if (LoeReward::needOpen(today)) return true;
    engine::log("today:%s,store day:%s", today.c_str(),
                QYConfigCachaManager::Instance()->get(LoeReward::kDrawnDayKey, std::string("0-")).c_str());
    return false;
}

// Credits the daily reward. A negative amount is raised to 0 by reward, so it cannot take coins
// away, but the day is still recorded as drawn.
void GameScene::drawLoeMoney(int coins) {
    QYAudioManager::Instance()->playEffect("audio/coin.mp3");
    {
        // The day counts as drawn only with its coins paid: both in one write.
        engine::StoredSettings::Batch batch;
        LoeReward::recordDrawn(LoeReward::today());
        engine::log("GameScene: daily reward %d coins", reward(coins));
        if (QYShopManagerBase* shop = shopManager()) shop->succ_get_gold(reward(coins), false);
    }
    updateTotalCoins();
}

void GameScene::updateTotalCoins() {
    QYShopManagerBase* shop = shopManager();
    const int coins = shop != nullptr ? shop->get_coin_num() : 0;
    engine::log("GameScene: coins %d", coins);
    setLabelText(childByTag(kCoinLabelTag), std::to_string(coins));
}

// The n-th hint of a stage costs the setting showgold0 to showgold3. n is held to 1 to 4: n = 2
// reads showgold1, and n = 7 counts as 4 and reads showgold3. A price of 9 or below, including a
// missing setting, becomes 10, so a hint is not given away.
int GameScene::calcShowWordCost(int n) {
    n = std::min(4, std::max(1, n));
    const int price = QYRegisterManager::Instance()->getConfigInt(engine::format("showgold%d", n - 1), 0);
    return price <= 9 ? 10 : price;
}

void GameScene::updateShowWordCost() {
    // The counter itself is held at 4, so it does not keep growing: every hint from the fourth on
    // costs the same.
    m_show_counter = std::min(4, std::max(1, m_show_counter));
    setLabelText(childByTag(kPriceLabelTag), std::to_string(calcShowWordCost(m_show_counter)));
}

// The shop and the milestone screen are pushed over this one and the balance may have changed
// meanwhile, so the total is read again on entry. The look also returns to normal, which ends a
// sharing mode left open.
void GameScene::onEnter() {
    QYGameSceneBase::onEnter();
    GoToWeixinMode(WEIXIN_SCREENMODE_NORMAL);
    updateTotalCoins();
    if (m_all_passed_pending) {
        // Cleared before the screen is replaced, so the request is acted on once.
        m_all_passed_pending = false;
        notifyAllGameFinished();
    }
}

void GameScene::onBackKey() {
    engine::log("返回键，当前 m_full_ad_id=%d", m_full_ad_id);
    // While a full-screen ad is up, the back key must not leave the game behind it. The flag ends
    // with the ad's close callback or with a touch that gets through to the game.
    if (m_full_ad_showing) return;
    onPauseButtonClicked(nullptr);
}

// Claiming the touch is what makes touchEnded arrive.
bool GameScene::touchBegan(engine::Touch* /*touch*/) { return true; }

void GameScene::touchEnded(engine::Touch* /*touch*/) {
    // A touch that arrives here while the game is playing clears the flag, so the back key works
    // again even if no close callback came.
    if (game_playing()) m_full_ad_showing = false;
}

bool GameScene::needOpenAd() {
    STRegisterConfInfo* record = QYRegisterManager::Instance()->getBaseConfigInfo();
    // Only the lowest bit of ad_type counts: 1 and 3 allow the ad, 2 does not. The configuration
    // record can still forbid it; without a record nothing does.
    return (configInt("ad_type") & 1) != 0 && !(record != nullptr && record->needNoShowAd());
}

AD_ALIGNMENT_TYPE GameScene::getADAlignmentType() { return static_cast<AD_ALIGNMENT_TYPE>(1); }

void GameScene::userCloseFullAdCallBack(ADOpenStatus* /*status*/) {
    engine::log("GameScene: the full-screen ad was closed");
    m_full_ad_showing = false;
}

// Takes the banner away while a layer covers the screen; QYlayerClosed undoes it. There are two
// ways: the banner is closed for good and opened anew later, or it is only hidden. Both methods
// must test the same condition, or a banner would be closed by one way and brought back by the
// other.
void GameScene::QYlayerShow(engine::Node* /*layer*/) {
    QYAdManager* ads = QYAdManager::Instance();
    if (m_banner_ad_id >= 0 && ads->isExistAd(m_banner_ad_id)) {
        engine::log("关闭广告 m_full_ad_id=%d", m_banner_ad_id);
        if (Utils::getDeviceType() == kAndroid && m_new_banner_per_level) {
            ads->closeAd(m_banner_ad_id);
            // The id is dropped with the ad, and m_banner_closed remembers that there was one, so
            // QYlayerClosed reopens a banner only where one had been showing.
            m_banner_ad_id = -1;
            m_banner_closed = true;
        } else {
            ads->hideAd(m_banner_ad_id, true);
        }
    } else {
        m_banner_closed = false;
    }
}

void GameScene::QYlayerClosed(engine::Node* /*layer*/) {
    if (Utils::getDeviceType() == kAndroid && m_new_banner_per_level) {
        if (m_banner_closed) reOpenAd();
    } else if (m_banner_ad_id >= 0) {
        QYAdManager::Instance()->hideAd(m_banner_ad_id, false);
    }
}

// The chooser reports through its own callbacks, which are led to the same banner handling as the
// other layers.
void GameScene::onWaitLayerEnter(QYChooseBox* /*box*/) { QYlayerShow(nullptr); }
void GameScene::onWaitLayerExit(QYChooseBox* /*box*/) { QYlayerClosed(nullptr); }

// Index 0 shares to the friends' circle where that is supported; where it is not, 0 is treated
// like the other choices and shares to a friend. -1 shares nothing. In every case the sharing look
// ends.
void GameScene::onChooseBoxClick(QYChooseBox* box, int index) {
    if (box == nullptr || box->tag() != kChooserTag) return;
    GameAppBase* app = GameAppBase::sharedApp();
    QYStageManagerBase* store = app != nullptr ? app->getStageManager() : nullptr;
    const std::string stage = std::to_string(m_stage_index);
    if (index == 0 && Utils::isFriendsCircleSupported()) {
        OSUtilsUmeng::event("click_share_circle", stage);
        if (store != nullptr) store->goShareWeiXin(QY_WXSceneCircle, true, nullptr, nullptr);
        // One stage pays for a share once: initGame clears the flag, and the first circle share
        // sets it. Sharing to a friend neither pays nor uses up the chance.
        if (!m_share_rewarded && configInt("repeatsharecoin") == 1) {
            // The amount comes from the box, so the coins credited are those the player was
            // offered. The day is stored only when that offer was doubled.
            const int coins = reward(box->getOfferedReward());
            {
                engine::StoredSettings::Batch batch;  // the day of the share and its coins in one write
                if (box->isRewardDoubled() && store != nullptr) store->saveCoinShared();
                engine::log("GameScene: share reward %d coins", coins);
                if (QYShopManagerBase* shop = shopManager()) shop->succ_get_gold(coins, false);
            }
            updateTotalCoins();
        }
        m_share_rewarded = true;
    } else if (index != -1) {
        OSUtilsUmeng::event("click_share_friend", stage);
        if (store != nullptr) store->goShareWeiXin(QY_WXSceneFriend, true, nullptr, nullptr);
    }
    GoToWeixinMode(WEIXIN_SCREENMODE_NORMAL);
}

void GameScene::onMessageBoxClick(QYMessageBox* box, int index) {
    if (box == nullptr) return;
    // The tag given when the box was added tells which question was answered. Tags without a case
    // here, such as kBuyBoxTag, go on to the base class.
    switch (box->tag()) {
        case kShowOneBoxTag:
            confirmShowOne(index);
            return;
        case kDeleteBoxTag:
            confirmDeleteOne(index);
            return;
        case kVersionBoxTag:
            // The version box has a single button, so the index is not looked at.
            OSUtils::openUrl(ProductSettings::get("download_page.url") + "?ck=2");
            return;
        case kResetBoxTag: {
            QYStageManager* stages = stageManager();
            // Answer 1 also sends the player back to stage 0; any other answer keeps the current
            // index. Both end in initGame, so the screen shows the stage state as it is after the
            // reset.
            if (index == 1) {
                if (stages != nullptr) stages->ResetAllLevel(true);
                m_stage_index = 0;
                OSUtilsUmeng::event("resetlevel", 1);
            } else {
                if (stages != nullptr) stages->ResetAllLevel(false);
                OSUtilsUmeng::event("resetlevel", 2);
            }
            initGame();
            return;
        }
        default:
            QYGameSceneBase::onMessageBoxClick(box, index);
    }
}

// A balance equal to the price is enough. Without a shop the answer is false too, so callers may
// use the shop pointer once this returned true. On false the player has already been told, and the
// caller just returns.
bool GameScene::canPay(QYShopManagerBase* shop, int price) {
    if (shop != nullptr && shop->get_coin_num() >= price) return true;
    NoEnoughGoldCoin();
    return false;
}

void GameScene::confirmShowOne(int index) {
    const std::string stage = std::to_string(m_stage_index);
    if (index == 0) {
        OSUtilsUmeng::event("click_help_no", stage);
        return;
    }
    SelectWordLayer* words = board();
    if (index != 1 || words == nullptr) return;
    // The price shown in the box is the price charged, and only for a character that was shown.
    const int price = m_show_price;
    QYShopManagerBase* shop = shopManager();
    // Checked again, though the button checked it before opening the box, because the balance can
    // change between the question and the answer.
    if (!canPay(shop, price)) return;
    {
        // The character that completes the answer passes the stage: the pass, its reward and the
        // hint's price in one write, so that a kill cannot keep the pass without the charge.
        engine::StoredSettings::Batch batch;
        if (!words->SystemShowOneWord()) {
            engine::log("GameScene: no character to show, nothing charged");
            return;
        }
        engine::log("GameScene: one character shown for %d coins", price);
        // The charge comes after the character was shown, so the early return above costs nothing.
        // When that character solves a stage that pays, the reward is already credited here: 100
        // coins, a reward of 20 and a price of 90 leave 30.
        shop->succ_get_gold(-price, false);
    }
    // Each hint makes the next one move to the next price step: after the first, the counter is 2
    // and the label shows showgold1.
    ++m_show_counter;
    updateShowWordCost();
    updateTotalCoins();
    // The balance sent along is read after the charge, while the price is the one kept from the
    // question.
    OSUtilsUmeng::event("click_help_yes", {{"cost", std::to_string(price)},
                                           {"qid", std::to_string(m_current_stage != nullptr ? m_current_stage->getid() : 0)},
                                           {"stage", stage},
                                           {"lgold", std::to_string(shop->get_coin_num())}});
}

void GameScene::confirmDeleteOne(int index) {
    SelectWordLayer* words = board();
    if (index != 1 || words == nullptr) return;
    const int price = m_delete_price;
    QYShopManagerBase* shop = shopManager();
    if (!canPay(shop, price)) return;
    // Deleting comes before paying, so a board with no wrong character left to remove costs
    // nothing.
    if (!words->SystemDeleteOneWord()) {
        engine::log("GameScene: no character to delete, nothing charged");
        return;
    }
    engine::log("GameScene: one wrong character removed for %d coins", price);
    shop->succ_get_gold(-price, false);
    updateTotalCoins();
}

// Tells the player that the coins do not suffice. Where purchases are supported, it asks whether
// to buy, with cancel and ok; elsewhere it is a plain notice with one button.
void GameScene::NoEnoughGoldCoin() {
    GameAppBase* app = GameAppBase::sharedApp();
    QYShopManagerBase* shop = shopManager();
    const std::string coinName = shop != nullptr ? shop->getCoinName() : "";
    engine::Array* buttons = engine::Array::create();
    GuestMessageBox* box = nullptr;
    // The plain notice keeps the invalid tag, so its answer is not taken for one of the questions;
    // only the offer to buy gets kBuyBoxTag.
    int tag = engine::Node::kInvalidTag;
    if (app == nullptr || !app->isSupportPurchase()) {
        buttons->add(engine::String::create(localized("ok", "main")));
        box = GuestMessageBox::create(this, checkedFormat(localized("store_no_gold", "main"), {coinName}),
                                      localized("store_notice", "main"), buttons, false);
    } else {
        buttons->add(engine::String::create(localized("cancel", "main")));
        buttons->add(engine::String::create(localized("ok", "main")));
        box = GuestMessageBox::create(this, localized("store_ask_buy", "main"), localized("store_notice", "main"),
                                      buttons, false);
        tag = kBuyBoxTag;
    }
    if (box == nullptr) {
        engine::log("GameScene: the not-enough-coins box could not be made");
        return;
    }
    addChild(box, kDialogZOrder, tag);
}

void GameScene::WatchedVideoFinished() {
    // The base class goes first, so that the total read next includes whatever it credited.
    QYGameSceneBase::WatchedVideoFinished();
    updateTotalCoins();
    QYAudioManager::Instance()->playEffect("audio/magic_change.mp3");
}

void GameScene::pause() { game_pause(); }
void GameScene::resume() { game_resume(); }
// Replay loads the same index again with freshly shuffled characters. next does the same and does
// not raise m_stage_index itself, so the index must already have been moved on.
void GameScene::replay() { initGame(); }
void GameScene::next(engine::Node* /*sender*/) { initGame(); }

// Leaves for the main screen after pausing the game. The back key calls it with a null sender, so
// the sender must not be used.
void GameScene::onPauseButtonClicked(engine::RefCounted* /*sender*/) {
    playClick();
    pause();
    backmain(nullptr);
}

void GameScene::onShopButtonClicked(engine::RefCounted* /*sender*/) {
    playClick();
    if (engine::Scene* shop = QYShopScene::scene(static_cast<TABLE_TYPE>(-1))) engine::Director::shared().push(shop);
}

void GameScene::onFreeGoldButtonClicked(engine::RefCounted* /*sender*/) {
    playClick();
    if (engine::Scene* shop = QYShopScene::scene(TABLE_TASKS)) engine::Director::shared().push(shop);
}

void GameScene::onShowOneWordButtonClicked(engine::RefCounted* /*sender*/) {
    playClick();
    const int price = calcShowWordCost(m_show_counter);
    QYShopManagerBase* shop = shopManager();
    if (!canPay(shop, price)) return;
    // The price is fixed when the question is asked, and confirmShowOne charges this value, so a
    // configuration that changes in between cannot make the charge differ from the text.
    m_show_price = price;
    if (GuestMessageBox* box = GuestMessageBox::createCancelOk(
            this, checkedFormat(localized("ask_use_show_tool"), {price}), localized("showonetitle")))
        addChild(box, kDialogZOrder, kShowOneBoxTag);
    OSUtilsUmeng::event("click_help", std::to_string(m_stage_index));
}

void GameScene::onDeleteOneWordButtonClicked() {
    // At least 1 coin, so a missing or zero setting does not make deleting free. Unlike hints, the
    // price does not rise with use.
    const int price = std::max(1, configInt("deletewordcost"));
    QYShopManagerBase* shop = shopManager();
    if (!canPay(shop, price)) return;
    m_delete_price = price;
    if (GuestMessageBox* box = GuestMessageBox::createCancelOk(
            this, checkedFormat(localized("ask_use_delete_tool"), {price}), localized("diplayTitle")))
        addChild(box, kDialogZOrder, kDeleteBoxTag);
}

// Opens the chooser and puts the screen in its help look. onChooseBoxClick returns it to normal
// for every answer, including -1, so a share that was called off does not leave the buttons
// hidden.
void GameScene::onShareButtonClicked(engine::RefCounted* /*sender*/) {
    playClick();
    if (QYChooseBox* box = QYChooseBox::create(this, false, 0, ""))
        addChild(box, kDialogZOrder, kChooserTag);
    else
        engine::log("GameScene: the share chooser could not be made");
    OSUtilsUmeng::event("click_share", std::to_string(m_stage_index));
    GoToWeixinMode(WEIXIN_SCREENMODE_HELP);
}
