// LoadingScene: the first screen. The player sees the health advisory (a title and four lines,
// in the system font at size 36, centred around the middle of the screen) and, near the
// bottom, the rights holder and the publisher. Three seconds after the scene has fully
// appeared, doLoading runs the loading callback, which must create the next scene and give it
// to setTarget; the target then replaces this scene without a transition. A missing callback
// or target is logged ("loading is null", "please set target in loading()!") and the
// advisory stays.
#pragma once

#include <functional>

#include "platform/scene/Scene.h"

class LoadingScene : public plat::Scene {
public:
    static constexpr float kDelaySeconds = 3;

    static plat::RefPtr<LoadingScene> create();
    bool init() override;
    void onEnterTransitionDidFinish() override;

    void doLoading(float dt);

    // The loading callback; it calls setTarget with the scene to show next.
    std::function<void(LoadingScene*)> loading;
    void setTarget(const plat::RefPtr<plat::Scene>& scene) { target = scene; }
    plat::Scene* getTarget() const { return target.get(); }

protected:
    LoadingScene() = default;
    plat::RefPtr<plat::Scene> target;
};
