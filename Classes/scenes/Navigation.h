// Navigation: the one place that replaces the running scene. Scenes are replaced, never
// stacked. Going forward (menu to a list or a record screen) slides the new scene in from the
// right in 0.25 s; going back slides it in from the left in 0.25 s; a game scene (and the
// menu after a game) comes without a transition. Touches and keys are off while a slide runs.
//
// A null scene (a create() that failed) is logged and changes nothing, so a tap on a broken
// screen leaves the player where they are.
#pragma once

#include "platform/scene/Ref.h"

namespace plat {
class Scene;
}  // namespace plat

class Navigation {
public:
    static constexpr float kSlideSeconds = 0.25f;

    static void forward(const plat::RefPtr<plat::Scene>& scene);
    static void back(const plat::RefPtr<plat::Scene>& scene);
    static void replace(const plat::RefPtr<plat::Scene>& scene);

    // The scene the player sees or is about to see: the running scene, or the one entering
    // while a transition runs (a toast or popup shown from an onEnter belongs to it). Null before
    // the first scene runs.
    static plat::Scene* shownScene();
};
