#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/scene/ActionManager.h"
#include "platform/scene/Animation.h"
#include "platform/scene/InstantActions.h"
#include "platform/scene/IntervalActions.h"
#include "platform/scene/Node.h"
#include "tests/platform_core/SceneFixture.h"

using namespace plat;
using plat_test::SceneTest;

namespace {

class Actions : public SceneTest {
protected:
    RefPtr<Node> node() {
        RefPtr<Node> n = Node::create();
        scene->addChild(n);
        return n;
    }
    unsigned long now() const { return director->getTotalFrames(); }
};

TEST_F(Actions, MoveEndsAtTheFrameItsTimeIsUpWithTheExactValue) {
    auto n = node();
    n->setPosition(0, 0);
    n->runAction(MoveTo::create(0.25f, {30, 60}));
    steps(1);  // time 0
    EXPECT_EQ(n->getPosition(), (Vec2{0, 0}));
    steps(14);
    EXPECT_NEAR(n->getPositionX(), 28, 1e-3);  // 14 of 15 steps
    EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
    steps(1);
    EXPECT_EQ(n->getPosition(), (Vec2{30, 60}));
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

TEST_F(Actions, SequenceRunsItsCallbacksOnceEachAtTheirTime) {
    auto n = node();
    std::vector<unsigned long> first, second;
    unsigned long start = now();
    n->runAction(Sequence::create({MoveBy::create(0.5f, {10, 0}), CallFunc::create([&] { first.push_back(now()); }),
                                   DelayTime::create(0.25f), CallFunc::create([&] { second.push_back(now()); })}));
    steps(120);
    EXPECT_EQ(first, (std::vector<unsigned long>{start + 31}));
    EXPECT_EQ(second, (std::vector<unsigned long>{start + 46}));
    EXPECT_FLOAT_EQ(n->getPositionX(), 10);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

TEST_F(Actions, SpawnRunsTogetherAndLastsAsLongAsTheLongest) {
    auto panel = node();
    panel->setOpacity(77);
    panel->setScale(1);
    // The popup's pop-in: scale to 1.12 and fade in together, then back to 1.
    panel->runAction(Sequence::create(
        {Spawn::create({ScaleTo::create(0.125f, 1.12f), FadeIn::create(0.125f)}), ScaleTo::create(0.125f, 1.0f)}));
    steps(1);
    EXPECT_EQ(panel->getOpacity(), 77);
    steps(7);  // 7.5 steps would be 0.125 s; not yet
    EXPECT_LT(panel->getOpacity(), 255);
    steps(1);
    EXPECT_EQ(panel->getOpacity(), 255);
    EXPECT_NEAR(panel->getScale(), 1.12f - 0.12f * (1.0f / 60 * 8 - 0.125f) / 0.125f, 1e-3);
    steps(8);
    EXPECT_FLOAT_EQ(panel->getScale(), 1.0f);
    EXPECT_EQ(panel->getNumberOfRunningActions(), 0u);
}

TEST_F(Actions, FadeOutAndFadeToReachTheirValues) {
    auto a = node(), b = node();
    a->runAction(FadeOut::create(0.1f));
    b->setOpacity(0);
    b->runAction(FadeTo::create(0.1f, 204));
    steps(3);
    EXPECT_GT(a->getOpacity(), 0);
    EXPECT_LT(b->getOpacity(), 204);
    steps(10);
    EXPECT_EQ(a->getOpacity(), 0);
    EXPECT_EQ(b->getOpacity(), 204);
}

TEST_F(Actions, RemoveSelfAtTheEndOfASequenceFreesTheNode) {
    RefPtr<Node> effect = node();
    int calls = 0;
    effect->runAction(Sequence::create({DelayTime::create(0.1f), CallFunc::create([&] { ++calls; }),
                                        RemoveSelf::create(), CallFunc::create([&] { ++calls; })}));
    effect.reset();  // only the scene holds it now
    steps(20);
    EXPECT_EQ(calls, 1);  // the node was cleaned up: what follows the removal does not run
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(Actions, CallbackRemovingItsOwnNodeStaysSafe) {
    RefPtr<Node> popup = node();
    popup->setName("popup");
    Node* raw = popup.get();
    std::string seen;
    popup->runAction(Sequence::create({DelayTime::create(0.05f), CallFunc::create([raw, &seen] {
                                           raw->removeFromParent();  // stops this very sequence
                                           seen = raw->getName();
                                       })}));
    popup.reset();
    steps(10);
    EXPECT_EQ(seen, "popup");
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(Actions, ActionOwningItsNodeIsReleasedWithItWhenStopped) {
    // Releasing the action destroys the node (the frame that drops it still holds it in its
    // own list, so the node dies after the list is consistent); the other action carries on.
    bool destroyed = false;
    RefPtr<Node> n = plat_test::TrackedNode::create(&destroyed);
    scene->addChild(n);
    auto other = node();
    n->runAction(Sequence::create({DelayTime::create(10), CallFunc::create([keep = n] {})}));
    other->runAction(MoveBy::create(1.0f, {60, 0}));
    Node* raw = n.get();
    n.reset();
    steps(2);
    raw->removeFromParentAndCleanup(false);  // now only the action holds the node
    raw->stopAllActions();
    steps(1);  // the frame's end releases the action, and with it the node
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(scene->getChildrenCount(), 1u);
    EXPECT_EQ(other->getNumberOfRunningActions(), 1u);
    steps(60);
    EXPECT_EQ(other->getPosition(), (Vec2{60, 0}));  // the other action ran to its end
}

TEST_F(Actions, ActionOwningItsNodeRunAndStoppedInOneFrameIsFreedWhenTheFrameEnds) {
    // The frame's own list of actions holds those that ran when it began; one that starts and
    // stops within the frame is dropped only by the frame's end, with another node's action
    // behind it in the list, and its node's destructor removes actions again meanwhile.
    bool destroyed = false;
    auto* actions = director->getActionManager();
    auto starter = node(), other = node();
    starter->runAction(CallFunc::create([&] {
        RefPtr<Node> n = plat_test::TrackedNode::create(&destroyed);
        auto owner = DelayTime::create(10);
        actions->addAction(Sequence::create({owner, CallFunc::create([keep = n] {})}), n.get(), false);
        other->runAction(MoveBy::create(1.0f, {60, 0}));
        actions->removeAllActionsFromTarget(n.get());
    }));
    steps(1);
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(other->getNumberOfRunningActions(), 1u);
    steps(61);
    EXPECT_EQ(other->getPosition(), (Vec2{60, 0}));  // the other action ran to its end
}

TEST_F(Actions, TargetedActionAnimatesAnotherNodeInStepWithItsSequence) {
    // A popup's pop-in: the panel scales while the popup's own layer fades to 204.
    auto layer = node();
    RefPtr<Node> panel = Node::create();
    layer->addChild(panel);
    layer->setOpacity(0);
    int ended = 0;
    panel->runAction(Sequence::create({Spawn::create({ScaleTo::create(0.125f, 1.12f),
                                                      TargetedAction::create(layer.get(), FadeTo::create(0.125f, 204))}),
                                       ScaleTo::create(0.125f, 1.0f), CallFunc::create([&] { ++ended; })}));
    steps(5);  // time 0, then 4 of 7.5 steps
    EXPECT_GT(layer->getOpacity(), 0);
    EXPECT_LT(layer->getOpacity(), 204);
    EXPECT_EQ(layer->getNumberOfRunningActions(), 0u) << "the fade runs as part of the panel's action";
    steps(4);  // 0.133 s: the fade is over, the panel scales back
    EXPECT_EQ(layer->getOpacity(), 204);
    EXPECT_LT(panel->getScale(), 1.12f);
    EXPECT_GT(panel->getScale(), 1.1f);
    steps(8);
    EXPECT_FLOAT_EQ(panel->getScale(), 1.0f);
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(TargetedAction::create(nullptr, FadeIn::create(1)), nullptr);
}

TEST_F(Actions, TargetedActionKeepsItsOtherNodeAliveWhileItRuns) {
    bool destroyed = false;
    RefPtr<Node> other = plat_test::TrackedNode::create(&destroyed);
    other->setOpacity(0);
    Node* raw = other.get();
    auto n = node();
    n->runAction(TargetedAction::create(raw, FadeIn::create(0.5f)));
    other.reset();  // the action holds the only reference
    steps(4);
    ASSERT_FALSE(destroyed);
    EXPECT_GT(raw->getOpacity(), 0);
    steps(30);  // the fade ends; the frame's end drops the action and with it the node
    EXPECT_TRUE(destroyed);
}

TEST_F(Actions, RepeatForeverCarriesLeftoverTimeIntoTheNextRound) {
    auto n = node();
    int ticks = 0;
    n->runAction(RepeatForever::create(Sequence::create({DelayTime::create(0.1f), CallFunc::create([&] { ++ticks; })})));
    steps(1 + 60);  // one second after time 0
    EXPECT_EQ(ticks, 10);
    EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
}

TEST_F(Actions, PausedWithTheirTargetAndStoppedByTag) {
    auto n = node();
    auto move = MoveBy::create(1.0f, {60, 0});
    move->setTag(7);
    n->runAction(move);
    steps(31);
    n->pause();
    steps(100);
    EXPECT_NEAR(n->getPositionX(), 30, 1e-3);
    n->resume();
    steps(15);
    EXPECT_NEAR(n->getPositionX(), 45, 1e-3);
    EXPECT_EQ(n->getActionByTag(7), move.get());
    n->stopActionByTag(7);
    steps(30);
    EXPECT_NEAR(n->getPositionX(), 45, 1e-3);
    EXPECT_EQ(n->getActionByTag(7), nullptr);
}

TEST_F(Actions, ActionOnANodeOutsideTheSceneWaitsUntilItEnters) {
    RefPtr<Node> n = Node::create();
    n->runAction(MoveTo::create(0.1f, {10, 0}));
    steps(30);
    EXPECT_FLOAT_EQ(n->getPositionX(), 0);
    scene->addChild(n);
    steps(30);
    EXPECT_FLOAT_EQ(n->getPositionX(), 10);
}

TEST_F(Actions, StopAllActionsStopsEveryOne) {
    auto n = node();
    n->runAction(MoveBy::create(1, {10, 0}));
    n->runAction(FadeOut::create(1));
    steps(10);
    n->stopAllActions();
    Vec2 p = n->getPosition();
    uint8_t o = n->getOpacity();
    steps(60);
    EXPECT_EQ(n->getPosition(), p);
    EXPECT_EQ(n->getOpacity(), o);
}

// The switch thumb: a named property animated through PropertyTween.
class Thumb : public Node, public PropertyTweenTarget {
public:
    static RefPtr<Thumb> create() { return RefPtr<Thumb>(new Thumb()); }
    void updateTweenAction(float value, const std::string& key) override {
        if (key == "sliderXPosition") values.push_back(value);
    }
    std::vector<float> values;
};

TEST_F(Actions, TweenFeedsTheNamedPropertyFromStartToEnd) {
    auto thumb = Thumb::create();
    scene->addChild(thumb);
    thumb->runAction(PropertyTween::create(0.2f, "sliderXPosition", -40, 40));
    steps(30);
    ASSERT_EQ(thumb->values.size(), 13u);  // time 0 and 12 steps of 1/60 s
    EXPECT_FLOAT_EQ(thumb->values.front(), -40);
    EXPECT_FLOAT_EQ(thumb->values.back(), 40);
    for (size_t i = 1; i < thumb->values.size(); ++i) EXPECT_GT(thumb->values[i], thumb->values[i - 1]);
}

// A target that shows frames: records every frame it is given.
class FrameShower : public Node, public AnimationFrameTarget {
public:
    static RefPtr<FrameShower> create() { return RefPtr<FrameShower>(new FrameShower()); }
    void setAnimationFrame(Ref* frame) override {
        current = frame;
        shown.push_back(static_cast<Node*>(frame)->getName());  // the test's frames are nodes
    }
    Ref* getAnimationFrame() const override { return current; }
    Ref* current = nullptr;
    std::vector<std::string> shown;
};

TEST_F(Actions, FrameAnimationShowsEachFrameForItsDelayThenLeavesTheLast) {
    // Frames x_1 .. x_4 and back to x_2 (ping-pong), 0.1 s each; names stand in for sprite frames.
    std::vector<RefPtr<Ref>> frames;
    for (const char* name : {"x_1", "x_2", "x_3", "x_4", "x_3", "x_2"}) {
        RefPtr<Node> f = Node::create();
        f->setName(name);
        frames.emplace_back(f);
    }
    auto animation = Animation::create(frames, 0.1f);
    AnimationCache::getInstance()->addAnimation(animation, "x_4_0.100000_1");
    auto shower = FrameShower::create();
    scene->addChild(shower);
    shower->runAction(Animate::create(AnimationCache::getInstance()->getAnimation("x_4_0.100000_1")));
    steps(1 + 6);
    EXPECT_EQ(shower->shown, (std::vector<std::string>{"x_1", "x_2"}));
    steps(60);
    EXPECT_EQ(shower->shown, (std::vector<std::string>{"x_1", "x_2", "x_3", "x_4", "x_3", "x_2"}));
    AnimationCache::getInstance()->removeAnimation("x_4_0.100000_1");
    EXPECT_EQ(AnimationCache::getInstance()->getAnimation("x_4_0.100000_1"), nullptr);
    AnimationCache::destroyInstance();
}

TEST_F(Actions, ClonedActionRunsIndependentlyOnAnotherNode) {
    auto a = node(), b = node();
    auto move = MoveBy::create(0.1f, {10, 0});
    a->runAction(move);
    b->runAction(move->clone());
    steps(20);
    EXPECT_FLOAT_EQ(a->getPositionX(), 10);
    EXPECT_FLOAT_EQ(b->getPositionX(), 10);
}

}  // namespace
