#include "platform/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/Director.h"
#include "platform/scene/EventDispatcher.h"
#include "platform/ui/ClippingRectangleNode.h"
#include "platform/video/Renderer.h"

namespace plat {

namespace {
constexpr float kMoveThreshold = 7.0f;     // points a touch moves before it scrolls
constexpr float kDeceleration = 0.95f;     // speed kept every 1/60 s after release
constexpr float kStopSpeed = 6.0f;         // points a second below which inertia stops
constexpr float kAnimatedDuration = 0.15f;
constexpr float kWheelStep = 60.0f;        // points one wheel step scrolls
}  // namespace

RefPtr<ScrollView> ScrollView::create(Size viewSize, Node* container) {
    RefPtr<ScrollView> v(new ScrollView());
    return v->initWith(viewSize, container) ? v : nullptr;
}

bool ScrollView::initWith(Size viewSize, Node* container) {
    container_ = container ? RefPtr<Node>(container) : Node::create();
    container_->setAnchorPoint({0, 0});
    container_->setPosition(0, 0);
    addChild(container_);
    setContentSize(viewSize);
    listener_ = TouchListener::create();
    listener_->setHearsBeforeDescendants(true);
    listener_->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    listener_->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
    listener_->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
    listener_->onTouchCancelled = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
    wheelListener_ = EventListenerMouse::create();
    wheelListener_->onMouseScroll = [this](EventMouseScroll* e) { onMouseScroll(e); };
    return true;
}

void ScrollView::onEnter() {
    Node::onEnter();
    if (!listener_->isRegistered())
        Director::getInstance()->getEventDispatcher()->addListenerForNode(listener_, this);
    if (!wheelListener_->isRegistered())
        Director::getInstance()->getEventDispatcher()->addListenerForNode(wheelListener_, this);
    schedule([this](float dt) { step(dt); }, "scrollview.step");
}

void ScrollView::onExit() {
    unschedule("scrollview.step");
    // A touch that was under way when the view left ends with it.
    touching_ = dragging_ = false;
    velocity_ = {};
    Node::onExit();
}

void ScrollView::onMouseScroll(EventMouseScroll* event) {
    if (!touchEnabled_ || dragging_ || !isVisibleInTree() || clipsOut(event->getLocation())) return;
    // The wheel belongs to the list under the pointer, even at one of its ends.
    event->stopPropagation();
    Vec2 o = getContentOffset();
    const float d = event->getScrollY() * kWheelStep;
    if (direction_ == ScrollDirection::HORIZONTAL)
        o.x += d;
    else
        o.y -= d;
    velocity_ = {};
    animating_ = false;
    moveContainerTo(clampOffset(o));
}

void ScrollView::setViewSize(Size size) { setContentSize(size); }

void ScrollView::setContainerSize(Size size) { container_->setContentSize(size); }

Size ScrollView::getContainerSize() const { return container_->getContentSize(); }

Vec2 ScrollView::getContentOffset() const { return container_->getPosition(); }

Vec2 ScrollView::minContainerOffset() const {
    Size view = getViewSize(), c = container_->getContentSize();
    return {view.width - c.width * container_->getScaleX(), view.height - c.height * container_->getScaleY()};
}

Vec2 ScrollView::maxContainerOffset() const { return {0, 0}; }

Vec2 ScrollView::clampOffset(Vec2 o) const {
    Vec2 lo = minContainerOffset(), hi = maxContainerOffset();
    // A container smaller than the view rests at its top (min), so the top row stays in place.
    auto clamp = [](float v, float a, float b) { return a > b ? a : std::clamp(v, a, b); };
    return {clamp(o.x, lo.x, hi.x), clamp(o.y, lo.y, hi.y)};
}

void ScrollView::moveContainerTo(Vec2 o) {
    if (o == container_->getPosition()) return;
    container_->setPosition(o);
    scrollViewDidScroll();
}

void ScrollView::setContentOffset(Vec2 offset, bool animated) {
    velocity_ = {};
    if (!animated) {
        animating_ = false;
        moveContainerTo(offset);
        return;
    }
    animating_ = true;
    animFrom_ = getContentOffset();
    animTo_ = offset;
    animTime_ = 0;
}

bool ScrollView::onTouchBegan(Touch* touch, Event*) {
    if (!touchEnabled_ || !isVisibleInTree() || touching_) return false;
    Vec2 p = convertToNodeSpace(touch->getLocation());
    Size view = getViewSize();
    if (!Rect(0, 0, view.width, view.height).containsPoint(p)) return false;
    touching_ = true;
    dragging_ = false;
    touchMoved_ = false;
    animating_ = false;
    velocity_ = {};
    dragVelocity_ = {};
    lastFrameOffset_ = getContentOffset();
    return true;
}

void ScrollView::onTouchMoved(Touch* touch, Event*) {
    if (!touching_) return;
    RefPtr<ScrollView> keep(this);
    Affine toNode = getWorldToNodeTransform();
    Vec2 now = toNode.apply(touch->getLocation());
    Vec2 start = toNode.apply(touch->getStartLocation());
    Vec2 prev = toNode.apply(touch->getPreviousLocation());
    if (!dragging_) {
        Vec2 d = now - start;
        float along = direction_ == ScrollDirection::VERTICAL     ? std::fabs(d.y)
                      : direction_ == ScrollDirection::HORIZONTAL ? std::fabs(d.x)
                                                                  : d.length();
        if (along <= kMoveThreshold) return;
        dragging_ = true;
        touchMoved_ = true;
        prev = start + (d * (kMoveThreshold / std::max(along, 1e-3f)));  // the scroll starts at the threshold
        // From here the touch is the view's: the rows that claimed it hear a cancel.
        Director::getInstance()->getEventDispatcher()->takeTouch(listener_.get(), touch);
        if (!touching_) return;  // a cancel handler took the view out of the tree
    }
    Vec2 delta = now - prev;
    if (direction_ == ScrollDirection::VERTICAL) delta.x = 0;
    if (direction_ == ScrollDirection::HORIZONTAL) delta.y = 0;
    lastMoveTime_ = 0;
    moveContainerTo(clampOffset(getContentOffset() + delta));
}

void ScrollView::onTouchEnded(Touch*, Event*) {
    if (!touching_) return;
    touching_ = false;
    // The drag's recent speed carries on, unless the finger rested before lifting.
    velocity_ = dragging_ && lastMoveTime_ < 0.1f ? dragVelocity_ : Vec2();
    dragging_ = false;
}

void ScrollView::step(float dt) {
    lastMoveTime_ += dt;
    if (touching_) {
        // Speed of the drag, smoothed over the last frames, however many moves a frame brings.
        Vec2 now = getContentOffset();
        if (dragging_ && dt > 0) dragVelocity_ = dragVelocity_ * 0.5f + ((now - lastFrameOffset_) * (1.0f / dt)) * 0.5f;
        lastFrameOffset_ = now;
        return;
    }
    if (animating_) {
        animTime_ += dt;
        float t = std::min(1.0f, animTime_ / kAnimatedDuration);
        moveContainerTo(animFrom_ + (animTo_ - animFrom_) * t);
        if (t >= 1) animating_ = false;
        return;
    }
    if (velocity_.x == 0 && velocity_.y == 0) return;
    Vec2 before = getContentOffset();
    Vec2 after = clampOffset(before + velocity_ * dt);
    moveContainerTo(after);
    velocity_ = velocity_ * std::pow(kDeceleration, dt * 60.0f);
    // Stop when slow, or when an end stopped the move.
    if (velocity_.length() < kStopSpeed || (after == before)) velocity_ = {};
}

bool ScrollView::clipsOut(Vec2 worldPoint) const {
    Size view = getViewSize();
    return !getNodeToWorldTransform().applyToRect(Rect(0, 0, view.width, view.height)).containsPoint(worldPoint);
}

void ScrollView::visit(Renderer& renderer, const Affine& parentTransform, const Tint& inherited) {
    if (!isVisible()) return;
    Size view = getViewSize();
    renderer.pushClip(worldTransform(parentTransform).applyToRect(Rect(0, 0, view.width, view.height)));
    Node::visit(renderer, parentTransform, inherited);
    renderer.popClip();
}

}  // namespace plat
