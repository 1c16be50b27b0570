/*
 * Keeps the running actions in one list, in the order they were added, and steps them each frame.
 * Removing an action stops it and only marks its entry; the entry leaves the list in sweep(),
 * which runs when the outermost update ends, or at once when everything is removed outside an
 * update. Code that may call back into the manager walks a copy of the list. The copy shares its
 * entries, so a mark set by a nested call is seen by the loops already under way.
 */
#include "platform/scene/ActionManager.h"

#include <algorithm>

#include "platform/scene/Node.h"

namespace plat {

ActionManager::~ActionManager() { removeAllActions(); }

void ActionManager::addAction(const RefPtr<Action>& action, Node* target, bool paused) {
    if (!action || !target) return;
    // An entry that is marked but not yet swept does not count, so an action that was just stopped
    // can be added again and gets a fresh entry.
    for (const auto& r : running_)
        if (!r->removed && r->action == action) return;
    // Passing false does not resume a target that is already paused.
    if (paused) paused_.insert(target);
    action->startWithTarget(target);
    running_.push_back(std::make_shared<Running>(Running{action, target}));
}

void ActionManager::finish(Running& r) {
    if (r.removed) return;
    // Marked before stop(), so that a removal made from inside stop() skips this entry instead of
    // stopping the action twice.
    r.removed = true;
    RefPtr<Action> keep = r.action;  // stop() may run code that drops other references
    keep->stop();
}

void ActionManager::removeAction(Action* action) {
    auto snapshot = running_;
    for (auto& r : snapshot)
        if (!r->removed && r->action.get() == action) finish(*r);
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    auto snapshot = running_;
    for (auto& r : snapshot)
        if (!r->removed && r->target == target) finish(*r);
    paused_.erase(target);
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    auto snapshot = running_;
    for (auto& r : snapshot) {
        if (!r->removed && r->target == target && r->action->getTag() == tag) {
            finish(*r);
            return;
        }
    }
}

void ActionManager::removeAllActionsByTag(int tag, Node* target) {
    auto snapshot = running_;
    for (auto& r : snapshot)
        if (!r->removed && r->target == target && r->action->getTag() == tag) finish(*r);
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    for (const auto& r : running_)
        if (!r->removed && r->target == target && r->action->getTag() == tag) return r->action.get();
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    return static_cast<size_t>(std::count_if(running_.begin(), running_.end(),
                                             [&](const auto& r) { return !r->removed && r->target == target; }));
}

void ActionManager::removeAllActions() {
    auto snapshot = running_;
    for (auto& r : snapshot) finish(*r);
    paused_.clear();
    if (!updating_) sweep();
}

void ActionManager::sweep() {
    // Finished actions are released after the list is consistent again: an action may hold the
    // last reference to a node, whose destructor then removes its own actions.
    std::vector<std::shared_ptr<Running>> dead;
    for (auto& r : running_)
        if (r->removed) dead.push_back(r);
    if (dead.empty()) return;
    running_.erase(std::remove_if(running_.begin(), running_.end(), [](const auto& r) { return r->removed; }),
                   running_.end());
}

void ActionManager::pauseTarget(Node* target) { paused_.insert(target); }
void ActionManager::resumeTarget(Node* target) { paused_.erase(target); }

void ActionManager::update(float dt) {
    bool outer = !updating_;
    updating_ = true;
    // Actions added during the loop are not in the copy and get their first step in the next
    // update. If the step of A removes a later B, B's shared entry is marked and the loop passes
    // over it.
    auto snapshot = running_;
    for (auto& r : snapshot) {
        if (r->removed || paused_.count(r->target)) continue;
        // A step may drop the last other reference to the node or the action, so both are held for
        // this turn.
        RefPtr<Node> keepTarget(r->target);
        RefPtr<Action> keepAction = r->action;
        keepAction->step(dt);
        if (!r->removed && keepAction->isDone()) finish(*r);
    }
    if (outer) {
        updating_ = false;
        sweep();
    }
}

}  // namespace plat
