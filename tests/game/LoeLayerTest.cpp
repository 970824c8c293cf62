// The daily login reward: when the panel is due over a table of (day drawn last, today, streak,
// server amount), what its six boxes show and what the draw pays, the day stored only when the
// reward is drawn, and the draw button against a board button under it.

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "LoeLayer.h"
#include "LoeReward.h"
#include "base/QYMenu.h"
#include "data/QYRegisterManager.h"
#include "engine/Layer.h"
#include "engine/Menu.h"
#include "engine/TextLabel.h"
#include "support/ScreenFixture.h"
#include "util/QYConfigCachaManager.h"
#include "util/QYImageView.h"

namespace gametest {
namespace {

using testsupport::ScreenFixture;

const testsupport::FrameSize kPhone{1080, 1920};

struct PayingGame : LoeRewardListener {
    void drawLoeMoney(int coins) override { paid.push_back(coins); }
    std::vector<int> paid;
};

// The server's "loe_per_day_money" for one case; without a value the built-in 20 holds.
class ServerAmount {
public:
    explicit ServerAmount(const char* value) {
        const std::string answer = value ? std::string("[{\"k\":\"loe_per_day_money\",\"v\":\"") + value + "\"}]" : "[]";
        EXPECT_TRUE(QYRegisterManager::Instance()->parseServerConfig(answer));
    }
    ~ServerAmount() { QYRegisterManager::Instance()->parseServerConfig("[]"); }
};

void storeDay(const std::string& day, const std::string& streak) {
    QYConfigCachaManager::Instance()->putString(day, LoeReward::kDrawnDayKey);
    QYConfigCachaManager::Instance()->putString(streak, "login_on_end");
}

// What the panel shows: the lit boxes, and for each day its name and coins.
struct PanelLook {
    int lit = 0;
    std::vector<std::string> texts;
};

PanelLook lookOf(LoeLayer* panel) {
    PanelLook look;
    for (engine::Node* child : panel->childByTag(LoeLayer::kContainerTag)->children()) {
        if (auto* box = dynamic_cast<QYImageView*>(child)) {
            const std::string& name = box->imageFileName();
            look.lit += name.find("loe_dayon.png") != std::string::npos;
        }
        if (auto* label = dynamic_cast<engine::TextLabel*>(child)) look.texts.push_back(label->string());
    }
    return look;
}

std::vector<std::string> daysWith(std::initializer_list<const char*> coins) {
    std::vector<std::string> texts;
    int day = 1;
    for (const char* amount : coins) {
        texts.push_back("第" + std::to_string(day++) + "天");
        texts.push_back(amount);
    }
    return texts;
}

TEST(LoeLayerTest, PanelDueAndRewardOverDaysStreaksAndAmounts) {
    struct Row {
        const char* name;
        const char* drawnDay;
        const char* today;
        const char* streak;
        const char* serverAmount;  // null: the built-in 20
        bool due;
        int reward, lit;
        std::vector<std::string> texts;
    } rows[] = {
        {"never drawn", "0-", "2026-12-30", "1", nullptr, true, 20, 1,
         daysWith({"20", "40", "60", "80", "100", "120"})},
        {"drawn today", "2026-12-30", "2026-12-30", "1", nullptr, false, 20, 1, {}},
        {"drawn yesterday, third day running", "2026-12-29", "2026-12-30", "3", nullptr, true, 60, 3, {}},
        {"a gap of ten days: the streak starts again", "2026-12-20", "2026-12-30", "1", nullptr, true, 20, 1, {}},
        {"across the new year", "2026-12-31", "2027-01-01", "6", nullptr, true, 120, 6, {}},
        {"streak 9 pays six days", "2026-12-29", "2026-12-30", "9", nullptr, true, 120, 6, {}},
        {"a damaged streak counts as 1", "2026-12-29", "2026-12-30", "abc", nullptr, true, 20, 1, {}},
        {"a negative streak counts as 1", "2026-12-29", "2026-12-30", "-3", nullptr, true, 20, 1, {}},
        {"drawn on a later day (clock set back)", "2027-01-05", "2026-12-30", "2", nullptr, false, 40, 2, {}},
        {"the server's amount", "2026-12-29", "2026-12-30", "2", "35", true, 70, 2,
         daysWith({"35", "70", "105", "140", "175", "210"})},
        {"a negative server amount opens nothing and pays nothing", "2026-12-29", "2026-12-30", "2", "-50", false,
         0, 2, daysWith({"0", "0", "0", "0", "0", "0"})},
        {"a zero amount opens nothing", "2026-12-29", "2026-12-30", "2", "0", false, 0, 2, {}},
        {"a huge amount stops at the int range", "2026-12-29", "2026-12-30", "6", "999999999", true, INT_MAX, 6,
         daysWith({"999999999", "1999999998", "2147483647", "2147483647", "2147483647", "2147483647"})},
    };
    ScreenFixture screen(kPhone);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ServerAmount amount(row.serverAmount);
        storeDay(row.drawnDay, row.streak);
        EXPECT_EQ(LoeReward::needOpen(row.today), row.due);

        PayingGame game;
        engine::RefPtr<LoeLayer> panel(LoeLayer::create(&game));
        ASSERT_NE(panel.get(), nullptr);
        screen.open(panel.get());
        EXPECT_EQ(panel->reward(), row.reward);
        const PanelLook look = lookOf(panel.get());
        EXPECT_EQ(look.lit, row.lit);
        if (!row.texts.empty()) {
            EXPECT_EQ(look.texts, row.texts);
        }
        panel->onDraw(nullptr);
        EXPECT_EQ(game.paid, std::vector<int>{row.reward});
        EXPECT_EQ(panel->parent(), nullptr);
    }
}

// The draw button's centre in design coordinates once the panel has dropped.
engine::Point drawButtonCentre(LoeLayer* panel) {
    for (engine::Node* child : panel->childByTag(LoeLayer::kContainerTag)->children()) {
        auto* menu = dynamic_cast<engine::Menu*>(child);
        if (!menu || menu->children().empty()) continue;
        engine::Node* item = menu->children().front();
        return item->nodeToWorld(engine::Point(item->contentSize().width / 2, item->contentSize().height / 2));
    }
    ADD_FAILURE() << "no draw button";
    return engine::Point();
}

// A board button that counts its taps.
class BoardButton : public engine::RefCounted {
public:
    void hit(engine::RefCounted*) { ++hits; }
    int hits = 0;
};

TEST(LoeLayerTest, DrawStoresTheDayAndWinsOverTheBoardBeneath) {
    ScreenFixture screen(kPhone);
    ServerAmount amount(nullptr);
    storeDay("0-", "2");
    const std::string today = LoeReward::today();
    ASSERT_TRUE(LoeReward::needOpen(today));

    // A panel that leaves without a draw (the player left the game screen) keeps the day open.
    PayingGame left;
    LoeLayer* unused = LoeLayer::create(&left);
    screen.open(unused);
    unused->removeFromParent(true);
    screen.stepFrames(1);
    EXPECT_TRUE(LoeReward::needOpen(today));
    EXPECT_TRUE(left.paid.empty());

    // The board is on the screen first, with one button where the draw button lands and one
    // elsewhere; the panel enters after it.
    engine::RefPtr<BoardButton> board(new BoardButton);
    board->release();
    QYMenu* boardMenu = QYMenu::create();
    engine::MenuItem* under = engine::MenuItem::create(board.get(), engine::handler(&BoardButton::hit));
    engine::MenuItem* aside = engine::MenuItem::create(board.get(), engine::handler(&BoardButton::hit));
    boardMenu->addChild(under);
    boardMenu->addChild(aside);
    screen.open(boardMenu);

    PayingGame game;
    LoeLayer* panel = LoeLayer::create(&game);
    screen.open(panel, screen.runningScene());
    screen.step(1.0);  // the drop
    const engine::Point draw = drawButtonCentre(panel);
    under->setContentSize(engine::Size(400, 400));
    under->setPosition(draw);
    aside->setContentSize(engine::Size(200, 200));
    aside->setPosition(draw + engine::Point(0, 1200));

    screen.tapAt(aside->position());
    EXPECT_EQ(board->hits, 1) << "the board's other buttons stay usable under the panel";

    screen.tapAt(draw);
    EXPECT_EQ(game.paid, std::vector<int>{40});
    EXPECT_EQ(board->hits, 1) << "the draw button is asked before the board's";
    EXPECT_EQ(QYConfigCachaManager::Instance()->get(LoeReward::kDrawnDayKey, std::string()), today);
    EXPECT_FALSE(LoeReward::needOpen(today));
}

}  // namespace
}  // namespace gametest
