// The engine's board record: pieces, incremental views of them, and the roll-back list.
#pragma once

#include <cstdint>

#include "Classes/engine/assertion.h"
#include "Classes/engine/preeval.h"
#include "Classes/engine/pregen.h"

// Score constants shared by the rules and the search.
constexpr int MATE_VALUE = 10000;  // being mated at the root; mated at distance d scores d - 10000
constexpr int WIN_VALUE = 9800;    // beyond +-9800 a result is decided
constexpr int BAN_VALUE = 9900;    // magnitude of a repetition win or loss before the distance
constexpr int DRAW_VALUE = 20;     // magnitude of the draw score, signed by distance parity

constexpr int NOCAP_LIMIT = 100;   // quiet plies (no capture, no check) that draw the game
constexpr int REP_HASH_MASK = 4095;

// The standard opening array, White to move.
inline constexpr const char *cszStartFen =
    "rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNR w";
// FEN letter of each piece type 0..6 (upper case White, lower case Black).
inline constexpr const char *cszPieceBytes = "KABNRCP";
// Piece type of a FEN letter of either case ("H" and "E" too), -1 for anything else.
int FenLetterType(char ch);

// One 32-bit word: the move in the low half; in generated lists the ordering value, in the
// roll-back list the capture/no-capture counter and the check/chase mark in the high half.
// As a signed word it exceeds 0x00FFFFFF exactly when ChkChs > 0.
union MoveStruct {
  uint32_t dwmv;
  struct {
    uint16_t wmv;
    union {
      uint16_t wvl;
      struct {
        int8_t CptDrw;  // > 0 captured piece; <= 0 the no-capture counter (0 .. -100)
        int8_t ChkChs;  // > 0 gave check; < 0 minus the slot of the chased piece; 0 neither
      };
    };
  };
};
static_assert(sizeof(MoveStruct) == 4, "a move record is one 32-bit word");

struct RollbackStruct {
  ZobristStruct zobr;  // key of the position before the ply
  int vlWhite, vlBlack;
  MoveStruct mvs;
};

struct PositionStruct {
  int sdPlayer;               // side to move: 0 White, 1 Black
  uint8_t ucpcSquares[256];   // piece code on each square, 0 empty
  uint8_t ucsqPieces[48];     // square of each piece code, 0 off the board
  ZobristStruct zobr;
  uint32_t dwBitPiece;        // BIT_PIECE of every piece on the board
  uint16_t wBitRanks[16];     // occupancy of rank y, bit x - 3
  uint16_t wBitFiles[16];     // occupancy of file x, bit y - 3
  int vlWhite, vlBlack;       // running piece-square sums from PreEval
  int nMoveNum, nDistance;    // roll-back entries in use (>= 1); plies since the last reset
  RollbackStruct rbsList[MAX_MOVE_NUM];
  uint8_t ucRepHash[REP_HASH_MASK + 1];  // repetition filter

  // ---- state maintenance (position.cpp; hot helpers inline below) ----
  void ClearBoard();
  void ChangeSide() {
    sdPlayer = 1 - sdPlayer;
    zobr.Xor(PreGen.zobrPlayer);
  }
  void SaveStatus() {
    RollbackStruct &rbs = rbsList[nMoveNum];
    rbs.zobr = zobr;
    rbs.vlWhite = vlWhite;
    rbs.vlBlack = vlBlack;
  }
  void Rollback() {
    const RollbackStruct &rbs = rbsList[nMoveNum];
    zobr = rbs.zobr;
    vlWhite = rbs.vlWhite;
    vlBlack = rbs.vlBlack;
  }
  void SetIrrev();
  inline void AddPiece(int sq, int pc, bool bDel = false);
  inline int MovePiece(int mv);
  inline void UndoMovePiece(int mv, int pcCaptured);
  bool MakeMove(int mv);
  void UndoMakeMove();
  void NullMove();
  void UndoNullMove();
  MoveStruct LastMove() const { return rbsList[nMoveNum - 1].mvs; }

  const SlideMoveStruct *RankMovePtr(int x, int y) const {
    return PreGen.smvRankMoveTab[x - 3] + wBitRanks[y];
  }
  const SlideMoveStruct *FileMovePtr(int x, int y) const {
    return PreGen.smvFileMoveTab[y - 3] + wBitFiles[x];
  }
  const SlideMaskStruct *RankMaskPtr(int x, int y) const {
    return PreGen.smsRankMaskTab[x - 3] + wBitRanks[y];
  }
  const SlideMaskStruct *FileMaskPtr(int x, int y) const {
    return PreGen.smsFileMaskTab[y - 3] + wBitFiles[x];
  }

  // Loads a FEN board and side (tolerant: unknown characters and surplus pieces are dropped).
  void FromFen(const char *szFen);
  // Writes the board and side as FEN into szFen (room for 128 characters).
  void ToFen(char *szFen) const;
  // Reflects the position and its history left-right.
  void Mirror();

  // ---- move generation (genmoves.cpp) ----
  int GenCapMoves(MoveStruct *lpmvs) const;
  int GenNonCapMoves(MoveStruct *lpmvs) const;
  int GenAllMoves(MoveStruct *lpmvs) const {
    int nCapNum = GenCapMoves(lpmvs);
    return nCapNum + GenNonCapMoves(lpmvs + nCapNum);
  }
  int MvvLva(int sqDst, int pcCaptured, int nLva) const;
  // Whether side sd defends sq by a piece not standing on sqExcept (0 excludes nothing).
  bool Protected(int sd, int sq, int sqExcept = 0) const;

  // ---- rules (rules.cpp; CheckedBy inline below) ----
  bool LegalMove(int mv) const;
  inline int CheckedBy(bool bLazy = false) const;
  bool IsMate();
  int ChasedBy(int mv) const;
  int RepStatus(int nRecur = 1) const;
  int DrawValue() const { return (nDistance & 1) == 0 ? -DRAW_VALUE : DRAW_VALUE; }
  int RepValue(int nStatus) const {
    return nStatus == 3 ? nDistance - BAN_VALUE
                        : nStatus == 5 ? BAN_VALUE - nDistance : DrawValue();
  }
  bool IsDraw() const {
    return (dwBitPiece & BOTH_BITPIECE(0xFFE0)) == 0 || LastMove().CptDrw <= -NOCAP_LIMIT ||
           nMoveNum == MAX_MOVE_NUM;
  }
  bool NullOkay() const { return (sdPlayer == 0 ? vlWhite : vlBlack) > 200; }
  bool NullSafe() const { return (sdPlayer == 0 ? vlWhite : vlBlack) > 400; }
  bool GoodCap(int mv) const;
  // True when mv surely leaves the mover's king attacked: the side is in check by one knight,
  // rook or cannon (LastMove's ChkChs names it), mv moves another piece, and it neither takes
  // the checker nor stands on or leaves a square between it and the king (nor the knight's
  // leg). False means nothing: MakeMove still tests the king.
  inline bool CheckStays(int mv) const;

  // ---- evaluation (preeval.cpp, evaluate.cpp) ----
  // Fills the tables for this position and sums it under them. Every other position's sums are
  // then stale until SumUnderTables.
  void PreEvaluate();
  // The running sums (vlWhite, vlBlack) of this position under the tables as they stand.
  void SumUnderTables();
  int Material() const;
  int AdvisorShape() const;
  int StringHold() const;
  int RookMobility() const;
  int KnightTrap() const;
  int Evaluate(int vlAlpha, int vlBeta) const;
};

// ---- hot inline members ----------------------------------------------------------------------
// MakeMove spends most of its time in these; forcing them inline gains about a fifth of its speed.

inline void PositionStruct::AddPiece(int sq, int pc, bool bDel) {
  ENGINE_ASSERT(IN_BOARD(sq));
  ENGINE_ASSERT_BOUND(16, pc, 47);
  if (bDel) {
    ucpcSquares[sq] = 0;
    ucsqPieces[pc] = 0;
  } else {
    ucpcSquares[sq] = static_cast<uint8_t>(pc);
    ucsqPieces[pc] = static_cast<uint8_t>(sq);
  }
  wBitRanks[RANK_Y(sq)] ^= PreGen.wBitRankMask[sq];
  wBitFiles[FILE_X(sq)] ^= PreGen.wBitFileMask[sq];
  dwBitPiece ^= BIT_PIECE(pc);
  int pt = PIECE_TYPE(pc);
  if (pc >= 32) {
    vlBlack += bDel ? -PreEval.ucvlBlackPieces[pt][sq] : PreEval.ucvlBlackPieces[pt][sq];
    pt += 7;
  } else {
    vlWhite += bDel ? -PreEval.ucvlWhitePieces[pt][sq] : PreEval.ucvlWhitePieces[pt][sq];
  }
  zobr.Xor(PreGen.zobrTable[pt][sq]);
}

__attribute__((always_inline)) inline int PositionStruct::MovePiece(int mv) {
  int sqSrc = SRC(mv), sqDst = DST(mv);
  int pcMoved = ucpcSquares[sqSrc];
  int pcCaptured = ucpcSquares[sqDst];
  if (pcCaptured != 0) {
    ucsqPieces[pcCaptured] = 0;
    dwBitPiece ^= BIT_PIECE(pcCaptured);
    int pt = PIECE_TYPE(pcCaptured);
    if (pcCaptured >= 32) {
      vlBlack -= PreEval.ucvlBlackPieces[pt][sqDst];
      pt += 7;
    } else {
      vlWhite -= PreEval.ucvlWhitePieces[pt][sqDst];
    }
    zobr.Xor(PreGen.zobrTable[pt][sqDst]);
  } else {
    wBitRanks[RANK_Y(sqDst)] ^= PreGen.wBitRankMask[sqDst];
    wBitFiles[FILE_X(sqDst)] ^= PreGen.wBitFileMask[sqDst];
  }
  ucpcSquares[sqSrc] = 0;
  ucpcSquares[sqDst] = static_cast<uint8_t>(pcMoved);
  ucsqPieces[pcMoved] = static_cast<uint8_t>(sqDst);
  wBitRanks[RANK_Y(sqSrc)] ^= PreGen.wBitRankMask[sqSrc];
  wBitFiles[FILE_X(sqSrc)] ^= PreGen.wBitFileMask[sqSrc];
  int pt = PIECE_TYPE(pcMoved);
  if (pcMoved >= 32) {
    vlBlack += PreEval.ucvlBlackPieces[pt][sqDst] - PreEval.ucvlBlackPieces[pt][sqSrc];
    pt += 7;
  } else {
    vlWhite += PreEval.ucvlWhitePieces[pt][sqDst] - PreEval.ucvlWhitePieces[pt][sqSrc];
  }
  zobr.Xor(PreGen.zobrTable[pt][sqDst], PreGen.zobrTable[pt][sqSrc]);
  return pcCaptured;
}

__attribute__((always_inline)) inline void PositionStruct::UndoMovePiece(int mv, int pcCaptured) {
  int sqSrc = SRC(mv), sqDst = DST(mv);
  int pcMoved = ucpcSquares[sqDst];
  ucpcSquares[sqSrc] = static_cast<uint8_t>(pcMoved);
  ucsqPieces[pcMoved] = static_cast<uint8_t>(sqSrc);
  wBitRanks[RANK_Y(sqSrc)] ^= PreGen.wBitRankMask[sqSrc];
  wBitFiles[FILE_X(sqSrc)] ^= PreGen.wBitFileMask[sqSrc];
  if (pcCaptured > 0) {
    ucpcSquares[sqDst] = static_cast<uint8_t>(pcCaptured);
    ucsqPieces[pcCaptured] = static_cast<uint8_t>(sqDst);
    dwBitPiece ^= BIT_PIECE(pcCaptured);
  } else {
    ucpcSquares[sqDst] = 0;
    wBitRanks[RANK_Y(sqDst)] ^= PreGen.wBitRankMask[sqDst];
    wBitFiles[FILE_X(sqDst)] ^= PreGen.wBitFileMask[sqDst];
  }
}

inline bool PositionStruct::CheckStays(int mv) const {
  int pcChecker = LastMove().ChkChs;
  if (PIECE_INDEX(pcChecker) < KNIGHT_FROM || PIECE_INDEX(pcChecker) > CANNON_TO ||
      pcChecker >= CHECK_MULTI || pcChecker <= 0) {
    return false;  // no check, a pawn's (its code names no square) or several
  }
  int sqSrc = SRC(mv), sqDst = DST(mv);
  int sqKing = ucsqPieces[SIDE_TAG(sdPlayer)];
  int sqChecker = ucsqPieces[pcChecker];
  if (sqSrc == sqKing || sqDst == sqChecker) {
    return false;
  }
  if (PIECE_INDEX(pcChecker) <= KNIGHT_TO) {
    return sqDst != KNIGHT_PIN(sqChecker, sqKing);
  }
  int sqLow = MIN(sqKing, sqChecker), sqHigh = MAX(sqKing, sqChecker);
  auto between = [&](int sq) {
    return sq > sqLow && sq < sqHigh &&
           (SAME_RANK(sqKing, sqChecker) ? SAME_RANK(sq, sqKing) : SAME_FILE(sq, sqKing));
  };
  return !between(sqDst) && !(PIECE_INDEX(pcChecker) >= CANNON_FROM && between(sqSrc));
}

__attribute__((always_inline)) inline int PositionStruct::CheckedBy(bool bLazy) const {
  int sqSrc = ucsqPieces[SIDE_TAG(sdPlayer)];
  if (sqSrc == 0) return 0;
  int pcOppSide = OPP_SIDE_TAG(sdPlayer);
  int x = FILE_X(sqSrc), y = RANK_Y(sqSrc);
  const SlideMaskStruct *lpsmsRank = RankMaskPtr(x, y);
  const SlideMaskStruct *lpsmsFile = FileMaskPtr(x, y);

  // The two kings may never face each other on an open file.
  int sqOppKing = ucsqPieces[pcOppSide];
  if (sqOppKing != 0 && FILE_X(sqOppKing) == x &&
      (lpsmsFile->wRookCap & PreGen.wBitFileMask[sqOppKing]) != 0) {
    return CHECK_MULTI;
  }

  int nFound = 0;
  auto found = [&](int pc) {
    if (bLazy || nFound != 0) return true;
    nFound = pc;
    return false;
  };
  for (int i = KNIGHT_FROM; i <= KNIGHT_TO; i++) {
    int sqDst = ucsqPieces[pcOppSide + i];
    if (sqDst != 0) {
      int sqPin = KNIGHT_PIN(sqDst, sqSrc);
      if (sqPin != sqDst && ucpcSquares[sqPin] == 0 && found(pcOppSide + i)) return CHECK_MULTI;
    }
  }
  for (int i = ROOK_FROM; i <= ROOK_TO; i++) {
    int sqDst = ucsqPieces[pcOppSide + i];
    if (sqDst != 0) {
      if (x == FILE_X(sqDst)) {
        if ((lpsmsFile->wRookCap & PreGen.wBitFileMask[sqDst]) != 0 && found(pcOppSide + i)) {
          return CHECK_MULTI;
        }
      } else if (y == RANK_Y(sqDst)) {
        if ((lpsmsRank->wRookCap & PreGen.wBitRankMask[sqDst]) != 0 && found(pcOppSide + i)) {
          return CHECK_MULTI;
        }
      }
    }
  }
  for (int i = CANNON_FROM; i <= CANNON_TO; i++) {
    int sqDst = ucsqPieces[pcOppSide + i];
    if (sqDst != 0) {
      if (x == FILE_X(sqDst)) {
        if ((lpsmsFile->wCannonCap & PreGen.wBitFileMask[sqDst]) != 0 && found(pcOppSide + i)) {
          return CHECK_MULTI;
        }
      } else if (y == RANK_Y(sqDst)) {
        if ((lpsmsRank->wCannonCap & PreGen.wBitRankMask[sqDst]) != 0 && found(pcOppSide + i)) {
          return CHECK_MULTI;
        }
      }
    }
  }
  for (int sqDst = sqSrc - 1; sqDst <= sqSrc + 1; sqDst += 2) {
    int pc = ucpcSquares[sqDst];
    if ((pc & pcOppSide) != 0 && PIECE_INDEX(pc) >= PAWN_FROM && found(pcOppSide + PAWN_FROM)) {
      return CHECK_MULTI;
    }
  }
  int pc = ucpcSquares[SQUARE_FORWARD(sqSrc, sdPlayer)];
  if ((pc & pcOppSide) != 0 && PIECE_INDEX(pc) >= PAWN_FROM && found(pcOppSide + PAWN_FROM)) {
    return CHECK_MULTI;
  }
  return nFound;
}
