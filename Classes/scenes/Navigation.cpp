/*
 * Hands the Director the next scene, bare or wrapped in a sliding transition, once a null check
 * shared by the three entry points has passed. No scene is remembered here: shownScene asks the
 * Director on each call.
 */
#include "Classes/scenes/Navigation.h"

#include <cstdio>

#include "platform/scene/Director.h"
#include "platform/scene/Transition.h"

using namespace plat;

namespace {

// The text in how is just the caller's name for the log line.
bool usable(const RefPtr<Scene>& scene, const char* how) {
    if (scene) return true;
    std::fprintf(stderr, "Navigation::%s: no scene to show\n", how);
    return false;
}

}  // namespace

void Navigation::forward(const RefPtr<Scene>& scene) {
    if (!usable(scene, "forward")) return;
    Director::getInstance()->replaceScene(SlideFromRightTransition::create(kSlideSeconds, scene));
}

void Navigation::back(const RefPtr<Scene>& scene) {
    if (!usable(scene, "back")) return;
    Director::getInstance()->replaceScene(SlideFromLeftTransition::create(kSlideSeconds, scene));
}

void Navigation::replace(const RefPtr<Scene>& scene) {
    if (!usable(scene, "replace")) return;
    Director::getInstance()->replaceScene(scene);
}

Scene* Navigation::shownScene() { return Director::getInstance()->getRunningScene(); }
