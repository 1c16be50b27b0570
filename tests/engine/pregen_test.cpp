// Board geometry helpers, the slide and step tables, the random stream and the key tables.
#include <cstring>
#include <memory>

#include "tests/engine/engine_test_util.h"

namespace {

using engine_test::EngineTest;

TEST(BitHelpers, ScansAndCounts) {
  struct Case {
    uint32_t x;
    int nBsf, nBsr, nPop;
  };
  const Case cases[] = {
      {0, 32, 32, 0},          {1, 0, 0, 1},   {0x10000, 16, 16, 1},
      {0x18000, 15, 16, 2},    {0x80000000u, 31, 31, 1},
      {0xFFFFFFFFu, 0, 31, 32}, {0x00F0, 4, 7, 4},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(Bsf(c.x), c.nBsf) << c.x;
    EXPECT_EQ(Bsr(c.x), c.nBsr) << c.x;
    EXPECT_EQ(PopCnt32(c.x), c.nPop) << c.x;
    EXPECT_EQ(PopCnt16(c.x), PopCnt32(c.x & 0xFFFF)) << c.x;
  }
  EXPECT_EQ(BitScan(0), 32);
  for (int i = 0; i < 32; i++) EXPECT_EQ(BitScan(uint32_t(1) << i), i);
}

TEST(SquareHelpers, GeometryCases) {
  EXPECT_EQ(KNIGHT_PIN(0x33, 0x34), 0x33);  // not a knight jump
  EXPECT_EQ(KNIGHT_PIN(0x33, 0x54), 0x43);  // leg straight below the source
  EXPECT_EQ(KNIGHT_PIN(0x33, 0x45), 0x34);  // leg beside the source
  EXPECT_EQ(SQUARE_MIRROR(0x33), 0x3B);
  EXPECT_EQ(SQUARE_MIRROR(0x00), 0);
  EXPECT_EQ(SQUARE_FLIP(0x33), 0xCB);
  EXPECT_TRUE(KING_SPAN(0xB7, 0xA7));
  EXPECT_TRUE(ADVISOR_SPAN(0xB7, 0xA6));
  EXPECT_TRUE(BISHOP_SPAN(0xC5, 0xA7));
  EXPECT_FALSE(KING_SPAN(0xB7, 0xA6));
  EXPECT_EQ(BISHOP_PIN(0xC5, 0xA7), 0xB6);
  EXPECT_TRUE(HOME_HALF(0x83, 0));
  EXPECT_TRUE(AWAY_HALF(0x73, 0));
  EXPECT_TRUE(HOME_HALF(0x73, 1));
  EXPECT_EQ(SQUARE_FORWARD(0x97, 0), 0x87);
  EXPECT_EQ(SQUARE_FORWARD(0x67, 1), 0x77);
  EXPECT_EQ(SQUARE_BACKWARD(0x97, 0), 0xA7);
  EXPECT_EQ(MOVE_MIRROR(MOVE(0xC4, 0xA5)), MOVE(0xCA, 0xA9));

  int nBoard = 0, nFort = 0;
  for (int sq = 0; sq < 256; sq++) {
    nBoard += IN_BOARD(sq);
    nFort += IN_FORT(sq);
    if (IN_BOARD(sq)) {
      EXPECT_EQ(SQUARE_MIRROR(SQUARE_MIRROR(sq)), sq);
      EXPECT_TRUE(IN_BOARD(SQUARE_FLIP(sq)));
    }
  }
  EXPECT_EQ(nBoard, 90);
  EXPECT_EQ(nFort, 18);
}

TEST(PieceTables, TypesValuesAndTags) {
  const int cnTypes[16] = {0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 6, 6, 6};
  const int cnValues[7] = {5, 1, 1, 3, 4, 3, 2};
  for (int i = 0; i < 16; i++) {
    EXPECT_EQ(PIECE_TYPE(16 + i), cnTypes[i]);
    EXPECT_EQ(PIECE_TYPE(32 + i), cnTypes[i]);
    EXPECT_EQ(SIMPLE_VALUE(16 + i), cnValues[cnTypes[i]]);
    EXPECT_EQ(SIMPLE_VALUE(32 + i), cnValues[cnTypes[i]]);
    EXPECT_EQ(PIECE_TYPE(i), 0);
    EXPECT_EQ(SIMPLE_VALUE(i), 0);
  }
  EXPECT_EQ(BOTH_BITPIECE(0xFFE0), 0xFFE0FFE0u);
  EXPECT_EQ(BIT_PIECE(32), 0x10000u);
  EXPECT_EQ(SIDE_VALUE(1, 7), -7);
}

TEST_F(EngineTest, RankSlideRecords) {
  // A rook alone on its rank at file position 0.
  const SlideMoveStruct &smv = PreGen.smvRankMoveTab[0][1];
  const SlideMaskStruct &sms = PreGen.smsRankMaskTab[0][1];
  EXPECT_EQ(smv.ucNonCap[0], 11);
  EXPECT_EQ(smv.ucNonCap[1], 3);
  for (int d = 0; d < 2; d++) {
    EXPECT_EQ(smv.ucRookCap[d], 3);
    EXPECT_EQ(smv.ucCannonCap[d], 3);
    EXPECT_EQ(smv.ucSuperCap[d], 3);
  }
  EXPECT_EQ(sms.wNonCap, 0x1FE);
  EXPECT_EQ(sms.wRookCap | sms.wCannonCap | sms.wSuperCap, 0);

  // Pieces at file positions 1 and 4, the slider at 1.
  const SlideMoveStruct &smv2 = PreGen.smvRankMoveTab[1][0x12];
  EXPECT_EQ(smv2.ucNonCap[0], 6);
  EXPECT_EQ(smv2.ucRookCap[0], 7);
  EXPECT_EQ(smv2.ucCannonCap[0], 4);
  EXPECT_EQ(smv2.ucSuperCap[0], 4);
  EXPECT_EQ(smv2.ucNonCap[1], 3);
  EXPECT_EQ(smv2.ucRookCap[1], 4);
  EXPECT_EQ(smv2.ucCannonCap[1], 4);

  // Screens both ways: position 4 with pieces at 0, 2, 3, 6, 7, 8.
  const int m = 0x1CD | (1 << 4);
  const SlideMoveStruct &smv3 = PreGen.smvRankMoveTab[4][m];
  const SlideMaskStruct &sms3 = PreGen.smsRankMaskTab[4][m];
  EXPECT_EQ(smv3.ucNonCap[0], 8);
  EXPECT_EQ(smv3.ucRookCap[0], 9);
  EXPECT_EQ(smv3.ucCannonCap[0], 10);
  EXPECT_EQ(smv3.ucSuperCap[0], 11);
  EXPECT_EQ(smv3.ucNonCap[1], 7);
  EXPECT_EQ(smv3.ucRookCap[1], 6);
  EXPECT_EQ(smv3.ucCannonCap[1], 5);
  EXPECT_EQ(smv3.ucSuperCap[1], 3);
  EXPECT_EQ(sms3.wNonCap, 1 << 5);
  EXPECT_EQ(sms3.wRookCap, (1 << 6) | (1 << 3));
  EXPECT_EQ(sms3.wCannonCap, (1 << 7) | (1 << 2));
  EXPECT_EQ(sms3.wSuperCap, (1 << 8) | (1 << 0));
}

TEST_F(EngineTest, FileSlideRecordsHoldRankDisplacements) {
  // A piece at rank position 9 (rank 12) with pieces at rank positions 0 and 5.
  const SlideMoveStruct &smv = PreGen.smvFileMoveTab[9][(1 << 0) | (1 << 5) | (1 << 9)];
  EXPECT_EQ(smv.ucNonCap[0], 0xC0);  // nothing below: the piece itself
  EXPECT_EQ(smv.ucNonCap[1], 0x90);
  EXPECT_EQ(smv.ucRookCap[1], 0x80);
  EXPECT_EQ(smv.ucCannonCap[1], 0x30);
  EXPECT_EQ(smv.ucSuperCap[1], 0xC0);
  // Every mask stays within the line.
  for (int p = 0; p < 10; p++) {
    for (int m = 0; m < 1024; m++) {
      const SlideMaskStruct &sms = PreGen.smsFileMaskTab[p][m];
      ASSERT_LT(sms.wNonCap | sms.wRookCap | sms.wCannonCap | sms.wSuperCap, 1 << 10);
      ASSERT_EQ(sms.wNonCap & (1 << p), 0);
    }
  }
}

int ListLength(const uint8_t *lpuc) {
  int n = 0;
  while (lpuc[n] != 0) n++;
  return n;
}

TEST_F(EngineTest, StepLists) {
  EXPECT_EQ(ListLength(PreGen.ucsqKingMoves[COORD_XY(6, 12)]), 2);     // palace corner
  EXPECT_EQ(ListLength(PreGen.ucsqAdvisorMoves[COORD_XY(7, 11)]), 4);  // palace centre
  EXPECT_EQ(ListLength(PreGen.ucsqAdvisorMoves[COORD_XY(6, 12)]), 1);
  EXPECT_EQ(ListLength(PreGen.ucsqKingMoves[0]), 0);                    // off the board
  // A bishop on White's river bank has no targets across the river.
  const uint8_t *lpBishop = PreGen.ucsqBishopMoves[COORD_XY(5, 8)];
  ASSERT_EQ(ListLength(lpBishop), 2);
  for (int i = 0; i < 2; i++) {
    EXPECT_TRUE(WHITE_HALF(lpBishop[i]));
    EXPECT_EQ(PreGen.ucsqBishopPins[COORD_XY(5, 8)][i], BISHOP_PIN(COORD_XY(5, 8), lpBishop[i]));
  }
  // Knight lists in delta order, with their legs.
  const int sqKnight = COORD_XY(7, 7);
  const int ccDelta[8] = {-33, -31, -18, -14, 14, 18, 31, 33};
  ASSERT_EQ(ListLength(PreGen.ucsqKnightMoves[sqKnight]), 8);
  for (int i = 0; i < 8; i++) {
    EXPECT_EQ(PreGen.ucsqKnightMoves[sqKnight][i], sqKnight + ccDelta[i]);
    EXPECT_EQ(PreGen.ucsqKnightPins[sqKnight][i], KNIGHT_PIN(sqKnight, sqKnight + ccDelta[i]));
  }
  EXPECT_EQ(ListLength(PreGen.ucsqKnightMoves[COORD_XY(3, 3)]), 2);  // corner

  struct PawnCase {
    int sd, x, y;
    std::vector<int> targets;
  };
  const PawnCase pawns[] = {
      {0, 5, 9, {COORD_XY(5, 8)}},                                   // before the river
      {0, 5, 7, {COORD_XY(5, 6), COORD_XY(4, 7), COORD_XY(6, 7)}},   // across, forward first
      {0, 5, 3, {COORD_XY(4, 3), COORD_XY(6, 3)}},                   // on Black's back rank
      {0, 3, 5, {COORD_XY(3, 4), COORD_XY(4, 5)}},                   // edge file
      {1, 5, 6, {COORD_XY(5, 7)}},
      {1, 11, 8, {COORD_XY(11, 9), COORD_XY(10, 8)}},
  };
  for (const PawnCase &c : pawns) {
    const uint8_t *lp = PreGen.ucsqPawnMoves[c.sd][COORD_XY(c.x, c.y)];
    ASSERT_EQ(ListLength(lp), static_cast<int>(c.targets.size())) << c.x << "," << c.y;
    for (size_t i = 0; i < c.targets.size(); i++) EXPECT_EQ(lp[i], c.targets[i]);
  }
}

TEST(Rc4, PublishedKeystream) {
  // The RC4 test vector for the key "Key": EB 9F 77 81 B7 34 CA 72 A7 19.
  RC4Struct rc4;
  rc4.Init("Key", 3);
  const uint8_t ucExpected[10] = {0xEB, 0x9F, 0x77, 0x81, 0xB7, 0x34, 0xCA, 0x72, 0xA7, 0x19};
  for (uint8_t uc : ucExpected) EXPECT_EQ(rc4.NextByte(), uc);
  rc4.Init("Key", 3);
  EXPECT_EQ(rc4.NextLong(), 0x81779FEBu);  // the first four bytes, least significant first
}

// The search's stream is keyed by four zero bytes and the low 32 bits of the clock in
// milliseconds, least significant byte first.
TEST(Rc4, RandomSeedIsTheClockInMilliseconds) {
  int64_t tBefore = GetTime();
  RC4Struct rc4;
  rc4.InitRand();
  int64_t tAfter = GetTime();
  ASSERT_LE(tBefore, tAfter);
  uint8_t ucStream[16];
  for (uint8_t &uc : ucStream) uc = rc4.NextByte();
  bool bFound = false;
  for (int64_t t = tBefore; t <= tAfter && !bFound; t++) {
    uint32_t dwTime = static_cast<uint32_t>(t);
    const uint8_t ucKey[8] = {0, 0, 0, 0, static_cast<uint8_t>(dwTime), static_cast<uint8_t>(dwTime >> 8),
                              static_cast<uint8_t>(dwTime >> 16), static_cast<uint8_t>(dwTime >> 24)};
    RC4Struct rc4Time;
    rc4Time.Init(ucKey, 8);
    bFound = true;
    for (uint8_t uc : ucStream) bFound = bFound && rc4Time.NextByte() == uc;
  }
  EXPECT_TRUE(bFound) << "no clock reading between " << tBefore << " and " << tAfter;
}

TEST(PreGenTables, FilledOnceAndPreEvaluateWritesEveryEntryItReads) {
  PreGenInit();
  auto lpFirst = std::make_unique<PreGenStruct>(PreGen);
  PreGenInit();
  EXPECT_EQ(0, std::memcmp(lpFirst.get(), &PreGen, sizeof(PreGenStruct)));

  // Nothing clears PreEval between positions any more: what PreEvaluate leaves must not depend on
  // what was there before it, for any position.
  auto lpPos = std::make_unique<PositionStruct>();
  for (const char *szFen : {cszStartFen, "3ak4/4a4/9/9/9/9/9/4B4/4A4/3AK1R2 w - - 0 1",
                            "rnbakab1r/9/1c4nc1/p1p1p1p1p/9/9/P1P1P1P1P/1C2B2C1/9/RN1AKABNR b - - 0 1"}) {
    lpPos->FromFen(szFen);
    std::memset(&PreEval, 0, sizeof(PreEval));
    lpPos->PreEvaluate();
    auto lpClean = std::make_unique<PreEvalStruct>(PreEval);
    std::memset(&PreEval, 0xab, sizeof(PreEval));
    lpPos->PreEvaluate();
    EXPECT_EQ(PreEval.vlAdvanced, lpClean->vlAdvanced) << szFen;
    for (int pt = 0; pt < 7; pt++) {
      for (int sq = 0; sq < 256; sq++) {
        if (!IN_BOARD(sq)) continue;
        ASSERT_EQ(PreEval.ucvlWhitePieces[pt][sq], lpClean->ucvlWhitePieces[pt][sq]) << szFen << " " << pt << " " << sq;
        ASSERT_EQ(PreEval.ucvlBlackPieces[pt][sq], lpClean->ucvlBlackPieces[pt][sq]) << szFen << " " << pt << " " << sq;
      }
    }
  }

  engine_test::InitTables();
}

// The opening book names positions by these keys, so their order in the stream is fixed: the
// player key first, then type by type (outer) and square by square (inner), off-board squares
// included, each triple drawn as key, lock 0, lock 1.
TEST(PreGenTables, KeysAreTheZeroKeyStreamInTableOrder) {
  PreGenInit();
  RC4Struct rc4;
  rc4.InitZero();
  auto expectNext = [&rc4](const ZobristStruct &zobr, const char *szWhat, int pt, int sq) {
    uint32_t dwKey = rc4.NextLong(), dwLock0 = rc4.NextLong(), dwLock1 = rc4.NextLong();
    EXPECT_EQ(zobr.dwKey, dwKey) << szWhat << " [" << pt << "][" << sq << "]";
    EXPECT_EQ(zobr.dwLock0, dwLock0) << szWhat << " [" << pt << "][" << sq << "]";
    EXPECT_EQ(zobr.dwLock1, dwLock1) << szWhat << " [" << pt << "][" << sq << "]";
    return zobr.dwKey == dwKey && zobr.dwLock0 == dwLock0 && zobr.dwLock1 == dwLock1;
  };
  ASSERT_TRUE(expectNext(PreGen.zobrPlayer, "zobrPlayer", 0, 0));
  for (int pt = 0; pt < 14; pt++) {
    for (int sq = 0; sq < 256; sq++) {
      ASSERT_TRUE(expectNext(PreGen.zobrTable[pt][sq], "zobrTable", pt, sq));
    }
  }
  // A zero key of any length gives the same permutation; InitZero is that stream.
  RC4Struct rc4Long;
  const uint8_t ucZeros[16] = {};
  rc4Long.Init(ucZeros, 16);
  rc4.InitZero();
  for (int i = 0; i < 64; i++) ASSERT_EQ(rc4.NextByte(), rc4Long.NextByte()) << i;
  engine_test::InitTables();
}

}  // namespace
