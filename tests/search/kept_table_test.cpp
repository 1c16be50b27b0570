// A game's searches keep the table: positions reached by different move orders, and searched one
// after the other on the one table, always give a legal move, and every mate a search from a
// cleared table finds is found at the same distance.
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include "tests/search/fixture.h"

namespace {

struct Reached {
  const char *fen;
  std::vector<const char *> moves;  // ICCS, played from fen before the search
};

struct TransposedCase {
  const char *name;
  std::vector<Reached> orders;  // the same position (or a near one) by different move orders
  int nDepth;
};

// The last completed iteration's score.
struct LastScore {
  int vl = -MATE_VALUE;
  int nIterations = 0;
  static void Hook(void *lp, int, int vl) {
    auto *self = static_cast<LastScore *>(lp);
    self->vl = vl;
    self->nIterations++;
  }
};

class KeptTableTest : public EngineTest {
 protected:
  void TearDown() override { SetSearchIterationHook(nullptr, nullptr); }

  static void Reach(const Reached &r) { LoadAndPlay(r.fen, r.moves); }
  // Searches the reached position; the score of its last iteration. With bRootTables the
  // evaluation's tables are made for the root, as varnesh-engine does before every search.
  static int SearchScore(const Reached &r, int nDepth, TableUse use, bool bRootTables = false) {
    Reach(r);
    if (bRootTables) Search.pos.PreEvaluate();
    LastScore last;
    SetSearchIterationHook(&LastScore::Hook, &last);
    SearchMain(nDepth, use);
    SetSearchIterationHook(nullptr, nullptr);
    EXPECT_GT(last.nIterations, 0);
    return last.vl;
  }
  // Whether the position after r and its search's best move mv is in the table (a root itself is
  // never stored; its children are).
  static bool Stored(const Reached &r, int mv) {
    Reach(r);
    EXPECT_TRUE(Search.pos.MakeMove(mv));
    bool bStored = false;
    for (int i = 0; i < 2; i++) bStored |= HASH_POS_EQUAL(HASH_ITEM(Search.pos, i), Search.pos);
    Search.pos.UndoMakeMove();
    return bStored;
  }
};

const char *const kRookMate = "3k5/4a4/9/9/9/9/9/9/R3K4/9 w";
const char *const kRookMateFar = "4k4/4a4/9/9/9/9/9/9/R2K5/9 w";

const std::vector<TransposedCase> kCases = {
    {"opening, the horse or the cannon first",
     {{cszStartFen, {"h2e2", "h9g7", "b0c2"}}, {cszStartFen, {"b0c2", "h9g7", "h2e2"}}},
     5},
    {"rook mate, king or rook first",
     {{kRookMate, {"e1e0", "d9d8", "a1a0", "d8d9"}}, {kRookMate, {"a1a0", "d9d8", "e1e0", "d8d9"}},
      {kRookMate, {}}},
     8},
    {"opening, the position after a repetition",
     {{cszStartFen, {"h2e2", "h9g7"}}, {cszStartFen, {"h2e2", "h9g7", "e2h2", "g7h9", "h2e2", "h9g7"}}},
     5},
    {"black to move: the table of the other side",
     {{"2b1ka3/1c2a4/4b4/p1n4rp/2p3p2/5R1CP/P5P2/1R6N/4A4/2rAK1B2 b", {}}},
     5},
    {"rook mate further away, by both orders",
     {{kRookMateFar, {"a1a0", "e9f9", "d1d0", "f9e9"}}, {kRookMateFar, {"d1d0", "e9f9", "a1a0", "f9e9"}}},
     8},
    {"opening, the other cannon and horse",
     {{cszStartFen, {"b2e2", "b9c7", "h0g2"}}, {cszStartFen, {"h0g2", "b9c7", "b2e2"}}},
     5},
    {"rook mate again after everything else", {{kRookMate, {"a1a0", "d9d8", "e1e0", "d8d9"}}}, 8},
};

TEST_F(KeptTableTest, PositionsByOtherMoveOrdersSearchedAfterTheOthersStaySound) {
  // What a cleared table gives for each reached position.
  std::vector<std::vector<int>> fresh;
  for (const TransposedCase &c : kCases) {
    fresh.emplace_back();
    for (const Reached &r : c.orders) fresh.back().push_back(SearchScore(r, c.nDepth, TableUse::kFresh));
  }

  ClearHash();  // a new game; from here on one table for all searches
  for (int nRound = 0; nRound < 2; nRound++) {
    for (size_t i = 0; i < kCases.size(); i++) {
      const TransposedCase &c = kCases[i];
      for (size_t j = 0; j < c.orders.size(); j++) {
        SCOPED_TRACE(std::string(c.name) + ", order " + std::to_string(j) + ", round " + std::to_string(nRound));
        const int vlFresh = fresh[i][j];
        const int vl = SearchScore(c.orders[j], c.nDepth, TableUse::kKept);
        const int mv = Search.mvResult;
        ASSERT_NE(mv, 0);
        ASSERT_TRUE(Search.pos.LegalMove(mv)) << MoveToIccs(mv);
        ASSERT_TRUE(Search.pos.MakeMove(mv)) << MoveToIccs(mv);
        Search.pos.UndoMakeMove();
        if (vlFresh > BAN_VALUE || vlFresh < -BAN_VALUE) {
          EXPECT_EQ(vl, vlFresh) << "a mate at another distance than a cleared table's";
          ExpectLineMatesAt(vl);
        } else {
          EXPECT_LE(std::abs(vl), WIN_VALUE) << "no decided score where a cleared table finds none";
        }
      }
    }
  }
}

// A mate bound left by a deeper earlier search must not end the deepening with a longer mate than
// the shortest one: the position before the mate is searched first (its table then holds the
// mate as a bound), then the position the shortest mate starts from.
TEST_F(KeptTableTest, AMateBoundFromAnEarlierSearchDoesNotLengthenTheMate) {
  const Reached before{kRookMateFar, {}};
  const Reached after{kRookMateFar, {"a1a0", "e9f9", "d1d0", "f9e9"}};
  const int vlFresh = SearchScore(after, 8, TableUse::kFresh);
  ASSERT_GT(vlFresh, BAN_VALUE);
  ClearHash();
  SearchScore(before, 10, TableUse::kKept);
  EXPECT_EQ(SearchScore(after, 8, TableUse::kKept), vlFresh);
  ExpectLineMatesAt(vlFresh);
}

// A game's searches one after the other in decided endings (from selfplay games), each at depth 7,
// the way varnesh-engine plays them (the evaluation's tables made for each root, the game's table): where a cleared table finds the mate, the kept one finds it at the
// same distance, and a win or loss by a perpetual as well. Bounds of the earlier searches that
// rested on their paths' repetitions once hid the mate; mates of the other moves, taken from the
// table at iteration 2, stopped the deepening as if the best move, searched two plies deep, were
// the only one not lost; and bounds written before the game reached the positions of a cycle hid
// the repetitions with them.
TEST_F(KeptTableTest, AGamesSearchesFindTheDecisionAClearedTableFinds) {
  struct GameCase {
    const char *name;
    const char *fen;
    std::vector<std::vector<const char *>> searched;  // moves from fen before each search
  };
  std::vector<GameCase> cases = {
      {"black king hunted by rook and cannon, one search before",
       "9/3k5/3a2R2/9/2b6/9/8P/3A2C1B/9/3AK4 b",
       {{}, {"d7e8", "g2g1"}}},
      {"the same hunt, two searches before",
       "9/3k5/3ab1R2/9/9/9/8P/3AC3B/9/3AK4 b",
       {{}, {"e7c5", "e2g2"}, {"e7c5", "e2g2", "d7e8", "g2g1"}}},
      {"red king against rook, horse and cannon",
       "2b1kc3/9/9/p3N4/9/8P/P8/9/3r1K3/1cB3B2 w",
       {{}, {"f1f2", "d1e1"}, {"f1f2", "d1e1", "e6c5", "e1e7"}}},
  };
  // Black's rook checks the red king, which steps between e0 and e1, until checking on would be
  // Black's perpetual check, which loses: positions the earlier searches met as new are the
  // game's own by the last search.
  const char *const cszChecks[] = {"e0e1", "d2d1", "e1e0", "e6d6", "e8e7", "d1d0", "f0d0",
                                   "d6d0", "e0e1", "d0d8", "e7b7", "d8d1", "e1e0", "d1d0",
                                   "e0e1", "d9d8", "g8f8", "d0d1", "e1e0", "d1d6"};
  GameCase perpetual{"black's checks run into their perpetual", "3k5/4R1P2/4b4/4r4/9/6B2/9/3pB4/9/4KC3 w", {}};
  for (size_t n = 0; n <= std::size(cszChecks); n += 2) {
    perpetual.searched.emplace_back(cszChecks, cszChecks + n);
  }
  cases.push_back(perpetual);
  NewHash(25);  // the game's table: with a smaller one the earlier bounds are soon replaced
  for (const GameCase &c : cases) {
    std::vector<int> fresh;
    for (const auto &moves : c.searched) fresh.push_back(SearchScore({c.fen, moves}, 7, TableUse::kFresh, true));
    ClearHash();  // the game starts
    for (size_t i = 0; i < c.searched.size(); i++) {
      SCOPED_TRACE(std::string(c.name) + ", search " + std::to_string(i));
      const int vl = SearchScore({c.fen, c.searched[i]}, 7, TableUse::kKept, true);
      const int mv = Search.mvResult;
      ASSERT_TRUE(mv != 0 && Search.pos.LegalMove(mv) && Search.pos.MakeMove(mv));
      Search.pos.UndoMakeMove();
      if (fresh[i] > BAN_VALUE || fresh[i] < -BAN_VALUE) {
        EXPECT_EQ(vl, fresh[i]) << "a mate at another distance than a cleared table's";
        ExpectLineMatesAt(vl);
      } else if (fresh[i] > WIN_VALUE) {
        EXPECT_GT(vl, WIN_VALUE) << "the win by the opponent's perpetual that a cleared table sees";
      } else if (fresh[i] < -WIN_VALUE) {
        EXPECT_LT(vl, -WIN_VALUE) << "the loss by a perpetual that a cleared table sees";
      }
    }
  }
  NewHash(20);
}

// The draw score's sign is counted from the root's side, so a table filled by searches of one side
// is of no use to a root of the other: that search starts empty, one of the same side keeps it.
TEST_F(KeptTableTest, ARootOfTheOtherSideStartsFromAnEmptyTable) {
  const Reached white{cszStartFen, {"h2e2", "h9g7"}};
  const Reached whiteLater{cszStartFen, {"h2e2", "h9g7", "h0g2", "i9h9"}};
  const Reached black{"2b1ka3/1c2a4/4b4/p1n4rp/2p3p2/5R1CP/P5P2/1R6N/4A4/2rAK1B2 b", {}};
  ClearHash();
  SearchScore(white, 4, TableUse::kKept);
  const int mvWhite = Search.mvResult;
  ASSERT_TRUE(Stored(white, mvWhite));
  SearchScore(whiteLater, 4, TableUse::kKept);
  const int mvWhiteLater = Search.mvResult;
  EXPECT_TRUE(Stored(white, mvWhite)) << "a search of the same side keeps the table";
  SearchScore(black, 4, TableUse::kKept);
  const int mvBlack = Search.mvResult;
  EXPECT_FALSE(Stored(white, mvWhite)) << "a search of the other side starts from an empty table";
  EXPECT_FALSE(Stored(whiteLater, mvWhiteLater));
  EXPECT_TRUE(Stored(black, mvBlack));
}

// Scores are the evaluation's under the tables PreEvaluate made: a table filled under other tables
// (varnesh-engine makes them for each root) starts empty, one filled under the same tables is kept.
TEST_F(KeptTableTest, ARootUnderOtherEvaluationTablesStartsFromAnEmptyTable) {
  const Reached opening{cszStartFen, {"h2e2", "h9g7"}};
  const Reached ending{kRookMateFar, {}};             // other pieces: other tables
  const Reached endingLater{kRookMateFar, {"d1d0", "e9f9"}};  // the same pieces and tables
  ClearHash();
  SearchScore(opening, 4, TableUse::kKept);
  const int mvOpening = Search.mvResult;
  ASSERT_TRUE(Stored(opening, mvOpening));
  SearchScore(ending, 4, TableUse::kKept);
  const int mvEnding = Search.mvResult;
  EXPECT_FALSE(Stored(opening, mvOpening)) << "the opening's scores were another evaluation's";
  EXPECT_TRUE(Stored(ending, mvEnding));
  SearchScore(endingLater, 4, TableUse::kKept);
  EXPECT_TRUE(Stored(ending, mvEnding)) << "the same tables keep the table";
}

}  // namespace}  // namespace
