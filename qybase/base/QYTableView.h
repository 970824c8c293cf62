#pragma once
// The framework's list: a vertically scrolling table of cells of varying heights on the engine's
// scroll view, of which it is also the listener. A data source gives the number of cells, their
// sizes and the cell for an index; a delegate hears taps and a cell's highlight, unhighlight and
// recycling. Only the cells whose rows meet the visible window are children of the container; a
// cell that leaves it waits in the pool of its reuse name until dequeueCell hands it out again,
// so a long list makes no new cells once the pools hold a window's worth.
//
// Fill order 1 (the default) is bottom-up: cell 0 sits at the bottom of the content, and a new or
// reloaded table shows the top of its content, the highest index. Order 0 is top-down.
//
// The level select and the shop build their lists with it. Main thread only.

#include <string>
#include <vector>

#include "base/QYTableViewCell.h"
#include "base/QYTableViewDataSource.h"
#include "base/QYTableViewDelegate.h"
#include "engine/ScrollView.h"

namespace engine {
class Dictionary;
}

enum QYTableViewVerticalFillOrder { kQYTableViewFillTopDown = 0, kQYTableViewFillBottomUp = 1 };

class QYTableView : public engine::ScrollView, public engine::ScrollViewListener {
public:
    // Autoreleased; the data source is asked for its rows at once. The table scrolls vertically
    // whatever direction is passed.
    static QYTableView* create(QYTableViewDataSource* dataSource, const engine::Size& size, int direction);
    static QYTableView* create(QYTableViewDataSource* dataSource, const engine::Size& size, engine::Node* container,
                               int direction);

    void setDataSource(QYTableViewDataSource* source) { m_data_source = source; }  // not retained
    QYTableViewDataSource* getDataSource() const { return m_data_source; }
    void setDelegate(QYTableViewDelegate* delegate) { m_delegate = delegate; }  // not retained
    QYTableViewDelegate* getDelegate() const { return m_delegate; }

    // Back to the state right after creation (the top of the content shown), keeping the pools.
    void reloadData();
    QYTableViewCell* cellAtIndex(unsigned index) const;  // null when no cell is in use there
    // The data source's cell for the index, in place of the one in use; nothing for an index
    // that is -1 or not below the number of cells.
    void updateCellAtIndex(unsigned index);
    void insertCellAtIndex(unsigned index);
    void removeCellAtIndex(unsigned index);
    // The oldest recycled cell of that reuse name, out of its pool and autoreleased; null when
    // there is none.
    QYTableViewCell* dequeueCell(const std::string& name);

    void setVerticalFillOrder(QYTableViewVerticalFillOrder order);
    QYTableViewVerticalFillOrder getVerticalFillOrder() const { return m_vordering; }

    // An animated scroll that brings the row into view, its top edge at the view's top (its
    // left edge at the view's left in a horizontal table), kept inside the content.
    void scrollToRowAtIndexPath(int row);

    bool touchBegan(engine::Touch* touch) override;
    void touchMoved(engine::Touch* touch) override;
    void touchEnded(engine::Touch* touch) override;
    void touchCancelled(engine::Touch* touch) override;
    void setDirection(int direction) override;

    // The scroll view's reports.
    void onScrolled(engine::ScrollView* view) override;
    void onZoomed(engine::ScrollView* view) override;

    // The row trace ("%d cell y=%f height=%f", "m_pCellsUsed cur:%d") costs a formatted line per
    // row and per added cell; it is off unless turned on (tests, debugging).
    static void setTraceLogEnabled(bool enabled);

    // Read by tests: the row rectangles and the indexes in use, in index order.
    const std::vector<engine::Rect>& cellRects() const { return m_cell_rects; }
    const std::vector<unsigned>& usedIndexes() const { return m_indices; }
    int usedCellCount() const { return m_pCellsUsed ? m_pCellsUsed->count() : 0; }
    QYTableViewCell* usedCellAt(int i) const;  // in index order
    // The pooled cells of one reuse name, oldest first.
    std::vector<QYTableViewCell*> pooledCells(const std::string& name) const;

    QYTableView();
    ~QYTableView() override;

protected:
    bool initWithViewSize(const engine::Size& size, engine::Node* container) override;

private:
    unsigned cellCount();
    void _initCellPosition(bool force);
    void _updateContentSize();
    int _indexFromOffset(engine::Point offset);
    int indexAtOffset(const engine::Point& offset) const;  // the search in the rectangles
    engine::Point _offsetFromIndex(unsigned index);
    void _setIndexForCell(unsigned index, QYTableViewCell* cell);
    void _moveCellOutOfSight(QYTableViewCell* cell);
    void _pushCellToFreed(QYTableViewCell* cell);
    QYTableViewCell* _getCellFromFreed(const std::string& name);
    void _addCellIfNecessary(QYTableViewCell* cell);
    void detachCell(QYTableViewCell* cell);  // no index, out of the container
    void insertIndex(unsigned index);
    void eraseIndex(unsigned index);
    bool hasIndex(unsigned index) const;
    void dropTouchedCell();  // unhighlighted and forgotten
    float lastRowExtent() const;  // the height of the last row, 0 without rows

    QYTableViewCell* m_pTouchedCell;  // not retained
    const engine::Touch* m_touched_by;  // the touch that picked it; compared only
    QYTableViewVerticalFillOrder m_vordering;
    std::vector<unsigned> m_indices;  // sorted: the indexes of the cells in use
    engine::IdSortedArray* m_pCellsUsed;
    engine::Dictionary* m_pCellsFreed;  // reuse name -> engine::Array of cells, oldest first
    QYTableViewDataSource* m_data_source;
    QYTableViewDelegate* m_delegate;
    int m_eOldDirection;  // the direction at the last content-size update; -1 for none
    std::vector<engine::Rect> m_cell_rects;
};
