/*
 * Shows a long list with cells only for the rows in the window. _initCellPosition turns the data
 * source's sizes into row rectangles stacked from 0, and _updateContentSize sizes the scroll
 * content from the last one. A scroll report reaches onScrolled, which works out the first and
 * last visible index, recycles cells outside that range and asks the data source for the missing
 * ones. Cells in use are recorded twice, in m_pCellsUsed and as sorted numbers in m_indices, and
 * the two must change together. A touch remembers one cell until it is tapped or dropped.
 */
#include "base/QYTableView.h"

#include <algorithm>
#include <atomic>

#include "engine/Log.h"
#include "engine/Touch.h"
#include "engine/Values.h"

namespace {

// A lone switch that guards no other data, so relaxed ordering is enough.
std::atomic<bool> g_traceLog{false};

bool traceLog() { return g_traceLog.load(std::memory_order_relaxed); }

}  // namespace

void QYTableView::setTraceLogEnabled(bool enabled) { g_traceLog.store(enabled, std::memory_order_relaxed); }

QYTableView::QYTableView()
    : m_pTouchedCell(nullptr),
      m_touched_by(nullptr),
      m_vordering(kQYTableViewFillBottomUp),
      m_pCellsUsed(nullptr),
      m_pCellsFreed(nullptr),
      m_data_source(nullptr),
      m_delegate(nullptr),
      m_eOldDirection(-1) {}

QYTableView::~QYTableView() {
    // Members stay null after a failed initialisation.
    if (m_pCellsUsed) m_pCellsUsed->release();
    if (m_pCellsFreed) m_pCellsFreed->release();
}

QYTableView* QYTableView::create(QYTableViewDataSource* dataSource, const engine::Size& size, int direction) {
    return create(dataSource, size, nullptr, direction);
}

QYTableView* QYTableView::create(QYTableViewDataSource* dataSource, const engine::Size& size, engine::Node* container,
                                 int /*direction*/) {
    auto* table = new QYTableView;
    if (!table->initWithViewSize(size, container)) {
        delete table;
        return nullptr;
    }
    table->autorelease();
    // Must come before the content size is worked out: during initWithViewSize the source is still
    // null, so the layout asked for by setDirection returns without any rows.
    table->setDataSource(dataSource);
    table->_updateContentSize();
    return table;
}

bool QYTableView::initWithViewSize(const engine::Size& size, engine::Node* container) {
    if (!ScrollView::initWithViewSize(size, container)) return false;
    m_pCellsUsed = new engine::IdSortedArray;
    m_pCellsFreed = new engine::Dictionary;
    m_indices.clear();
    m_vordering = kQYTableViewFillBottomUp;
    setDirection(Vertical);
    setListener(this);
    return true;
}

unsigned QYTableView::cellCount() { return m_data_source ? m_data_source->numberOfCellsInTableView(this) : 0; }

float QYTableView::lastRowExtent() const {
    if (m_cell_rects.empty()) return 0;
    const engine::Rect& last = m_cell_rects.back();
    return direction() == Horizontal ? last.size.width : last.size.height;
}

// Rebuilds the row rectangles, or without force only fills them when there are none. They are the
// same for both fill orders: heights 100, 200 and 50 start at 0, 100 and 300, and top-down order
// is applied later, when a cell is placed or searched for. A changed count or size in the data
// source goes unnoticed until a forced call.
void QYTableView::_initCellPosition(bool force) {
    if (!force && !m_cell_rects.empty()) return;
    if (m_data_source == nullptr) return;
    m_cell_rects.clear();
    const unsigned count = cellCount();
    m_cell_rects.reserve(count);
    double along = 0;  // summed in double precision
    for (unsigned i = 0; i < count; ++i) {
        engine::Size size = m_data_source->cellSizeForTable(this, static_cast<int>(i));
        if (direction() == Horizontal) {
            m_cell_rects.emplace_back(static_cast<float>(along), 0, size.width, size.height);
            if (traceLog())
                engine::log("%d cell x=%f height=%f _initCellPosition", i, along, static_cast<double>(size.height));
            along += size.width;
        } else {
            m_cell_rects.emplace_back(0, static_cast<float>(along), size.width, size.height);
            if (traceLog()) engine::log("%d cell y=%f height=%f", i, along, static_cast<double>(size.height));
            along += size.height;
        }
    }
}

// The content ends at the far edges of the last rectangle, so heights 100, 200 and 50 give 350. In
// a vertical table the width is that of the last row alone.
void QYTableView::_updateContentSize() {
    _initCellPosition(false);
    engine::Size size;
    if (!m_cell_rects.empty()) {
        const engine::Rect& last = m_cell_rects.back();
        size = engine::Size(last.getMaxX(), last.getMaxY());
    }
    setContentSize(size);
    // The scroll position is kept unless the direction has changed since the last update or
    // reloadData has put -1 here. The content size is set first because the minimum offset depends
    // on it.
    if (m_eOldDirection != direction()) {
        // The top of the content at the top of the view.
        setOffset(direction() == Horizontal ? engine::Point(0, 0) : engine::Point(0, minOffset().y));
        m_eOldDirection = direction();
    }
}

// Both edges of a row count as inside, so a shared edge goes to the lower index: with rows of 100,
// an offset of 200 gives row 1, not 2. Anything below 1 gives row 0 and anything past the rows
// gives the last, so a list pulled beyond its ends still finds a row.
int QYTableView::indexAtOffset(const engine::Point& offset) const {
    const bool horizontal = direction() == Horizontal;
    const float at = horizontal ? offset.x : offset.y;
    if (at < 1.0f) return 0;
    for (size_t i = 0; i < m_cell_rects.size(); ++i) {
        const engine::Rect& r = m_cell_rects[i];
        const float start = horizontal ? r.origin.x : r.origin.y;
        const float extent = horizontal ? r.size.width : r.size.height;
        if (start <= at && at <= start + extent) return static_cast<int>(i);
    }
    return static_cast<int>(m_cell_rects.size()) - 1;
}

int QYTableView::_indexFromOffset(engine::Point offset) {
    const int count = static_cast<int>(cellCount());
    // Top-down order shows cell 0 at the top while its rectangle starts at 0, so the height is
    // flipped. Callers have already taken off lastRowExtent(), and taking it off here cancels
    // that: with content 1000 and a last row of 100, a point at 950 arrives as 850 and becomes
    // 1000 - 850 - 100 = 50.
    if (m_vordering == kQYTableViewFillTopDown) offset.y = container()->contentSize().height - offset.y - lastRowExtent();
    int index = indexAtOffset(offset);
    if (index < 1) index = 0;
    // An empty table ends here too: index 0 is above count - 1 = -1, so the answer is -1.
    if (index > count - 1) index = -1;
    return index;
}

// The bottom-left corner of a row in the container. Bottom-up uses the rectangle's origin as it
// is; top-down flips it, so in a content of 900 the first row, 200 high, sits at 900 - 0 - 200 =
// 700.
engine::Point QYTableView::_offsetFromIndex(unsigned index) {
    engine::Point at = index < m_cell_rects.size() ? m_cell_rects[index].origin : engine::Point(0, 0);
    const engine::Size size = m_data_source->cellSizeForTable(this, static_cast<int>(index));
    if (m_vordering == kQYTableViewFillTopDown) at.y = container()->contentSize().height - at.y - size.height;
    return at;
}

void QYTableView::_setIndexForCell(unsigned index, QYTableViewCell* cell) {
    // _offsetFromIndex gives a bottom-left corner, so the cell has to be anchored there.
    cell->setAnchorPoint(engine::Point(0, 0));
    cell->setPosition(_offsetFromIndex(index));
    cell->setIndex(index);
}

void QYTableView::onScrolled(engine::ScrollView* /*view*/) {
    const unsigned count = cellCount();
    if (count == 0) return;
    if (m_delegate) m_delegate->onScrolled(this);
    _initCellPosition(false);

    // The window measured in container units: a view 1000 high at scale 2 shows only 500 of the
    // content.
    const float windowHeight = viewSize().height / container()->scaleY();
    const float windowWidth = viewSize().width / container()->scaleX();
    const unsigned last = count - 1;
    const engine::Point contentOffset = offset();
    // At scale 1 this is the container point at the view's bottom-left corner. Bottom-up, an
    // offset of -300 with a window of 1000 searches at 300 for the start and at 1300 for the end.
    engine::Point at(-contentOffset.x, -contentOffset.y);
    // Top-down indexes grow downwards, so the start is searched at the window's top edge and the
    // end at its bottom edge.
    if (m_vordering == kQYTableViewFillTopDown) at.y += windowHeight - lastRowExtent();
    int start = _indexFromOffset(at);
    if (start == -1) start = static_cast<int>(last);
    if (m_vordering == kQYTableViewFillTopDown)
        at.y -= windowHeight;
    else
        at.y += windowHeight;
    at.x += windowWidth;
    int end = _indexFromOffset(at);
    if (end == -1) end = static_cast<int>(last);

    // Cells are recycled before new ones are requested, so that dequeueCell can hand these same
    // cells back. The cells in use are in index order, so checking the first and the last is
    // enough; _moveCellOutOfSight removes each from m_pCellsUsed, which lets the loops finish.
    while (m_pCellsUsed->count() > 0) {
        auto* cell = static_cast<QYTableViewCell*>(m_pCellsUsed->first());
        if (static_cast<int>(cell->index()) >= start) break;
        _moveCellOutOfSight(cell);
    }
    while (m_pCellsUsed->count() > 0) {
        auto* cell = static_cast<QYTableViewCell*>(m_pCellsUsed->last());
        const unsigned index = cell->index();
        if (index > last || static_cast<int>(index) <= end) break;
        _moveCellOutOfSight(cell);
    }
    for (int i = start; i <= end; ++i) {
        // Rows that already have a cell are left alone, so a small scroll within the same rows
        // asks the data source for no cells.
        if (!hasIndex(static_cast<unsigned>(i))) updateCellAtIndex(static_cast<unsigned>(i));
    }
}

void QYTableView::onZoomed(engine::ScrollView* /*view*/) {}

void QYTableView::reloadData() {
    // No real direction equals -1, so _updateContentSize goes back to the start of the list.
    m_eOldDirection = -1;
    _initCellPosition(true);
    // Done while the cell still has its index and place, so the delegate can undo the highlight
    // before the cell is pooled.
    dropTouchedCell();
    // The loop goes by position and empties the list only afterwards, because detachCell takes
    // away the indexes that a removal by ID would need.
    for (int i = 0; i < m_pCellsUsed->count(); ++i) {
        auto* cell = static_cast<QYTableViewCell*>(m_pCellsUsed->at(i));
        if (m_delegate) m_delegate->tableCellWillRecycle(this, cell);
        _pushCellToFreed(cell);
        detachCell(cell);
    }
    m_indices.clear();
    m_pCellsUsed->clear();
    _updateContentSize();
    if (cellCount() > 0) onScrolled(this);
}

QYTableViewCell* QYTableView::cellAtIndex(unsigned index) const {
    if (!hasIndex(index)) return nullptr;
    return static_cast<QYTableViewCell*>(m_pCellsUsed->findByID(index));
}

QYTableViewCell* QYTableView::usedCellAt(int i) const {
    return m_pCellsUsed ? static_cast<QYTableViewCell*>(m_pCellsUsed->at(i)) : nullptr;
}

void QYTableView::updateCellAtIndex(unsigned index) {
    if (index == engine::IndexedCell::kInvalidIndex || index >= cellCount()) return;
    // The old cell goes to its pool first, so the data source may get the very same cell back from
    // dequeueCell and refill it.
    if (QYTableViewCell* old = cellAtIndex(index)) _moveCellOutOfSight(old);
    QYTableViewCell* cell = m_data_source->tableCellAtIndex(this, index);
    if (cell == nullptr) {
        // The index is not recorded, so the row stays blank and the next scroll that covers it
        // asks again.
        engine::log("QYTableView: no cell for index %u", index);
        return;
    }
    _setIndexForCell(index, cell);
    _addCellIfNecessary(cell);
}

// The data source must already count the new row: an index at or above its count returns at once.
void QYTableView::insertCellAtIndex(unsigned index) {
    if (index == engine::IndexedCell::kInvalidIndex || index >= cellCount()) return;
    const int from = m_pCellsUsed->indexOfID(index);
    if (from >= 0) {
        // Every cell from that index on moves one place down the list, last first.
        for (int i = m_pCellsUsed->count() - 1; i >= from; --i) {
            auto* cell = static_cast<QYTableViewCell*>(m_pCellsUsed->at(i));
            eraseIndex(cell->index());
            _setIndexForCell(cell->index() + 1, cell);
            insertIndex(cell->index());
        }
    }
    if (QYTableViewCell* cell = m_data_source->tableCellAtIndex(this, index)) {
        _setIndexForCell(index, cell);
        _addCellIfNecessary(cell);
    }
    _updateContentSize();
}

void QYTableView::removeCellAtIndex(unsigned index) {
    if (index == engine::IndexedCell::kInvalidIndex || index >= cellCount()) return;
    QYTableViewCell* cell = cellAtIndex(index);
    if (cell == nullptr) return;
    const int at = m_pCellsUsed->indexOfID(index);
    _moveCellOutOfSight(cell);
    // The removed cell has left the list, so its old position now holds the next one. Going
    // upwards, each cell moves into the number just freed: 4 becomes 3, then 5 becomes 4.
    for (int i = at; i < m_pCellsUsed->count(); ++i) {
        auto* next = static_cast<QYTableViewCell*>(m_pCellsUsed->at(i));
        eraseIndex(next->index());
        _setIndexForCell(next->index() - 1, next);
        insertIndex(next->index());
    }
}

QYTableViewCell* QYTableView::dequeueCell(const std::string& name) {
    if (m_pCellsFreed == nullptr || m_pCellsFreed->count() == 0) return nullptr;
    return _getCellFromFreed(name);
}

// Recycles one cell in use. The delegate is told first, while the cell still has its index and
// parent.
void QYTableView::_moveCellOutOfSight(QYTableViewCell* cell) {
    if (m_delegate) m_delegate->tableCellWillRecycle(this, cell);
    // The pool takes its reference before the cell leaves the cells in use.
    _pushCellToFreed(cell);
    // The touched cell is a plain pointer; kept past this point, it could tap a cell that has
    // since been refilled for another row.
    if (cell == m_pTouchedCell) dropTouchedCell();
    // Read before detachCell resets the cell, since both removals below need the number.
    const unsigned index = cell->index();
    m_pCellsUsed->removeByID(index);
    eraseIndex(index);
    detachCell(cell);
}

void QYTableView::detachCell(QYTableViewCell* cell) {
    cell->reset();
    if (cell->parent() == container()) container()->removeChild(cell, true);
}

void QYTableView::_pushCellToFreed(QYTableViewCell* cell) {
    const std::string name = cell->getTableCellName();
    auto* pool = static_cast<engine::Array*>(m_pCellsFreed->get(name));
    if (pool == nullptr) {
        pool = new engine::Array;
        m_pCellsFreed->set(name, pool);
        // The dictionary now holds the pool, so the reference from new is given up.
        pool->release();
    }
    pool->add(cell);
}

QYTableViewCell* QYTableView::_getCellFromFreed(const std::string& name) {
    auto* pool = static_cast<engine::Array*>(m_pCellsFreed->get(name));
    if (pool == nullptr || pool->empty()) return nullptr;
    auto* cell = static_cast<QYTableViewCell*>(pool->at(0));
    // The pool may hold the last reference, so one is taken before the removal and then handed to
    // the autorelease pool. Cells are added at the back and taken from the front, so the oldest
    // goes out first.
    cell->retain();
    pool->removeAt(0);
    cell->autorelease();
    return cell;
}

std::vector<QYTableViewCell*> QYTableView::pooledCells(const std::string& name) const {
    std::vector<QYTableViewCell*> cells;
    auto* pool = m_pCellsFreed ? static_cast<engine::Array*>(m_pCellsFreed->get(name)) : nullptr;
    if (pool == nullptr) return cells;
    for (engine::RefCounted* cell : *pool) cells.push_back(static_cast<QYTableViewCell*>(cell));
    return cells;
}

// The cell must already have its index from _setIndexForCell, because both records below are
// sorted by it.
void QYTableView::_addCellIfNecessary(QYTableViewCell* cell) {
    if (cell->parent() != container()) container()->addChild(cell);
    if (traceLog()) engine::log("m_pCellsUsed cur:%d", m_pCellsUsed->count());
    m_pCellsUsed->insertByID(cell);
    if (traceLog()) engine::log("m_pCellsUsed cur:%d cell=%p", m_pCellsUsed->count(), static_cast<void*>(cell));
    insertIndex(cell->index());
}

// Keeps m_indices sorted and free of duplicates, which the binary search in hasIndex relies on.
void QYTableView::insertIndex(unsigned index) {
    auto at = std::lower_bound(m_indices.begin(), m_indices.end(), index);
    if (at == m_indices.end() || *at != index) m_indices.insert(at, index);
}

void QYTableView::eraseIndex(unsigned index) {
    auto at = std::lower_bound(m_indices.begin(), m_indices.end(), index);
    if (at != m_indices.end() && *at == index) m_indices.erase(at);
}

bool QYTableView::hasIndex(unsigned index) const { return std::binary_search(m_indices.begin(), m_indices.end(), index); }

void QYTableView::setVerticalFillOrder(QYTableViewVerticalFillOrder order) {
    if (order == m_vordering) return;
    m_vordering = order;
    // The rectangles suit both orders, but the placed cells do not, so they are all recycled and
    // laid out again.
    if (m_pCellsUsed->count() > 0) reloadData();
}

void QYTableView::scrollToRowAtIndexPath(int row) {
    _initCellPosition(false);
    engine::Rect rect;
    if (!m_cell_rects.empty()) {
        // A row beyond the list scrolls to the nearest end.
        const int last = static_cast<int>(m_cell_rects.size()) - 1;
        rect = m_cell_rects[static_cast<size_t>(std::max(0, std::min(row, last)))];
    }
    const engine::Point min = minOffset();
    engine::Point target = offset();
    const float sx = container()->scaleX(), sy = container()->scaleY();
    if (direction() == Horizontal) {
        target.x = -rect.origin.x * sx;
        target.x = std::max(min.x, std::min(target.x, 0.0f));
    } else {
        // The row's top edge, in the container, meets the view's top edge.
        const float top = m_vordering == kQYTableViewFillTopDown ? container()->contentSize().height - rect.origin.y
                                                                : rect.getMaxY();
        // With a view of 1000 at scale 1, a row whose top is at 1050 needs an offset of -50. The
        // minimum is applied last on the next line, so it wins if it is above 0.
        target.y = viewSize().height - top * sy;
        target.y = std::max(min.y, std::min(target.y, 0.0f));
    }
    setOffset(target, true);
}

void QYTableView::setDirection(int direction) {
    ScrollView::setDirection(direction);
    // Rectangles stacked along the other axis are useless now, so they are rebuilt by force.
    _initCellPosition(true);
}

void QYTableView::dropTouchedCell() {
    QYTableViewCell* cell = m_pTouchedCell;
    // Cleared before the delegate is told, so a reload made from that call does not unhighlight
    // the cell a second time.
    m_pTouchedCell = nullptr;
    m_touched_by = nullptr;
    if (cell && m_delegate) m_delegate->tableCellUnhighlight(this, cell);
}

bool QYTableView::touchBegan(engine::Touch* touch) {
    if (!isVisible()) return false;
    const bool claimed = ScrollView::touchBegan(touch);
    if (claimed && trackedTouchCount() == 1) {
        // Only a touch the scroll view took picks a cell: a refused one belongs to nobody here.
        engine::Point point = container()->worldToNode(touch->location());
        // Makes up for the extent that _indexFromOffset takes off again in top-down order.
        if (m_vordering == kQYTableViewFillTopDown) point.y -= lastRowExtent();
        const int index = _indexFromOffset(point);
        m_pTouchedCell = index == -1 ? nullptr : cellAtIndex(static_cast<unsigned>(index));
        m_touched_by = touch;
        if (m_pTouchedCell && m_delegate) m_delegate->tableCellHighlight(this, m_pTouchedCell);
    } else if (trackedTouchCount() > 1) {
        // A second finger means the gesture is no longer a tap.
        dropTouchedCell();
    }
    return claimed;
}

void QYTableView::touchMoved(engine::Touch* touch) {
    ScrollView::touchMoved(touch);
    // Once the scroll view counts the touch as moved, the gesture is a scroll and its end taps
    // nothing.
    if (m_pTouchedCell && isTouchMoved()) dropTouchedCell();
}

void QYTableView::touchCancelled(engine::Touch* touch) {
    ScrollView::touchCancelled(touch);
    dropTouchedCell();
}

void QYTableView::touchEnded(engine::Touch* touch) {
    // A table hidden during the touch taps nothing, but the scroll view still lets the touch go.
    if (!isVisible()) dropTouchedCell();
    // Only the end of the touch that picked the cell taps it.
    QYTableViewCell* cell = touch == m_touched_by ? m_pTouchedCell : nullptr;
    if (cell != nullptr) {
        // Forgotten before the callbacks, so a reload made inside them finds no touched cell to
        // unhighlight again.
        m_pTouchedCell = nullptr;
        m_touched_by = nullptr;
        // The table's window on the screen, not its content: a list shorter than the window
        // shows its rows at the window's top, above the content's own box.
        const engine::Rect box = viewRectInWorld();
        if (m_delegate) {
            // A highlighted cell is always unhighlighted; only a touch that ends on the table taps it.
            m_delegate->tableCellUnhighlight(this, cell);
            if (box.containsPoint(touch->location())) m_delegate->tableCellTouched(this, cell, touch);
        }
    }
    ScrollView::touchEnded(touch);
}
