// A search with a helper thread sharing the table: the same sound results as one thread (a legal
// move, every mate at the distance a one-thread search from a cleared table finds), and a stop or
// the guard ends both threads. Run under ThreadSanitizer as well.
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Classes/engine/thinkguard.h"
#include "tests/search/fixture.h"

namespace {

struct Case {
  const char *name;
  const char *fen;
  std::vector<const char *> moves;  // ICCS, played from fen before the search
  int nDepth;
};

// The last completed iteration's depth and score, written on the caller's search thread and read
// by the test's thread.
struct Progress {
  std::mutex mtx;
  std::condition_variable cv;
  int nDepth = 0;
  int vl = -MATE_VALUE;
  static void Hook(void *lp, int nDepth, int vl) {
    auto *self = static_cast<Progress *>(lp);
    {
      std::lock_guard<std::mutex> lock(self->mtx);
      self->nDepth = nDepth;
      self->vl = vl;
    }
    self->cv.notify_all();
  }
  void WaitForDepth(int n) {
    std::unique_lock<std::mutex> lock(mtx);
    cv.wait(lock, [&] { return nDepth >= n; });
  }
};

class SearchHelperTest : public EngineTest {
 protected:
  void TearDown() override {
    SetSearchIterationHook(nullptr, nullptr);
    Search.bStopRequest = false;
  }
  // Searches the reached position; the last iteration's score.
  static int SearchScore(const Case &c, TableUse use, int nThreads) {
    LoadAndPlay(c.fen, c.moves);
    Progress progress;
    SetSearchIterationHook(&Progress::Hook, &progress);
    SearchMain(c.nDepth, use, nThreads);
    SetSearchIterationHook(nullptr, nullptr);
    EXPECT_EQ(SearchRun.nThreads, nThreads);
    EXPECT_GT(progress.nDepth, 0);
    return progress.vl;
  }
  static void ExpectLegalResult() {
    const int mv = Search.mvResult;
    ASSERT_NE(mv, 0);
    ASSERT_TRUE(Search.pos.LegalMove(mv)) << MoveToIccs(mv);
    ASSERT_TRUE(Search.pos.MakeMove(mv)) << MoveToIccs(mv);
    Search.pos.UndoMakeMove();
  }
};

const char *const kRookMate = "3k5/4a4/9/9/9/9/9/9/R3K4/9 w";
const char *const kRookMateFar = "4k4/4a4/9/9/9/9/9/9/R2K5/9 w";
const char *const kMiddlegame = "2baka3/9/n3b4/pc2r2rp/2p1p1p2/7cP/P1PNP1P2/1R2C2R1/9/2BAKABN1 w";

const std::vector<Case> kCases = {
    {"opening", cszStartFen, {"h2e2", "h9g7"}, 5},
    {"rook mate", kRookMate, {}, 8},
    {"rook mate further away", kRookMateFar, {}, 8},
    {"the far mate by another order", kRookMateFar, {"d1d0", "e9f9", "a1a0", "f9e9"}, 8},
    {"middlegame", kMiddlegame, {}, 5},
    {"black to move", "2b1ka3/1c2a4/4b4/p1n4rp/2p3p2/5R1CP/P5P2/1R6N/4A4/2rAK1B2 b", {}, 5},
};

TEST_F(SearchHelperTest, TwoThreadsPlayLegalMovesAndFindEveryMateAtItsDistance) {
  std::vector<int> fresh;
  for (const Case &c : kCases) fresh.push_back(SearchScore(c, TableUse::kFresh, 1));

  for (TableUse use : {TableUse::kFresh, TableUse::kKept}) {
    ClearHash();
    // Twice on a kept table: the second round meets the first round's entries.
    for (int nRound = 0; nRound < (use == TableUse::kKept ? 2 : 1); nRound++) {
      for (size_t i = 0; i < kCases.size(); i++) {
        const Case &c = kCases[i];
        SCOPED_TRACE(std::string(c.name) + (use == TableUse::kKept ? ", kept table" : ", fresh table") +
                     ", round " + std::to_string(nRound));
        const int vl = SearchScore(c, use, 2);
        ExpectLegalResult();
        if (fresh[i] > BAN_VALUE || fresh[i] < -BAN_VALUE) {
          EXPECT_EQ(vl, fresh[i]) << "a mate at another distance than one thread's";
          ExpectLineMatesAt(vl);
        } else {
          EXPECT_LE(std::abs(vl), WIN_VALUE) << "no decided score where one thread finds none";
        }
        EXPECT_EQ(Search.pos.nDistance, static_cast<int>(c.moves.size()));
      }
    }
  }
}

// Stop() ends the caller's search, which ends its helper: the position is as before, the move is
// legal, and the next search (with a helper again) runs normally.
TEST_F(SearchHelperTest, StopEndsBothThreads) {
  Load(kMiddlegame);
  Progress progress;
  SetSearchIterationHook(&Progress::Hook, &progress);
  std::thread worker([] { SearchMain(LIMIT_DEPTH - 1, TableUse::kKept, 2); });
  progress.WaitForDepth(4);
  Stop();
  worker.join();
  SetSearchIterationHook(nullptr, nullptr);
  EXPECT_EQ(SearchRun.nThreads, 2);
  EXPECT_LT(progress.nDepth, LIMIT_DEPTH - 1);
  EXPECT_EQ(Search.pos.nMoveNum, 1);
  EXPECT_EQ(Search.pos.nDistance, 0);
  ExpectLegalResult();

  Search.bStopRequest = false;
  EXPECT_LE(std::abs(SearchScore({"again", kMiddlegame, {}, 5}, TableUse::kKept, 2)), WIN_VALUE);
  ExpectLegalResult();
}

// The think-time guard ends a two-thread search as it ends a one-thread one.
TEST_F(SearchHelperTest, TheGuardEndsBothThreads) {
  Load(kMiddlegame);
  GuardedSearchResult result = GuardedSearchMain(LIMIT_DEPTH - 1, 200, TableUse::kKept, nullptr, 2);
  EXPECT_TRUE(result.bStopped);
  EXPECT_GT(result.nCompletedDepth, 0);
  EXPECT_EQ(SearchRun.nThreads, 2);
  EXPECT_EQ(result.mv, Search.mvResult);
  EXPECT_EQ(Search.pos.nMoveNum, 1);
  ExpectLegalResult();
}

// One thread stays one thread, and a book move or a drawn root starts no helper.
TEST_F(SearchHelperTest, AHelperOnlyWhereASearchRunsWithTwoThreads) {
  SearchScore({"one thread", kMiddlegame, {}, 5}, TableUse::kFresh, 1);
  EXPECT_EQ(SearchRun.nThreads, 1);
  Load("3k5/9/9/9/9/9/9/9/9/4K4 w");  // no attacking material: drawn
  SearchMain(9, TableUse::kKept, 2);
  EXPECT_EQ(Search.mvResult, 0);
  EXPECT_EQ(SearchRun.nThreads, 1);
}

}  // namespace
