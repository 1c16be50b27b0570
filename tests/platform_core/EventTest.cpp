/*
 * Checks the dispatch of custom events by name: the order of calls, user data, changes to the
 * listener list while a dispatch is running, and listeners tied to a node. Tests register lambdas
 * that write to local variables, dispatch an event and read those variables straight afterwards,
 * which works only because dispatch calls the listeners before it returns. The node tests also use
 * the fixture's running scene, since entering or leaving it decides whether a node's listeners are
 * called.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/scene/Layer.h"
#include "platform/scene/Node.h"
#include "tests/platform_core/SceneFixture.h"

using namespace plat;
using plat_test::SceneTest;

namespace {

// --- custom events ----------------------------------------------------------------------

class CustomEvents : public SceneTest {};

TEST_F(CustomEvents, ListenersRunSynchronouslyInOrderOfRegistration) {
    std::vector<std::string> log;
    int coins = 0;
    // coins is captured by reference, so the log shows its value at the time of the call, 10000,
    // and not the 0 it held at registration.
    events()->addCustomEventListener("CoinChanged", [&](CustomEvent* e) {
        log.push_back("first:" + e->getEventName() + ":" + std::to_string(coins));
    });
    events()->addCustomEventListener("CoinChanged", [&](CustomEvent*) { log.push_back("second"); });
    events()->addCustomEventListener("HintChanged", [&](CustomEvent*) { log.push_back("hint"); });
    coins = 10000;
    events()->dispatchCustomEvent("CoinChanged");
    EXPECT_EQ(log, (std::vector<std::string>{"first:CoinChanged:10000", "second"}));
}

TEST_F(CustomEvents, UserDataReachesTheListener) {
    int payload = 42;
    int got = 0;
    // The payload travels as an untyped pointer, so the listener must cast it to the type the
    // sender passed. A local variable is enough here because it outlives the dispatch call.
    events()->addCustomEventListener("X", [&](CustomEvent* e) { got = *static_cast<int*>(e->getUserData()); });
    events()->dispatchCustomEvent("X", &payload);
    EXPECT_EQ(got, 42);
}

TEST_F(CustomEvents, RemovalAndAdditionDuringDispatch) {
    std::vector<std::string> log;
    // Declared ahead of the first listener so that the lambda can capture it by reference; it is
    // filled in below, before the dispatch reads it.
    EventListenerCustom* second = nullptr;
    events()->addCustomEventListener("E", [&](CustomEvent*) {
        log.push_back("first");
        events()->removeEventListener(second);  // removed before its turn: not called
        events()->addCustomEventListener("E", [&](CustomEvent*) { log.push_back("added"); });
    });
    second = events()->addCustomEventListener("E", [&](CustomEvent*) { log.push_back("second"); });
    events()->dispatchCustomEvent("E");
    // Only "first" is logged: the listener added during the dispatch has to wait for a later one.
    EXPECT_EQ(log, (std::vector<std::string>{"first"}));
    log.clear();
    // Removal by name also covers the listener that was added during the dispatch above.
    events()->removeCustomEventListeners("E");
    events()->dispatchCustomEvent("E");
    EXPECT_TRUE(log.empty());
}

TEST_F(CustomEvents, ListenerRemovingItselfDuringItsCallIsSafe) {
    int calls = 0;
    EventListenerCustom* self = nullptr;
    self = events()->addCustomEventListener("Once", [&](CustomEvent*) {
        ++calls;
        events()->removeEventListener(self);  // drops the dispatcher's reference mid-call
    });
    events()->dispatchCustomEvent("Once");
    events()->dispatchCustomEvent("Once");
    EXPECT_EQ(calls, 1);
}

TEST_F(CustomEvents, NodeListenerHearsOnlyWhileTheNodeIsInTheRunningScene) {
    int calls = 0;
    // This reference keeps the node alive after removeFromParent, so the same node can be added
    // again.
    RefPtr<Node> label = Node::create();
    events()->addListenerForNode(
        EventListenerCustom::create("CoinChanged", [&](CustomEvent*) { ++calls; }), label.get());
    events()->dispatchCustomEvent("CoinChanged");
    EXPECT_EQ(calls, 0);  // not in a scene yet
    scene->addChild(label);
    events()->dispatchCustomEvent("CoinChanged");
    EXPECT_EQ(calls, 1);
    label->removeFromParent();  // cleanup removes the node's listeners
    scene->addChild(label);
    events()->dispatchCustomEvent("CoinChanged");
    // Adding the node back does not restore its listener, so the count stays at 1.
    EXPECT_EQ(calls, 1);
}

TEST_F(CustomEvents, NodeRemovingItselfOnAnEventStaysAliveUntilTheListenerReturns) {
    RefPtr<Node> badge = Node::create();
    badge->setName("badge");
    scene->addChild(badge);
    // The lambda captures a plain pointer, so the listener itself does not keep the node alive.
    Node* raw = badge.get();
    std::string seen;
    events()->addListenerForNode(EventListenerCustom::create("UndoChanged",
                                                                                 [raw, &seen](CustomEvent*) {
                                                                                     raw->removeFromParent();
                                                                                     seen = raw->getName();
                                                                                 }),
                                                     raw);
    // Gives up the test's own reference, so that removeFromParent in the listener would destroy
    // the node at once unless the dispatch kept it alive; getName is called after that point.
    badge.reset();
    events()->dispatchCustomEvent("UndoChanged");
    EXPECT_EQ(seen, "badge");
    EXPECT_EQ(events()->listenerCount(), 0u);
}

TEST_F(CustomEvents, DestroyedNodeTakesItsListenersAlong) {
    int calls = 0;
    {
        RefPtr<Node> n = Node::create();
        scene->addChild(n);
        events()->addListenerForNode(
            EventListenerCustom::create("E", [&](CustomEvent*) { ++calls; }), n.get());
        // Passing false skips the cleanup, so it falls to the node's destruction at the end of
        // this block to take the listener out.
        n->removeFromParentAndCleanup(false);
    }
    events()->dispatchCustomEvent("E");
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(events()->listenerCount(), 0u);
}

}  // namespace
