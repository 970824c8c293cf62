/*
 * Drives a scroll view with set offsets, injected drags and dispatched touches, and judges it by
 * the offsets it reports to a listener and by where it comes to rest. Coasting and animation
 * advance only when a test steps the shared scheduler or calls settle(), so tests can look at the
 * view between steps. The scheduler, the action manager and the touch dispatcher are shared by all
 * tests and are reset around each one. The largest test puts a recycling table behind the listener
 * to show that scroll reports alone are enough to lay out rows.
 */
#include "engine/ActionManager.h"
#include "engine/Scheduler.h"
#include "engine/ScrollView.h"
#include "engine/TouchDispatcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "support/VisualFixture.h"

namespace {

using engine::Point;
using engine::Size;

// Keeps the offset as it was at each report, so tests can count reports and compare steps. A zoom
// report fails the test at once, since nothing here zooms.
struct Recorder : engine::ScrollViewListener {
    std::vector<Point> offsets;
    engine::ScrollView* view = nullptr;
    void onScrolled(engine::ScrollView* v) override {
        view = v;
        offsets.push_back(v->offset());
    }
    void onZoomed(engine::ScrollView*) override { ADD_FAILURE() << "zoom reported"; }
};

class ScrollViewTest : public testsupport::VisualTest {
protected:
    void SetUp() override {
        // The base goes first here and last in TearDown(), so the resets run while whatever it
        // sets up still exists. Resetting on both sides keeps timers, actions and touch handlers
        // from leaking in from other tests or out to them.
        VisualTest::SetUp();
        engine::Scheduler::shared().resetForTests();
        engine::ActionManager::shared().resetForTests();
        engine::TouchDispatcher::shared().resetForTests();
    }
    void TearDown() override {
        engine::Scheduler::shared().resetForTests();
        engine::ActionManager::shared().resetForTests();
        engine::TouchDispatcher::shared().resetForTests();
        VisualTest::TearDown();
    }
    // A 300 x 400 view at (100, 200) over content of `content`, listened to by rec.
    engine::ScrollView* make(const Size& content) {
        engine::ScrollView* v = engine::ScrollView::create(Size(300, 400));
        v->setPosition(Point(100, 200));
        v->setContentSize(content);
        // The view is given a plain pointer; `rec` is a fixture member, so it is still there while
        // TearDown() runs.
        v->setListener(&rec);
        return v;
    }
    static void tick(int n = 1, float dt = 1.0f / 60) {
        for (int i = 0; i < n; ++i) engine::Scheduler::shared().update(dt);
    }
    Recorder rec;
};

// The offset is the container's position. With 1000 units of content in a 400-unit view it runs
// from 400 - 1000 = -600, the top of the content, to 0, the bottom. Three calls with the same
// value give three reports, so a listener may not take a report as proof of a move.
TEST_F(ScrollViewTest, EverySetOffsetReportsEvenWhenUnchanged) {
    engine::ScrollView* v = make(Size(300, 1000));
    EXPECT_EQ(v->minOffset(), Point(0, -600));
    EXPECT_EQ(v->maxOffset(), Point(0, 0));
    EXPECT_EQ(v->contentSize(), Size(300, 1000));  // the container's, which drives the bounding box
    EXPECT_EQ(v->boundingBox().size, Size(300, 1000));
    v->setOffset(Point(0, -100));
    v->setOffset(Point(0, -100));
    v->setOffset(v->offset());
    ASSERT_EQ(rec.offsets.size(), 3u);
    EXPECT_EQ(rec.view, v);
    EXPECT_EQ(rec.offsets[2], Point(0, -100));
    EXPECT_EQ(v->container()->position(), Point(0, -100));
    EXPECT_EQ(v->reports().size(), 3u);
}

// A child added to the view gets the container as its parent, so code that walks up from it meets
// the container first. Removal goes through the view as well.
TEST_F(ScrollViewTest, ChildrenLandInTheContainer) {
    engine::ScrollView* v = make(Size(300, 1000));
    engine::Node* child = engine::Node::create();
    v->addChild(child, 3, 77);
    EXPECT_EQ(child->parent(), v->container());
    EXPECT_EQ(v->container()->childByTag(77), child);
    v->removeChild(child);
    EXPECT_EQ(v->container()->childrenCount(), 0);
}

TEST_F(ScrollViewTest, AnimatedOffsetMadeBeforeEnterRunsAfterEnterWithAReportEachStep) {
    engine::ScrollView* v = make(Size(300, 1000));
    // At 1/60 s a tick, 0.15 s takes 9 ticks. The 30 ticks before onEnter() would be more than
    // enough, so an offset still at 0 shows that the animation was held back, not slow.
    v->setOffset(Point(0, -300), true);
    tick(30);
    EXPECT_TRUE(rec.offsets.empty());  // off the stage: waiting, paused
    EXPECT_EQ(v->offset(), Point(0, 0));
    EXPECT_TRUE(v->isAnimating());

    v->onEnter();
    tick(4);  // 4/60 s of 0.15 s
    ASSERT_EQ(rec.offsets.size(), 4u);
    EXPECT_LT(rec.offsets[0].y, 0);
    EXPECT_GT(rec.offsets[3].y, -300);
    tick(10);
    EXPECT_EQ(v->offset(), Point(0, -300));
    EXPECT_EQ(rec.offsets.back(), Point(0, -300));
    EXPECT_FALSE(v->isAnimating());
    // The animation has ended by now, so the count must stay put: an idle view sends no reports.
    size_t reports = rec.offsets.size();
    EXPECT_GE(reports, 9u);
    tick(5);
    EXPECT_EQ(rec.offsets.size(), reports);
    v->onExit();
}

// For content shorter than the view the two limits swap order: 100 units in a 400-unit view give a
// min of 300 and a max of 0. The view then rests at min whichever way it is dragged, which puts
// the content at the top.
enum class End { AtMax, AtMin, Inside };

struct DragRow {
    const char* name;
    Size content;
    Point start;  // offset before the drag
    float dragY;  // finger movement
    End end;
};

TEST_F(ScrollViewTest, DragDeceleratesThenClampsAndShortContentEndsAtMin) {
    const DragRow rows[] = {
        {"a long drag up flings past the top and comes back", Size(300, 2000), Point(0, -1600), 400, End::AtMax},
        {"a small drag coasts on inside the content", Size(300, 2000), Point(0, -1600), 20, End::Inside},
        {"a drag past the bottom comes back", Size(300, 2000), Point(0, -1600), -300, End::AtMin},
        {"short content dragged down ends at min", Size(300, 100), Point(0, 300), -150, End::AtMin},
        {"short content dragged up ends at min", Size(300, 100), Point(0, 300), 150, End::AtMin},
    };
    for (const DragRow& row : rows) {
        SCOPED_TRACE(row.name);
        // The recorder is shared by all rows, so reports of the row before would spoil the checks
        // on the last offset and the count.
        rec.offsets.clear();
        engine::ScrollView* v = make(row.content);
        v->onEnter();
        v->setOffset(row.start);
        // Only the start has to lie in the view, which spans y 200 to 600; a drag of 400 ends at
        // 700 and one of -300 at 0.
        EXPECT_TRUE(v->injectDrag(Point(250, 300), Point(250, 300 + row.dragY), 4));
        // Read before settle(), so that the Inside case can tell coasting from the drag itself.
        Point released = v->offset();
        EXPECT_FALSE(v->isTouchMoved());
        EXPECT_EQ(v->trackedTouchCount(), 0);
        EXPECT_TRUE(v->isDecelerating());
        v->settle();
        EXPECT_FALSE(v->isDecelerating());
        EXPECT_FALSE(v->isAnimating());
        Point end = v->offset();
        switch (row.end) {
            case End::AtMax: EXPECT_EQ(end, v->maxOffset()); break;
            case End::AtMin: EXPECT_EQ(end, v->minOffset()); break;
            case End::Inside:
                EXPECT_GT(end.y, released.y);  // coasted on in the drag's direction
                EXPECT_GT(end.y, v->minOffset().y);
                EXPECT_LT(end.y, v->maxOffset().y);
                break;
        }
        EXPECT_EQ(rec.offsets.back(), end);
        EXPECT_GT(rec.offsets.size(), 3u);
        v->onExit();
    }
}

// A table laid out from the scroll reports alone, as the game's table view does: at every report
// the cells of the rows in view are exactly the used cells, in id order, and cells of rows that
// left the view go back to a pool for the rows that come in.
class RowTable : public engine::ScrollViewListener {
public:
    static constexpr int kRows = 200;
    static constexpr float kRowHeight = 100;

    // The offset is set before the listener, and the first layout is then made by the direct call
    // to onScrolled(). With 20000 units of content the first offset is 400 - 20000 = -19600.
    // Taking the listener's place means that the fixture's recorder hears nothing more from this
    // view.
    explicit RowTable(engine::ScrollView* view) : view_(view), used_(engine::IdSortedArray::create()) {
        used_->retain();
        view->setContentSize(Size(view->viewSize().width, kRows * kRowHeight));
        view->setOffset(view->minOffset());  // the first row at the top
        view->setListener(this);
        onScrolled(view);
    }
    ~RowTable() override {
        // The view outlives the table, so it must forget this pointer before the table is gone.
        view_->setListener(nullptr);
        used_->release();
    }

    void onScrolled(engine::ScrollView* view) override {
        ++reports;
        reported = view->offset();
        // The rows that overlap the view, in container space (row 0 at the top).
        float bottom = -view->offset().y, top = bottom + view->viewSize().height;
        // At offset -19600 the view covers 19600 to 20000, which gives rows 0 to 3. At -19550 it
        // cuts through two rows: first is floor(0.5) = 0 and last is ceil(4.5) - 1 = 4, five rows.
        // The clamps matter while the view is pulled past an end, where the sums run below row 0
        // or above row 199.
        int first = std::max(0, static_cast<int>(std::floor((kRows * kRowHeight - top) / kRowHeight)));
        int last = std::min(kRows - 1, static_cast<int>(std::ceil((kRows * kRowHeight - bottom) / kRowHeight)) - 1);
        // Runs from the back because removeAt() moves the later cells down; going forward would
        // skip one after each removal.
        for (int k = used_->count() - 1; k >= 0; --k) {
            engine::IndexedCell* cell = used_->at(k);
            if (static_cast<int>(cell->index()) >= first && static_cast<int>(cell->index()) <= last) continue;
            // The pool takes its reference first, as the next calls drop those of the container
            // and the array and could otherwise destroy the cell. The cell is taken out by
            // position, since reset() has by then wiped the index it could be found by.
            pool_.emplace_back(cell);
            cell->removeFromParent(false);
            cell->reset();
            used_->removeAt(k);
        }
        for (int row = first; row <= last; ++row) {
            if (used_->findByID(static_cast<unsigned>(row))) continue;
            engine::RefPtr<engine::IndexedCell> cell;
            if (pool_.empty()) {
                // adopt() takes over the reference that new gave, so the cell is not left with one
                // too many.
                cell = engine::RefPtr<engine::IndexedCell>::adopt(new engine::IndexedCell);
                ++made;
            } else {
                cell = pool_.back();
                pool_.pop_back();
            }
            // Has to come before insertByID(), which sorts by the id that the index supplies.
            cell->setIndex(static_cast<unsigned>(row));
            cell->setContentSize(Size(view->viewSize().width, kRowHeight));
            // Container space grows upwards, so row 0 sits at 199 * 100 = 19900 and row 199 at 0.
            cell->setPosition(Point(0, (kRows - 1 - row) * kRowHeight));
            view->addChild(cell.get());
            used_->insertByID(cell.get());
        }
        // The invariants, at every report.
        int expected = last >= first ? last - first + 1 : 0;
        bool ok = used_->count() == expected && view->container()->childrenCount() == expected;
        for (int k = 0; ok && k < used_->count(); ++k)
            ok = used_->at(k)->objectID() == static_cast<unsigned>(first + k) &&
                 used_->at(k)->parent() == view->container();
        // Counted, not asserted, so that hundreds of reports end in one check in the test.
        if (!ok) ++broken;
    }
    void onZoomed(engine::ScrollView*) override { ADD_FAILURE() << "zoom reported"; }

    // The row shown at the top of the view.
    int topRow() const { return used_->count() > 0 ? static_cast<int>(used_->first()->index()) : -1; }

    Point reported;  // the offset at the last report
    int reports = 0;
    int broken = 0;  // reports after which the invariants did not hold
    int made = 0;    // cells ever made

private:
    engine::ScrollView* view_;
    engine::IdSortedArray* used_;
    std::vector<engine::RefPtr<engine::IndexedCell>> pool_;
};

TEST_F(ScrollViewTest, TableOfTwoHundredRowsScrolledDownAndUpKeepsItsCells) {
    engine::ScrollView* v = make(Size(300, 1000));
    v->onEnter();
    RowTable table(v);
    EXPECT_EQ(table.topRow(), 0);
    EXPECT_EQ(table.made, 4);
    // Flings of 300 units, each left to coast and settle tick by tick, down the whole list and
    // back up.
    int unreported = 0;  // moves of the container that the table did not hear about
    // Each drag is centred on y 400, from 250 to 550 or back, so it stays inside the view. The
    // offset is compared after the drag and after each tick, which catches a move that came
    // without a report. The cap of 2000 ticks keeps a view that does not settle from hanging the
    // test. A failed ASSERT leaves only this lambda, not the test.
    auto fling = [&](float dy) {
        ASSERT_TRUE(v->injectDrag(Point(250, 400 - dy / 2), Point(250, 400 + dy / 2), 6));
        if (table.reported != v->offset()) ++unreported;
        for (int i = 0; i < 2000 && (v->isDecelerating() || v->isAnimating()); ++i) {
            tick();
            if (table.reported != v->offset()) ++unreported;
        }
    };
    for (int n = 0; n < 200 && v->offset().y < v->maxOffset().y; ++n) fling(300);
    EXPECT_EQ(v->offset(), v->maxOffset());
    // At the bottom, rows 196 to 199 fill the view.
    EXPECT_EQ(table.topRow(), RowTable::kRows - 4);
    // Cells of rows that left go to the pool before new rows ask for one, so the number made
    // follows the rows in view at one time, four or five, and not the 200 rows. The way back up
    // must then manage with these.
    int warm = table.made;
    EXPECT_LE(warm, 6) << "a view of 4 rows needs at most 6 cells";
    for (int n = 0; n < 200 && v->offset().y > v->minOffset().y; ++n) fling(-300);
    EXPECT_EQ(v->offset(), v->minOffset());
    EXPECT_EQ(table.topRow(), 0);
    EXPECT_EQ(table.made, warm) << "no new cells once the pool is warm";
    EXPECT_GT(table.reports, 400);
    EXPECT_EQ(table.broken, 0);
    EXPECT_EQ(unreported, 0);
    v->onExit();
}

TEST_F(ScrollViewTest, DecelerationRunsTickByTickAndShrinksByTheRate) {
    engine::ScrollView* v = make(Size(300, 5000));
    v->onEnter();
    // Far enough from both ends that neither the drag nor the coasting meets a limit, which would
    // change the steps.
    v->setOffset(Point(0, -4000));
    // 4 moves of 40 after the first crossing of the threshold: the last move is the fling.
    ASSERT_TRUE(v->injectDrag(Point(250, 300), Point(250, 500), 5));
    Point before = v->offset();
    // Leaves out the drag's own reports, so index 0 is the first coasting step. That one moves by
    // the full 40; the rate applies from the second on, which moves by 38.
    rec.offsets.clear();
    tick(1);
    ASSERT_EQ(rec.offsets.size(), 1u);
    EXPECT_FLOAT_EQ(rec.offsets[0].y - before.y, 40);
    tick(1);
    EXPECT_FLOAT_EQ(rec.offsets[1].y - rec.offsets[0].y, 40 * 0.95f);
    // |d| falls below 1 after n ticks with 40 * 0.95^n < 1: n = 72; then a 0.15 s clamp.
    tick(200);
    EXPECT_FALSE(v->isDecelerating());
    EXPECT_FALSE(v->isAnimating());
    // The steps add up to about 40 * (1 - 0.95^72) / 0.05 = 780, so 700 leaves some room.
    EXPECT_GT(v->offset().y, before.y + 700);
    v->onExit();
}

TEST_F(ScrollViewTest, TouchesAreRefusedWhenHiddenOutsideOrAlreadyTwo) {
    engine::ScrollView* v = make(Size(300, 1000));
    engine::Node* parent = engine::Node::create();
    parent->addChild(v);
    parent->onEnter();
    EXPECT_TRUE(engine::TouchDispatcher::shared().isRegistered(v));
    EXPECT_EQ(engine::TouchDispatcher::shared().priorityOf(v), 0);

    // The view covers x 100 to 400 and y 200 to 600: `outside` misses it by one unit and `edge` is
    // exactly its corner.
    engine::Touch outside(1, Point(99, 300)), edge(2, Point(100, 200)), inside(3, Point(200, 300)),
        third(4, Point(250, 350));
    EXPECT_FALSE(v->touchBegan(&outside));
    EXPECT_TRUE(v->touchBegan(&edge));  // the view's edges count
    EXPECT_TRUE(v->touchBegan(&inside));
    EXPECT_EQ(v->trackedTouchCount(), 2);
    EXPECT_FALSE(v->touchBegan(&third));
    v->touchCancelled(&edge);
    v->touchCancelled(&inside);
    EXPECT_EQ(v->trackedTouchCount(), 0);

    // The view itself stays visible; a hidden parent is enough to refuse the touch.
    parent->setVisible(false);
    EXPECT_FALSE(v->touchBegan(&inside));
    parent->setVisible(true);

    // A moved drag refuses a new finger until it ends.
    engine::Touch finger(5, Point(200, 300));
    ASSERT_TRUE(v->touchBegan(&finger));
    finger.moveTo(Point(200, 306));
    v->touchMoved(&finger);
    EXPECT_FALSE(v->isTouchMoved());  // 6 units: not yet a drag
    // Now 10 units from where the finger went down, though this move alone is only 4: the distance
    // counts from the start of the touch.
    finger.moveTo(Point(200, 310));
    v->touchMoved(&finger);
    EXPECT_TRUE(v->isTouchMoved());
    // Only one touch is tracked here, so the refusal comes from the drag under way and not from
    // the limit of two.
    EXPECT_FALSE(v->touchBegan(&third));
    v->touchEnded(&finger);

    parent->onExit();
    EXPECT_FALSE(engine::TouchDispatcher::shared().isRegistered(v));
}

TEST_F(ScrollViewTest, DispatchedDragScrollsAndDoesNotSwallow) {
    engine::ScrollView* v = make(Size(300, 1000));
    v->setOffset(Point(0, -600));
    // The dispatcher knows the view only once it has entered, so this must come before the drag.
    v->onEnter();
    rec.offsets.clear();
    engine::TouchDispatcher::shared().drag(Point(200, 300), Point(200, 400), 5);
    EXPECT_FALSE(rec.offsets.empty());
    EXPECT_GT(v->offset().y, -600);
    v->settle();
    EXPECT_LE(v->offset().y, 0);
    v->onExit();
}

TEST_F(ScrollViewTest, IdSortedArrayKeepsCellsInIdOrder) {
    engine::IdSortedArray* cells = engine::IdSortedArray::create();
    std::vector<engine::IndexedCell*> made;
    for (unsigned id : {5u, 1u, 3u, 9u}) {
        auto* c = new engine::IndexedCell;
        c->setIndex(id);
        cells->insertByID(c);
        // The array holds its own reference, so the pointers in `made` are good only while their
        // cell is in it; made[2] must not be used after id 3 is removed.
        c->release();
        made.push_back(c);
    }
    ASSERT_EQ(cells->count(), 4);
    EXPECT_EQ(cells->first()->objectID(), 1u);
    EXPECT_EQ(cells->last()->objectID(), 9u);
    // The ids went in as 5, 1, 3, 9 and are stored as 1, 3, 5, 9, which puts 5 at position 2.
    EXPECT_EQ(cells->indexOfID(5), 2);
    EXPECT_EQ(cells->indexOfID(4), -1);
    EXPECT_EQ(cells->findByID(3), made[2]);
    EXPECT_EQ(cells->findByID(7), nullptr);
    cells->removeByID(3);
    EXPECT_EQ(cells->count(), 3);
    EXPECT_EQ(cells->at(1)->objectID(), 5u);
    EXPECT_EQ(cells->at(3), nullptr);
    EXPECT_EQ(cells->at(-1), nullptr);
    // Removing an id that is not there changes nothing.
    cells->removeByID(42);
    EXPECT_EQ(cells->count(), 3);
    // Comes last because it wipes the index that gave the cell its place in the array.
    made[0]->reset();
    EXPECT_EQ(made[0]->index(), engine::IndexedCell::kInvalidIndex);
}

}  // namespace
