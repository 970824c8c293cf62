#pragma once
// Plays the game screen as a finger would: the screen of a stage entered on the screen fixture,
// the cells that hold the answer's characters in order, a cell or slot tapped by its tag.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameScene.h"
#include "LoeReward.h"
#include "QYStageManager.h"
#include "SelectWordLayer.h"
#include "engine/Layer.h"
#include "engine/Values.h"
#include "support/ScreenFixture.h"
#include "util/Utils.h"

namespace gametest {

// While it lives, the stage order and the decoys follow one fixed sequence of draws and the
// board's shuffle and hints draw 0: the same stage and board at every run.
class FixedDraws {
public:
    FixedDraws() {
        QYStageManager::setRandomIndexSourceForTests([draw = 0u](unsigned) mutable { return draw++ * 7919u; });
        Utils::setRandomIndexSourceForTests([](unsigned) { return 0u; });
        SelectWordLayer::setRandomIndexSourceForTests([](unsigned) { return 0u; });
    }
    ~FixedDraws() {
        QYStageManager::setRandomIndexSourceForTests(nullptr);
        Utils::setRandomIndexSourceForTests(nullptr);
        SelectWordLayer::setRandomIndexSourceForTests(nullptr);
    }
    FixedDraws(const FixedDraws&) = delete;
    FixedDraws& operator=(const FixedDraws&) = delete;
};

// The game screen of `stage` made the running scene; null (a failure) when it was not made.
// Today's daily reward counts as drawn unless asked otherwise, so its panel stays away.
inline GameScene* enterGameScreen(testsupport::ScreenFixture& screen, int stage, bool rewardDrawn = true) {
    if (rewardDrawn) LoeReward::recordDrawn(LoeReward::today());
    engine::Scene* scene = GameScene::scene(stage);
    if (scene == nullptr) {
        ADD_FAILURE() << "no game screen for stage " << stage;
        return nullptr;
    }
    auto* game = dynamic_cast<GameScene*>(scene->children().front());
    screen.enter(scene);
    return game;
}

inline std::string textOf(engine::Array* array, int index) {
    auto* text = dynamic_cast<engine::String*>(array->at(index));
    return text != nullptr ? text->str() : std::string();
}

// For each answer character, a shown cell holding it (each cell used once).
inline std::vector<int> rightCells(const SelectWordLayer& board) {
    std::vector<int> cells;
    std::vector<bool> used(board.gridSize(), false);
    for (int k = 0; k < board.answerLength(); ++k) {
        const std::string want = textOf(board.answerWords(), k);
        for (int i = 0; i < board.gridSize(); ++i) {
            if (used[i] || textOf(board.mixWords(), i) != want) continue;
            used[i] = true;
            cells.push_back(i);
            break;
        }
    }
    return cells;
}

// A cell whose character is not in the answer.
inline int decoyCell(const SelectWordLayer& board) {
    for (int i = 0; i < board.gridSize(); ++i) {
        bool inAnswer = false;
        for (int k = 0; k < board.answerLength(); ++k)
            inAnswer = inAnswer || textOf(board.mixWords(), i) == textOf(board.answerWords(), k);
        if (!inAnswer) return i;
    }
    return -1;
}

inline void tapCell(testsupport::ScreenFixture& screen, const SelectWordLayer& /*board*/, int cell) {
    EXPECT_TRUE(screen.tap("#" + std::to_string(SelectWordLayer::kMixButtonTag + cell)));
}

inline void tapSlot(testsupport::ScreenFixture& screen, int slot) {
    EXPECT_TRUE(screen.tap("#" + std::to_string(SelectWordLayer::kAnswerButtonTag + slot)));
}

}  // namespace gametest
