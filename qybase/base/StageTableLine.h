#pragma once
// The level select's rows and slots. A StageTableLine is one row of the stage map: the ground at
// the top of the list (row -1), with the sign that leads back, or a band of earth holding four
// stage slots along the mole's tunnel, left to right on even rows and right to left on odd ones.
// A StageTableCell is one slot: its hole, the tunnel piece to its left neighbour, the mole on the
// open stage, the star of a passed stage and the stage number. Lines are recycled by the table, and
// a refilled line looks exactly as a new line filled with the same row would. Main thread only.
#include <string>
#include "base/QYTableViewCell.h"
#include "engine/Geometry.h"
#include "engine/Node.h"

namespace engine {
class CharMapLabel;
}
class QYImageView;

class StageTableCell : public engine::Node {
public:
    StageTableCell();  // the hole, road, mole and star, hidden until the first fill

    // Shows the stage with its status, at the slot size, on the given stage row.
    void setStagePassInfo(int stage, const engine::Size& size, int row);
    // The tunnel piece and the hole picture for the stage's neighbours.
    void setStageRoad(int row);

    int stageIndex() const { return m_stage_index; }
    bool usesPassedFont() const { return m_number_font_passed; }

    enum Tags { kHoleTag = 28991, kRoadTag = 28993, kMoleTag = 28994, kNumberTag = 28995, kStarTag = 28996 };

private:
    void setNumberFont(bool passed);

    int m_stage_index;
    engine::Size m_cell_size;
    bool m_number_font_passed;
};

class StageTableLine : public QYTableViewCell {
public:
    explicit StageTableLine(const std::string& name);  // the four slots

    // Fills the line as the row (-1 the ground) at the table's row size.
    void setTableRowIndex(int row, const engine::Size& size);
    // A touch at the point (the line's space): starts an opened stage, explains a locked one, or
    // on the ground row leads back.
    void goClick(const engine::Point& point);
    void setStagebVisible(bool visible);

    int rowIndex() const { return m_row_index; }
    StageTableCell* stageCell(int i) const;  // 0 to 3, left to right

    enum Tags { kFirstCellTag = 20001, kBackgroundTag = 28991, kGroundSignTag = 28992 };

private:
    void setBackground(const engine::Rect& region, const engine::Size& box);

    int m_row_index;
};
