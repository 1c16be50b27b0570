// Runs the actions of all nodes; a node's actions pause with the node.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <vector>

#include "platform/scene/Action.h"

namespace plat {

class ActionManager {
public:
    ActionManager() = default;
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    // Starts an action on a node. An action can run on one node at a time; running an action
    // that already runs does nothing.
    void addAction(const RefPtr<Action>& action, Node* target, bool paused);
    void removeAction(Action* action);
    void removeAllActionsFromTarget(Node* target);
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsByTag(int tag, Node* target);
    Action* getActionByTag(int tag, const Node* target) const;
    size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    void removeAllActions();

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    bool isTargetPaused(const Node* target) const { return paused_.count(target) != 0; }

    // One frame: steps every action of every unpaused node, in the order the actions were run.
    void update(float dt);

private:
    struct Running {
        RefPtr<Action> action;
        Node* target;
        bool removed = false;
    };
    void finish(Running& r);
    void sweep();

    std::vector<std::shared_ptr<Running>> running_;
    std::set<const Node*> paused_;
    bool updating_ = false;
};

}  // namespace plat
