// tavrin::move, undo, canmove, allmoves and mvinboard on real positions.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Classes/engine/facade.h"
#include "Classes/engine/iccs.h"
#include "Classes/engine/search.h"
#include "tests/engine/engine_test_util.h"

namespace {


class FacadeMoves : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_GT(tavrin::start(""), 0); }
  void TearDown() override { tavrin::end(); }

  // Replaces the start position with a fixture (the facade always starts on the start array).
  static void Load(const char *szFen) {
    Search.pos.FromFen(szFen);
    Search.pos.PreEvaluate();
  }
  static epresult Play(const std::string &strIccs) {
    return tavrin::move(IccsToMove(strIccs), nullptr);
  }
};

TEST_F(FacadeMoves, ResultOfAPlayedMove) {
  struct Case {
    const char *szWhat, *szFen, *szMove;
    epresult want;
  } cases[] = {
      {"first move of the game", cszStartFen, "h2e2", ep_move},
      {"cannon takes the knight", cszStartFen, "h2h9", ep_capture},
      {"rook takes a pawn with check", "4k4/9/9/9/R3p4/9/9/9/9/3K5 w", "a5e5", ep_check},
      {"quiet check", "4k4/9/9/9/9/9/9/9/9/R2K5 w", "a0a9", ep_check},
      {"two rooks mate", "4k4/R8/9/9/9/9/9/9/9/1R3K3 w", "b0b9", ep_mate},
      {"stalemate loses too", "4k4/9/R8/9/9/9/9/9/3R5/5K3 w", "a7a8", ep_mate},
      {"Black mates", "3k5/9/9/9/8r/9/9/9/r8/4K4 b", "i5i0", ep_mate},
      {"the last attacking piece taken", "3k5/9/9/9/9/9/9/9/4p4/4K4 w", "e0e1", ep_draw},
      {"own king left to a rook", "3k5/4r4/9/9/9/9/4R4/9/9/4K4 w", "e3a3", ep_illegal},
      {"kings left facing", "4k4/9/9/9/9/9/9/9/4A4/4K4 w", "e1d2", ep_illegal},
      {"against the movement rules", cszStartFen, "e3e5", ep_illegal},
      {"the opponent's piece", cszStartFen, "h7h4", ep_illegal},
      {"from an empty point", cszStartFen, "e5e4", ep_illegal},
  };
  for (const Case &c : cases) {
    Load(c.szFen);
    int nMoveNum = Search.pos.nMoveNum, sdPlayer = Search.pos.sdPlayer;
    uint32_t dwLock = Search.pos.zobr.dwLock1;
    int mvSeen = -1;
    epresult seen = ep_none;
    epresult got = tavrin::move(IccsToMove(c.szMove), [&](int mv, epresult r) {
      mvSeen = mv;
      seen = r;
    });
    EXPECT_EQ(got, c.want) << c.szWhat;
    EXPECT_EQ(seen, c.want) << c.szWhat << ": callback";
    EXPECT_EQ(mvSeen, IccsToMove(c.szMove)) << c.szWhat;
    if (c.want == ep_illegal) {
      EXPECT_EQ(Search.pos.nMoveNum, nMoveNum) << c.szWhat;
      EXPECT_EQ(Search.pos.sdPlayer, sdPlayer) << c.szWhat;
      EXPECT_EQ(Search.pos.zobr.dwLock1, dwLock) << c.szWhat;
    } else {
      EXPECT_EQ(Search.pos.nMoveNum, nMoveNum + 1) << c.szWhat;
    }
  }
}

TEST_F(FacadeMoves, NoMoveChangesNothing) {
  for (int mv : {0, -1, -4000}) {
    bool bCalled = false;
    EXPECT_EQ(tavrin::move(mv, [&](int, epresult r) { bCalled = r == ep_none; }), ep_none);
    EXPECT_TRUE(bCalled);
    EXPECT_EQ(Search.pos.nMoveNum, 1);
  }
  EXPECT_EQ(tavrin::move(0x10000 + IccsToMove("h2e2"), nullptr), ep_illegal);
  EXPECT_EQ(Search.pos.nMoveNum, 1);
}

TEST_F(FacadeMoves, PerpetualCheckLosesAndEqualShufflingDraws) {
  struct Case {
    const char *szWhat, *szFen;
    std::vector<std::string> cycle;  // four plies, repeated
    int nDecidingPly;
    epresult want;
  } cases[] = {
      // The fixture comes back the fourth time with the perpetual checker to move.
      {"Red checks forever", "4k4/8R/9/9/9/9/9/9/9/5K3 w", {"i8i9", "e9e8", "i9i8", "e8e9"}, 12,
       ep_black_win},
      {"Black checks forever", "5k3/9/9/9/9/9/9/9/8r/4K4 b", {"i1i0", "e0e1", "i0i1", "e1e0"}, 12,
       ep_red_win},
      // From the start array: the start position is back the fourth time at ply 12.
      {"both sides shuffle knights", cszStartFen, {"b0c2", "b9c7", "c2b0", "c7b9"}, 12, ep_draw},
      // The fourth occurrence with the checked side to move: it wins.
      {"Red checks, Black to move", "4k4/9/9/9/9/9/9/9/9/5K2R w", {"i0i9", "e9e8", "i9i8", "e8e9"},
       0, ep_black_win},
  };
  for (const Case &c : cases) {
    Load(c.szFen);
    int nDeciding = c.nDecidingPly;
    if (nDeciding == 0) {
      // Enter the cycle with a first check, then the position after it recurs at 5, 9 and 13.
      nDeciding = 13;
    }
    for (int nPly = 1; nPly <= nDeciding; nPly++) {
      const std::string &strMove = c.nDecidingPly == 0 && nPly > 1 && (nPly - 1) % 4 == 0
                                       ? std::string("i8i9")
                                       : c.cycle[(nPly - 1) % 4];
      epresult r = Play(strMove);
      if (nPly < nDeciding) {
        ASSERT_TRUE(r == ep_move || r == ep_check) << c.szWhat << " ply " << nPly << ": " << r;
      } else {
        EXPECT_EQ(r, c.want) << c.szWhat;
      }
    }
  }
}

// Plays quiet moves (no capture, no check) that reach a position never seen before until nPlies
// are made, taking only moves that allowed(c1, r1, c2, r2) admits; false if it gets stuck.
template <typename Allowed>
bool Wander(int nPlies, Allowed allowed, std::set<uint32_t> &seen) {
  for (int nPly = 0; nPly < nPlies; nPly++) {
    bool bMoved = false;
    for (int r = 0; r <= 9 && !bMoved; r++) {
      for (int c = 0; c <= 8 && !bMoved; c++) {
        for (int mv : tavrin::allmoves(c, r)) {
          int c1, r1, c2, r2;
          tavrin::mvinboard(mv, c1, r1, c2, r2);
          if (!allowed(c1, r1, c2, r2)) continue;
          epresult res = tavrin::move(mv, nullptr);
          if (res == ep_illegal) continue;
          if (res == ep_move && seen.insert(Search.pos.zobr.dwLock1).second) {
            bMoved = true;
            break;
          }
          tavrin::undo();
        }
      }
    }
    if (!bMoved) return false;
  }
  return true;
}

TEST_F(FacadeMoves, HundredQuietPliesDraw) {
  std::set<uint32_t> seen;
  ASSERT_TRUE(Wander(99, [](int, int, int, int) { return true; }, seen));
  ASSERT_EQ(Search.pos.nMoveNum, 100);
  // The hundredth quiet ply without capture or check draws, whatever it is.
  MoveStruct mvs[MAX_GEN_MOVES];
  int n = Search.pos.GenNonCapMoves(mvs);
  for (int i = 0; i < n; i++) {
    epresult r = tavrin::move(mvs[i].wmv, nullptr);
    if (r == ep_illegal) continue;
    if (Search.pos.LastMove().ChkChs <= 0) {
      EXPECT_EQ(r, ep_draw);
      return;
    }
    tavrin::undo();
  }
  FAIL() << "no quiet move left";
}

TEST_F(FacadeMoves, PerpetualCheckStillLosesAfterAHundredPlies) {
  // Knights and a cannon wander on the left for 90 quiet plies, then Red's rook checks forever.
  Load("4k4/8R/9/n1n6/1c7/9/1N1N5/2C6/9/5K3 w");
  std::set<uint32_t> seen;
  // Only the left four files, below Black's palace ranks: nothing blocks or guards the ranks the
  // rook checks on, and no Red piece guards the point the Black king steps to.
  auto leftSide = [](int c1, int r1, int c2, int r2) {
    bool bRed = Search.pos.sdPlayer == 0;
    return c1 <= 3 && c2 <= 3 && r2 >= (bRed ? 4 : 3) && r2 <= 8;
  };
  ASSERT_TRUE(Wander(90, leftSide, seen));
  ASSERT_EQ(Search.pos.sdPlayer, 0);
  const char *cycle[] = {"i8i9", "e9e8", "i9i8", "e8e9"};
  epresult r = ep_move;
  for (int nPly = 1; nPly <= 12; nPly++) {
    r = Play(cycle[(nPly - 1) % 4]);
    if (nPly < 12) {
      ASSERT_TRUE(r == ep_move || r == ep_check) << "ply " << nPly << ": " << r;
    }
  }
  EXPECT_GE(Search.pos.nDistance, 100);
  EXPECT_EQ(r, ep_black_win);
}

TEST_F(FacadeMoves, FullPlyListIsADrawNotAMate) {
  // Shuffle the knights until no further ply fits; results are draws from the repetition on.
  const char *cycle[] = {"b0c2", "b9c7", "c2b0", "c7b9"};
  epresult r = ep_move;
  for (int nPly = 1; nPly < MAX_MOVE_NUM; nPly++) {
    r = Play(cycle[(nPly - 1) % 4]);
    ASSERT_NE(r, ep_illegal) << "ply " << nPly;
    ASSERT_NE(r, ep_mate) << "ply " << nPly;
  }
  EXPECT_EQ(r, ep_draw);
  EXPECT_EQ(Search.pos.nMoveNum, MAX_MOVE_NUM);
  EXPECT_EQ(Play(cycle[3]), ep_illegal);
  EXPECT_EQ(Search.pos.nMoveNum, MAX_MOVE_NUM);
}

TEST_F(FacadeMoves, MateOnTheLastPlyOfAFullListIsAMate) {
  // 255 rounds of king steps bring the fixture back; two more steps, then the rook mates on the
  // 1023rd ply, which fills the list.
  Load("4k4/R8/9/9/9/9/9/9/9/1R3K3 w");
  const char *cycle[] = {"f0f1", "e9d9", "f1f0", "d9e9"};
  for (int nPly = 1; nPly <= 1022; nPly++) {
    ASSERT_NE(Play(cycle[(nPly - 1) % 4]), ep_illegal) << "ply " << nPly;
  }
  ASSERT_EQ(Search.pos.nMoveNum, MAX_MOVE_NUM - 1);
  // Trying the replies leaves the record as MakeMove made it.
  auto lpExpected = std::make_unique<PositionStruct>(Search.pos);
  ASSERT_TRUE(lpExpected->MakeMove(IccsToMove("b0b9")));
  EXPECT_EQ(Play("b0b9"), ep_mate);
  EXPECT_EQ(Search.pos.nMoveNum, MAX_MOVE_NUM);
  EXPECT_TRUE(engine_test::SameRecord(Search.pos, *lpExpected));
  // Another last ply leaves Black its king moves: a draw.
  tavrin::undo();
  *lpExpected = Search.pos;
  ASSERT_TRUE(lpExpected->MakeMove(IccsToMove("b0b1")));
  EXPECT_EQ(Play("b0b1"), ep_draw);
  EXPECT_TRUE(engine_test::SameRecord(Search.pos, *lpExpected));
}

TEST_F(FacadeMoves, UndoTakesBackPliesToTheStartAndNoFurther) {
  uint32_t dwStart = Search.pos.zobr.dwLock1;
  for (const char *m : {"h2e2", "h9g7", "h0g2", "i9h9", "e2e6"}) ASSERT_NE(Play(m), ep_illegal);
  uint32_t dwBeforeCapture = 0;
  tavrin::undo();
  dwBeforeCapture = Search.pos.zobr.dwLock1;
  EXPECT_EQ(Play("e2e6"), ep_capture);
  tavrin::undo();
  EXPECT_EQ(Search.pos.zobr.dwLock1, dwBeforeCapture);
  for (int i = 0; i < 4; i++) tavrin::undo();
  EXPECT_EQ(Search.pos.zobr.dwLock1, dwStart);
  EXPECT_EQ(Search.pos.nMoveNum, 1);
  tavrin::undo();  // nothing left to take back
  EXPECT_EQ(Search.pos.nMoveNum, 1);
  EXPECT_EQ(Search.pos.zobr.dwLock1, dwStart);
  EXPECT_EQ(Search.pos.sdPlayer, 0);
}

TEST_F(FacadeMoves, CanMoveAtTheStart) {
  struct Case {
    int c1, r1, c2, r2, want;
  } cases[] = {
      {4, 6, 4, 5, MOVE(0x97, 0x87)},  // Red's centre pawn one step
      {4, 3, 4, 4, -1},                // Black's centre pawn while Red is to move
      {4, 6, 5, 6, -1},                // a sideways step before the river
      {1, 7, 1, 0, MOVE(COORD_XY(4, 10), COORD_XY(4, 3))},  // the cannon takes the knight
      {1, 7, 1, 2, -1},                // onto Black's cannon without a screen
      {0, 9, 0, 6, -1},                // the rook onto its own pawn
      {4, 5, 4, 4, -1},                // an empty point
      {-1, 6, 0, 6, -1}, {4, 6, 4, 10, -1}, {9, 0, 8, 0, -1}, {4, -1, 4, 0, -1},  // off the board
  };
  for (const Case &c : cases) {
    EXPECT_EQ(tavrin::canmove(c.c1, c.r1, c.c2, c.r2), c.want)
        << c.c1 << "," << c.r1 << " -> " << c.c2 << "," << c.r2;
  }
  ASSERT_EQ(Play("h2e2"), ep_move);
  EXPECT_EQ(tavrin::canmove(4, 3, 4, 4), MOVE(COORD_XY(7, 6), COORD_XY(7, 7)));
  EXPECT_EQ(tavrin::canmove(4, 6, 4, 5), -1) << "Red is not to move";
}

TEST_F(FacadeMoves, AllMovesOfASquare) {
  auto iccs = [](const std::vector<int> &moves) {
    std::vector<std::string> out;
    for (int mv : moves) out.push_back(MoveToIccs(mv));
    return out;
  };
  using V = std::vector<std::string>;
  // Red's left cannon: the capture of the knight first, then its quiet moves in generation order.
  EXPECT_EQ(iccs(tavrin::allmoves(1, 7)),
            (V{"b2b9", "b2g2", "b2f2", "b2e2", "b2d2", "b2c2", "b2a2", "b2b1", "b2b6", "b2b5",
               "b2b4", "b2b3"}));
  EXPECT_EQ(iccs(tavrin::allmoves(4, 6)), (V{"e3e4"}));
  EXPECT_TRUE(tavrin::allmoves(4, 5).empty()) << "an empty point";
  EXPECT_TRUE(tavrin::allmoves(1, 2).empty()) << "Black's cannon while Red is to move";
  EXPECT_TRUE(tavrin::allmoves(-1, 0).empty());
  EXPECT_TRUE(tavrin::allmoves(0, 10).empty());
  // Pseudo-legal: a pinned rook's moves are listed although move refuses them.
  Load("3k5/4r4/9/9/9/9/4R4/9/9/4K4 w");
  std::vector<int> pinned = tavrin::allmoves(4, 6);
  EXPECT_EQ(pinned.size(), 15u);
  EXPECT_EQ(tavrin::move(IccsToMove("e3a3"), nullptr), ep_illegal);
  // legalmoves keeps the rook on its file, in allmoves' order (the capture first).
  EXPECT_EQ(iccs(tavrin::legalmoves(4, 6)), (V{"e3e8", "e3e1", "e3e2", "e3e7", "e3e6", "e3e5", "e3e4"}));
  // A general may not face the other one across an empty file.
  Load("3k5/9/9/9/9/9/9/9/9/4K4 w");
  EXPECT_EQ(iccs(tavrin::legalmoves(4, 9)), (V{"e0e1", "e0f0"}));
  EXPECT_TRUE(tavrin::legalmoves(4, 5).empty()) << "an empty point";
}

TEST_F(FacadeMoves, BookPathIsCopiedWholeOrNotAtAll) {
  // A path that does not fit would be cut to the name of another file: no book instead.
  const size_t nRoom = sizeof(Search.szBookPath);
  struct Case {
    std::string strPath;
    bool bKept;
  } cases[] = {
      {"/data/app/book", true},
      {"/" + std::string(nRoom - 2, 'b'), true},  // exactly fills the record with its zero
      {"/" + std::string(nRoom - 1, 'b'), false},
      {"/" + std::string(4 * nRoom, 'b'), false},
  };
  for (const Case &c : cases) {
    ASSERT_GT(tavrin::start(c.strPath.c_str()), 0);
    EXPECT_EQ(std::string(Search.szBookPath), c.bKept ? c.strPath : "") << c.strPath.size();
  }
  tavrin::start(nullptr);
  EXPECT_STREQ(Search.szBookPath, "");
}

TEST_F(FacadeMoves, MvInBoardGivesBoardCoordinates) {
  int c1, r1, c2, r2;
  tavrin::mvinboard(MOVE(0x97, 0x87), c1, r1, c2, r2);
  EXPECT_EQ((std::vector<int>{c1, r1, c2, r2}), (std::vector<int>{4, 6, 4, 5}));
  for (int mv : tavrin::allmoves(1, 9)) {  // Red's left knight
    tavrin::mvinboard(mv, c1, r1, c2, r2);
    EXPECT_EQ(tavrin::canmove(c1, r1, c2, r2), mv);
  }
}

}  // namespace
