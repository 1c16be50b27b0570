// Position record: FEN loading, make/undo round trips, refused moves, counters, mirroring.
#include <memory>

#include "tests/engine/engine_test_util.h"

namespace {

using engine_test::ExpectConsistent;
using engine_test::SameRecord;

class PositionTest : public engine_test::PositionFixture {};

TEST_F(PositionTest, StartFen) {
  PositionStruct &pos = Load(cszStartFen);
  EXPECT_EQ(pos.dwBitPiece, 0xFFFFFFFFu);
  EXPECT_EQ(pos.sdPlayer, 0);
  EXPECT_EQ(pos.nMoveNum, 1);
  EXPECT_EQ(pos.nDistance, 0);
  EXPECT_EQ(pos.ucsqPieces[16], COORD_XY(7, 12));  // White king e0
  EXPECT_EQ(pos.ucsqPieces[32], COORD_XY(7, 3));
  EXPECT_EQ(pos.ucsqPieces[25], COORD_XY(4, 10));  // first White cannon b2
  EXPECT_EQ(pos.LastMove().dwmv, 0u);
  ExpectConsistent(pos);
  char szFen[128];
  pos.ToFen(szFen);
  EXPECT_STREQ(szFen, cszStartFen);
}

TEST_F(PositionTest, FenOddInput) {
  struct Case {
    const char *szFen;
    int sdPlayer;
    int nPieces;
  };
  const Case cases[] = {
      {"", 0, 0},
      {"rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNR", 0, 32},  // no side
      {"rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNR w", 0, 32},
      {"rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNR b - - 0 1", 1, 32},
      {"4k4/9/9/9/9/9/9/9/9/4K4/b", 1, 2},          // side right after the tenth "/"
      {"4k4/9/9/9/9/9/9/9/9/4K4/9/9/RRR w", 0, 2},  // rows beyond the tenth are not read
      {"PPPPPPP/9/9/9/9/9/9/9/9/9 w", 0, 5},         // only five pawns fit
      {"4kX4/9/9/9/9/9/9/9/9/4K4 w", 0, 2},          // unknown letter: no piece, one point
      {"RNBAKABNRRRR/9/9/9/9/9/9/9/9/9 w", 0, 9},    // letters beyond file i are ignored
      {"1/2/3 b", 1, 0},
      {"\x01\x7f\xff~~ b", 1, 0},
      {"9K/9/9/9/9/9/9/9/9/9 w", 0, 1},              // "9" stops at file i
      {"9R1R/9/9/9/9/9/9/9/9/9 w", 0, 1},            // a run never goes back onto file i
      {"8R2C3P/9/9/9/9/9/9/9/9/9 w", 0, 1},
  };
  for (const Case &c : cases) {
    PositionStruct &pos = Load(c.szFen);
    EXPECT_EQ(pos.sdPlayer, c.sdPlayer) << c.szFen;
    EXPECT_EQ(PopCnt32(pos.dwBitPiece), c.nPieces) << c.szFen;
    EXPECT_EQ(pos.nMoveNum, 1);
    ExpectConsistent(pos);
  }
  EXPECT_EQ(Load("9K/9/9/9/9/9/9/9/9/9 w").ucpcSquares[COORD_XY(11, 3)], 16);
  // A letter that names no piece still takes its point; any other character takes none.
  struct Square {
    const char *szFen;
    int x, pc;
  };
  const Square squares[] = {
      {"Xk7/9/9/9/9/9/9/9/9/9 w", 4, 32},
      {"xK7/9/9/9/9/9/9/9/9/9 w", 4, 16},
      {"-0.k8/9/9/9/9/9/9/9/9/9 w", 3, 32},
      {"2Ek6/9/9/9/9/9/9/9/9/9 w", 6, 32},  // "E" is a bishop
  };
  for (const Square &c : squares) {
    EXPECT_EQ(Load(c.szFen).ucpcSquares[COORD_XY(c.x, 3)], c.pc) << c.szFen;
  }
  lpPos->FromFen(nullptr);
  EXPECT_EQ(lpPos->dwBitPiece, 0u);
}

TEST_F(PositionTest, SurplusPiecesSpillIntoNextCodes) {
  // Three advisors before any bishop: the third takes code 19, so the first bishop is dropped.
  PositionStruct &pos = Load("AAAB1K3/9/9/9/9/9/9/9/9/9 w");
  EXPECT_EQ(pos.ucpcSquares[COORD_XY(3, 3)], 17);
  EXPECT_EQ(pos.ucpcSquares[COORD_XY(4, 3)], 18);
  EXPECT_EQ(pos.ucpcSquares[COORD_XY(5, 3)], 19);
  EXPECT_EQ(pos.ucpcSquares[COORD_XY(6, 3)], 0);  // bishop finds 19 taken
  EXPECT_EQ(pos.ucpcSquares[COORD_XY(8, 3)], 16);
  // A second king spills into the first advisor code.
  PositionStruct &pos2 = Load("KK7/9/9/9/9/9/9/9/9/9 w");
  EXPECT_EQ(pos2.ucpcSquares[COORD_XY(4, 3)], 17);
  ExpectConsistent(pos2);
}

TEST_F(PositionTest, BlackToMoveKeyIncludesPlayer) {
  PositionStruct &pos = Load("4k4/9/9/9/9/9/9/9/9/4K4 b");
  EXPECT_EQ(pos.sdPlayer, 1);
  ExpectConsistent(pos);  // recomputed key includes zobrPlayer for Black
}

TEST_F(PositionTest, MakeUndoRestoresEveryBit) {
  struct Case {
    const char *szFen;
    const char *szMove;
    bool bCapture, bCheck;
  };
  const Case cases[] = {
      {cszStartFen, "h2e2", false, false},
      {cszStartFen, "b2b9", true, false},  // cannon takes the knight over the cannon screen
      {"3k5/9/9/9/9/9/9/9/9/R3K4 w", "a0d0", false, true},
      {"3k5/9/9/9/9/9/9/9/9/R2nK4 w", "a0d0", true, true},
      {"3ak4/9/9/9/9/9/9/9/9/3R1K3 w", "d0d9", true, true},
  };
  for (const Case &c : cases) {
    PositionStruct &pos = Load(c.szFen);
    auto lpBefore = std::make_unique<PositionStruct>(pos);
    int mv = IccsToMove(c.szMove);
    ASSERT_TRUE(pos.LegalMove(mv)) << c.szMove;
    ASSERT_TRUE(pos.MakeMove(mv)) << c.szMove;
    ExpectConsistent(pos);
    EXPECT_EQ(pos.LastMove().CptDrw > 0, c.bCapture) << c.szMove;
    EXPECT_EQ(pos.LastMove().ChkChs > 0, c.bCheck) << c.szMove;
    EXPECT_EQ(static_cast<int32_t>(pos.LastMove().dwmv) > 0x00FFFFFF, c.bCheck);
    // The word is the move, then CptDrw in bits 16..23 and ChkChs in bits 24..31.
    MoveStruct mvs = pos.LastMove();
    EXPECT_EQ(mvs.dwmv, static_cast<uint32_t>(mv) | (uint32_t(uint8_t(mvs.CptDrw)) << 16) |
                            (uint32_t(uint8_t(mvs.ChkChs)) << 24));
    if (c.bCapture) {
      EXPECT_EQ(mvs.CptDrw, lpBefore->ucpcSquares[DST(mv)]) << c.szMove;
    }
    pos.UndoMakeMove();
    EXPECT_TRUE(SameRecord(pos, *lpBefore)) << c.szFen << " " << c.szMove;
  }
  // The same holds for a null move.
  PositionStruct &pos = Load(cszStartFen);
  auto lpBefore = std::make_unique<PositionStruct>(pos);
  pos.NullMove();
  EXPECT_EQ(pos.sdPlayer, 1);
  ExpectConsistent(pos);
  pos.UndoNullMove();
  EXPECT_TRUE(SameRecord(pos, *lpBefore));
}

TEST_F(PositionTest, RefusedMovesLeaveTheRecordUnchanged) {
  struct Case {
    const char *szFen;
    const char *szMove;
  };
  const Case cases[] = {
      {"4k4/9/9/9/9/9/9/4r4/4N4/4K4 w", "e1c2"},  // the knight shields the king from the rook
      {"4k4/9/9/9/9/9/9/9/4N4/4K4 w", "e1c2"},   // the kings would face each other
      {"4k4/9/9/9/9/9/9/9/9/3K5 w", "d0e0"},     // the king steps onto the open file
      {"3k5/9/9/9/5r3/9/9/9/9/4K4 w", "e0f0"},   // walking onto the rook's file
  };
  for (const Case &c : cases) {
    PositionStruct &pos = Load(c.szFen);
    auto lpBefore = std::make_unique<PositionStruct>(pos);
    int mv = IccsToMove(c.szMove);
    ASSERT_TRUE(pos.LegalMove(mv)) << c.szMove;
    EXPECT_FALSE(pos.MakeMove(mv)) << c.szFen << " " << c.szMove;
    EXPECT_TRUE(SameRecord(pos, *lpBefore)) << c.szFen << " " << c.szMove;
  }
}

TEST_F(PositionTest, NoCaptureCounter) {
  // Rooks shuffle; a capture resets, a check and its answer hold the counter.
  PositionStruct &pos = Load("3k5/9/9/9/r8/9/9/9/9/R4K3 w");
  ASSERT_TRUE(Play(pos, "a0a5"));  // capture
  EXPECT_EQ(pos.LastMove().CptDrw, 32 + 7);
  ASSERT_TRUE(Play(pos, "d9d8"));
  EXPECT_EQ(pos.LastMove().CptDrw, -1);
  ASSERT_TRUE(Play(pos, "a5a4"));
  EXPECT_EQ(pos.LastMove().CptDrw, -2);
  ASSERT_TRUE(Play(pos, "d8d9"));
  EXPECT_EQ(pos.LastMove().CptDrw, -3);
  ASSERT_TRUE(Play(pos, "a4d4"));  // check
  EXPECT_GT(pos.LastMove().ChkChs, 0);
  EXPECT_EQ(pos.LastMove().CptDrw, -3);
  ASSERT_TRUE(Play(pos, "d9e9"));  // the answer to the check
  EXPECT_EQ(pos.LastMove().CptDrw, -3);
  ASSERT_TRUE(Play(pos, "d4a4"));
  EXPECT_EQ(pos.LastMove().CptDrw, -4);

  // A position loaded in check records its checker in the reset entry, so the answer to that
  // check holds the counter at 0.
  PositionStruct &posCheck = Load("3k5/9/9/9/9/9/9/9/9/3R1K3 b");
  EXPECT_EQ(posCheck.LastMove().ChkChs, 23);
  EXPECT_EQ(posCheck.LastMove().wmv, 0);
  ASSERT_TRUE(Play(posCheck, "d9e9"));
  EXPECT_EQ(posCheck.LastMove().CptDrw, 0);
  ASSERT_TRUE(Play(posCheck, "d0d1"));
  EXPECT_EQ(posCheck.LastMove().CptDrw, -1);

  // Once -100 is reached it stays there; IsDraw reports it.
  PositionStruct &pos2 = Load("3k5/9/9/9/9/9/9/9/9/R3K4 w");
  const char *szCycle[4] = {"a0a1", "d9d8", "a1a0", "d8d9"};
  for (int i = 0; i < 99; i++) ASSERT_TRUE(Play(pos2, szCycle[i % 4])) << i;
  EXPECT_EQ(pos2.LastMove().CptDrw, -99);
  EXPECT_FALSE(pos2.IsDraw());
  for (int i = 99; i < 104; i++) {
    ASSERT_TRUE(Play(pos2, szCycle[i % 4])) << i;
    EXPECT_EQ(pos2.LastMove().CptDrw, -100);
  }
  EXPECT_TRUE(pos2.IsDraw());
}

TEST_F(PositionTest, RollbackListLimitAndFilterBytes) {
  PositionStruct &pos = Load("3k5/9/9/9/9/9/9/9/9/R3K4 w");
  const char *szCycle[4] = {"a0a1", "d9d8", "a1a0", "d8d9"};
  for (int i = 0; i < MAX_MOVE_NUM - 1; i++) {
    ASSERT_TRUE(pos.MakeMove(IccsToMove(szCycle[i % 4]))) << i;
  }
  EXPECT_EQ(pos.nMoveNum, MAX_MOVE_NUM);
  auto lpFull = std::make_unique<PositionStruct>(pos);
  EXPECT_FALSE(pos.MakeMove(IccsToMove(szCycle[(MAX_MOVE_NUM - 1) % 4])));  // the 1024th is refused
  EXPECT_TRUE(SameRecord(pos, *lpFull));
  EXPECT_TRUE(pos.IsMate());
  EXPECT_TRUE(pos.IsDraw());
}

TEST_F(PositionTest, FilterByteAfterPly256IsNotClearedByUndo) {
  // A fresh key at nMoveNum 301 stores 301 & 255 = 45; undo compares it with 301 and keeps it.
  PositionStruct &pos = Load("3k5/9/9/9/9/9/9/9/9/R3K4 w");
  const char *szCycle[4] = {"a0a1", "d9d8", "a1a0", "d8d9"};
  for (int i = 0; i < 300; i++) ASSERT_TRUE(pos.MakeMove(IccsToMove(szCycle[i % 4])));
  ASSERT_EQ(pos.nMoveNum, 301);
  uint8_t &ucRep = pos.ucRepHash[pos.zobr.dwKey & 4095];
  ucRep = 0;  // pretend this key has not been seen, as for a position reached first now
  ASSERT_TRUE(pos.MakeMove(IccsToMove("a0b0")));
  EXPECT_EQ(ucRep, 301 & 255);
  pos.UndoMakeMove();
  EXPECT_EQ(ucRep, 301 & 255);
  // Below 256 the same round trip clears the byte.
  PositionStruct &pos2 = Load("3k5/9/9/9/9/9/9/9/9/R3K4 w");
  ASSERT_TRUE(pos2.MakeMove(IccsToMove("a0b0")));
  EXPECT_EQ(pos2.ucRepHash[pos2.rbsList[1].zobr.dwKey & 4095], 1);
  pos2.UndoMakeMove();
  EXPECT_EQ(pos2.ucRepHash[pos2.zobr.dwKey & 4095], 0);
  // A mark set at ply 256 is 0, the same as no mark.
  PositionStruct &pos3 = Load("3k5/9/9/9/9/9/9/9/9/R3K4 w");
  for (int i = 0; i < 255; i++) ASSERT_TRUE(pos3.MakeMove(IccsToMove(szCycle[i % 4])));
  ASSERT_EQ(pos3.nMoveNum, 256);
  pos3.ucRepHash[pos3.zobr.dwKey & 4095] = 0;
  ASSERT_TRUE(pos3.MakeMove(IccsToMove("d8d7")));
  EXPECT_EQ(pos3.ucRepHash[pos3.rbsList[256].zobr.dwKey & 4095], 0);
}

TEST_F(PositionTest, MirrorReflectsBoardAndHistory) {
  PositionStruct &pos = Load(cszStartFen);
  ASSERT_TRUE(Play(pos, "h2e2 h9g7 h0g2"));
  auto lpMirror = std::make_unique<PositionStruct>(pos);
  lpMirror->Mirror();
  ExpectConsistent(*lpMirror);
  EXPECT_EQ(lpMirror->nMoveNum, 4);
  EXPECT_EQ(lpMirror->sdPlayer, 1);
  for (int sq = 0; sq < 256; sq++) {
    if (IN_BOARD(sq)) {
      EXPECT_EQ(lpMirror->ucpcSquares[SQUARE_MIRROR(sq)], pos.ucpcSquares[sq]);
    }
  }
  for (int i = 1; i < 4; i++) {
    EXPECT_EQ(lpMirror->rbsList[i].mvs.wmv, MOVE_MIRROR(pos.rbsList[i].mvs.wmv));
  }
  // Mirroring twice gives the original record.
  lpMirror->Mirror();
  EXPECT_TRUE(SameRecord(*lpMirror, pos));

  // A null move in the history is undone and made again as a null move.
  pos.NullMove();
  ASSERT_TRUE(Play(pos, "a3a4"));
  auto lpNull = std::make_unique<PositionStruct>(pos);
  lpNull->Mirror();
  ExpectConsistent(*lpNull);
  EXPECT_EQ(lpNull->nMoveNum, 6);
  EXPECT_EQ(lpNull->rbsList[4].mvs.dwmv, 0u);
  EXPECT_EQ(lpNull->rbsList[5].mvs.wmv, MOVE_MIRROR(IccsToMove("a3a4")));
  lpNull->Mirror();
  EXPECT_TRUE(SameRecord(*lpNull, pos));
}

}  // namespace
