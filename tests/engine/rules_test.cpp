// Rules: pseudo-legality of outside moves, check detection, mate, chase, repetition, draws.
#include "tests/engine/engine_test_util.h"

namespace {

using engine_test::Contains;
using engine_test::Moves;

class RulesTest : public engine_test::PositionFixture {};

TEST_F(RulesTest, CheckedByCases) {
  struct Case {
    const char *szFen;
    int nFull;
    const char *szWhy;
  };
  const Case cases[] = {
      {cszStartFen, 0, "start, White to move"},
      {"rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNR b", 0, "start, Black"},
      {"4k4/9/9/9/9/9/9/9/9/4RK3 b", 23, "rook on the open file"},
      {"4k4/9/5N3/9/9/9/9/9/9/4RK3 b", 48, "rook and knight together"},
      {"4k4/9/5N3/9/9/9/9/9/9/5K3 b", 21, "knight alone"},
      {"4k4/5P3/5N3/9/9/9/9/9/9/5K3 b", 0, "knight leg blocked, pawn does not attack diagonally"},
      {"4k4/9/4p4/9/9/9/9/9/9/4CK3 b", 25, "cannon over a screen"},
      {"4k4/9/9/9/9/9/9/9/9/4CK3 b", 0, "cannon without a screen"},
      {"9/3PkP3/9/9/9/9/9/9/9/3K5 b", 48, "two pawns beside the king"},
      {"4k4/4P4/9/9/9/9/9/9/9/3K5 b", 27, "a pawn in front of the king"},
      {"P3k4/4P4/9/9/9/9/9/9/9/3K5 b", 27, "the second pawn slot still reports code 27"},
      {"4k4/9/9/9/9/9/9/9/3K5/3p5 w", 0, "a pawn does not attack backwards"},
      {"4k4/9/9/9/9/9/9/9/9/4K4 w", 48, "kings facing"},
      {"4k4/9/9/9/4N4/9/9/9/9/4K4 w", 0, "a piece between the kings"},
      {"3k5/9/9/4c4/9/9/4r4/9/9/R3K4 w", 48, "rook and cannon on one file"},
  };
  for (const Case &c : cases) {
    PositionStruct &pos = Load(c.szFen);
    EXPECT_EQ(pos.CheckedBy(false), c.nFull) << c.szWhy;
    EXPECT_EQ(pos.CheckedBy(true), c.nFull == 0 ? 0 : CHECK_MULTI) << c.szWhy;
  }
}

TEST_F(RulesTest, CheckStaysCases) {
  // White to move and in check; CheckStays(mv) must mean that mv leaves the king attacked, and
  // it is true for a move that neither takes the checker nor blocks or unblocks its line.
  struct Case {
    const char *szFen;
    const char *szMove;
    bool bStays;
  };
  const Case cases[] = {
      {"4k4/9/9/9/9/R3r4/9/2N6/9/4K4 w", "a4e4", false},  // takes the rook
      {"4k4/9/9/9/9/R3r4/9/2N6/9/4K4 w", "c2e1", false},  // blocks the file
      {"4k4/9/9/9/9/R3r4/9/2N6/9/4K4 w", "c2e3", false},
      {"4k4/9/9/9/9/R3r4/9/2N6/9/4K4 w", "c2a1", true},
      {"4k4/9/9/9/9/R3r4/9/2N6/9/4K4 w", "a4a2", true},
      {"4k4/9/9/9/9/R3r4/9/2N6/9/4K4 w", "e0d0", false},  // the king itself: tested in full
      {"3k5/9/9/9/4c4/9/9/4N4/R8/4K4 w", "e2c1", false},  // the cannon's screen leaves
      {"3k5/9/9/9/4c4/9/9/4N4/R8/4K4 w", "a1e1", false},  // a second screen
      {"3k5/9/9/9/4c4/9/9/4N4/R8/4K4 w", "a1a2", true},
      {"3k5/9/9/9/9/9/9/3n5/R8/4K4 w", "a1d1", false},  // stands on the knight's leg
      {"3k5/9/9/9/9/9/9/3n5/R8/4K4 w", "a1a3", true},
      {"3k5/9/9/9/9/9/9/3n5/R8/4K4 w", "a1b1", true},
      {"3k5/9/9/9/9/9/9/9/4p4/R3K4 w", "a0a5", false},   // a pawn's check names no square
      {"3k5/9/9/9/9/9/9/3n5/R3r4/4K4 w", "a1a2", false},  // two checkers
      {"3k5/9/9/9/9/9/9/9/R8/4K4 w", "a1a2", false},      // no check at all
  };
  for (const Case &c : cases) {
    PositionStruct &pos = Load(c.szFen);
    int mv = IccsToMove(c.szMove);
    ASSERT_TRUE(pos.LegalMove(mv)) << c.szFen << " " << c.szMove;
    EXPECT_EQ(pos.CheckStays(mv), c.bStays) << c.szFen << " " << c.szMove;
    // Over every generated move: CheckStays never refuses a move that saves the king.
    MoveStruct mvs[MAX_GEN_MOVES];
    int n = pos.GenAllMoves(mvs);
    for (int i = 0; i < n; i++) {
      if (!pos.CheckStays(mvs[i].wmv)) continue;
      pos.SaveStatus();
      int pcCaptured = pos.MovePiece(mvs[i].wmv);
      bool bAttacked = pos.CheckedBy(true) > 0;
      pos.UndoMovePiece(mvs[i].wmv, pcCaptured);
      pos.Rollback();
      EXPECT_TRUE(bAttacked) << c.szFen << " " << mvs[i].wmv;
    }
  }
}

TEST_F(RulesTest, LegalMoveAgreesWithTheGenerators) {
  const char *szFens[] = {
      cszStartFen,
      "1rbakabr1/9/2n3nc1/p3p2Rp/2p3p2/2P3P2/Pc2P3P/1CN1C1N2/9/1RBAKAB2 b",
      "2bak4/9/4c4/1C2P1c2/9/9/2p1C4/9/4A4/3AK4 w",
      "2bakab2/9/2n6/9/2p6/2B3n2/4P4/3NB4/5N3/3AK4 w",
      "4k4/9/9/p3p4/1P5P1/9/2p1p1p2/9/9/4K4 b",
      // Pawns on the last rank and pieces on the edges: no step may leave the board.
      "P2k4N/9/9/9/9/9/9/9/9/R3K1p1n w",
      "P2k4N/9/9/9/9/9/9/9/9/R3K1p1n b",
  };
  for (const char *szFen : szFens) {
    PositionStruct &pos = Load(szFen);
    std::vector<int> all = Moves(pos, true, true);
    for (int sqSrc = 0; sqSrc < 256; sqSrc++) {
      for (int sqDst = 0; sqDst < 256; sqDst++) {
        int mv = MOVE(sqSrc, sqDst);
        ASSERT_EQ(pos.LegalMove(mv), Contains(all, mv)) << szFen << " " << sqSrc << "-" << sqDst;
      }
    }
  }
  PositionStruct &pos = Load(cszStartFen);
  EXPECT_FALSE(pos.LegalMove(0));
  EXPECT_FALSE(pos.LegalMove(IccsToMove("e4e5")));  // empty source
  EXPECT_FALSE(pos.LegalMove(IccsToMove("h7e7")));  // the opponent's piece
  EXPECT_FALSE(pos.LegalMove(IccsToMove("e0e0")));
  EXPECT_FALSE(pos.LegalMove(MOVE(COORD_XY(3, 9), 0x00)));  // destination off the board
  EXPECT_FALSE(pos.LegalMove(-1));
  EXPECT_FALSE(pos.LegalMove(0x10000 + IccsToMove("h2e2")));
}

TEST_F(RulesTest, IsMate) {
  struct Case {
    const char *szFen;
    bool bMate;
  };
  const Case cases[] = {
      {cszStartFen, false},
      {"3k5/3R5/3R5/9/9/9/9/9/9/4K4 b", true},   // protected rook beside, e9 faces the king
      {"3k5/3R5/9/9/9/9/9/9/9/4K4 b", false},    // the rook can be taken
      {"3k5/8R/9/9/9/9/9/9/9/4K4 b", true},     // no check, yet no move: stalemate loses too
  };
  for (const Case &c : cases) {
    EXPECT_EQ(Load(c.szFen).IsMate(), c.bMate) << c.szFen;
  }
}

TEST_F(RulesTest, ChasedByCases) {
  struct Case {
    const char *szFen;
    const char *szMove;
    int nChased;
    const char *szWhy;
  };
  const Case cases[] = {
      {"4k4/9/9/9/9/2n6/9/9/R8/5K3 w", "a1c1", 5, "rook turns its file onto a free knight"},
      {"4k4/9/9/9/9/9/9/9/R5n2/5K3 w", "a1b1", 0, "attack along the rank it moved on"},
      {"4k4/9/9/9/9/2n6/2pp5/9/R8/5K3 w", "a1c1", 0, "the first piece is a protected pawn"},
      {"4k4/9/9/9/9/1pn6/9/9/R8/5K3 w", "a1c1", 0, "the knight is protected by a pawn"},
      {"4k4/9/9/9/2c6/2P6/C8/9/9/5K3 w", "a3c3", 0, "cannon on cannon is never a chase"},
      {"4k4/9/9/9/2n6/2P6/C8/9/9/5K3 w", "a3c3", 5, "cannon on a free knight"},
      {"4k4/9/9/3r5/3r5/9/9/N8/9/5K3 w", "a2b4", 8, "knight on a rook, protected or not"},
      {"4k4/9/9/9/9/9/9/N8/9/5K3 w", "a2b4", 0, "nothing to chase"},
      {"4k4/9/9/9/9/2p6/9/9/R8/5K3 w", "a1c1", 11, "rook on a free crossed pawn"},
      {"4k4/9/9/9/9/2r6/9/9/R8/5K3 w", "a1c1", 0, "rook on rook is never a chase"},
      {"4k4/9/9/9/9/9/9/9/R8/5K3 w", "a1a2", 0, "a rook moving along its file, empty rank"},
  };
  for (const Case &c : cases) {
    PositionStruct &pos = Load(c.szFen);
    int mv = IccsToMove(c.szMove);
    ASSERT_TRUE(pos.LegalMove(mv)) << c.szWhy;
    ASSERT_TRUE(pos.MakeMove(mv)) << c.szWhy;
    EXPECT_EQ(pos.ChasedBy(mv), c.nChased) << c.szWhy;
    if (pos.LastMove().ChkChs <= 0) {
      EXPECT_EQ(pos.LastMove().ChkChs, -c.nChased) << c.szWhy;
    }
  }
}

TEST_F(RulesTest, PerpetualCheckLoses) {
  Load("4k4/9/9/9/9/9/9/9/R8/5K3 w");
  ASSERT_TRUE(Play("a1a9"));
  const char *szCycle[4] = {"e9e8", "a9a8", "e8e9", "a8a9"};
  int nStatusBlack = -1, nStatusWhite = -1;
  for (int i = 0; i < 16; i++) {
    ASSERT_TRUE(Play(szCycle[i % 4])) << i;
    int nPlies = lpPos->nMoveNum - 1;
    // The position after White's check (rook a9, king e9) first occurs after ply 1.
    if (nPlies == 13) nStatusBlack = lpPos->RepStatus(3);
    if (nPlies < 13 && lpPos->sdPlayer == 1 && i % 4 == 3) {
      EXPECT_EQ(lpPos->RepStatus(3), 0);
    }
    if (nPlies == 16) nStatusWhite = lpPos->RepStatus(3);
  }
  EXPECT_EQ(nStatusBlack, 5);   // Black to move, White the perpetual checker: Black wins
  EXPECT_EQ(nStatusWhite, 3);   // White to move at the fourth occurrence: White loses
  EXPECT_EQ(lpPos->RepValue(3), lpPos->nDistance - 9900);
  EXPECT_EQ(lpPos->RepValue(5), 9900 - lpPos->nDistance);
}

TEST_F(RulesTest, PerpetualChaseLoses) {
  // The cannon follows the rook along rank 1, attacking it over the pawns on a3 and b3.
  Load("4k4/9/9/1r7/9/9/PP7/9/C8/5K3 w");
  const char *szCycle[4] = {"a1b1", "b6a6", "b1a1", "a6b6"};
  for (int i = 0; i < 12; i++) {
    ASSERT_TRUE(Play(szCycle[i % 4])) << i;
    if (i % 4 == 0 || i % 4 == 2) {
      EXPECT_EQ(lpPos->LastMove().ChkChs, -7) << i;
    }
    if (i % 4 == 1 || i % 4 == 3) {
      EXPECT_EQ(lpPos->LastMove().ChkChs, 0) << i;
    }
  }
  EXPECT_EQ(lpPos->RepStatus(3), 3);  // White to move has chased all along
  ASSERT_TRUE(Play(szCycle[0]));
  EXPECT_EQ(lpPos->RepStatus(3), 5);
}

TEST_F(RulesTest, CheckAndChaseInTurnIsNeither) {
  // White's rook checks from d5, then chases the free knight from a5: neither perpetual
  // check nor perpetual chase, so the repetition is a draw.
  Load("3k5/9/n8/9/R8/9/9/9/9/5K3 w");
  const char *szCycle[4] = {"a5d5", "d9e9", "d5a5", "e9d9"};
  for (int i = 0; i < 12; i++) {
    ASSERT_TRUE(Play(szCycle[i % 4])) << i;
    if (i % 4 == 0) {
      EXPECT_GT(lpPos->LastMove().ChkChs, 0);
    }
    if (i % 4 == 2) {
      EXPECT_EQ(lpPos->LastMove().ChkChs, -5);
    }
  }
  EXPECT_EQ(lpPos->RepStatus(3), 1);
}

TEST_F(RulesTest, MutualShufflingDraws) {
  Load("3k5/9/9/9/9/9/9/9/9/R3K4 w");
  const char *szCycle[4] = {"a0a1", "d9d8", "a1a0", "d8d9"};
  for (int i = 0; i < 12; i++) {
    ASSERT_TRUE(Play(szCycle[i % 4]));
    if (i < 11) {
      EXPECT_EQ(lpPos->RepStatus(3), 0) << i;
    }
  }
  EXPECT_EQ(lpPos->RepStatus(3), 1);
  EXPECT_EQ(lpPos->RepStatus(1), 1);
  EXPECT_EQ(lpPos->RepValue(1), lpPos->DrawValue());
  EXPECT_EQ(lpPos->DrawValue(), -20);  // even distance
  ASSERT_TRUE(Play("a0b0"));
  EXPECT_EQ(lpPos->DrawValue(), 20);
}

TEST_F(RulesTest, CaptureEndsTheRepetitionWalk) {
  // No position before a capture can recur, so only a key collision could match one. Forge
  // such a collision: the entry of ply 2, made by the side now to move, is given the current
  // key. The walk must stop at the capture of ply 3 and never reach it.
  Load("3k5/9/9/9/9/p8/P8/9/9/R3K4 w");
  ASSERT_TRUE(Play("a0a1 d9d8 a3a4 d8d9 a1a2"));
  ASSERT_GT(lpPos->rbsList[3].mvs.CptDrw, 0);
  EXPECT_EQ(lpPos->RepStatus(1), 0);
  lpPos->rbsList[2].zobr = lpPos->zobr;
  lpPos->ucRepHash[lpPos->zobr.dwKey & 4095] = 1;
  EXPECT_EQ(lpPos->RepStatus(1), 0) << "a position before the capture was compared";
  // The same forgery after the capture is found: the walk itself works.
  lpPos->rbsList[4].zobr = lpPos->zobr;
  EXPECT_EQ(lpPos->RepStatus(1), 1);
}

TEST_F(RulesTest, NullMoveEndsTheRepetitionWalk) {
  Load("3k5/9/9/9/9/9/9/9/9/R3K4 w");
  ASSERT_TRUE(Play("a0a1 d9d8 a1a0 d8d9"));
  EXPECT_EQ(lpPos->RepStatus(1), 1);
  lpPos->NullMove();
  lpPos->NullMove();
  EXPECT_EQ(lpPos->RepStatus(1), 0);  // the same position, but across null moves
  lpPos->UndoNullMove();
  lpPos->UndoNullMove();
  EXPECT_EQ(lpPos->RepStatus(1), 1);
}

TEST_F(RulesTest, IsDrawByMaterial) {
  struct Case {
    const char *szFen;
    bool bDraw;
  };
  const Case cases[] = {
      {"2bak4/4a4/4b4/9/9/9/9/4B4/4A4/3AKB3 w", true},
      {"3ak4/9/9/9/9/9/9/9/9/3AK4 w", true},
      {"3ak4/9/9/9/9/9/9/9/9/P2AK4 w", false},
      {"3ak4/9/9/9/9/9/9/9/9/N2AK4 w", false},
      {cszStartFen, false},
  };
  for (const Case &c : cases) EXPECT_EQ(Load(c.szFen).IsDraw(), c.bDraw) << c.szFen;
}

TEST_F(RulesTest, GoodCapAndNullConditions) {
  struct Case {
    const char *szFen;
    const char *szMove;
    bool bGood;
  };
  const Case cases[] = {
      {"4k4/9/9/9/p8/9/9/9/9/R4K3 w", "a0a5", true},     // undefended
      {"4k4/9/2b6/9/p8/9/9/9/9/R4K3 w", "a0a5", false},  // defended, worth less
      {"4k4/9/9/9/3rr4/3P5/9/9/9/5K3 w", "d4d5", true},  // defended, worth more
      {"4k4/9/9/9/9/9/9/9/9/R4K3 w", "a0a5", false},     // not a capture
  };
  for (const Case &c : cases) EXPECT_EQ(Load(c.szFen).GoodCap(IccsToMove(c.szMove)), c.bGood);

  PositionStruct &pos = Load(cszStartFen);
  pos.vlWhite = 201;
  pos.vlBlack = 401;
  EXPECT_TRUE(pos.NullOkay());
  EXPECT_FALSE(pos.NullSafe());
  pos.ChangeSide();
  EXPECT_TRUE(pos.NullSafe());
  pos.vlBlack = 400;
  EXPECT_FALSE(pos.NullSafe());
  pos.vlBlack = 200;
  EXPECT_FALSE(pos.NullOkay());
}

}  // namespace
