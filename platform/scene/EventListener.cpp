/*
 * Creates listeners on the heap and returns them as counted references; the constructors are
 * private, so callers go through these functions, and a new listener hears nothing until an
 * EventDispatcher registers it.
 */
#include "platform/scene/EventListener.h"

namespace plat {

RefPtr<EventListenerCustom> EventListenerCustom::create(const std::string& eventName,
                                                        std::function<void(CustomEvent*)> callback) {
    RefPtr<EventListenerCustom> l(new EventListenerCustom());
    l->name_ = eventName;
    l->onEvent = std::move(callback);
    return l;
}

RefPtr<TouchListener> TouchListener::create() {
    return RefPtr<TouchListener>(new TouchListener());
}

RefPtr<EventListenerKeyboard> EventListenerKeyboard::create() {
    return RefPtr<EventListenerKeyboard>(new EventListenerKeyboard());
}

RefPtr<EventListenerMouse> EventListenerMouse::create() {
    return RefPtr<EventListenerMouse>(new EventListenerMouse());
}

}  // namespace plat
