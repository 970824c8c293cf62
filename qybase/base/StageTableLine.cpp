/*
 * Draws the stage map row by row and turns taps on it into game starts. A fill runs from
 * setTableRowIndex, which picks the strip of earth and works out the stage of each slot, to
 * setStagePassInfo, which asks the stage manager for the status, and on to setStageRoad, which
 * looks at the neighbouring stages. Child nodes are found again by tag and reused, so a fill has
 * to set again whatever an earlier fill may have shown, hidden or repainted. goClick goes the
 * other way, from a point to a slot to the stage index kept by the last fill.
 */
#include "base/StageTableLine.h"

#include <cstdio>

#include "base/GameAppBase.h"
#include "base/QYStageManagerBase.h"
#include "base/QYStagePassInfo.h"
#include "base/VisibleArea.h"
#include "engine/CharMapLabel.h"
#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/PlatformMessageBox.h"
#include "util/QYImageView.h"
#include "util/QYLocalizationFileManager.h"
#include "util/QYMainFileManager.h"

namespace {

constexpr float kCellWidth = 360;
constexpr float kFirstCellX = 50;
constexpr float kBandWidth = 1536;
constexpr float kGroundHeight = 530;
constexpr float kBandHeight = 350;
constexpr int kBandCount = 4;
constexpr const char* kBackgroundFile = "stage_bg_total.jpg";

// statusOf hands the manager's number on unchanged, so these values must stay equal to what
// getStageIndexStatus returns.
enum Status { kLocked = 0, kPassed = 1, kOpen = 2, kNoStage = 3 };

std::string resourcePath(const char* name) { return QYMainFileManager::Instance()->MainFilePathForLocalized(name); }

QYStageManagerBase* stages() {
    GameAppBase* app = GameAppBase::sharedApp();
    return app ? app->getStageManager() : nullptr;
}

// Without an app or a manager every stage reads as kNoStage, so a fill blanks the slots.
int statusOf(int stage) {
    QYStageManagerBase* manager = stages();
    return manager ? manager->getStageIndexStatus(stage) : kNoStage;
}

QYImageView* imageChild(engine::Node* parent, int tag) { return dynamic_cast<QYImageView*>(parent->childByTag(tag)); }

// A centred picture child made by the constructor; hidden until a fill shows it.
void addPicture(engine::Node* parent, const char* name, const engine::Size& box, int z, int tag) {
    // A box without width selects the overload that takes no box; the road piece is made that way.
    QYImageView* view = box.width > 0 ? QYImageView::create(resourcePath(name), box) : QYImageView::create(resourcePath(name));
    if (!view) {
        engine::log("StageTableCell: no picture %s", name);
        return;
    }
    view->setAnchorPoint(engine::Point(0.5f, 0.5f));
    view->setVisible(false);
    parent->addChild(view, z, tag);
}

void showChild(engine::Node* parent, int tag, bool visible) {
    if (engine::Node* child = parent->childByTag(tag)) child->setVisible(visible);
}

}  // namespace

StageTableCell::StageTableCell() : m_stage_index(0), m_cell_size(kCellWidth, kBandHeight), m_number_font_passed(false) {
    init();
    addPicture(this, "stage_hole.png", engine::Size(380, 380), 4, kHoleTag);
    addPicture(this, "stage_road.png", engine::Size(), 5, kRoadTag);
    addPicture(this, "mole.png", engine::Size(96, 135), 6, kMoleTag);
    addPicture(this, "stage_star1.png", engine::Size(244, 77), 8, kStarTag);
}

// A label is tied to its digit picture, so a change between passed and not passed replaces the
// label. The old one is removed first, which keeps a single child under kNumberTag.
void StageTableCell::setNumberFont(bool passed) {
    engine::Node* old = childByTag(kNumberTag);
    if (old && m_number_font_passed == passed) return;
    if (old) removeChild(old, true);
    engine::CharMapLabel* label = engine::CharMapLabel::create(
        "1", resourcePath(passed ? "stage_shuzi_high.png" : "stage_shuzi.png"), 94, 146, '0');
    // Stored even when no label could be made: the next fill then finds no child under the tag and
    // tries again.
    m_number_font_passed = passed;
    if (!label) {
        engine::log("StageTableCell: no number font");
        return;
    }
    label->setAnchorPoint(engine::Point(0.5f, 0.5f));
    label->setScale(0.8f);
    addChild(label, 10, kNumberTag);
}

void StageTableCell::setStagePassInfo(int stage, const engine::Size& size, int row) {
    m_stage_index = stage;
    m_cell_size = size;
    // The slot's box is what a tap is tested against.
    setContentSize(size);
    // The font comes before the placing below, because setNumberFont may put in a new label that
    // still needs its position.
    const int status = statusOf(stage);
    setNumberFont(status == kPassed);

    const engine::Point centre(size.width / 2, size.height / 2);
    for (int tag : {static_cast<int>(kHoleTag), static_cast<int>(kMoleTag), static_cast<int>(kNumberTag)}) {
        if (engine::Node* child = childByTag(tag)) child->setPosition(centre);
    }
    if (engine::Node* star = childByTag(kStarTag)) star->setPosition(centre + engine::Point(0, -90));

    // A recycled slot may still show its former stage, so all five children are hidden here, and
    // the road and star steps are skipped.
    if (status == kNoStage) {
        for (int tag : {kHoleTag, kRoadTag, kMoleTag, kNumberTag, kStarTag}) showChild(this, tag, false);
        return;
    }
    showChild(this, kHoleTag, true);
    if (auto* number = dynamic_cast<engine::CharMapLabel*>(childByTag(kNumberTag))) {
        char text[16];
        // Indexes count from 0 and the numbers shown from 1: stage 0 reads "1".
        std::snprintf(text, sizeof text, "%d", stage + 1);
        number->setString(text);
    }
    setStageRoad(row);

    switch (status) {
        case kLocked:
            showChild(this, kMoleTag, false);
            showChild(this, kNumberTag, true);
            showChild(this, kStarTag, false);
            break;
        // On the open stage the mole takes the place of the number; both sit at the slot's centre.
        case kOpen:
            showChild(this, kMoleTag, true);
            showChild(this, kNumberTag, false);
            showChild(this, kStarTag, false);
            break;
        default: {
            showChild(this, kMoleTag, false);
            showChild(this, kNumberTag, true);
            QYStageManagerBase* manager = stages();
            const bool stars = manager && manager->StageHasStar();
            showChild(this, kStarTag, stars);
            if (stars) {
                QYStagePassInfo* record = manager->getPassinfoByStageIndex(stage);
                // A passed stage without a record gets one star, and so does any count other than
                // 2 or 3.
                const int count = record ? record->m_st : 1;
                const char* picture = count == 3 ? "stage_star3.png" : count == 2 ? "stage_star2.png" : "stage_star1.png";
                if (QYImageView* star = imageChild(this, kStarTag)) star->resetImage(resourcePath(picture));
            }
            break;
        }
    }
}

void StageTableCell::setStageRoad(int row) {
    // This is the place in playing order, not on screen: stage 4 on row 1 has d = 0 but stands in
    // the rightmost slot.
    const int d = m_stage_index % 4;
    const int a = statusOf(m_stage_index);
    // For stage 0 this asks about index -1; the answer has no effect, because the hole that leads
    // up also needs row != 0.
    const int b = statusOf(m_stage_index - 1);
    const int c = statusOf(m_stage_index + 1);
    QYImageView* hole = imageChild(this, kHoleTag);
    QYImageView* road = imageChild(this, kRoadTag);
    // A locked stage gets a plain hole and no tunnel, whatever its neighbours are.
    if (a == kLocked) {
        if (road) road->setVisible(false);
        if (hole) hole->resetImage(resourcePath("stage_hole.png"));
        return;
    }
    // Row 1 shows stages 7, 6, 5, 4 from left to right. Stage 7 (d = 3) has no left neighbour and
    // gets no tunnel, while stage 4 gets one towards stage 5 if that exists.
    const bool even = row % 2 == 0;
    // The tunnel runs to the neighbour on the left: the previous stage on even rows, the next
    // on odd rows; none at the row's start and none into a slot without a stage.
    const bool roadShown = c != kNoStage && (even ? d != 0 : d != 3);
    if (road) {
        // With its centre anchor at x = 0 the piece straddles the slot's left edge and reaches
        // half its width into the neighbour. The height comes from m_cell_size, so
        // setStagePassInfo must have stored that first.
        road->setPosition(engine::Point(0, m_cell_size.height / 2));
        road->setVisible(roadShown);
    }
    // The hole at a row's end leads down only to a stage that is reachable (passed or open).
    const char* picture = "stage_hole.png";
    // Stage 3 ends row 0 on the right and stage 4 starts row 1 right below it. Once stage 4 is
    // passed or open, stage 3 gets the hole leading down; stage 4, when not locked itself, gets
    // the one leading up.
    if (d == 3 && (c == kPassed || c == kOpen))
        picture = "stage_hole_down.png";
    else if (d == 0 && b != kLocked && row != 0)
        picture = "stage_hole_up.png";
    if (hole) hole->resetImage(resourcePath(picture));
}

StageTableLine::StageTableLine(const std::string& name) : QYTableViewCell(name), m_row_index(-1) {
    init();
    for (int i = 0; i < 4; ++i) {
        auto* cell = new StageTableCell();
        cell->autorelease();
        cell->setAnchorPoint(engine::Point(0, 0));
        // The tags run from 20001 to 20004 in slot order, and stageCell finds the slots by that
        // order.
        addChild(cell, 4, kFirstCellTag + i);
    }
}

StageTableCell* StageTableLine::stageCell(int i) const {
    return dynamic_cast<StageTableCell*>(childByTag(kFirstCellTag + i));
}

void StageTableLine::setStagebVisible(bool visible) {
    for (int i = 0; i < 4; ++i) {
        if (StageTableCell* cell = stageCell(i)) cell->setVisible(visible);
    }
}

void StageTableLine::setBackground(const engine::Rect& region, const engine::Size& box) {
    QYImageView* background = imageChild(this, kBackgroundTag);
    if (!background) {
        background = QYImageView::create(resourcePath(kBackgroundFile), box, region);
        if (!background) {
            engine::log("StageTableLine: no background %s", kBackgroundFile);
            return;
        }
        background->setAnchorPoint(engine::Point(0, 0));
        background->setPosition(engine::Point(0, 0));
        // This tag has the same number as the hole's in StageTableCell; they don't clash, because
        // the two are children of different parents.
        addChild(background, 0, kBackgroundTag);
        return;
    }
    background->resetImage(resourcePath(kBackgroundFile), region);
    // The box of the row being shown, as a new line of that row would get it.
    background->setImageSize(box);
    background->setVisible(true);
}

void StageTableLine::setTableRowIndex(int row, const engine::Size& size) {
    m_row_index = row;
    setContentSize(size);
    const float width = static_cast<float>(VisibleArea::getWidth());
    if (row < 0) {
        setBackground(engine::Rect(0, 0, width, size.height), engine::Size(width, size.height));
        // The slots are only hidden on the ground row, so the same line can serve a stage row
        // later.
        setStagebVisible(false);
        engine::Node* sign = childByTag(kGroundSignTag);
        if (!sign) {
            sign = QYImageView::create(resourcePath("toground_bg.png"));
            if (sign) addChild(sign, 80, kGroundSignTag);
        }
        if (sign) {
            sign->setAnchorPoint(engine::Point(0, 1));
            sign->setPosition(engine::Point(279, 145));
            sign->setVisible(true);
        }
        return;
    }
    showChild(this, kGroundSignTag, false);
    setStagebVisible(true);
    // The four bands lie below the ground in one picture and repeat every four rows: row 5 uses
    // band 1, which starts at 350 + 530 = 880.
    setBackground(engine::Rect(0, (row % kBandCount) * kBandHeight + kGroundHeight, kBandWidth, kBandHeight),
                  engine::Size(kBandWidth, kGroundHeight));
    const bool even = row % 2 == 0;
    for (int i = 0; i < 4; ++i) {
        StageTableCell* cell = stageCell(i);
        if (!cell) continue;
        cell->setContentSize(engine::Size(kCellWidth, size.height));
        cell->setPosition(engine::Point(kFirstCellX + kCellWidth * i, 0));
        // Row 1 gives 7 for i = 0 and 4 for i = 3; row 2 runs forwards again, from 8 to 11.
        const int stage = 4 * row + (even ? i : 3 - i);
        cell->setStagePassInfo(stage, engine::Size(kCellWidth, size.height), row);
    }
}

void StageTableLine::goClick(const engine::Point& point) {
    QYStageManagerBase* manager = stages();
    if (!manager) return;
    int chosen = -1;
    bool lockedHit = false;
    for (int i = 0; i < 4; ++i) {
        engine::log("maxopen=%d", manager->m_max_open_stage);
        StageTableCell* cell = stageCell(i);
        if (!cell || !QYImageView::isPointInNode(point, cell)) continue;
        // A slot past the last stage is blank: it is neither a stage nor a locked one.
        if (manager->getStageIndexStatus(cell->stageIndex()) == kNoStage) continue;
        // Whether a stage can be started depends on the highest open index, not on the status; the
        // first slot hit that qualifies ends the search.
        if (cell->stageIndex() <= manager->m_max_open_stage) {
            chosen = cell->stageIndex();
            engine::log("click at %d", chosen);
            break;
        }
        lockedHit = true;
    }
    // A stage that can be started wins over a locked one. The manager learns the stage before the
    // app starts it.
    if (chosen >= 0) {
        manager->playingStage(chosen);
        if (GameAppBase* app = GameAppBase::sharedApp()) app->StartGame(chosen, true);
    } else if (lockedHit) {
        auto* texts = interior::QYLocalizationFileManager::Instance();
        engine::PlatformMessageBox::show(texts->localizedStringForKey("stagelock", "", "main"),
                                         texts->localizedStringForKey("notice", "", "main"));
    } else if (m_row_index < 0) {
        // The point isn't compared with the sign, so a tap that gets here leads back wherever on
        // the ground line it fell.
        engine::Director::shared().pop();
    }
}
