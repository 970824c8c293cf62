/*
 * Builds the reward panel in init and pays it out when its button is pressed. All the pictures and
 * labels hang on one container, so a single move action drops the whole panel. init takes the
 * streak and the daily coins from LoeReward, fixes the reward and has setDayInfo lay out each day.
 * onDraw later records the day, removes the panel and hands the stored reward to the listener.
 */
#include "LoeLayer.h"

#include <cstdio>

#include "LoeReward.h"
#include "base/VisibleArea.h"
#include "engine/ActionsInterval.h"
#include "engine/ImageMenuItem.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/TextLabel.h"
#include "util/QYAudioManager.h"
#include "util/QYImageView.h"
#include "util/QYLocalizationFileManager.h"
#include "util/QYMainFileManager.h"

namespace {

constexpr float kDropSeconds = 0.7f;

std::string localizedPicture(const char* name) {
    return interior::QYLocalizationFileManager::Instance()->LocalizedImageByName(name);
}

}  // namespace

LoeLayer* LoeLayer::create(LoeRewardListener* gameScene) {
    auto* layer = new LoeLayer();
    return engine::finishCreate(layer, layer->init(gameScene));
}

bool LoeLayer::init(LoeRewardListener* gameScene) {
    if (!engine::Layer::init()) return false;
    m_game_scene = gameScene;
    const float vh = static_cast<float>(VisibleArea::getHeight());
    const engine::Point bottom = VisibleArea::bottom();

    engine::Node* container = engine::Node::create();
    container->setAnchorPoint(engine::Point(0, 0));
    container->setPosition(engine::Point(0, vh));  // above the screen until it drops
    // Must be added under its tag before the day boxes are laid out, because setDayInfo finds it
    // by that tag and returns silently without it.
    addChild(container, 0, kContainerTag);

    QYImageView* background = QYImageView::create("loe_bg.png", engine::Size(1200, 0), QYImageViewContentModeFill);
    // Only this picture is required, since its shown size places the rest. Without a title or draw
    // button the panel still opens.
    if (!background) {
        engine::log("LoeLayer: no loe_bg.png");
        return false;
    }
    background->setAnchorPoint(engine::Point(0.5f, 0));
    background->setPosition(bottom);
    container->addChild(background);
    const engine::Size shown = background->getImageSize();
    const float bw = shown.width;
    const float bh = shown.height;

    engine::Point titlePosition = background->position() + engine::Point(0, bh - 10);
    if (QYImageView* title = QYImageView::create(localizedPicture("loe_title.png"), engine::Size(704, 0),
                                                 QYImageViewContentModeFill)) {
        title->setAnchorPoint(engine::Point(0.5f, 1));
        title->setPosition(titlePosition);
        container->addChild(title);
    }

    engine::Menu* menu = engine::Menu::create();
    menu->setPosition(engine::Point(0, 0));
    menu->setAnchorPoint(engine::Point(0, 0));
    if (engine::ImageMenuItem* draw = engine::ImageMenuItem::create(
            localizedPicture("loe_draw.png"), localizedPicture("loe_draw_press.png"), this, engine::handler(&LoeLayer::onDraw))) {
        draw->setAnchorPoint(engine::Point(0.5f, 0));
        // Offsets are fractions of the shown height and so scale with the picture: at a height of
        // 1365 the button sits 50 above the bottom edge.
        draw->setPosition(bottom + engine::Point(0, bh * 50 / 1365));
        menu->addChild(draw);
    } else {
        engine::log("LoeLayer: no draw button");
    }
    container->addChild(menu);

    const int streak = LoeReward::streak();
    const int perDay = LoeReward::perDay();
    // Fixed here and paid unchanged by onDraw. With a streak of 3 and 20 coins a day the boxes
    // read 20 to 120, the first three are lit and the reward is 60, the same as the last lit box.
    m_reward = LoeReward::rewardFor(streak, perDay);

    // p2 is the middle of the upper row, days 1 to 3, and p5 of the lower one. A shown width of
    // 1200 sets the columns about 351 apart, which leaves room between boxes 300 wide.
    const engine::Point p2 = titlePosition - engine::Point(0, bh * 250 / 1365);
    const engine::Point p5 = p2 - engine::Point(0, bh * 450 / 1365);
    const engine::Point dx(bw * 290 / 991, 0);
    const engine::Point places[LoeReward::kDays] = {p2 - dx, p2, p2 + dx, p5 - dx, p5, p5 + dx};
    for (int day = 1; day <= LoeReward::kDays; ++day)
        setDayInfo(places[day - 1], day, LoeReward::dayCoins(day, perDay), day <= streak);

    // The background's top comes to rest 0.107421875 of the visible height below its top.
    container->runAction(engine::MoveBy::create(kDropSeconds, engine::Point(0, -(0.107421875f * vh + bh))));
    return true;
}

void LoeLayer::setDayInfo(const engine::Point& point, int day, int coins, bool reached) {
    engine::Node* container = childByTag(kContainerTag);
    if (!container) return;
    const engine::Color3 colour = reached ? engine::Color3(255, 255, 0) : engine::Color3(166, 166, 166);
    QYImageView* box = QYImageView::create(reached ? "loe_dayon.png" : "loe_dayoff.png", engine::Size(300, 0),
                                           QYImageViewContentModeFill);
    // Stays 0 when the box picture is missing; the labels are still added, with the coins 25 below
    // the point.
    float height = 0;
    if (box) {
        box->setAnchorPoint(engine::Point(0.5f, 1));
        box->setPosition(point);
        container->addChild(box);
        height = box->getImageSize().height;
    } else {
        engine::log("LoeLayer: no day box");
    }

    // Room for any int: up to 11 characters, two three-byte UTF-8 characters and the terminator
    // make 18.
    char text[20];
    std::snprintf(text, sizeof text, "第%d天", day);
    if (engine::TextLabel* dayLabel = engine::TextLabel::create(text, "Heiti SC", 60)) {
        dayLabel->setAnchorPoint(engine::Point(0.5f, 1));
        dayLabel->setPosition(point - engine::Point(0, height * 23 / 251));
        container->addChild(dayLabel);
    }

    std::snprintf(text, sizeof text, "%d", coins);
    if (engine::TextLabel* coinLabel = engine::TextLabel::create(text, "Heiti SC", 90)) {
        coinLabel->setAnchorPoint(engine::Point(0.5f, 1));
        coinLabel->setPosition(point - engine::Point(0, height + 25));
        coinLabel->setColor(colour);
        container->addChild(coinLabel);
    }
}

void LoeLayer::onDraw(engine::RefCounted*) {
    // Kept alive until the handler ends, though it leaves its parent now.
    engine::RefPtr<LoeLayer> self(this);
    // The day is stored before the listener is called, so needOpen already sees it as drawn while
    // the coins are being credited.
    LoeReward::recordDrawn(LoeReward::today());
    removeFromParent(true);
    if (m_game_scene) m_game_scene->drawLoeMoney(m_reward);
}
