// Helpers shared by the engine tests: a fresh table set, a position fixture, invariant checks,
// move lookup.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Classes/engine/iccs.h"
#include "Classes/engine/position.h"

namespace engine_test {

// PreGen filled and PreEval given non-zero, asymmetric values so that the running sums are
// exercised (the real values come from the pre-evaluation, which these tests do not need).
inline void InitTables() {
  PreGenInit();
  for (int pt = 0; pt < 7; pt++) {
    for (int sq = 0; sq < 256; sq++) {
      PreEval.ucvlWhitePieces[pt][sq] = IN_BOARD(sq) ? static_cast<uint8_t>((sq * 7 + pt * 31) & 255) : 0;
      PreEval.ucvlBlackPieces[pt][sq] = IN_BOARD(sq) ? static_cast<uint8_t>((sq * 13 + pt * 17) & 255) : 0;
    }
  }
}

class EngineTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { InitTables(); }
};

// One position per test, on the heap (a position record is too large for the stack).
class PositionFixture : public EngineTest {
 protected:
  void SetUp() override { lpPos = std::make_unique<PositionStruct>(); }
  PositionStruct &Load(const char *szFen) {
    lpPos->FromFen(szFen);
    return *lpPos;
  }
  // Plays space-separated ICCS moves; false at the first one refused.
  static bool Play(PositionStruct &pos, std::string_view strMoves) {
    size_t i = 0;
    while ((i = strMoves.find_first_not_of(' ', i)) != std::string_view::npos) {
      size_t j = std::min(strMoves.find(' ', i), strMoves.size());
      int mv = IccsToMove(strMoves.substr(i, j - i));
      if (!pos.LegalMove(mv) || !pos.MakeMove(mv)) return false;
      i = j;
    }
    return true;
  }
  bool Play(std::string_view strMoves) { return Play(*lpPos, strMoves); }
  std::unique_ptr<PositionStruct> lpPos;
};

inline std::vector<int> Moves(const PositionStruct &pos, bool bCaptures, bool bQuiets) {
  MoveStruct mvs[MAX_GEN_MOVES];
  std::vector<int> v;
  if (bCaptures) {
    int n = pos.GenCapMoves(mvs);
    for (int i = 0; i < n; i++) v.push_back(mvs[i].wmv);
  }
  if (bQuiets) {
    int n = pos.GenNonCapMoves(mvs);
    for (int i = 0; i < n; i++) v.push_back(mvs[i].wmv);
  }
  return v;
}

inline bool Contains(const std::vector<int> &v, int mv) {
  for (int x : v) {
    if (x == mv) return true;
  }
  return false;
}

// Everything a position derives from its squares, recomputed from scratch.
inline void ExpectConsistent(const PositionStruct &pos) {
  ZobristStruct zobr;
  zobr.InitZero();
  uint32_t dwBitPiece = 0;
  uint16_t wRanks[16] = {}, wFiles[16] = {};
  int vlWhite = 0, vlBlack = 0;
  for (int sq = 0; sq < 256; sq++) {
    int pc = pos.ucpcSquares[sq];
    if (pc == 0) continue;
    ASSERT_TRUE(IN_BOARD(sq)) << sq;
    ASSERT_GE(pc, 16);
    ASSERT_LE(pc, 47);
    ASSERT_EQ(pos.ucsqPieces[pc], sq) << "piece " << pc;
    dwBitPiece |= BIT_PIECE(pc);
    wRanks[RANK_Y(sq)] |= PreGen.wBitRankMask[sq];
    wFiles[FILE_X(sq)] |= PreGen.wBitFileMask[sq];
    int pt = PIECE_TYPE(pc);
    if (pc >= 32) {
      vlBlack += PreEval.ucvlBlackPieces[pt][sq];
      zobr.Xor(PreGen.zobrTable[pt + 7][sq]);
    } else {
      vlWhite += PreEval.ucvlWhitePieces[pt][sq];
      zobr.Xor(PreGen.zobrTable[pt][sq]);
    }
  }
  for (int pc = 0; pc < 48; pc++) {
    int sq = pos.ucsqPieces[pc];
    if (sq != 0) {
      ASSERT_GE(pc, 16);
      ASSERT_EQ(pos.ucpcSquares[sq], pc);
    }
  }
  if (pos.sdPlayer == 1) zobr.Xor(PreGen.zobrPlayer);
  EXPECT_EQ(pos.dwBitPiece, dwBitPiece);
  EXPECT_EQ(0, std::memcmp(pos.wBitRanks, wRanks, sizeof(wRanks)));
  EXPECT_EQ(0, std::memcmp(pos.wBitFiles, wFiles, sizeof(wFiles)));
  EXPECT_EQ(pos.vlWhite, vlWhite);
  EXPECT_EQ(pos.vlBlack, vlBlack);
  EXPECT_EQ(pos.zobr.dwKey, zobr.dwKey);
  EXPECT_EQ(pos.zobr.dwLock0, zobr.dwLock0);
  EXPECT_EQ(pos.zobr.dwLock1, zobr.dwLock1);
  EXPECT_GE(pos.nMoveNum, 1);
  EXPECT_LE(pos.nMoveNum, MAX_MOVE_NUM);
}

// Byte comparison of two positions, the roll-back entries at and beyond nMoveNum aside.
inline bool SameRecord(const PositionStruct &a, const PositionStruct &b) {
  size_t nHead = offsetof(PositionStruct, rbsList);
  if (std::memcmp(&a, &b, nHead) != 0) return false;
  if (std::memcmp(a.rbsList, b.rbsList, sizeof(RollbackStruct) * a.nMoveNum) != 0) return false;
  return std::memcmp(a.ucRepHash, b.ucRepHash, sizeof(a.ucRepHash)) == 0;
}

}  // namespace engine_test
