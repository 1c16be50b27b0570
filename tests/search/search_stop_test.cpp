// Stop() from another thread ends a running search with the best move found so far.
#include <condition_variable>
#include <mutex>
#include <thread>

#include "tests/search/fixture.h"

namespace {

struct Progress {
  std::mutex mtx;
  std::condition_variable cv;
  int nDepth = 0;
  uint16_t wmvBest = 0;  // first move of the line after the last completed iteration
  static void Hook(void *lp, int nDepth, int) {
    auto *p = static_cast<Progress *>(lp);
    std::lock_guard<std::mutex> lock(p->mtx);
    p->nDepth = nDepth;
    p->wmvBest = SearchRun.wmvBestLine[0];
    p->cv.notify_all();
  }
};

class SearchStopTest : public EngineTest {};

TEST_F(SearchStopTest, StopMidSearchReturnsTheBestMoveSoFar) {
  for (const char *fen : {cszStartFen,
                          "2baka3/9/n3b4/pc2r2rp/2p1p1p2/7cP/P1PNP1P2/1R2C2R1/9/2BAKABN1 w"}) {
    SCOPED_TRACE(fen);
    Load(fen);
    Progress progress;
    SetSearchIterationHook(Progress::Hook, &progress);
    std::thread worker([] { SearchMain(LIMIT_DEPTH - 1); });
    {
      std::unique_lock<std::mutex> lock(progress.mtx);
      progress.cv.wait(lock, [&] { return progress.nDepth >= 4; });
    }
    Stop();
    worker.join();
    SetSearchIterationHook(nullptr, nullptr);

    EXPECT_TRUE(SearchRun.bAborted.load());
    EXPECT_LT(progress.nDepth, LIMIT_DEPTH - 1);
    // The move of the last completed iteration, or a better one met in the aborted iteration.
    ASSERT_NE(Search.mvResult, 0);
    EXPECT_EQ(Search.mvResult, SearchRun.wmvBestLine[0]);
    PositionStruct &pos = Search.pos;
    EXPECT_EQ(pos.nMoveNum, 1);  // every trial move was taken back
    EXPECT_EQ(pos.nDistance, 0);
    ASSERT_TRUE(pos.LegalMove(Search.mvResult));
    ASSERT_TRUE(pos.MakeMove(Search.mvResult));
    pos.UndoMakeMove();

    // The flag stays set: a new search ends at its first stop check.
    Search.nCheckMask = 0;
    Progress again;
    SetSearchIterationHook(Progress::Hook, &again);
    SearchMain(5);
    SetSearchIterationHook(nullptr, nullptr);
    EXPECT_EQ(again.nDepth, 1);
    Search.bStopRequest = false;
    Search.nCheckMask = 4095;
  }
}

}  // namespace
