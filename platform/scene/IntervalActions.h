// Actions spread over a duration, and their combinations.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "platform/base/Geometry.h"
#include "platform/scene/Action.h"

namespace plat {

class MoveTo : public ActionInterval {
public:
    static RefPtr<MoveTo> create(float duration, Vec2 position);
    RefPtr<Action> clone() const override { return create(duration_, end_); }
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    explicit MoveTo(float d) : ActionInterval(d) {}
    Vec2 start_, end_;
};

class MoveBy : public ActionInterval {
public:
    static RefPtr<MoveBy> create(float duration, Vec2 delta);
    RefPtr<Action> clone() const override { return create(duration_, delta_); }
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    explicit MoveBy(float d) : ActionInterval(d) {}
    Vec2 start_, delta_;
};

class ScaleTo : public ActionInterval {
public:
    static RefPtr<ScaleTo> create(float duration, float scale) { return create(duration, scale, scale); }
    static RefPtr<ScaleTo> create(float duration, float scaleX, float scaleY);
    RefPtr<Action> clone() const override { return create(duration_, endX_, endY_); }
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    explicit ScaleTo(float d) : ActionInterval(d) {}
    float startX_ = 1, startY_ = 1, endX_ = 1, endY_ = 1;
};

// Changes the opacity from its value at the start to a given one.
class FadeTo : public ActionInterval {
public:
    static RefPtr<FadeTo> create(float duration, uint8_t opacity);
    RefPtr<Action> clone() const override { return create(duration_, end_); }
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    explicit FadeTo(float d) : ActionInterval(d) {}
    uint8_t start_ = 255, end_ = 255;
};

// FadeTo 255 and FadeTo 0.
struct FadeIn {
    static RefPtr<FadeTo> create(float duration) { return FadeTo::create(duration, 255); }
};
struct FadeOut {
    static RefPtr<FadeTo> create(float duration) { return FadeTo::create(duration, 0); }
};

class DelayTime : public ActionInterval {
public:
    static RefPtr<DelayTime> create(float duration);
    RefPtr<Action> clone() const override { return create(duration_); }

private:
    explicit DelayTime(float d) : ActionInterval(d) {}
};

// Runs actions one after the other; the duration is their sum. Instant actions (CallFunc) run
// exactly once, when the time before them has passed.
class Sequence : public ActionInterval {
public:
    static RefPtr<Sequence> create(std::vector<RefPtr<FiniteTimeAction>> actions);
    static RefPtr<Sequence> create(std::initializer_list<RefPtr<FiniteTimeAction>> actions) {
        return create(std::vector<RefPtr<FiniteTimeAction>>(actions));
    }
    RefPtr<Action> clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

private:
    explicit Sequence(float d) : ActionInterval(d) {}
    struct Part {
        RefPtr<FiniteTimeAction> action;
        float start = 0;
        bool started = false, finished = false;
    };
    std::vector<Part> parts_;
};

// Runs actions at the same time; the duration is the longest one's.
class Spawn : public ActionInterval {
public:
    static RefPtr<Spawn> create(std::vector<RefPtr<FiniteTimeAction>> actions);
    static RefPtr<Spawn> create(std::initializer_list<RefPtr<FiniteTimeAction>> actions) {
        return create(std::vector<RefPtr<FiniteTimeAction>>(actions));
    }
    RefPtr<Action> clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

private:
    explicit Spawn(float d) : ActionInterval(d) {}
    struct Part {
        RefPtr<FiniteTimeAction> action;
        bool finished = false;
    };
    std::vector<Part> parts_;
};

// Repeats an action until stopped; leftover time of one round carries into the next.
class RepeatForever : public Action {
public:
    static RefPtr<RepeatForever> create(const RefPtr<ActionInterval>& action);
    RefPtr<Action> clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const override { return false; }

private:
    RepeatForever() = default;
    RefPtr<ActionInterval> inner_;
};

// Runs an action on another node, as a part of a sequence or spawn of this one: a popup's
// panel animation fades the popup's own layer at the same time. The other node is retained
// while the action exists.
class TargetedAction : public ActionInterval {
public:
    static RefPtr<TargetedAction> create(Node* target, const RefPtr<FiniteTimeAction>& action);
    RefPtr<Action> clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    Node* getForcedTarget() const { return forced_.get(); }

private:
    explicit TargetedAction(float d);  // out of line: Node is not complete here
    ~TargetedAction() override;
    RefPtr<Node> forced_;
    RefPtr<FiniteTimeAction> inner_;
    bool innerRunning_ = false;
};

// A node that animates a named property of its own through PropertyTween.
class PropertyTweenTarget {
public:
    virtual ~PropertyTweenTarget() = default;
    virtual void updateTweenAction(float value, const std::string& key) = 0;
};

// Tweens a named property of the target (which must be an PropertyTweenTarget) from one value
// to another; on a target that is not one it does nothing.
class PropertyTween : public ActionInterval {
public:
    static RefPtr<PropertyTween> create(float duration, const std::string& key, float from, float to);
    RefPtr<Action> clone() const override { return create(duration_, key_, from_, to_); }
    void update(float t) override;

private:
    explicit PropertyTween(float d) : ActionInterval(d) {}
    std::string key_;
    float from_ = 0, to_ = 0;
};

}  // namespace plat
