// The game screen's paid help: the show-one hint and the delete-one tool are charged only when
// they change the board (not during the grid's pop-in, not with too few coins), at the price the
// box showed even when the configuration or the coins change while it is up; the hint's price
// rises with each hint of a level and starts again on the next one; the coin box instead of the
// hint box for a player short of coins; the share chooser's cancel and, without the friends'
// circle, its first choice paying nothing.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "GameScene.h"
#include "GameScreenDriver.h"
#include "QYChooseBox.h"
#include "SelectWordLayer.h"
#include "SmallContent.h"
#include "base/GameAppBase.h"
#include "base/QYMessageBox.h"
#include "data/QYRegisterManager.h"
#include "engine/BitmapFontLabel.h"
#include "engine/ImageMenuItem.h"
#include "engine/Log.h"
#include "engine/StoredSettings.h"
#include "engine/WriteFaults.h"
#include "shop/QYShopManagerBase.h"
#include "support/FreshCache.h"
#include "support/ScreenFixture.h"
#include "support/WriteFaultTable.h"

namespace gametest {
namespace {

using testsupport::FrameSize;
using testsupport::ScreenFixture;

class GameSceneHints : public ::testing::Test {
protected:
    FixedDraws draws;
    engine::LogCapture log;
    std::unique_ptr<SmallContent> content;
    std::unique_ptr<ScreenFixture> screen;
    GameScene* game = nullptr;

    // Stage 0 of small content entered; past the pop-in unless asked otherwise.
    void launch(const std::string& config, bool pastPopIn = true) {
        content = std::make_unique<SmallContent>(5);
        screen = std::make_unique<ScreenFixture>(FrameSize{1536, 2048}, content->root());
        setConfig(config);
        game = enterGameScreen(*screen, 0);
        ASSERT_NE(game, nullptr);
        if (pastPopIn) screen->step(2.3);
    }
    void TearDown() override {
        QYRegisterManager::Instance()->parseServerConfig("[]");
        screen.reset();
        content.reset();
    }
    static void setConfig(const std::string& pairs) {
        ASSERT_TRUE(QYRegisterManager::Instance()->parseServerConfig("[" + pairs + "]"));
    }
    static std::string pair(const std::string& key, int value) {
        return "{\"k\":\"" + key + "\",\"v\":\"" + std::to_string(value) + "\"}";
    }
    QYShopManagerBase* shop() const { return screen->app()->getShopManager(); }
    int coins() const { return shop()->get_coin_num(); }
    void setCoins(int n) { shop()->succ_get_gold(n - coins(), false); }

    std::string priceLabel() const {
        auto* label = dynamic_cast<engine::BitmapFontLabel*>(game->childByTag(GameScene::kPriceLabelTag));
        return label != nullptr ? label->string() : "";
    }
    int lockedSlots() const {
        int locked = 0;
        for (int slot = 0; slot < game->board()->answerLength(); ++slot)
            locked += game->board()->slotValue(slot) == SelectWordLayer::kLockedSlot;
        return locked;
    }
    int shownDecoys() const {
        int shown = 0;
        const SelectWordLayer& board = *game->board();
        for (int cell = 0; cell < board.gridSize(); ++cell) {
            bool inAnswer = false;
            for (int k = 0; k < board.answerLength(); ++k)
                inAnswer = inAnswer || textOf(board.mixWords(), cell) == textOf(board.answerWords(), k);
            engine::Node* button = board.getMixButton(cell);
            shown += !inAnswer && button != nullptr && button->isVisible();
        }
        return shown;
    }
    // The message boxes on the screen that are not the given one: the coin boxes.
    int otherBoxes(int tag) const {
        int boxes = 0;
        for (engine::Node* child : game->children())
            boxes += dynamic_cast<QYMessageBox*>(child) != nullptr && child->tag() != tag;
        return boxes;
    }
    void tapBoxButton(int index) {
        screen->step(0.5);
        EXPECT_TRUE(screen->tap("#" + std::to_string(QYMessageBox::kFirstButtonTag + index)));
        screen->stepFrames(1);
    }
};

TEST_F(GameSceneHints, HintIsChargedOnlyWhenItShowsACharacterAtThePriceShown) {
    struct Row {
        const char* name;
        int coins;
        bool pastPopIn;
        int button;           // 1 "ok", 0 "cancel"
        int priceWhileOpen;   // "showgold0" set while the box is up; 0 leaves it
        int coinsWhileOpen;   // the coins set while the box is up; -1 leaves them
        bool box;             // the hint box opens (else the coin box)
        int charged;
        int locked;
    } rows[] = {
        {"enough coins", 100, true, 1, 0, -1, true, 30, 1},
        {"exactly the price", 30, true, 1, 0, -1, true, 30, 1},
        {"cancel", 100, true, 0, 0, -1, true, 0, 0},
        {"during the pop-in", 100, false, 1, 0, -1, true, 0, 0},
        {"too few coins", 29, true, 1, 0, -1, false, 0, 0},
        {"price raised while the box is up", 100, true, 1, 70, -1, true, 30, 1},
        {"coins spent while the box is up", 100, true, 1, 0, 10, true, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        launch(pair("showgold0", 30) + "," + pair("showgold1", 50), row.pastPopIn);
        setCoins(row.coins);
        const int yesEvents = log.count("eventId=click_help_yes");
        EXPECT_EQ(priceLabel(), "30");
        game->onShowOneWordButtonClicked(nullptr);
        engine::Node* box = game->childByTag(GameScene::kShowOneBoxTag);
        EXPECT_EQ(box != nullptr, row.box);
        EXPECT_EQ(otherBoxes(GameScene::kShowOneBoxTag), row.box ? 0 : 1);
        if (row.box) {
            if (row.priceWhileOpen > 0) setConfig(pair("showgold0", row.priceWhileOpen));
            if (row.coinsWhileOpen >= 0) setCoins(row.coinsWhileOpen);
            const int before = coins();
            tapBoxButton(row.button);
            EXPECT_EQ(game->childByTag(GameScene::kShowOneBoxTag), nullptr);
            EXPECT_EQ(before - coins(), row.charged);
            EXPECT_EQ(otherBoxes(-1), row.coinsWhileOpen >= 0 ? 1 : 0) << "the coin box at ok";
        }
        EXPECT_EQ(lockedSlots(), row.locked);
        EXPECT_EQ(game->showCounter(), row.charged > 0 ? 2 : 1);
        EXPECT_EQ(priceLabel(), row.charged > 0 ? "50" : "30");
        EXPECT_EQ(log.count("eventId=click_help_yes") - yesEvents, row.charged > 0 ? 1 : 0);
        screen.reset();
    }
}

// The hint that shows the last character passes the stage; a kill after the first write of that
// finds the stage passed with its reward and the hint paid, all of it in that one write.
TEST_F(GameSceneHints, AHintThatCompletesTheAnswerIsPaidInTheWriteThatPassesTheStage) {
    launch(pair("showgold0", 30));
    setCoins(100);
    const std::vector<int> right = rightCells(*game->board());
    ASSERT_EQ(right.size(), 4u);
    for (size_t i = 0; i + 1 < right.size(); ++i) tapCell(*screen, *game->board(), right[i]);
    game->onShowOneWordButtonClicked(nullptr);
    ASSERT_NE(game->childByTag(GameScene::kShowOneBoxTag), nullptr);
    screen->step(0.5);
    testsupport::killAfterWrites(1);
    EXPECT_TRUE(screen->tap("#" + std::to_string(QYMessageBox::kFirstButtonTag + 1)));
    engine::failNextSaves(engine::WriteFault::None);
    ASSERT_EQ(coins(), 100 - 30 + 10);

    engine::StoredSettings::shared().reload();
    testsupport::FreshCache restarted;
    EXPECT_EQ(restarted.get("stage.coinnum", -1), 80);
    EXPECT_EQ(restarted.get("maxopen.stage_0", -1), 1);
}

TEST_F(GameSceneHints, HintPricesRiseOnALevelAndStartAgainOnTheNext) {
    launch(pair("showgold0", 30) + "," + pair("showgold1", 40) + "," + pair("showgold2", 60) + "," +
           pair("showgold3", 90));
    setCoins(1000);
    // The four characters of the idiom, each charged at the price the label showed.
    const std::vector<int> prices = {30, 40, 60, 90};
    for (std::size_t i = 0; i < prices.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(priceLabel(), std::to_string(prices[i]));
        const int before = coins();
        game->onShowOneWordButtonClicked(nullptr);
        tapBoxButton(1);
        const bool last = i + 1 == prices.size();
        EXPECT_EQ(before - coins(), prices[i] - (last ? 10 : 0)) << "the last one solves it: + \"leveluppresent\"";
        if (!last) {
            EXPECT_EQ(lockedSlots(), static_cast<int>(i + 1));
        }
    }
    // The next level's first hint costs the first price again.
    EXPECT_EQ(game->finishedLevels(), 1);
    EXPECT_EQ(game->calcShowWordCost(5), 90);
    game->onQYLayerClick(game->childByTag(GameScene::kLevelPassTag), -1);
    EXPECT_EQ(game->getStageIndex(), 1);
    EXPECT_EQ(game->showCounter(), 1);
    EXPECT_EQ(priceLabel(), "30");
}

TEST_F(GameSceneHints, HintsCostAtLeastTenAndDeletionAtLeastOne) {
    launch(pair("showgold0", 0) + "," + pair("showgold1", 5) + "," + pair("showgold2", 9) + "," +
           pair("showgold3", -4) + "," + pair("deletewordcost", 0));
    for (int n : {0, 1, 2, 3, 4, 5}) {
        SCOPED_TRACE(n);
        EXPECT_EQ(game->calcShowWordCost(n), 10);
    }
    setCoins(5);
    const int decoys = shownDecoys();
    ASSERT_GT(decoys, 0);
    game->onDeleteOneWordButtonClicked();
    ASSERT_NE(game->childByTag(GameScene::kDeleteBoxTag), nullptr);
    tapBoxButton(1);
    EXPECT_EQ(coins(), 4);
    EXPECT_EQ(shownDecoys(), decoys - 1);
}

TEST_F(GameSceneHints, DeletionIsChargedOnlyWhenADecoyGoes) {
    struct Row {
        const char* name;
        int coins;
        bool pastPopIn;
        bool box;
        int charged;
        int removed;
    } rows[] = {
        {"enough coins", 20, true, true, 15, 1},
        {"during the pop-in", 20, false, true, 0, 0},
        {"too few coins", 14, true, false, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        launch(pair("deletewordcost", 15), row.pastPopIn);
        setCoins(row.coins);
        const int decoys = shownDecoys();
        game->onDeleteOneWordButtonClicked();
        EXPECT_EQ(game->childByTag(GameScene::kDeleteBoxTag) != nullptr, row.box);
        EXPECT_EQ(otherBoxes(GameScene::kDeleteBoxTag), row.box ? 0 : 1);
        if (row.box) {
            setConfig(pair("deletewordcost", 99));  // the price shown is the price charged
            tapBoxButton(1);
        }
        EXPECT_EQ(row.coins - coins(), row.charged);
        if (row.pastPopIn) {
            EXPECT_EQ(decoys - shownDecoys(), row.removed);
        }
        screen.reset();
    }
}

TEST_F(GameSceneHints, ChooserWithoutTheFriendsCircleSharesToAFriendAndPaysNothing) {
    struct Row {
        int index;
        const char* shared;  // the log line of the share, or null
    } rows[] = {{0, "click_share_friend"}, {-1, nullptr}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.index);
        launch(pair("repeatsharecoin", 1) + "," + pair("sharecirclepresent", 20));
        const int before = coins();
        game->onShareButtonClicked(nullptr);
        auto* box = dynamic_cast<QYChooseBox*>(game->childByTag(GameScene::kChooserTag));
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(game->weixinMode(), WEIXIN_SCREENMODE_HELP);
        game->onChooseBoxClick(box, row.index);
        EXPECT_EQ(coins(), before);
        EXPECT_FALSE(game->shareRewarded());
        EXPECT_EQ(game->weixinMode(), WEIXIN_SCREENMODE_NORMAL);
        screen.reset();
    }
}

}  // namespace
}  // namespace gametest
