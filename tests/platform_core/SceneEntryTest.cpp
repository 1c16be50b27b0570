// The scene that UI shown during a scene change belongs to: a toast or popup added to the
// running scene from the new scene's onEnter, or while the slide runs, stays with that scene.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "platform/scene/Director.h"
#include "platform/scene/EventDispatcher.h"
#include "platform/scene/Transition.h"
#include "tests/platform_core/SceneFixture.h"

using namespace plat;

namespace {

// Adds a node named "toast" to the running scene from its onEnter, as a screen that greets
// the player does.
class GreetingScene : public Scene {
public:
    static RefPtr<GreetingScene> create() {
        RefPtr<GreetingScene> s(new GreetingScene());
        return s->init() ? s : nullptr;
    }
    void onEnter() override {
        Scene::onEnter();
        seenOnEnter = Director::getInstance()->getRunningScene();
        auto toast = Node::create();
        toast->setName("toast");
        Director::getInstance()->getRunningScene()->addChild(toast, INT_MAX);
    }
    Scene* seenOnEnter = nullptr;
};

using SceneTest = plat_test::SceneTest;

enum class Change { FIRST, REPLACE, SLIDE_RIGHT, SLIDE_LEFT };

struct EntryCase {
    const char* name;
    Change change;
};

class SceneEntry : public plat_test::SceneTest, public ::testing::WithParamInterface<EntryCase> {
protected:
    RefPtr<Scene> wrap(const RefPtr<Scene>& s) const {
        switch (GetParam().change) {
            case Change::SLIDE_RIGHT: return SlideFromRightTransition::create(0.25f, s);
            case Change::SLIDE_LEFT: return SlideFromLeftTransition::create(0.25f, s);
            default: return s;
        }
    }
};

TEST_P(SceneEntry, UiAddedToTheRunningSceneFromOnEnterStaysWithTheNewScene) {
    if (GetParam().change == Change::FIRST) {
        Director::destroyInstance();
        director = Director::getInstance();
        scene.reset();
    }
    auto next = GreetingScene::create();
    if (GetParam().change == Change::FIRST)
        director->runWithScene(next);
    else
        director->replaceScene(wrap(next));
    steps(1);
    EXPECT_EQ(next->seenOnEnter, next.get()) << "onEnter sees the scene being entered";
    EXPECT_EQ(director->getRunningScene(), next.get());
    steps(30);  // well past the slide
    ASSERT_EQ(director->getRootScene(), next.get());
    Node* toast = next->getChildByName("toast");
    ASSERT_NE(toast, nullptr) << "the toast went with the transition";
    EXPECT_TRUE(toast->isRunning());
}

INSTANTIATE_TEST_SUITE_P(Changes, SceneEntry,
                         ::testing::Values(EntryCase{"first_scene", Change::FIRST}, EntryCase{"replace", Change::REPLACE},
                                           EntryCase{"slide_from_right", Change::SLIDE_RIGHT},
                                           EntryCase{"slide_from_left", Change::SLIDE_LEFT}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SceneTest, DuringASlideTheRunningSceneIsTheIncomingOneAndTheRootIsTheTransition) {
    auto next = Scene::create();
    auto slide = SlideFromRightTransition::create(0.25f, next);
    director->replaceScene(slide);
    steps(1);
    EXPECT_EQ(director->getRootScene(), slide.get());
    EXPECT_EQ(director->getRunningScene(), next.get());
    // A popup opened by an event that arrives mid-slide (a coin count that changed) lands in
    // the incoming scene too.
    events()->addCustomEventListener("CoinChanged", [&](CustomEvent*) {
        auto popup = Node::create();
        popup->setName("popup");
        director->getRunningScene()->addChild(popup);
    });
    steps(5);
    events()->dispatchCustomEvent("CoinChanged");
    EXPECT_EQ(slide->getChildByName("popup"), nullptr);
    steps(30);
    EXPECT_EQ(director->getRootScene(), next.get());
    ASSERT_NE(next->getChildByName("popup"), nullptr);
    EXPECT_TRUE(next->getChildByName("popup")->isRunning());
    // The old scene's place during the slide is over: it is no longer running.
    EXPECT_FALSE(scene->isRunning());
}

}  // namespace
