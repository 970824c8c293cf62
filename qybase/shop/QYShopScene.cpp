/*
 * Builds the shop screen and runs it: one table view shows tools, coin packs or tasks, and
 * m_current decides which of the three fills it. A touch goes to the table and menu first, then to
 * the tab and close buttons, which are found by tag. A tap on a cell buys a tool, asks the ad
 * manager for a product or carries out a task. Purchase results come back through listener
 * callbacks, and purchaseViewUpdate is where counters, task cells and the wait dialog are brought
 * in line with the shop manager. The views must exist before a tab is chosen, because switching
 * looks them up by tag.
 */
#include "shop/QYShopScene.h"

#include <algorithm>
#include <vector>

#include "base/GameAppBase.h"
#include "base/QYMenu.h"
#include "base/QYMessageBox.h"
#include "base/QYTableView.h"
#include "base/QYWaitLayer.h"
#include "base/VisibleArea.h"
#include "data/QYAdManager.h"
#include "data/QYRegisterManager.h"
#include "engine/ActionsComposite.h"
#include "engine/ActionsInstant.h"
#include "engine/ActionsInterval.h"
#include "engine/Director.h"
#include "engine/FrameAnimation.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/PlatformMessageBox.h"
#include "engine/StoredSettings.h"
#include "engine/TextLabel.h"
#include "engine/Touch.h"
#include "engine/TouchDispatcher.h"
#include "engine/Values.h"
#include "shop/QYPurchaseInfo.h"
#include "shop/QYShopManagerBase.h"
#include "shop/QYShopTableCell.h"
#include "shop/QYToolsInfo.h"
#include "shop/ShopTaskInfo.h"
#include "util/CheckedFormat.h"
#include "util/OSUtilsUmeng.h"
#include "util/QYAudioManager.h"
#include "util/QYButtonView.h"
#include "util/QYImageView.h"
#include "util/QYLocalizationFileManager.h"
#include "util/QYMainFileManager.h"
#include "util/Utils.h"

namespace {

// The three cell names below are the keys under which the table recycles cells. Each kind needs
// its own name, since tableCellAtIndex casts what it dequeues to the cell class of the current
// tab.
const char* const kFont = "Heiti SC";
const char* const kToolsCell = "tools_cell_name";
const char* const kGoldCell = "gold_cell_name";
const char* const kTaskCell = "task_cell_name";
const engine::Color3 kTabReleased(83, 41, 19);
const engine::Color3 kTabPressed(255, 243, 216);

std::string resourcePath(const char* name) { return QYMainFileManager::Instance()->MainFilePathForLocalized(name); }

std::string localized(const std::string& key, const char* table) {
    return interior::QYLocalizationFileManager::Instance()->localizedStringForKey(key, "", table);
}

std::string mainText(const std::string& key) { return localized(key, "main"); }

GameAppBase* app() { return GameAppBase::sharedApp(); }

// Returns null while there is no application object or it has no shop manager. Callers therefore
// test the result and fall back to zero counts, empty text or doing nothing.
QYShopManagerBase* shopManager() {
    GameAppBase* application = app();
    return application ? application->getShopManager() : nullptr;
}

std::string coinName() {
    QYShopManagerBase* shop = shopManager();
    return shop ? shop->getCoinName() : std::string();
}

void clickSound() { QYAudioManager::Instance()->playEffect("mainclick.mp3"); }

void notice(const std::string& text) { engine::PlatformMessageBox::show(text, mainText("store_notice")); }


}  // namespace

// m_current starts at tools because onInitViews draws that tab in its pressed look. The two must
// agree: setTableViewStatus returns early for the current tab and would not correct a mismatch.
QYShopScene::QYShopScene(QYShopSceneInterface* listener)
    : m_menu(nullptr),
      m_table(nullptr),
      m_current(TABLE_TOOLS),
      m_listener(listener),
      m_table_claimed(false),
      m_menu_claimed(false),
      m_closing(false) {}

// Gives back the extra reference taken in onInitViews; the parent node's own reference to the
// table is separate.
QYShopScene::~QYShopScene() {
    if (m_table) m_table->release();
}

QYShopScene* QYShopScene::create(QYShopSceneInterface* listener, TABLE_TYPE type) {
    auto* screen = new QYShopScene(listener);
    return engine::finishCreate(screen, screen->init(type));
}

// Wraps the screen in a scene of its own, with no listener. Callers must handle a null result,
// which means the screen failed to build; no scene is created in that case.
engine::Scene* QYShopScene::scene(TABLE_TYPE type) {
    QYShopScene* screen = create(nullptr, type);
    if (screen == nullptr) {
        engine::log("QYShopScene: the shop screen could not be built");
        return nullptr;
    }
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(screen);
    return scene;
}

bool QYShopScene::init(TABLE_TYPE type) {
    engine::log("QYShopScene::init %d", static_cast<int>(type));
    if (!QYADLayer::init()) return false;
    // Registered on every stage enter: single touches at -129, swallowed (registerTouches).
    setTouchMode(engine::Layer::OneByOne);
    setTouchEnabled(true);
    // The shop data is reloaded before any view is built, since onInitViews reads tool, task and
    // coin counts from it to lay out the counters and decide which tabs appear.
    if (QYShopManagerBase* shop = shopManager()) shop->reload();
    m_menu = QYMenu::create();
    if (m_menu) {
        m_menu->setPosition(engine::Point(0, 0));
        addChild(m_menu);
    }
    onInitViews(type);
    engine::log("QYShopScene::init add schedule_selector %d", static_cast<int>(type));
    schedule(engine::handler(&QYShopScene::onSecondTimer), 5.0f);
    return true;
}

// Lays the screen out once, from the visible area's corners. Pictures are optional: if one can't
// be created its node is skipped, and the positions that depend on its size use a preset width
// instead. Nodes needed later get a tag so that other methods can find them.
void QYShopScene::onInitViews(TABLE_TYPE type) {
    QYShopManagerBase* shop = shopManager();
    const float w = static_cast<float>(VisibleArea::getWidth());
    const float h = static_cast<float>(VisibleArea::getHeight());
    const engine::Point leftTop = VisibleArea::leftTop();
    const engine::Point rightTop = VisibleArea::rightTop();
    const engine::Point leftBottom = VisibleArea::leftBottom();

    if (QYImageView* bg = QYImageView::create(resourcePath("shop_bg.jpg"), engine::Size(w, h),
                                              QYImageViewContentModeStretch)) {
        // The size is read back from the created view, and half of it places the picture so that
        // its lower left corner meets that of the visible area.
        const engine::Size shown = bg->getImageSize();
        bg->setPosition(leftBottom + engine::Point(shown.width / 2, shown.height / 2));
        addChild(bg, 0);
    }

    if (QYImageView* sign = QYImageView::create(resourcePath("shop_sell.png"), engine::Size(475, 291),
                                                QYImageViewContentModeFit)) {
        sign->setAnchorPoint(engine::Point(0.5f, 1));
        sign->setPosition(leftTop + engine::Point(w / 2, -108));
        addChild(sign, 2, kSignTag);
    }

    if (QYImageView* roof = QYImageView::create(resourcePath("shop_roof.png"), engine::Size(w, h),
                                                QYImageViewContentModeFit)) {
        roof->setAnchorPoint(engine::Point(0, 1));
        roof->setPosition(leftTop);
        addChild(roof, 3);
    }

    // A missing coin picture leaves the labels where its box would be.
    const engine::Point coinAt = leftTop + engine::Point(180, 40 - kHeader);
    const engine::Point coinAnchor(0.5f, 0);
    // Stands in for the picture's width until the real one is known. With 136 the coin label
    // starts 0.7 * 136 = 95.2 to the right of coinAt, and the plate is asked for at 1.8 * 136 =
    // 244.8 wide.
    float iconW = 136;
    if (QYImageView* coin = QYImageView::create(shop ? shop->getCoinPng() : std::string(), engine::Size(136, 130),
                                                QYImageViewContentModeFit)) {
        coin->setAnchorPoint(coinAnchor);
        coin->setPosition(coinAt);
        addChild(coin, 2);
        iconW = coin->getImageSize().width;
    }

    if (engine::TextLabel* disad = engine::TextLabel::create(localized("disad", ""), kFont, 60)) {
        disad->setAnchorPoint(coinAnchor);
        disad->setPosition(engine::Point(VisibleArea::center().x, coinAt.y - 150));
        addChild(disad, 1, kDisAdTag);
    }
    // Sets the starting visibility. The current tab is still tools here, so the label is hidden;
    // choosing the coin tab further down evaluates it again.
    updateDisAdLabel();

    if (engine::TextLabel* coins =
            engine::TextLabel::create("X" + std::to_string(shop ? shop->get_coin_num() : 0), kFont, 50)) {
        coins->setAnchorPoint(engine::Point(0, 0));
        coins->setPosition(coinAt + engine::Point(0.7f * iconW, 20));
        addChild(coins, 3, kCoinLabelTag);
    }

    if (QYImageView* plate = QYImageView::create(resourcePath("board_litter.png"), engine::Size(1.8f * iconW, 200),
                                                 QYImageViewContentModeFit)) {
        plate->setAnchorPoint(engine::Point(0.5f, 1));
        plate->setPosition(coinAt + engine::Point(0, 30));
        addChild(plate, 1);
    }

    // Holds the tool counters under a parent of their own, so that the tool index can serve as a
    // label's tag without clashing with the screen's own tags. purchaseViewUpdate relies on that
    // index to find the label again.
    engine::Node* counters = engine::Node::create();
    counters->setContentSize(contentSize());
    addChild(counters, 0, kToolCountersTag);
    // Distance from the right edge, growing as counters are added from right to left. A label 50
    // wide moves it from 60 to 60 + 1.2 * 50 = 120; a picture 136 wide then moves it to 120 + 136
    // + 80 = 336, where the next tool starts. The casts drop fractions so that positions stay
    // whole.
    float x = 60;
    const int toolCount = shop ? shop->getToolsCount() : 0;
    for (int i = 0; i < toolCount; ++i) {
        QYToolsInfo* tool = shop->getToolsInfoByIndex(i);
        if (tool == nullptr) continue;
        if (engine::TextLabel* count = engine::TextLabel::create("X" + std::to_string(tool->tls_lefnum), kFont, 50)) {
            count->setAnchorPoint(engine::Point(1, 0));
            count->setPosition(rightTop - engine::Point(x, 620));
            counters->addChild(count, 2, i);
            x = static_cast<float>(static_cast<int>(x + 1.2f * count->contentSize().width));
        }
        const std::string image = tool->getimagename();
        // A tool without a picture keeps its count label, and the next tool follows directly after
        // it without the 80 gap.
        if (image.empty()) continue;
        QYImageView* picture = QYImageView::create(image, engine::Size(136, 130), QYImageViewContentModeFit);
        if (picture == nullptr) continue;
        picture->setAnchorPoint(engine::Point(1, 0));
        picture->setPosition(rightTop - engine::Point(x, 620));
        counters->addChild(picture, 3);
        const float pictureW = picture->getImageSize().width;
        if (QYImageView* plate = QYImageView::create(resourcePath("board_litter.png"),
                                                     engine::Size(2 * pictureW, 200), QYImageViewContentModeFit)) {
            plate->setAnchorPoint(engine::Point(0.5f, 1));
            // The picture is anchored at its right edge, so half its width to the left is its
            // middle, which is where the plate's top centre belongs.
            plate->setPosition(picture->position() + engine::Point(-pictureW / 2, 30));
            counters->addChild(plate, 1);
        }
        x = static_cast<float>(static_cast<int>(x + pictureW + 80));
    }

    // The list takes the height left between header and footer, less another 120. The screen is
    // both its data source and its delegate.
    m_table = QYTableView::create(this, engine::Size(w, h - kHeader - kFooter - 120), 1);
    if (m_table) {
        m_table->setPosition(leftBottom + engine::Point(0, kFooter));
        m_table->setTag(kTableTag);
        m_table->setDelegate(this);
        // Keeps m_table valid for as long as the screen exists, whatever happens to the child
        // list. The destructor releases it.
        m_table->retain();
        addChild(m_table, 1);
    }

    if (QYImageView* close = QYImageView::create(resourcePath("shop_close.png"), engine::Size(150, 150),
                                                 QYImageViewContentModeFit)) {
        close->setAnchorPoint(engine::Point(1, 1));
        close->setPosition(rightTop - engine::Point(40, 40));
        addChild(close, 50, kCloseTag);
    }

    // Centres the 1365 wide bar, dropping the fraction: for a width of 1536, (1536 - 1365) / 2 =
    // 85.5 becomes 85. On a screen narrower than the bar the offset is negative and both ends
    // stick out.
    engine::Point bar = leftBottom + engine::Point(static_cast<float>(static_cast<int>((w - 1365) / 2)), 50);
    float barW = 1365;
    if (QYImageView* tabBar = QYImageView::create(resourcePath("shop_buttons_bg.png"), engine::Size(1365, 202),
                                                  QYImageViewContentModeFit)) {
        tabBar->setAnchorPoint(engine::Point(0, 0));
        tabBar->setPosition(bar);
        addChild(tabBar, 0);
        barW = tabBar->getImageSize().width;
    }

    struct TabPlace {
        TABLE_TYPE type;
        const char* picture;
        std::string text;
        engine::Point anchor;
        engine::Point position;
        bool released;
    };
    // Tools starts pressed, the other two released, in picture, caption colour and caption height
    // alike. The caption offsets 30 and -10 are the end points of the tab animation, which moves
    // by 4 steps of 10, so a change to one needs a change to the other.
    const TabPlace places[] = {
        {TABLE_TOOLS, "shop_button_open.png", mainText("shore_tool"), engine::Point(0, 0),
         bar + engine::Point(100, 0), false},
        {TABLE_GOLDS, "shop_button_close.png", coinName(), engine::Point(0.5f, 0), bar + engine::Point(barW / 2, 0),
         true},
        {TABLE_TASKS, "shop_button_close.png", mainText("store_task"), engine::Point(1, 0),
         bar + engine::Point(barW - 100, 0), true},
    };
    for (const TabPlace& place : places) {
        QYButtonView* tab = QYButtonView::create(resourcePath(place.picture), place.text, kFont, 65);
        if (tab == nullptr) {
            engine::log("QYShopScene: no tab %d", static_cast<int>(place.type));
            continue;
        }
        tab->setAnchorPoint(place.anchor);
        tab->setPosition(place.position);
        if (place.released) tab->setLabelColor(kTabReleased);
        tab->setTextOffsetPosition(engine::Point(0, place.released ? 30.0f : -10.0f));
        addChild(tab, 0, kFirstTabTag + place.type);
    }

    GameAppBase* application = app();
    // Indexed by TABLE_TYPE, so the entries must stay in the order tools, coins, tasks. Tools and
    // tasks need at least one entry in the shop; the coin tab depends on whether the application
    // supports purchases.
    const bool shown[] = {toolCount > 0, application && application->isSupportPurchase(),
                          shop && shop->getTaskCount() > 0};
    std::vector<engine::Node*> visible;
    for (int type = TABLE_TOOLS; type <= TABLE_TASKS; ++type) {
        engine::Node* tab = childByTag(kFirstTabTag + type);
        if (tab == nullptr) continue;
        tab->setVisible(shown[type]);
        if (shown[type]) visible.push_back(tab);
    }
    engine::Node* toolsTab = childByTag(kFirstTabTag + TABLE_TOOLS);
    engine::Node* tasksTab = childByTag(kFirstTabTag + TABLE_TASKS);
    const float toolsY = toolsTab ? toolsTab->position().y : bar.y;
    // With all three tabs shown they stay where they were placed. With two, the first takes the
    // tools place and the second the tasks place, each moved 50 inwards. For a bar at x = 85 and
    // 1365 wide, these are 185 + 50 = 235 and 1350 - 50 = 1300. If a tab could not be created, its
    // planned place is used.
    if (visible.size() == 2) {
        // Both positions are copied before anything moves, because the tabs being moved may be the
        // very ones the places are read from.
        const engine::Point left = toolsTab ? toolsTab->position() : places[0].position;
        const engine::Point right = tasksTab ? tasksTab->position() : places[2].position;
        visible[0]->setAnchorPoint(toolsTab ? toolsTab->anchorPoint() : places[0].anchor);
        visible[0]->setPosition(left + engine::Point(50, 0));
        visible[1]->setAnchorPoint(tasksTab ? tasksTab->anchorPoint() : places[2].anchor);
        visible[1]->setPosition(right + engine::Point(-50, 0));
    } else if (visible.size() == 1) {
        visible[0]->setAnchorPoint(engine::Point(0.5f, 0));
        visible[0]->setPosition(engine::Point(leftBottom.x + w / 2, toolsY));
    }

    // Opens the requested tab, or the first one shown if that one is hidden or absent. With no tab
    // shown, m_current keeps its starting value. Passing false leaves out the click sound, as
    // nobody tapped.
    if (tabShown(type)) {
        setTableViewStatus(type, false);
    } else {
        for (int candidate = TABLE_TOOLS; candidate <= TABLE_TASKS; ++candidate) {
            if (tabShown(static_cast<TABLE_TYPE>(candidate))) {
                setTableViewStatus(static_cast<TABLE_TYPE>(candidate), false);
                break;
            }
        }
    }
}

// The range test comes first because the type can come from outside through create or scene. A tab
// that exists but is hidden counts as not shown.
bool QYShopScene::tabShown(TABLE_TYPE type) const {
    if (type < TABLE_TOOLS || type > TABLE_TASKS) return false;
    engine::Node* tab = childByTag(kFirstTabTag + type);
    return tab && tab->isVisible();
}

// Plays a tab's change between its pressed and released looks. The colour changes at once, while
// four pictures at 0.1 seconds each run beside four caption shifts at 0, 0.1, 0.2 and 0.3 seconds.
// Nodes that are not button views are left alone.
void QYShopScene::animateTab(engine::Node* tab, bool press) {
    auto* button = dynamic_cast<QYButtonView*>(tab);
    if (button == nullptr) return;
    button->setLabelColor(press ? kTabPressed : kTabReleased);
    const char* released[] = {"shop_button_open.png", "shop_button_open_2.png", "shop_button_open_1.png",
                              "shop_button_close.png"};
    engine::FrameAnimation* frames = engine::FrameAnimation::create();
    // The list is in release order, from open to closed. Pressing reads it backwards, so i = 0
    // picks entry 3, the closed picture, and i = 3 ends on the open one.
    for (int i = 0; i < 4; ++i) frames->addFrameFile(resourcePath(released[press ? 3 - i : i]));
    frames->setFrameDelay(0.1f);
    if (engine::AnimateFrames* animate = engine::AnimateFrames::create(frames)) button->runAction(animate);
    const engine::NodeHandler move = press ? engine::handler(&QYShopScene::moveLabelOffsetDown)
                                           : engine::handler(&QYShopScene::moveLabelOffsetUp);
    std::vector<engine::Action*> steps;
    // Four shifts of 10 take the caption from 30 to -10 on a press and back to 30 on a release.
    // Delays go between the shifts, not before the first.
    for (int i = 0; i < 4; ++i) {
        if (i > 0) steps.push_back(engine::Delay::create(0.1f));
        steps.push_back(engine::CallNode::create(this, move));
    }
    button->runAction(engine::Sequence::createWithVector(steps));
}

// Makes a tab current. The usage event is sent even when the tab is current already, but the
// animation and reload are skipped then.
void QYShopScene::setTableViewStatus(TABLE_TYPE type, bool user) {
    if (user) clickSound();
    OSUtilsUmeng::event("shop", static_cast<int>(type));
    if (type == m_current) return;
    engine::log("setTableViewStatus set tabletype=%d", static_cast<int>(type));
    if (engine::Node* tab = childByTag(kFirstTabTag + m_current)) animateTab(tab, false);
    // The order matters: the old tab is released while m_current still names it, and m_current
    // must hold the new type before reloadData, since the table's callbacks read it to choose the
    // row count and cell class.
    m_current = type;
    if (engine::Node* tab = childByTag(kFirstTabTag + m_current)) animateTab(tab, true);
    if (m_table) m_table->reloadData();
    updateDisAdLabel();
}

namespace {

// Moves a tab button's caption by dy from where it stands now.
void shiftTabLabel(engine::Node* tab, float dy) {
    auto* button = dynamic_cast<QYButtonView*>(tab);
    engine::Node* label = button ? button->label() : nullptr;
    if (label == nullptr) return;
    const engine::Point centre(button->contentSize().width / 2, button->contentSize().height / 2);
    // Turns the caption's position into an offset from the button's centre, scaled by the button's
    // own scale, so that dy adds to where the caption stands. At scale 1, a caption 30 above the
    // centre with dy = -10 ends at 20. As steps are relative, a press and a release that overlap
    // still add up to zero.
    const engine::Point offset((label->position().x - centre.x) * button->scaleX(),
                               (label->position().y - centre.y) * button->scaleY());
    button->setTextOffsetPosition(offset + engine::Point(0, dy));
}

}  // namespace

void QYShopScene::moveLabelOffsetUp(engine::Node* tab) { shiftTabLabel(tab, 10); }

void QYShopScene::moveLabelOffsetDown(engine::Node* tab) { shiftTabLabel(tab, -10); }

// Swings the sale sign in shrinking arcs. Eight turns of 0.3 seconds take 2.4 seconds and end
// upright, well within the 5 second interval set in init, so one swing is over before the next
// starts.
void QYShopScene::onSecondTimer(float /*dt*/) {
    engine::Node* sign = childByTag(kSignTag);
    if (sign == nullptr) return;
    std::vector<engine::Action*> swings;
    for (float angle : {10.0f, 0.0f, -8.0f, 0.0f, 6.0f, 0.0f, -4.0f, 0.0f})
        swings.push_back(engine::RotateTo::create(0.3f, angle));
    sign->runAction(engine::Sequence::createWithVector(swings));
}

// Touches

void QYShopScene::registerTouches() {
    engine::TouchDispatcher::shared().addTargeted(this, kTouchPriority, true);
}

// Both the table and the menu are offered the touch, and each answer is remembered so that later
// events go just to those that accepted it. The result is true even if neither did, because the
// tabs and the close button are tested when the touch ends.
bool QYShopScene::touchBegan(engine::Touch* touch) {
    m_table_claimed = m_table != nullptr && m_table->touchBegan(touch);
    m_menu_claimed = m_menu != nullptr && m_menu->touchBegan(touch);
    return true;
}

void QYShopScene::touchMoved(engine::Touch* touch) {
    if (m_menu_claimed && m_menu) m_menu->touchMoved(touch);
    if (m_table_claimed && m_table) m_table->touchMoved(touch);
}

void QYShopScene::touchCancelled(engine::Touch* touch) {
    if (m_menu_claimed && m_menu) m_menu->touchCancelled(touch);
    if (m_table_claimed && m_table) m_table->touchCancelled(touch);
    m_menu_claimed = m_table_claimed = false;
}

void QYShopScene::touchEnded(engine::Touch* touch) {
    // The screen may be popped by what it hears; it stays alive to the end of this handler.
    engine::RefPtr<QYShopScene> self(this);
    if (m_menu_claimed && m_menu) m_menu->touchEnded(touch);
    if (m_table_claimed && m_table) m_table->touchEnded(touch);
    // The claims are cleared before the buttons are tested, so no claim from this touch carries
    // over into the next one. The buttons are judged by where the finger lifts.
    m_menu_claimed = m_table_claimed = false;
    handleButtons(touch->location());
}

// Stops at the first touch that hits a button, so one batch of touches leads to at most one button
// action.
void QYShopScene::touchesEnded(const engine::TouchSet& touches) {
    engine::RefPtr<QYShopScene> self(this);
    for (engine::Touch* touch : touches)
        if (touch && handleButtons(touch->location())) return;
}

bool QYShopScene::handleButtons(const engine::Point& world) {
    // The buttons are direct children of this layer, so the point is converted to the layer's own
    // coordinates before it is compared with them.
    const engine::Point point = worldToNode(world);
    struct Button {
        int tag;
        const char* event;
        TABLE_TYPE type;
    };
    const Button tabs[] = {{kFirstTabTag + TABLE_TOOLS, "store_tool", TABLE_TOOLS},
                           {kFirstTabTag + TABLE_GOLDS, "store_coins", TABLE_GOLDS},
                           {kFirstTabTag + TABLE_TASKS, "store_task", TABLE_TASKS}};
    for (const Button& tab : tabs) {
        if (!QYImageView::isPointInNode(point, childByTag(tab.tag))) continue;
        OSUtilsUmeng::event(tab.event);
        setTableViewStatus(tab.type, true);
        return true;
    }
    if (QYImageView::isPointInNode(point, childByTag(kCloseTag))) {
        close(true);
        return true;
    }
    return false;
}

void QYShopScene::onBackKey() { close(false); }

void QYShopScene::close(bool withSound) {
    // Lets the first request through and ignores the rest. Without it, a back key right after a
    // tap on the close button would pop twice and take the scene below as well.
    if (m_closing) {
        engine::log("QYShopScene: already closing");
        return;
    }
    m_closing = true;
    if (withSound) clickSound();
    engine::Director::shared().pop();
}

// Stage

void QYShopScene::onEnter() {
    QYADLayer::onEnter();
    if (m_table) m_table->reloadData();
    purchaseViewUpdate("");
    if (GameAppBase* application = app()) application->setShopScene(this);
    if (m_listener) m_listener->shopSceneEntered(this);
}

void QYShopScene::onExit() {
    if (GameAppBase* application = app()) {
        // Cleared just if this screen is still the registered one; another shop screen that
        // entered in the meantime keeps its registration.
        if (application->getShopScene() == this) application->setShopScene(nullptr);
    }
    QYADLayer::onExit();  // also takes the touch registration away
    if (m_listener) m_listener->shopSceneExited(this);
}

// Data may have changed while the application was in the background, so the list and counters are
// read again.
void QYShopScene::onAppEnter() {
    if (m_table) m_table->reloadData();
    purchaseViewUpdate("");
}

// The list

engine::Size QYShopScene::cellSizeForTable(QYTableView* /*table*/, int /*index*/) {
    return engine::Size(static_cast<float>(VisibleArea::getWidth()), kCellHeight);
}

unsigned QYShopScene::numberOfCellsInTableView(QYTableView* /*table*/) {
    QYShopManagerBase* shop = shopManager();
    switch (m_current) {
        // A negative count is raised to 0 before the cast. Cast as it is, -1 would become
        // 4294967295 rows with a 32-bit unsigned.
        case TABLE_TOOLS: return shop ? static_cast<unsigned>(std::max(0, shop->getToolsCount())) : 0;
        case TABLE_GOLDS: return shop ? static_cast<unsigned>(std::max(0, shop->getPurchaseCount())) : 0;
        case TABLE_TASKS: return shop ? static_cast<unsigned>(std::max(0, shop->getTaskCount())) : 0;
    }
    engine::log("g2");
    return 1;
}

QYTableViewCell* QYShopScene::tableCellAtIndex(QYTableView* table, unsigned index) {
    QYShopManagerBase* shop = shopManager();
    const engine::Size size(static_cast<float>(VisibleArea::getWidth()), kCellHeight);
    const int i = static_cast<int>(index);
    // The cell of that kind: a recycled one, else a new one built once.
    auto cellOf = [&](const char* name, auto make) {
        using Cell = std::remove_pointer_t<decltype(make())>;
        auto* cell = table ? dynamic_cast<Cell*>(table->dequeueCell(name)) : nullptr;
        if (cell == nullptr) {
            cell = make();
            cell->onInitView();
            cell->autorelease();
        }
        return cell;
    };
    switch (m_current) {
        case TABLE_TOOLS: {
            QYToolsCell* cell = cellOf(kToolsCell, [&] { return new QYToolsCell(kToolsCell, size); });
            cell->setToolsInfo(shop ? shop->getToolsInfoByIndex(i) : nullptr, size);
            return cell;
        }
        case TABLE_GOLDS: {
            QYGoldsCell* cell = cellOf(kGoldCell, [&] { return new QYGoldsCell(kGoldCell, size); });
            cell->setToolsInfo(shop ? shop->getPurchaseInfoByIndex(i) : nullptr, size);
            return cell;
        }
        case TABLE_TASKS: {
            QYTaskCell* cell = cellOf(kTaskCell, [&] { return new QYTaskCell(kTaskCell, size); });
            cell->setTaskInfo(shop ? shop->getShopTaskByIndex(i) : nullptr, size);
            return cell;
        }
    }
    engine::log("g2");
    auto* plain = new QYTableViewCell("ppp");
    plain->autorelease();
    return plain;
}

void QYShopScene::onScrolled(engine::ScrollView* /*view*/) {}

void QYShopScene::onZoomed(engine::ScrollView* /*view*/) {}

// Handles a tap on a row according to the current tab. Tools and coin packs react just to the
// row's button. A task row makes the click sound wherever it is touched, but acts on the button
// alone.
void QYShopScene::tableCellTouched(QYTableView* /*table*/, QYTableViewCell* cell, engine::Touch* touch) {
    auto* shopCell = dynamic_cast<QYShopTableCell*>(cell);
    if (shopCell == nullptr || touch == nullptr) return;
    const bool onButton = shopCell->isTouchButton(shopCell->worldToNode(touch->location()));
    QYShopManagerBase* shop = shopManager();
    GameAppBase* application = app();
    const bool purchases = application && application->isSupportPurchase();
    switch (m_current) {
        case TABLE_TOOLS: {
            if (!onButton) return;
            engine::log("begin buy tools");
            clickSound();
            auto* toolCell = dynamic_cast<QYToolsCell*>(cell);
            QYToolsInfo* tool = toolCell ? toolCell->getToolinfo() : nullptr;
            if (tool == nullptr || shop == nullptr) return;
            // Copied because it is still needed after BuyTool and the cell's own click handling,
            // for the refresh and for the success event.
            const std::string key = tool->tls_id;
            OSUtilsUmeng::event("tool_" + key);
            // A purchase that goes through refreshes with the tool's key, so its count and the
            // coin total blink. A refused one is presented as a lack of coins: a plain notice
            // where purchases are unsupported, otherwise a cancel/ok box. That box's tag lets
            // onMessageBoxClick open the coin tab.
            if (shop->BuyTool(tool)) {
                toolCell->UserClickButton();
                purchaseViewUpdate(key);
                OSUtilsUmeng::event("tool_" + key + "_suc");
            } else if (!purchases) {
                engine::Array* buttons = engine::Array::create();
                buttons->add(engine::String::create(mainText("ok")));
                if (QYMessageBox* box =
                        QYMessageBox::create(this, checkedFormat(mainText("store_no_gold"), {coinName()}), "", buttons,
                                             false))
                    addChild(box, QYMessageBox::kZOrder);
            } else {
                OSUtilsUmeng::event("nogold");
                if (QYMessageBox* box = QYMessageBox::createCancelOk(this, mainText("store_more_gold"), ""))
                    addChild(box, QYMessageBox::kZOrder, kMoreGoldBoxTag);
            }
            return;
        }
        case TABLE_GOLDS: {
            if (!onButton) return;
            clickSound();
            engine::log("begin buy gold");
            auto* goldCell = dynamic_cast<QYGoldsCell*>(cell);
            QYPurchaseInfo* pack = goldCell ? goldCell->getPurchaseInfo() : nullptr;
            if (pack == nullptr) return;
            OSUtilsUmeng::event("buy_coin", pack->productid);
            // The wait dialog appears for a non-zero result, except on device type 3.
            // requestedProductSucc, requestedProductFail or the next purchaseViewUpdate takes it
            // down.
            if (QYAdManager::Instance()->RequestProductData(pack, this) != 0 && Utils::getDeviceType() != 3)
                showWaitLayer();
            return;
        }
        case TABLE_TASKS:
            break;
    }
    if (m_current != TABLE_TASKS) return;
    clickSound();
    auto* taskCell = dynamic_cast<QYTaskCell*>(cell);
    ShopTaskInfo* task = taskCell ? taskCell->getPurchaseInfo() : nullptr;
    if (!onButton || task == nullptr || shop == nullptr) return;
    // The cell may give its task up while the click runs.
    engine::RefPtr<ShopTaskInfo> held(task);
    OSUtilsUmeng::event("task", task->key);
    // This task has two stages. Until the player has paid, the button starts the purchase of the
    // first pack; afterwards it hands out the reward, provided the task still allows the click.
    if (task->key == "firstcost") {
        if (!shop->havepayed()) {
            if (QYPurchaseInfo* first = shop->getFirstPurchaseInfo()) {
                if (QYAdManager::Instance()->RequestProductData(first, this) != 0 && Utils::getDeviceType() != 3)
                    showWaitLayer();
                OSUtilsUmeng::event("do_first_buy", first->productid);
            }
        } else if (task->allowClick()) {
            taskCell->UserClickButton();
            // A negative reward counts as 0, so a task can't take coins away. The value is kept in
            // a local because the notice needs it after goClick.
            const int reward = std::max(0, task->reward);
            {
                // The inner braces end the batch before the notice is shown, so the message does
                // not appear with the write still open.
                engine::StoredSettings::Batch batch;  // the reward and the task's done mark in one write
                shop->succ_get_gold(reward, false);
                taskCell->goClick();
            }
            notice(checkedFormat(mainText("store_first_pay_succ"), {reward, coinName()}));
            purchaseViewUpdate("");
            OSUtilsUmeng::event("do_frist_buy_suc");
        }
    } else if (task->key == "watchad") {
        QYAdManager* ads = QYAdManager::Instance();
        // With no video ready, the method leaves here: the callback is not set, the music keeps
        // playing and the cell is not updated.
        if (!ads->canPlayViedoAd()) {
            engine::PlatformMessageBox::show(mainText("no_video_ad"), localized("diplayTitle", ""));
            return;
        }
        OSUtilsUmeng::event("store_task_watch");
        // The callback is set and the music paused before the start, so a result that arrives at
        // once finds its handler, and WatchedVideoAd has a pause to undo.
        ads->setCallBack(this, engine::handler(&QYShopScene::WatchedVideoAd));
        QYAudioManager::Instance()->pause_music(true);
        if (!ads->startVideoAd()) {
            // No result will come for a video that never started: the music plays on.
            engine::log("QYShopScene: the video did not start");
            QYAudioManager::Instance()->pause_music(false);
        }
    } else if (task->key == "freecoin") {
        // No reward is paid at this point; the task's own click handling takes over, without the
        // allowClick test the other reward tasks go through.
        taskCell->goClick();
    } else if (task->allowClick()) {
        engine::StoredSettings::Batch batch;  // the reward and the task's done mark in one write
        shop->succ_get_gold(std::max(0, task->reward), false);
        taskCell->goClick();
    }
    if (task->key == "comment") {
        OSUtilsUmeng::event("do_comment");
    } else {
        taskCell->updateTaskInfo();
    }
}

// Video reward

void QYShopScene::WatchedVideoAd(engine::Node* /*node*/, void* data) {
    QYAudioManager::Instance()->pause_music(false);
    QYRegisterManager* config = QYRegisterManager::Instance();
    // The reward comes from configuration; a missing value gives 0 and a negative one is raised to
    // 0.
    const int gold = std::max(0, config->getConfigInt("watchAdGold", 0));
    engine::Array* buttons = engine::Array::create();
    buttons->add(engine::String::create(mainText("ok")));
    std::string message;
    if (data != nullptr) {
        engine::log("QYShopScene::WatchedVideoAd,success:%d  add coin:%d", 1, gold);
        std::string index = config->getConfigString("watchAdDescIndex", "1");
        // The server picks the text; only a short run of digits names one.
        if (index.empty() || index.size() > 3 || index.find_first_not_of("0123456789") != std::string::npos) index = "1";
        message = checkedFormat(mainText("watch_ad" + index), {gold, coinName()});
    } else {
        engine::log("QYShopScene::WatchedVideoAd,fail:%d ", 0);
        message = checkedFormat(mainText("watch_ad_nofinish"), {coinName()});
    }
    if (QYMessageBox* box = QYMessageBox::create(this, message, localized("diplayTitle", ""), buttons, false))
        addChild(box, QYMessageBox::kZOrder);
    if (data != nullptr) {
        if (QYShopManagerBase* shop = shopManager()) shop->succ_get_gold(gold, false);
        purchaseViewUpdate("");
    }
}

// Refresh

void QYShopScene::blink(engine::Node* node) {
    // Off the stage an action would wait paused for ever, holding its node.
    if (!isRunning()) return;
    // The closing call makes the node visible again, so that a label can't stay hidden if the
    // blinking leaves it in its off phase, for instance when two blinks overlap.
    node->runAction(engine::Sequence::create(engine::Blink::create(0.5f, 5),
                                             engine::CallNode::create(this, engine::handler(&QYShopScene::showAll))));
}

void QYShopScene::showAll(engine::Node* node) {
    if (node) node->setVisible(true);
}

// Brings what is on screen in line with the shop manager. The key names the tool just bought: its
// counter blinks, and so does the coin total for a non-empty key. It also closes the wait dialog,
// so callers should not use it while a wait must go on.
void QYShopScene::purchaseViewUpdate(const std::string& key) {
    QYShopManagerBase* shop = shopManager();
    engine::log("QYShopScene::purchaseViewUpdate coins=%d key=%s", shop ? shop->get_coin_num() : 0, key.c_str());
    if (engine::Node* counters = childByTag(kToolCountersTag)) {
        const int toolCount = shop ? shop->getToolsCount() : 0;
        for (int i = 0; i < toolCount; ++i) {
            QYToolsInfo* tool = shop->getToolsInfoByIndex(i);
            // Labels are found by the index they were given in onInitViews. A tool that had no
            // label then is skipped, and existing labels change their text but keep their place.
            auto* count = tool ? dynamic_cast<engine::TextLabel*>(counters->childByTag(i)) : nullptr;
            if (count == nullptr) continue;
            count->setString("X" + std::to_string(tool->tls_lefnum));
            if (tool->tls_id == key) blink(count);
        }
    }
    if (auto* coins = dynamic_cast<engine::TextLabel*>(childByTag(kCoinLabelTag))) {
        coins->setString("X" + std::to_string(shop ? shop->get_coin_num() : 0));
        if (!key.empty()) blink(coins);
    }
    // Tool and coin lists are not reloaded here. Task rows are, since a purchase or a reward can
    // change what their buttons should show.
    if (m_current == TABLE_TASKS && m_table) {
        m_table->reloadData();
        refreshTaskCells();
    }
    updateDisAdLabel();
    dissMissWaitLayer();
}

// Uses m_table without a null test, so callers must check it first, as purchaseViewUpdate does.
// Cells of other kinds fail the cast and are passed over.
void QYShopScene::refreshTaskCells() {
    // A reload hands each cell its own task again, which changes nothing in it: the buttons
    // follow the tasks' state from here.
    for (int i = 0; i < m_table->usedCellCount(); ++i)
        if (auto* cell = dynamic_cast<QYTaskCell*>(m_table->usedCellAt(i))) cell->updateTaskInfo();
}

// The label shows when three things hold together: the stored buycoin value is 0, the
// configuration switches it on, and the coin tab is current. It must run again after a change to
// any of them, hence the calls on tab switches and refreshes.
void QYShopScene::updateDisAdLabel() {
    const bool show = engine::StoredSettings::shared().getInt("buycoin", 0) == 0 &&
                      QYRegisterManager::Instance()->getConfigInt("showdisad", 0) != 0 && m_current == TABLE_GOLDS;
    Utils::setNodeVisible(show, kDisAdTag, this);
}

void QYShopScene::purchaseUpdate(const std::string& key) { purchaseViewUpdate(key); }

// Waiting dialog and boxes

void QYShopScene::showWaitLayer() {
    // The tag doubles as the sign that a dialog is already up, so overlapping requests share one.
    // A single dissMissWaitLayer is then enough, however many asked for it.
    if (childByTag(kWaitTag)) return;
    if (QYWaitLayer* wait = QYWaitLayer::create(this, mainText("wait"), 0)) addChild(wait, 1000, kWaitTag);
}

void QYShopScene::dissMissWaitLayer() {
    if (auto* wait = dynamic_cast<QYWaitLayer*>(childByTag(kWaitTag))) wait->dissMiss();
}

void QYShopScene::onWaitLayerEnter(QYWaitLayer* /*layer*/) { engine::log("onWaitLayerEnter"); }

void QYShopScene::onWaitLayerExit(QYWaitLayer* /*layer*/) { engine::log("onWaitLayerExit"); }

void QYShopScene::onWaitLayerTimeOut(QYWaitLayer* /*layer*/) { engine::log("onWaitLayerTimeOut"); }

// Index 1 of the box tagged for missing coins leads to the coin tab. Other boxes carry no such
// tag, so a click on them changes nothing here.
void QYShopScene::onMessageBoxClick(QYMessageBox* box, int index) {
    if (box && box->tag() == kMoreGoldBoxTag && index == 1) setTableViewStatus(TABLE_GOLDS, true);
}

void QYShopScene::iosShowAdWallSucc() { dissMissWaitLayer(); }

void QYShopScene::iosShowAdWallFail() {
    dissMissWaitLayer();
    notice(mainText("freecoin_net_error"));
}

// The purchase listener

void QYShopScene::purchaseBegin() {
    engine::log("QYShopScene::purchaseBegin");
    retain();
}

void QYShopScene::purchaseEnd() {
    engine::log("QYShopScene::purchaseEnd");
    // Delayed rather than immediate release: if this is the last reference, the screen still lives
    // until the current call has returned.
    autorelease();
}

void QYShopScene::requestedProductSucc(const std::string& /*productId*/, const std::string& /*title*/,
                                       const std::string& /*description*/, const std::string& /*price*/) {
    dissMissWaitLayer();
}

void QYShopScene::requestedProductFail(const std::string& /*productId*/) {
    dissMissWaitLayer();
    notice(mainText("store_network_error"));
}

void QYShopScene::PurchaseNotifyServerBegin(const std::string& /*productId*/) { showWaitLayer(); }

void QYShopScene::PurchaseNotifyServerEnd(const std::string& /*productId*/) { dissMissWaitLayer(); }

// Turns the outcome into a notice. On success n is the amount put into the message, and 0 or less
// shows none, though the counters are refreshed regardless. On failure an n of 2 keeps the screen
// silent. The failure and cancel cases leave the wait dialog to PurchaseNotifyServerEnd.
void QYShopScene::PurchaseNotifyResult(const std::string& /*productId*/, PURCHASENOTIFYRESULT result, int n) {
    switch (result) {
        case PURCHASE_SUCCESS:
            if (n > 0) notice(checkedFormat(mainText("store_succ"), {n, coinName()}));
            purchaseViewUpdate("");
            break;
        case PURCHASE_FAIL:
            if (n != 2) notice(mainText("store_network_error"));
            break;
        case PURCHASE_VALIDATION_FAIL: notice(mainText("store_validation_error")); break;
        case PURCHASE_CANCEL: notice(mainText("store_user_cancel")); break;
        default: break;
    }
}
