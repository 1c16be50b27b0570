// Pseudo-legal move generation, capture ordering and the protection test.
#include "Classes/engine/position.h"

// Scores a capture as victim minus attacker plus one, with the attacker counted as 0 when the
// target is undefended. A rook (nLva 4) taking a victim of value 3 scores 3 - 0 + 1 = 4 if it is
// undefended. If it is defended, 3 < 4 leads to the last line, which gives 1 because 3 > 2. A
// defended victim of value 2 or less that is worth less than its attacker scores 0, unless it
// stands on the mover's own half.
int PositionStruct::MvvLva(int sqDst, int pcCaptured, int nLva) const {
  int vl = SIMPLE_VALUE(pcCaptured);
  if (!Protected(OPP_SIDE(sdPlayer), sqDst)) nLva = 0;
  if (vl >= nLva) return vl - nLva + 1;
  return (vl > 2 || HOME_HALF(sqDst, sdPlayer)) ? 1 : 0;
}

// Writes the captures of the side to move to lpmvs, grouped by piece and not sorted, and returns
// their number. The array must have room for all of them, since nothing here checks its size.
// Whether a move leaves the own king attacked is not tested.
int PositionStruct::GenCapMoves(MoveStruct *lpmvs) const {
  const int pcSelfSide = SIDE_TAG(sdPlayer);
  const int pcOppSide = OPP_SIDE_TAG(sdPlayer);
  MoveStruct *lpmv = lpmvs;
  auto emit = [&](int sqSrc, int sqDst, int nLva) {
    int pcCaptured = ucpcSquares[sqDst];
    // This one test drops both empty squares and own pieces, so the loops below may pass in any
    // destination from the tables.
    if ((pcCaptured & pcOppSide) != 0) {
      lpmv->wmv = static_cast<uint16_t>(MOVE(sqSrc, sqDst));
      lpmv->wvl = static_cast<uint16_t>(MvvLva(sqDst, pcCaptured, nLva));
      lpmv++;
    }
  };

  int sqSrc = ucsqPieces[pcSelfSide + KING_FROM];
  if (sqSrc != 0) {
    // The move lists end with a 0, which cannot be a destination because square 0 also stands for
    // a piece that is off the board.
    for (const uint8_t *lpsq = PreGen.ucsqKingMoves[sqSrc]; *lpsq != 0; lpsq++) {
      emit(sqSrc, *lpsq, 5);
    }
  }
  for (int i = ADVISOR_FROM; i <= ADVISOR_TO; i++) {
    sqSrc = ucsqPieces[pcSelfSide + i];
    if (sqSrc == 0) continue;
    for (const uint8_t *lpsq = PreGen.ucsqAdvisorMoves[sqSrc]; *lpsq != 0; lpsq++) {
      emit(sqSrc, *lpsq, 1);
    }
  }
  for (int i = BISHOP_FROM; i <= BISHOP_TO; i++) {
    sqSrc = ucsqPieces[pcSelfSide + i];
    if (sqSrc == 0) continue;
    const uint8_t *lpsqPin = PreGen.ucsqBishopPins[sqSrc];
    // Destinations and blocking squares are parallel lists, so both pointers must advance
    // together, even past a blocked move.
    for (const uint8_t *lpsq = PreGen.ucsqBishopMoves[sqSrc]; *lpsq != 0; lpsq++, lpsqPin++) {
      if (ucpcSquares[*lpsqPin] == 0) emit(sqSrc, *lpsq, 1);
    }
  }
  for (int i = KNIGHT_FROM; i <= KNIGHT_TO; i++) {
    sqSrc = ucsqPieces[pcSelfSide + i];
    if (sqSrc == 0) continue;
    const uint8_t *lpsqPin = PreGen.ucsqKnightPins[sqSrc];
    for (const uint8_t *lpsq = PreGen.ucsqKnightMoves[sqSrc]; *lpsq != 0; lpsq++, lpsqPin++) {
      if (ucpcSquares[*lpsqPin] == 0) emit(sqSrc, *lpsq, 3);
    }
  }
  // Rooks and cannons share one loop, which relies on the cannon indices following directly after
  // the rook indices.
  for (int i = ROOK_FROM; i <= CANNON_TO; i++) {
    sqSrc = ucsqPieces[pcSelfSide + i];
    if (sqSrc == 0) continue;
    int x = FILE_X(sqSrc), y = RANK_Y(sqSrc);
    const SlideMoveStruct *lpsmvRank = RankMovePtr(x, y);
    const SlideMoveStruct *lpsmvFile = FileMovePtr(x, y);
    // Each capture array holds two targets, one for each direction along the line. They are
    // relative to the line, so RANK_DISP or FILE_DISP has to be added to get a square.
    const uint8_t *lpucRank = i <= ROOK_TO ? lpsmvRank->ucRookCap : lpsmvRank->ucCannonCap;
    const uint8_t *lpucFile = i <= ROOK_TO ? lpsmvFile->ucRookCap : lpsmvFile->ucCannonCap;
    int nLva = i <= ROOK_TO ? 4 : 3;
    // A missing target is the source itself, which holds an own piece and emits nothing.
    emit(sqSrc, lpucRank[0] + RANK_DISP(y), nLva);
    emit(sqSrc, lpucRank[1] + RANK_DISP(y), nLva);
    emit(sqSrc, lpucFile[0] + FILE_DISP(x), nLva);
    emit(sqSrc, lpucFile[1] + FILE_DISP(x), nLva);
  }
  for (int i = PAWN_FROM; i <= PAWN_TO; i++) {
    sqSrc = ucsqPieces[pcSelfSide + i];
    if (sqSrc == 0) continue;
    for (const uint8_t *lpsq = PreGen.ucsqPawnMoves[sdPlayer][sqSrc]; *lpsq != 0; lpsq++) {
      emit(sqSrc, *lpsq, 2);
    }
  }
  return static_cast<int>(lpmv - lpmvs);
}

// Counterpart of GenCapMoves: it emits only moves to empty squares, so no move comes from both. No
// score is worked out here, and the same demand on the size of lpmvs holds.
int PositionStruct::GenNonCapMoves(MoveStruct *lpmvs) const {
  const int pcSelfSide = SIDE_TAG(sdPlayer);
  MoveStruct *lpmv = lpmvs;
  auto emit = [&](int sqSrc, int sqDst) {
    lpmv->dwmv = static_cast<uint32_t>(MOVE(sqSrc, sqDst));
    lpmv++;
  };

  int sqSrc = ucsqPieces[pcSelfSide + KING_FROM];
  if (sqSrc != 0) {
    for (const uint8_t *lpsq = PreGen.ucsqKingMoves[sqSrc]; *lpsq != 0; lpsq++) {
      if (ucpcSquares[*lpsq] == 0) emit(sqSrc, *lpsq);
    }
  }
  for (int i = ADVISOR_FROM; i <= ADVISOR_TO; i++) {
    sqSrc = ucsqPieces[pcSelfSide + i];
    if (sqSrc == 0) continue;
    for (const uint8_t *lpsq = PreGen.ucsqAdvisorMoves[sqSrc]; *lpsq != 0; lpsq++) {
      if (ucpcSquares[*lpsq] == 0) emit(sqSrc, *lpsq);
    }
  }
  for (int i = BISHOP_FROM; i <= BISHOP_TO; i++) {
    sqSrc = ucsqPieces[pcSelfSide + i];
    if (sqSrc == 0) continue;
    const uint8_t *lpsqPin = PreGen.ucsqBishopPins[sqSrc];
    for (const uint8_t *lpsq = PreGen.ucsqBishopMoves[sqSrc]; *lpsq != 0; lpsq++, lpsqPin++) {
      if (ucpcSquares[*lpsq] == 0 && ucpcSquares[*lpsqPin] == 0) emit(sqSrc, *lpsq);
    }
  }
  for (int i = KNIGHT_FROM; i <= KNIGHT_TO; i++) {
    sqSrc = ucsqPieces[pcSelfSide + i];
    if (sqSrc == 0) continue;
    const uint8_t *lpsqPin = PreGen.ucsqKnightPins[sqSrc];
    for (const uint8_t *lpsq = PreGen.ucsqKnightMoves[sqSrc]; *lpsq != 0; lpsq++, lpsqPin++) {
      if (ucpcSquares[*lpsq] == 0 && ucpcSquares[*lpsqPin] == 0) emit(sqSrc, *lpsq);
    }
  }
  // Without a capture a cannon moves just like a rook, so both use the same ucNonCap entry.
  for (int i = ROOK_FROM; i <= CANNON_TO; i++) {
    sqSrc = ucsqPieces[pcSelfSide + i];
    if (sqSrc == 0) continue;
    int x = FILE_X(sqSrc), y = RANK_Y(sqSrc);
    const SlideMoveStruct *lpsmv = RankMovePtr(x, y);
    // ucNonCap holds the farthest empty square in each direction, and the loop walks from there
    // back to the piece. With the piece on 151 and the far end on 154 it emits 154, 153 and 152. A
    // direction with no empty square must be stored as the source itself, which ends the loop at
    // once.
    for (int sqDst = lpsmv->ucNonCap[0] + RANK_DISP(y); sqDst != sqSrc; sqDst--) emit(sqSrc, sqDst);
    for (int sqDst = lpsmv->ucNonCap[1] + RANK_DISP(y); sqDst != sqSrc; sqDst++) emit(sqSrc, sqDst);
    lpsmv = FileMovePtr(x, y);
    // Along a file neighbouring squares are 16 apart, hence the larger step.
    for (int sqDst = lpsmv->ucNonCap[0] + FILE_DISP(x); sqDst != sqSrc; sqDst -= 16) {
      emit(sqSrc, sqDst);
    }
    for (int sqDst = lpsmv->ucNonCap[1] + FILE_DISP(x); sqDst != sqSrc; sqDst += 16) {
      emit(sqSrc, sqDst);
    }
  }
  for (int i = PAWN_FROM; i <= PAWN_TO; i++) {
    sqSrc = ucsqPieces[pcSelfSide + i];
    if (sqSrc == 0) continue;
    for (const uint8_t *lpsq = PreGen.ucsqPawnMoves[sdPlayer][sqSrc]; *lpsq != 0; lpsq++) {
      if (ucpcSquares[*lpsq] == 0) emit(sqSrc, *lpsq);
    }
  }
  return static_cast<int>(lpmv - lpmvs);
}

// Tells whether a piece of side sd could recapture on sq, working from sq towards the possible
// defenders and returning at the first one found. It does not ask whether that recapture would
// expose the defender's own king. MvvLva calls it for the side being captured from.
bool PositionStruct::Protected(int sd, int sq, int sqExcept) const {
  const int pcSelfSide = SIDE_TAG(sd);
  // A defender standing on sqExcept does not count (it still blocks lines).
  auto own = [&](int sqDef) { return sqDef != 0 && sqDef != sqExcept; };

  // The half decides which defenders are possible: king, advisors and bishops stay on their own
  // half, while pawns guard sideways only after crossing the river.
  if (HOME_HALF(sq, sd)) {
    if (IN_FORT(sq)) {
      int sqDef = ucsqPieces[pcSelfSide + KING_FROM];
      if (own(sqDef) && KING_SPAN(sqDef, sq)) return true;
      for (int i = ADVISOR_FROM; i <= ADVISOR_TO; i++) {
        sqDef = ucsqPieces[pcSelfSide + i];
        if (own(sqDef) && ADVISOR_SPAN(sqDef, sq)) return true;
      }
    }
    for (int i = BISHOP_FROM; i <= BISHOP_TO; i++) {
      int sqDef = ucsqPieces[pcSelfSide + i];
      if (own(sqDef) && BISHOP_SPAN(sqDef, sq) && ucpcSquares[BISHOP_PIN(sqDef, sq)] == 0) {
        return true;
      }
    }
  } else {
    for (int sqDef = sq - 1; sqDef <= sq + 1; sqDef += 2) {
      int pc = ucpcSquares[sqDef];
      // Pawns have the highest piece indices, so one comparison is enough to recognise them.
      if ((pc & pcSelfSide) != 0 && PIECE_INDEX(pc) >= PAWN_FROM && own(sqDef)) return true;
    }
  }
  // A pawn directly behind sq, as seen by side sd, guards it on either half because its forward
  // step is always open to it.
  int sqBack = SQUARE_BACKWARD(sq, sd);
  int pc = ucpcSquares[sqBack];
  if ((pc & pcSelfSide) != 0 && PIECE_INDEX(pc) >= PAWN_FROM && own(sqBack)) return true;

  for (int i = KNIGHT_FROM; i <= KNIGHT_TO; i++) {
    int sqDef = ucsqPieces[pcSelfSide + i];
    if (own(sqDef)) {
      int sqPin = KNIGHT_PIN(sqDef, sq);
      // A pin equal to sqDef means that the two squares are not a knight's move apart; otherwise
      // the pin square must be empty.
      if (sqPin != sqDef && ucpcSquares[sqPin] == 0) return true;
    }
  }

  int x = FILE_X(sq), y = RANK_Y(sq);
  // The masks are looked up from sq, not from each defender. The pieces between two squares are
  // the same seen from either end, so a rook or cannon guards sq exactly when its own bit is among
  // the captures possible from sq.
  const SlideMaskStruct *lpsmsRank = RankMaskPtr(x, y);
  const SlideMaskStruct *lpsmsFile = FileMaskPtr(x, y);
  for (int i = ROOK_FROM; i <= CANNON_TO; i++) {
    int sqDef = ucsqPieces[pcSelfSide + i];
    // A piece does not protect the square it stands on, and without this test it would pass into
    // the same-file branch.
    if (!own(sqDef) || sqDef == sq) continue;
    bool bRook = i <= ROOK_TO;
    if (FILE_X(sqDef) == x) {
      uint16_t wMask = bRook ? lpsmsFile->wRookCap : lpsmsFile->wCannonCap;
      if ((wMask & PreGen.wBitFileMask[sqDef]) != 0) return true;
    } else if (RANK_Y(sqDef) == y) {
      uint16_t wMask = bRook ? lpsmsRank->wRookCap : lpsmsRank->wCannonCap;
      if ((wMask & PreGen.wBitRankMask[sqDef]) != 0) return true;
    }
  }
  return false;
}
