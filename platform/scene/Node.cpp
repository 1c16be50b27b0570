/*
 * Keeps a tree of reference-counted nodes and passes lifecycle calls, transforms, tint and drawing
 * down it. Adding or removing a child changes the child list and, under a running parent, also
 * makes the child enter or exit; entering resumes its callbacks, actions and listeners, and
 * exiting pauses them. The list is sorted lazily: changes set a dirty flag, and readers that need
 * drawing order sort first. Callbacks can change the tree while it is being walked, so the
 * lifecycle and drawing walks hold a reference to the node and go over a copy of its children.
 */
#include "platform/scene/Node.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/Action.h"
#include "platform/scene/ActionManager.h"
#include "platform/scene/Director.h"
#include "platform/scene/Event.h"
#include "platform/scene/EventDispatcher.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Scheduler.h"

namespace plat {

namespace {
// Shared by all nodes and raised on each insertion or reorder, so a later arrival has the larger
// number. It breaks ties between equal z values, which std::sort alone would leave in no fixed
// order.
unsigned long gArrival = 0;

// Multiplies two values where 255 means one, rounding to nearest: 128 and 128 give (16384 + 127) /
// 255 = 64. Multiplying by 255 returns the other value unchanged, so an opaque white parent alters
// nothing.
uint8_t mul8(uint8_t a, uint8_t b) { return static_cast<uint8_t>((a * b + 127) / 255); }
ColorRGB mulColor(ColorRGB a, ColorRGB b) { return {mul8(a.r, b.r), mul8(a.g, b.g), mul8(a.b, b.b)}; }
}  // namespace

RefPtr<Node> Node::create() {
    RefPtr<Node> n(new Node());
    return n->init() ? n : nullptr;
}

Node::Node() = default;

Node::~Node() {
    // A child may outlive this node through a reference held elsewhere, so its raw parent pointer
    // must be cleared.
    for (auto& child : children_) child->parent_ = nullptr;
    if (Director* d = Director::peekInstance()) {
        d->getScheduler()->unscheduleAllForTarget(this);
        d->getActionManager()->removeAllActionsFromTarget(this);
        d->getEventDispatcher()->removeEventListenersForTarget(this);
    }
}

// --- geometry ---------------------------------------------------------------------------

void Node::setPosition(Vec2 position) {
    position_ = position;
    usesNormalizedPosition_ = false;
}

void Node::setNormalizedPosition(Vec2 fractions) {
    normalizedPosition_ = fractions;
    usesNormalizedPosition_ = true;
}

Vec2 Node::getPosition() const {
    // Computed on each call, so a parent's resize needs no notification: fractions (0.5, 0.5) in a
    // 400 by 200 parent give (200, 100). Without a parent there is nothing to scale, and the last
    // plain position is returned.
    if (!usesNormalizedPosition_ || !parent_) return position_;
    Size p = parent_->size_;
    return {normalizedPosition_.x * p.width, normalizedPosition_.y * p.height};
}
void Node::setAnchorPoint(Vec2 anchor) { anchor_ = anchor; }
void Node::setContentSize(Size size) { size_ = size; }
void Node::setScale(float scaleX, float scaleY) {
    scaleX_ = scaleX;
    scaleY_ = scaleY;
}
void Node::setRotation(float degrees) { rotation_ = degrees; }

bool Node::isVisibleInTree() const {
    for (const Node* n = this; n; n = n->parent_)
        if (!n->visible_) return false;
    return true;
}

// Climbs until it meets a parent that does not cascade; ancestors above that one have no effect.
// Opacity 128 under a cascading parent displayed at 128 gives 64.
uint8_t Node::getDisplayedOpacity() const {
    if (parent_ && parent_->cascadeOpacity_) return mul8(opacity_, parent_->getDisplayedOpacity());
    return opacity_;
}

ColorRGB Node::getDisplayedColor() const {
    if (parent_ && parent_->cascadeColor_) return mulColor(color_, parent_->getDisplayedColor());
    return color_;
}

Tint Node::displayedTint(const Tint& inherited) const {
    return {mul8(opacity_, inherited.opacity), mulColor(color_, inherited.color)};
}

// A part that does not cascade stays at opaque white. That is why displayedTint can multiply
// without asking whether the parent cascades, and agrees with getDisplayedOpacity and
// getDisplayedColor.
Tint Node::tintForChildren(const Tint& displayed) const {
    Tint t;
    if (cascadeOpacity_) t.opacity = displayed.opacity;
    if (cascadeColor_) t.color = displayed.color;
    return t;
}

// --- tree ---------------------------------------------------------------------------------

void Node::addChild(const RefPtr<Node>& child) { addChild(child, child ? child->z_ : 0); }

void Node::addChild(const RefPtr<Node>& child, int localZOrder) {
    // Refused children are ignored without a report. To move a node, remove it from its old parent
    // first.
    if (!child || child.get() == this || child->parent_) return;  // a node has one parent
    for (const Node* n = parent_; n; n = n->parent_)
        if (n == child.get()) return;  // no cycles
    insertChild(child, localZOrder);
    if (running_) {
        // The child is already in the list with its parent set, so its onEnter can look up the
        // parent, siblings and scene.
        child->onEnter();
        if (transitionFinished_) child->onEnterTransitionDidFinish();
    }
}

void Node::addChild(const RefPtr<Node>& child, int localZOrder, int tag) {
    // Set before insertion, so the child's onEnter and lookups made from it already see the tag.
    if (child) child->tag_ = tag;
    addChild(child, localZOrder);
}

void Node::addChild(const RefPtr<Node>& child, int localZOrder, const std::string& name) {
    if (child) child->name_ = name;
    addChild(child, localZOrder);
}

void Node::insertChild(const RefPtr<Node>& child, int z) {
    child->parent_ = this;
    child->z_ = z;
    child->arrival_ = ++gArrival;
    children_.push_back(child);
    childrenDirty_ = true;
}

Node* Node::getChildByTag(int tag) const {
    for (const auto& c : children_)
        if (c->tag_ == tag) return c.get();
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    if (name.empty()) return nullptr;
    for (const auto& c : children_)
        if (c->name_ == name) return c.get();
    return nullptr;
}

const std::vector<RefPtr<Node>>& Node::getChildren() const {
    // The returned reference is the live list. A caller that may add, remove or reorder children
    // while iterating must copy it, as onEnter does.
    sortAllChildren();
    return children_;
}

void Node::sortAllChildren() const {
    if (!childrenDirty_) return;
    std::sort(children_.begin(), children_.end(), [](const RefPtr<Node>& a, const RefPtr<Node>& b) {
        // Lower z first, then earlier arrival: children with (z, arrival) of (0, 5), (0, 7) and
        // (-1, 9) end up as 9, 5, 7.
        return a->z_ != b->z_ ? a->z_ < b->z_ : a->arrival_ < b->arrival_;
    });
    childrenDirty_ = false;
}

Scene* Node::getScene() const {
    const Node* n = this;
    while (n->parent_) n = n->parent_;
    // Null when the topmost node is not a Scene, as in a subtree not yet added to one.
    return dynamic_cast<Scene*>(const_cast<Node*>(n));
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (parent_) parent_->removeChild(this, cleanup);
}

void Node::removeChild(Node* child, bool cleanup) {
    for (size_t i = 0; i < children_.size(); ++i) {
        if (children_[i].get() == child) {
            detachChild(i, cleanup);
            return;
        }
    }
}

void Node::detachChild(size_t index, bool cleanup) {
    RefPtr<Node> child = children_[index];  // alive until the end of this call at least
    // The exit calls and cleanup run while the child is still attached, so its overrides can still
    // reach the parent and the scene.
    if (child->running_) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    // Without cleanup the child keeps its actions, callbacks and listeners, paused by onExit; if
    // it is added to a running parent again, onEnter resumes them.
    if (cleanup) child->cleanup();
    // The exit calls may have changed the children; find the child again.
    auto it = std::find(children_.begin(), children_.end(), child);
    // Not found means a callback has already removed the child. Its parent pointer is then left
    // alone, since it may have been given a new parent.
    if (it != children_.end()) {
        child->parent_ = nullptr;
        children_.erase(it);
    }
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* c = getChildByTag(tag)) removeChild(c, cleanup);
}

void Node::removeChildByName(const std::string& name, bool cleanup) {
    if (Node* c = getChildByName(name)) removeChild(c, cleanup);
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    // An exit callback may drop the last outside reference to this node, and the loop still needs
    // its list. The size is read afresh each round because callbacks may also remove siblings.
    RefPtr<Node> keep(this);
    while (!children_.empty()) detachChild(children_.size() - 1, cleanup);
}

void Node::setLocalZOrder(int z) {
    // The parent has to do it, because its list must be marked for sorting. A node without a
    // parent just stores the value, which addChild without a z-order uses later.
    if (parent_)
        parent_->reorderChild(this, z);
    else
        z_ = z;
}

void Node::reorderChild(Node* child, int localZOrder) {
    if (!child || child->parent_ != this) return;
    child->z_ = localZOrder;
    // A fresh arrival number puts the child after its siblings of equal z, even when the z given
    // is the one it already had.
    child->arrival_ = ++gArrival;
    childrenDirty_ = true;
}

// --- lifecycle ----------------------------------------------------------------------------

void Node::onEnter() {
    RefPtr<Node> keep(this);
    transitionFinished_ = false;
    // Running before the children enter, so a child that adds a sibling from its onEnter has
    // it entered by addChild (the snapshot below does not hold it).
    running_ = true;
    // Paired with the -1 in onExit, so the director's count covers running nodes alone.
    if (coversScene_) Director::getInstance()->coverChanged(+1);
    auto children = getChildren();
    // The checks skip children that an earlier sibling's onEnter removed, or that have already
    // entered.
    for (auto& c : children)
        if (c->parent_ == this && !c->running_) c->onEnter();
    resume();
}

void Node::setCoversScene(bool covers) {
    if (covers == coversScene_) return;
    coversScene_ = covers;
    // A change while running must adjust the count here, since onEnter has already passed;
    // otherwise the later onExit would leave it unbalanced.
    if (running_) Director::getInstance()->coverChanged(covers ? +1 : -1);
}

void Node::onEnterTransitionDidFinish() {
    RefPtr<Node> keep(this);
    transitionFinished_ = true;
    auto children = getChildren();
    for (auto& c : children)
        if (c->parent_ == this && c->running_) c->onEnterTransitionDidFinish();
}

void Node::onExitTransitionDidStart() {
    RefPtr<Node> keep(this);
    auto children = getChildren();
    for (auto& c : children)
        if (c->parent_ == this && c->running_) c->onExitTransitionDidStart();
}

void Node::onExit() {
    RefPtr<Node> keep(this);
    pause();
    // Cleared before the children exit, so a child added from one of their onExit calls is not
    // entered into a node that is leaving.
    running_ = false;
    if (coversScene_)
        if (Director* d = Director::peekInstance()) d->coverChanged(-1);
    auto children = getChildren();
    for (auto& c : children)
        if (c->parent_ == this && c->running_) c->onExit();
}

void Node::cleanup() {
    RefPtr<Node> keep(this);
    stopAllActions();
    unscheduleAllCallbacks();
    if (Director* d = Director::peekInstance()) d->getEventDispatcher()->removeEventListenersForTarget(this);
    // Order does not matter here, so the list is copied unsorted. Unlike the exit calls, this also
    // reaches children that are not running.
    auto children = children_;
    for (auto& c : children) c->cleanup();
}

// --- scheduling ---------------------------------------------------------------------------

void Node::scheduleUpdate(int priority) {
    // The callback captures a raw pointer, so it must not outlive the node; the destructor
    // unschedules it. On a node that is not running it starts paused, and onEnter resumes it.
    Director::getInstance()->getScheduler()->scheduleUpdate([this](float dt) { update(dt); }, this, priority,
                                                            !running_, this);
}

void Node::unscheduleUpdate() { Director::getInstance()->getScheduler()->unscheduleUpdate(this); }

void Node::schedule(std::function<void(float)> callback, float interval, const std::string& key) {
    schedule(std::move(callback), interval, Scheduler::kRepeatForever, 0, key);
}

void Node::schedule(std::function<void(float)> callback, float interval, unsigned repeat, float delay,
                    const std::string& key) {
    Director::getInstance()->getScheduler()->schedule(std::move(callback), this, interval, repeat, delay, !running_,
                                                      key, this);
}

void Node::scheduleOnce(std::function<void(float)> callback, float delay, const std::string& key) {
    schedule(std::move(callback), 0, 0, delay, key);
}

void Node::unschedule(const std::string& key) { Director::getInstance()->getScheduler()->unschedule(key, this); }

void Node::unscheduleAllCallbacks() {
    if (Director* d = Director::peekInstance()) d->getScheduler()->unscheduleAllForTarget(this);
}

bool Node::isScheduled(const std::string& key) const {
    return Director::getInstance()->getScheduler()->isScheduled(key, const_cast<Node*>(this));
}

void Node::pause() {
    Director* d = Director::getInstance();
    d->getScheduler()->pauseTarget(this);
    d->getActionManager()->pauseTarget(this);
    d->getEventDispatcher()->pauseEventListenersForTarget(this);
}

void Node::resume() {
    Director* d = Director::getInstance();
    d->getScheduler()->resumeTarget(this);
    d->getActionManager()->resumeTarget(this);
    d->getEventDispatcher()->resumeEventListenersForTarget(this);
}

// --- actions ------------------------------------------------------------------------------

Action* Node::runAction(const RefPtr<Action>& action) {
    if (!action) return nullptr;
    // Added paused when the node is not running, so an action given before the node enters starts
    // to advance after onEnter.
    Director::getInstance()->getActionManager()->addAction(action, this, !running_);
    return action.get();
}

void Node::stopAllActions() {
    if (Director* d = Director::peekInstance()) d->getActionManager()->removeAllActionsFromTarget(this);
}

void Node::stopAction(Action* action) { Director::getInstance()->getActionManager()->removeAction(action); }
void Node::stopActionByTag(int tag) { Director::getInstance()->getActionManager()->removeActionByTag(tag, this); }
void Node::stopAllActionsByTag(int tag) {
    Director::getInstance()->getActionManager()->removeAllActionsByTag(tag, this);
}
Action* Node::getActionByTag(int tag) const {
    return Director::getInstance()->getActionManager()->getActionByTag(tag, this);
}
size_t Node::getNumberOfRunningActions() const {
    return Director::getInstance()->getActionManager()->getNumberOfRunningActionsInTarget(this);
}

// --- transforms ---------------------------------------------------------------------------

Affine Node::getNodeToParentTransform() const {
    Vec2 anchorPts = getAnchorPointInPoints();
    Vec2 position = getPosition();
    // Where the anchor lands in the parent. With the anchor ignored, a 100 by 50 node anchored at
    // its centre and placed at (0, 0) gets (50, 25), which keeps its unrotated, unscaled corner at
    // (0, 0).
    Vec2 origin = ignoreAnchor_ ? position + anchorPts : position;
    float rad = rotation_ * static_cast<float>(M_PI) / 180.0f;
    float c = std::cos(rad), s = std::sin(rad);
    // translate(origin) * rotate(clockwise) * scale * translate(-anchor)
    Affine m;
    // At 90 degrees and scale 1, a = 0 and b = -1: the x axis turns to point down, which is
    // clockwise with y up.
    m.a = c * scaleX_;
    m.b = -s * scaleX_;
    m.c = s * scaleY_;
    m.d = c * scaleY_;
    // Picks the translation that maps the anchor point exactly onto origin, so scale and rotation
    // leave it in place.
    m.tx = origin.x - (m.a * anchorPts.x + m.c * anchorPts.y);
    m.ty = origin.y - (m.b * anchorPts.x + m.d * anchorPts.y);
    return m;
}

Affine Node::getNodeToWorldTransform() const {
    Affine m = getNodeToParentTransform();
    // Each parent multiplies on the left, so the node's own transform is applied first and the
    // root's last.
    for (const Node* p = parent_; p; p = p->parent_) m = p->getNodeToParentTransform() * m;
    return m;
}

Vec2 Node::convertToNodeSpace(Vec2 worldPoint) const { return getWorldToNodeTransform().apply(worldPoint); }
Vec2 Node::convertToWorldSpace(Vec2 nodePoint) const { return getNodeToWorldTransform().apply(nodePoint); }
Vec2 Node::convertToNodeSpaceAR(Vec2 worldPoint) const {
    return convertToNodeSpace(worldPoint) - getAnchorPointInPoints();
}
Vec2 Node::convertToWorldSpaceAR(Vec2 nodePoint) const {
    return convertToWorldSpace(nodePoint + getAnchorPointInPoints());
}
Vec2 Node::convertTouchToNodeSpace(const Touch* touch) const {
    return touch ? convertToNodeSpace(touch->getLocation()) : Vec2();
}

Rect Node::getBoundingBox() const {
    return getNodeToParentTransform().applyToRect(Rect(0, 0, size_.width, size_.height));
}

bool Node::hitTest(Vec2 worldPoint) const {
    // Testing in the node's own space keeps the check exact for rotated or scaled nodes.
    // Visibility and clipping are not considered; isVisibleInTree and isInsideAncestorClips answer
    // those.
    Vec2 p = convertToNodeSpace(worldPoint);
    return Rect(0, 0, size_.width, size_.height).containsPoint(p);
}

bool Node::isInsideAncestorClips(Vec2 worldPoint) const {
    // Starts at the parent, because a node's own clip cuts its children and not itself.
    for (const Node* n = parent_; n; n = n->parent_)
        if (n->clipsOut(worldPoint)) return false;
    return true;
}

// --- drawing ------------------------------------------------------------------------------

void Node::visitChildren(Renderer& renderer, const Affine& world, const Tint& forChildren, bool negativeZ) const {
    // Walks the live list without sorting, so a visit override must call sortAllChildren first. It
    // is meant to be called twice, with true before the node's own drawing and false after.
    for (const auto& c : children_) {
        if ((c->z_ < 0) != negativeZ) continue;
        c->visit(renderer, world, forChildren);
    }
}

void Node::visit(Renderer& renderer, const Affine& parentTransform, const Tint& inherited) {
    if (!visible_) return;
    // Comes after the visibility test, so a hidden cover does not mark the frame, and before any
    // of this subtree is drawn.
    if (coversScene_) renderer.beginCover();
    RefPtr<Node> keep(this);
    sortAllChildren();
    Affine world = worldTransform(parentTransform);
    Tint shown = displayedTint(inherited);
    Tint forChildren = tintForChildren(shown);
    auto children = children_;  // drawing code must not change the tree, but stay safe if it does
    for (const auto& c : children)
        if (c->z_ < 0) c->visit(renderer, world, forChildren);
    draw(renderer, world, shown);
    for (const auto& c : children)
        if (c->z_ >= 0) c->visit(renderer, world, forChildren);
}

void Node::appendDrawOrder(std::vector<Node*>& out) const {
    // Must keep the same order as visit, or touch priority would disagree with what is seen on
    // top. Children with z -1, 0 and 2 give -1, this node, 0, 2. Invisible nodes are listed too.
    sortAllChildren();
    for (const auto& c : children_)
        if (c->z_ < 0) c->appendDrawOrder(out);
    out.push_back(const_cast<Node*>(this));
    for (const auto& c : children_)
        if (c->z_ >= 0) c->appendDrawOrder(out);
}

}  // namespace plat
