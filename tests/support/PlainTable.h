#pragma once
// A table of plain cells for the table-view tests and benchmark: rows of varying heights, each
// cell a dark border layer with a lighter fill inset by two units, which turns yellow while the
// cell is highlighted. The source counts the cells it had to make and logs what the table tells
// its delegate.

#include <string>
#include <vector>

#include "base/QYTableView.h"
#include "engine/Layer.h"

namespace testsupport {

class PlainCell : public QYTableViewCell {
public:
    static constexpr int kFillTag = 1;
    static constexpr float kBorder = 2;

    PlainCell() : QYTableViewCell("plain") {}

    // Sizes the border and the fill for a row of that size.
    void fit(const engine::Size& size) {
        setContentSize(size);
        if (border_ == nullptr) {
            border_ = engine::ColorLayer::create(engine::Color4(40, 40, 40, 255), size.width, size.height);
            addChild(border_, 0, 0);
            fill_ = engine::ColorLayer::create(engine::Color4(200, 220, 255, 255), size.width, size.height);
            addChild(fill_, 1, kFillTag);
        }
        border_->setContentSize(size);
        fill_->setPosition(kBorder, kBorder);
        fill_->setContentSize(engine::Size(size.width - 2 * kBorder, size.height - 2 * kBorder));
    }
    void setHighlighted(bool on) {
        if (fill_) fill_->setColor(on ? engine::Color3(255, 230, 0) : engine::Color3(200, 220, 255));
    }
    unsigned filledFor = kInvalidIndex;  // the index the source last filled it for

private:
    engine::ColorLayer* border_ = nullptr;  // children: held by the tree
    engine::ColorLayer* fill_ = nullptr;
};

class PlainTable : public QYTableViewDataSource, public QYTableViewDelegate {
public:
    explicit PlainTable(unsigned rows, float width = 300) : rows_(rows), width_(width) {}

    // Rows of 80, 100 and 120 units in turn.
    static float heightOf(int index) { return 80.0f + static_cast<float>(index % 3) * 20.0f; }

    engine::Size cellSizeForTable(QYTableView* /*table*/, int index) override {
        return engine::Size(width_, heightOf(index));
    }
    QYTableViewCell* tableCellAtIndex(QYTableView* table, unsigned index) override {
        auto* cell = static_cast<PlainCell*>(table->dequeueCell("plain"));
        if (cell == nullptr) {
            cell = new PlainCell;
            cell->autorelease();
            ++made;
        }
        cell->fit(cellSizeForTable(table, static_cast<int>(index)));
        cell->filledFor = index;
        return cell;
    }
    unsigned numberOfCellsInTableView(QYTableView* /*table*/) override { return rows_; }

    void onScrolled(engine::ScrollView* /*view*/) override { ++scrolled; }
    void onZoomed(engine::ScrollView* /*view*/) override {}
    void tableCellTouched(QYTableView* /*table*/, QYTableViewCell* cell, engine::Touch* /*touch*/) override {
        if (logging) heard.push_back("touched " + std::to_string(cell->index()));
    }
    void tableCellHighlight(QYTableView* /*table*/, QYTableViewCell* cell) override {
        static_cast<PlainCell*>(cell)->setHighlighted(true);
        if (logging) heard.push_back("highlight " + std::to_string(cell->index()));
    }
    void tableCellUnhighlight(QYTableView* /*table*/, QYTableViewCell* cell) override {
        static_cast<PlainCell*>(cell)->setHighlighted(false);
        if (logging) heard.push_back("unhighlight " + std::to_string(cell->index()));
    }
    void tableCellWillRecycle(QYTableView* /*table*/, QYTableViewCell* /*cell*/) override { ++recycled; }

    void setRows(unsigned rows) { rows_ = rows; }

    int made = 0;
    int scrolled = 0;
    int recycled = 0;
    bool logging = true;  // off in the benchmark: the log of heard calls grows
    std::vector<std::string> heard;

private:
    unsigned rows_;
    float width_;
};

}  // namespace testsupport
