// ComputerMove: the computer's move reaches a screen's handler on the main thread, only while the
// engine run and the request are current; handlers (and the nodes they hold) live and die on the
// main thread only.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "Classes/data/CommonUtils.h"
#include "Classes/engine/iccs.h"
#include "platform/base/FileUtils.h"
#include "platform/base/UserDefault.h"
#include "platform/scene/EventDispatcher.h"
#include "Classes/engine/facade.h"
#include "Classes/engine/search.h"
#include "Classes/scenes/ComputerMove.h"
#include "platform/scene/Director.h"
#include "platform/scene/Node.h"
#include "tests/facade/search_started.h"

namespace {

// A node that notes on which thread it was destroyed.
class ProbeNode : public plat::Node {
public:
    explicit ProbeNode(std::thread::id* destroyedOn) : destroyedOn_(destroyedOn) {}
    ~ProbeNode() override { *destroyedOn_ = std::this_thread::get_id(); }

private:
    std::thread::id* destroyedOn_;
};

class ComputerMoveTest : public ::testing::Test {
protected:
    void SetUp() override { tavrin::start(""); }
    void TearDown() override {
        tavrin::end();
        tavrin::waitidle();
        SetSearchIterationHook(nullptr, nullptr);
        plat::Director::destroyInstance();
    }

    // Runs frames (with real time passing for the worker) until done() or a generous bound.
    static bool stepUntil(const std::function<bool()>& done) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            plat::Director::getInstance()->step(1.0f / 60);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    static void stepFrames(int n) {
        for (int i = 0; i < n; i++) plat::Director::getInstance()->step(1.0f / 60);
    }

    // A handler that holds the only reference to a probe node and records its call.
    ComputerMove::Handler holdingHandler() {
        plat::RefPtr<ProbeNode> node(new ProbeNode(&destroyedOn));
        return [node, this](int mv) {
            calls++;
            move = mv;
            calledOn = std::this_thread::get_id();
            node->setTag(mv);  // the node is alive and usable here
        };
    }

    const std::thread::id mainThread = std::this_thread::get_id();
    std::thread::id destroyedOn, calledOn;
    int calls = 0;
    int move = -1;
};

TEST_F(ComputerMoveTest, TheMoveReachesTheHandlerOnTheMainThreadAndTheNodeDiesThere) {
    ComputerMove computer;
    ASSERT_TRUE(computer.request(3, holdingHandler()));
    EXPECT_TRUE(computer.isPending());
    ASSERT_TRUE(stepUntil([&] { return calls > 0; }));
    EXPECT_EQ(calledOn, mainThread);
    EXPECT_TRUE(move > 0 && Search.pos.LegalMove(move));
    EXPECT_EQ(destroyedOn, mainThread) << "the handler, and the node it held, went after the call";
    EXPECT_FALSE(computer.isPending());
    EXPECT_EQ(ComputerMove::pendingCount(), 0);
    stepFrames(5);
    EXPECT_EQ(calls, 1);

    // A director made afresh (the program restarted on the same engine) still gets moves.
    plat::Director::destroyInstance();
    destroyedOn = {};
    ASSERT_TRUE(computer.request(2, holdingHandler()));
    ASSERT_TRUE(stepUntil([&] { return calls > 1; }));
    EXPECT_EQ(destroyedOn, mainThread);
}

TEST_F(ComputerMoveTest, AMoveOfAnEndedOrReplacedRunIsDropped) {
    // The worker has posted the move, but before the main thread takes it the run changes.
    for (bool bNewRun : {false, true}) {
        SCOPED_TRACE(bNewRun ? "end, then a new start" : "end");
        tavrin::start("");
        calls = 0;
        destroyedOn = {};
        ComputerMove computer;
        ASSERT_TRUE(computer.request(2, holdingHandler()));
        tavrin::waitidle();  // the move is in the mailbox
        tavrin::end();
        if (bNewRun) tavrin::start("");
        ASSERT_TRUE(stepUntil([&] { return ComputerMove::pendingCount() == 0; }));
        stepFrames(3);
        EXPECT_EQ(calls, 0);
        EXPECT_EQ(destroyedOn, mainThread);
        EXPECT_FALSE(computer.isPending());
    }

    // The run ends while the worker is still searching: no move ever comes, and the waiting
    // handler is dropped on the main thread all the same.
    tavrin::start("");
    calls = 0;
    destroyedOn = {};
    SearchStarted held;
    held.bHold = true;
    SetSearchIterationHook(&SearchStarted::Hook, &held);
    ComputerMove computer;
    ASSERT_TRUE(computer.request(LIMIT_DEPTH, holdingHandler()));
    held.promise.get_future().wait();
    tavrin::end();
    held.Release();
    ASSERT_TRUE(stepUntil([&] { return ComputerMove::pendingCount() == 0; }));
    tavrin::waitidle();
    stepFrames(3);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(destroyedOn, mainThread);
}

TEST_F(ComputerMoveTest, LeavingCancelsAndANewerRequestReplacesTheOlder) {
    {
        // cancel, as a screen does when it leaves: the handler goes at once.
        ComputerMove computer;
        ASSERT_TRUE(computer.request(2, holdingHandler()));
        computer.cancel();
        EXPECT_EQ(destroyedOn, mainThread);
        EXPECT_FALSE(computer.isPending());
        tavrin::waitidle();
        stepFrames(5);
        EXPECT_EQ(calls, 0);
    }
    {
        // The screen itself goes (the owner is destroyed) before the move arrives.
        destroyedOn = {};
        auto computer = std::make_unique<ComputerMove>();
        ASSERT_TRUE(computer->request(2, holdingHandler()));
        computer.reset();
        EXPECT_EQ(destroyedOn, mainThread);
        tavrin::waitidle();
        stepFrames(5);
        EXPECT_EQ(calls, 0);
        EXPECT_EQ(ComputerMove::pendingCount(), 0);
    }
    {
        // A newer request of the same screen replaces the older one.
        destroyedOn = {};
        int olderCalls = 0;
        ComputerMove computer;
        ASSERT_TRUE(computer.request(2, [&olderCalls](int) { olderCalls++; }));
        ASSERT_TRUE(computer.request(2, holdingHandler()));
        EXPECT_EQ(ComputerMove::pendingCount(), 1);
        ASSERT_TRUE(stepUntil([&] { return calls > 0; }));
        tavrin::waitidle();
        stepFrames(5);
        EXPECT_EQ(olderCalls, 0);
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(destroyedOn, mainThread);
    }
}

TEST_F(ComputerMoveTest, NoRequestWhileTheEngineIsNotRunning) {
    tavrin::end();
    ComputerMove computer;
    EXPECT_FALSE(computer.request(2, holdingHandler()));
    EXPECT_FALSE(computer.isPending());
    EXPECT_EQ(destroyedOn, mainThread) << "the refused handler is dropped at once";
    EXPECT_EQ(ComputerMove::pendingCount(), 0);
    stepFrames(3);
    EXPECT_EQ(calls, 0);
}

// Thinking on the player's time through the screens' helper: it follows the preference, ends when
// the screen stops wanting it or the program goes to the background, and a hit's move reaches the
// next request's handler.
class ComputerMovePonder : public ComputerMoveTest {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "varnesh-ponder-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        home_ = pattern;
        ::setenv("VARNESH_HOME", home_.c_str(), 1);
        plat::UserDefault::destroyInstance();
        ComputerMoveTest::SetUp();
    }
    void TearDown() override {
        ComputerMoveTest::TearDown();
        plat::UserDefault::destroyInstance();
        ::unsetenv("VARNESH_HOME");
        std::error_code ignored;
        std::filesystem::remove_all(home_, ignored);
    }
    // Red opens; the computer's answer is requested, delivered and played: the player is to move.
    void letTheComputerMove(ComputerMove& computer) {
        ASSERT_EQ(tavrin::move(IccsToMove("h2e2"), nullptr), ep_move);
        ASSERT_TRUE(computer.request(4, holdingHandler()));
        ASSERT_TRUE(stepUntil([this] { return calls == 1; }));
        ASSERT_GT(tavrin::move(move, nullptr), ep_illegal);
        calls = 0;
        move = -1;
    }
    std::string home_;
};

TEST_F(ComputerMovePonder, TheScreenOrTheBackgroundEndsIt) {
    struct Case {
        const char* name;
        std::function<void(bool& mayGoOn, ComputerMove& computer)> end;
    };
    const Case cases[] = {
        {"the screen no longer wants it (paused)", [](bool& mayGoOn, ComputerMove&) { mayGoOn = false; }},
        {"the program goes to the background",
         [](bool&, ComputerMove&) {
             plat::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent("ApplicationEnterBackground");
         }},
        {"the screen stops it", [](bool&, ComputerMove& computer) { computer.stopPondering(); }},
        {"the screen leaves (cancel)", [](bool&, ComputerMove& computer) { computer.cancel(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tavrin::start("");
        ComputerMove computer;
        letTheComputerMove(computer);
        bool mayGoOn = true;
        ASSERT_TRUE(computer.ponder(4, [&mayGoOn] { return mayGoOn; }));
        stepFrames(2);
        EXPECT_TRUE(computer.isPondering());
        c.end(mayGoOn, computer);
        stepFrames(1);
        EXPECT_FALSE(computer.isPondering());
        EXPECT_EQ(tavrin::pondering(), 0);
        EXPECT_FALSE(tavrin::busy());
    }
}

TEST_F(ComputerMovePonder, AHitIsAnsweredToTheNextRequestAndThePreferenceTurnsItOff) {
    ComputerMove computer;
    letTheComputerMove(computer);
    const int mvReply = tavrin::expectedreply();
    ASSERT_GT(mvReply, 0);
    EXPECT_FALSE(computer.ponder(4, [] { return false; })) << "not when the screen does not want it";
    ASSERT_TRUE(computer.ponder(4, [] { return true; }));
    EXPECT_EQ(tavrin::pondering(), mvReply);
    ASSERT_GT(tavrin::move(mvReply, nullptr), ep_illegal);  // the player plays the expected reply
    stepFrames(1);
    EXPECT_FALSE(computer.isPondering());
    ASSERT_TRUE(computer.request(4, holdingHandler()));
    ASSERT_TRUE(stepUntil([this] { return calls == 1; }));
    EXPECT_EQ(calledOn, mainThread);
    ASSERT_GT(move, 0);
    EXPECT_GT(tavrin::move(move, nullptr), ep_illegal) << "the move is one of the position after the reply";

    CommonUtils::setThinkOnMyTime(false);
    EXPECT_FALSE(computer.ponder(4, [] { return true; }));
    EXPECT_EQ(tavrin::pondering(), 0);
    CommonUtils::setThinkOnMyTime(true);
    EXPECT_TRUE(computer.ponder(4, [] { return true; }));
}

}  // namespace
