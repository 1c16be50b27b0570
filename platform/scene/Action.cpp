/*
 * Drives actions from start to finish: startWithTarget resets the state, and each step turns time
 * into a call of update until done_ is set. Subclasses that override startWithTarget need to call
 * the base version, or a rerun stays done.
 */
#include "platform/scene/Action.h"

#include <algorithm>

namespace plat {

namespace {
constexpr float kTolerance = 1e-5f;
}

void Action::startWithTarget(Node* target) {
    target_ = target;
    originalTarget_ = target;
}

void Action::stop() { target_ = nullptr; }

void ActionInterval::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    elapsed_ = 0;
    firstTick_ = true;
    done_ = false;
}

void ActionInterval::step(float dt) {
    if (done_) return;
    if (firstTick_)
        firstTick_ = false;
    else
        elapsed_ += dt;
    // The tolerance absorbs rounding in the summed steps. A duration of 0 always ends here, so the
    // division below never sees it.
    if (elapsed_ + kTolerance >= duration_) {
        done_ = true;
        update(1.0f);
        return;
    }
    update(std::clamp(elapsed_ / duration_, 0.0f, 1.0f));
}

void ActionInstant::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    done_ = false;
}

void ActionInstant::step(float dt) {
    if (done_) return;
    done_ = true;
    update(1.0f);
}

}  // namespace plat
