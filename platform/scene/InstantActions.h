// Actions of no duration.
#pragma once

#include <functional>

#include "platform/scene/Action.h"

namespace plat {

// Calls a function once.
class CallFunc : public ActionInstant {
public:
    static RefPtr<CallFunc> create(std::function<void()> function);
    RefPtr<Action> clone() const override;
    // Runs the function on each call, so running once depends on the caller updating once.
    void update(float t) override;

private:
    CallFunc() = default;
    // May be empty; update then does nothing.
    std::function<void()> function_;
};

// Removes the target from its parent (with cleanup by default).
class RemoveSelf : public ActionInstant {
public:
    static RefPtr<RemoveSelf> create(bool cleanup = true);
    RefPtr<Action> clone() const override;
    void update(float t) override;

private:
    RemoveSelf() = default;
    // Handed to removeFromParentAndCleanup and carried over by clone.
    bool cleanup_ = true;
};

// Makes the target visible; without settings of its own, a clone is just a new object.
class Show : public ActionInstant {
public:
    static RefPtr<Show> create();
    RefPtr<Action> clone() const override { return create(); }
    void update(float t) override;

private:
    Show() = default;
};

// Makes the target invisible but leaves it attached to its parent.
class Hide : public ActionInstant {
public:
    static RefPtr<Hide> create();
    RefPtr<Action> clone() const override { return create(); }
    void update(float t) override;

private:
    Hide() = default;
};

}  // namespace plat
