// The node tree: every visible thing of a screen is a Node with children.
//
// Ownership. Nodes are reference counted (Ref.h): a parent holds its children through
// RefPtr<Node>, and every create() returns a RefPtr of its own class (null when init fails).
// A screen keeps plain Node* to children it has added (the tree owns them) or a RefPtr to keep
// one alive on its own. The scheduler, the action manager and the event dispatcher hold a
// reference to a node while they call into it, so a node may remove itself (or its parent)
// inside its own update, action, touch or event callback and stays alive until that callback
// returns. Listener callbacks should capture a raw `this`, never a RefPtr of their own node
// (that would keep the node alive forever).
//
// Geometry. Design points, y up. A node's position is where its anchor point (fractions of its
// content size, default (0, 0)) sits in the parent; scale x/y (−1 mirrors) and rotation
// (degrees, clockwise) turn around the anchor. Children sort by local z-order, equal z in the
// order they were added (or last given a z-order).
//
// Lifecycle. Adding a child to a running parent calls its onEnter (and
// onEnterTransitionDidFinish once the parent's entry transition is over); removing it calls
// onExitTransitionDidStart then onExit, and with cleanup its actions, callbacks and listeners
// go. Overrides of the four calls must call the base first. A node's callbacks and actions
// are paused while it is not running.
//
// Writing a drawable subclass (sprites, labels, layers):
//   class Sprite : public plat::Node {
//   public:
//       static plat::RefPtr<Sprite> create(...) {
//           plat::RefPtr<Sprite> s(new Sprite());
//           return s->init(...) ? s : nullptr;
//       }
//       void draw(plat::Renderer& r, const plat::Affine& world, const plat::Tint& tint) override {
//           // world maps this node's own space (0,0 .. content size) to the screen;
//           // tint holds the displayed opacity and colour (cascade already applied).
//       }
//   };
// Set the content size in init so bounding boxes and touch hit tests work. Nodes that wrap the
// drawing of their children (clipping, render targets) override visit() and call
// Node::visit() inside their own setup/teardown, or use visitChildren()/sortAllChildren().
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/base/Geometry.h"
#include "platform/scene/Ref.h"

namespace plat {

class Action;
class Renderer;
class Scene;
class Touch;

// Displayed opacity and colour handed down the tree while drawing.
struct Tint {
    uint8_t opacity = 255;
    ColorRGB color{255, 255, 255};
    constexpr bool operator==(const Tint&) const = default;
};

class Node : public Ref {
public:
    static RefPtr<Node> create();
    virtual bool init() { return true; }

    // --- geometry -----------------------------------------------------------------------
    virtual void setPosition(Vec2 position);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    Vec2 getPosition() const;
    void setPositionX(float x) { setPosition(Vec2(x, getPosition().y)); }
    void setPositionY(float y) { setPosition(Vec2(getPosition().x, y)); }
    float getPositionX() const { return getPosition().x; }
    float getPositionY() const { return getPosition().y; }
    // Position as fractions of the parent's content size ((0.5, 0.5) is the parent's centre),
    // followed when the parent changes size, until a plain position is set.
    void setNormalizedPosition(Vec2 fractions);
    Vec2 getNormalizedPosition() const { return normalizedPosition_; }

    virtual void setAnchorPoint(Vec2 anchor);
    Vec2 getAnchorPoint() const { return anchor_; }
    Vec2 getAnchorPointInPoints() const { return {anchor_.x * size_.width, anchor_.y * size_.height}; }
    // When set, position places the bottom-left corner (layers and scenes), while scale and
    // rotation still turn around the anchor point.
    void setIgnoreAnchorPointForPosition(bool ignore) { ignoreAnchor_ = ignore; }
    bool isIgnoreAnchorPointForPosition() const { return ignoreAnchor_; }

    virtual void setContentSize(Size size);
    Size getContentSize() const { return size_; }

    virtual void setScale(float scale) { setScale(scale, scale); }
    virtual void setScale(float scaleX, float scaleY);
    void setScaleX(float s) { setScale(s, scaleY_); }
    void setScaleY(float s) { setScale(scaleX_, s); }
    // The x scale (meaningful when both are equal).
    float getScale() const { return scaleX_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }

    virtual void setRotation(float degreesClockwise);
    float getRotation() const { return rotation_; }

    // --- appearance -----------------------------------------------------------------------
    virtual void setVisible(bool visible) { visible_ = visible; }
    bool isVisible() const { return visible_; }
    // Visible itself and every ancestor visible.
    bool isVisibleInTree() const;

    virtual void setOpacity(uint8_t opacity) { opacity_ = opacity; }
    uint8_t getOpacity() const { return opacity_; }
    // Own opacity times the parent's displayed opacity when the parent cascades it.
    uint8_t getDisplayedOpacity() const;
    void setCascadeOpacityEnabled(bool on) { cascadeOpacity_ = on; }
    bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }

    virtual void setColor(ColorRGB color) { color_ = color; }
    ColorRGB getColor() const { return color_; }
    ColorRGB getDisplayedColor() const;
    void setCascadeColorEnabled(bool on) { cascadeColor_ = on; }
    bool isCascadeColorEnabled() const { return cascadeColor_; }
    Tint getDisplayedTint() const { return {getDisplayedOpacity(), getDisplayedColor()}; }

    // --- identity ---------------------------------------------------------------------------
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }
    void setName(const std::string& name) { name_ = name; }
    const std::string& getName() const { return name_; }
    void setUserData(void* data) { userData_ = data; }
    void* getUserData() const { return userData_; }
    void setUserObject(RefPtr<Ref> object) { userObject_ = std::move(object); }
    Ref* getUserObject() const { return userObject_.get(); }

    // --- tree -------------------------------------------------------------------------------
    static constexpr int kInvalidTag = -1;

    virtual void addChild(const RefPtr<Node>& child);
    virtual void addChild(const RefPtr<Node>& child, int localZOrder);
    virtual void addChild(const RefPtr<Node>& child, int localZOrder, int tag);
    virtual void addChild(const RefPtr<Node>& child, int localZOrder, const std::string& name);
    Node* getChildByTag(int tag) const;
    Node* getChildByName(const std::string& name) const;
    // Children in drawing order (sorted by z, then arrival).
    const std::vector<RefPtr<Node>>& getChildren() const;
    size_t getChildrenCount() const { return children_.size(); }
    Node* getParent() const { return parent_; }
    // The scene this node is in, or null.
    Scene* getScene() const;

    void removeFromParent() { removeFromParentAndCleanup(true); }
    virtual void removeFromParentAndCleanup(bool cleanup);
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeChildByName(const std::string& name, bool cleanup = true);
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    void removeAllChildren() { removeAllChildrenWithCleanup(true); }

    virtual void setLocalZOrder(int z);
    int getLocalZOrder() const { return z_; }
    void reorderChild(Node* child, int localZOrder);
    void sortAllChildren() const;

    // --- lifecycle --------------------------------------------------------------------------
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    // Stops actions and callbacks and removes listeners, of this node and its children.
    virtual void cleanup();
    bool isRunning() const { return running_; }

    // --- scheduling -------------------------------------------------------------------------
    virtual void update(float dt) {}
    void scheduleUpdate(int priority = 0);
    void unscheduleUpdate();
    void schedule(std::function<void(float)> callback, float interval, const std::string& key);
    void schedule(std::function<void(float)> callback, const std::string& key) { schedule(std::move(callback), 0, key); }
    void schedule(std::function<void(float)> callback, float interval, unsigned repeat, float delay,
                  const std::string& key);
    void scheduleOnce(std::function<void(float)> callback, float delay, const std::string& key);
    void unschedule(const std::string& key);
    void unscheduleAllCallbacks();
    bool isScheduled(const std::string& key) const;
    // Pauses (resumes) this node's callbacks, actions and listeners.
    virtual void pause();
    virtual void resume();

    // --- actions ----------------------------------------------------------------------------
    Action* runAction(const RefPtr<Action>& action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    void stopAllActionsByTag(int tag);
    Action* getActionByTag(int tag) const;
    size_t getNumberOfRunningActions() const;

    // --- transforms -------------------------------------------------------------------------
    Affine getNodeToParentTransform() const;
    Affine getParentToNodeTransform() const { return getNodeToParentTransform().inverse(); }
    Affine getNodeToWorldTransform() const;
    Affine getWorldToNodeTransform() const { return getNodeToWorldTransform().inverse(); }
    Vec2 convertToNodeSpace(Vec2 worldPoint) const;
    Vec2 convertToWorldSpace(Vec2 nodePoint) const;
    // The same, relative to the anchor point.
    Vec2 convertToNodeSpaceAR(Vec2 worldPoint) const;
    Vec2 convertToWorldSpaceAR(Vec2 nodePoint) const;
    Vec2 convertTouchToNodeSpace(const Touch* touch) const;
    // Rectangle of the content in the parent's space.
    Rect getBoundingBox() const;
    // Whether a world point falls inside this node's content rectangle.
    bool hitTest(Vec2 worldPoint) const;
    // Whether this node cuts its children's drawing away at a world point (clipping nodes and
    // scroll views do outside their rectangle); false in Node.
    virtual bool clipsOut(Vec2 worldPoint) const { return false; }
    // Whether a world point is inside every clip above this node, so the node can be seen (and
    // touched) there. Touches begin only where this holds.
    bool isInsideAncestorClips(Vec2 worldPoint) const;

    // --- drawing ----------------------------------------------------------------------------
    // Draws the subtree: skips invisible nodes; sorts the children; draws children with z < 0,
    // then this node (draw), then the others. `parentTransform` maps the parent's space to the
    // screen; `inherited` is what the parent cascades (opaque white when it does not).
    virtual void visit(Renderer& renderer, const Affine& parentTransform, const Tint& inherited);
    // Draws this node alone; nothing in Node.
    virtual void draw(Renderer& renderer, const Affine& world, const Tint& displayed) {}
    // Appends this subtree's nodes in drawing order (touch priority walks it backwards).
    virtual void appendDrawOrder(std::vector<Node*>& out) const;
    // Marks a node that covers the scene under it, such as a popup's dimming layer: what lies
    // under it is expected to change seldom. While such a node runs, the director has the
    // renderer keep each frame and draw again only what changed (Renderer::setRetainFrames);
    // every change still shows in the next frame.
    void setCoversScene(bool covers);
    bool coversScene() const { return coversScene_; }

protected:
    Node();
    ~Node() override;

    // Helpers for visit overrides.
    Affine worldTransform(const Affine& parentTransform) const { return parentTransform * getNodeToParentTransform(); }
    Tint displayedTint(const Tint& inherited) const;
    Tint tintForChildren(const Tint& displayed) const;
    void visitChildren(Renderer& renderer, const Affine& world, const Tint& forChildren, bool negativeZ) const;

private:
    void insertChild(const RefPtr<Node>& child, int z);
    void detachChild(size_t index, bool cleanup);

    Vec2 position_;
    Vec2 normalizedPosition_;
    bool usesNormalizedPosition_ = false;
    Vec2 anchor_;
    Size size_;
    float scaleX_ = 1, scaleY_ = 1;
    float rotation_ = 0;
    bool ignoreAnchor_ = false;
    bool visible_ = true;
    uint8_t opacity_ = 255;
    ColorRGB color_{255, 255, 255};
    bool cascadeOpacity_ = false;
    bool cascadeColor_ = false;
    int tag_ = kInvalidTag;
    std::string name_;
    void* userData_ = nullptr;
    RefPtr<Ref> userObject_;

    Node* parent_ = nullptr;
    mutable std::vector<RefPtr<Node>> children_;
    mutable bool childrenDirty_ = false;
    int z_ = 0;
    unsigned long arrival_ = 0;

    bool running_ = false;
    bool transitionFinished_ = false;
    bool coversScene_ = false;
};

}  // namespace plat
