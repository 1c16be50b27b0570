// Pre-evaluated piece-square values and king-safety constants, filled by
// PositionStruct::PreEvaluate and read by the position's running sums and the evaluation.
#pragma once

#include <cstdint>

constexpr int TOTAL_MIDGAME_VALUE = 66;    // attacking material of a full board, midgame units
constexpr int TOTAL_ADVANCED_VALUE = 4;    // largest vlAdvanced
constexpr int TOTAL_ATTACK_VALUE = 8;      // cap of a side's attack count
constexpr int TOTAL_ADVISOR_LEAKAGE = 80;  // largest advisor-leakage penalty

struct PreEvalStruct {
  int vlAdvanced;                     // bonus for the side to move
  uint8_t ucvlWhitePieces[7][256];    // [type][square], 0 off the board
  uint8_t ucvlBlackPieces[7][256];
};

struct PreEvalStructEx {
  int vlBlackAdvisorLeakage, vlWhiteAdvisorLeakage;
  int vlHollowThreat[16], vlCentreThreat[16];
  int vlWhiteBottomThreat[16], vlBlackBottomThreat[16];
  int vlWhiteBase, vlBlackBase;  // each side's running sum before its pieces: the unleaked advisor safety
  uint8_t ucPopCnt16[65536];
};

// All zero until PreEvaluate fills them; it writes every on-board entry, whatever was there.
extern PreEvalStruct PreEval;
extern PreEvalStructEx PreEvalEx;
