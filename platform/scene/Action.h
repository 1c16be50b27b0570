// Actions change a node over time. The action manager steps every running action once a
// frame, after the scheduler.
//
// Timing: the frame after an action is run counts as its time 0 (the first step shows the
// start state); every later step adds dt. An action of duration d therefore reaches its end
// state in the step at which d seconds have passed (tolerance 1e-5 s): a 0.25 s action run
// before frame 1 ends in frame 16 at 60 fixed steps a second. At its last step an action is
// always updated with exactly 1, so end values are exact.
#pragma once

#include "platform/scene/Ref.h"

namespace plat {

class Node;

class Action : public Ref {
public:
    static constexpr int kInvalidTag = -1;

    // A fresh copy (not running) of this action, for running the same action on another node.
    virtual RefPtr<Action> clone() const = 0;

    virtual void startWithTarget(Node* target);
    // Called when the action ends or is stopped; the target reference is dropped.
    virtual void stop();
    // One frame: dt seconds have passed.
    virtual void step(float dt) = 0;
    // Progress 0..1 for finite actions.
    virtual void update(float t) {}
    virtual bool isDone() const = 0;

    Node* getTarget() const { return target_; }
    // The node the action was started on (stays set after the target is dropped).
    Node* getOriginalTarget() const { return originalTarget_; }
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }

protected:
    Action() = default;
    Node* target_ = nullptr;
    Node* originalTarget_ = nullptr;

private:
    int tag_ = kInvalidTag;
};

// An action with a duration (0 for instant actions).
class FiniteTimeAction : public Action {
public:
    float getDuration() const { return duration_; }

protected:
    explicit FiniteTimeAction(float duration) : duration_(duration < 0 ? 0 : duration) {}
    float duration_;
};

// An action spread over its duration: step() turns elapsed time into update(t).
class ActionInterval : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return done_; }
    float getElapsed() const { return elapsed_; }

protected:
    explicit ActionInterval(float duration) : FiniteTimeAction(duration) {}

private:
    float elapsed_ = 0;
    bool firstTick_ = true;
    bool done_ = false;
};

// An action of no duration: it acts in its first step and is done.
class ActionInstant : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return done_; }

protected:
    ActionInstant() : FiniteTimeAction(0) {}

private:
    bool done_ = false;
};

}  // namespace plat
