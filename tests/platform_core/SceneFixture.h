// A fresh director for each test, with a running scene, stepped at 60 fixed frames a second.
#pragma once

#include <gtest/gtest.h>

#include "platform/scene/Director.h"
#include "platform/scene/EventDispatcher.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Scheduler.h"

namespace plat_test {

constexpr float kDt = 1.0f / 60.0f;

class SceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        plat::Director::destroyInstance();
        director = plat::Director::getInstance();
        scene = plat::Scene::create();
        director->runWithScene(scene);
        director->step(kDt);
    }
    void TearDown() override {
        scene.reset();
        plat::Director::destroyInstance();
    }
    void steps(int n) {
        for (int i = 0; i < n; ++i) director->step(kDt);
    }
    plat::EventDispatcher* events() const { return director->getEventDispatcher(); }

    plat::Director* director = nullptr;
    plat::RefPtr<plat::Scene> scene;
};

// A node that tells when it is destroyed, for tests of who releases a node last.
class TrackedNode : public plat::Node {
public:
    static plat::RefPtr<TrackedNode> create(bool* destroyed) {
        plat::RefPtr<TrackedNode> n(new TrackedNode());
        n->destroyed_ = destroyed;
        return n;
    }
    ~TrackedNode() override { *destroyed_ = true; }

private:
    TrackedNode() = default;
    bool* destroyed_ = nullptr;
};

}  // namespace plat_test
