// Frame animations: a list of frames shown one after the other, each for the same time.
//
// The scene core does not know what a frame is; it hands each frame (a Ref, e.g. the video
// layer's sprite frame) to the target, which must implement AnimationFrameTarget (sprites do).
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/scene/IntervalActions.h"

namespace plat {

class AnimationFrameTarget {
public:
    virtual ~AnimationFrameTarget() = default;
    // Shows a frame; `frame` is one of the animation's frames (or the frame shown before the
    // animation, when it restores it).
    virtual void setAnimationFrame(Ref* frame) = 0;
    // The frame shown now, so an animation can restore it; null when not known.
    virtual Ref* getAnimationFrame() const { return nullptr; }
};

class Animation : public Ref {
public:
    static RefPtr<Animation> create(std::vector<RefPtr<Ref>> frames, float delayPerUnit, unsigned loops = 1);
    const std::vector<RefPtr<Ref>>& getFrames() const { return frames_; }
    float getDelayPerUnit() const { return delay_; }
    void setDelayPerUnit(float d) { delay_ = d < 0 ? 0 : d; }
    unsigned getLoops() const { return loops_; }
    // Whether the target shows its old frame again when the animation ends.
    void setRestoreOriginalFrame(bool restore) { restore_ = restore; }
    bool getRestoreOriginalFrame() const { return restore_; }
    float getDuration() const { return delay_ * static_cast<float>(frames_.size()) * static_cast<float>(loops_); }

private:
    Animation() = default;
    std::vector<RefPtr<Ref>> frames_;
    float delay_ = 0;
    unsigned loops_ = 1;
    bool restore_ = false;
};

// Named animations kept for reuse.
class AnimationCache {
public:
    static AnimationCache* getInstance();
    static void destroyInstance();
    void addAnimation(const RefPtr<Animation>& animation, const std::string& name);
    Animation* getAnimation(const std::string& name) const;
    void removeAnimation(const std::string& name);

private:
    std::map<std::string, RefPtr<Animation>> animations_;
};

// Plays an animation on its target: frame i shows from time i * delay on.
class Animate : public ActionInterval {
public:
    static RefPtr<Animate> create(const RefPtr<Animation>& animation);
    RefPtr<Action> clone() const override { return create(animation_); }
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    Animation* getAnimation() const { return animation_.get(); }

private:
    explicit Animate(float d) : ActionInterval(d) {}
    RefPtr<Animation> animation_;
    RefPtr<Ref> original_;
    long shown_ = -1;
};

}  // namespace plat
