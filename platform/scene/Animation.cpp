/*
 * Builds frame lists, keeps them by name in one cache made on first use, and plays them on a node.
 * Animate turns the progress of its interval into a position counted over all loops, and hands the
 * target a frame only when that position changes. The frame shown at the start is held, so that
 * stop() can put it back when the animation asks for it.
 */
#include "platform/scene/Animation.h"

#include <algorithm>
#include <memory>

#include "platform/scene/Node.h"

namespace plat {

RefPtr<Animation> Animation::create(std::vector<RefPtr<Ref>> frames, float delayPerUnit, unsigned loops) {
    RefPtr<Animation> a(new Animation());
    // Null frames are left out and take no time: four frames with one null, at 0.1 s and 2 loops,
    // last 0.6 s.
    for (auto& f : frames)
        if (f) a->frames_.push_back(std::move(f));
    a->setDelayPerUnit(delayPerUnit);
    a->loops_ = loops == 0 ? 1 : loops;
    return a;
}

namespace {
std::unique_ptr<AnimationCache>& cache() {
    static std::unique_ptr<AnimationCache> c;
    return c;
}
}  // namespace

AnimationCache* AnimationCache::getInstance() {
    if (!cache()) cache() = std::make_unique<AnimationCache>();
    return cache().get();
}

void AnimationCache::destroyInstance() { cache().reset(); }

void AnimationCache::addAnimation(const RefPtr<Animation>& animation, const std::string& name) {
    if (animation) animations_[name] = animation;
}

Animation* AnimationCache::getAnimation(const std::string& name) const {
    auto it = animations_.find(name);
    return it == animations_.end() ? nullptr : it->second.get();
}

void AnimationCache::removeAnimation(const std::string& name) {
    RefPtr<Animation> dropped;  // released after the map is consistent again
    auto it = animations_.find(name);
    if (it == animations_.end()) return;
    dropped = it->second;
    animations_.erase(it);
}

RefPtr<Animate> Animate::create(const RefPtr<Animation>& animation) {
    if (!animation) return nullptr;
    // The length is read once, here; a later setDelayPerUnit() on the animation reaches new
    // Animates and clones, not this one.
    RefPtr<Animate> a(new Animate(animation->getDuration()));
    a->animation_ = animation;
    return a;
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // No position equals -1, so the first update sets a frame even on a rerun.
    shown_ = -1;
    auto* t = dynamic_cast<AnimationFrameTarget*>(target);
    original_ = t ? RefPtr<Ref>(t->getAnimationFrame()) : nullptr;
}

void Animate::stop() {
    if (animation_->getRestoreOriginalFrame() && original_)
        if (auto* t = dynamic_cast<AnimationFrameTarget*>(getTarget())) t->setAnimationFrame(original_.get());
    original_.reset();
    ActionInterval::stop();
}

void Animate::update(float t) {
    auto* target = dynamic_cast<AnimationFrameTarget*>(getTarget());
    const auto& frames = animation_->getFrames();
    if (!target || frames.empty()) return;
    // Position in frames over all loops; the last step shows the last frame.
    size_t n = frames.size();
    size_t total = n * animation_->getLoops();
    // With 4 frames and 2 loops, total is 8: t = 0.5 gives position 4, which is frame 0 of the
    // second loop. The small addend keeps a product that rounds to just under a whole number from
    // showing the previous frame. It can also push t = 0.99999 up to 8, hence the cap at 7.
    long index = t >= 1 ? static_cast<long>(total - 1)
                        : std::min(static_cast<long>(total - 1), static_cast<long>(t * static_cast<float>(total) + 1e-4f));
    if (index == shown_) return;
    shown_ = index;
    target->setAnimationFrame(frames[static_cast<size_t>(index) % n].get());
}

}  // namespace plat
