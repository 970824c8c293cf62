#pragma once
// The node tree. A node has a place in its parent's child list (sorted by z, then by arrival),
// a local transform, and timers and actions that run only while it is on the running stage:
// scheduled or started off the stage, they wait paused until onEnter.
//
// Subclasses (layers, scenes, sprites, labels, menus) override the lifecycle virtuals and call
// the base first when they want their children done: onEnter enters the children inside the
// base call, onExit exits them inside the base call.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Geometry.h"
#include "engine/Handlers.h"
#include "engine/RefCounted.h"

namespace engine {

class Action;
class DrawContext;  // supplied by the renderer
class Touch;

class Node : public RefCounted {
public:
    static constexpr int kInvalidTag = -1;

    Node();
    ~Node() override;
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    static Node* create();   // autoreleased
    virtual bool init();     // the second phase of create; true for a plain node

    // Properties. The setters of what actions drive (position, visibility, scale, rotation,
    // opacity, colour) are not virtual: the action manager's steps inline them.
    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    int zOrder() const { return z_; }
    void setZOrder(int z);   // reorders within the parent
    const Point& position() const { return position_; }
    void setPosition(const Point& p) { position_ = p; }
    void setPosition(float x, float y) { setPosition(Point(x, y)); }
    const Size& contentSize() const { return contentSize_; }
    virtual void setContentSize(const Size& s) { contentSize_ = s; }
    bool isVisible() const { return visible_; }
    void setVisible(bool visible) { visible_ = visible; }
    const Point& anchorPoint() const { return anchor_; }
    virtual void setAnchorPoint(const Point& a) { anchor_ = a; }
    Point anchorPointInPoints() const;
    bool ignoresAnchorForPosition() const { return ignoreAnchor_; }
    void setIgnoresAnchorForPosition(bool ignore) { ignoreAnchor_ = ignore; }
    float scaleX() const { return scaleX_; }
    float scaleY() const { return scaleY_; }
    float scale() const;     // scaleX; an assertion entry when X and Y differ
    void setScaleX(float s) { scaleX_ = s; }
    void setScaleY(float s) { scaleY_ = s; }
    void setScale(float s) { setScale(s, s); }
    void setScale(float sx, float sy) {
        scaleX_ = sx;
        scaleY_ = sy;
    }
    float rotation() const { return rotation_; }   // degrees, clockwise on screen
    void setRotation(float degrees) { rotation_ = degrees; }
    uint8_t opacity() const { return opacity_; }    // not cascaded to children
    void setOpacity(uint8_t opacity) { opacity_ = opacity; }
    const Color3& color() const { return color_; }  // not cascaded to children
    void setColor(const Color3& color) { color_ = color; }

    // Tree
    Node* parent() const { return parent_; }
    const std::vector<Node*>& children() const { return children_; }   // in child order
    int childrenCount() const { return static_cast<int>(children_.size()); }
    void addChild(Node* child);
    void addChild(Node* child, int z);
    virtual void addChild(Node* child, int z, int tag);   // null or parented child: assertion entry
    Node* childByTag(int tag) const;                       // first match in child order
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);  // no match: a log line
    void removeAllChildren(bool cleanup = true);
    void removeFromParent(bool cleanup = true);           // nothing without a parent
    void reorderChild(Node* child, int z);                // the child gets a new arrival number

    // Lifecycle
    virtual void onEnter();          // enters the children, then resumes timers and actions
    virtual void onExit();           // pauses timers and actions, then exits the children
    virtual void onEnterFinished() {}
    virtual void onExitStarting() {}
    virtual void cleanup();          // stops actions and timers, recursively
    bool isRunning() const { return running_; }

    // Transforms
    Transform nodeToParentTransform() const;
    Transform worldTransform() const;          // node space to world (design) space
    Point nodeToWorld(const Point& p) const;
    Point worldToNode(const Point& p) const;
    Point touchToNode(const Touch* touch) const;
    Rect boundingBox() const;                  // in the parent's space

    // Timers (paused while the node is off the stage)
    void schedule(TimerHandler h);                        // every tick
    void schedule(TimerHandler h, float interval);        // for ever
    void schedule(TimerHandler h, float interval, unsigned repeat, float delay);
    void scheduleOnce(TimerHandler h, float delay);
    void unschedule(TimerHandler h);
    void unscheduleAll();                                 // timers and the frame update
    bool isScheduled(TimerHandler h) const;
    void scheduleUpdate(int priority = 0);                // calls update(dt) every tick
    void unscheduleUpdate();
    virtual void update(float dt);

    // Actions (paused while the node is off the stage)
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* actionByTag(int tag) const;
    int actionCount() const;

    // Drawing
    // Visits the subtree in drawing order: children with z < 0, this node, then the rest.
    // Invisible nodes are skipped with their children.
    virtual void visit(DrawContext* context, const Transform& parentToWorld);
    virtual void draw(DrawContext* context, const Transform& nodeToWorld);  // nothing for a plain node

    // Test controls
    // One line per node: type, tag, z, position and box in world space, indented by depth.
    std::string dumpTree() const;

protected:
    void enterChildren();
    void exitChildren();

private:
    void insertChild(Node* child);
    void detachChild(Node* child);
    void dumpInto(std::string& out, int depth) const;

    int tag_ = kInvalidTag;
    int z_ = 0;
    uint64_t arrival_ = 0;
    Point position_;
    Size contentSize_;
    Point anchor_;
    bool ignoreAnchor_ = false;
    bool visible_ = true;
    float scaleX_ = 1;
    float scaleY_ = 1;
    float rotation_ = 0;
    uint8_t opacity_ = 255;
    Color3 color_;
    bool running_ = false;
    Node* parent_ = nullptr;
    std::vector<Node*> children_;   // each retained
};

}  // namespace engine
