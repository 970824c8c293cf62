#pragma once
// A window onto a larger container that the finger drags: lists, long texts and the shop.
// The container's position is the offset; it runs from minOffset() = view - content x container
// scale up to maxOffset() = (0, 0). Every offset change is reported to the listener: every
// setOffset (even to the same offset), each drag move, each deceleration step, each animated
// step and the final position. Animated offsets run as an action on the container, so one made
// before the view is on the stage waits, paused, until it enters.
//
// Touch: a targeted handler at priority 0, not swallowing, while touch-enabled and on the stage.
// After a moved drag ends, the content decelerates (offset += d, d *= 0.95 each tick until
// |d| < 1), then is brought back inside [min, max] over 0.15 s; when the content is shorter than
// the view, it ends at min. A second finger is tracked but never zooms. The renderer clips the
// container to the view. Also here: IndexedCell and IdSortedArray, for tables built on it.

#include <climits>
#include <vector>

#include "engine/Node.h"
#include "engine/TouchDispatcher.h"

namespace engine {

class ScrollView;

class ScrollViewListener {
public:
    virtual ~ScrollViewListener() = default;
    virtual void onScrolled(ScrollView* view) = 0;
    virtual void onZoomed(ScrollView* view) = 0;  // never called: the view does not zoom
};

class ScrollView : public Node, public TargetedTouchHandler {
public:
    enum Direction { Horizontal = 0, Vertical = 1 };
    static constexpr float kMoveThreshold = 7.0f;     // a touch that moved further is a drag
    static constexpr float kDeceleration = 0.95f;
    static constexpr float kRelocateDuration = 0.15f;

    static ScrollView* create(const Size& viewSize, Node* container = nullptr);  // autoreleased
    virtual bool initWithViewSize(const Size& viewSize, Node* container = nullptr);

    Node* container() const { return container_; }
    void addChild(Node* child, int z, int tag) override;   // lands in the container
    void removeChild(Node* child, bool cleanup = true) override;
    using Node::addChild;

    virtual void setDirection(int direction);
    int direction() const { return direction_; }
    void setListener(ScrollViewListener* listener) { listener_ = listener; }  // not retained
    ScrollViewListener* listener() const { return listener_; }
    const Size& viewSize() const { return viewSize_; }
    void setViewSize(const Size& size) { viewSize_ = size; }
    // The container's content; also the view's own content size (and so its bounding box).
    void setContentSize(const Size& size) override;
    bool isBounceable() const { return bounceable_; }
    void setBounceable(bool bounceable) { bounceable_ = bounceable; }

    Point offset() const;
    void setOffset(const Point& offset, bool animated = false);
    void setOffsetOver(const Point& offset, float seconds = kRelocateDuration);
    Point minOffset() const;
    Point maxOffset() const { return Point::zero; }
    bool isAnimating() const;
    bool isDecelerating() const { return decelerating_; }

    bool isTouchEnabled() const { return touchEnabled_; }
    void setTouchEnabled(bool enabled);
    bool touchBegan(Touch* touch) override;
    void touchMoved(Touch* touch) override;
    void touchEnded(Touch* touch) override;
    void touchCancelled(Touch* touch) override;
    int trackedTouchCount() const { return static_cast<int>(touches_.size()); }
    bool isTouchMoved() const { return touchMoved_; }
    bool isDragging() const { return dragging_; }
    Rect viewRectInWorld() const;

    void onEnter() override;
    void onExit() override;

    // Draws like any node, with everything inside clipped to the view.
    void visit(DrawContext* context, const Transform& parentToWorld) override;

    // Test controls.
    const std::vector<Point>& reports() const { return reports_; }  // the offset at each report
    void clearReports() { reports_.clear(); }
    // One finger from `from` to `to` (world points) in `steps` moves, straight to the handler
    // methods; false when touchBegan refused.
    bool injectDrag(const Point& from, const Point& to, int steps = 4, int touchId = 90);
    void settle();  // runs any deceleration and animation to its end, with their reports

    void reportScroll();  // tells the listener (and the report log) about the current offset

    ScrollView();
    ~ScrollView() override;

private:
    void decelerate(float dt);
    void relocate(bool animated);
    void stopMotion();
    void registerTouch();
    void unregisterTouch();  // also drops the tracked touches
    bool tracks(Touch* touch) const;
    void forget(Touch* touch);  // no longer tracked; the last one ends the drag

    Node* container_ = nullptr;   // a child, retained through the tree
    int direction_ = Vertical;
    ScrollViewListener* listener_ = nullptr;
    Size viewSize_;
    bool bounceable_ = true;
    bool touchEnabled_ = true;
    bool registered_ = false;
    std::vector<RefPtr<Touch>> touches_;
    bool touchMoved_ = false;
    bool dragging_ = false;
    Point touchPoint_;
    Point scrollDistance_;
    bool decelerating_ = false;
    std::vector<Point> reports_;
};

// A node in a table: its index is also its object id.
class IndexedCell : public Node {
public:
    static constexpr unsigned kInvalidIndex = UINT_MAX;

    unsigned index() const { return index_; }
    void setIndex(unsigned index) { index_ = index; }
    unsigned objectID() const { return index_; }
    virtual void reset() { index_ = kInvalidIndex; }

private:
    unsigned index_ = kInvalidIndex;
};

// Cells kept sorted by object id, each retained (the cells a table shows).
class IdSortedArray : public RefCounted {
public:
    static IdSortedArray* create();  // autoreleased

    void insertByID(IndexedCell* cell);         // after any equal ids
    void removeByID(unsigned id);               // the first cell with the id
    IndexedCell* findByID(unsigned id) const;   // null when absent
    int indexOfID(unsigned id) const;           // -1 when absent
    int count() const { return static_cast<int>(cells_.size()); }
    IndexedCell* at(int i) const;               // null when out of range
    IndexedCell* first() const { return cells_.empty() ? nullptr : cells_.front().get(); }
    IndexedCell* last() const { return cells_.empty() ? nullptr : cells_.back().get(); }
    void removeAt(int i);
    void clear() { cells_.clear(); }

private:
    std::vector<RefPtr<IndexedCell>> cells_;
};

}  // namespace engine
