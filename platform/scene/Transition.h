// Scene transitions: the new scene slides in over `duration` seconds while the old one slides
// out the other side. Touch and key input is off while a transition runs.
//
//   director->replaceScene(SlideFromRightTransition::create(0.25f, next));  // forward: from the right
//   director->replaceScene(SlideFromLeftTransition::create(0.25f, menu));  // back: from the left
//
// Lifecycle order (old scene A, new scene B): A.onExitTransitionDidStart, B.onEnter, the
// slide, A.onExit, B.onEnterTransitionDidFinish.
#pragma once

#include "platform/scene/Scene.h"

namespace plat {

class TransitionScene : public Scene {
public:
    Scene* getInScene() const { return in_.get(); }
    Scene* getOutScene() const { return out_.get(); }
    float getDuration() const { return duration_; }

    void onEnter() override;
    void onExit() override;
    void cleanup() override;
    void draw(Renderer& renderer, const Affine& world, const Tint& displayed) override;
    void appendDrawOrder(std::vector<Node*>& out) const override;

    // Director use: the scene being replaced (an empty scene when there is none).
    void setOutScene(const RefPtr<Scene>& out);
    // Puts both scenes where the transition leaves them (when it is cut short).
    void finishAt();

protected:
    TransitionScene() = default;
    bool initWithDuration(float duration, const RefPtr<Scene>& in);
    // Starts the actions of the effect; the transition ends `duration` later.
    virtual void startEffect() = 0;
    void finish();

    RefPtr<Scene> in_;
    RefPtr<Scene> out_;
    float duration_ = 0;
};

// The new scene enters from the left edge (going back).
class SlideFromLeftTransition : public TransitionScene {
public:
    static RefPtr<SlideFromLeftTransition> create(float duration, const RefPtr<Scene>& scene);

protected:
    void startEffect() override;
};

// The new scene enters from the right edge (going forward).
class SlideFromRightTransition : public TransitionScene {
public:
    static RefPtr<SlideFromRightTransition> create(float duration, const RefPtr<Scene>& scene);

protected:
    void startEffect() override;
};

}  // namespace plat
