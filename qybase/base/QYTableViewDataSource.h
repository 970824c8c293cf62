#pragma once
// What a QYTableView asks of the screen that fills it.
//
// The table asks numberOfCellsInTableView and cellSizeForTable for every index when it lays out
// its rows (at creation, on reloadData, when the direction is set), cellSizeForTable again each
// time it places a cell, and tableCellAtIndex for each index that comes into view. A
// tableCellAtIndex first asks dequeueCell for a recycled cell of the kind it wants and fills
// that anew; only when there is none does it make a new cell (autoreleased). The data source is
// called inside QYTableView::create, before the screen holds the table.

#include "engine/Geometry.h"

class QYTableView;
class QYTableViewCell;

class QYTableViewDataSource {
public:
    virtual ~QYTableViewDataSource() = default;
    virtual engine::Size cellSizeForTable(QYTableView* table, int index) = 0;
    virtual QYTableViewCell* tableCellAtIndex(QYTableView* table, unsigned index) = 0;
    virtual unsigned numberOfCellsInTableView(QYTableView* table) = 0;
};
