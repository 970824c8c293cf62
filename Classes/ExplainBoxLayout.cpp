/*
 * Supplies the pieces a dialog box is put together from: texts, container, headline, explanation,
 * button and coin line, then the move that brings them in. Inside the container, y is a distance
 * down from the top, turned into a position as height - y, and some steps hand back a new y for
 * the next piece. The container starts below the screen, so nothing is in place until slideIn()
 * has run.
 */
#include "ExplainBoxLayout.h"

#include "DorlumeExplainInfo.h"
#include "QYStageManager.h"
#include "base/DialogLayer.h"
#include "base/GameAppBase.h"
#include "base/VisibleArea.h"
#include "engine/Actions.h"
#include "engine/ImageMenuItem.h"
#include "engine/Log.h"
#include "engine/NinePatchSprite.h"
#include "engine/TextLabel.h"
#include "engine/Values.h"
#include "util/QYAudioManager.h"
#include "util/QYImageView.h"
#include "util/QYLocalizationFileManager.h"
#include "util/QYMainFileManager.h"

namespace {

const char* const kFont = "Heiti SC";
const engine::Color3 kWhite(255, 255, 255);

// Offsets count from the visible area's lower left corner, not from the parent's own corner.
engine::Point at(float x, float y) { return VisibleArea::leftBottom() + engine::Point(x, y); }

float width() { return static_cast<float>(VisibleArea::getWidth()); }

std::string localized(const char* key) {
    return interior::QYLocalizationFileManager::Instance()->localizedStringForKey(key, "", "");
}

engine::TextLabel* whiteLabel(const std::string& text, float size) {
    engine::TextLabel* label = engine::TextLabel::create(text, kFont, size);
    if (label) label->setColor(kWhite);
    return label;
}

// The height of 0 leaves the label free to grow with its lines; addExplanation() reads that height
// to place the origin under the explanation.
engine::TextLabel* wrappedLabel(const std::string& text, float size, float wrap, engine::TextHAlign align) {
    engine::TextLabel* label = engine::TextLabel::create(text, kFont, size, engine::Size(wrap, 0), align);
    if (label) label->setColor(kWhite);
    return label;
}

}  // namespace

void ExplainBoxLayout::fillExplainInfo(const std::string& idiom, DorlumeExplainInfo* info) {
    GameAppBase* app = GameAppBase::sharedApp();
    // dynamic_cast turns a null pointer into null, so the one test below covers a missing app, a
    // missing manager and a manager of another type.
    auto* stages = dynamic_cast<QYStageManager*>(app != nullptr ? app->getStageManager() : nullptr);
    if (stages != nullptr)
        stages->getExplainInfo(idiom, info);
    else
        engine::log("ExplainBoxLayout: no stage manager for the explanation of %s", idiom.c_str());
    // The placeholders need both texts empty: a row with only an origin keeps its empty
    // explanation. info is used without a test, so it must not be null.
    if (info->m_explain.empty() && info->m_origin.empty()) {
        info->m_explain = "这成语什么意思呢？好难哦";
        info->m_origin = "这个出处吗..我也不知道...";
    }
}

engine::Node* ExplainBoxLayout::addContainer(engine::Node* box, float height) {
    engine::Node* container = engine::Node::create();
    container->setAnchorPoint(engine::Point(0, 0));
    // Starts one full height below the box's origin; slideIn() later makes up for it.
    container->setPosition(engine::Point(0, -height));
    box->addChild(container);
    engine::NinePatchSprite* background = QYImageView::getFullScale9Node(
        "guess_msgbox_bg.png", engine::Size(kBoxWidth, height), engine::Rect(0.4f, 0.6f, 0.1f, 0.1f));
    if (background) {
        background->setAnchorPoint(engine::Point(0.5f, 0));
        background->setPosition(at(width() / 2, 40));
        container->addChild(background, 0, kBackgroundTag);
    } else {
        // The container is returned without its background too, so callers can go on adding to it.
        engine::log("ExplainBoxLayout: no background picture");
    }
    return container;
}

engine::Node* ExplainBoxLayout::addHeadline(engine::Node* container, const std::string& text, float fontSize,
                                           float height, float y) {
    engine::TextLabel* label = wrappedLabel(text, fontSize, 1296, engine::TextHAlign::Center);
    if (label == nullptr) return nullptr;
    // Anchored at its top edge, so a text of several lines grows downwards from y. y itself is not
    // advanced; the returned label lets the caller measure it.
    label->setAnchorPoint(engine::Point(0.5f, 1));
    label->setPosition(at(width() / 2, height - y));
    container->addChild(label, 1, kIdiomTag);
    return label;
}

void ExplainBoxLayout::addExplanation(engine::Node* container, const DorlumeExplainInfo* info, float height,
                                      float& y) {
    const float w = width();
    engine::TextLabel* explainTitle = whiteLabel(localized("explain"), 65);
    engine::TextLabel* explanation = wrappedLabel(info->m_explain, 65, 1096, engine::TextHAlign::Left);
    engine::TextLabel* fromTitle = whiteLabel(localized("from"), 65);
    engine::TextLabel* origin = wrappedLabel(info->m_origin, 65, 1096, engine::TextHAlign::Left);
    // All four labels or none are added, but the divider and the new y below do not depend on
    // them.
    if (explainTitle && explanation && fromTitle && origin) {
        // Each title stands left of its text; the two together are centred on the box.
        const engine::Point start = at(w / 2 - (1096 - explainTitle->contentSize().width) / 2, height - y);
        // start is the seam between title and text. With a title 196 wide it lies (1096 - 196) / 2
        // = 450 left of the centre, so the title reaches 646 to the left and the text 1096 - 450 =
        // 646 to the right.
        explainTitle->setAnchorPoint(engine::Point(1, 1));
        explainTitle->setPosition(start);
        container->addChild(explainTitle, 1);
        explanation->setAnchorPoint(engine::Point(0, 1));
        explanation->setPosition(start);
        container->addChild(explanation, 1);
        // The origin begins 30 below the explanation's last line: an explanation 300 high puts it
        // 330 under start.
        const engine::Point from(start.x, start.y - 30 - explanation->contentSize().height);
        fromTitle->setAnchorPoint(engine::Point(1, 1));
        fromTitle->setPosition(from);
        container->addChild(fromTitle, 1);
        origin->setAnchorPoint(engine::Point(0, 1));
        origin->setPosition(from);
        container->addChild(origin, 1);
    }
    if (QYImageView* divider = QYImageView::create("line.png", engine::Size(1116.8f, 4), QYImageViewContentModeStretch)) {
        divider->setAnchorPoint(engine::Point(0.5f, 0.5f));
        // The line lies at a fixed 760 from the top, however long the texts are.
        divider->setPosition(at(w / 2, height - (840 - 80)));
        container->addChild(divider, 1);
    }
    // A fixed depth, so what follows stands in the same place for short and long explanations.
    y = 840;
}

engine::MenuItem* ExplainBoxLayout::addBottomButton(DialogLayer* box, const std::string& normal,
                                                    const std::string& pressed, engine::ObjectHandler callback,
                                                    float& y) {
    engine::ImageMenuItem* item = engine::ImageMenuItem::create(normal, pressed, box, callback);
    if (item == nullptr) return nullptr;
    // Resizing has to come before the next line, which uses the new scale.
    QYImageView::resetSpriteSize(item, engine::Size(500, 320), QYImageViewContentModeFit);
    // Moves y by half the shown height, to the button's centre, and drops the fraction: y 100 with
    // a content height of 300 at scale 0.75 gives 212.5, stored as 212.
    y = static_cast<float>(static_cast<int>(y + item->contentSize().height * item->scaleY() / 2));
    item->setAnchorPoint(engine::Point(0.5f, 0.5f));
    item->setPosition(at(width() / 2, -y));
    // The button goes to the box's menu, not into the container, which is why slideIn() has to
    // move it separately.
    box->pushMenu(item);
    return item;
}

void ExplainBoxLayout::addCoins(engine::Node* container, int coins, float height, float y) {
    if (coins <= 0) return;
    const float w = width();
    if (engine::TextLabel* amount = engine::TextLabel::create("+" + std::to_string(coins), kFont, 80)) {
        // The amount is anchored at its left edge and the coin at its right, so they face each
        // other across a gap of 10 around a quarter of the width.
        amount->setAnchorPoint(engine::Point(0, 0.5f));
        amount->setPosition(at(w / 4 + 5, height - y));
        container->addChild(amount, 101);
    }
    if (engine::Sprite* coin = engine::Sprite::create("guestcoin.png")) {
        coin->setAnchorPoint(engine::Point(1, 0.5f));
        coin->setPosition(at(w / 4 - 5, height - y));
        container->addChild(coin, 100);
    }
}

void ExplainBoxLayout::slideIn(engine::Node* container, engine::Array* pushed, float height) {
    // The extra 100 is the final lift. A container of height 1000 travels from -1000 to 100, and
    // its background, 40 higher, ends at 140.
    engine::Action* move = engine::MoveBy::create(0.7f, engine::Point(0, height + 100));
    container->runAction(move);
    if (pushed == nullptr) return;
    // Each pushed node runs its own copy of the move, so the buttons keep step with the container;
    // entries that are not nodes are passed over.
    for (int i = 0; i < pushed->count(); ++i)
        if (auto* item = dynamic_cast<engine::Node*>(pushed->at(i))) item->runAction(move->copy());
}

void ExplainBoxLayout::playClick() {
    QYAudioManager::Instance()->playEffect(QYMainFileManager::Instance()->MainFilePathForLocalized("mainclick.mp3"));
}
