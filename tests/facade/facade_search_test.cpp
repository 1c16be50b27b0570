// tavrin::search on its worker thread: delivery through the main thread, dropped results of
// ended or replaced runs, end while a search runs, and book moves from the start position.
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <memory>
#include <future>
#include <set>
#include <string>
#include <vector>

#include "Classes/engine/book.h"
#include "Classes/engine/facade.h"
#include "Classes/engine/hash.h"
#include "Classes/engine/iccs.h"
#include "Classes/engine/position.h"
#include "Classes/engine/search.h"
#include "tests/facade/eval_tables.h"
#include "tests/facade/main_queue.h"
#include "tests/facade/search_started.h"

namespace {

const std::string kBook = std::string(VARNESH_SOURCE_DIR) + "/Resources/data/book";

class FacadeSearch : public ::testing::Test {
 protected:
  void TearDown() override {
    SetSearchIterationHook(nullptr, nullptr);
    tavrin::end();
    tavrin::waitidle();
  }
  // Posts the move to the main queue, as the game does, and counts the deliveries.
  std::function<void(int)> Deliver(std::vector<int> &moves) {
    return [this, &moves](int mv) { queue.Post([&moves, mv] { moves.push_back(mv); }); };
  }
  // Searches the current position and waits for the move on the "main thread".
  int SearchAndWait(int nDepth) {
    std::vector<int> moves;
    tavrin::search(nDepth, Deliver(moves));
    EXPECT_TRUE(queue.RunUntil([&] { return !moves.empty(); }));
    return moves.empty() ? -1 : moves[0];
  }
  static bool InBook(int mv) {
    BookStruct bks[MAX_BOOK_MOVES];
    int n = GetBookMoves(Search.pos, kBook.c_str(), bks);
    for (int i = 0; i < n; i++) {
      if (bks[i].wmv == mv) return true;
    }
    return false;
  }

  MainQueue queue;
};

TEST_F(FacadeSearch, ResultArrivesThroughTheMainThread) {
  tavrin::start("");  // no book: a real search
  ASSERT_EQ(tavrin::move(IccsToMove("h2e2"), nullptr), ep_move);
  int mv = SearchAndWait(3);
  ASSERT_GT(mv, 0);
  EXPECT_TRUE(Search.pos.LegalMove(mv));
  EXPECT_EQ(Search.pos.sdPlayer, 1) << "the search left the position as it found it";
  EXPECT_NE(tavrin::move(mv, nullptr), ep_illegal);

  // A mate in one is found and played.
  Search.pos.FromFen("4k4/R8/9/9/9/9/9/9/9/1R3K3 w");
  Search.pos.PreEvaluate();
  mv = SearchAndWait(2);
  EXPECT_EQ(tavrin::move(mv, nullptr), ep_mate) << MoveToIccs(mv);
}

TEST_F(FacadeSearch, SearchOutsideARunDoesNothing) {
  std::atomic<int> nCalls{0};
  tavrin::search(3, [&](int) { nCalls++; });  // before any start
  tavrin::start("");
  tavrin::end();
  EXPECT_EQ(tavrin::begin.load(), 0);
  tavrin::search(3, [&](int) { nCalls++; });  // after end
  tavrin::waitidle();
  EXPECT_EQ(nCalls.load(), 0);
}

TEST_F(FacadeSearch, RunNumbersGrow) {
  int nFirst = tavrin::start("");
  EXPECT_EQ(tavrin::begin.load(), nFirst);
  int nSecond = tavrin::start("");
  tavrin::end();
  int nThird = tavrin::start("");
  EXPECT_GT(nFirst, 0);
  EXPECT_GT(nSecond, nFirst);
  EXPECT_GT(nThird, nSecond);
}

TEST_F(FacadeSearch, EndedSearchNeverCallsBackAndTheTableGoesAfterTheWorker) {
  tavrin::start("");
  SearchStarted started;
  started.bHold = true;
  SetSearchIterationHook(&SearchStarted::Hook, &started);
  std::atomic<int> nCalls{0};
  tavrin::search(LIMIT_DEPTH, [&](int) { nCalls++; });
  started.promise.get_future().wait();
  tavrin::end();  // while the worker is inside the search
  EXPECT_EQ(tavrin::begin.load(), 0);
  EXPECT_NE(hshItems, nullptr) << "the table went while the worker was still searching";
  started.Release();
  tavrin::waitidle();
  EXPECT_EQ(nCalls.load(), 0);
  EXPECT_EQ(hshItems, nullptr) << "the table is released once the worker has left";
}

TEST_F(FacadeSearch, ReplacedRunDropsTheOldResultAndTheNewRunSearches) {
  tavrin::start("");
  SearchStarted started;
  SetSearchIterationHook(&SearchStarted::Hook, &started);
  std::atomic<int> nOldCalls{0};
  tavrin::search(LIMIT_DEPTH, [&](int) { nOldCalls++; });
  started.promise.get_future().wait();
  // end and a new start before the old worker has finished: start waits for it to leave.
  tavrin::end();
  tavrin::start("");
  EXPECT_EQ(nOldCalls.load(), 0);
  SetSearchIterationHook(nullptr, nullptr);  // no search runs now
  int mv = SearchAndWait(2);
  EXPECT_TRUE(mv > 0 && Search.pos.LegalMove(mv));
  EXPECT_EQ(nOldCalls.load(), 0);
}

TEST_F(FacadeSearch, QueuedSearchOfAnEndedRunNeverRuns) {
  tavrin::start("");
  std::atomic<int> nCalls{0};
  {
    // The worker cannot enter the search while the test holds the search mutex.
    std::lock_guard<std::mutex> hold(tavrin::mtx);
    tavrin::search(LIMIT_DEPTH, [&](int) { nCalls++; });
    tavrin::search(LIMIT_DEPTH, [&](int) { nCalls++; });
    tavrin::end();
  }
  tavrin::waitidle();
  EXPECT_EQ(nCalls.load(), 0);
  EXPECT_EQ(hshItems, nullptr);
}

TEST_F(FacadeSearch, TwoSearchesOfOneRunRunOneAfterTheOther) {
  tavrin::start("");
  std::vector<int> moves;
  tavrin::search(2, Deliver(moves));
  tavrin::search(2, Deliver(moves));
  ASSERT_TRUE(queue.RunUntil([&] { return moves.size() == 2; }));
  for (int mv : moves) EXPECT_TRUE(Search.pos.LegalMove(mv)) << MoveToIccs(mv);
}

TEST_F(FacadeSearch, NoMoveOfAnEarlierPositionAfterAnEarlyReturn) {
  tavrin::start("");
  const char *cycle[] = {"b0c2", "b9c7", "c2b0", "c7b9"};
  // A first search leaves a move behind in the search record.
  ASSERT_GT(SearchAndWait(2), 0);
  // Depth 0 outside the book returns before searching.
  EXPECT_EQ(SearchAndWait(0), 0);
  // A repeated position returns before searching too.
  epresult r = ep_move;
  for (int nPly = 0; nPly < 12; nPly++) r = tavrin::move(IccsToMove(cycle[nPly % 4]), nullptr);
  ASSERT_EQ(r, ep_draw);
  EXPECT_EQ(SearchAndWait(3), 0);
}

TEST_F(FacadeSearch, BookMovesFromTheStartVaryAndStayInTheBook) {
  ASSERT_EQ(access(kBook.c_str(), R_OK), 0) << kBook;
  std::set<int> firstMoves;
  for (int nRun = 0; nRun < 12; nRun++) {
    tavrin::start(kBook.c_str());
    int mv = SearchAndWait(1);
    ASSERT_TRUE(InBook(mv)) << "run " << nRun << ": " << MoveToIccs(mv);
    firstMoves.insert(mv);
    // The computer plays both sides while the position is in the book.
    for (int nPly = 0; nPly < 40 && InBook(mv); nPly++) {
      ASSERT_NE(tavrin::move(mv, nullptr), ep_illegal);
      mv = SearchAndWait(1);
    }
    tavrin::end();
  }
  EXPECT_GE(firstMoves.size(), 2u) << "the first move never varied";
}

// The evaluation's tables follow the game: a search is made under those of its own position (here
// a red rook across the river, which changes Black's guards), not under the start's, and the
// position's running sums agree with them.
TEST_F(FacadeSearch, ASearchEvaluatesUnderTheTablesOfItsPosition) {
  tavrin::start("");
  const std::vector<uint8_t> startTables = EvalTables();
  for (const char *iccs : {"h2e2", "h9g7", "h0g2", "i9h9", "i0h0", "b9c7", "h0h6"}) {
    ASSERT_GT(tavrin::move(IccsToMove(iccs), nullptr), ep_illegal) << iccs;
  }
  auto pos = std::make_unique<PositionStruct>(Search.pos);
  ASSERT_GT(SearchAndWait(3), 0);
  const std::vector<uint8_t> searchedUnder = EvalTables();
  const int vlWhite = Search.pos.vlWhite, vlBlack = Search.pos.vlBlack;

  pos->PreEvaluate();
  EXPECT_NE(EvalTables(), startTables) << "the position's tables are the start's: nothing is shown";
  EXPECT_EQ(searchedUnder, EvalTables());
  EXPECT_EQ(vlWhite, pos->vlWhite);
  EXPECT_EQ(vlBlack, pos->vlBlack);
}

}  // namespace
