#pragma once
// The level select's tests: the game launched at a frame size (ScreenFixture) with the stage
// list's count, the highest opened stage and the playing stage set by the test, and a reading of
// what a stage row shows, slot by slot from left to right: "-" a blank slot, "7M" stage 7 with the
// mole (the open stage), "7L" a locked number, "7P" a number in the passed font.
#include <string>

#include "base/GameAppBase.h"
#include "base/QYStageManagerBase.h"
#include "base/StageTableLine.h"
#include "engine/CharMapLabel.h"
#include "support/ScreenFixture.h"

namespace basetest {

inline QYStageManagerBase* setStages(testsupport::ScreenFixture& screen, int count, int maxOpen, int playing) {
    QYStageManagerBase* stages = screen.app()->getStageManager();
    stages->m_total_stage_index = count;
    stages->m_max_open_stage = maxOpen;
    stages->m_playing_stage_index = playing;
    return stages;
}

inline bool shown(engine::Node* cell, int tag) {
    engine::Node* child = cell->childByTag(tag);
    return child && child->isVisible();
}

inline std::string describeSlot(StageTableCell* cell) {
    if (!shown(cell, StageTableCell::kHoleTag)) return "-";
    auto* number = dynamic_cast<engine::CharMapLabel*>(cell->childByTag(StageTableCell::kNumberTag));
    const std::string text = number ? number->string() : "?";
    if (shown(cell, StageTableCell::kMoleTag)) return std::to_string(cell->stageIndex() + 1) + "M";
    if (!shown(cell, StageTableCell::kNumberTag)) return text + "?";
    return text + (cell->usesPassedFont() ? "P" : "L");
}

inline std::string describeLine(StageTableLine* line) {
    std::string text;
    for (int i = 0; i < 4; ++i) {
        if (i) text += ' ';
        text += describeSlot(line->stageCell(i));
    }
    return text;
}

}  // namespace basetest
