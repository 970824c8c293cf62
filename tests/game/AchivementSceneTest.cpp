// The milestone screen: the played time as days, hours and minutes (never negative), the
// milestone after every 30th stage but not the last, the captions the game gives, and the ways
// back to the screen beneath.

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "AchivementScene.h"
#include "base/GameAppBase.h"
#include "base/QYStageManagerBase.h"
#include "base/VisibleArea.h"
#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/Menu.h"
#include "engine/TextLabel.h"
#include "support/ScreenFixture.h"

namespace gametest {
namespace {

using testsupport::ScreenFixture;

const testsupport::FrameSize kPhone{1080, 1920};

// The text splits the minutes by 1440 to a day and 60 to an hour. So 1500 leaves 60 after one day
// and gives 1 day, 1 hour, 0 minutes. INT_MAX is 1491308 days (2147483520 minutes) plus 127
// minutes, which read as 2 hours 7 minutes. A negative count is shown as zero in all three places.
TEST(AchivementSceneTest, PlayedTimeInDaysHoursAndMinutes) {
    struct Row {
        const char* name;
        int minutes;
        const char* text;
    } rows[] = {
        {"a day and an hour", 1500, "你总共用了：1天1小时0分钟"},
        {"under an hour", 59, "你总共用了：0天0小时59分钟"},
        {"nothing yet", 0, "你总共用了：0天0小时0分钟"},
        {"three days, an hour and a minute", 3 * 1440 + 61, "你总共用了：3天1小时1分钟"},
        {"a clock set back shows no negative time", -90, "你总共用了：0天0小时0分钟"},
        {"the longest time", INT_MAX, "你总共用了：1491308天2小时7分钟"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(AchivementScene::playedTimeText(row.minutes), row.text);
    }
}

// The stage is a zero-based index and the returned level counts from one: stage 29 of 100 gives
// level 30. Zero means no milestone, which is also the answer when the level equals the count (29
// of 30) and for the index -1.
TEST(AchivementSceneTest, MilestoneEveryThirtyStagesButNotTheLast) {
    struct Row {
        const char* name;
        int stage, count, level;
    } rows[] = {
        {"the 30th stage passed", 29, 100, 30},
        {"the 60th", 59, 100, 60},
        {"the 29th", 28, 100, 0},
        {"the 31st", 30, 100, 0},
        {"the first", 0, 100, 0},
        {"the 30th is the last: the all-passed screen instead", 29, 30, 0},
        {"the 90th of 91", 89, 91, 90},
        {"no stage", -1, 100, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(AchivementScene::milestoneAfter(row.stage, row.count), row.level);
    }
}

std::string labelText(engine::Scene* scene, int tag) {
    auto* layer = scene->children().front();
    auto* label = dynamic_cast<engine::TextLabel*>(layer->childByTag(tag));
    return label ? label->string() : "<none>";
}

TEST(AchivementSceneTest, CaptionsAndTimeFromTheGame) {
    ScreenFixture screen(kPhone);
    QYStageManagerBase* stages = screen.app()->getStageManager();
    stages->clearPlayedTime();

    // A layer from plain create() keeps its built-in caption and its 58 minutes even though the
    // played time was just cleared. The scenes built by milestoneScene take the time from the
    // stage manager and so show zero.
    engine::Scene* defaults = engine::Scene::create();
    defaults->addChild(AchivementScene::create());
    EXPECT_EQ(labelText(defaults, AchivementScene::kCaptionTag), "通关了");
    EXPECT_EQ(labelText(defaults, AchivementScene::kTimeTag), "你总共用了：0天0小时58分钟");

    engine::Scene* milestone = AchivementScene::milestoneScene(30);
    ASSERT_NE(milestone, nullptr);
    EXPECT_EQ(labelText(milestone, AchivementScene::kCaptionTag), "恭喜你通过了第30关！");
    // The long caption is shrunk to fit across the screen; the short default is not.
    auto* caption = milestone->children().front()->childByTag(AchivementScene::kCaptionTag);
    // contentSize does not include the node's scale, so the width on screen is the product of the
    // two.
    EXPECT_LE(caption->contentSize().width * caption->scaleX(), VisibleArea::getWidth());
    EXPECT_FLOAT_EQ(defaults->children().front()->childByTag(AchivementScene::kCaptionTag)->scaleX(), 1.0f);
    EXPECT_EQ(labelText(milestone, AchivementScene::kTimeTag), "你总共用了：0天0小时0分钟");

    engine::Scene* allPassed = AchivementScene::allPassedScene();
    ASSERT_NE(allPassed, nullptr);
    EXPECT_EQ(labelText(allPassed, AchivementScene::kCaptionTag), "太厉害了，全部关卡都通过了！");
}

TEST(AchivementSceneTest, WithoutWechatNoShareAndBackLeaves) {
    ScreenFixture screen(kPhone);
    engine::Scene* below = engine::Scene::create();
    // This scene is entered first so that leaving the milestone has somewhere to return to; both
    // ways back are judged by it running again.
    screen.enter(below);
    engine::Scene* milestone = AchivementScene::milestoneScene(30);
    engine::Director::shared().push(milestone);
    screen.stepFrames(2);
    ASSERT_EQ(screen.runningScene(), milestone);
    // No WeChat on this host: the share button and the invitation stay hidden.
    int invitations = 0, menus = 0;
    for (engine::Node* child : milestone->children().front()->children()) {
        auto* label = dynamic_cast<engine::TextLabel*>(child);
        if (label && label->string() == AchivementScene::kInvitation) {
            ++invitations;
            EXPECT_FALSE(label->isVisible());
        }
        if (auto* menu = dynamic_cast<engine::Menu*>(child)) {
            ++menus;
            // This has to be an ASSERT: the next two lines index the children, and the test must
            // stop if there are fewer than two.
            ASSERT_EQ(menu->children().size(), 2u);  // share, back
            EXPECT_FALSE(menu->children()[0]->isVisible());
            EXPECT_TRUE(menu->children()[1]->isVisible());
        }
    }
    // The visibility checks in the loop run only for nodes that were found. These counts keep the
    // test from passing when the invitation or the menu is missing altogether.
    EXPECT_EQ(invitations, 1);
    EXPECT_EQ(menus, 1);
    // The back button, at the top left, leads back.
    auto* layer = dynamic_cast<AchivementScene*>(milestone->children().front());
    ASSERT_NE(layer, nullptr);
    // The handler is called directly with no sender, so this covers what the button does and not
    // where a tap lands.
    layer->back(nullptr);
    screen.stepFrames(2);
    EXPECT_EQ(screen.runningScene(), below);

    // The first milestone has been left, so the back key gets a newly pushed one, again on top of
    // the scene below.
    engine::Scene* again = AchivementScene::milestoneScene(60);
    engine::Director::shared().push(again);
    screen.stepFrames(2);
    dynamic_cast<AchivementScene*>(again->children().front())->onBackKey();
    screen.stepFrames(2);
    EXPECT_EQ(screen.runningScene(), below);
}

}  // namespace
}  // namespace gametest
