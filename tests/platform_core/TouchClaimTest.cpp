// A touch claimed by a swallowing listener stops there, even when the listener's handler took
// the listener away (a popup that closes on the tap): the control beneath is not pressed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/scene/EventDispatcher.h"
#include "platform/scene/Layer.h"
#include "platform/scene/Node.h"
#include "tests/platform_core/SceneFixture.h"

using namespace plat;
using plat_test::SceneTest;

namespace {

enum class Closes { NEVER, ON_BEGAN, ON_ENDED };

struct ClaimCase {
    const char* name;
    bool claims;   // what the popup's onTouchBegan returns
    bool swallow;  // the popup's listener swallows
    Closes closes;
    std::vector<std::string> log;  // what the popup ("popup.") and the button beneath ("button.") hear
};

class TouchClaim : public SceneTest, public ::testing::WithParamInterface<ClaimCase> {};

TEST_P(TouchClaim, SwallowingFollowsTheClaimEvenWhenTheHandlerRemovesItsListener) {
    const ClaimCase& c = GetParam();
    std::vector<std::string> log;
    // A button under the popup, claiming every touch on it.
    auto button = Node::create();
    button->setContentSize({100, 100});
    scene->addChild(button, 0);
    auto buttonListener = TouchListener::create();
    buttonListener->setSwallowing(true);
    buttonListener->onTouchBegan = [&](Touch*, Event*) {
        log.push_back("button.began");
        return true;
    };
    buttonListener->onTouchEnded = [&](Touch*, Event*) { log.push_back("button.ended"); };
    events()->addListenerForNode(buttonListener, button.get());

    // A full-screen popup above it that closes (removes itself) on the tap.
    RefPtr<Layer> popup = Layer::create();
    scene->addChild(popup, 10);
    Layer* raw = popup.get();
    auto l = TouchListener::create();
    l->setSwallowing(c.swallow);
    l->onTouchBegan = [&, raw](Touch*, Event*) {
        log.push_back("popup.began");
        if (c.closes == Closes::ON_BEGAN) raw->removeFromParent();
        return c.claims;
    };
    l->onTouchEnded = [&, raw](Touch*, Event*) {
        log.push_back("popup.ended");
        if (c.closes == Closes::ON_ENDED) raw->removeFromParent();
    };
    events()->addListenerForNode(l, raw);
    popup.reset();  // the scene holds it; closing destroys it inside its own handler

    events()->touchBegan(1, {50, 50});
    events()->touchEnded(1, {50, 50});
    EXPECT_EQ(log, c.log);
    // The next tap, with the popup gone or kept, is plain.
    log.clear();
    events()->touchBegan(1, {50, 50});
    events()->touchEnded(1, {50, 50});
    if (c.closes == Closes::NEVER && c.claims && c.swallow)
        EXPECT_EQ(log, (std::vector<std::string>{"popup.began", "popup.ended"}));
    else if (c.closes == Closes::NEVER)
        EXPECT_EQ(log, c.log);
    else
        EXPECT_EQ(log, (std::vector<std::string>{"button.began", "button.ended"}));
}

using Log = std::vector<std::string>;
INSTANTIATE_TEST_SUITE_P(
    Popups, TouchClaim,
    ::testing::Values(
        ClaimCase{"closes_on_began_and_claims", true, true, Closes::ON_BEGAN, Log{"popup.began"}},
        ClaimCase{"closes_on_ended", true, true, Closes::ON_ENDED, Log{"popup.began", "popup.ended"}},
        ClaimCase{"stays_and_claims", true, true, Closes::NEVER, Log{"popup.began", "popup.ended"}},
        // Declining passes the touch on, whatever the handler did.
        ClaimCase{"closes_on_began_and_declines", false, true, Closes::ON_BEGAN,
                  Log{"popup.began", "button.began", "button.ended"}},
        ClaimCase{"stays_and_declines", false, true, Closes::NEVER, Log{"popup.began", "button.began", "button.ended"}},
        // A listener that does not swallow shares what it claims.
        ClaimCase{"closes_on_began_without_swallowing", true, false, Closes::ON_BEGAN,
                  Log{"popup.began", "button.began", "button.ended"}},
        ClaimCase{"stays_without_swallowing", true, false, Closes::NEVER,
                  Log{"popup.began", "button.began", "popup.ended", "button.ended"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SceneTest, AFixedPriorityListenerThatRemovesItselfWhileClaimingStillSwallows) {
    std::vector<std::string> log;
    auto below = TouchListener::create();
    below->onTouchBegan = [&](Touch*, Event*) {
        log.push_back("below.began");
        return true;
    };
    events()->addListenerWithPriority(below, 5);
    auto once = TouchListener::create();
    once->setSwallowing(true);
    TouchListener* raw = once.get();
    once->onTouchBegan = [&, raw](Touch*, Event*) {
        log.push_back("once.began");
        events()->removeEventListener(raw);
        return true;
    };
    events()->addListenerWithPriority(once, -5);
    once.reset();
    events()->touchBegan(1, {0, 0});
    events()->touchEnded(1, {0, 0});
    events()->touchBegan(2, {0, 0});
    EXPECT_EQ(log, (std::vector<std::string>{"once.began", "below.began"}));
}

}  // namespace

namespace {

// A list-like parent that hears before the nodes inside it and takes the touch on the first
// move; a row inside that swallows; a badge drawn in front of both.
TEST_F(SceneTest, AListenerBeforeItsDescendantsHearsFirstAndTakesTheTouchFromThem) {
    std::vector<std::string> log;
    auto list = Node::create();
    auto row = Node::create();
    auto badge = Node::create();
    list->addChild(row);
    scene->addChild(list, 0);
    scene->addChild(badge, 1);
    auto make = [&](const std::string& name, Node* n, bool swallow, bool claims) {
        auto l = TouchListener::create();
        l->setSwallowing(swallow);
        l->onTouchBegan = [&log, name, claims](Touch*, Event*) {
            log.push_back(name + ".began");
            return claims;
        };
        l->onTouchMoved = [&log, name](Touch*, Event*) { log.push_back(name + ".moved"); };
        l->onTouchEnded = [&log, name](Touch*, Event*) { log.push_back(name + ".ended"); };
        l->onTouchCancelled = [&log, name](Touch*, Event*) { log.push_back(name + ".cancelled"); };
        events()->addListenerForNode(l, n);
        return l;
    };
    auto listListener = make("list", list.get(), false, true);
    listListener->setHearsBeforeDescendants(true);
    auto rowListener = make("row", row.get(), true, true);
    make("badge", badge.get(), true, false);
    // The row, cancelled, goes away with its handler; the list carries on with the touch.
    Node* rawRow = row.get();
    rowListener->onTouchCancelled = [&log, rawRow](Touch*, Event*) {
        log.push_back("row.cancelled");
        rawRow->removeFromParent();
    };
    row.reset();
    TouchListener* rawList = listListener.get();
    listListener->onTouchMoved = [&, rawList](Touch* t, Event*) {
        log.push_back("list.moved");
        events()->takeTouch(rawList, t);
    };

    events()->touchBegan(1, {0, 0});
    events()->touchMoved(1, {0, 20});
    events()->touchMoved(1, {0, 40});
    events()->touchEnded(1, {0, 40});
    EXPECT_EQ(log, (std::vector<std::string>{"badge.began", "list.began", "row.began", "list.moved", "row.cancelled",
                                             "list.moved", "list.ended"}));
    EXPECT_EQ(list->getChildrenCount(), 0u);
    // Taking a touch one did not claim does nothing.
    log.clear();
    Touch stray(7, {0, 0});
    events()->takeTouch(rawList, &stray);
    EXPECT_TRUE(log.empty());
}

}  // namespace
