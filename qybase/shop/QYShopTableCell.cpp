/*
 * Builds a shop row from tagged child nodes and later refills those same children from whichever
 * record the row is given. The children are found by tag at each use and may be missing when a
 * picture or label could not be made, so most steps check for null. onInitView must run before a
 * setter, which places the boards, then hides the row for a null record or shows it and fills in a
 * new one. A record pointer the cell already holds is not read again, so changes made inside that
 * record do not reach the row through the setter. Task rows have updateTaskInfo for this.
 */
#include "shop/QYShopTableCell.h"

#include "base/GameAppBase.h"
#include "base/VisibleArea.h"
#include "data/QYRegisterManager.h"
#include "engine/ActionsComposite.h"
#include "engine/FrameAnimation.h"
#include "engine/Log.h"
#include "engine/TextLabel.h"
#include "shop/QYPurchaseInfo.h"
#include "shop/QYShopManagerBase.h"
#include "shop/QYToolsInfo.h"
#include "shop/ShopTaskInfo.h"
#include "util/OSUtils.h"
#include "util/ProductSettings.h"
#include "util/QYImageView.h"
#include "util/QYLocalizationFileManager.h"
#include "util/QYMainFileManager.h"

namespace {

const char* const kFont = "Heiti SC";
const engine::Color3 kTextColour(255, 229, 176);
constexpr float kButtonHeight = 110;

std::string resourcePath(const char* name) { return QYMainFileManager::Instance()->MainFilePathForLocalized(name); }

std::string localized(const std::string& key, const char* table) {
    return interior::QYLocalizationFileManager::Instance()->localizedStringForKey(key, "", table);
}

QYShopManagerBase* shopManager() {
    GameAppBase* app = GameAppBase::sharedApp();
    return app ? app->getShopManager() : nullptr;
}

engine::TextLabel* labelOf(const engine::Node* cell, int tag) {
    return dynamic_cast<engine::TextLabel*>(cell->childByTag(tag));
}

// Swaps a retained field for another record or null. The new record is retained before the old one
// is released, so passing the record already held cannot drop its last reference.
template <class T>
void hold(T*& field, T* record) {
    if (record) record->retain();
    if (field) field->release();
    field = record;
}

}  // namespace

QYShopTableCell::QYShopTableCell(const std::string& name, const engine::Size& size)
    : QYTableViewCell(name), m_size(size) {}

// A board whose picture cannot be made is only logged, and the row is built without it.
void QYShopTableCell::onInitBaseView() {
    const engine::Size box(static_cast<float>(VisibleArea::getWidth()), static_cast<float>(VisibleArea::getHeight()));
    if (QYImageView* up = QYImageView::create(resourcePath("shop_board_up.png"), box, QYImageViewContentModeFit)) {
        addChild(up, 0, kBoardUpTag);
    } else {
        engine::log("QYShopTableCell: no upper board");
    }
    if (QYImageView* down = QYImageView::create(resourcePath("shop_board_down.png"), box, QYImageViewContentModeFit)) {
        addChild(down, 0, kBoardDownTag);
    } else {
        engine::log("QYShopTableCell: no lower board");
    }
    // Comes after both addChild calls, because setCSize finds the boards by tag.
    setCSize(m_size);
}

void QYShopTableCell::setCSize(const engine::Size& /*size*/) {
    if (engine::Node* up = getCellUpBg()) {
        // Both boards sit at the cell's origin with opposite vertical anchors, so they meet along
        // y = 0, one on each side of it.
        up->setAnchorPoint(engine::Point(0, 1));
        up->setPosition(engine::Point(0, 0));
    }
    if (engine::Node* down = getCellDownBg()) {
        down->setAnchorPoint(engine::Point(0, 0));
        down->setPosition(engine::Point(0, 0));
    }
}

// The text is made before the stamp and the text background because both take their position from
// it. In a row with a stamp the z orders are 10 for the background, 20 for the text, 23 for the
// stamp, 100 for the button and 988 for its label. The stamp's box is 800 wide and centred: at a
// width of 1080 it spans 140 to 940, while the button's box spans 683 to 960, so the high orders
// keep the button and its label above the stamp.
void QYShopTableCell::buildRow(float iconX, float buttonLabelSize, const char* buttonPlaceholder, bool withStamp) {
    const float width = static_cast<float>(VisibleArea::getWidth());
    QYShopManagerBase* shop = shopManager();
    if (QYImageView* icon = QYImageView::create(shop ? shop->getCoinPng() : std::string(), engine::Size(131, 122),
                                                QYImageViewContentModeFit)) {
        icon->setAnchorPoint(engine::Point(0, 0));
        icon->setPosition(engine::Point(iconX, 60));
        addChild(icon, 0, kIconTag);
    }

    engine::TextLabel* text = engine::TextLabel::create("...", kFont, 60, engine::Size(820, 120),
                                                        engine::TextHAlign::Center, engine::TextVAlign::Center);
    if (text) {
        text->setColor(kTextColour);
        text->setAnchorPoint(engine::Point(0, 0));
        text->setPosition(engine::Point(260, 60));
        addChild(text, 20, kTextTag);
    }

    if (withStamp) {
        if (QYImageView* stamp =
                QYImageView::create(resourcePath("shop_finish.png"), engine::Size(800, 180), QYImageViewContentModeFit)) {
            stamp->setAnchorPoint(engine::Point(0.5f, 0));
            stamp->setPosition(engine::Point(width / 2, text ? text->position().y : 60));
            addChild(stamp, 23, kFinishTag);
        }
    }

    if (QYImageView* textBg = QYImageView::create(resourcePath("shop_text_bg.png"))) {
        if (text) {
            // The background gets its size only here; showText moves it later but does not resize
            // it.
            textBg->setImageSize(text->contentSize(), QYImageViewContentModeStretch);
            textBg->setAnchorPoint(text->anchorPoint());
            textBg->setPosition(text->position());
        }
        addChild(textBg, 10, kTextBgTag);
    }

    QYImageView* button =
        QYImageView::create(resourcePath("shop_buy_bg.png"), engine::Size(277, kButtonHeight), QYImageViewContentModeFit);
    if (button) {
        button->setAnchorPoint(engine::Point(1, 0));
        button->setPosition(engine::Point(width - 120, 60));
        addChild(button, withStamp ? 100 : 0, kButtonTag);
    }

    if (engine::TextLabel* label = engine::TextLabel::create(buttonPlaceholder, kFont, buttonLabelSize)) {
        // Without the button picture the label keeps to the button's box.
        const engine::Point origin = button ? button->position() : engine::Point(width - 120, 60);
        const float buttonWidth = button ? button->getImageSize().width : 277;
        const float labelHeight = label->contentSize().height;
        // The button's position is its bottom right corner, so half its width is subtracted to
        // reach the middle. At a screen width of 1000, a button width of 277 and a label height of
        // 70, the label goes to x = 880 - 138.5 = 741.5 and y = 60 + 20 + 30 = 110. The height is
        // that of the placeholder, and setButtonText does not place the label again.
        label->setPosition(origin + engine::Point(-buttonWidth / 2, (kButtonHeight - labelHeight) / 2 + 30));
        addChild(label, withStamp ? 988 : 0, kButtonLabelTag);
    }
}

void QYShopTableCell::showText(const std::string& text, const engine::Point& bgOffset) {
    engine::TextLabel* label = labelOf(this, kTextTag);
    if (label == nullptr) return;
    label->setString(text);
    // The position is set from constants on every call, so the background's offset starts from the
    // same spot and does not add up as the cell is reused.
    label->setPosition(engine::Point(260, 60));
    if (engine::Node* bg = childByTag(kTextBgTag)) {
        bg->setAnchorPoint(label->anchorPoint());
        bg->setPosition(label->position() + bgOffset);
    }
}

void QYShopTableCell::setButtonText(const std::string& text) {
    if (engine::TextLabel* label = labelOf(this, kButtonLabelTag)) label->setString(text);
}

void QYShopTableCell::showRecord(bool shown) { setVisible(shown); }

std::string QYShopTableCell::textShown() const {
    engine::TextLabel* label = labelOf(this, kTextTag);
    return label ? label->string() : std::string();
}

std::string QYShopTableCell::buttonTextShown() const {
    engine::TextLabel* label = labelOf(this, kButtonLabelTag);
    return label ? label->string() : std::string();
}

bool QYShopTableCell::isTouchButton(const engine::Point& point) {
    engine::log("QYShopTableCell::isTouchButton %f %f", point.x, point.y);
    // Only the button picture is tested; its label is a separate child of the cell and does not
    // count.
    return QYImageView::isPointInNode(point, childByTag(kButtonTag));
}

void QYShopTableCell::UserClickButton() {
    engine::Node* button = childByTag(kButtonTag);
    if (button == nullptr) return;
    engine::FrameAnimation* frames = engine::FrameAnimation::create();
    // The last frame repeats the first, so the animation leaves the button with its normal
    // picture.
    for (const char* name : {"shop_buy_bg.png", "shop_buy_bg_off.png", "shop_buy_bg.png"})
        frames->addFrameFile(resourcePath(name));
    frames->setFrameDelay(0.1f);
    if (engine::AnimateFrames* animate = engine::AnimateFrames::create(frames)) button->runAction(animate);
}

// Tools

QYToolsCell::QYToolsCell(const std::string& name, const engine::Size& size)
    : QYShopTableCell(name, size), m_tool(nullptr) {}

QYToolsCell::~QYToolsCell() {
    if (m_tool) m_tool->release();
}

void QYToolsCell::onInitView() {
    onInitBaseView();
    buildRow(80, 60, "12", false);
    QYShopManagerBase* shop = shopManager();
    // Needs the label that buildRow adds. This text stands until setToolsInfo puts a tool's price
    // in its place.
    setButtonText("X" + std::to_string(shop ? shop->get_coin_num() : 0));
}

void QYToolsCell::setToolsInfo(QYToolsInfo* tool, const engine::Size& size) {
    setCSize(size);
    // Null hides the cell and lets the record go, so the same record later shows it again.
    if (tool == nullptr) {
        hold(m_tool, static_cast<QYToolsInfo*>(nullptr));
        showRecord(false);
        return;
    }
    showRecord(true);
    // Checked after showRecord, so a hidden row is shown again even when the tool is the same. To
    // make the row read a changed tool again, pass null first, while something else keeps the tool
    // alive.
    if (tool == m_tool) return;
    hold(m_tool, tool);
    const std::string image = tool->getimagename();
    // With an empty name the icon keeps the picture it has, which is the shop's coin picture if no
    // tool has replaced it.
    if (!image.empty()) {
        if (auto* icon = dynamic_cast<QYImageView*>(childByTag(kIconTag))) icon->resetImage(image);
    }
    showText(tool->tls_about, engine::Point(0, 5));
    setButtonText(std::to_string(tool->tls_cost) + localized("goldcoin", "main"));
}

// Coin packs

QYGoldsCell::QYGoldsCell(const std::string& name, const engine::Size& size)
    : QYShopTableCell(name, size), m_pack(nullptr) {}

QYGoldsCell::~QYGoldsCell() {
    if (m_pack) m_pack->release();
}

void QYGoldsCell::onInitView() {
    onInitBaseView();
    buildRow(100, 60, "12", false);
}

void QYGoldsCell::setToolsInfo(QYPurchaseInfo* pack, const engine::Size& size) {
    setCSize(size);
    if (pack == nullptr) {
        hold(m_pack, static_cast<QYPurchaseInfo*>(nullptr));
        showRecord(false);
        return;
    }
    showRecord(true);
    if (pack == m_pack) return;
    hold(m_pack, pack);
    QYShopManagerBase* shop = shopManager();
    const std::string coinName = shop ? shop->getCoinName() : std::string();
    // The coin name follows the number directly: an addcoin of 100 gives "+100", the coin name, a
    // space and then reducemsg. The icon is left as buildRow made it.
    showText("+" + std::to_string(pack->addcoin) + coinName + " " + pack->reducemsg, engine::Point(-5, 0));
    setButtonText(pack->cost);
}

// Tasks

QYTaskCell::QYTaskCell(const std::string& name, const engine::Size& size)
    : QYShopTableCell(name, size), m_task(nullptr) {}

QYTaskCell::~QYTaskCell() {
    if (m_task) m_task->release();
}

void QYTaskCell::onInitView() {
    onInitBaseView();
    buildRow(100, 50, "Buy", true);
}

void QYTaskCell::setTaskInfo(ShopTaskInfo* task, const engine::Size& size) {
    setCSize(size);
    if (task == nullptr) {
        engine::log("get task empty");
        hold(m_task, static_cast<ShopTaskInfo*>(nullptr));
        showRecord(false);
        return;
    }
    showRecord(true);
    if (task == m_task) return;
    hold(m_task, task);
    showText(task->desc, engine::Point(-5, 0));
    // This text remains if the row has no stamp, because updateTaskInfo then returns before it
    // sets one.
    setButtonText(task->buttonText);
    updateTaskInfo();
}

// Call this after a task's click state or the payment state changes, since setTaskInfo skips a
// task it already holds.
void QYTaskCell::updateTaskInfo() {
    engine::Node* stamp = childByTag(kFinishTag);
    if (stamp == nullptr || m_task == nullptr) return;
    const bool open = m_task->allowClick();
    if (m_task->key == "firstcost") {
        QYShopManagerBase* shop = shopManager();
        const bool paid = shop && shop->havepayed();
        // An unpaid first purchase shows "shore_cost" whether or not the task is still open, and a
        // missing shop manager counts as unpaid. Once paid, the text depends on whether the click
        // is open.
        setButtonText(localized(!paid ? "shore_cost" : open ? "shore_gain_fi" : "shore_gain", "main"));
    } else {
        // A closed task without a finishedText keeps its buttonText, so the stamp alone marks it
        // as done.
        setButtonText(open || m_task->finishedText.empty() ? m_task->buttonText : m_task->finishedText);
    }
    // The stamp follows the click state alone, not the payment, for "firstcost" too.
    stamp->setVisible(!open);
}

std::string QYTaskCell::reviewLink(int appNumber) {
    std::string host = ProductSettings::get("review.host");
    return "itms-apps://" + host + "/WebObjects/MZStore.woa/wa/viewContentsUserReviews?type=Purple+Software&id=" +
           std::to_string(appNumber);
}

// Does not ask allowClick, so the caller must do so before a click that should count once. The row
// is not refreshed here either: the stored once flag shows only after updateTaskInfo.
int QYTaskCell::goClick() {
    if (m_task == nullptr) return 0;
    if (m_task->key == "comment") {
        // The once flag is stored and the click action run before the store page is opened.
        m_task->GoClick();
        const int appNumber = QYRegisterManager::Instance()->getConfigInt("appnum", 0);
        OSUtils::gotoDownApp(reviewLink(appNumber), localized("diplayTitle", ""), OSUtils::getAppID());
        return 0;
    }
    if (m_task->key == "watchad") engine::log("watch ad task");
    m_task->GoClick();
    return 0;
}
