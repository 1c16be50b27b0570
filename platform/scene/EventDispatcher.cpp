/*
 * Keeps one list of listeners and delivers events to them synchronously. Window input enters
 * through the touch, key and mouse calls, which build an event on the stack and pass it to
 * dispatchEvent; that takes a sorted copy of the matching listeners from orderedListeners and
 * calls them in turn. For touches, a listener's claimed_ set, filled when onTouchBegan returns
 * true, decides who gets the rest of the touch. Handlers may add or remove listeners or dispatch
 * again from inside a call, so the loops run over owning copies and check a listener's state again
 * just before calling it.
 */
#include "platform/scene/EventDispatcher.h"

#include <algorithm>
#include <unordered_map>

#include "platform/scene/Director.h"
#include "platform/scene/Node.h"
#include "platform/scene/Scene.h"

namespace plat {

EventDispatcher::EventDispatcher() = default;

// Listeners may outlive the dispatcher through other references; this leaves them unregistered and
// without a node.
EventDispatcher::~EventDispatcher() { removeAllEventListeners(); }

namespace {
// Walks the parent links up from n, so the cost is the depth of n; a null n gives false.
bool isAncestorOrSelf(const Node* ancestor, const Node* n) {
    for (; n; n = n->getParent())
        if (n == ancestor) return true;
    return false;
}
}  // namespace

void EventDispatcher::addListenerForNode(const RefPtr<EventListener>& listener, Node* node) {
    // A listener that is already registered is ignored even when the node differs; to move it,
    // remove it first.
    if (!listener || !node || listener->registered_) return;
    // A plain pointer that does not keep the node alive. The listener has to be removed before the
    // node dies, or canHear and isAncestorOrSelf would follow a dangling pointer.
    listener->node_ = node;
    listener->fixedPriority_ = 0;
    // A new registration starts unpaused, even if the node's other listeners are paused at that
    // moment.
    listener->paused_ = false;
    listener->registered_ = true;
    // Grows with each registration, so a listener that is removed and added again goes behind its
    // equals.
    listener->order_ = ++nextOrder_;
    listeners_.push_back(listener);
}

void EventDispatcher::addListenerWithPriority(const RefPtr<EventListener>& listener, int fixedPriority) {
    if (!listener || listener->registered_ || fixedPriority == 0) return;  // 0 is the nodes' band
    listener->node_ = nullptr;
    listener->fixedPriority_ = fixedPriority;
    listener->paused_ = false;
    listener->registered_ = true;
    listener->order_ = ++nextOrder_;
    listeners_.push_back(listener);
}

EventListenerCustom* EventDispatcher::addCustomEventListener(const std::string& eventName,
                                                             std::function<void(CustomEvent*)> callback) {
    auto l = EventListenerCustom::create(eventName, std::move(callback));
    // Priority 1 places it after the nodes' listeners and ahead of priorities 2 and up.
    addListenerWithPriority(l, 1);
    return l.get();
}

// Flags and collects the matches first, then erases by flag, so pred sees each listener once and
// on an intact list. Clearing registered_ is also what makes a dispatch already under way skip the
// listener, since its copy of the list still holds it.
template <typename Pred>
void EventDispatcher::removeWhere(Pred pred) {
    auto& list = listeners_;
    // Listeners are released after the list is consistent again: releasing one may destroy a
    // node whose destructor removes more listeners.
    std::vector<RefPtr<EventListener>> removed;
    for (auto& l : list)
        if (pred(*l)) {
            l->registered_ = false;
            removed.push_back(l);
        }
    if (removed.empty()) return;
    // remove_if keeps the survivors in their order of registration.
    list.erase(std::remove_if(list.begin(), list.end(), [](const RefPtr<EventListener>& l) { return !l->isRegistered(); }),
               list.end());
    for (auto& l : removed) l->node_ = nullptr;
}

// Compares addresses and never reads through the pointer, so a listener that is not in the list
// changes nothing.
void EventDispatcher::removeEventListener(EventListener* listener) {
    if (!listener) return;
    removeWhere([listener](const EventListener& l) { return &l == listener; });
}

void EventDispatcher::removeCustomEventListeners(const std::string& eventName) {
    removeWhere([&](const EventListener& l) {
        // The type test has to come first: the cast is valid for custom listeners only.
        return l.getType() == EventListener::Type::CUSTOM &&
               static_cast<const EventListenerCustom&>(l).getEventName() == eventName;
    });
}

void EventDispatcher::removeEventListenersForType(EventListener::Type type) {
    removeWhere([type](const EventListener& l) { return l.getType() == type; });
}

// Finds descendants by walking up from each listener's node, not down from the given one, so a
// child already detached from node is not matched. Listeners of fixed priority have no node and
// stay.
void EventDispatcher::removeEventListenersForTarget(Node* node, bool recursive) {
    if (!node) return;
    removeWhere([&](const EventListener& l) {
        return l.node_ && (l.node_ == node || (recursive && isAncestorOrSelf(node, l.node_)));
    });
}

void EventDispatcher::removeAllEventListeners() {
    removeWhere([](const EventListener&) { return true; });
}

// The flag sits on the listeners present now, not on the node. It blocks new touches and other
// events through canHear, but a touch already claimed is still followed, as that path does not
// look at paused_.
void EventDispatcher::pauseEventListenersForTarget(Node* node, bool recursive) {
    for (auto& l : listeners_)
        if (l->node_ && (l->node_ == node || (recursive && isAncestorOrSelf(node, l->node_)))) l->paused_ = true;
}

// Pauses are not counted: one resume undoes any number of them.
void EventDispatcher::resumeEventListenersForTarget(Node* node, bool recursive) {
    for (auto& l : listeners_)
        if (l->node_ && (l->node_ == node || (recursive && isAncestorOrSelf(node, l->node_)))) l->paused_ = false;
}

// Disabled and paused listeners count too, since only the type is compared.
bool EventDispatcher::hasEventListener(EventListener::Type type) const {
    return std::any_of(listeners_.begin(), listeners_.end(), [type](const auto& l) { return l->getType() == type; });
}

// Asked just before a call and not while sorting, so a handler that disables, pauses or removes a
// later listener affects the dispatch in progress.
bool EventDispatcher::canHear(const EventListener& l) const {
    if (!l.registered_ || !l.enabled_ || l.paused_) return false;
    return !l.node_ || l.node_->isRunning();
}

// The result holds references, so a listener removed during the dispatch stays alive until the
// loop is done, and one added meanwhile is not in it.
std::vector<RefPtr<EventListener>> EventDispatcher::orderedListeners(EventListener::Type type) const {
    std::vector<RefPtr<EventListener>> out;
    for (const auto& l : listeners_)
        if (l->getType() == type) out.push_back(l);
    if (out.empty()) return out;

    // Drawing order of the whole tree (a transition draws both its scenes); front-most (drawn
    // last) hears first. A listener that hears before its descendants ranks just above the
    // last-drawn node of its node's subtree: ranks are 2 × draw index, and 2 × that + 1.
    std::unordered_map<const Node*, size_t> drawIndex;
    std::unordered_map<const Node*, size_t> lastInSubtree;
    // Without a root scene both maps stay empty, so nodes' listeners all rank -1 and fall back to
    // order of registration.
    if (Director* d = Director::peekInstance(); d && d->getRootScene()) {
        std::vector<Node*> order;
        d->getRootScene()->appendDrawOrder(order);
        for (size_t i = 0; i < order.size(); ++i) drawIndex[order[i]] = i;
        for (const auto& l : out)
            if (l->node_ && type == EventListener::Type::TOUCH_ONE_BY_ONE &&
                static_cast<const TouchListener&>(*l).beforeDescendants_)
                lastInSubtree[l->node_] = 0;
        // Each drawn node writes its index on every flagged node among itself and its ancestors.
        // As i only grows, the last write is the highest index in the subtree.
        if (!lastInSubtree.empty())
            for (size_t i = 0; i < order.size(); ++i)
                for (const Node* a = order[i]; a; a = a->getParent())
                    if (auto it = lastInSubtree.find(a); it != lastInSubtree.end()) it->second = i;
    }
    auto band = [](const EventListener& l) { return l.node_ ? 0 : (l.fixedPriority_ < 0 ? -1 : 1); };
    // With drawing order scene 0, list 1, rows 2 and 3, popup 4 and a list that hears before its
    // descendants, the ranks are popup 8, list 2 × 3 + 1 = 7, rows 6 and 4. A node outside the
    // drawn tree gets -1 and hears after the drawn ones.
    auto rank = [&](const EventListener& l) -> long {
        auto it = drawIndex.find(l.node_);
        if (it == drawIndex.end()) return -1;
        if (auto last = lastInSubtree.find(l.node_);
            last != lastInSubtree.end() && static_cast<const TouchListener&>(l).beforeDescendants_)
            return 2 * static_cast<long>(last->second) + 1;
        return 2 * static_cast<long>(it->second);
    };
    // Bands come first, then priority or rank. Priorities -5, -1, 1 and 3 are heard in that order,
    // with the nodes between -1 and 1.
    std::stable_sort(out.begin(), out.end(), [&](const RefPtr<EventListener>& a, const RefPtr<EventListener>& b) {
        int ba = band(*a), bb = band(*b);
        if (ba != bb) return ba < bb;
        if (ba != 0) {
            if (a->fixedPriority_ != b->fixedPriority_) return a->fixedPriority_ < b->fixedPriority_;
            return a->order_ < b->order_;
        }
        long ra = rank(*a), rb = rank(*b);
        if (ra != rb) return ra > rb;
        return a->order_ < b->order_;
    });
    return out;
}

void EventDispatcher::dispatchEvent(Event* event) {
    if (!event) return;
    switch (event->getType()) {
        case Event::Type::TOUCH:
            if (inputEnabled_) dispatchTouchEvent(static_cast<EventTouch*>(event));
            return;
        case Event::Type::KEYBOARD: {
            if (!inputEnabled_) return;
            auto* key = static_cast<EventKeyboard*>(event);
            for (auto& l : orderedListeners(EventListener::Type::KEYBOARD)) {
                if (!canHear(*l)) continue;
                auto& kl = static_cast<EventListenerKeyboard&>(*l);
                // A copy, so the handler may replace or clear its own callback while it runs.
                auto cb = key->isPressed() ? kl.onKeyPressed : kl.onKeyReleased;
                if (!cb) continue;
                // The handler may remove the node, yet the event's current target must stay valid
                // until the call returns.
                RefPtr<Node> keepNode(l->node_);
                event->setCurrentTarget(l->node_);
                cb(key->getKeyCode(), event);
                if (event->isStopped()) break;
            }
            // keepNode is gone by now, so the pointer must not be left in the event.
            event->setCurrentTarget(nullptr);
            return;
        }
        case Event::Type::MOUSE: {
            if (!inputEnabled_) return;
            // Relies on events of type MOUSE being EventMouseScroll objects.
            auto* scroll = static_cast<EventMouseScroll*>(event);
            for (auto& l : orderedListeners(EventListener::Type::MOUSE)) {
                auto& ml = static_cast<EventListenerMouse&>(*l);
                if (!canHear(*l) || !ml.onMouseScroll) continue;
                RefPtr<Node> keepNode(l->node_);
                auto cb = ml.onMouseScroll;
                event->setCurrentTarget(l->node_);
                cb(scroll);
                if (event->isStopped()) break;
            }
            event->setCurrentTarget(nullptr);
            return;
        }
        case Event::Type::CUSTOM: {
            auto* custom = static_cast<CustomEvent*>(event);
            for (auto& l : orderedListeners(EventListener::Type::CUSTOM)) {
                auto& cl = static_cast<EventListenerCustom&>(*l);
                if (!canHear(*l) || cl.getEventName() != custom->getEventName() || !cl.onEvent) continue;
                RefPtr<Node> keepNode(l->node_);
                auto cb = cl.onEvent;  // the listener may remove itself and drop its callback
                event->setCurrentTarget(l->node_);
                cb(custom);
                if (event->isStopped()) break;
            }
            event->setCurrentTarget(nullptr);
            return;
        }
    }
}

// The event lives on the stack, so userData only has to last for this call, and a listener must
// not keep the event pointer.
void EventDispatcher::dispatchCustomEvent(const std::string& eventName, void* userData) {
    CustomEvent event(eventName);
    event.setUserData(userData);
    dispatchEvent(&event);
}

// BEGAN offers the touch to the listeners in order until one swallows it or the event is stopped.
// The other codes reach only listeners whose claimed_ holds the touch's id.
void EventDispatcher::dispatchTouchEvent(EventTouch* event) {
    auto listeners = orderedListeners(EventListener::Type::TOUCH_ONE_BY_ONE);
    for (Touch* touch : event->getTouches()) {
        if (!touch) continue;
        int id = touch->getID();
        for (auto& l : listeners) {
            auto& tl = static_cast<TouchListener&>(*l);
            // An earlier handler in this loop may have removed it.
            if (!tl.registered_) continue;
            RefPtr<Node> keepNode(tl.node_);
            event->setCurrentTarget(tl.node_);
            bool swallowed = false;
            if (event->getEventCode() == EventTouch::EventCode::BEGAN) {
                if (!canHear(tl) || !tl.onTouchBegan) continue;
                // Only visibility and the ancestors' clips are checked here; whether the point
                // lies on the node itself is for onTouchBegan to decide.
                if (tl.node_ && (!tl.node_->isVisibleInTree() || !tl.node_->isInsideAncestorClips(touch->getLocation())))
                    continue;
                auto cb = tl.onTouchBegan;
                if (cb(touch, event)) {
                    // The claim decides the swallowing, also when the handler took its own
                    // listener away (a popup closed by the tap): the touch stops here. Only a
                    // listener still registered follows the touch to its end.
                    if (tl.registered_) tl.claimed_.insert(id);
                    swallowed = tl.swallow_;
                }
            } else {
                if (!tl.claimed_.count(id)) continue;
                // A claimed touch is followed to its end even if the node was hidden meanwhile.
                if (!tl.enabled_) continue;
                bool ending = event->getEventCode() != EventTouch::EventCode::MOVED;
                // Erased before the call, so that a handler which starts a new touch on the same
                // id can claim it afresh. It also lets cancelLateClaims treat a claim left after
                // the end as a late one.
                if (ending) tl.claimed_.erase(id);
                std::function<void(Touch*, Event*)> cb;
                switch (event->getEventCode()) {
                    case EventTouch::EventCode::MOVED: cb = tl.onTouchMoved; break;
                    case EventTouch::EventCode::ENDED: cb = tl.onTouchEnded; break;
                    case EventTouch::EventCode::CANCELLED: cb = tl.onTouchCancelled; break;
                    default: break;
                }
                if (cb) cb(touch, event);
                swallowed = tl.swallow_;
            }
            if (swallowed || event->isStopped()) break;
        }
    }
    event->setCurrentTarget(nullptr);
}

// Works in two passes: all other claims are dropped first, then the cancels go out. They are sent
// directly and not through dispatchEvent, so the keeper does not hear them and a swallowing
// listener cannot cut them short.
void EventDispatcher::takeTouch(TouchListener* keeper, Touch* touch) {
    if (!keeper || !touch || !keeper->registered_) return;
    const int id = touch->getID();
    if (!keeper->claimed_.count(id)) return;
    std::vector<RefPtr<EventListener>> losers;
    for (auto& l : orderedListeners(EventListener::Type::TOUCH_ONE_BY_ONE)) {
        auto& tl = static_cast<TouchListener&>(*l);
        if (&tl == keeper || !tl.claimed_.count(id)) continue;
        tl.claimed_.erase(id);  // before any call: a handler may dispatch again
        losers.push_back(l);
    }
    EventTouch cancel(EventTouch::EventCode::CANCELLED, {touch});
    for (auto& l : losers) {
        auto& tl = static_cast<TouchListener&>(*l);
        // Checked for each loser again, because the cancel handler of an earlier one may have
        // removed or disabled it.
        if (!tl.registered_ || !tl.enabled_ || !tl.onTouchCancelled) continue;
        RefPtr<Node> keepNode(tl.node_);
        auto cb = tl.onTouchCancelled;
        cancel.setCurrentTarget(tl.node_);
        cb(touch, &cancel);
    }
}

void EventDispatcher::touchBegan(int id, Vec2 location) {
    // A new touch on an id that is still down: the old one is lost, so its claimers hear a
    // cancel. Claims left over from a touch that ended without reaching them (a touch-began
    // dispatched again from a touch-ended) go as well.
    if (touches_.count(id)) touchCancelled(id);
    // This also drops claims whose end was not delivered because input was off or the listener
    // disabled; otherwise they would attach to the new touch.
    for (auto& l : listeners_)
        if (l->getType() == EventListener::Type::TOUCH_ONE_BY_ONE)
            static_cast<TouchListener&>(*l).claimed_.erase(id);
    touches_[id] = Touch(id, location);
    Touch t = touches_[id];  // the listeners get a copy that outlives a nested touchEnded
    EventTouch event(EventTouch::EventCode::BEGAN, {&t});
    dispatchEvent(&event);
}

void EventDispatcher::touchMoved(int id, Vec2 location) {
    auto it = touches_.find(id);
    // A move for an id that is not down is ignored; touchEnded and touchCancelled do the same.
    if (it == touches_.end()) return;
    // The stored touch is updated even while input is off, so later events start from the true
    // position.
    it->second.moveTo(location);
    Touch t = it->second;
    EventTouch event(EventTouch::EventCode::MOVED, {&t});
    dispatchEvent(&event);
}

void EventDispatcher::touchEnded(int id, Vec2 location) {
    auto it = touches_.find(id);
    if (it == touches_.end()) return;
    it->second.moveTo(location);
    Touch t = it->second;
    // Erased before the dispatch, so a handler that begins a new touch on this id does not find
    // the old one still down. The copy has to be taken first, as erasing invalidates the iterator.
    touches_.erase(it);
    EventTouch event(EventTouch::EventCode::ENDED, {&t});
    dispatchEvent(&event);
    cancelLateClaims(t);
}

void EventDispatcher::touchCancelled(int id) {
    auto it = touches_.find(id);
    if (it == touches_.end()) return;
    Touch t = it->second;
    touches_.erase(it);
    EventTouch event(EventTouch::EventCode::CANCELLED, {&t});
    dispatchEvent(&event);
    cancelLateClaims(t);
}

void EventDispatcher::cancelLateClaims(Touch& touch) {
    // A listener that claimed the touch while its end was being dispatched (the toast passes
    // the touch on as a new touch-began) would wait for an end that never comes: it hears a
    // cancel, so a pressed row scales back and a list takes touches again.
    bool late = false;
    // Looks for a late claim first, so that an ordinary ending does not cost a second sort and
    // dispatch.
    for (auto& l : listeners_)
        if (l->getType() == EventListener::Type::TOUCH_ONE_BY_ONE &&
            static_cast<TouchListener&>(*l).claimed_.count(touch.getID()))
            late = true;
    if (!late || !inputEnabled_) return;
    EventTouch cancel(EventTouch::EventCode::CANCELLED, {&touch});
    dispatchEvent(&cancel);
}

// No record of held keys is kept, so each call goes out as its own event.
void EventDispatcher::keyPressed(KeyCode key) {
    EventKeyboard event(key, true);
    dispatchEvent(&event);
}

void EventDispatcher::keyReleased(KeyCode key) {
    EventKeyboard event(key, false);
    dispatchEvent(&event);
}

// The location only travels in the event; nothing here compares it with the nodes, so a listener
// must test the point itself.
void EventDispatcher::mouseScrolled(Vec2 location, float scrollY) {
    EventMouseScroll event(location, scrollY);
    dispatchEvent(&event);
}

}  // namespace plat
