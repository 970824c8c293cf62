// The message box and the waiting dialog on a launched screen: the message box's layout numbers
// for one, two and three buttons, an empty title, a body of two lines and a squat frame; its
// answers through the touch dispatcher (the button under the finger when it lifts, the close
// button, the box removing itself while its listener dismisses it or removes its screen); boxes
// without buttons and without pictures; and the waiting dialog's title, backdrop and spinner.

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "base/BoxesFixture.h"
#include "base/QYMenu.h"
#include "base/QYMessageBox.h"
#include "base/QYWaitLayer.h"
#include "base/VisibleArea.h"
#include "engine/AudioPlayer.h"
#include "engine/Menu.h"
#include "engine/NinePatchSprite.h"
#include "engine/Values.h"
#include "util/QYButtonView.h"

namespace basetest {
namespace {

// Writes down what the box tells its listener, in order. The click is recorded before duringClick
// runs, so a hook that dismisses the box leaves "click" ahead of the "exit" it causes. Tests hand
// over a plain pointer, so the listener has to outlive the box's last call.
class BoxListener : public QYMessageBoxInterface {
public:
    void onWaitLayerEnter(QYMessageBox*) override { heard.push_back("enter"); }
    void onWaitLayerExit(QYMessageBox*) override { heard.push_back("exit"); }
    void onMessageBoxClick(QYMessageBox* box, int index) override {
        heard.push_back("click " + std::to_string(index));
        if (duringClick) duringClick(box);
    }
    std::vector<std::string> heard;
    // Runs inside the box's own callback; lets a row remove the box, or the screen under it, while
    // the box is still handling the touch.
    std::function<void(QYMessageBox*)> duringClick;
};

// A count of 0 gives an empty list, which is not the same input as the null list some rows pass.
engine::Array* buttonTitles(int count) {
    engine::Array* titles = engine::Array::create();
    for (int i = 0; i < count; ++i) titles->add(engine::String::create("按钮" + std::to_string(i)));
    return titles;
}

// Where a box put its parts, relative to the visible area's top-left corner.
struct Layout {
    // Y grows upwards, so parts below the top edge have negative values.
    engine::Point title, body;
    // Stays 0 by 0 when the box has no frame.
    engine::Size frame;
    engine::Point frameAt;
    std::vector<float> buttonX;  // centres, from the visible left edge
    float buttonY = 0;           // from the visible top edge
    int buttonWidth = 0;
};

// Reads the positions back from the finished box and takes the visible corner off them, so the
// same expected numbers serve frames of different shape. It also checks what must hold for every
// button: a height of 150 and an anchor in the middle, without which buttonX would not be a
// centre.
Layout layoutOf(QYMessageBox* box) {
    const engine::Point origin = VisibleArea::leftTop();
    Layout out;
    out.title = box->childByTag(QYMessageBox::kTitleTag)->position() - origin;
    out.body = box->childByTag(QYMessageBox::kBodyTag)->position() - origin;
    if (engine::Node* frame = box->childByTag(QYMessageBox::kFrameTag)) {
        out.frame = frame->contentSize();
        out.frameAt = frame->position() - origin;
    }
    for (int i = 0; i < box->buttonCount(); ++i) {
        QYButtonView* button = box->button(i);
        if (button == nullptr) {
            // An ASSERT macro cannot be used in a function that returns a value, so the failure is
            // added by hand and the partial layout returned. The caller then stops at its check of
            // the number of buttons.
            ADD_FAILURE() << "no button " << i;
            return out;
        }
        out.buttonX.push_back(button->position().x - origin.x);
        // The buttons stand in one row with one width, so the last one's values are kept for all.
        out.buttonY = button->position().y - origin.y;
        out.buttonWidth = static_cast<int>(button->targetSize().width);
        EXPECT_FLOAT_EQ(button->targetSize().height, 150);
        EXPECT_EQ(button->anchorPoint(), engine::Point(0.5f, 0.5f));
    }
    return out;
}

// The slack covers rounding on frames whose visible size is not a whole number.
void expectNear(const engine::Point& actual, const engine::Point& expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 0.01) << what;
    EXPECT_NEAR(actual.y, expected.y, 0.01) << what;
}

using QYMessageBoxTest = BoxesTest;

TEST_F(QYMessageBoxTest, LayoutFollowsTheButtonCountAndTheTexts) {
    // Fixed metrics: a CJK character advances its font size, a line is 1.25 sizes high; the
    // title "提示" at 70 is one line of 87.5, a body line at 60 is 75.
    struct Row {
        const char* name;
        // The frame of the device in pixels, not the box's nine-patch.
        float frameW, frameH;
        const char* title;
        const char* body;
        int buttons;
        float bodyY;                 // of the body's top, from the visible top
        // A body line more adds its 75 to the height, 599 to 674, and takes the buttons down by as
        // much, from -927 to -1002. An empty title takes away half a title line above the anchor,
        // so the top moves from -486 to -530.
        float frameHeight, frameY;   // the nine-patch's height and top
        // The nine-patch is 1120 wide, from 208 to 1328 on a screen of 1536. Two buttons have
        // columns of 560 with centres at 488 and 1048; three have columns of 373, a third cut to a
        // whole number, with centres at 394, 767 and 1140.
        std::vector<float> buttonX;  // centres
        float buttonY;
        // 85 % of the column, cut to a whole number: 952 of 1120, 476 of 560, 317 of 373.
        int buttonWidth;
    } rows[] = {
        {"one button", 1536, 2048, "提示", "你好", 1, -700, 599, -486, {768}, -927, 952},
        {"two buttons", 1536, 2048, "提示", "你好", 2, -700, 599, -486, {488, 1048}, -927, 476},
        {"three buttons", 1536, 2048, "提示", "你好", 3, -700, 599, -486, {394, 767, 1140}, -927, 317},
        {"no buttons", 1536, 2048, "提示", "你好", 0, -700, 409, -486, {}, 0, 0},
        {"an empty title: the body 110 below the title's anchor", 1536, 2048, "", "你好", 2, -660, 515, -530,
         {488, 1048}, -930, 476},
        {"a body of two lines", 1536, 2048, "提示", "一行\n两行", 2, -700, 674, -486, {488, 1048}, -1002, 476},
        // 2730.67 units high: the truncated bottom lies 2/3 unit nearer the top.
        {"a tall phone: the same numbers from the visible corner", 1080, 1920, "提示", "你好", 2, -700, 599, -486,
         {488, 1048}, -926.67f, 476},
        // 1350 units wide and raised above the design's bottom edge: the buttons are placed by
        // the visible left edge only, so they stay under the body.
        {"a squat frame", 1536, 1800, "提示", "你好", 2, -700, 599, -486, {395, 955}, -927.02f, 476},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        launch(row.frameW, row.frameH);
        QYMessageBox* box = QYMessageBox::create(nullptr, row.body, row.title, buttonTitles(row.buttons), true);
        ASSERT_NE(box, nullptr);
        addScreen()->addChild(box, QYMessageBox::kZOrder);
        Layout layout = layoutOf(box);
        const float width = static_cast<float>(VisibleArea::getWidth());
        // The title keeps its place in every row; the body and the nine-patch are the parts that
        // move with the texts.
        expectNear(layout.title, engine::Point(width / 2, -550), "title");
        expectNear(layout.body, engine::Point(width / 2, row.bodyY), "body");
        EXPECT_FLOAT_EQ(layout.frame.width, 1120);
        EXPECT_NEAR(layout.frame.height, row.frameHeight, 0.01);
        expectNear(layout.frameAt, engine::Point(width / 2, row.frameY), "frame");
        // Stops here on a mismatch, since the loop below indexes both lists by the expected one's
        // length.
        ASSERT_EQ(layout.buttonX.size(), row.buttonX.size());
        for (size_t i = 0; i < row.buttonX.size(); ++i) EXPECT_NEAR(layout.buttonX[i], row.buttonX[i], 0.01) << i;
        // Without buttons the layout's buttonY and buttonWidth were never set and say nothing.
        if (row.buttons > 0) {
            EXPECT_NEAR(layout.buttonY, row.buttonY, 0.01);
            EXPECT_EQ(layout.buttonWidth, row.buttonWidth);
        }
        // The close button hangs on the nine-patch's top edge, 530 right of the middle and 30
        // above it, so it moves along when an empty title lowers that edge.
        expectNear(box->childByTag(QYMessageBox::kCloseTag)->position() - VisibleArea::leftTop(),
                   engine::Point(width / 2 + 530, row.frameY + 30), "close button");
        // 40 % of 255.
        EXPECT_EQ(box->opacity(), 102);
    }
}

// A text set after the box was built must lay everything out again, and a second change must work
// from the new state, not add to the old.
TEST_F(QYMessageBoxTest, ChangedTextsLayTheBoxOutAgain) {
    launch(1536, 2048);
    QYMessageBox* box = QYMessageBox::createCancelOk(nullptr, "你好", "提示");
    addScreen()->addChild(box, QYMessageBox::kZOrder);
    box->setWaitBody("一行\n两行");
    // One more body line: 599 + 75.
    EXPECT_NEAR(layoutOf(box).frame.height, 674, 0.01);
    box->setWaitTitle("");
    // The body moves up from -700 once the title takes no room.
    EXPECT_NEAR(layoutOf(box).body.y, -660, 0.01);
    int frames = 0;
    // Adds 1 for each child with the frame's tag; a layout that left the old frame in place would
    // show as 2 or more.
    for (engine::Node* child : box->children()) frames += child->tag() == QYMessageBox::kFrameTag;
    EXPECT_EQ(frames, 1) << "each layout replaces the frame";

    box->setButtonTextColor(engine::Color3(1, 2, 3), 1);
    // Indices run from 0, so 2 is past the end of a two-button box; the call must change nothing.
    box->setButtonTextColor(engine::Color3(9, 9, 9), 2);  // no such button
    EXPECT_EQ(box->button(1)->label()->color(), engine::Color3(1, 2, 3));
    EXPECT_EQ(box->button(0)->label()->color(), engine::Color3(255, 255, 255));
    EXPECT_EQ(box->button(0)->label()->string(), "取消");
    EXPECT_EQ(box->button(1)->label()->string(), "确定");
}

// Taps at 1536 x 2048, where a two-button box puts its buttons at y 1121 and x 488 and 1048.
const engine::Point kLeftButton(488, 1121);
// Y is 2048 - 927, from the layout rows above.
const engine::Point kRightButton(1048, 1121);
// X is the middle plus 530: 768 + 530.
const engine::Point kClose(1298, 1570);
// Far from the buttons and the close button, yet still on the box's layer, which covers the
// screen.
const engine::Point kNowhere(300, 300);

// The place where the finger lifts decides, not where it went down: a press outside that lifts on
// the left button answers 0, and a press on that button that lifts outside answers nothing and
// leaves the box open. An answer ends the box, and the listener hears "exit" once, even when it
// removed the box itself.
TEST_F(QYMessageBoxTest, TheButtonUnderTheLiftedFingerAnswers) {
    struct Row {
        const char* name;
        int buttons;  // -1: a null list
        bool showClose;
        engine::Point pressAt, releaseAt;
        std::function<void(QYMessageBox*)> duringClick;
        // The close button answers through the same call as the others, with the index 19981,
        // which no list of buttons reaches.
        std::vector<std::string> heard;
        // Whether the box is still on its screen and still registered for touches after the lift.
        bool stays;
    } rows[] = {
        {"the right-hand button", 2, false, kRightButton, kRightButton, nullptr, {"enter", "click 1", "exit"}, false},
        {"pressed on a button, released outside", 2, false, kLeftButton, kNowhere, nullptr, {"enter"}, true},
        {"pressed outside, released on a button", 2, false, kNowhere, kLeftButton, nullptr,
         {"enter", "click 0", "exit"}, false},
        {"the close button", 2, true, kClose, kClose, nullptr, {"enter", "click 19981", "exit"}, false},
        {"the close button of a box without buttons", -1, true, kClose, kClose, nullptr,
         {"enter", "click 19981", "exit"}, false},
        {"an empty list is no buttons", 0, false, kLeftButton, kLeftButton, nullptr, {"enter"}, true},
        {"the listener dismisses the box in its click", 2, false, kRightButton, kRightButton,
         [](QYMessageBox* box) { box->dissMiss(); }, {"enter", "click 1", "exit"}, false},
        {"the listener removes the box's screen in its click", 2, false, kRightButton, kRightButton,
         [](QYMessageBox* box) { box->parent()->removeFromParent(true); }, {"enter", "click 1", "exit"}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        launch(1536, 2048);
        // The screen's own button right under every point the rows tap.
        std::vector<std::string> screenPresses;
        BoxListener listener;
        listener.duringClick = row.duringClick;
        // A layer of its own for the box, so the last row can remove the screen from under it.
        engine::Layer* screen = addScreen();
        QYMessageBox* box = QYMessageBox::create(&listener, "你好", "提示",
                                                 row.buttons < 0 ? nullptr : buttonTitles(row.buttons), row.showClose);
        ASSERT_NE(box, nullptr);
        // The box removes itself in most rows; this reference keeps it valid for the checks that
        // follow.
        engine::RefPtr<QYMessageBox> watch(box);
        screen->addChild(box, QYMessageBox::kZOrder);
        // From here on the record holds just what the touch plays.
        engine::AudioPlayer::shared().clear();

        press(row.pressAt);
        release(row.releaseAt);
        step();

        EXPECT_EQ(listener.heard, row.heard);
        EXPECT_EQ(box->parent() != nullptr, row.stays);
        // A box that left but stayed registered would go on taking the touches meant for the
        // screen.
        EXPECT_EQ(engine::TouchDispatcher::shared().isRegistered(box), row.stays);
        // A click sounds in exactly the rows where the box goes, and once, also when the listener
        // dismisses the box during the click.
        bool clicked = !row.stays;
        std::vector<engine::AudioCall> expectedSound;
        if (clicked) expectedSound.push_back({"playEffect", "main_ipad/mainclick.mp3", false});
        EXPECT_EQ(engine::AudioPlayer::shared().calls(), expectedSound);
        // Empties the stage while this row's listener still exists.
        clearStage();
    }
}

// The box must hold back touches that miss its buttons, whether it has a null list, an empty one
// or two buttons.
TEST_F(QYMessageBoxTest, BoxTakesEveryTouchAheadOfTheScreen) {
    launch(1536, 2048);
    // A target for the menu's callback, which needs a reference-counted object.
    struct Presses : engine::RefCounted {
        void pressed(engine::RefCounted*) { ++count; }
        int count = 0;
    };
    // Declared ahead of the menu, so the target is there for as long as the items may call it.
    Owned<Presses> presses;
    QYMenu* menu = QYMenu::create();
    for (const engine::Point& at : {kLeftButton, kNowhere}) {
        engine::MenuItem* item = engine::MenuItem::create(presses.get(), engine::handler(&Presses::pressed));
        item->setContentSize(engine::Size(100, 100));
        item->setPosition(at);
        menu->addChild(item);
    }
    engine::Layer* screen = addScreen();
    screen->addChild(menu);
    // -1 stands for the null list, as in the rows of the test above.
    for (int buttons : {-1, 0, 2}) {
        SCOPED_TRACE(buttons);
        BoxListener listener;
        QYMessageBox* box =
            QYMessageBox::create(&listener, "你好", "", buttons < 0 ? nullptr : buttonTitles(buttons), false);
        screen->addChild(box, QYMessageBox::kZOrder);
        tap(kNowhere);
        EXPECT_EQ(presses->count, 0) << "nothing below reacts";
        // The miss must not close the box either.
        EXPECT_EQ(box->parent(), screen);
        box->dissMiss();
        // Dismissing a box a second time must do nothing; a second "exit" would make a listener
        // clean up twice.
        box->dissMiss();
        EXPECT_EQ(listener.heard, (std::vector<std::string>{"enter", "exit"})) << "one exit";
    }
    // The counterpart of the checks in the loop: the same point does reach the item, so the zeros
    // there came from the box and not from a misplaced item.
    tap(kNowhere);
    EXPECT_EQ(presses->count, 1) << "the screen again once the boxes are gone";
}

// A lost picture costs the part that needs it and is logged, but both dialogs must still be
// created, with their texts.
TEST_F(QYMessageBoxTest, MissingPicturesLeaveAPlainBoxThatStillWorks) {
    launch(1536, 2048, /*pictures=*/false);
    // The launch without pictures logs on its own; the checks below are about the box's messages
    // alone.
    log_.clear();
    BoxListener listener;
    QYMessageBox* box = QYMessageBox::create(&listener, "你好", "提示", buttonTitles(2), true);
    ASSERT_NE(box, nullptr);
    addScreen()->addChild(box, QYMessageBox::kZOrder);
    EXPECT_EQ(box->button(0), nullptr);
    EXPECT_EQ(box->childByTag(QYMessageBox::kFrameTag), nullptr);
    EXPECT_EQ(box->childByTag(QYMessageBox::kCloseTag), nullptr);
    EXPECT_TRUE(log_.contains("QYMessageBox: no button 0"));
    EXPECT_TRUE(log_.contains("QYMessageBox: no frame picture"));
    EXPECT_TRUE(log_.contains("QYMessageBox: no close button"));
    // Where the right-hand button would be. With no button there, the touch is swallowed and the
    // box stays silent after its "enter".
    tap(kRightButton);
    EXPECT_EQ(listener.heard, std::vector<std::string>{"enter"});

    QYWaitLayer* wait = QYWaitLayer::create(nullptr, "正在购买", 3);
    ASSERT_NE(wait, nullptr);
    EXPECT_TRUE(log_.contains("QYWaitLayer: no box picture"));
    EXPECT_TRUE(log_.contains("QYWaitLayer: no spinner picture"));
    // The title is text and needs no picture, so it is there even without the box and the spinner.
    EXPECT_NE(wait->childByTag(QYWaitLayer::kTitleTag), nullptr);
    clearStage();
}

// The waiting dialog's spinner, null when it has none.
QYImageView* spinnerOf(QYWaitLayer* wait) {
    // The spinner is found by its type, being the first child that is a QYImageView.
    for (engine::Node* child : wait->children())
        if (auto* view = dynamic_cast<QYImageView*>(child)) return view;
    return nullptr;
}

// Also records the time-out, so that a test can show it was never called.
class WaitListener : public QYWaitLayerInterface {
public:
    void onWaitLayerEnter(QYWaitLayer*) override { heard.push_back("enter"); }
    void onWaitLayerExit(QYWaitLayer*) override { heard.push_back("exit"); }
    void onWaitLayerTimeOut(QYWaitLayer*) override { heard.push_back("time-out"); }
    std::vector<std::string> heard;
};

// Follows one dialog from its creation through half a minute of waiting, a scene pushed over it
// and back, to its dismissal.
TEST_F(QYMessageBoxTest, WaitingDialogShowsItsTitleAndSpinsUntilDismissed) {
    launch(1536, 2048);
    WaitListener listener;
    QYWaitLayer* wait = QYWaitLayer::create(&listener, "正在购买", 3);
    ASSERT_NE(wait, nullptr);
    auto* title = dynamic_cast<engine::TextLabel*>(wait->childByTag(QYWaitLayer::kTitleTag));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->string(), "正在购买") << "set after the content was built";
    EXPECT_EQ(title->color(), engine::Color3(253, 218, 4));
    // The box picture's top is at 2048 - 657 + 150; the title 60 below it.
    expectNear(title->position(), engine::Point(768, 1481), "title");
    // The dialog does not dim the screen behind it.
    EXPECT_EQ(wait->opacity(), 0);
    EXPECT_FALSE(wait->needOpenAd());
    EXPECT_EQ(wait->getScenceName(), "QYWaitLayer");

    // Holds the dialog past its dismissal, so its parent can still be asked for at the end.
    engine::RefPtr<QYWaitLayer> keep(wait);
    stage()->addChild(wait, 1000);
    EXPECT_EQ(engine::TouchDispatcher::shared().priorityOf(wait), DialogLayer::kTouchPriority);
    QYImageView* spinner = spinnerOf(wait);
    ASSERT_NE(spinner, nullptr);
    // Placed while the title was still empty, so by a label height of 0.
    expectNear(spinner->position(), engine::Point(768, 1481 - 145), "spinner");
    // 100 steps of 0.01 s make one second, which is ten turns of 30 degrees: 300. The remainder is
    // taken so that the check holds whether or not the rotation is kept within one circle.
    for (int i = 0; i < 100; ++i) step(0.01f);
    EXPECT_NEAR(std::fmod(spinner->rotation(), 360.0f), 300, 0.5) << "30 degrees every 0.1 s";
    // 600 steps of 0.05 s make another 30 s.
    for (int i = 0; i < 600; ++i) step(0.05f);
    EXPECT_EQ(wait->parent(), stage()) << "no time-out";

    // Covering the dialog gives it an "exit" and uncovering it a second "enter", without it being
    // dismissed. With the first "enter" and the final "exit" that makes the four entries expected
    // below.
    engine::Director::shared().push(engine::Scene::create());
    step();
    engine::Director::shared().pop();
    step();
    wait->dissMiss();
    EXPECT_EQ(wait->parent(), nullptr);
    EXPECT_EQ(listener.heard, (std::vector<std::string>{"enter", "exit", "enter", "exit"}));
}

TEST_F(QYMessageBoxTest, WaitingDialogsTitleSitsBelowItsBoxOnEveryFrame) {
    // From the visible top-left: the box's top is 657 - 150 below it, the title 60 lower and
    // the spinner 145 below the title (placed while the title was empty). A squat frame raises
    // the visible area above the design's bottom edge; the title must not rise with it.
    struct Row {
        const char* name;
        float frameW, frameH;
    } rows[] = {{"3:4", 1536, 2048}, {"a tall phone", 1080, 1920}, {"a squat frame", 1536, 1800}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        launch(row.frameW, row.frameH);
        QYWaitLayer* wait = QYWaitLayer::create(nullptr, "正在购买", 3);
        ASSERT_NE(wait, nullptr);
        stage()->addChild(wait, 1000);
        const engine::Point origin = VisibleArea::leftTop();
        const float width = static_cast<float>(VisibleArea::getWidth());
        // 657 - 150 = 507 below the top, and 60 more make 567.
        expectNear(wait->childByTag(QYWaitLayer::kTitleTag)->position() - origin, engine::Point(width / 2, -567),
                   "title");
        QYImageView* spinner = spinnerOf(wait);
        ASSERT_NE(spinner, nullptr);
        // 567 + 145 = 712.
        expectNear(spinner->position() - origin, engine::Point(width / 2, -712), "spinner");
        clearStage();
    }
}

// Both callbacks sound a click and end the dialog, but by different ways: home pops the scene and
// the dialog goes with it, replay removes the dialog and leaves the scene running.
TEST_F(QYMessageBoxTest, WaitingDialogsMenuCallbacksGoHomeOrRemoveTheDialog) {
    launch(1536, 2048);
    // The scene under the pushed one, which the home row must bring back.
    engine::Scene* menu = stage();
    struct Row {
        const char* name;
        bool home;
        bool popsTheScene;
    } rows[] = {{"home", true, true}, {"replay", false, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        engine::Scene* shop = engine::Scene::create();
        QYWaitLayer* wait = QYWaitLayer::create(nullptr, "正在购买", 3);
        // Keeps the dialog valid for the isRunning() check once its scene has let it go.
        engine::RefPtr<QYWaitLayer> keep(wait);
        // Added before the push, so the dialog starts running together with its scene.
        shop->addChild(wait);
        engine::Director::shared().push(shop);
        step();
        engine::AudioPlayer::shared().clear();
        if (row.home)
            wait->homeMenuItemCallback(nullptr);
        else
            wait->replayMenuItemCallback(nullptr);
        step();
        EXPECT_EQ(stage() == menu, row.popsTheScene);
        EXPECT_FALSE(wait->isRunning()) << "gone with its scene, or on its own";
        EXPECT_EQ(engine::AudioPlayer::shared().calls(),
                  (std::vector<engine::AudioCall>{{"playEffect", "main_ipad/mainclick.mp3", false}}));
        // The replay row leaves its scene on the stack; it is popped here so that the stage is the
        // first scene again.
        if (!row.home) {
            engine::Director::shared().pop();
            step();
        }
    }
}

}  // namespace
}  // namespace basetest
