/*
 * Ties a key-release listener to a node through the director's event dispatcher; keys other than
 * KEY_BACK are left to go on to other listeners, and a null node registers nothing.
 */
#include "Classes/scenes/BackKey.h"

#include "platform/scene/Director.h"
#include "platform/scene/EventDispatcher.h"
#include "platform/scene/EventListener.h"

using namespace plat;

namespace back_key {

void listen(Node* node, std::function<void()> onBack) {
    if (!node) return;
    auto keys = EventListenerKeyboard::create();
    keys->onKeyReleased = [onBack = std::move(onBack)](KeyCode key, Event* event) {
        if (key != KeyCode::KEY_BACK) return;
        event->stopPropagation();
        if (onBack) onBack();
    };
    Director::getInstance()->getEventDispatcher()->addListenerForNode(keys, node);
}

}  // namespace back_key
