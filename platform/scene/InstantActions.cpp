/*
 * Implements actions that do their whole work in update and ignore the progress passed to it.
 * Those that act on a node do nothing when there is no target, and clone builds a fresh action
 * from the stored settings.
 */
#include "platform/scene/InstantActions.h"

#include "platform/scene/Node.h"

namespace plat {

RefPtr<CallFunc> CallFunc::create(std::function<void()> function) {
    RefPtr<CallFunc> a(new CallFunc());
    a->function_ = std::move(function);
    return a;
}

// Captured values are copied with the function, while captured pointers still lead to the same
// objects.
RefPtr<Action> CallFunc::clone() const { return create(function_); }

void CallFunc::update(float) {
    if (!function_) return;
    auto f = function_;  // the function may stop this action and so drop the last reference to it
    f();
}

RefPtr<RemoveSelf> RemoveSelf::create(bool cleanup) {
    RefPtr<RemoveSelf> a(new RemoveSelf());
    a->cleanup_ = cleanup;
    return a;
}

RefPtr<Action> RemoveSelf::clone() const { return create(cleanup_); }

void RemoveSelf::update(float) {
    if (Node* t = getTarget()) t->removeFromParentAndCleanup(cleanup_);
}

RefPtr<Show> Show::create() { return RefPtr<Show>(new Show()); }
void Show::update(float) {
    if (Node* t = getTarget()) t->setVisible(true);
}

RefPtr<Hide> Hide::create() { return RefPtr<Hide>(new Hide()); }
void Hide::update(float) {
    if (Node* t = getTarget()) t->setVisible(false);
}

}  // namespace plat
