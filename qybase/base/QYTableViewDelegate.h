#pragma once
// What a QYTableView tells the screen that listens to it: the scroll view's two reports
// (scrolled, zoomed), a tap on a cell, and a cell's highlight, unhighlight and recycling. Every
// call is skipped while the table has no delegate.

#include "engine/ScrollView.h"

namespace engine {
class Touch;
}
class QYTableView;
class QYTableViewCell;

class QYTableViewDelegate : public engine::ScrollViewListener {
public:
    ~QYTableViewDelegate() override = default;
    virtual void tableCellTouched(QYTableView* table, QYTableViewCell* cell, engine::Touch* touch) = 0;
    virtual void tableCellHighlight(QYTableView* /*table*/, QYTableViewCell* /*cell*/) {}
    virtual void tableCellUnhighlight(QYTableView* /*table*/, QYTableViewCell* /*cell*/) {}
    virtual void tableCellWillRecycle(QYTableView* /*table*/, QYTableViewCell* /*cell*/) {}
};
