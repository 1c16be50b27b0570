// The search: mate scores and their distance, the stops of iterative deepening, the book step,
// legality of every result, and the bench signature.
#include <cstdio>
#include <string>
#include <vector>

#include "Classes/engine/book.h"
#include "Classes/engine/searchbench.h"
#include "tests/search/fixture.h"

namespace {

// Records the depth and score of every completed iteration.
struct Iterations {
  std::vector<int> depths, scores;
  static void Hook(void *lp, int nDepth, int vl) {
    auto *it = static_cast<Iterations *>(lp);
    it->depths.push_back(nDepth);
    it->scores.push_back(vl);
  }
};

class SearchTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Search.rcRandom.InitZero();
    SetSearchIterationHook(Iterations::Hook, &iterations);
  }
  void TearDown() override { SetSearchIterationHook(nullptr, nullptr); }
  // True when mv can be played in pos (it is taken back).
  static bool Playable(PositionStruct &pos, int mv) {
    if (mv == 0 || !pos.LegalMove(mv) || !pos.MakeMove(mv)) return false;
    pos.UndoMakeMove();
    return true;
  }
  Iterations iterations;
};

TEST_F(SearchTest, MateInOneIsFoundAtDepthOne) {
  Load("3k5/9/9/9/9/9/9/9/4R4/4K4 w");
  SearchMain(6);
  ASSERT_EQ(iterations.depths, std::vector<int>{1});  // a decided score stops deepening
  EXPECT_EQ(iterations.scores[0], MATE_VALUE - 1);
  EXPECT_GT(iterations.scores[0], WIN_VALUE);
  EXPECT_EQ(Search.mvResult, IccsToMove("e1d1"));
  ASSERT_TRUE(Search.pos.MakeMove(Search.mvResult));
  EXPECT_TRUE(Search.pos.IsMate());
}

TEST_F(SearchTest, MateScoreTellsTheDistanceOfThePrincipalVariation) {
  // Rook and advisor endings mated in a few plies: the score is MATE_VALUE minus the plies of
  // the line, and playing the line mates.
  for (const char *fen : {"4k4/4a4/9/9/9/9/9/9/9/R2K5 w", "3k5/4a4/9/9/9/9/9/9/9/R3K4 w",
                          "3k5/9/9/9/9/9/9/9/4R4/4K4 w"}) {
    SCOPED_TRACE(fen);
    iterations = {};
    PositionStruct &pos = Load(fen);
    SearchMain(8);
    ASSERT_FALSE(iterations.scores.empty());
    int vl = iterations.scores.back();
    ASSERT_GT(vl, BAN_VALUE);
    int nPlies = 0;
    while (SearchRun.wmvBestLine[nPlies] != 0) {
      ASSERT_TRUE(pos.MakeMove(SearchRun.wmvBestLine[nPlies])) << nPlies;
      nPlies++;
    }
    EXPECT_EQ(vl, MATE_VALUE - nPlies);
    EXPECT_EQ(nPlies % 2, 1);
    EXPECT_TRUE(pos.IsMate());
  }
  // Being mated at distance d scores d - MATE_VALUE: every Black move is met by mate (d = 2),
  // and a side already mated scores -MATE_VALUE with no move.
  iterations = {};
  Load("3k5/9/9/p8/9/9/9/9/4R4/4K4 b");
  SearchMain(4);
  ASSERT_FALSE(iterations.scores.empty());
  EXPECT_EQ(iterations.scores.back(), 2 - MATE_VALUE);
  EXPECT_TRUE(Playable(Search.pos, Search.mvResult));
  iterations = {};
  Load("3k5/9/9/9/9/9/9/9/3R5/3RK4 b");
  SearchMain(4);
  EXPECT_EQ(iterations.scores, std::vector<int>{-MATE_VALUE});
  EXPECT_EQ(Search.mvResult, 0);
}

TEST_F(SearchTest, OnlyMoveStopsAfterTheFirstIteration) {
  // White's king must step out of the rook's check: one legal move.
  Load("3k5/9/9/9/9/9/9/9/9/4K3r w");
  SearchMain(6);
  EXPECT_EQ(iterations.depths, std::vector<int>{1});
  EXPECT_EQ(Search.mvResult, IccsToMove("e0e1"));

  // An open position never stops early.
  iterations = {};
  Load(cszStartFen);
  SearchMain(3);
  EXPECT_EQ(iterations.depths, (std::vector<int>{1, 2, 3}));
}

TEST_F(SearchTest, OnlyMoveAvoidingMateStopsDeepening) {
  // Black's king must step to d8: after every other move White mates. Iteration 2 sees
  // those mates, so deepening stops there with an undecided score.
  const char *fen = "3k5/n1N6/9/9/9/6p2/9/5R3/9/5K3 b";
  PositionStruct &pos = Load(fen);
  SearchMain(6);
  ASSERT_EQ(iterations.depths, (std::vector<int>{1, 2}));
  EXPECT_LT(iterations.scores.back(), WIN_VALUE);
  EXPECT_GT(iterations.scores.back(), -WIN_VALUE);
  const int mvBest = Search.mvResult;
  ASSERT_TRUE(Playable(pos, mvBest));

  // Checked on its own: after each alternative White mates, after the best move White cannot.
  MoveStruct mvs[MAX_GEN_MOVES];
  int nMoves = Load(fen).GenAllMoves(mvs);
  int nAlternatives = 0;
  for (int i = 0; i < nMoves; i++) {
    PositionStruct &after = Load(fen);
    if (!after.MakeMove(mvs[i].wmv)) continue;
    SCOPED_TRACE(mvs[i].wmv);
    iterations = {};
    SearchMain(3);
    ASSERT_FALSE(iterations.scores.empty());
    if (mvs[i].wmv == mvBest) {
      EXPECT_LT(iterations.scores.back(), WIN_VALUE);
    } else {
      nAlternatives++;
      EXPECT_GT(iterations.scores.back(), BAN_VALUE);
    }
  }
  EXPECT_GE(nAlternatives, 2);
}

TEST_F(SearchTest, EarlyReturnsLeaveNoMove) {
  // A search stopped in its second iteration (a stop check at every full-width node).
  Load(cszStartFen);
  Search.bStopRequest = true;
  Search.nCheckMask = 0;
  SearchMain(2);
  ASSERT_NE(Search.mvResult, 0);
  ASSERT_TRUE(SearchRun.bAborted.load());
  Search.bStopRequest = false;
  Search.nCheckMask = 4095;
  // Only kings and advisors: drawn, no search and no stale move or abort from the search before.
  Load("3ak4/9/9/9/9/9/9/9/9/3K1A3 w");
  SearchMain(4);
  EXPECT_EQ(Search.mvResult, 0);
  EXPECT_FALSE(SearchRun.bAborted.load());
  EXPECT_EQ(SearchNodes(), 0);
  Load(cszStartFen);
  SearchMain(2);
  ASSERT_NE(Search.mvResult, 0);
  SearchMain(0);  // depth 0 and no book move
  EXPECT_EQ(Search.mvResult, 0);
  SearchMain(-3);
  EXPECT_EQ(Search.mvResult, 0);
  EXPECT_EQ(iterations.depths, (std::vector<int>{1, 1, 2}));  // none for the early returns
}

TEST_F(SearchTest, StopRequestedBeforehandKeepsTheBestMoveSoFar) {
  Load(cszStartFen);
  Search.bStopRequest = true;
  // A stop check at every full-width node: iteration 1 has none below the root (its replies
  // are quiescence nodes), so it completes and gives the move; iteration 2 is cut at once.
  Search.nCheckMask = 0;
  SearchMain(5);
  EXPECT_EQ(iterations.depths, std::vector<int>{1});
  EXPECT_TRUE(Playable(Search.pos, Search.mvResult));
  iterations = {};

  // With the usual mask the first check comes after 4096 nodes: the iterations completed by
  // then give the move.
  Search.nCheckMask = 4095;
  SearchMain(20);
  ASSERT_FALSE(iterations.depths.empty());
  EXPECT_LT(iterations.depths.back(), 20);
  EXPECT_TRUE(Playable(Search.pos, Search.mvResult));
  EXPECT_EQ(Search.mvResult, SearchRun.wmvBestLine[0]);
}

TEST_F(SearchTest, DistancesCountFromTheRootAfterALongGame) {
  // As after 150 plies of a game: mate scores, the depth limit and the draw sign are measured
  // from the root, and the position keeps its own count.
  PositionStruct &pos = Load("3k5/9/9/9/9/9/9/9/4R4/4K4 w");
  pos.nDistance = 150;
  SearchMain(4);
  ASSERT_EQ(iterations.scores.size(), 1u);
  EXPECT_EQ(iterations.scores[0], MATE_VALUE - 1);
  EXPECT_EQ(Search.mvResult, IccsToMove("e1d1"));
  EXPECT_EQ(pos.nDistance, 150);
  // Beyond LIMIT_DEPTH plies of game a real search still happens.
  iterations = {};
  Load(cszStartFen).nDistance = 200;
  SearchMain(3);
  EXPECT_EQ(iterations.depths.size(), 3u);
  EXPECT_GT(SearchRun.nCheckNodes, 100);
}

// The book step on one-record books written for the position under test.
class SearchBookTest : public SearchTest {
 protected:
  void SetUp() override {
    SearchTest::SetUp();
    std::snprintf(Search.szBookPath, sizeof(Search.szBookPath), "%s", path.c_str());
  }
  void TearDown() override {
    std::remove(path.c_str());
    Search.szBookPath[0] = '\0';
    SearchTest::TearDown();
  }
  void WriteBook(const PositionStruct &pos, const char *mv, uint16_t wWeight) {
    BookStruct bk{pos.zobr.dwLock1, static_cast<uint16_t>(IccsToMove(mv)), wWeight};
    std::FILE *fp = std::fopen(path.c_str(), "wb");
    ASSERT_NE(fp, nullptr);
    ASSERT_EQ(std::fwrite(&bk, sizeof(bk), 1, fp), 1u);
    std::fclose(fp);
  }
  const std::string path = ::testing::TempDir() + "search_test_book";
};

TEST_F(SearchBookTest, BookMoveIsPlayedUnlessItRepeats) {
  const char *fen = "r3k4/9/9/9/9/9/9/9/9/R2K5 w";
  PositionStruct &pos = Load(fen);
  WriteBook(pos, "a0a3", 10);
  SearchMain(3);
  EXPECT_EQ(Search.mvResult, IccsToMove("a0a3"));
  EXPECT_TRUE(iterations.depths.empty());  // no search

  // The book move a0a1 leads to a position met three times before (reached through a2):
  // the book is passed over and the search runs.
  Load(fen);
  for (const char *mv : {"a0a1", "a9a8", "a1a2", "a8a9", "a2a1", "a9a8", "a1a2", "a8a9", "a2a1",
                         "a9a8", "a1a0", "a8a9"}) {
    ASSERT_TRUE(Search.pos.MakeMove(IccsToMove(mv))) << mv;
  }
  ASSERT_EQ(Search.pos.RepStatus(3), 0);
  WriteBook(Search.pos, "a0a1", 10);
  SearchMain(2);
  EXPECT_EQ(iterations.depths, (std::vector<int>{1, 2}));
  EXPECT_TRUE(Playable(Search.pos, Search.mvResult));
}

TEST_F(SearchBookTest, UnplayableBookEntryIsPassedOver) {
  struct Case {
    const char *name, *fen, *mv;
    uint16_t wWeight;
  };
  const std::vector<Case> cases = {
      // The pinned rook's step aside passes the movement rules but exposes the king.
      {"move exposes the own king", "4k4/9/9/9/9/9/9/4r4/4R4/4K4 w", "e1d1", 10},
      // Weights that sum to 0 give no choice to draw from.
      {"weights sum to zero", "r3k4/9/9/9/9/9/9/9/9/R2K5 w", "a0a3", 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    iterations = {};
    PositionStruct &pos = Load(c.fen);
    WriteBook(pos, c.mv, c.wWeight);
    BookStruct bks[MAX_BOOK_MOVES];
    ASSERT_EQ(GetBookMoves(pos, Search.szBookPath, bks), 1);  // the entry is found
    SearchMain(2);
    EXPECT_EQ(iterations.depths, (std::vector<int>{1, 2}));  // and the search runs instead
    EXPECT_TRUE(Playable(pos, Search.mvResult));  // a move MakeMove accepts
  }
}

TEST_F(SearchTest, ResultsAndLinesAreAlwaysLegal) {
  // The bench suite and the positions met along short self-played games, at depths 1 to 4.
  std::vector<std::string> fens(cszBenchFens, cszBenchFens + nBenchFens);
  for (int i = 0; i < nBenchFens; i += 3) {
    Load(cszBenchFens[i]);
    for (int ply = 0; ply < 8; ply++) {
      SearchMain(2);
      if (Search.mvResult == 0 || !Search.pos.MakeMove(Search.mvResult)) break;
      char szFen[128];
      Search.pos.ToFen(szFen);
      fens.push_back(szFen);
    }
  }
  for (size_t i = 0; i < fens.size(); i++) {
    for (int nDepth = 1; nDepth <= (i % 4 == 0 ? 4 : 2); nDepth++) {
      SCOPED_TRACE(fens[i] + " depth " + std::to_string(nDepth));
      PositionStruct &pos = Load(fens[i]);
      SearchMain(nDepth);
      if (pos.IsMate()) {
        EXPECT_EQ(Search.mvResult, 0);
        continue;
      }
      ASSERT_TRUE(Playable(pos, Search.mvResult));
      int nMade = 0;
      for (; SearchRun.wmvBestLine[nMade] != 0; nMade++) {
        int mv = SearchRun.wmvBestLine[nMade];
        ASSERT_TRUE(pos.LegalMove(mv) && pos.MakeMove(mv)) << "line move " << nMade;
      }
      for (; nMade > 0; nMade--) pos.UndoMakeMove();
      EXPECT_EQ(pos.nMoveNum, 1);
      EXPECT_EQ(pos.nDistance, 0);
    }
  }
}

TEST_F(SearchTest, BenchSignature) {
  // The node count of "bench 4": any change of search behaviour changes it. When a change is
  // meant, update the number together with the change and say why in its commit.
  constexpr int64_t kSignature = 160676;
  BenchResult first = RunBench(4);
  BenchResult second = RunBench(4);
  EXPECT_EQ(first.nNodes, kSignature);
  EXPECT_EQ(second.nNodes, first.nNodes);
  NewHash(20);
}

}  // namespace
