// A scroll view: a view rectangle (its content size, from the bottom-left corner) showing a
// part of a larger container node, clipped to the view. The content offset is the container's
// position; it lies between the minimum offset (view size minus container size, for each
// axis) and the maximum (0, 0). Dragging moves the container; on release it keeps the drag's
// speed and slows down (inertia) until it stops or reaches an end.
//
// Touches and the rows inside: the view hears every touch that begins in it before the nodes
// inside it do (but after the nodes drawn in front of it), without swallowing, so a tap on a
// row (a button, a claiming listener) still presses the row. A touch counts as scrolling once
// it has moved more than a few points along the scroll direction; at that moment the view
// takes the touch (EventDispatcher::takeTouch): the rows that claimed it hear a cancel and
// nothing more of it, and the drag moves the container.
//
// The mouse wheel over the view (inside its rectangle, the view and its ancestors visible)
// scrolls it 60 points a step, within the two offsets, and goes no further back.
//
// isTouchMoved() answers "did the table scroll during this touch": true from the moment the
// touch in progress passed the threshold, and still after it ended (a row's touch-ended, which
// the view has already heard, can ask it), until the next touch begins.
#pragma once

#include "platform/scene/EventListener.h"
#include "platform/scene/Node.h"

namespace plat {

enum class ScrollDirection { HORIZONTAL, VERTICAL, BOTH };

class ScrollView : public Node {
public:
    static RefPtr<ScrollView> create(Size viewSize, Node* container = nullptr);

    void setViewSize(Size size);
    Size getViewSize() const { return getContentSize(); }
    Node* getContainer() const { return container_.get(); }
    void setDirection(ScrollDirection d) { direction_ = d; }
    ScrollDirection getDirection() const { return direction_; }

    // Moves the container; with animated the move takes 0.15 s. The offset is not limited:
    // callers clamp it with the minimum and maximum offsets when they need to.
    void setContentOffset(Vec2 offset, bool animated = false);
    Vec2 getContentOffset() const;
    Vec2 minContainerOffset() const;
    Vec2 maxContainerOffset() const;
    // An offset limited to the two (a container smaller than the view rests at its top).
    Vec2 clampOffset(Vec2 offset) const;
    // Size of the container (the scrolled content).
    void setContainerSize(Size size);
    Size getContainerSize() const;

    bool isTouchMoved() const { return touchMoved_; }
    // A drag is moving the container now (false again once the touch ended).
    bool isDragging() const { return dragging_; }
    void setTouchEnabled(bool enabled) { touchEnabled_ = enabled; }
    bool isTouchEnabled() const { return touchEnabled_; }

    void onEnter() override;
    void onExit() override;
    void visit(Renderer& renderer, const Affine& parentTransform, const Tint& inherited) override;
    // Outside the view rectangle (as drawn): rows scrolled out of view cannot be touched.
    bool clipsOut(Vec2 worldPoint) const override;

protected:
    ScrollView() = default;
    bool initWith(Size viewSize, Node* container);
    // Called whenever the offset changed.
    virtual void scrollViewDidScroll() {}

    bool onTouchBegan(Touch* touch, Event* event);
    void onTouchMoved(Touch* touch, Event* event);
    void onTouchEnded(Touch* touch, Event* event);
    void onMouseScroll(EventMouseScroll* event);
    void step(float dt);
    void moveContainerTo(Vec2 o);

    RefPtr<Node> container_;
    RefPtr<TouchListener> listener_;
    RefPtr<EventListenerMouse> wheelListener_;
    ScrollDirection direction_ = ScrollDirection::VERTICAL;
    bool touchEnabled_ = true;
    bool touching_ = false, dragging_ = false, touchMoved_ = false;
    Vec2 velocity_;        // points a second, after release
    Vec2 dragVelocity_;    // points a second, while dragging
    Vec2 lastFrameOffset_;
    float lastMoveTime_ = 0;
    bool animating_ = false;
    Vec2 animFrom_, animTo_;
    float animTime_ = 0;
};

}  // namespace plat
