#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/scene/Node.h"
#include "tests/platform_core/SceneFixture.h"

using namespace plat;
using plat_test::SceneTest;

namespace {

class Schedules : public SceneTest {
protected:
    // Frame numbers (director's count) at which a callback ran.
    std::vector<unsigned long> ran;
    std::function<void(float)> record() {
        return [this](float) { ran.push_back(director->getTotalFrames()); };
    }
    unsigned long now() const { return director->getTotalFrames(); }
};

TEST_F(Schedules, KeyedIntervalRunsEverySecondOfFixedSteps) {
    RefPtr<Node> autoBtn = Node::create();
    scene->addChild(autoBtn);
    unsigned long start = now();
    autoBtn->schedule(record(), 1.0f, "AutoPlay");
    steps(181);
    // The first frame after scheduling is time 0, so the ticks land 61, 121 and 181 frames on.
    EXPECT_EQ(ran, (std::vector<unsigned long>{start + 61, start + 121, start + 181}));
    EXPECT_TRUE(autoBtn->isScheduled("AutoPlay"));
    autoBtn->unschedule("AutoPlay");
    steps(120);
    EXPECT_EQ(ran.size(), 3u);
    EXPECT_FALSE(autoBtn->isScheduled("AutoPlay"));
}

TEST_F(Schedules, PauseStopsTicksAndTimeResumePicksUpWhereItWas) {
    RefPtr<Node> autoBtn = Node::create();
    scene->addChild(autoBtn);
    unsigned long start = now();
    autoBtn->schedule(record(), 1.0f, "AutoPlay");
    steps(31);  // half a second gathered
    autoBtn->pause();
    steps(600);
    EXPECT_TRUE(ran.empty());
    autoBtn->resume();
    steps(30);
    EXPECT_EQ(ran, (std::vector<unsigned long>{start + 31 + 600 + 30}));
}

TEST_F(Schedules, OnceAfterDelayRunsExactlyOnce) {
    RefPtr<Node> loading = Node::create();
    scene->addChild(loading);
    unsigned long start = now();
    loading->scheduleOnce(record(), 3.0f, "doLoading");
    steps(600);
    EXPECT_EQ(ran, (std::vector<unsigned long>{start + 181}));
    EXPECT_FALSE(loading->isScheduled("doLoading"));
}

TEST_F(Schedules, OnceCallbackMayScheduleItsOwnKeyAgain) {
    RefPtr<Node> n = Node::create();
    scene->addChild(n);
    int runs = 0;
    std::function<void(float)> again = [&](float) {
        if (++runs < 3) n->scheduleOnce(again, 0.5f, "k");
    };
    n->scheduleOnce(again, 0.5f, "k");
    steps(300);
    EXPECT_EQ(runs, 3);
}

TEST_F(Schedules, RescheduleKeepsOneCallbackAndTakesTheNewInterval) {
    RefPtr<Node> n = Node::create();
    scene->addChild(n);
    n->schedule(record(), 1.0f, "k");
    n->schedule(record(), 0.5f, "k");
    steps(61);
    EXPECT_EQ(ran.size(), 2u);  // every half second, and only one callback
}

TEST_F(Schedules, CallbacksOfANodeOutsideTheRunningSceneWaitUntilItEnters) {
    RefPtr<Node> n = Node::create();
    n->scheduleOnce(record(), 0.0f, "k");
    steps(10);
    EXPECT_TRUE(ran.empty());
    scene->addChild(n);
    steps(2);
    EXPECT_EQ(ran.size(), 1u);
}

TEST_F(Schedules, RemovedNodeLosesItsCallbacks) {
    RefPtr<Node> n = Node::create();
    scene->addChild(n);
    n->schedule(record(), 0.0f, "every");
    n->scheduleUpdate();
    steps(2);
    size_t before = ran.size();
    n->removeFromParent();
    scene->addChild(n);
    steps(5);
    EXPECT_EQ(ran.size(), before);
    EXPECT_FALSE(n->isScheduled("every"));
}

class Ticker : public Node {
public:
    static RefPtr<Ticker> create(std::vector<std::string>* log, std::string name) {
        RefPtr<Ticker> t(new Ticker());
        t->log_ = log;
        t->setName(std::move(name));
        return t;
    }
    void update(float dt) override { log_->push_back(getName()); }

private:
    std::vector<std::string>* log_ = nullptr;
};

TEST_F(Schedules, UpdatesRunByPriorityThenOrderAndBeforeKeyedCallbacks) {
    std::vector<std::string> log;
    auto late = Ticker::create(&log, "late"), first = Ticker::create(&log, "first"),
         second = Ticker::create(&log, "second");
    for (auto* t : {late.get(), first.get(), second.get()}) scene->addChild(t);
    late->scheduleUpdate(5);
    first->scheduleUpdate(0);
    second->scheduleUpdate(0);
    scene->schedule([&](float) { log.push_back("keyed"); }, "k");
    steps(2);
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second", "late", "first", "second", "late", "keyed"}));
}

TEST_F(Schedules, UnscheduledDuringTheFrameDoesNotRunLaterInIt) {
    RefPtr<Node> a = Node::create(), b = Node::create();
    scene->addChild(a);
    scene->addChild(b);
    int bRuns = 0;
    a->schedule([&](float) { b->unschedule("b"); }, "a");
    b->schedule([&](float) { ++bRuns; }, "b");
    steps(5);
    EXPECT_EQ(bRuns, 0);
}

TEST_F(Schedules, NodeRemovingItselfInItsOwnCallbackStaysAliveUntilItReturns) {
    RefPtr<Node> toast = Node::create();
    toast->setName("toast");
    scene->addChild(toast);
    Node* raw = toast.get();
    std::string nameAfter;
    raw->scheduleOnce(
        [raw, &nameAfter](float) {
            raw->removeFromParent();   // the scene held the last reference
            nameAfter = raw->getName();  // use after free would show under ASan
        },
        0.1f, "close");
    toast.reset();
    steps(20);
    EXPECT_EQ(nameAfter, "toast");
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(Schedules, CallbackOwningItsNodeIsReleasedWithItWhenUnscheduled) {
    // The node's destructor unschedules its target once more while its own entries are being
    // dropped; a later entry of another node, moved along in the same list, must survive that.
    bool destroyed = false;
    RefPtr<Node> n = plat_test::TrackedNode::create(&destroyed);
    scene->addChild(n);
    RefPtr<Node> other = Node::create();
    scene->addChild(other);
    int runs = 0, otherRuns = 0, otherUpdates = 0;
    n->schedule([keep = n, &runs](float) { ++runs; }, "k");  // the callback owns the node
    n->scheduleUpdate();
    other->schedule([&otherRuns](float) { ++otherRuns; }, "k");
    director->getScheduler()->scheduleUpdate([&otherUpdates](float) { ++otherUpdates; }, other.get(), 0, false);
    Node* raw = n.get();
    n.reset();
    steps(2);
    raw->removeFromParentAndCleanup(false);  // now only the callback holds the node
    raw->unscheduleAllCallbacks();           // dropping the callback destroys the node
    EXPECT_TRUE(destroyed);
    int ranBefore = otherRuns, updatesBefore = otherUpdates;
    steps(3);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(otherRuns, ranBefore + 3);  // the other node's entries are intact
    EXPECT_EQ(otherUpdates, updatesBefore + 3);
}

TEST_F(Schedules, CallbackOwningItsNodeScheduledAndDroppedInOneFrameIsFreedWhenTheFrameEnds) {
    // An entry that joins and leaves during one frame is dropped by the frame's end, with an
    // entry of another node behind it in the list; the node's destructor unschedules again
    // in the middle of that.
    bool destroyed = false;
    RefPtr<Node> other = Node::create(), later = Node::create();
    scene->addChild(other);
    scene->addChild(later);
    auto* scheduler = director->getScheduler();
    int otherRuns = 0, laterRuns = 0;
    other->schedule(
        [&](float) {
            if (++otherRuns != 2) return;
            RefPtr<Node> n = plat_test::TrackedNode::create(&destroyed);
            scheduler->schedule([keep = n](float) {}, n.get(), 0, false, "owner");
            later->schedule([&laterRuns](float) { ++laterRuns; }, "after");
            scheduler->unschedule("owner", n.get());
        },
        "k");
    steps(3);  // time 0, a first run, then the run that schedules and drops the owner
    EXPECT_TRUE(destroyed);
    steps(3);  // the new entry's time 0, then two runs
    EXPECT_EQ(laterRuns, 2);
    EXPECT_EQ(otherRuns, 5);
}

// Work put off past drawn frames: the next frame is drawn first, then one piece runs a step, in
// order; a piece queued by a piece waits for a frame of its own; a director that goes drops
// what still waits.
TEST_F(Schedules, WorkAfterAFrameRunsOnePieceAStepInOrder) {
    std::vector<std::string> done;
    auto mark = [&done](std::string what) { return [&done, what] { done.push_back(what); }; };
    director->runAfterFrame(mark("a"));
    director->runAfterFrame([&done, this, mark] {
        done.push_back("b");
        director->runAfterFrame(mark("c"));
    });
    director->runAfterFrame(mark("d"));
    steps(1);
    EXPECT_TRUE(done.empty()) << "the next frame is drawn first";
    steps(1);
    EXPECT_EQ(done, (std::vector<std::string>{"a"}));
    steps(1);
    EXPECT_EQ(done, (std::vector<std::string>{"a", "b"}));
    steps(2);
    EXPECT_EQ(done, (std::vector<std::string>{"a", "b", "d", "c"}));

    director->runAfterFrame(mark("never"));
    plat::Director::destroyInstance();
    director = plat::Director::getInstance();
    director->runWithScene(plat::Scene::create());
    steps(3);
    EXPECT_EQ(done.size(), 4u);
}

}  // namespace
