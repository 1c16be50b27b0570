/*
 * Sends made-up touches and keys through the scene's event dispatcher and compares the calls that
 * listeners heard, in order, with an expected list. Most tests build 100 x 100 nodes with
 * touchable(), whose listener from listen() appends entries such as "a.began" to the shared log,
 * and then press them with tap(). The log grows through a whole test, so a second round clears it
 * first unless the first round left it empty. The tests cover drawing order, claiming and
 * swallowing, clipping, listeners that come or go during a dispatch, fixed priorities, pausing,
 * the back key and scene transitions.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/scene/Layer.h"
#include "platform/scene/Node.h"
#include "platform/scene/Transition.h"
#include "tests/platform_core/SceneFixture.h"

using namespace plat;
using plat_test::SceneTest;

namespace {

// The defaults act like a button: touches inside the node are claimed and go no further. A test
// names just what differs, as in {.swallow = false}.
struct Options {
    // When false, the listener refuses even a touch inside the node, but still logs that it was
    // asked.
    bool claim = true;
    // Takes effect only on a claimed touch: a refused one goes on to the next listener whatever
    // this says.
    bool swallow = true;
    // When false, the position is ignored and claim alone decides, as a full-screen popup needs.
    bool hitTest = true;  // claim only touches inside the node
};

// Nodes of 100 x 100 at a place, logging what their touch listeners hear.
class TouchTest : public SceneTest {
protected:
    // The node comes back outside the scene, and the caller has to add it before touches can reach
    // it.
    RefPtr<Node> touchable(const std::string& name, Vec2 at, Options o = {}) {
        RefPtr<Node> n = Node::create();
        // Must come before listen(), which copies the name for its log entries.
        n->setName(name);
        n->setContentSize({100, 100});
        n->setPosition(at);
        listen(n.get(), o);
        return n;
    }

    // The local reference ends on return, so the pointer handed back is good only while the
    // dispatcher keeps the listener.
    TouchListener* listen(Node* n, Options o) {
        auto l = TouchListener::create();
        l->setSwallowing(o.swallow);
        std::string name = n->getName();
        // The node is captured as a plain pointer, so its own listener does not keep it alive.
        l->onTouchBegan = [this, n, name, o](Touch* t, Event*) {
            bool inside = !o.hitTest || n->hitTest(t->getLocation());
            // Refusals are logged as well, which lets a test tell a listener that was asked and
            // declined from one that was never asked.
            log.push_back(name + ".began" + (inside && o.claim ? "" : "(refused)"));
            return inside && o.claim;
        };
        l->onTouchMoved = [this, name](Touch*, Event*) { log.push_back(name + ".moved"); };
        l->onTouchEnded = [this, name](Touch*, Event*) { log.push_back(name + ".ended"); };
        l->onTouchCancelled = [this, name](Touch*, Event*) { log.push_back(name + ".cancelled"); };
        events()->addListenerForNode(l, n);
        return l.get();
    }

    // Began and ended share the id, which is how the end finds the listener that claimed the
    // beginning.
    void tap(Vec2 at, int id = 1) {
        events()->touchBegan(id, at);
        events()->touchEnded(id, at);
    }

    std::vector<std::string> log;
};

TEST_F(TouchTest, FrontMostNodeHearsFirstAndSwallowsWhatItClaims) {
    scene->addChild(touchable("back", {0, 0}), 0);
    // Covers 50..150 on both axes while "back" covers 0..100, so (75, 75) lies in both and (25,
    // 25) only in "back".
    scene->addChild(touchable("front", {50, 50}), 1);
    tap({75, 75});  // inside both
    EXPECT_EQ(log, (std::vector<std::string>{"front.began", "front.ended"}));
    log.clear();
    tap({25, 25});  // inside back only: front refuses, back claims
    EXPECT_EQ(log, (std::vector<std::string>{"front.began(refused)", "back.began", "back.ended"}));
}

TEST_F(TouchTest, WithoutSwallowingEveryClaimerHearsTheTouch) {
    scene->addChild(touchable("back", {0, 0}, {.swallow = false}), 0);
    scene->addChild(touchable("front", {0, 0}, {.swallow = false}), 1);
    events()->touchBegan(1, {10, 10});
    events()->touchMoved(1, {12, 12});
    events()->touchEnded(1, {12, 12});
    // Each event goes to both claimers, front first, before the next event is sent; the entries
    // are therefore grouped by event, not by listener.
    EXPECT_EQ(log, (std::vector<std::string>{"front.began", "back.began", "front.moved", "back.moved",
                                             "front.ended", "back.ended"}));
}

TEST_F(TouchTest, DrawingOrderDecidesNotTheOrderOfRegistration) {
    RefPtr<Node> parent = touchable("parent", {0, 0}, {.swallow = false});
    scene->addChild(parent);
    parent->addChild(touchable("above", {0, 0}, {.swallow = false}), 1);
    parent->addChild(touchable("below", {0, 0}, {.swallow = false}), -1);
    events()->touchBegan(1, {10, 10});
    // Children with a negative order are drawn before their parent and the others after it.
    // Drawing goes below, parent, above, and touches are offered in reverse, though the parent was
    // registered first.
    EXPECT_EQ(log, (std::vector<std::string>{"above.began", "parent.began", "below.began"}));
}

TEST_F(TouchTest, InvisibleNodeOrAncestorGetsNothing) {
    RefPtr<Node> holder = Node::create();
    scene->addChild(holder);
    holder->addChild(touchable("child", {0, 0}));
    RefPtr<Node> hidden = touchable("hidden", {0, 0});
    hidden->setVisible(false);
    scene->addChild(hidden, 5);
    // The child stays visible itself, so its silence in the first tap comes from its ancestor
    // alone.
    holder->setVisible(false);
    tap({10, 10});
    EXPECT_TRUE(log.empty());
    // "hidden" is still invisible here, so although it lies in front with order 5 it neither hears
    // nor blocks the second tap.
    holder->setVisible(true);
    tap({10, 10});
    EXPECT_EQ(log, (std::vector<std::string>{"child.began", "child.ended"}));
}

TEST_F(TouchTest, PopupSwallowingLayerShieldsEverythingBelowUntilItCloses) {
    scene->addChild(touchable("board", {0, 0}));
    RefPtr<LayerColor> popup = LayerColor::create({0, 0, 0, 204});
    popup->setName("popup");
    scene->addChild(popup, 10);
    listen(popup.get(), {.hitTest = false});  // claims every touch
    tap({10, 10});
    EXPECT_EQ(log, (std::vector<std::string>{"popup.began", "popup.ended"}));
    log.clear();
    // The test still holds a reference to the popup, so leaving the scene is enough to lift the
    // shield; the node need not be destroyed.
    popup->removeFromParent();
    tap({10, 10});
    EXPECT_EQ(log, (std::vector<std::string>{"board.began", "board.ended"}));
}

TEST_F(TouchTest, ClaimedTouchKeepsGoingToItsClaimerOnly) {
    scene->addChild(touchable("a", {0, 0}));
    // Both have the same order, so "b", added later, is in front and is asked first. It covers
    // 200..300 across and refuses the touch at 10.
    scene->addChild(touchable("b", {200, 0}));
    events()->touchBegan(1, {10, 10});
    events()->touchMoved(1, {210, 10});  // moves over b: still a's touch
    events()->touchEnded(1, {210, 10});
    EXPECT_EQ(log, (std::vector<std::string>{"b.began(refused)", "a.began", "a.moved", "a.ended"}));
}

TEST_F(TouchTest, ToastDismissedByATouchPassesTheSameTouchOnAsANewBegan) {
    scene->addChild(touchable("button", {0, 0}));
    RefPtr<Layer> toast = Layer::create();
    toast->setName("MyTipsMsgSprite");
    scene->addChild(toast, 2147483647);
    auto l = TouchListener::create();
    l->setSwallowing(true);
    l->onTouchBegan = [this](Touch*, Event*) {
        log.push_back("toast.began");
        return true;
    };
    // A counted reference inside the handler would keep the toast alive, and its removal would no
    // longer drop the last one.
    Layer* raw = toast.get();
    l->onTouchEnded = [this, raw](Touch* touch, Event*) {
        log.push_back("toast.ended");
        // Removal comes before the new began: a toast still in the scene would be in front, claim
        // the touch again and swallow it before the button was asked.
        raw->removeFromParent();  // the toast's last reference is the scene's
        EventTouch again(EventTouch::EventCode::BEGAN, {touch});
        events()->dispatchEvent(&again);
    };
    events()->addListenerForNode(l, toast.get());
    toast.reset();

    events()->touchBegan(1, {10, 10});
    events()->touchEnded(1, {10, 10});
    // The button claims the passed-on touch, whose end is already over: it hears a cancel.
    EXPECT_EQ(log, (std::vector<std::string>{"toast.began", "toast.ended", "button.began", "button.cancelled"}));
    EXPECT_EQ(scene->getChildByName("MyTipsMsgSprite"), nullptr);
    // Its claim ended with that touch: the next touch on the same id, which it refuses, is not
    // its to hear.
    log.clear();
    events()->touchBegan(1, {500, 500});
    events()->touchMoved(1, {510, 500});
    events()->touchEnded(1, {510, 500});
    EXPECT_EQ(log, (std::vector<std::string>{"button.began(refused)"}));
}

TEST_F(TouchTest, ANewTouchOnAnIdStillDownCancelsTheOldOne) {
    scene->addChild(touchable("button", {0, 0}));
    events()->touchBegan(0, {10, 10});
    events()->touchBegan(0, {500, 500});  // the old touch's end was lost
    events()->touchEnded(0, {500, 500});
    // The old claimer hears its cancel before the new touch is offered. The final end reaches
    // nobody, since the new touch at (500, 500) was refused.
    EXPECT_EQ(log, (std::vector<std::string>{"button.began", "button.cancelled", "button.began(refused)"}));
}

// Draws its children only inside a rectangle of the world, like a list's view.
class Clip : public Node {
public:
    static RefPtr<Clip> create(Rect world) {
        RefPtr<Clip> c(new Clip());
        c->world_ = world;
        return c;
    }
    // The edge counts as inside: with a view 60 high, a point at y = 60 is still let through.
    bool clipsOut(Vec2 p) const override { return !world_.containsPoint(p); }

private:
    // Held in world coordinates, so moving the node does not move its clip.
    Rect world_;
};

// One tap point and the full log it should leave; an empty list means that no listener was even
// asked.
struct ClipCase {
    const char* name;
    Vec2 at;
    std::vector<std::string> heard;
};

class TouchInsideClips : public TouchTest, public ::testing::WithParamInterface<ClipCase> {};

TEST_P(TouchInsideClips, BeginOnlyWhereTheNodeCanBeSeen) {
    // A row of 0..100 × 0..100 inside a list showing 0..100 × 0..60, inside a panel showing
    // 0..40 × 0..100; the list itself listens too, behind the row.
    RefPtr<Clip> panel = Clip::create(Rect(0, 0, 40, 100));
    RefPtr<Clip> list = Clip::create(Rect(0, 0, 100, 60));
    list->setName("list");
    list->setContentSize({100, 60});
    // The list does not swallow, but the row in front of it does, so wherever the row claims a
    // touch the list is not asked at all.
    listen(list.get(), {.swallow = false});
    scene->addChild(panel);
    panel->addChild(list);
    list->addChild(touchable("row", {0, 0}));
    // A clip applies to what is inside its node, not to the node itself. At (20, 80) the panel
    // lets the point through and the list's clip drops the row, but the list is still asked. At
    // (70, 30) the panel's clip drops both.
    tap(GetParam().at);
    EXPECT_EQ(log, GetParam().heard);
}

// The case names become part of the test names, so they must be unique and use only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Points, TouchInsideClips,
    ::testing::Values(ClipCase{"inside_every_clip", {20, 30}, {"row.began", "row.ended"}},
                      ClipCase{"edge_of_the_list", {20, 60}, {"row.began", "row.ended"}},
                      // Where the row is scrolled out of the list, only the list is asked (the
                      // panel's clip still lets it be seen there); it refuses, being 60 high.
                      ClipCase{"row_outside_the_list", {20, 80}, {"list.began(refused)"}},
                      ClipCase{"outside_the_panel", {70, 30}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TouchTest, NodeRemovingItselfInItsOwnTouchCallbackStaysAliveUntilItReturns) {
    RefPtr<Node> popup = Node::create();
    popup->setContentSize({100, 100});
    scene->addChild(popup);
    auto l = TouchListener::create();
    // The touch has to be claimed here, or onTouchEnded would not be called.
    l->onTouchBegan = [](Touch*, Event*) { return true; };
    Node* raw = popup.get();
    std::string afterRemoval;
    l->onTouchEnded = [raw, &afterRemoval](Touch*, Event*) {
        raw->removeFromParent();
        afterRemoval = raw->getName() + "still readable";  // use after free would show under ASan
    };
    events()->addListenerForNode(l, popup.get());
    popup.reset();  // the scene holds the only reference
    tap({10, 10});
    EXPECT_EQ(afterRemoval, "still readable");
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    // Removing the node took its listener along; nothing unregisters it by hand.
    EXPECT_EQ(events()->listenerCount(), 0u);
}

TEST_F(TouchTest, ListenerAddedDuringDispatchWaitsForTheNextTouch) {
    RefPtr<Node> a = touchable("a", {0, 0}, {.claim = false});
    scene->addChild(a);
    RefPtr<Node> b = Node::create();
    b->setName("b");
    b->setContentSize({100, 100});
    // Behind "a", which refuses everything, so a tap would get as far as "b" if its listener
    // already counted.
    scene->addChild(b, -1);
    bool added = false;
    events()->addCustomEventListener("unused", [](CustomEvent*) {});
    auto adder = TouchListener::create();
    adder->onTouchBegan = [&](Touch*, Event*) {
        // The adder hears the second tap too; without this flag "b" would get another listener.
        if (!added) {
            added = true;
            listen(b.get(), {});
        }
        return false;
    };
    // A negative priority runs before the listeners of nodes, so "b" gains its listener while the
    // same touch has yet to reach the nodes.
    events()->addListenerWithPriority(adder, -1);
    tap({10, 10});
    EXPECT_EQ(log, (std::vector<std::string>{"a.began(refused)"}));
    log.clear();
    tap({10, 10});
    EXPECT_EQ(log, (std::vector<std::string>{"a.began(refused)", "b.began", "b.ended"}));
}

TEST_F(TouchTest, FixedPrioritiesFramePriorityOfNodes) {
    scene->addChild(touchable("node", {0, 0}, {.swallow = false}));
    auto fixed = [this](const std::string& name, int priority) {
        auto l = TouchListener::create();
        l->onTouchBegan = [this, name](Touch*, Event*) {
            log.push_back(name);
            return false;
        };
        events()->addListenerWithPriority(l, priority);
    };
    // Registered in the opposite order to the expected one, so only the priorities can put
    // "before" first. The node claims without swallowing, which lets "after" hear the touch as
    // well.
    fixed("after", 1);
    fixed("before", -1);
    events()->touchBegan(1, {10, 10});
    EXPECT_EQ(log, (std::vector<std::string>{"before", "node.began", "after"}));
}

TEST_F(TouchTest, PausedNodeHearsNothingUntilResumed) {
    RefPtr<Node> button = touchable("button", {0, 0});
    scene->addChild(button);
    button->pause();
    tap({10, 10});
    EXPECT_TRUE(log.empty());
    button->resume();
    tap({10, 10});
    EXPECT_EQ(log.size(), 2u);
}

// --- keys -------------------------------------------------------------------------------

TEST_F(TouchTest, BackKeyReachesTheKeyboardListenerOfTheRunningScene) {
    std::vector<KeyCode> pressed;
    auto keys = EventListenerKeyboard::create();
    keys->onKeyReleased = [&](KeyCode k, Event*) { pressed.push_back(k); };
    RefPtr<Layer> menu = Layer::create();
    scene->addChild(menu);
    events()->addListenerForNode(keys, menu.get());
    // The listener has no handler for presses, so only the release is recorded.
    events()->keyPressed(KeyCode::KEY_BACK);
    events()->keyReleased(KeyCode::KEY_BACK);
    EXPECT_EQ(pressed, (std::vector<KeyCode>{KeyCode::KEY_BACK}));
    // The menu is still referenced by the test; leaving the scene is what silences its listener.
    menu->removeFromParent();
    events()->keyReleased(KeyCode::KEY_BACK);
    EXPECT_EQ(pressed.size(), 1u);
}

TEST_F(TouchTest, InputIsOffWhileATransitionRunsButCustomEventsFlow) {
    RefPtr<Scene> next = Scene::create();
    next->addChild(touchable("next", {0, 0}));
    int coinEvents = 0;
    events()->addCustomEventListener("CoinChanged", [&](CustomEvent*) { ++coinEvents; });
    director->replaceScene(SlideFromRightTransition::create(0.25f, next));
    steps(1);  // transition starts
    // Neither scene gets this tap, while the custom event sent next is delivered at once.
    tap({10, 10});
    events()->dispatchCustomEvent("CoinChanged");
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(coinEvents, 1);
    steps(15);
    // Until the slide is over the root is not yet the new scene; it takes over on the following
    // step, and touches work again from there.
    EXPECT_NE(director->getRootScene(), next.get());  // the slide's time starts a frame later
    steps(1);
    ASSERT_EQ(director->getRootScene(), next.get());
    tap({10, 10});
    EXPECT_EQ(log, (std::vector<std::string>{"next.began", "next.ended"}));
}

}  // namespace
