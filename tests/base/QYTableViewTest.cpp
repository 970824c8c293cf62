// The table view over the engine's scroll view: the rows it lays out, the cells in use while a
// long table scrolls down and up (checked after every step), the pools that make new cells
// unnecessary once warm, short content, reloads, touches with a second finger or a drag, and
// scrolling to a row. Its picture is in QYTableViewPictureTest.cpp.

#include "base/QYTableView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/ActionManager.h"
#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/ReleasePool.h"
#include "engine/Scheduler.h"
#include "engine/Testing.h"
#include "engine/TouchDispatcher.h"
#include "support/PlainTable.h"

namespace {

using engine::Point;
using engine::Rect;
using engine::Size;
using testsupport::PlainCell;
using testsupport::PlainTable;

const Size kView(300, 400);

class QYTableViewTest : public ::testing::Test {
protected:
    void SetUp() override { engine::testing::resetAll(); }
    void TearDown() override {
        // make calls onEnter itself, with no scene to do it, so onExit has to be called by hand
        // too, while the reference is still held. A test that has already set table_ to null is
        // passed over.
        if (table_) table_->onExit();
        table_ = nullptr;
        engine::testing::resetAll();
    }

    // A table over the source, on the stage, held for the test.
    QYTableView* make(PlainTable& source) {
        QYTableView* table = QYTableView::create(&source, kView, engine::ScrollView::Vertical);
        table->setDelegate(&source);
        // Holds a reference, so the raw pointer the test works with stays valid when the release
        // pool is drained.
        table_ = table;
        table->onEnter();
        return table;
    }

    // The table's rules, after every step: the index list is the cells in use, in order; each
    // cell in use is a child of the container at its row, filled for its index; each pooled cell
    // has no index and no parent and sits in one pool once; every row that meets the window has
    // its cell.
    static void expectInvariants(QYTableView* table, const PlainTable& source) {
        std::vector<unsigned> used;
        for (int i = 0; i < table->usedCellCount(); ++i) {
            auto* cell = static_cast<PlainCell*>(table->usedCellAt(i));
            used.push_back(cell->index());
            EXPECT_EQ(cell->parent(), table->container()) << cell->index();
            // Stops before the next line would read the list out of range. A failed ASSERT leaves
            // this helper only, and the calling test goes on.
            ASSERT_LT(cell->index(), table->cellRects().size());
            EXPECT_EQ(cell->position(), table->cellRects()[cell->index()].origin) << cell->index();
            EXPECT_EQ(cell->filledFor, cell->index());
            EXPECT_EQ(table->cellAtIndex(cell->index()), cell);
        }
        EXPECT_EQ(used, table->usedIndexes());
        EXPECT_TRUE(std::is_sorted(used.begin(), used.end()));
        std::vector<QYTableViewCell*> pooled = table->pooledCells("plain");
        for (QYTableViewCell* cell : pooled) {
            EXPECT_EQ(cell->parent(), nullptr);
            EXPECT_EQ(cell->index(), engine::IndexedCell::kInvalidIndex);
            EXPECT_EQ(std::count(pooled.begin(), pooled.end(), cell), 1);
        }
        // A cell that was made is either in use or in the pool, so one lost on the way, or one
        // dequeued and held by a test, would break the sum.
        EXPECT_EQ(table->usedCellCount() + static_cast<int>(pooled.size()), source.made);
        // The offset is the content's place in the view, negative once the content is the taller
        // one: at -80 the window covers 80 to 480 of the content.
        const float bottom = -table->offset().y;
        const float top = bottom + kView.height;
        for (size_t i = 0; i < table->cellRects().size(); ++i) {
            const Rect& r = table->cellRects()[i];
            // A row that merely touches an edge may or may not have a cell, with one unit left for
            // rounding. With the window at 80 to 480, row 0 from 0 to 80 is not demanded, since 80
            // > 81 fails.
            if (r.getMaxY() > bottom + 1 && r.getMinY() < top - 1) {
                EXPECT_NE(table->cellAtIndex(static_cast<unsigned>(i)), nullptr) << "row " << i << " in view";
            }
        }
    }

    static engine::RefPtr<engine::Touch> touchAt(int id, const Point& at) {
        return engine::RefPtr<engine::Touch>::adopt(new engine::Touch(id, at));
    }

    engine::RefPtr<QYTableView> table_;
};

TEST_F(QYTableViewTest, RowsAreStackedFromCellZeroAtTheBottomAndTheTopIsShownFirst) {
    PlainTable source(5);
    QYTableView* table = make(source);
    // The heights repeat 80, 100, 120 from cell 0 upwards, and each y is the sum of the heights
    // beneath: row 3 starts at 80 + 100 + 120 = 300. The sum of 480 in a view of 400 gives the
    // offset 400 - 480 = -80.
    const std::vector<Rect> expected = {Rect(0, 0, 300, 80), Rect(0, 80, 300, 100), Rect(0, 180, 300, 120),
                                        Rect(0, 300, 300, 80), Rect(0, 380, 300, 100)};
    ASSERT_EQ(table->cellRects().size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_TRUE(table->cellRects()[i].equals(expected[i])) << i;
    EXPECT_EQ(table->contentSize(), Size(300, 480));
    EXPECT_EQ(table->offset(), Point(0, -80)) << "the top of the content at the top of the view";
    EXPECT_EQ(table->usedIndexes(), (std::vector<unsigned>{0, 1, 2, 3, 4})) << "row 0 meets the window's edge";
    expectInvariants(table, source);
    EXPECT_EQ(table->getVerticalFillOrder(), kQYTableViewFillBottomUp);
    EXPECT_EQ(table->direction(), engine::ScrollView::Vertical);
}

TEST_F(QYTableViewTest, TheRowTraceIsWrittenOnlyWhenTurnedOn) {
    for (bool on : {false, true}) {
        SCOPED_TRACE(on);
        engine::LogCapture log;
        // The switch is static, so it belongs to the class and not to one table. It goes on before
        // make, where the rows are laid out, and off right after, so that no other table writes
        // the trace.
        QYTableView::setTraceLogEnabled(on);
        PlainTable source(2);
        make(source);
        QYTableView::setTraceLogEnabled(false);
        EXPECT_EQ(log.count("0 cell y=0.000000 height=80.000000"), on ? 1 : 0);
        EXPECT_EQ(log.count("1 cell y=80.000000 height=100.000000"), on ? 1 : 0);
        EXPECT_EQ(log.count("m_pCellsUsed cur:1 cell="), on ? 1 : 0);
        EXPECT_EQ(log.count("m_pCellsUsed cur:0"), on ? 1 : 0);
        // source ends with this round of the loop, so the table leaves the stage now. With table_
        // null, TearDown does not call onExit a second time.
        table_->onExit();
        table_ = nullptr;
    }
}

TEST_F(QYTableViewTest, ALongTableScrolledDownAndUpKeepsItsRulesAndMakesNoCellOnceWarm) {
    PlainTable source(200);
    QYTableView* table = make(source);
    expectInvariants(table, source);
    // 200 rows make 66 times 300 plus 80 and 100, which is 19980, so the minimum offset is 400 -
    // 19980 = -19580, with row 199 at the top.
    const float min = table->minOffset().y;
    ASSERT_EQ(table->offset().y, min);
    // Down to the bottom of the content (offset 0) and back up, in uneven steps.
    int made = 0;
    for (int pass = 0; pass < 2; ++pass) {
        for (float y = min; y < 0; y += 37.5f) {
            table->setOffset(Point(0, std::min(y, 0.0f)));
            expectInvariants(table, source);
            // Lets go of what only the release pool still holds, so a cell the table kept without
            // a reference of its own would not live on by chance until the next check.
            engine::ReleasePool::shared().drain();
        }
        // The steps of 37.5 do not add up to 19580, so the loop stops short of the end and the
        // offset is put there.
        table->setOffset(Point(0, 0));
        EXPECT_EQ(table->usedIndexes().front(), 0u);
        for (float y = 0; y > min; y -= 53.0f) {
            table->setOffset(Point(0, y));
            expectInvariants(table, source);
            engine::ReleasePool::shared().drain();
        }
        table->setOffset(Point(0, min));
        EXPECT_EQ(table->usedIndexes().back(), 199u);
        // Taken after one full way down and up; the second pass then has to manage with the cells
        // that exist.
        if (pass == 0) made = source.made;
    }
    EXPECT_EQ(source.made, made) << "the second pass made new cells";
    EXPECT_LE(made, 8) << "a window of 400 holds at most six rows; the pool covers the turnover";
    // A jump across the table takes its cells from the pool as well.
    table->setOffset(Point(0, min / 2));
    expectInvariants(table, source);
    EXPECT_EQ(source.made, made);
}

TEST_F(QYTableViewTest, ADequeuedCellIsTheOldestOfItsNameAndLeavesThePool) {
    PlainTable source(200);
    QYTableView* table = make(source);
    EXPECT_EQ(table->dequeueCell("plain"), nullptr) << "nothing recycled yet";
    const unsigned top = table->usedIndexes().back();
    QYTableViewCell* first = table->cellAtIndex(top);
    QYTableViewCell* second = table->cellAtIndex(top - 1);
    // Removing the last row's cell, then the new last one's, pools them in that order.
    table->removeCellAtIndex(top);
    table->removeCellAtIndex(top - 1);
    std::vector<QYTableViewCell*> pooled = table->pooledCells("plain");
    ASSERT_EQ(pooled.size(), 2u);
    EXPECT_EQ(pooled[0], first);
    EXPECT_EQ(pooled[1], second);
    EXPECT_EQ(table->dequeueCell("other"), nullptr);
    // Taking a cell removes it from the pool, so this RefPtr holds it for the checks that follow.
    // The pool gives out in the order it took in: the top row's cell was removed first and comes
    // back first.
    engine::RefPtr<QYTableViewCell> taken = table->dequeueCell("plain");
    EXPECT_EQ(taken.get(), first);
    EXPECT_EQ(table->pooledCells("plain"), std::vector<QYTableViewCell*>{second});
    EXPECT_EQ(source.recycled, 2);
}

TEST_F(QYTableViewTest, AnEmptySourceGivesNoRowsAndNoCells) {
    PlainTable source(0);
    QYTableView* table = make(source);
    EXPECT_TRUE(table->cellRects().empty());
    EXPECT_EQ(table->contentSize(), Size(0, 0));
    EXPECT_EQ(table->usedCellCount(), 0);
    table->setOffset(Point(0, -50));
    EXPECT_EQ(table->usedCellCount(), 0);
    EXPECT_EQ(source.scrolled, 0) << "the delegate hears no scroll of an empty table";
    EXPECT_EQ(table->cellAtIndex(0), nullptr);
    // There is no index 0 in an empty table, so these three calls must pass without effect, and
    // the insert must not make the source build a cell.
    table->updateCellAtIndex(0);
    table->removeCellAtIndex(0);
    table->insertCellAtIndex(0);
    EXPECT_EQ(source.made, 0);
}

TEST_F(QYTableViewTest, ShortContentSitsAtTheTopAndScrollingToARowKeepsItThere) {
    PlainTable source(3);  // 300 units in a view of 400
    QYTableView* table = make(source);
    // Content shorter than the view has a positive minimum offset, 400 - 300 = 100, which puts its
    // top at the view's top and leaves the gap beneath. That minimum is greater than the upper
    // limit of 0, so the two limits contradict each other and the minimum has to be applied last.
    EXPECT_EQ(table->offset(), Point(0, 100));
    EXPECT_EQ(table->usedIndexes(), (std::vector<unsigned>{0, 1, 2}));
    for (int row : {0, 2, 7, -1}) {
        SCOPED_TRACE(row);
        table->scrollToRowAtIndexPath(row);
        table->settle();
        EXPECT_EQ(table->offset(), Point(0, 100)) << "the minimum offset wins";
    }
}

// A row scrolled to has its top edge at the view's top edge, unless that would show past either
// end of the content, which then ends at the nearest end.
TEST_F(QYTableViewTest, ScrollingToARowBringsItIntoView) {
    PlainTable source(200);
    QYTableView* table = make(source);
    const float min = table->minOffset().y;
    struct Row {
        int row;
        float offset;  // expected; NAN: the row's top at the view's top
    };
    // Row 197 ends at 19800 in the content, so its offset is 400 - 19800 = -19400. Row 3 ends at
    // 380 and would need 20, beyond the limit of 0, so it stops at 0. 250 and -4 are outside the
    // table and end where the last and the first row do.
    const Row rows[] = {{100, NAN}, {3, 0}, {0, 0}, {199, min}, {197, NAN}, {250, min}, {-4, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.row);
        // Starting from the middle gives the scroll a distance to cover in each case, without
        // which there would be no animation to see.
        table->setOffset(Point(0, min / 2));
        table->scrollToRowAtIndexPath(row.row);
        EXPECT_TRUE(table->isAnimating()) << "an animated scroll";
        table->settle();
        // NAN is unequal to everything, itself included, so it has to be asked for with isnan.
        if (std::isnan(row.offset)) {
            const Rect& r = table->cellRects()[static_cast<size_t>(row.row)];
            EXPECT_FLOAT_EQ(table->offset().y + r.getMaxY(), kView.height);
        } else {
            EXPECT_FLOAT_EQ(table->offset().y, row.offset);
        }
        if (row.row >= 0 && row.row < 200) {
            EXPECT_NE(table->cellAtIndex(static_cast<unsigned>(row.row)), nullptr) << "the row is on screen";
        }
        expectInvariants(table, source);
    }
}

TEST_F(QYTableViewTest, AReloadShowsTheTopAgainWithThePoolsKept) {
    PlainTable source(200);
    QYTableView* table = make(source);
    // Moved away from the top first, so that the offset after the reload shows the return. With
    // 150 rows the content is 15000 tall and the new minimum is -14600.
    table->setOffset(Point(0, -300));
    const int made = source.made;
    source.setRows(150);
    table->reloadData();
    EXPECT_EQ(table->cellRects().size(), 150u);
    EXPECT_EQ(table->offset().y, table->minOffset().y);
    EXPECT_EQ(table->usedIndexes().back(), 149u);
    expectInvariants(table, source);
    EXPECT_EQ(source.made, made) << "the reload reuses the recycled cells";
}

TEST_F(QYTableViewTest, TouchesHighlightAndTapTheCellUnderTheFinger) {
    PlainTable source(200);
    QYTableView* table = make(source);
    const unsigned top = table->usedIndexes().back();  // its row fills the top 100 units
    const Point onTop(150, 350);
    const Point onNext(150, 250);
    struct Row {
        const char* name;
        std::vector<std::string> heard;
        std::function<void()> gesture;
    };
    std::string t = std::to_string(top), n = std::to_string(top - 1);
    auto tap = [&](const Point& began, const Point& ended) {
        auto touch = touchAt(1, began);
        EXPECT_TRUE(table->touchBegan(touch.get()));
        touch->moveTo(ended);
        table->touchEnded(touch.get());
    };
    const Row rows[] = {
        {"a tap", {"highlight " + t, "unhighlight " + t, "touched " + t}, [&] { tap(onTop, onTop); }},
        {"a tap on the next row", {"highlight " + n, "unhighlight " + n, "touched " + n}, [&] { tap(onNext, onNext); }},
        {"a tap that ends off the table", {"highlight " + t, "unhighlight " + t}, [&] { tap(onTop, Point(400, 350)); }},
        {"a drag", {"highlight " + t, "unhighlight " + t},
         [&] {
             auto touch = touchAt(1, onTop);
             table->touchBegan(touch.get());
             // The move of 30 units is reported through touchMoved, so the touch counts as a drag:
             // the row loses its highlight and the end reports no tap.
             touch->moveTo(onTop + Point(0, -30));
             table->touchMoved(touch.get());
             table->touchEnded(touch.get());
         }},
        {"a second finger", {"highlight " + t, "unhighlight " + t},
         [&] {
             auto first = touchAt(1, onTop);
             auto second = touchAt(2, onNext);
             // With a second finger down the gesture is no tap any more: the first row loses its
             // highlight, the second row gets none, and neither finger's end is reported as
             // touched.
             table->touchBegan(first.get());
             table->touchBegan(second.get());
             table->touchEnded(second.get());
             table->touchEnded(first.get());
         }},
        {"a cancelled touch", {"highlight " + t, "unhighlight " + t},
         [&] {
             auto touch = touchAt(1, onTop);
             table->touchBegan(touch.get());
             table->touchCancelled(touch.get());
         }},
        // A finger outside the view is refused; it must not move the highlight off the first one.
        {"a refused touch beside a tracked one", {"highlight " + t, "unhighlight " + t, "touched " + t},
         [&] {
             auto first = touchAt(1, onTop);
             // 500 lies above the view's height of 400. Ending this refused touch must leave the
             // first finger's highlight and tap as they were.
             auto outside = touchAt(2, Point(150, 500));
             EXPECT_TRUE(table->touchBegan(first.get()));
             EXPECT_FALSE(table->touchBegan(outside.get()));
             table->touchEnded(outside.get());
             table->touchEnded(first.get());
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        source.heard.clear();
        row.gesture();
        // A drag can leave the table away from its place or still moving. Settling it and going
        // back to the minimum offset puts the top row under onTop again for the next gesture.
        table->settle();
        table->setOffset(Point(0, table->minOffset().y));
        EXPECT_EQ(source.heard, row.heard);
    }
    table->setVisible(false);
    auto touch = touchAt(1, onTop);
    source.heard.clear();
    EXPECT_FALSE(table->touchBegan(touch.get())) << "a hidden table takes no touch";
    EXPECT_TRUE(source.heard.empty());
}

TEST_F(QYTableViewTest, TopDownFillPutsCellZeroAtTheTop) {
    PlainTable source(200);
    QYTableView* table = make(source);
    // The order changes on a table that is already filled, so its cells have to be placed anew:
    // cell 0 moves from y = 0 to 19980 - 80 = 19900.
    table->setVerticalFillOrder(kQYTableViewFillTopDown);
    ASSERT_EQ(table->getVerticalFillOrder(), kQYTableViewFillTopDown);
    const float height = table->contentSize().height;
    EXPECT_EQ(table->usedIndexes().front(), 0u);
    QYTableViewCell* first = table->cellAtIndex(0);
    ASSERT_NE(first, nullptr);
    EXPECT_FLOAT_EQ(first->position().y, height - 80);
    table->scrollToRowAtIndexPath(100);
    table->settle();
    QYTableViewCell* row = table->cellAtIndex(100);
    ASSERT_NE(row, nullptr);
    // The position is the cell's lower edge, so the height is added to get the top edge, which
    // must meet the view's top at 400.
    EXPECT_FLOAT_EQ(table->offset().y + row->position().y + PlainTable::heightOf(100), kView.height);
    // 395 is 5 units under the view's top edge and so inside row 100, which covers 400 down to 300
    // after the scroll.
    auto touch = touchAt(1, Point(150, 395));
    source.heard.clear();
    table->touchBegan(touch.get());
    table->touchEnded(touch.get());
    EXPECT_EQ(source.heard, (std::vector<std::string>{"highlight 100", "unhighlight 100", "touched 100"}));
}

}  // namespace
