// The base of touchable controls (buttons, switches): enabled, selected and highlighted
// states, and handlers for control events.
//
// A control claims a touch that begins inside it while it is enabled and visible in the tree,
// swallowing it; subclasses override the onTouch* calls. Inside a scroll view a control still
// gets taps, and a cancel when a drag that began on it starts to scroll the view. Handlers run in the order they were
// added; a handler may remove the control (it stays alive until the handlers are done).
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/scene/EventListener.h"
#include "platform/scene/Node.h"

namespace plat {

enum class ControlEvent : unsigned {
    TOUCH_DOWN = 1 << 0,
    DRAG_INSIDE = 1 << 1,
    DRAG_OUTSIDE = 1 << 2,
    DRAG_ENTER = 1 << 3,
    DRAG_EXIT = 1 << 4,
    TOUCH_UP_INSIDE = 1 << 5,
    TOUCH_UP_OUTSIDE = 1 << 6,
    TOUCH_CANCEL = 1 << 7,
    VALUE_CHANGED = 1 << 8,
};
constexpr ControlEvent operator|(ControlEvent a, ControlEvent b) {
    return static_cast<ControlEvent>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
constexpr bool hasEvent(ControlEvent set, ControlEvent e) {
    return (static_cast<unsigned>(set) & static_cast<unsigned>(e)) != 0;
}

enum class ControlState { NORMAL, HIGHLIGHTED, DISABLED, SELECTED };

class Control : public Node {
public:
    using Handler = std::function<void(Ref* sender, ControlEvent event)>;

    static RefPtr<Control> create();
    bool init() override;

    // target identifies the handler for removal (usually the screen); it is not retained.
    void addHandler(Ref* target, Handler handler, ControlEvent events);
    void removeTargetWithActionForControlEvents(Ref* target, ControlEvent events);
    // Calls the handlers of each event in the set.
    void sendActionsForControlEvents(ControlEvent events);

    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    virtual void setSelected(bool selected);
    bool isSelected() const { return selected_; }
    virtual void setHighlighted(bool highlighted);
    bool isHighlighted() const { return highlighted_; }
    ControlState getState() const;

    // Whether a touch lies inside the control's bounding box (in its parent's space).
    bool isTouchInside(const Touch* touch) const;

    virtual bool onTouchBegan(Touch* touch, Event* event);
    virtual void onTouchMoved(Touch* touch, Event* event) {}
    virtual void onTouchEnded(Touch* touch, Event* event) {}
    virtual void onTouchCancelled(Touch* touch, Event* event) {}

    void onEnter() override;
    // Re-applies the look after a state change.
    virtual void needsLayout() {}

protected:
    Control();
    bool enabled_ = true, selected_ = false, highlighted_ = false;
    RefPtr<TouchListener> listener_;

private:
    struct Target {
        Ref* target;
        std::shared_ptr<Handler> handler;  // shared, so a handler with state keeps it across calls
        ControlEvent events;
    };
    std::vector<Target> targets_;
};

}  // namespace plat
