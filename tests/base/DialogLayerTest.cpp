// Modal dialogs and their menus, through the engine's touch dispatcher: a dialog takes every
// touch ahead of the screen's menu, of two stacked dialogs only the top one reacts, a cancelled
// press fires nothing, the listener hears each showing and one close; and the menu's enlarged
// hit boxes on the answer board's geometry, where an item's own picture always wins.

#include <functional>
#include <string>
#include <vector>

#include "base/BoxesFixture.h"
#include "base/DialogLayer.h"
#include "base/QYMenu.h"
#include "engine/Menu.h"

namespace basetest {
namespace {

// Menu items that write their name into a shared list when they fire.
class Presses : public engine::RefCounted {
public:
    engine::MenuItem* item(const std::string& name, const engine::Point& at, const engine::Size& size) {
        engine::MenuItem* item = engine::MenuItem::create(this, engine::handler(&Presses::pressed));
        item->setContentSize(size);
        item->setPosition(at);
        names_.push_back({item, name});
        return item;
    }
    std::vector<std::string> heard;

private:
    void pressed(engine::RefCounted* sender) {
        for (const auto& entry : names_)
            if (entry.first == sender) heard.push_back(entry.second);
    }
    std::vector<std::pair<engine::RefCounted*, std::string>> names_;
};

// A dialog with one button of 200 x 100 at a point.
class ButtonDialog : public DialogLayer {
public:
    static ButtonDialog* create(QYLayerInterface* listener, Presses* presses, const std::string& name,
                                const engine::Point& at) {
        auto* dialog = new ButtonDialog(listener, presses, name, at);
        return engine::finishCreate(dialog, dialog->init());
    }
    void onInitDialog() override { pushMenu(presses_->item(name_, at_, engine::Size(200, 100))); }

private:
    ButtonDialog(QYLayerInterface* listener, Presses* presses, std::string name, const engine::Point& at)
        : DialogLayer(listener), presses_(presses), name_(std::move(name)), at_(at) {}
    Presses* presses_;
    std::string name_;
    engine::Point at_;
};

class ShowCloseListener : public QYLayerInterface {
public:
    void QYlayerShow(engine::Node*) override { heard.push_back("show"); }
    void QYlayerClosed(engine::Node*) override { heard.push_back("closed"); }
    void onQYLayerClick(engine::Node*, int) override {}
    std::vector<std::string> heard;
};

using DialogLayerTest = BoxesTest;

const engine::Point kButton(768, 1024);

TEST_F(DialogLayerTest, DialogIsModalOverTheScreenAndOverAnotherDialog) {
    launch(1536, 2048, /*pictures=*/false);
    Owned<Presses> presses;
    // The screen's own button menu, right where the dialogs put theirs.
    QYMenu* screenMenu = QYMenu::create();
    screenMenu->addChild(presses->item("screen", kButton, engine::Size(200, 100)));
    screenMenu->addChild(presses->item("screen corner", engine::Point(100, 100), engine::Size(200, 100)));
    addScreen()->addChild(screenMenu);

    tap(kButton);
    EXPECT_EQ(presses->heard, std::vector<std::string>{"screen"}) << "without a dialog the screen reacts";

    ButtonDialog* lower = ButtonDialog::create(nullptr, presses.get(), "lower", kButton);
    ASSERT_NE(lower, nullptr);
    EXPECT_EQ(lower->opacity(), 178);
    stage()->addChild(lower, 999999);
    ButtonDialog* upper = ButtonDialog::create(nullptr, presses.get(), "upper", kButton);
    stage()->addChild(upper, 999999);
    EXPECT_EQ(engine::TouchDispatcher::shared().priorityOf(upper), -129);

    struct Row {
        const char* name;
        std::function<void()> before;
        engine::Point at;
        std::vector<std::string> heard;
    } rows[] = {
        {"two stacked dialogs: only the top one reacts", [] {}, kButton, {"upper"}},
        {"outside the buttons: taken, and nothing below reacts", [] {}, engine::Point(100, 100), {}},
        {"the top one gone: the one below is modal", [&] { upper->removeFromParent(true); }, kButton, {"lower"}},
        {"both gone: the screen again", [&] { lower->removeFromParent(true); }, kButton, {"screen"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        row.before();
        presses->heard.clear();
        engine::TouchDispatcher::shared().clearDeliveryLog();
        tap(row.at);
        EXPECT_EQ(presses->heard, row.heard);
    }
}

TEST_F(DialogLayerTest, PressCancelledOrDraggedOffFiresNothing) {
    launch(1536, 2048, false);
    Owned<Presses> presses;
    stage()->addChild(ButtonDialog::create(nullptr, presses.get(), "ok", kButton), 999999);

    press(kButton);
    engine::TouchDispatcher::shared().systemCancel();
    EXPECT_TRUE(presses->heard.empty()) << "a cancel by the system fires no button";

    engine::TouchDispatcher::shared().drag(kButton, engine::Point(768, 1600));
    EXPECT_TRUE(presses->heard.empty()) << "released away from the button";

    engine::TouchDispatcher::shared().drag(engine::Point(768, 1600), kButton);
    EXPECT_TRUE(presses->heard.empty()) << "a press that began outside every button";

    tap(kButton);
    EXPECT_EQ(presses->heard, std::vector<std::string>{"ok"});
}

TEST_F(DialogLayerTest, ListenerHearsEachShowingAndOneClose) {
    launch(1536, 2048, false);
    ShowCloseListener listener;
    Owned<Presses> presses;
    ButtonDialog* dialog = ButtonDialog::create(&listener, presses.get(), "ok", kButton);
    stage()->addChild(dialog, 999999);
    EXPECT_EQ(listener.heard, std::vector<std::string>{"show"});

    engine::Director::shared().push(engine::Scene::create());
    step();
    EXPECT_FALSE(engine::TouchDispatcher::shared().isRegistered(dialog)) << "covered: no touches";
    engine::Director::shared().pop();
    step();
    EXPECT_TRUE(engine::TouchDispatcher::shared().isRegistered(dialog));
    dialog->removeFromParent(true);
    EXPECT_EQ(listener.heard, (std::vector<std::string>{"show", "closed", "show"}));
}

TEST_F(DialogLayerTest, EnlargedBoxesNeverStealAnItemsOwnPicture) {
    launch(1536, 2048, false);
    // The answer board: 8 columns and 3 rows of cells 172.9 units wide, 182 apart.
    constexpr float kPitch = 182, kCell = 172.9f;
    Owned<Presses> presses;
    QYMenu* board = QYMenu::create();
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 8; ++col)
            board->addChild(presses->item(std::to_string(col) + "," + std::to_string(row),
                                          engine::Point(col * kPitch + kCell / 2, row * kPitch + kCell / 2),
                                          engine::Size(kCell, kCell)));
    // Hidden and disabled items are never hit, not even through their enlarged boxes.
    engine::MenuItem* hidden = presses->item("hidden", engine::Point(1000, 1500), engine::Size(100, 50));
    hidden->setVisible(false);
    board->addChild(hidden);
    engine::MenuItem* disabled = presses->item("disabled", engine::Point(1300, 1500), engine::Size(100, 50));
    disabled->setEnabled(false);
    board->addChild(disabled);
    addScreen()->addChild(board);

    struct Row {
        const char* name;
        engine::Point at;
        const char* hit;  // "" for none
    } rows[] = {
        {"the left edge of a cell picks that cell, not its left neighbour", {kPitch + 5, 50}, "1,0"},
        {"the bottom edge of a cell picks that cell, not the one below", {5, kPitch + 5}, "0,1"},
        {"the corner of a cell, inside both neighbours' boxes", {kPitch + 2, kPitch + 2}, "1,1"},
        {"the gap between two cells goes to the left one's box", {kCell + 4, 50}, "0,0"},
        {"the gap above a cell goes to its box", {50, kCell + 4}, "0,0"},
        {"right of the last column, inside its box", {7 * kPitch + kCell + 20, 50}, "7,0"},
        {"right of the last column, beyond its box", {7 * kPitch + kCell * 1.2f + 1, 50}, ""},
        {"left of the first column: boxes never grow to the left", {-1, 10}, ""},
        {"below the first row: boxes never grow downwards", {10, -1}, ""},
        {"a hidden item", {1000, 1500}, ""},
        {"a disabled item", {1300, 1500}, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        presses->heard.clear();
        tap(row.at);
        std::vector<std::string> expected;
        if (*row.hit) expected.push_back(row.hit);
        EXPECT_EQ(presses->heard, expected);
    }
}

TEST_F(DialogLayerTest, EnlargedBoxGrowsTwentyPercentToTheRightAndUp) {
    launch(1536, 2048, false);
    engine::Rect grown = QYMenu::enlargeRect(engine::Rect(10, 20, 100, 50));
    EXPECT_EQ(grown.origin, engine::Point(10, 20));
    EXPECT_FLOAT_EQ(grown.size.width, 120);
    EXPECT_FLOAT_EQ(grown.size.height, 60);

    Owned<Presses> presses;
    QYMenu* menu = QYMenu::create();
    // A 100 x 50 button whose lower-left corner is at (300, 300).
    menu->addChild(presses->item("button", engine::Point(350, 325), engine::Size(100, 50)));
    addScreen()->addChild(menu);
    struct Row {
        engine::Point local;
        bool hit;
    } rows[] = {{{110, 55}, true}, {{119, 59}, true}, {{121, 30}, false}, {{-1, 10}, false}, {{50, -1}, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.local.x << "," << row.local.y);
        presses->heard.clear();
        tap(engine::Point(300, 300) + row.local);
        EXPECT_EQ(presses->heard.size(), row.hit ? 1u : 0u);
    }
}

}  // namespace
}  // namespace basetest
