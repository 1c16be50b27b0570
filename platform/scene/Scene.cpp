/*
 * Sets up scenes sized to the director's visible area, with a centred anchor point that is ignored
 * for positioning.
 */
#include "platform/scene/Scene.h"

#include "platform/scene/Director.h"

namespace plat {

Scene::Scene() {
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint({0.5f, 0.5f});
}

RefPtr<Scene> Scene::create() {
    RefPtr<Scene> s(new Scene());
    return s->init() ? s : nullptr;
}

bool Scene::init() {
    setContentSize(Director::getInstance()->getVisibleSize());
    return true;
}

}  // namespace plat
