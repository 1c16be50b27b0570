/*
 * Implements actions spread over time. A simple action computes the target's property from
 * progress t and fixed start values, mostly read in startWithTarget, so startWithTarget must run
 * before update and a skipped frame does no harm. Sequence, Spawn, TargetedAction and
 * RepeatForever hold inner actions and pass start, progress and stop on to them. An inner callback
 * may stop the container or drop its last reference, so containers hold a reference to themselves
 * while updating and check that they are still running.
 */
#include "platform/scene/IntervalActions.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/Node.h"

namespace plat {

namespace {
// In units of duration: lets a part start or end when rounding leaves t × duration_ just short of
// its boundary.
constexpr float kTolerance = 1e-5f;
}

// --- move, scale, fade, delay ------------------------------------------------------------

RefPtr<MoveTo> MoveTo::create(float duration, Vec2 position) {
    RefPtr<MoveTo> a(new MoveTo(duration));
    a->end_ = position;
    return a;
}

void MoveTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Read at the start and not in create, so the move sets out from wherever the node is by then.
    start_ = target->getPosition();
}

void MoveTo::update(float t) {
    // At the end the exact target is set, free of the rounding in the interpolation.
    if (Node* n = getTarget()) n->setPosition(t >= 1 ? end_ : start_ + (end_ - start_) * t);
}

RefPtr<MoveBy> MoveBy::create(float duration, Vec2 delta) {
    RefPtr<MoveBy> a(new MoveBy(duration));
    a->delta_ = delta;
    return a;
}

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getPosition();
}

void MoveBy::update(float t) {
    // Always counted from start_: from x 10 with delta 4, t 0.5 gives 12. Position changes made by
    // others during the action are overwritten.
    if (Node* n = getTarget()) n->setPosition(start_ + delta_ * t);
}

RefPtr<ScaleTo> ScaleTo::create(float duration, float scaleX, float scaleY) {
    RefPtr<ScaleTo> a(new ScaleTo(duration));
    a->endX_ = scaleX;
    a->endY_ = scaleY;
    return a;
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
}

void ScaleTo::update(float t) {
    if (Node* n = getTarget()) {
        if (t >= 1)
            n->setScale(endX_, endY_);
        else
            n->setScale(startX_ + (endX_ - startX_) * t, startY_ + (endY_ - startY_) * t);
    }
}

RefPtr<FadeTo> FadeTo::create(float duration, uint8_t opacity) {
    RefPtr<FadeTo> a(new FadeTo(duration));
    a->end_ = opacity;
    return a;
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getOpacity();
}

void FadeTo::update(float t) {
    if (Node* n = getTarget()) {
        // The clamp keeps the value within the range of uint8_t if t strays outside 0 to 1. Fading
        // from 255 to 0, t 0.5 gives 127.5, which rounds to 128.
        float v = start_ + (static_cast<float>(end_) - start_) * std::clamp(t, 0.0f, 1.0f);
        n->setOpacity(static_cast<uint8_t>(std::lround(v)));
    }
}

RefPtr<DelayTime> DelayTime::create(float duration) { return RefPtr<DelayTime>(new DelayTime(duration)); }

// --- sequence -------------------------------------------------------------------------------

RefPtr<Sequence> Sequence::create(std::vector<RefPtr<FiniteTimeAction>> actions) {
    float total = 0;
    std::vector<Part> parts;
    for (auto& a : actions) {
        if (!a) continue;
        // A part starts at the sum of the durations before it: 1, 0 and 2 start at 0, 1 and 1,
        // with a total of 3.
        parts.push_back(Part{a, total});
        total += a->getDuration();
    }
    RefPtr<Sequence> s(new Sequence(total));
    s->parts_ = std::move(parts);
    return s;
}

RefPtr<Action> Sequence::clone() const {
    std::vector<RefPtr<FiniteTimeAction>> copies;
    // The parts are cloned as well, because an action holds the state of its own run.
    for (const auto& p : parts_) copies.push_back(static_pointer_cast<FiniteTimeAction>(p.action->clone()));
    return create(std::move(copies));
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Parts are only reset here and started in update when their time comes, so a MoveBy reads the
    // position the part before it left.
    for (auto& p : parts_) p.started = p.finished = false;
}

void Sequence::stop() {
    for (auto& p : parts_)
        if (p.started && !p.finished) {
            // Set before the call, so a nested stop does not stop the part twice.
            p.finished = true;
            p.action->stop();
        }
    ActionInterval::stop();
}

// One large step can pass several parts. With durations 1 and 2, a jump to t 0.5 gives now 1.5:
// the first part gets update(1) and stop, the second starts and gets (1.5 - 1) / 2 = 0.25. At t 1
// all remaining parts are completed in order.
void Sequence::update(float t) {
    RefPtr<Action> keep(this);
    float now = t * duration_;
    for (auto& p : parts_) {
        if (p.finished) continue;
        if (t < 1 && now + kTolerance < p.start) break;  // not reached yet
        Node* target = getTarget();
        if (!target) return;  // stopped by an earlier part (a callback that removed the node)
        if (!p.started) {
            p.started = true;
            p.action->startWithTarget(target);
        }
        float d = p.action->getDuration();
        if (t >= 1 || now + kTolerance >= p.start + d) {
            // Set first, so that if the update stops this sequence, stop passes over the part and
            // it is stopped once, just below.
            p.finished = true;
            p.action->update(1);
            p.action->stop();
        } else {
            p.action->update(d > 0 ? (now - p.start) / d : 1);
            // Later parts begin no earlier than this one ends.
            break;
        }
    }
}

// --- spawn ------------------------------------------------------------------------------

RefPtr<Spawn> Spawn::create(std::vector<RefPtr<FiniteTimeAction>> actions) {
    float longest = 0;
    std::vector<Part> parts;
    for (auto& a : actions) {
        if (!a) continue;
        parts.push_back(Part{a});
        longest = std::max(longest, a->getDuration());
    }
    RefPtr<Spawn> s(new Spawn(longest));
    s->parts_ = std::move(parts);
    return s;
}

RefPtr<Action> Spawn::clone() const {
    std::vector<RefPtr<FiniteTimeAction>> copies;
    for (const auto& p : parts_) copies.push_back(static_pointer_cast<FiniteTimeAction>(p.action->clone()));
    return create(std::move(copies));
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // All parts start at once and read the target before any has changed it, so two MoveBy parts
    // do not add up: each sets the position from the same start.
    for (auto& p : parts_) {
        p.finished = false;
        p.action->startWithTarget(target);
    }
}

void Spawn::stop() {
    for (auto& p : parts_)
        if (!p.finished) {
            p.finished = true;
            p.action->stop();
        }
    ActionInterval::stop();
}

void Spawn::update(float t) {
    RefPtr<Action> keep(this);
    float now = t * duration_;
    for (auto& p : parts_) {
        if (p.finished) continue;
        if (!getTarget()) return;
        float d = p.action->getDuration();
        // Shorter parts finish early: with durations 1 and 4, t 0.5 gives now 2, so the first is
        // complete and the second at 0.5. A part without duration goes straight to 1, which avoids
        // dividing by zero.
        float local = (t >= 1 || d <= 0) ? 1 : std::min(1.0f, now / d);
        if (local >= 1 || now + kTolerance >= d) {
            p.finished = true;
            p.action->update(1);
            p.action->stop();
        } else {
            p.action->update(local);
        }
    }
}

// --- another target ---------------------------------------------------------------------

RefPtr<TargetedAction> TargetedAction::create(Node* target, const RefPtr<FiniteTimeAction>& action) {
    if (!target || !action) return nullptr;
    // Takes the inner action's duration, so t can be passed on unchanged.
    RefPtr<TargetedAction> a(new TargetedAction(action->getDuration()));
    a->forced_ = target;
    a->inner_ = action;
    return a;
}

TargetedAction::TargetedAction(float d) : ActionInterval(d) {}
TargetedAction::~TargetedAction() = default;

RefPtr<Action> TargetedAction::clone() const {
    return create(forced_.get(), static_pointer_cast<FiniteTimeAction>(inner_->clone()));
}

void TargetedAction::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // The inner action runs on forced_, while this action keeps the target it was started with.
    inner_->startWithTarget(forced_.get());
    innerRunning_ = true;
}

void TargetedAction::stop() {
    if (innerRunning_) {
        innerRunning_ = false;
        inner_->stop();
    }
    ActionInterval::stop();
}

void TargetedAction::update(float t) {
    // After stop the inner action has no run to update.
    if (!innerRunning_) return;
    RefPtr<Action> keep(this);
    inner_->update(t);
}

// --- repeat -----------------------------------------------------------------------------

RefPtr<RepeatForever> RepeatForever::create(const RefPtr<ActionInterval>& action) {
    if (!action) return nullptr;
    RefPtr<RepeatForever> r(new RepeatForever());
    r->inner_ = action;
    return r;
}

RefPtr<Action> RepeatForever::clone() const {
    return create(static_pointer_cast<ActionInterval>(inner_->clone()));
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    inner_->startWithTarget(target);
}

void RepeatForever::stop() {
    inner_->stop();
    Action::stop();
}

// Time beyond the end of a round is carried into the next, so the loop does not drift: with
// duration 1 and elapsed 1.25, the new round is stepped by 0.25.
void RepeatForever::step(float dt) {
    RefPtr<Action> keep(this);
    inner_->step(dt);
    if (!getTarget() || !inner_->isDone()) return;
    float d = inner_->getDuration();
    float surplus = inner_->getElapsed() - d;
    // After a long frame whole rounds are skipped: a surplus of 3.25 with duration 1 becomes 0.25.
    if (d > 0 && surplus > d) surplus = std::fmod(surplus, d);
    if (surplus < 0) surplus = 0;
    inner_->startWithTarget(getTarget());
    inner_->step(0);  // time 0 of the new round
    if (surplus > 0 && getTarget()) inner_->step(surplus);
}

// --- tween ------------------------------------------------------------------------------

RefPtr<PropertyTween> PropertyTween::create(float duration, const std::string& key, float from, float to) {
    RefPtr<PropertyTween> a(new PropertyTween(duration));
    a->key_ = key;
    a->from_ = from;
    a->to_ = to;
    return a;
}

void PropertyTween::update(float t) {
    // A target that is missing or is not a PropertyTweenTarget makes the cast null, and the tween
    // does nothing.
    if (auto* d = dynamic_cast<PropertyTweenTarget*>(getTarget()))
        d->updateTweenAction(t >= 1 ? to_ : from_ + (to_ - from_) * t, key_);
}

}  // namespace plat
