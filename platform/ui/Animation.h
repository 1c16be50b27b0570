// Frame animations: a list of sprite frames shown one after another on a sprite, a cache of
// them by key, and the action that plays one.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/scene/Action.h"
#include "platform/ui/SpriteFrame.h"

namespace plat {

class Animation : public Ref {
public:
    // Frames that are null are left out.
    static RefPtr<Animation> create(const std::vector<SpriteFrame*>& frames, float delayPerUnit, unsigned loops = 1);
    // Frames by name from the loaded sheets; names no sheet has are left out (and logged).
    static RefPtr<Animation> createWithFrameNames(const std::vector<std::string>& names, float delayPerUnit,
                                                  unsigned loops = 1);

    const std::vector<RefPtr<SpriteFrame>>& getFrames() const { return frames_; }
    float getDelayPerUnit() const { return delay_; }
    void setDelayPerUnit(float d) { delay_ = d > 0 ? d : 0; }
    unsigned getLoops() const { return loops_; }
    // Frames × delay × loops.
    float getDuration() const { return frames_.size() * delay_ * loops_; }
    // Puts the sprite's first frame back when the animation ends.
    void setRestoreOriginalFrame(bool restore) { restore_ = restore; }
    bool getRestoreOriginalFrame() const { return restore_; }

private:
    Animation() = default;
    std::vector<RefPtr<SpriteFrame>> frames_;
    float delay_ = 0;
    unsigned loops_ = 1;
    bool restore_ = false;
};

class AnimationCache {
public:
    static AnimationCache* getInstance();
    static void destroyInstance();
    void addAnimation(const RefPtr<Animation>& animation, const std::string& key);
    Animation* getAnimation(const std::string& key) const;
    void removeAnimation(const std::string& key);

private:
    std::map<std::string, RefPtr<Animation>> animations_;
};

// Shows frame k of n while the elapsed fraction t lies in [k/n, (k+1)/n) of each loop; the
// target must be a Sprite (another node is left alone).
class Animate : public ActionInterval {
public:
    static RefPtr<Animate> create(Animation* animation);
    RefPtr<Action> clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    Animation* getAnimation() const { return animation_.get(); }
    // Index of the frame shown last, -1 before the first.
    int getCurrentFrameIndex() const { return current_; }

private:
    explicit Animate(Animation* animation);
    RefPtr<Animation> animation_;
    RefPtr<SpriteFrame> original_;
    int current_ = -1;
};

}  // namespace plat
