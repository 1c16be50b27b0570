/*
 * Checks the order in which scenes and nodes enter and leave, and the director's screen, view and
 * frame settings. Logged nodes append each lifecycle call to one shared log; a test changes
 * scenes, advances the director by fixed steps, compares the whole log and clears it before the
 * next stage. Scene changes requested from the director wait for a step, while adding or removing
 * nodes under a running parent acts at once. The screen tests compare the director's mapping
 * between pixels and design points with that of a recording renderer, which they detach before it
 * goes out of scope.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/scene/Node.h"
#include "platform/scene/Transition.h"
#include "tests/platform_core/RecordingRenderer.h"
#include "tests/platform_core/SceneFixture.h"

using namespace plat;

namespace {

using Log = std::vector<std::string>;

// Logs its four lifecycle calls as "<name>.<call>".
template <typename Base>
class Logged : public Base {
public:
    // The name and log are set before init, so any lifecycle call that follows finds them. A
    // failed init gives a null pointer.
    static RefPtr<Logged> create(std::string name, Log* log) {
        RefPtr<Logged> n(new Logged());
        n->setName(std::move(name));
        n->log_ = log;
        return n->init() ? n : nullptr;
    }
    void onEnter() override {
        // The base call comes first and passes the event to the children, so a child's line stands
        // before its parent's, as in A/child.enter, A.enter. Logging before it would reverse all
        // the expected orders.
        Base::onEnter();
        log_->push_back(this->getName() + ".enter");
    }
    void onEnterTransitionDidFinish() override {
        Base::onEnterTransitionDidFinish();
        log_->push_back(this->getName() + ".enterDone");
    }
    void onExitTransitionDidStart() override {
        Base::onExitTransitionDidStart();
        log_->push_back(this->getName() + ".exitStart");
    }
    void onExit() override {
        Base::onExit();
        log_->push_back(this->getName() + ".exit");
    }

private:
    Log* log_ = nullptr;
};

// Gives each test a new director, since the instance is shared by the whole process. TearDown
// destroys it while the log member still exists, so exit calls made by the director's destruction
// can still write to it.
class Lifecycle : public ::testing::Test {
protected:
    void SetUp() override {
        Director::destroyInstance();
        director = Director::getInstance();
    }
    void TearDown() override { Director::destroyInstance(); }
    void steps(int n) {
        for (int i = 0; i < n; ++i) director->step(plat_test::kDt);
    }
    // The one child makes the order between a parent and its children visible in the log.
    RefPtr<Logged<Scene>> scene(const std::string& name) {
        auto s = Logged<Scene>::create(name, &log);
        s->addChild(Logged<Node>::create(name + "/child", &log));
        return s;
    }
    Director* director = nullptr;
    Log log;
};

TEST_F(Lifecycle, RunAndReplaceWithoutTransitionTakeEffectInTheNextFrame) {
    director->runWithScene(scene("A"));
    // runWithScene only stores the request; the scene becomes the running one in the next step.
    EXPECT_EQ(director->getRunningScene(), nullptr);
    steps(1);
    EXPECT_EQ(log, (Log{"A/child.enter", "A.enter", "A/child.enterDone", "A.enterDone"}));
    log.clear();
    director->replaceScene(scene("B"));
    steps(1);
    // Without a transition the old scene leaves completely before the new one enters, all within
    // one step.
    EXPECT_EQ(log, (Log{"A/child.exitStart", "A.exitStart", "A/child.exit", "A.exit", "B/child.enter", "B.enter",
                        "B/child.enterDone", "B.enterDone"}));
    EXPECT_EQ(director->getRunningScene()->getName(), "B");
}

// A scene that slides in from the left starts one visible width to the left, so startX is -1; from
// the right it is 1.
struct SlideCase {
    const char* name;
    bool fromLeft;
    float startX;  // where the new scene starts, in visible widths
};

class LifecycleSlide : public Lifecycle, public ::testing::WithParamInterface<SlideCase> {};

TEST_P(LifecycleSlide, OrderAcrossATransitionAndTheSlideItself) {
    director->runWithScene(scene("A"));
    steps(1);
    Scene* a = director->getRunningScene();
    log.clear();
    auto b = scene("B");
    float w = director->getVisibleSize().width;
    // The two branches have different types, so each is converted to RefPtr<Scene> to give the
    // conditional a common type.
    director->replaceScene(GetParam().fromLeft ? RefPtr<Scene>(SlideFromLeftTransition::create(0.25f, b))
                                               : RefPtr<Scene>(SlideFromRightTransition::create(0.25f, b)));
    steps(1);
    // While the slide runs, both scenes are halfway through their calls: A has started to leave
    // but not exited, and B has entered but not finished entering.
    EXPECT_EQ(log, (Log{"A/child.exitStart", "A.exitStart", "B/child.enter", "B.enter"}));
    EXPECT_FLOAT_EQ(b->getPositionX(), GetParam().startX * w);
    EXPECT_FLOAT_EQ(a->getPositionX(), 0);
    log.clear();

    steps(1 + 7);  // time 0, then halfway minus a bit: both scenes move together
    // The slide takes 15 steps. After 7 of them, with w = 768 and a start on the right, B is at
    // 768 * 8 / 15 = 409.6 and A one width to its left, at -358.4.
    EXPECT_NEAR(b->getPositionX(), GetParam().startX * w * (1 - 7.0f / 15), 0.5f);
    EXPECT_NEAR(a->getPositionX() - b->getPositionX(), -GetParam().startX * w, 0.5f);
    EXPECT_TRUE(log.empty());

    steps(8);  // 0.25 s have passed
    // Steps 8 to 15 end the slide. B is not entered a second time when it takes over from the
    // transition as the running scene.
    EXPECT_EQ(log, (Log{"A/child.exit", "A.exit", "B/child.enterDone", "B.enterDone"}));
    EXPECT_EQ(director->getRunningScene(), b.get());
    EXPECT_FLOAT_EQ(b->getPositionX(), 0);
    log.clear();
    steps(30);
    // Later frames must not repeat the finishing calls.
    EXPECT_TRUE(log.empty());
}

INSTANTIATE_TEST_SUITE_P(Sides, LifecycleSlide,
                         ::testing::Values(SlideCase{"from_left", true, -1}, SlideCase{"from_right", false, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Lifecycle, ReplacingDuringATransitionFinishesItFirst) {
    director->runWithScene(scene("A"));
    steps(1);
    director->replaceScene(SlideFromRightTransition::create(0.25f, scene("B")));
    steps(3);
    log.clear();
    director->replaceScene(scene("C"));  // e.g. a timer fires during the slide
    steps(1);
    // One step completes the cut slide and then makes the change: A exits and B finishes entering,
    // and only then does B leave for C. Each scene therefore gets its four calls in the usual
    // order, even when its slide is interrupted.
    EXPECT_EQ(log, (Log{"A/child.exit", "A.exit", "B/child.enterDone", "B.enterDone", "B/child.exitStart",
                        "B.exitStart", "B/child.exit", "B.exit", "C/child.enter", "C.enter", "C/child.enterDone",
                        "C.enterDone"}));
    EXPECT_EQ(director->getRunningScene()->getName(), "C");
    // Input has to be on again although the slide never ran its full length.
    EXPECT_TRUE(director->getEventDispatcher()->isInputEnabled());
}

TEST_F(Lifecycle, ChildAddedToARunningParentEntersAndLeavesWithIt) {
    auto s = scene("S");
    director->runWithScene(s);
    steps(1);
    log.clear();
    auto popup = Logged<Node>::create("popup", &log);
    // The scene is already running and past its transition, so the popup gets both enter calls
    // inside addChild, without a step.
    s->addChild(popup);
    popup->addChild(Logged<Node>::create("panel", &log));  // joins an entered parent
    EXPECT_EQ(log, (Log{"popup.enter", "popup.enterDone", "panel.enter", "panel.enterDone"}));
    log.clear();
    popup->removeFromParent();
    // The exitStart call goes through the whole subtree before the first exit, and in both passes
    // the child comes before its parent.
    EXPECT_EQ(log, (Log{"panel.exitStart", "popup.exitStart", "panel.exit", "popup.exit"}));
    EXPECT_FALSE(popup->isRunning());
}

// A node that adds a sibling to its parent when it enters (a screen building a popup).
class AddsSibling : public Node {
public:
    static RefPtr<AddsSibling> create(Log* log) {
        RefPtr<AddsSibling> n(new AddsSibling());
        n->log_ = log;
        return n;
    }
    void onEnter() override {
        Node::onEnter();
        // Entering again must not add another sibling, so the flag is set before addChild.
        if (!added_) {
            added_ = true;
            getParent()->addChild(Logged<Node>::create("sibling", log_));
        }
    }

private:
    Log* log_ = nullptr;
    bool added_ = false;
};

// The sibling is added while the scene is still going through its children to enter them. It must
// neither be missed by that walk nor entered twice, once by addChild and once by the walk.
// AddsSibling itself writes nothing to the log.
TEST_F(Lifecycle, SiblingAddedWhileTheSceneEntersEntersExactlyOnce) {
    auto s = scene("S");
    s->addChild(AddsSibling::create(&log));
    director->runWithScene(s);
    steps(1);
    EXPECT_EQ(log, (Log{"S/child.enter", "sibling.enter", "S.enter", "S/child.enterDone", "sibling.enterDone",
                        "S.enterDone"}));
}

TEST_F(Lifecycle, EndExitsTheRunningSceneAndStopsFrames) {
    director->runWithScene(scene("A"));
    steps(1);
    log.clear();
    director->end();
    // Unlike running or replacing a scene, end takes effect at once, with no step in between.
    EXPECT_EQ(log, (Log{"A/child.exitStart", "A.exitStart", "A/child.exit", "A.exit"}));
    EXPECT_TRUE(director->isEnded());
    unsigned long frames = director->getTotalFrames();
    // A step after the end is harmless and is not counted as a frame.
    steps(1);
    EXPECT_EQ(director->getTotalFrames(), frames);
}

TEST_F(Lifecycle, ReplacingWithTheRunningSceneDoesNothing) {
    auto a = scene("A");
    director->runWithScene(a);
    steps(1);
    log.clear();
    director->replaceScene(a);
    // Wrapping the running scene in a transition is ignored as well; otherwise the scene would
    // slide in over itself and get exit and enter calls.
    director->replaceScene(SlideFromLeftTransition::create(0.25f, a));
    steps(2);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(director->getRunningScene(), a.get());
}

// --- screen settings --------------------------------------------------------------------

struct Screen {
    const char* name;
    Size frame, design, visible;
    float barPixels = 0;  // above and below the design area, on an output narrower than it
};

class DesignResolution : public Lifecycle, public ::testing::WithParamInterface<Screen> {};

// The visible width follows from the design height: a 1080x1920 frame shows 1366 * 1080 / 1920 =
// 768.375 points. A frame too narrow for the design width is fitted to that width instead: 500 /
// 768 scales 1663 points to about 1082.7 pixels, and the rest of the 1366 is split into two bars
// of about 141.7.
TEST_P(DesignResolution, FixedHeightKeepsTheDesignHeightAndFollowsTheAspect) {
    const Screen& s = GetParam();
    director->setFrameSize(s.frame);
    director->setDesignResolutionSize(s.design.width, s.design.height, ResolutionPolicy::FIXED_HEIGHT);
    EXPECT_NEAR(director->getVisibleSize().width, s.visible.width, 0.01);
    EXPECT_FLOAT_EQ(director->getVisibleSize().height, s.visible.height);
    // The bottom-left pixel and the top-right pixel of the visible area (inside the bars) map
    // to the visible corners.
    Vec2 bl = director->convertToDesign({0, s.frame.height - s.barPixels});
    // Frame y runs down from the top while design y runs up from the bottom, so the top corner is
    // at barPixels and the bottom one at the frame height minus barPixels.
    Vec2 tr = director->convertToDesign({s.frame.width, s.barPixels});
    EXPECT_NEAR(bl.x, 0, 0.01);
    EXPECT_NEAR(bl.y, 0, 0.01);
    EXPECT_NEAR(tr.x, s.visible.width, 0.01);
    EXPECT_NEAR(tr.y, s.visible.height, 0.01);
}

// A design set before the renderer is attached has to be handed over on attaching, and one set
// afterwards has to be passed on at once. Both orders must end in the same mapping.
TEST_P(DesignResolution, TheRendererGetsTheSameDesignWhicheverIsSetFirst) {
    const Screen& s = GetParam();
    for (bool rendererFirst : {true, false}) {
        SCOPED_TRACE(rendererFirst ? "renderer first" : "design first");
        plat_test::RecordingRenderer renderer;
        renderer.pixels = s.frame;
        renderer.setDesignResolutionSize(100, 100, ResolutionPolicy::FIXED_HEIGHT);  // stale until handed over
        if (rendererFirst) director->setRenderer(&renderer);
        director->setDesignResolutionSize(s.design.width, s.design.height, ResolutionPolicy::FIXED_HEIGHT);
        if (!rendererFirst) director->setRenderer(&renderer);
        EXPECT_EQ(renderer.getDesignResolutionSize(), s.design);
        EXPECT_NEAR(renderer.getVisibleSize().width, director->getVisibleSize().width, 0.01);
        EXPECT_FLOAT_EQ(renderer.getVisibleSize().height, s.visible.height);
        // A touch at the frame's top-right pixel lands on the same design point for both.
        Vec2 byRenderer = renderer.convertFrameToDesign({s.frame.width, 0});
        // On a screen with bars this pixel lies inside the top bar, above the visible area; the
        // two conversions must agree there too.
        Vec2 byDirector = director->convertToDesign({s.frame.width, 0});
        EXPECT_NEAR(byRenderer.x, byDirector.x, 0.01);
        EXPECT_NEAR(byRenderer.y, byDirector.y, 0.01);
        // After the output is resized to twice its width the visible area keeps its points,
        // centred: the frame's centre is still the visible centre for both.
        renderer.pixels = {s.frame.width * 2, s.frame.height};
        // The output is now twice as wide, so the old full width is its middle. The director reads
        // the new size from the renderer, without a call to setFrameSize.
        Vec2 centre = director->convertToDesign({s.frame.width, s.frame.height / 2});
        EXPECT_NEAR(centre.x, s.visible.width / 2, 0.05);
        EXPECT_NEAR(centre.y, s.visible.height / 2, 0.05);
        // The renderer belongs to this pass of the loop, so the director must let go of it before
        // the pass ends. The design size then returns to 768x1366, the one a new director has.
        director->setRenderer(nullptr);
        director->setDesignResolutionSize(768, 1366, ResolutionPolicy::FIXED_HEIGHT);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Screens, DesignResolution,
    ::testing::Values(Screen{"phone_16_9", {1080, 1920}, {768, 1366}, {768.375f, 1366}},
                      // A hair narrower than the tall design: all of it, with bars of 0.7 pixels.
                      Screen{"tall_phone", {1080, 2340}, {768, 1663}, {768, 1663}, 0.7031f},
                      // Much narrower: the design width scaled to 500 pixels, bars of 141.7.
                      Screen{"narrow_window", {500, 1366}, {768, 1663}, {768, 1663}, 141.6602f},
                      Screen{"tablet_4_3", {1536, 2048}, {768, 1366}, {1024.5f, 1366}},
                      Screen{"desktop_window", {768, 1366}, {768, 1366}, {768, 1366}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Lifecycle, FollowingTheOutputShapeTakesANewVisibleAreaOnTheNextStep) {
    // A window resized by hand while the director follows its shape: the next step takes the
    // visible area of the new shape, for the renderer too, and says so once before the frame's
    // work; an unchanged size says nothing; without following, a resize keeps the area.
    plat_test::RecordingRenderer renderer;
    renderer.pixels = {768, 1366};
    director->setRenderer(&renderer);
    director->setDesignResolutionSize(768, 1366, ResolutionPolicy::FIXED_HEIGHT);
    std::vector<float> heard;  // visible widths at each event
    std::vector<std::string> order;
    director->getEventDispatcher()->addCustomEventListener(kVisibleSizeChangedEvent, [&](CustomEvent*) {
        heard.push_back(director->getVisibleSize().width);
        order.push_back("event");
    });
    // The probe runs in every frame, which shows whether the event comes before or after the
    // frame's updates.
    director->getScheduler()->schedule([&](float) { order.push_back("update"); }, this, 0, false, "probe");

    renderer.pixels = {1366, 768};
    director->step(1.0f / 60);
    EXPECT_NEAR(director->getVisibleSize().width, 768, 0.01) << "not following: the area stays";
    EXPECT_TRUE(heard.empty());

    // Following starts while the output is 1366x768 but the area shown is still 768x1366. The
    // mismatch alone raises no event; only a later change of size can.
    director->setFollowOutputShape(true);
    director->step(1.0f / 60);
    EXPECT_TRUE(heard.empty()) << "the size when following began is the starting point";
    renderer.pixels = {768, 1366};
    director->step(1.0f / 60);
    EXPECT_TRUE(heard.empty()) << "back to the shape of the area shown: nothing changes";
    renderer.pixels = {1366, 768};
    order.clear();
    director->step(1.0f / 60);
    // The second step sees the same size and must stay silent, which is why exactly one event is
    // expected.
    director->step(1.0f / 60);
    ASSERT_EQ(heard.size(), 1u) << "once";
    // At the kept height of 1366 points, the wide shape shows 1366 * 1366 / 768, about 2429.6
    // points.
    EXPECT_NEAR(heard.back(), 1366.0f * 1366 / 768, 0.01);
    EXPECT_NEAR(renderer.getVisibleSize().width, heard.back(), 0.01) << "the renderer maps the new area";
    EXPECT_NEAR(director->convertToDesign({1366, 0}).x, heard.back(), 0.05) << "no bars at the new shape";
    EXPECT_EQ(order.front(), "event") << "before the frame's updates";
    renderer.pixels = {768, 1366};
    director->step(1.0f / 60);
    EXPECT_EQ(heard, (std::vector<float>{heard.front(), 768}));
    // The probe holds references to locals of this test, so it is removed before they go away.
    director->getScheduler()->unschedule("probe", this);
    director->setFollowOutputShape(false);
    director->setRenderer(nullptr);
}

// A view exists once a renderer is attached, and the factory is called only when there is none and
// the size is usable. The asked list records each call that reaches the first factory.
TEST_F(Lifecycle, TheLaunchMakesAViewThroughThePlatformsFactory) {
    plat_test::RecordingRenderer renderer;
    EXPECT_FALSE(director->hasView());
    EXPECT_FALSE(director->createView("Varnesh", {768, 1366})) << "no platform factory yet";
    std::vector<std::string> asked;
    director->setViewFactory([&](const std::string& title, Size size) {
        asked.push_back(title + " " + std::to_string(int(size.width)) + "x" + std::to_string(int(size.height)));
        director->setRenderer(&renderer);
        return true;
    });
    // A width of zero is refused before the factory is called; otherwise asked would hold a second
    // entry.
    EXPECT_FALSE(director->createView("Varnesh", {0, 1366}));
    EXPECT_TRUE(director->createView("Varnesh", {768, 1366}));
    EXPECT_TRUE(director->hasView());
    EXPECT_TRUE(director->createView("Varnesh", {768, 1366})) << "a view exists: nothing more is made";
    EXPECT_EQ(asked, (std::vector<std::string>{"Varnesh 768x1366"}));
    director->setViewFactory([](const std::string&, Size) { return false; });
    // Detaching the renderer removes the view, so the next createView goes to the new factory and
    // passes on its false.
    director->setRenderer(nullptr);
    EXPECT_FALSE(director->createView("Varnesh", {768, 1366})) << "a factory that fails";
}

TEST_F(Lifecycle, WinSizeInPixelsIsTheVisibleSizeAtTheContentScale) {
    director->setFrameSize({1080, 1920});
    director->setDesignResolutionSize(768, 1366, ResolutionPolicy::FIXED_HEIGHT);
    director->setContentScaleFactor(2);
    // The frame shows 768.375 points across, so a scale of 2 gives 1536.75 pixels.
    EXPECT_NEAR(director->getWinSizeInPixels().width, 768.375f * 2, 0.01);
    EXPECT_FLOAT_EQ(director->getWinSizeInPixels().height, 1366 * 2);
}

// Bad values are not all handled alike: a negative interval and a design with no width leave the
// earlier setting in place, while a content scale of 0 resets the scale to 1 rather than keeping
// 2.
TEST_F(Lifecycle, FrameSettingsKeepWhatIsSetAndRejectNonsense) {
    director->setFrameInterval(1.0 / 60);
    director->setFrameInterval(-1);
    EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 1.0 / 60);
    director->setContentScaleFactor(2);
    EXPECT_FLOAT_EQ(director->getContentScaleFactor(), 2);
    director->setContentScaleFactor(0);
    EXPECT_FLOAT_EQ(director->getContentScaleFactor(), 1);
    director->setDesignResolutionSize(0, 100, ResolutionPolicy::FIXED_HEIGHT);
    EXPECT_EQ(director->getDesignResolutionSize(), (Size{768, 1366}));
}

}  // namespace
