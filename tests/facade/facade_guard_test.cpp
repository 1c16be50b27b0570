// The think-time guard: a search that runs too long ends with the best root move searched so far
// (the deepest completed iteration's, or a better one of the interrupted iteration); a search that
// reaches its depth in time is left alone.
#include <gtest/gtest.h>

#include <mutex>
#include <vector>

#include "Classes/engine/facade.h"
#include "Classes/engine/hash.h"
#include "Classes/engine/iccs.h"
#include "Classes/engine/pregen.h"
#include "Classes/engine/search.h"
#include "Classes/engine/thinkguard.h"
#include "tests/facade/main_queue.h"

namespace {

// A middle-game position whose depth-10 search takes well over a minute.
const char *const kSlowFen = "2b1Ca3/3R5/1r2k2r1/6R1p/6c2/P1B1p4/2P4nP/8B/3NA4/4KA3 b";
// A position whose best move changes within iteration 7 (c7d5 replaces g8f8), about 0.13 to 0.4 s
// into a release build's search and several times later under the sanitizers.
const char *const kChangingFen = "2bakab1r/6r2/1cn3c1n/p3p3p/2p4P1/9/P1P1P3P/1CN1B2C1/6R1R/2BAKA1N1 b";
const char *const kQuickFen = "2baka3/9/n3b4/pc2r2rp/2p1p1p2/7cP/P1PNP1P2/1R2C2R1/9/2BAKABN1 w";
constexpr int kShortLimitMs = 300;

// The caller's own iteration hook: the best move after each completed iteration.
struct Iterations {
  std::mutex mtx;
  std::vector<int> bestMoves;  // index = depth - 1
  static void Hook(void *lp, int nDepth, int) {
    auto *self = static_cast<Iterations *>(lp);
    std::lock_guard<std::mutex> lock(self->mtx);
    self->bestMoves.resize(nDepth);
    self->bestMoves[nDepth - 1] = SearchRun.wmvBestLine[0];
  }
};

class ThinkGuard : public ::testing::Test {
 protected:
  void SetUp() override {
    PreGenInit();
    NewHash(20);
    Search.szBookPath[0] = '\0';
    Search.bStopRequest = false;
    Search.nCheckMask = 4095;
  }
  void TearDown() override {
    SetSearchIterationHook(nullptr, nullptr);
    DelHash();
  }
  static void Load(const char *szFen) {
    Search.pos.FromFen(szFen);
    Search.pos.PreEvaluate();
  }
  // The move an unguarded search to nDepth chooses (the search is deterministic).
  static int Unguarded(const char *szFen, int nDepth) {
    Load(szFen);
    SearchMain(nDepth);
    return Search.mvResult;
  }
};

TEST_F(ThinkGuard, ALongSearchEndsWithTheBestMoveSearchedSoFar) {
  Load(kSlowFen);
  Iterations iterations;
  SetSearchIterationHook(&Iterations::Hook, &iterations);
  GuardedSearchResult result = GuardedSearchMain(10, kShortLimitMs);

  EXPECT_TRUE(result.bStopped);
  ASSERT_GE(result.nCompletedDepth, 1);
  ASSERT_LT(result.nCompletedDepth, 10);
  // The caller's hook saw every completed iteration and is the hook again.
  void *lpContext = nullptr;
  EXPECT_EQ(GetSearchIterationHook(&lpContext), &Iterations::Hook);
  EXPECT_EQ(lpContext, &iterations);
  ASSERT_EQ(static_cast<int>(iterations.bestMoves.size()), result.nCompletedDepth);
  EXPECT_EQ(result.mvCompleted, iterations.bestMoves.back());
  // The move is what Stop() leaves: the best root move of the interrupted iteration once one has
  // been searched to its depth, else the completed iteration's.
  EXPECT_EQ(result.mv, SearchRun.wmvBestLine[0]);
  EXPECT_EQ(Search.mvResult, result.mv);
  // The position is as it was, and the move is legal in it.
  EXPECT_EQ(Search.pos.nMoveNum, 1);
  EXPECT_EQ(Search.pos.nDistance, 0);
  ASSERT_TRUE(Search.pos.LegalMove(result.mv)) << MoveToIccs(result.mv);
  ASSERT_TRUE(Search.pos.MakeMove(result.mv));
  Search.pos.UndoMakeMove();
  // The guard stopped only its own search.
  EXPECT_FALSE(Search.bStopRequest.load());

  SetSearchIterationHook(nullptr, nullptr);
  EXPECT_EQ(Unguarded(kSlowFen, result.nCompletedDepth), result.mvCompleted)
      << "the completed iteration's move is the one a search to that depth chooses";
}

// Where the interrupted iteration has already refuted the completed iteration's choice, the guard
// plays the better move, as Stop() does. The guard's timing decides where a search stops, so the
// test stops one at limits 1.25 times apart until a stop falls after the change of the best move
// and before its iteration completes.
TEST_F(ThinkGuard, AMoveThatTheInterruptedIterationFoundBetterIsPlayed) {
  bool bSeenBetter = false;
  for (double dLimitMs = 50; dLimitMs <= 30000 && !bSeenBetter; dLimitMs *= 1.25) {
    SCOPED_TRACE(dLimitMs);
    Load(kChangingFen);
    GuardedSearchResult result = GuardedSearchMain(12, static_cast<int>(dLimitMs));
    ASSERT_TRUE(result.bStopped);
    ASSERT_TRUE(Search.pos.LegalMove(result.mv)) << MoveToIccs(result.mv);
    if (result.mv == result.mvCompleted) continue;
    bSeenBetter = true;
    // The search is deterministic, so an unguarded search to the completed depth plays the refuted
    // move, and one a depth further never comes back to it: the move played beat it there.
    EXPECT_EQ(Unguarded(kChangingFen, result.nCompletedDepth), result.mvCompleted);
    EXPECT_NE(Unguarded(kChangingFen, result.nCompletedDepth + 1), result.mvCompleted);
  }
  EXPECT_TRUE(bSeenBetter) << "no stop fell after a change of the best move";
}

TEST_F(ThinkGuard, ASearchThatEndsInTimeIsLeftAlone) {
  for (int nDepth : {1, 3, 5}) {
    SCOPED_TRACE(nDepth);
    const int mvExpected = Unguarded(kQuickFen, nDepth);
    Load(kQuickFen);
    GuardedSearchResult result = GuardedSearchMain(nDepth, 600000);
    EXPECT_FALSE(result.bStopped);
    EXPECT_EQ(result.nCompletedDepth, nDepth);
    EXPECT_EQ(result.mv, mvExpected);
    // No guard at all gives the same.
    Load(kQuickFen);
    EXPECT_EQ(GuardedSearchMain(nDepth, 0).mv, mvExpected);
  }
}

TEST_F(ThinkGuard, EvenTheShortestGuardPlaysAMoveOfACompletedIteration) {
  Load(kSlowFen);
  GuardedSearchResult result = GuardedSearchMain(10, 1);
  ASSERT_GE(result.nCompletedDepth, 1);
  EXPECT_TRUE(Search.pos.LegalMove(result.mv));
  // The completed iteration's move is the unguarded search's at that depth. The move played is
  // that one, unless the interrupted iteration had already searched a better root move to its
  // depth (how far it got depends on when the watchdog fires).
  EXPECT_EQ(Unguarded(kSlowFen, result.nCompletedDepth), result.mvCompleted);
  if (result.mv != result.mvCompleted) {
    EXPECT_TRUE(result.bStopped);
  }
}

class FacadeGuard : public ::testing::Test {
 protected:
  void TearDown() override {
    tavrin::setthinklimit(THINK_LIMIT_MS);
    tavrin::end();
    tavrin::waitidle();
  }
  int SearchAndWait(int nDepth) {
    std::vector<int> moves;
    tavrin::search(nDepth, [this, &moves](int mv) { queue.Post([&moves, mv] { moves.push_back(mv); }); });
    EXPECT_TRUE(queue.RunUntil([&] { return !moves.empty(); }));
    tavrin::waitidle();
    return moves.empty() ? -1 : moves[0];
  }
  MainQueue queue;
};

TEST_F(FacadeGuard, TheGamesSearchesAndHintsAreGuarded) {
  EXPECT_EQ(tavrin::thinklimit(), THINK_LIMIT_MS) << "the build's guard is the default";
  EXPECT_GT(THINK_LIMIT_MS, 0);
  tavrin::setthinklimit(kShortLimitMs);
  tavrin::start("");
  Search.pos.FromFen(kSlowFen);
  Search.pos.PreEvaluate();
  // The computer's move at level 10, and a hint two levels deeper: both end under the guard.
  for (int nDepth : {10, 12}) {
    SCOPED_TRACE(nDepth);
    int mv = SearchAndWait(nDepth);
    EXPECT_TRUE(tavrin::laststopped());
    ASSERT_GT(mv, 0);
    EXPECT_TRUE(Search.pos.LegalMove(mv)) << MoveToIccs(mv);
  }
  // The guard's stop reaches no further: the next search of the run completes its depth.
  int mv = SearchAndWait(2);
  EXPECT_FALSE(tavrin::laststopped());
  EXPECT_TRUE(mv > 0 && Search.pos.LegalMove(mv));
  EXPECT_NE(tavrin::move(mv, nullptr), ep_illegal);
}

}  // namespace
