/*
 * Plays lists of sprite frames. An Animation holds the frames with their delay and loop count, the
 * cache keeps animations by key, and Animate turns the elapsed fraction of the whole run, all
 * loops together, into a frame index and sets that frame on its sprite. startWithTarget remembers
 * the sprite's frame so that stop can put it back if the animation asks for it.
 */
#include "platform/ui/Animation.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/ui/Sprite.h"

namespace plat {

RefPtr<Animation> Animation::create(const std::vector<SpriteFrame*>& frames, float delay, unsigned loops) {
    RefPtr<Animation> a(new Animation());
    for (SpriteFrame* f : frames)
        if (f) a->frames_.emplace_back(f);
    a->delay_ = delay > 0 ? delay : 0;
    a->loops_ = std::max(1u, loops);
    return a;
}

RefPtr<Animation> Animation::createWithFrameNames(const std::vector<std::string>& names, float delay, unsigned loops) {
    std::vector<SpriteFrame*> frames;
    for (const auto& n : names) {
        SpriteFrame* f = SpriteFrameCache::getInstance()->getSpriteFrameByName(n);
        if (!f) std::fprintf(stderr, "animation: frame \"%s\" cannot be found\n", n.c_str());
        frames.push_back(f);
    }
    return create(frames, delay, loops);
}

namespace {
AnimationCache* g_animations = nullptr;
}

AnimationCache* AnimationCache::getInstance() {
    if (!g_animations) g_animations = new AnimationCache();
    return g_animations;
}

void AnimationCache::destroyInstance() {
    delete g_animations;
    g_animations = nullptr;
}

void AnimationCache::addAnimation(const RefPtr<Animation>& animation, const std::string& key) {
    if (animation) animations_[key] = animation;
}

// The pointer is borrowed from the cache; hold a RefPtr to use it past removeAnimation or
// destroyInstance.
Animation* AnimationCache::getAnimation(const std::string& key) const {
    auto it = animations_.find(key);
    return it == animations_.end() ? nullptr : it->second.get();
}

void AnimationCache::removeAnimation(const std::string& key) { animations_.erase(key); }

// The duration is read once here, so a later setDelayPerUnit reaches clones made afterwards but
// not this action.
Animate::Animate(Animation* animation) : ActionInterval(animation ? animation->getDuration() : 0), animation_(animation) {}

RefPtr<Animate> Animate::create(Animation* animation) { return RefPtr<Animate>(new Animate(animation)); }

RefPtr<Action> Animate::clone() const { return create(animation_.get()); }

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Makes the first update set its frame even when the action is started again.
    current_ = -1;
    auto* sprite = dynamic_cast<Sprite*>(target);
    original_ = sprite ? sprite->getSpriteFrame() : nullptr;
}

void Animate::update(float t) {
    auto* sprite = dynamic_cast<Sprite*>(target_);
    if (!sprite || !animation_ || animation_->getFrames().empty()) return;
    const auto& frames = animation_->getFrames();
    const int n = static_cast<int>(frames.size());
    const unsigned loops = animation_->getLoops();
    // Position within the current loop, in frames; the end shows the last frame.
    float pos = std::clamp(t, 0.0f, 1.0f) * loops;
    // With 4 frames and 2 loops, t = 0.625 gives pos 1.25, inLoop 0.25 and frame 1. The 1e-4 below
    // keeps a product rounded just under a whole number from showing the frame before.
    float inLoop = pos >= loops ? 1.0f : pos - std::floor(pos);
    int k = std::min(n - 1, static_cast<int>(std::floor(inLoop * n + 1e-4f)));
    if (t >= 1.0f) k = n - 1;
    if (k != current_) {
        sprite->setSpriteFrame(frames[k].get());
        current_ = k;
    }
}

void Animate::stop() {
    // Comes before the base class's stop, so it does not depend on what that does to target_.
    if (animation_ && animation_->getRestoreOriginalFrame() && original_) {
        if (auto* sprite = dynamic_cast<Sprite*>(target_)) sprite->setSpriteFrame(original_.get());
    }
    ActionInterval::stop();
}

}  // namespace plat
