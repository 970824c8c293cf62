/*
 * Turns finger movement into positions of a container node and reports the resulting offsets. A
 * touch passes through touchBegan, touchMoved and touchEnded; moves call setOffset, and the end of
 * a moved drag schedules decelerate, which hands over to relocate, whose animated setOffset runs
 * an OffsetAction on the container. Both ways of moving meet in reportScroll. The flags dragging_,
 * touchMoved_ and decelerating_ link these stages, so stopMotion runs before a new drag takes
 * over. The sorted cell array at the end works independently of the scrolling.
 */
#include "engine/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/Action.h"
#include "engine/ActionManager.h"
#include "engine/Log.h"
#include "engine/Renderer.h"

namespace engine {
namespace {

// Finds the running offset action on the container again, so that it can be replaced, stopped or
// finished early.
constexpr int kOffsetActionTag = 0x5c011;

// Moves the container to a target over a duration, reporting every step to its scroll view.
class OffsetAction : public IntervalAction {
public:
    static OffsetAction* create(const Point& target, float seconds) {
        OffsetAction* a = new OffsetAction;
        a->initWithDuration(seconds);
        a->target_ = target;
        a->setTag(kOffsetActionTag);
        a->autorelease();
        return a;
    }
    Action* copy() const override {
        OffsetAction* fresh = new OffsetAction;
        fresh->initWithDuration(duration());
        fresh->target_ = target_;
        return finishCopy(fresh);
    }
    void start(Node* node) override {
        IntervalAction::start(node);
        // The start point is read when the action starts, not when it is created, so the motion
        // begins wherever the container is by then.
        from_ = node ? node->position() : Point::zero;
    }
    void update(float t) override {
        Node* node = target();
        if (!node) return;
        // From 0 to -100, t = 0.25 gives -25. At the end the target is used as it is, so rounding
        // cannot leave the container slightly off.
        node->setPosition(t >= 1 ? target_ : from_ + (target_ - from_) * t);
        if (auto* view = dynamic_cast<ScrollView*>(node->parent())) view->reportScroll();
    }
    const Point& destination() const { return target_; }

private:
    Point from_;
    Point target_;
};

Point clampPoint(const Point& p, const Point& lo, const Point& hi) {
    // The lower bound wins when the content is shorter than the view (lo > hi).
    return Point(std::max(lo.x, std::min(p.x, hi.x)), std::max(lo.y, std::min(p.y, hi.y)));
}

}  // namespace

ScrollView::ScrollView() = default;
ScrollView::~ScrollView() = default;

ScrollView* ScrollView::create(const Size& viewSize, Node* container) {
    ScrollView* view = new ScrollView;
    return finishCreate(view, view->initWithViewSize(viewSize, container));
}

bool ScrollView::initWithViewSize(const Size& viewSize, Node* container) {
    if (!Node::init()) return false;
    if (container && container->parent()) {
        assertLog(false, "ScrollView: the container already has a parent");
        return false;
    }
    if (!container) container = Node::create();
    container->setAnchorPoint(Point::zero);
    container->setIgnoresAnchorForPosition(false);
    container->setPosition(Point::zero);
    container_ = container;
    // Called on Node directly, because this class's addChild exists to redirect children into the
    // container.
    Node::addChild(container, 0, kInvalidTag);
    viewSize_ = viewSize;
    setAnchorPoint(Point::zero);
    Node::setContentSize(container->contentSize());
    return true;
}

void ScrollView::addChild(Node* child, int z, int tag) {
    if (container_ && child != container_) container_->addChild(child, z, tag);
    else Node::addChild(child, z, tag);
}

void ScrollView::removeChild(Node* child, bool cleanup) {
    // Children were redirected on the way in, so they are looked for in the container; the
    // container itself and anything else go to Node.
    if (container_ && child && child != container_ && child->parent() == container_)
        container_->removeChild(child, cleanup);
    else Node::removeChild(child, cleanup);
}

void ScrollView::setDirection(int direction) { direction_ = direction == Horizontal ? Horizontal : Vertical; }

void ScrollView::setContentSize(const Size& size) {
    if (container_) container_->setContentSize(size);
    Node::setContentSize(size);
}

Point ScrollView::offset() const { return container_ ? container_->position() : Point::zero; }

Point ScrollView::minOffset() const {
    Size content = container_ ? container_->contentSize() : Size::zero;
    float sx = container_ ? container_->scaleX() : 1, sy = container_ ? container_->scaleY() : 1;
    // With a view 300 high, content 1000 high at scale 1 gives -700, while content 200 high gives
    // 100, which is above the maximum of 0.
    return Point(viewSize_.width - content.width * sx, viewSize_.height - content.height * sy);
}

void ScrollView::setOffset(const Point& offset, bool animated) {
    if (animated) {
        setOffsetOver(offset, kRelocateDuration);
        return;
    }
    if (!container_) return;
    // A bounceable view takes the offset unclamped, so a drag can pull the content past its bounds
    // until relocate brings it back.
    container_->setPosition(bounceable_ ? offset : clampPoint(offset, minOffset(), maxOffset()));
    reportScroll();
}

void ScrollView::setOffsetOver(const Point& offset, float seconds) {
    if (!container_) return;
    Point target = bounceable_ ? offset : clampPoint(offset, minOffset(), maxOffset());
    // Removing the earlier action first keeps two of them from moving the container at once.
    container_->stopActionByTag(kOffsetActionTag);
    container_->runAction(OffsetAction::create(target, seconds > 0 ? seconds : 0));
}

bool ScrollView::isAnimating() const {
    return container_ && container_->actionByTag(kOffsetActionTag) != nullptr;
}

void ScrollView::reportScroll() {
    // Logged before the listener is called, so a listener that reads reports() already finds this
    // offset there.
    reports_.push_back(offset());
    if (listener_) listener_->onScrolled(this);
}

// Touches

void ScrollView::setTouchEnabled(bool enabled) {
    touchEnabled_ = enabled;
    if (!enabled) {
        // Off the stage, enabling only sets the flag; onEnter does the registration later.
        unregisterTouch();
    } else if (isRunning()) {
        registerTouch();
    }
}

void ScrollView::registerTouch() {
    if (registered_ || !touchEnabled_) return;
    TouchDispatcher::shared().addTargeted(this, 0, false);
    registered_ = true;
}

void ScrollView::unregisterTouch() {
    if (registered_) TouchDispatcher::shared().remove(this);
    registered_ = false;
    touches_.clear();
    // These are cleared with the touches, since no end or cancel will arrive for them and
    // touchBegan refuses new fingers while touchMoved_ is set.
    dragging_ = touchMoved_ = false;
}

void ScrollView::onEnter() {
    Node::onEnter();
    registerTouch();
}

void ScrollView::onExit() {
    unregisterTouch();
    Node::onExit();
}

void ScrollView::visit(DrawContext* context, const Transform& parentToWorld) {
    if (!context || !isVisible()) {
        Node::visit(context, parentToWorld);
        return;
    }
    // The clip is given the view's full transform to the world, while Node::visit below gets the
    // parent's. The push must be matched by the pop after the children are drawn.
    context->pushClip(Rect(Point::zero, viewSize_), nodeToParentTransform().then(parentToWorld));
    Node::visit(context, parentToWorld);
    context->popClip();
}

Rect ScrollView::viewRectInWorld() const {
    return worldTransform().applyToRect(Rect(Point::zero, viewSize_));
}

bool ScrollView::tracks(Touch* touch) const {
    for (const auto& t : touches_) {
        if (t.get() == touch) return true;
    }
    return false;
}

bool ScrollView::touchBegan(Touch* touch) {
    if (!touch) return false;
    // The whole parent chain is checked, because a hidden ancestor does not change this node's own
    // visible flag.
    for (const Node* n = this; n; n = n->parent()) {
        if (!n->isVisible()) return false;
    }
    // Refuses a third finger, a finger that lands once a drag has moved, one already tracked, and
    // one outside the view.
    if (touches_.size() >= 2 || touchMoved_ || tracks(touch) || !viewRectInWorld().containsPoint(touch->location()))
        return false;
    touches_.emplace_back(touch);
    if (touches_.size() == 1) {
        // The first finger stops any motion and starts a drag.
        stopMotion();
        // Kept in the view's own space, not the container's, because the container moves under the
        // finger.
        touchPoint_ = worldToNode(touch->location());
        touchMoved_ = false;
        dragging_ = true;
        scrollDistance_ = Point::zero;
    } else {
        dragging_ = false;  // a second finger would zoom; the view does not zoom
    }
    return true;
}

void ScrollView::touchMoved(Touch* touch) {
    if (!tracks(touch) || touches_.size() != 1 || !dragging_) return;
    Point now = worldToNode(touch->location());
    Point move = now - touchPoint_;
    float distance = direction_ == Vertical ? move.y : move.x;
    // For a vertical view, a finger 5 up from its start does nothing and touchPoint_ stays put, so
    // slow movement adds up. At 9 the drag starts without moving the content, and at 12 the
    // content moves by 3.
    if (!touchMoved_ && std::fabs(distance) <= kMoveThreshold) return;
    if (!touchMoved_) move = Point::zero;  // the first move past the threshold only starts the drag
    // Updated even when the finger is outside the view, so that coming back in does not make the
    // content jump by the distance travelled outside.
    touchPoint_ = now;
    touchMoved_ = true;
    if (!viewRectInWorld().containsPoint(touch->location())) return;
    move = direction_ == Vertical ? Point(0, move.y) : Point(move.x, 0);
    scrollDistance_ = move;
    setOffset(offset() + move);
}

void ScrollView::touchEnded(Touch* touch) {
    if (!tracks(touch)) return;
    if (touches_.size() == 1 && touchMoved_) {
        // Must come before forget, which clears touchMoved_ when the last finger goes.
        decelerating_ = true;
        schedule(engine::handler(&ScrollView::decelerate));
    }
    forget(touch);
}

void ScrollView::touchCancelled(Touch* touch) {
    if (!tracks(touch)) return;
    forget(touch);
}

void ScrollView::forget(Touch* touch) {
    touches_.erase(std::remove_if(touches_.begin(), touches_.end(), [&](const RefPtr<Touch>& t) { return t.get() == touch; }),
                   touches_.end());
    // While another finger remains, dragging_ stays false, so that finger does not take up the
    // drag.
    if (touches_.empty()) dragging_ = touchMoved_ = false;
}

// Motion

void ScrollView::decelerate(float) {
    if (dragging_ || !container_) {
        decelerating_ = false;
        unschedule(engine::handler(&ScrollView::decelerate));
        return;
    }
    setOffset(offset() + scrollDistance_);
    scrollDistance_ = scrollDistance_ * kDeceleration;
    if (std::fabs(scrollDistance_.x) < 1 && std::fabs(scrollDistance_.y) < 1) {
        decelerating_ = false;
        unschedule(engine::handler(&ScrollView::decelerate));
        relocate(true);
    }
}

void ScrollView::relocate(bool animated) {
    Point now = offset();
    Point target = clampPoint(now, minOffset(), maxOffset());
    // Just the scrolling axis is brought back: in a vertical view with y bounds -700 to 0, the
    // offset (5, 40) gives the target (5, 0).
    if (direction_ == Vertical) target.x = now.x;
    else target.y = now.y;
    setOffset(target, animated);
}

void ScrollView::stopMotion() {
    if (container_) container_->stopActionByTag(kOffsetActionTag);
    if (decelerating_) unschedule(engine::handler(&ScrollView::decelerate));
    decelerating_ = false;
}

bool ScrollView::injectDrag(const Point& from, const Point& to, int steps, int touchId) {
    RefPtr<Touch> touch = RefPtr<Touch>::adopt(new Touch(touchId, from));
    if (!touchBegan(touch.get())) return false;
    int n = steps > 0 ? steps : 1;
    for (int i = 1; i <= n; ++i) {
        // The last step lands on the end point. A vertical drag of 40 in 4 steps scrolls 30 inside
        // the view, since the first step of 10 is spent on crossing the threshold.
        touch->moveTo(from + (to - from) * (static_cast<float>(i) / n));
        touchMoved(touch.get());
    }
    touchEnded(touch.get());
    return true;
}

void ScrollView::settle() {
    // Holds the view while listeners run, in case one of them releases it.
    RefPtr<ScrollView> keep(this);
    // The last deceleration step starts the relocating animation, so that is finished afterwards.
    // The guard bounds the loop if the distance does not shrink below 1, as with a NaN.
    for (int guard = 0; decelerating_ && guard < 100000; ++guard) decelerate(1.0f / 60);
    if (!container_) return;
    if (auto* action = dynamic_cast<OffsetAction*>(container_->actionByTag(kOffsetActionTag))) {
        // Copied first, because stopping the action may release it.
        Point target = action->destination();
        container_->stopActionByTag(kOffsetActionTag);
        container_->setPosition(target);
        reportScroll();
    }
}

// Cells

IdSortedArray* IdSortedArray::create() {
    IdSortedArray* a = new IdSortedArray;
    a->autorelease();
    return a;
}

void IdSortedArray::insertByID(IndexedCell* cell) {
    if (!cell) return;
    // Binary search needs the ids in order, so a cell's index must not change while it is stored.
    // Inserting 3 into 1, 3, 3, 5 puts it at position 3.
    auto pos = std::upper_bound(cells_.begin(), cells_.end(), cell->objectID(),
                                [](unsigned id, const RefPtr<IndexedCell>& c) { return id < c->objectID(); });
    cells_.insert(pos, RefPtr<IndexedCell>(cell));
}

int IdSortedArray::indexOfID(unsigned id) const {
    auto pos = std::lower_bound(cells_.begin(), cells_.end(), id,
                                [](const RefPtr<IndexedCell>& c, unsigned v) { return c->objectID() < v; });
    // The search stops at the first id not below the wanted one: in 1, 3, 3, 5, looking for 3
    // gives 1, while 4 stops at the 5 and gives -1.
    if (pos == cells_.end() || (*pos)->objectID() != id) return -1;
    return static_cast<int>(pos - cells_.begin());
}

IndexedCell* IdSortedArray::findByID(unsigned id) const {
    int i = indexOfID(id);
    return i < 0 ? nullptr : at(i);
}

void IdSortedArray::removeByID(unsigned id) {
    int i = indexOfID(id);
    if (i >= 0) removeAt(i);
}

IndexedCell* IdSortedArray::at(int i) const {
    if (i < 0 || i >= count()) return nullptr;
    return cells_[static_cast<size_t>(i)].get();
}

void IdSortedArray::removeAt(int i) {
    if (i < 0 || i >= count()) return;
    cells_.erase(cells_.begin() + i);
}

}  // namespace engine
