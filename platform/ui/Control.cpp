/*
 * Joins a node to the touch dispatcher and to a list of event handlers. init builds a listener
 * that forwards to the virtual onTouch* calls, and onEnter registers it for the node. Subclasses
 * turn those touches into control events through sendActionsForControlEvents, while each state
 * setter ends in needsLayout so that the look can follow getState.
 */
#include "platform/ui/Control.h"

#include "platform/scene/Director.h"
#include "platform/scene/EventDispatcher.h"

namespace plat {

Control::Control() { setAnchorPoint({0.5f, 0.5f}); }

RefPtr<Control> Control::create() {
    RefPtr<Control> c(new Control());
    return c->init() ? c : nullptr;
}

bool Control::init() {
    listener_ = TouchListener::create();
    listener_->setSwallowing(true);
    // The callbacks hold a plain pointer, since a counted one would make the control and its
    // listener keep each other alive.
    listener_->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    listener_->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
    listener_->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
    listener_->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
    return true;
}

void Control::onEnter() {
    Node::onEnter();
    // A control can enter the scene again with its listener still registered; the test prevents a
    // second registration.
    if (listener_ && !listener_->isRegistered())
        Director::getInstance()->getEventDispatcher()->addListenerForNode(listener_, this);
}

void Control::addHandler(Ref* target, Handler handler, ControlEvent events) {
    if (handler) targets_.push_back({target, std::make_shared<Handler>(std::move(handler)), events});
}

void Control::removeTargetWithActionForControlEvents(Ref* target, ControlEvent events) {
    for (auto it = targets_.begin(); it != targets_.end();) {
        if (it->target == target) {
            // A handler for TOUCH_DOWN and TOUCH_UP_INSIDE (1 | 32 = 33) that loses 32 stays
            // listed with 1; only an empty set is erased.
            it->events = static_cast<ControlEvent>(static_cast<unsigned>(it->events) & ~static_cast<unsigned>(events));
            if (static_cast<unsigned>(it->events) == 0) {
                it = targets_.erase(it);
                continue;
            }
        }
        ++it;
    }
}

void Control::sendActionsForControlEvents(ControlEvent events) {
    RefPtr<Control> keep(this);
    for (unsigned bit = 1; bit <= static_cast<unsigned>(ControlEvent::VALUE_CHANGED); bit <<= 1) {
        if (!(static_cast<unsigned>(events) & bit)) continue;
        auto e = static_cast<ControlEvent>(bit);
        // A copy: a handler may add or remove handlers.
        auto targets = targets_;
        // A handler removed during this loop still runs for the current event, but not for the
        // next bit, which copies the list afresh.
        for (auto& t : targets)
            if (hasEvent(t.events, e)) (*t.handler)(this, e);
    }
}

void Control::setEnabled(bool enabled) {
    enabled_ = enabled;
    needsLayout();
}

void Control::setSelected(bool selected) {
    selected_ = selected;
    needsLayout();
}

void Control::setHighlighted(bool highlighted) {
    highlighted_ = highlighted;
    needsLayout();
}

// The order is the priority: a disabled control reports DISABLED even while highlighted or
// selected.
ControlState Control::getState() const {
    if (!enabled_) return ControlState::DISABLED;
    if (highlighted_) return ControlState::HIGHLIGHTED;
    if (selected_) return ControlState::SELECTED;
    return ControlState::NORMAL;
}

bool Control::isTouchInside(const Touch* touch) const {
    if (!touch) return false;
    Vec2 p = getParent() ? getParent()->convertToNodeSpace(touch->getLocation()) : touch->getLocation();
    return getBoundingBox().containsPoint(p);
}

bool Control::onTouchBegan(Touch* touch, Event*) {
    return enabled_ && isVisibleInTree() && isTouchInside(touch);
}

}  // namespace plat
