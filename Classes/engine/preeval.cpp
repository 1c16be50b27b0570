// Pre-evaluation: blends the base piece-square tables by game phase and by how strongly each
// side attacks, into the value tables the position and the evaluation read while searching.
#include "Classes/engine/preeval.h"

#include <array>

#include "Classes/engine/position.h"

PreEvalStruct PreEval;
PreEvalStructEx PreEvalEx;

// Base tables of the pre-evaluation, written from White's point of view: ten rows, rank 3
// (Black's home rank) first, each row files 3..11. Expanded to 256-square tables at compile time.

namespace {

using Rows = uint8_t[10][9];

// Copies the 10 x 9 rows into the 16 x 16 mailbox by adding 3 to both coordinates, so rows[0][0]
// lands on square 51 and rows[9][8] on 203. Every other entry keeps the zero it was initialised
// with.
constexpr std::array<uint8_t, 256> Expand(const Rows &rows) {
  std::array<uint8_t, 256> tab{};
  for (int y = 0; y < 10; y++) {
    for (int x = 0; x < 9; x++) {
      tab[(x + 3) + 16 * (y + 3)] = rows[y][x];
    }
  }
  return tab;
}

// King and pawns share one table because their squares do not overlap: a pawn moves only forward
// or sideways from rows 5 and 6, while the king stays in the middle three files of rows 7 to 9.
// The zeros in rows 5 and 6 are files where no pawn stands before it crosses the river.
constexpr Rows cKingPawnMidAtk = {
    {9, 9, 9, 11, 13, 11, 9, 9, 9},
    {39, 49, 69, 84, 89, 84, 69, 49, 39},
    {39, 49, 64, 74, 74, 74, 64, 49, 39},
    {39, 46, 54, 59, 61, 59, 54, 46, 39},
    {29, 37, 41, 54, 59, 54, 41, 37, 29},
    {7, 0, 13, 0, 16, 0, 13, 0, 7},
    {7, 0, 7, 0, 15, 0, 7, 0, 7},
    {0, 0, 0, 1, 1, 1, 0, 0, 0},
    {0, 0, 0, 2, 2, 2, 0, 0, 0},
    {0, 0, 0, 11, 15, 11, 0, 0, 0},
};

// Rows 1 to 4 hold half the attacking values, rounded down (89 becomes 44), and the remaining rows
// are equal. An advanced pawn is thus worth about twice as much when its side attacks at full
// strength.
constexpr Rows cKingPawnMidCalm = {
    {9, 9, 9, 11, 13, 11, 9, 9, 9},
    {19, 24, 34, 42, 44, 42, 34, 24, 19},
    {19, 24, 32, 37, 37, 37, 32, 24, 19},
    {19, 23, 27, 29, 30, 29, 27, 23, 19},
    {14, 18, 20, 27, 29, 27, 20, 18, 14},
    {7, 0, 13, 0, 16, 0, 13, 0, 7},
    {7, 0, 7, 0, 15, 0, 7, 0, 7},
    {0, 0, 0, 1, 1, 1, 0, 0, 0},
    {0, 0, 0, 2, 2, 2, 0, 0, 0},
    {0, 0, 0, 11, 15, 11, 0, 0, 0},
};

constexpr Rows cKingPawnEndAtk = {
    {10, 10, 10, 15, 15, 15, 10, 10, 10},
    {50, 55, 60, 85, 100, 85, 60, 55, 50},
    {65, 70, 70, 75, 75, 75, 70, 70, 65},
    {75, 80, 80, 80, 80, 80, 80, 80, 75},
    {70, 70, 65, 70, 70, 70, 65, 70, 70},
    {45, 0, 40, 45, 45, 45, 40, 0, 45},
    {40, 0, 35, 40, 40, 40, 35, 0, 40},
    {0, 0, 5, 5, 15, 5, 5, 0, 0},
    {0, 0, 3, 3, 13, 3, 3, 0, 0},
    {0, 0, 1, 1, 11, 1, 1, 0, 0},
};

// Only pawns are valued from the two calm tables. PreEvaluate takes the king from the attacking
// pair, so the palace entries here, such as 13 against 15, do not reach a king's score.
constexpr Rows cKingPawnEndCalm = {
    {10, 10, 10, 15, 15, 15, 10, 10, 10},
    {10, 15, 20, 45, 60, 45, 20, 15, 10},
    {25, 30, 30, 35, 35, 35, 30, 30, 25},
    {35, 40, 40, 45, 45, 45, 40, 40, 35},
    {25, 30, 30, 35, 35, 35, 30, 30, 25},
    {25, 0, 25, 25, 25, 25, 25, 0, 25},
    {20, 0, 20, 20, 20, 20, 20, 0, 20},
    {0, 0, 5, 5, 13, 5, 5, 0, 0},
    {0, 0, 3, 3, 12, 3, 3, 0, 0},
    {0, 0, 1, 1, 11, 1, 1, 0, 0},
};

// Advisors and bishops share this table. Their reachable squares are disjoint, five for the
// advisors and seven for the bishops, and those twelve are the nonzero entries, so one value per
// square serves both kinds.
constexpr Rows cGuardCalm = {
    {0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 20, 0, 0, 0, 20, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 0, 0},
    {18, 0, 0, 20, 23, 20, 0, 0, 18},
    {0, 0, 0, 0, 23, 0, 0, 0, 0},
    {0, 0, 20, 20, 0, 20, 20, 0, 0},
};

// Each nonzero calm entry plus 20, so a guard gains up to 20 points as the enemy's attack grows to
// its cap.
constexpr Rows cGuardThreatened = {
    {0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 40, 0, 0, 0, 40, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 0, 0},
    {38, 0, 0, 40, 43, 40, 0, 0, 38},
    {0, 0, 0, 0, 43, 0, 0, 0, 0},
    {0, 0, 40, 40, 0, 40, 40, 0, 0},
};

constexpr Rows cKnightMid = {
    {90, 90, 90, 96, 90, 96, 90, 90, 90},
    {90, 96, 103, 97, 94, 97, 103, 96, 90},
    {92, 98, 99, 103, 99, 103, 99, 98, 92},
    {93, 108, 100, 107, 100, 107, 100, 108, 93},
    {90, 100, 99, 103, 104, 103, 99, 100, 90},
    {90, 98, 101, 102, 103, 102, 101, 98, 90},
    {92, 94, 98, 95, 98, 95, 98, 94, 92},
    {93, 92, 94, 95, 92, 95, 94, 92, 93},
    {85, 90, 92, 93, 78, 93, 92, 90, 85},
    {88, 85, 90, 88, 90, 88, 90, 85, 88},
};

constexpr Rows cKnightEnd = {
    {92, 94, 96, 96, 96, 96, 96, 94, 92},
    {94, 96, 98, 98, 98, 98, 98, 96, 94},
    {96, 98, 100, 100, 100, 100, 100, 98, 96},
    {96, 98, 100, 100, 100, 100, 100, 98, 96},
    {96, 98, 100, 100, 100, 100, 100, 98, 96},
    {94, 96, 98, 98, 98, 98, 98, 96, 94},
    {94, 96, 98, 98, 98, 98, 98, 96, 94},
    {92, 94, 96, 96, 96, 96, 96, 94, 92},
    {90, 92, 94, 92, 92, 92, 94, 92, 90},
    {88, 90, 92, 90, 90, 90, 92, 90, 88},
};

constexpr Rows cRookMid = {
    {206, 208, 207, 213, 214, 213, 207, 208, 206},
    {206, 212, 209, 216, 233, 216, 209, 212, 206},
    {206, 208, 207, 214, 216, 214, 207, 208, 206},
    {206, 213, 213, 216, 216, 216, 213, 213, 206},
    {208, 211, 211, 214, 215, 214, 211, 211, 208},
    {208, 212, 212, 214, 215, 214, 212, 212, 208},
    {204, 209, 204, 212, 214, 212, 204, 209, 204},
    {198, 208, 204, 212, 212, 212, 204, 208, 198},
    {200, 208, 206, 212, 200, 212, 206, 208, 200},
    {194, 206, 204, 212, 200, 212, 204, 206, 194},
};

constexpr Rows cRookEnd = {
    {182, 182, 182, 184, 186, 184, 182, 182, 182},
    {184, 184, 184, 186, 190, 186, 184, 184, 184},
    {182, 182, 182, 184, 186, 184, 182, 182, 182},
    {180, 180, 180, 182, 184, 182, 180, 180, 180},
    {180, 180, 180, 182, 184, 182, 180, 180, 180},
    {180, 180, 180, 182, 184, 182, 180, 180, 180},
    {180, 180, 180, 182, 184, 182, 180, 180, 180},
    {180, 180, 180, 182, 184, 182, 180, 180, 180},
    {180, 180, 180, 182, 184, 182, 180, 180, 180},
    {180, 180, 180, 182, 184, 182, 180, 180, 180},
};

constexpr Rows cCannonMid = {
    {100, 100, 96, 91, 90, 91, 96, 100, 100},
    {98, 98, 96, 92, 89, 92, 96, 98, 98},
    {97, 97, 96, 91, 92, 91, 96, 97, 97},
    {96, 99, 99, 98, 100, 98, 99, 99, 96},
    {96, 96, 96, 96, 100, 96, 96, 96, 96},
    {95, 96, 99, 96, 100, 96, 99, 96, 95},
    {96, 96, 96, 96, 96, 96, 96, 96, 96},
    {97, 96, 100, 99, 101, 99, 100, 96, 97},
    {96, 97, 98, 98, 98, 98, 98, 97, 96},
    {96, 96, 97, 99, 99, 99, 97, 96, 96},
};

constexpr Rows cCannonEnd = {
    {100, 100, 100, 100, 100, 100, 100, 100, 100},
    {100, 100, 100, 100, 100, 100, 100, 100, 100},
    {100, 100, 100, 100, 100, 100, 100, 100, 100},
    {100, 100, 100, 102, 104, 102, 100, 100, 100},
    {100, 100, 100, 102, 104, 102, 100, 100, 100},
    {100, 100, 100, 102, 104, 102, 100, 100, 100},
    {100, 100, 100, 102, 104, 102, 100, 100, 100},
    {100, 100, 100, 102, 104, 102, 100, 100, 100},
    {100, 100, 100, 104, 106, 104, 100, 100, 100},
    {100, 100, 100, 104, 106, 104, 100, 100, 100},
};

}  // namespace

const std::array<uint8_t, 256> cucvlKingPawnMidAtk = Expand(cKingPawnMidAtk);
const std::array<uint8_t, 256> cucvlKingPawnMidCalm = Expand(cKingPawnMidCalm);
const std::array<uint8_t, 256> cucvlKingPawnEndAtk = Expand(cKingPawnEndAtk);
const std::array<uint8_t, 256> cucvlKingPawnEndCalm = Expand(cKingPawnEndCalm);
const std::array<uint8_t, 256> cucvlGuardCalm = Expand(cGuardCalm);
const std::array<uint8_t, 256> cucvlGuardThreatened = Expand(cGuardThreatened);
const std::array<uint8_t, 256> cucvlKnightMid = Expand(cKnightMid);
const std::array<uint8_t, 256> cucvlKnightEnd = Expand(cKnightEnd);
const std::array<uint8_t, 256> cucvlRookMid = Expand(cRookMid);
const std::array<uint8_t, 256> cucvlRookEnd = Expand(cRookEnd);
const std::array<uint8_t, 256> cucvlCannonMid = Expand(cCannonMid);
const std::array<uint8_t, 256> cucvlCannonEnd = Expand(cCannonEnd);

const int cvlHollowThreat[16] = {0, 0, 0, 0, 0, 0, 60, 65, 70, 75, 80, 80, 80, 0, 0, 0};
const int cvlCentreThreat[16] = {0, 0, 0, 0, 0, 0, 50, 45, 40, 35, 30, 30, 30, 0, 0, 0};
// Indexed by file. The values must be equal on files i and 14 - i, as 3 and 11 are here, because
// PreEvaluate asserts that symmetry on the scaled copies.
const int cvlBottomThreat[16] = {0, 0, 0, 40, 30, 0, 0, 0, 0, 0, 30, 40, 0, 0, 0, 0};

namespace {

// Set after the first fill, so later evaluations skip the loop over 65536 entries, whose contents
// do not depend on the position.
bool bPopCntReady = false;

// Slot masks of one side (bit = slot index), applied to both sides with BOTH_BITPIECE.
constexpr uint32_t LIGHT_SLOTS = 0xF81E;   // advisors, bishops, pawns
// Bits 5, 6, 9 and 10. The king's bit 0 is in none of the three masks, so kings do not count as
// material.
constexpr uint32_t MINOR_SLOTS = 0x0660;   // knights, cannons
constexpr uint32_t ROOK_SLOTS = 0x0180;    // rooks

// Weighted mean: nWeight = nTotal gives vlFirst and 0 gives vlSecond. With the weight inside
// 0..nTotal and nTotal positive, the result lies between the two inputs, so blends of byte values
// fit a byte again. Division truncates: Blend(33, 66, 89, 100) is 6237 / 66 = 94.
int Blend(int nWeight, int nTotal, int vlFirst, int vlSecond) {
  return (nWeight * vlFirst + (nTotal - nWeight) * vlSecond) / nTotal;
}

}  // namespace

// Works in two passes over the board, because the guards and pawns need attack counts that are
// worked out only after the phase. It reads both dwBitPiece and ucsqPieces, so the two must
// describe the same position. The results go into the shared globals and replace those of any
// earlier call.
void PositionStruct::PreEvaluate() {
  if (!bPopCntReady) {
    for (int i = 0; i < 65536; i++) {
      PreEvalEx.ucPopCnt16[i] = static_cast<uint8_t>(PopCnt16(static_cast<uint32_t>(i)));
    }
    bPopCntReady = true;
  }

  // Phase: attacking material left, rising quickly as the first pieces come off.
  int nLight = PopCnt32(dwBitPiece & BOTH_BITPIECE(LIGHT_SLOTS));
  int nMinor = PopCnt32(dwBitPiece & BOTH_BITPIECE(MINOR_SLOTS));
  int nHeavy = PopCnt32(dwBitPiece & BOTH_BITPIECE(ROOK_SLOTS));
  // A full board gives 18 light pieces, 8 minor and 4 rooks: 18 + 24 + 24 = 66, which is
  // TOTAL_MIDGAME_VALUE. Changing a weight here means changing that constant too.
  int vlMaterial = nLight + 3 * nMinor + 6 * nHeavy;
  // A parabola that is flat near the full board and steep near the empty one. Material 66 gives
  // 66, one rook less (60) still gives 65, half of it (33) gives 49, and 0 gives 0.
  int nMidgameValue = vlMaterial * (2 * TOTAL_MIDGAME_VALUE - vlMaterial) / TOTAL_MIDGAME_VALUE;
  ENGINE_ASSERT_BOUND(0, nMidgameValue, TOTAL_MIDGAME_VALUE);
  PreEval.vlAdvanced =
      (TOTAL_ADVANCED_VALUE * nMidgameValue + TOTAL_ADVANCED_VALUE / 2) / TOTAL_MIDGAME_VALUE;
  ENGINE_ASSERT_BOUND(0, PreEval.vlAdvanced, TOTAL_ADVANCED_VALUE);

  const int m = nMidgameValue, nTotal = TOTAL_MIDGAME_VALUE;
  // Pawn values blended by phase only, kept from White's point of view until the attack counts are
  // known and the second pass can mix the two.
  uint8_t ucvlPawnAtk[256] = {}, ucvlPawnCalm[256] = {};
  for (int sq = 0; sq < 256; sq++) {
    // Besides leaving off-board entries alone, this keeps the flip in range: SQUARE_FLIP(255) is
    // -1.
    if (!IN_BOARD(sq)) {
      continue;
    }
    // A half turn of the board, file x to 14 - x and rank y to 15 - y, so 51 becomes 203. Writing
    // Black's entry there lets both sides share tables drawn for White.
    int sqFlip = SQUARE_FLIP(sq);
    auto put = [&](int pt, int vl) {
      PreEval.ucvlWhitePieces[pt][sq] = static_cast<uint8_t>(vl);
      PreEval.ucvlBlackPieces[pt][sqFlip] = static_cast<uint8_t>(vl);
    };
    // The same number serves as the king's value and as the pawn's attacking value, since both
    // come from the shared table.
    int vlKing = Blend(m, nTotal, cucvlKingPawnMidAtk[sq], cucvlKingPawnEndAtk[sq]);
    put(KING_TYPE, vlKing);
    put(KNIGHT_TYPE, Blend(m, nTotal, cucvlKnightMid[sq], cucvlKnightEnd[sq]));
    put(ROOK_TYPE, Blend(m, nTotal, cucvlRookMid[sq], cucvlRookEnd[sq]));
    put(CANNON_TYPE, Blend(m, nTotal, cucvlCannonMid[sq], cucvlCannonEnd[sq]));
    ucvlPawnAtk[sq] = static_cast<uint8_t>(vlKing);
    ucvlPawnCalm[sq] =
        static_cast<uint8_t>(Blend(m, nTotal, cucvlKingPawnMidCalm[sq], cucvlKingPawnEndCalm[sq]));
  }

  for (int i = 0; i < 16; i++) {
    // Runs from half the base value with no material to the full value at m = 66. For a base of
    // 60, m = 33 gives 60 * 99 / 132 = 45. The centre threat below does not change with the phase.
    PreEvalEx.vlHollowThreat[i] = cvlHollowThreat[i] * (m + TOTAL_MIDGAME_VALUE) /
                                  (TOTAL_MIDGAME_VALUE * 2);
    ENGINE_ASSERT_BOUND(0, PreEvalEx.vlHollowThreat[i], cvlHollowThreat[i]);
    PreEvalEx.vlCentreThreat[i] = cvlCentreThreat[i];
  }

  // Attack counts: pieces across the river, plus the surplus of heavy material.
  int nWhiteAttacks = 0, nBlackAttacks = 0;
  // Slots 5 to 15 cover knights, rooks, cannons and pawns, leaving out kings and guards. Knights
  // and rooks come first in slot order, so the single comparison with ROOK_TO gives them 2 and
  // cannons and pawns 1.
  for (int i = KNIGHT_FROM; i <= PAWN_TO; i++) {
    int nUnit = i <= ROOK_TO ? 2 : 1;
    int sqWhite = ucsqPieces[SIDE_TAG(0) + i];
    // Square 0 marks a piece that is off the board. It has to be tested first, because
    // BLACK_HALF(0) is true and a captured white piece would otherwise count as an attacker.
    if (sqWhite != 0 && BLACK_HALF(sqWhite)) {
      nWhiteAttacks += nUnit;
    }
    int sqBlack = ucsqPieces[SIDE_TAG(1) + i];
    if (sqBlack != 0 && WHITE_HALF(sqBlack)) {
      nBlackAttacks += nUnit;
    }
  }
  // White's slots are the low 16 bits of dwBitPiece and Black's the high 16. A rook counts 2, a
  // knight or cannon 1.
  int nWhiteSimple = 2 * PopCnt16(dwBitPiece & ROOK_SLOTS) + PopCnt16(dwBitPiece & MINOR_SLOTS);
  int nBlackSimple = 2 * PopCnt16((dwBitPiece >> 16) & ROOK_SLOTS) +
                     PopCnt16((dwBitPiece >> 16) & MINOR_SLOTS);
  // Only the side that is ahead gains, by twice the difference: one extra rook adds 4, half the
  // cap. Equal material takes the second branch and adds 0.
  if (nBlackSimple < nWhiteSimple) {
    nWhiteAttacks += 2 * (nWhiteSimple - nBlackSimple);
  } else {
    nBlackAttacks += 2 * (nBlackSimple - nWhiteSimple);
  }
  // The counts can exceed 8 before this step. The cap keeps them valid as Blend weights and keeps
  // the leakage within its total.
  nWhiteAttacks = MIN(nWhiteAttacks, TOTAL_ATTACK_VALUE);
  nBlackAttacks = MIN(nBlackAttacks, TOTAL_ATTACK_VALUE);
  ENGINE_ASSERT_BOUND(0, nWhiteAttacks, TOTAL_ATTACK_VALUE);
  ENGINE_ASSERT_BOUND(0, nBlackAttacks, TOTAL_ATTACK_VALUE);
  // The names cross over: White's attacks set Black's leakage. Each attack point is worth 10, so a
  // count of 3 gives 80 * 3 / 8 = 30.
  PreEvalEx.vlBlackAdvisorLeakage = TOTAL_ADVISOR_LEAKAGE * nWhiteAttacks / TOTAL_ATTACK_VALUE;
  PreEvalEx.vlWhiteAdvisorLeakage = TOTAL_ADVISOR_LEAKAGE * nBlackAttacks / TOTAL_ATTACK_VALUE;
  ENGINE_ASSERT_BOUND(0, PreEvalEx.vlBlackAdvisorLeakage, TOTAL_ADVISOR_LEAKAGE);
  ENGINE_ASSERT_BOUND(0, PreEvalEx.vlWhiteAdvisorLeakage, TOTAL_ADVISOR_LEAKAGE);

  // Guards are valued by the enemy's attack, pawns by their own side's.
  const int w = nWhiteAttacks, b = nBlackAttacks, nAtk = TOTAL_ATTACK_VALUE;
  for (int sq = 0; sq < 256; sq++) {
    if (!IN_BOARD(sq)) {
      continue;
    }
    int sqFlip = SQUARE_FLIP(sq);
    // With b = 4, a guard square of 20 calm and 40 threatened becomes (4 * 40 + 4 * 20) / 8 = 30.
    int vlWhiteGuard = Blend(b, nAtk, cucvlGuardThreatened[sq], cucvlGuardCalm[sq]);
    // Here the flip is on the reading side: the loop writes Black's entry at sq and takes the base
    // value from the mirrored square.
    int vlBlackGuard = Blend(w, nAtk, cucvlGuardThreatened[sqFlip], cucvlGuardCalm[sqFlip]);
    PreEval.ucvlWhitePieces[ADVISOR_TYPE][sq] = PreEval.ucvlWhitePieces[BISHOP_TYPE][sq] =
        static_cast<uint8_t>(vlWhiteGuard);
    PreEval.ucvlBlackPieces[ADVISOR_TYPE][sq] = PreEval.ucvlBlackPieces[BISHOP_TYPE][sq] =
        static_cast<uint8_t>(vlBlackGuard);
    PreEval.ucvlWhitePieces[PAWN_TYPE][sq] =
        static_cast<uint8_t>(Blend(w, nAtk, ucvlPawnAtk[sq], ucvlPawnCalm[sq]));
    PreEval.ucvlBlackPieces[PAWN_TYPE][sq] =
        static_cast<uint8_t>(Blend(b, nAtk, ucvlPawnAtk[sqFlip], ucvlPawnCalm[sqFlip]));
  }
  for (int i = 0; i < 16; i++) {
    // The bottom threat in White's array grows with Black's attacks and the other way round. A
    // base of 40 with b = 3 gives 15, and with no attack it vanishes.
    PreEvalEx.vlWhiteBottomThreat[i] = cvlBottomThreat[i] * b / nAtk;
    PreEvalEx.vlBlackBottomThreat[i] = cvlBottomThreat[i] * w / nAtk;
  }

  // Every base row reads the same from both ends and blending works square by square, so the
  // results must be symmetric too. An edit to one half of a row trips these assertions.
  for (int i = 0; i < 7; i++) {
    for (int sq = 0; sq < 256; sq++) {
      if (IN_BOARD(sq)) {
        ENGINE_ASSERT(PreEval.ucvlWhitePieces[i][sq] == PreEval.ucvlWhitePieces[i][SQUARE_MIRROR(sq)]);
        ENGINE_ASSERT(PreEval.ucvlBlackPieces[i][sq] == PreEval.ucvlBlackPieces[i][SQUARE_MIRROR(sq)]);
      }
    }
  }
  for (int i = 3; i <= 11; i++) {
    ENGINE_ASSERT(PreEvalEx.vlWhiteBottomThreat[i] == PreEvalEx.vlWhiteBottomThreat[FILE_FLIP(i)]);
    ENGINE_ASSERT(PreEvalEx.vlBlackBottomThreat[i] == PreEvalEx.vlBlackBottomThreat[FILE_FLIP(i)]);
  }

  // What remains of the 80 points after the leakage: b = 3 leaves 50 beside a leakage of 30. The
  // two add up to 80 exactly because 80 is divisible by 8.
  PreEvalEx.vlWhiteBase = TOTAL_ADVISOR_LEAKAGE * (nAtk - b) / nAtk;
  PreEvalEx.vlBlackBase = TOTAL_ADVISOR_LEAKAGE * (nAtk - w) / nAtk;
  // Must come last, since the sums depend on the finished tables and on both bases. Sums made
  // under the previous tables no longer fit.
  SumUnderTables();
}

// Rebuilds both sums from nothing, so it does not matter what they held before. The tables and
// bases must already be filled for the current position.
void PositionStruct::SumUnderTables() {
  // The unleaked advisor safety plus every piece's table value.
  vlWhite = PreEvalEx.vlWhiteBase;
  vlBlack = PreEvalEx.vlBlackBase;
  for (int i = 0; i < 16; i++) {
    int pc = SIDE_TAG(0) + i;
    int sq = ucsqPieces[pc];
    // An empty slot holds square 0, which is off the board and would fail the assertion.
    if (sq != 0) {
      ENGINE_ASSERT(IN_BOARD(sq));
      vlWhite += PreEval.ucvlWhitePieces[PIECE_TYPE(pc)][sq];
    }
    pc = SIDE_TAG(1) + i;
    sq = ucsqPieces[pc];
    if (sq != 0) {
      ENGINE_ASSERT(IN_BOARD(sq));
      vlBlack += PreEval.ucvlBlackPieces[PIECE_TYPE(pc)][sq];
    }
  }
}
