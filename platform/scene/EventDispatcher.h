// Delivery of custom events, touches and keys to listeners, synchronously on the main thread.
//
// Order: listeners of fixed priority below 0 (lowest first), then listeners of nodes (the
// front-most node of the running scene first, i.e. the reverse of drawing order; several on
// one node in the order added; a touch listener set to hear before its descendants comes just
// ahead of the nodes inside its node), then fixed priorities above 0. A node's listener hears only
// while the node is running and not paused; for a touch to begin, the node and all its
// ancestors must also be visible and the touch inside every clip above the node (a row
// scrolled out of a list cannot be touched).
//
// Listeners added during a dispatch hear from the next event on; a listener removed during a
// dispatch is not called again, not even later in the same dispatch. A swallowing listener
// whose onTouchBegan claims the touch stops it even if the handler removed the listener (or
// its node): a popup closed by a tap does not pass that tap to the control beneath. Dispatching from inside a
// listener is allowed (say, a new touch-began from a touch-ended); whoever
// claims a touch that way while the touch is ending hears a cancel right after its end.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/scene/Event.h"
#include "platform/scene/EventListener.h"
#include "platform/scene/Ref.h"

namespace plat {

class Node;

class EventDispatcher {
public:
    EventDispatcher();
    ~EventDispatcher();
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;

    // Registers a listener for a node; it is removed when the node is cleaned up or destroyed.
    // A listener can be registered once; registering it again does nothing.
    void addListenerForNode(const RefPtr<EventListener>& listener, Node* node);
    void addListenerWithPriority(const RefPtr<EventListener>& listener, int fixedPriority);
    // A custom-event listener of fixed priority 1; the returned pointer stays valid while the
    // listener is registered (the dispatcher holds it).
    EventListenerCustom* addCustomEventListener(const std::string& eventName,
                                                std::function<void(CustomEvent*)> callback);

    // Gives a touch to one listener that claimed it (a scroll view once a drag starts): every
    // other listener that claimed it hears a cancel now, front-most first, and nothing more of
    // that touch. Safe from inside a touch handler; does nothing unless `keeper` claimed it.
    void takeTouch(TouchListener* keeper, Touch* touch);

    void removeEventListener(EventListener* listener);
    void removeCustomEventListeners(const std::string& eventName);
    void removeEventListenersForType(EventListener::Type type);
    void removeEventListenersForTarget(Node* node, bool recursive = false);
    void removeAllEventListeners();
    void pauseEventListenersForTarget(Node* node, bool recursive = false);
    void resumeEventListenersForTarget(Node* node, bool recursive = false);
    bool hasEventListener(EventListener::Type type) const;
    size_t listenerCount() const { return listeners_.size(); }

    void dispatchEvent(Event* event);
    void dispatchCustomEvent(const std::string& eventName, void* userData = nullptr);

    // Touch and key input is switched off while a scene transition runs; custom events still
    // flow.
    void setInputEnabled(bool enabled) { inputEnabled_ = enabled; }
    bool isInputEnabled() const { return inputEnabled_; }

    // Input from the window (or a test), in design coordinates: keeps one Touch per id and
    // dispatches the matching touch event. touchBegan on an id still down cancels the old
    // touch first.
    void touchBegan(int id, Vec2 location);
    void touchMoved(int id, Vec2 location);
    void touchEnded(int id, Vec2 location);
    void touchCancelled(int id);
    void keyPressed(KeyCode key);
    void keyReleased(KeyCode key);
    // The mouse wheel at a design point, in wheel steps (positive: turned away from the user).
    void mouseScrolled(Vec2 location, float scrollY);

private:
    std::vector<RefPtr<EventListener>> orderedListeners(EventListener::Type type) const;
    bool canHear(const EventListener& l) const;
    void dispatchTouchEvent(EventTouch* event);
    void cancelLateClaims(Touch& touch);
    template <typename Pred>
    void removeWhere(Pred pred);

    std::vector<RefPtr<EventListener>> listeners_;  // in order of registration
    unsigned long nextOrder_ = 0;
    bool inputEnabled_ = true;
    std::map<int, Touch> touches_;
};

}  // namespace plat
