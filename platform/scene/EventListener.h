// Listeners registered with the event dispatcher. A listener belongs either to a node
// (scene-graph priority: it hears events only while the node is in the running scene, and the
// front-most node hears first) or to nobody (fixed priority).
#pragma once

#include <functional>
#include <set>
#include <string>

#include "platform/scene/Event.h"
#include "platform/scene/Ref.h"

namespace plat {

class EventListener : public Ref {
public:
    enum class Type { CUSTOM, TOUCH_ONE_BY_ONE, KEYBOARD, MOUSE };

    Type getType() const { return type_; }
    // A disabled listener hears nothing but stays registered.
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    bool isRegistered() const { return registered_; }
    Node* getAssociatedNode() const { return node_; }

protected:
    explicit EventListener(Type type) : type_(type) {}

private:
    friend class EventDispatcher;
    Type type_;
    bool enabled_ = true;
    bool registered_ = false;
    bool paused_ = false;
    Node* node_ = nullptr;       // scene-graph priority when set
    int fixedPriority_ = 0;
    unsigned long order_ = 0;    // order of registration
};

class EventListenerCustom : public EventListener {
public:
    static RefPtr<EventListenerCustom> create(const std::string& eventName, std::function<void(CustomEvent*)> callback);
    const std::string& getEventName() const { return name_; }
    std::function<void(CustomEvent*)> onEvent;

private:
    EventListenerCustom() : EventListener(Type::CUSTOM) {}
    std::string name_;
};

// One touch at a time: onTouchBegan returns true to claim the touch; only a claimed touch's
// moved/ended/cancelled reach the listener. A swallowing listener that claims a touch keeps
// it from every listener after it.
//
// A node's listener that hears before its descendants (a scroll view) gets each touch ahead
// of the listeners of the nodes inside its node, but still after the nodes drawn in front of
// that whole subtree; it should not swallow, so the rows inside still get their touches, and
// it can take a touch for itself later (EventDispatcher::takeTouch).
class TouchListener : public EventListener {
public:
    static RefPtr<TouchListener> create();
    void setSwallowing(bool swallow) { swallow_ = swallow; }
    bool isSwallowTouches() const { return swallow_; }
    void setHearsBeforeDescendants(bool first) { beforeDescendants_ = first; }
    bool hearsBeforeDescendants() const { return beforeDescendants_; }

    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;

private:
    friend class EventDispatcher;
    TouchListener() : EventListener(Type::TOUCH_ONE_BY_ONE) {}
    bool swallow_ = false;
    bool beforeDescendants_ = false;
    std::set<int> claimed_;  // ids of the touches this listener claimed
};

class EventListenerKeyboard : public EventListener {
public:
    static RefPtr<EventListenerKeyboard> create();
    std::function<void(KeyCode, Event*)> onKeyPressed;
    std::function<void(KeyCode, Event*)> onKeyReleased;

private:
    EventListenerKeyboard() : EventListener(Type::KEYBOARD) {}
};

// The mouse wheel. Front-most first, like keys; a listener that used the turn calls
// stopPropagation so that the lists behind it stay where they are.
class EventListenerMouse : public EventListener {
public:
    static RefPtr<EventListenerMouse> create();
    std::function<void(EventMouseScroll*)> onMouseScroll;

private:
    EventListenerMouse() : EventListener(Type::MOUSE) {}
};

}  // namespace plat
