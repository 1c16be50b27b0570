// While a search runs the position belongs to the worker: move, undo, canmove, allmoves and start
// are refused with their documented results and change nothing; afterwards they work again.
#include <gtest/gtest.h>

#include <cstring>
#include <future>
#include <string>
#include <vector>

#include "Classes/engine/facade.h"
#include "Classes/engine/iccs.h"
#include "Classes/engine/pregen.h"
#include "Classes/engine/search.h"
#include "tests/facade/main_queue.h"
#include "tests/facade/search_started.h"

namespace {

class FacadeBusy : public ::testing::Test {
 protected:
  void TearDown() override {
    tavrin::end();
    tavrin::waitidle();
    SetSearchIterationHook(nullptr, nullptr);
  }
  static std::string Fen() {
    char szFen[128];
    Search.pos.ToFen(szFen);
    return szFen;
  }
  MainQueue queue;
};

TEST_F(FacadeBusy, PositionCallsAreRefusedWhileASearchRuns) {
  int nRun = tavrin::start("");
  ASSERT_EQ(tavrin::move(IccsToMove("h2e2"), nullptr), ep_move);
  const std::string strBefore = Fen();
  const int nMoveNum = Search.pos.nMoveNum;
  // Black's knight b9-c7 (board column 1, row 0 to column 2, row 2) is a legal reply.
  const int mvReply = IccsToMove("b9c7");
  ASSERT_EQ(tavrin::canmove(1, 0, 2, 2), mvReply);
  EXPECT_FALSE(tavrin::busy());

  SearchStarted held;
  held.bHold = true;
  SetSearchIterationHook(&SearchStarted::Hook, &held);
  std::vector<int> moves;
  tavrin::search(4, [this, &moves](int mv) { queue.Post([&moves, mv] { moves.push_back(mv); }); });
  held.promise.get_future().wait();  // the worker is inside the search and stays there

  EXPECT_TRUE(tavrin::busy());
  std::vector<epresult> reported;
  EXPECT_EQ(tavrin::move(mvReply, [&](int, epresult r) { reported.push_back(r); }), ep_illegal);
  EXPECT_EQ(reported, std::vector<epresult>{ep_illegal}) << "the refusal is reported as usual";
  EXPECT_FALSE(tavrin::undo());
  EXPECT_EQ(tavrin::canmove(1, 0, 2, 2), -1);
  EXPECT_TRUE(tavrin::allmoves(1, 0).empty());
  EXPECT_EQ(tavrin::start(""), 0);
  EXPECT_EQ(tavrin::begin.load(), nRun) << "a refused start keeps the run";

  held.Release();
  ASSERT_TRUE(queue.RunUntil([&] { return !moves.empty(); }));
  tavrin::waitidle();
  SetSearchIterationHook(nullptr, nullptr);

  // Nothing of the refused calls reached the position, and the search's move is for it.
  EXPECT_EQ(Fen(), strBefore);
  EXPECT_EQ(Search.pos.nMoveNum, nMoveNum);
  ASSERT_GT(moves[0], 0);
  EXPECT_FALSE(tavrin::busy());
  EXPECT_EQ(tavrin::canmove(1, 0, 2, 2), mvReply);
  EXPECT_FALSE(tavrin::allmoves(1, 0).empty());
  EXPECT_NE(tavrin::move(moves[0], nullptr), ep_illegal);
  EXPECT_TRUE(tavrin::undo());
  EXPECT_TRUE(tavrin::undo());
  EXPECT_FALSE(tavrin::undo()) << "nothing left to take back";
  EXPECT_GT(tavrin::start(""), nRun);
}

TEST_F(FacadeBusy, ThePositionIsFreeOnceTheMoveIsHandedOver) {
  tavrin::start("");
  // The worker stays inside its callback; the move it handed over can be played already.
  std::promise<int> handed;
  std::promise<void> leave;
  std::shared_future<void> left = leave.get_future().share();
  tavrin::search(2, [&handed, left](int mv) {
    handed.set_value(mv);
    left.wait();
  });
  int mv = handed.get_future().get();
  EXPECT_FALSE(tavrin::busy());
  ASSERT_GT(mv, 0);
  EXPECT_NE(tavrin::move(mv, nullptr), ep_illegal);
  EXPECT_TRUE(tavrin::undo());
  leave.set_value();
  tavrin::waitidle();
}

TEST_F(FacadeBusy, AnEndedSearchStillWindingDownKeepsThePositionButNotTheNextStart) {
  tavrin::start("");
  SearchStarted held;
  held.bHold = true;
  SetSearchIterationHook(&SearchStarted::Hook, &held);
  tavrin::search(LIMIT_DEPTH, [](int) {});
  held.promise.get_future().wait();
  tavrin::end();
  // The stopped worker has not left yet: the position is still its own.
  EXPECT_TRUE(tavrin::busy());
  EXPECT_EQ(tavrin::move(IccsToMove("h2e2"), nullptr), ep_illegal);
  EXPECT_FALSE(tavrin::undo());
  held.Release();
  // start waits for it to leave and then starts a run.
  EXPECT_GT(tavrin::start(""), 0);
  EXPECT_FALSE(tavrin::busy());
  EXPECT_EQ(tavrin::move(IccsToMove("h2e2"), nullptr), ep_move);
}

// The screens fill the move tables before reading a game file or a record, also while the worker
// searches (a review in the replay): after the first fill that must write nothing the search reads.
TEST_F(FacadeBusy, FillingTheMoveTablesAgainDuringASearchLeavesThemAlone) {
  tavrin::start("");
  const int nLimitBefore = tavrin::thinklimit();
  tavrin::setthinklimit(300);  // the guard ends the deep search with its best move so far
  SearchStarted started;
  SetSearchIterationHook(&SearchStarted::Hook, &started);
  std::vector<int> moves;
  tavrin::search(LIMIT_DEPTH, [this, &moves](int mv) { queue.Post([&moves, mv] { moves.push_back(mv); }); });
  started.promise.get_future().wait();
  const uint32_t zobrBefore = PreGen.zobrTable[1][0x37].dwKey;
  for (int i = 0; i < 3; i++) PreGenInit();  // a race with the search here is a sanitizer report
  EXPECT_EQ(PreGen.zobrTable[1][0x37].dwKey, zobrBefore);
  ASSERT_TRUE(queue.RunUntil([&] { return !moves.empty(); }));
  tavrin::waitidle();
  SetSearchIterationHook(nullptr, nullptr);
  tavrin::setthinklimit(nLimitBefore);
  ASSERT_GT(moves[0], 0);
  EXPECT_NE(tavrin::move(moves[0], nullptr), ep_illegal) << "the stopped search still played a legal move";
}

}  // namespace
