// The screen pattern on a small screen of its own: a reward panel (the message box's frame, a
// coin, a button, the close cross, the spinner), pictured before and after its button is
// tapped, at every frame size. A screen's picture test looks like this one: build the screen,
// picture it, act through taps, picture it again, and compare each picture with its reference.

#include <gtest/gtest.h>

#include <string>

#include "base/VisibleArea.h"
#include "engine/Geometry.h"
#include "engine/ImageMenuItem.h"
#include "engine/Layer.h"
#include "engine/Menu.h"
#include "engine/NinePatchSprite.h"
#include "engine/TextLabel.h"
#include "support/PictureCheck.h"
#include "support/ScreenFixture.h"
#include "util/QYImageView.h"
#include "util/QYMainFileManager.h"

namespace basetest {
namespace {

using testsupport::FrameSize;
using testsupport::ScreenFixture;

// The cross has no caption to tap by, so the test finds it as "#7"; that string is written by hand
// and has to change together with this value.
constexpr int kCloseTag = 7;

// A reward panel: the coin's count until the button is tapped, then "已领取".
class RewardScene : public engine::Scene {
public:
    // Hands back an autoreleased scene, or null when init() fails. The failed scene is deleted
    // before autorelease() is reached, so it is released only once.
    static RewardScene* create() {
        auto* scene = new RewardScene;
        if (!scene->init()) {
            delete scene;
            return nullptr;
        }
        scene->autorelease();
        return scene;
    }

    // Everything is placed relative to the visible area, mostly downwards from its top centre, so
    // the panel keeps its layout at every frame size. A picture that can't be loaded ends the
    // build with false, which create() turns into null.
    bool init() override {
        if (!engine::Scene::init()) return false;
        QYMainFileManager* files = QYMainFileManager::Instance();
        const engine::Rect visible = VisibleArea::getVisibleRect();
        const engine::Point top = VisibleArea::top();

        // The negative orders keep both backgrounds behind the frame, which is added at 0: sky at
        // -2, meadow at -1 over it.
        auto* sky = engine::ColorLayer::create(engine::Color4(126, 192, 238, 255));
        addChild(sky, -2);
        auto* meadow = engine::ColorLayer::create(engine::Color4(118, 186, 92, 255), visible.size.width, 700);
        meadow->setPosition(visible.origin);
        addChild(meadow, -1);

        const engine::Size panelSize(1120, 820);
        engine::NinePatchSprite* frame = QYImageView::getFullScale9Node(
            files->MainFilePathForLocalized("msgbox_bg.png"), panelSize, engine::Rect(0.4f, 0.6f, 0.1f, 0.1f));
        if (!frame) return false;
        // With the anchor at the middle of the top edge, the position is that edge itself. It
        // equals panelTop below, from which the rest is measured; the frame's bottom is at
        // panelTop - 820.
        frame->setAnchorPoint(engine::Point(0.5f, 1));
        frame->setPosition(top.x, top.y - 420);
        addChild(frame);
        const float panelTop = top.y - 420;

        auto* title = engine::TextLabel::create("今日奖励", "Heiti SC", 70);
        title->setAnchorPoint(engine::Point(0.5f, 1));
        title->setPosition(top.x, panelTop - 50);
        addChild(title, 1);

        QYImageView* coin = QYImageView::create("guestcoin.png", engine::Size(200, 200));
        if (!coin) return false;
        coin->setPosition(top.x - 150, panelTop - 360);
        addChild(coin, 1);
        count_ = engine::TextLabel::create("×120", "Heiti SC", 90);
        // Anchored at its left edge, the text keeps its start beside the coin when claim() swaps
        // in a string of another width.
        count_->setAnchorPoint(engine::Point(0, 0.5f));
        count_->setPosition(top.x - 20, panelTop - 360);
        addChild(count_, 1);

        engine::ImageMenuItem* claim = engine::ImageMenuItem::create(
            files->MainFilePathForLocalized("msgbox_bt_bg.png"), "", this, engine::handler(&RewardScene::claim));
        engine::ImageMenuItem* close = engine::ImageMenuItem::create(
            files->MainFilePathForLocalized("shop_close.png"), "", this, engine::handler(&RewardScene::closePanel));
        // Both items are checked before use, as the caption's place is computed from the button's
        // size.
        if (!claim || !close) return false;
        claim->setPosition(top.x, panelTop - 640);
        auto* caption = engine::TextLabel::create("领取", "Heiti SC", 60);
        // The caption is the button's child, so these are the button's own coordinates: centred
        // across, slightly above the middle. Tapping by this text therefore lands on the button.
        caption->setPosition(claim->contentSize().width / 2, claim->contentSize().height * 0.55f);
        claim->addChild(caption, 1);
        // Half of 1120 less 30 puts the cross 530 right of centre, just inside the frame's top
        // right corner.
        close->setPosition(top.x + panelSize.width / 2 - 30, panelTop - 10);
        close->setTag(kCloseTag);
        engine::Menu* menu = engine::Menu::create();
        menu->addChild(claim);
        menu->addChild(close);
        addChild(menu, 5);
        claim_ = claim;

        QYImageView* spinner = QYImageView::create(files->MainFilePathForLocalized("shop_run.png"),
                                                   engine::Size(130, 130));
        if (!spinner) return false;
        // At 1000 below panelTop the spinner stands 180 under the frame's bottom edge, on the
        // background.
        spinner->setPosition(top.x - 120, panelTop - 1000);
        addChild(spinner, 1);
        auto* waiting = engine::TextLabel::create("加载中", "Heiti SC", 60);
        waiting->setAnchorPoint(engine::Point(0, 0.5f));
        waiting->setPosition(top.x - 30, panelTop - 1000);
        addChild(waiting, 1);
        return true;
    }

    // Changes what the second picture shows and disables the button, so a further tap by its
    // caption would find no touchable node. Needs the two pointers that init() sets.
    void claim(engine::RefCounted*) {
        count_->setString("已领取");
        claim_->setEnabled(false);
        ++claims;
    }
    void closePanel(engine::RefCounted*) { ++closes; }

    int claims = 0;
    int closes = 0;

private:
    engine::TextLabel* count_ = nullptr;
    engine::MenuItem* claim_ = nullptr;
};

TEST(ScreenPatternPictureTest, RewardPanelBeforeAndAfterItsButtonIsTapped) {
    for (const FrameSize& frame : testsupport::screenFrameSizes()) {
        SCOPED_TRACE(frame.name());
        ScreenFixture screen(frame);
        RewardScene* scene = RewardScene::create();
        // A fatal check: the scene is dereferenced below, and a failure also skips the remaining
        // frame sizes.
        ASSERT_NE(scene, nullptr) << "a picture of the panel is missing from the package";
        screen.enter(scene);
        // Has to be taken before the first tap, since claim() alters the panel for good.
        EXPECT_PICTURE_MATCHES(screen.writePicture("reward-panel", "before-claim"));

        EXPECT_TRUE(screen.tap("领取"));
        EXPECT_EQ(scene->claims, 1) << "the tap reached the button through the touch dispatcher";
        // closePanel() only counts, so the panel is still there for the second picture.
        EXPECT_TRUE(screen.tap("#7"));
        EXPECT_EQ(scene->closes, 1);
        EXPECT_PICTURE_MATCHES(screen.writePicture("reward-panel", "claimed"));
    }
}

}  // namespace
}  // namespace basetest
