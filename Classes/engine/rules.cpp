// Rules beyond piece movement: pseudo-legality of outside moves, mate, chase and repetition.
#include "Classes/engine/position.h"

// Answers rule questions about the current position from its board, precomputed attack tables and
// rollback list. LegalMove checks a move's shape and blockers but not whether it leaves the king
// in check; IsMate settles that by trying generated moves through MakeMove. ChasedBy looks at a
// move already made, finds what the moved piece newly attacks, and lets Chases decide which
// attacks count. RepStatus walks the rollback list backwards and weighs the checks and chases
// recorded there, while GoodCap judges a capture not yet made.
bool PositionStruct::LegalMove(int mv) const {
  int sqSrc = SRC(mv), sqDst = DST(mv);
  if (mv < 0 || mv > 0xFFFF) return false;
  int pcSelfSide = SIDE_TAG(sdPlayer);
  int pcMoved = ucpcSquares[sqSrc];
  if ((pcMoved & pcSelfSide) == 0) return false;
  if (sqSrc == sqDst) return false;
  // Only playing squares ever hold pieces, so sqSrc is on the board; sqDst may not be.
  if (!IN_BOARD(sqDst)) return false;
  int pcCaptured = ucpcSquares[sqDst];
  if ((pcCaptured & pcSelfSide) != 0) return false;

  int x = FILE_X(sqSrc), y = RANK_Y(sqSrc);
  switch (PIECE_INDEX(pcMoved)) {
    case 0:
      return IN_FORT(sqDst) && KING_SPAN(sqSrc, sqDst);
    case 1:
    case 2:
      return IN_FORT(sqDst) && ADVISOR_SPAN(sqSrc, sqDst);
    case 3:
    case 4:
      return SAME_HALF(sqSrc, sqDst) && BISHOP_SPAN(sqSrc, sqDst) &&
             ucpcSquares[BISHOP_PIN(sqSrc, sqDst)] == 0;
    case 5:
    case 6: {
      int sqPin = KNIGHT_PIN(sqSrc, sqDst);
      // A pin equal to sqSrc means the two squares are not a knight's move apart; otherwise the
      // pin square must be empty.
      return sqPin != sqSrc && ucpcSquares[sqPin] == 0;
    }
    case 7:
    case 8:
    case 9:
    case 10: {
      bool bRook = PIECE_INDEX(pcMoved) <= ROOK_TO;
      if (x == FILE_X(sqDst)) {
        const SlideMaskStruct *lpsms = FileMaskPtr(x, y);
        // An empty target needs a clear path for both pieces; on a capture the rook and cannon
        // masks differ, so pcCaptured picks the mask.
        uint16_t wMask = pcCaptured == 0 ? lpsms->wNonCap
                                         : bRook ? lpsms->wRookCap : lpsms->wCannonCap;
        return (wMask & PreGen.wBitFileMask[sqDst]) != 0;
      }
      if (y == RANK_Y(sqDst)) {
        const SlideMaskStruct *lpsms = RankMaskPtr(x, y);
        uint16_t wMask = pcCaptured == 0 ? lpsms->wNonCap
                                         : bRook ? lpsms->wRookCap : lpsms->wCannonCap;
        return (wMask & PreGen.wBitRankMask[sqDst]) != 0;
      }
      return false;
    }
    default:
      if (AWAY_HALF(sqDst, sdPlayer) && (sqDst == sqSrc - 1 || sqDst == sqSrc + 1)) return true;
      return sqDst == SQUARE_FORWARD(sqSrc, sdPlayer);
  }
}

// Returns true when no generated move can be made, whether or not the side is in check. A failed
// MakeMove needs no undo, so only a successful one is taken back before returning. Quiet moves are
// generated only if no capture works.
bool PositionStruct::IsMate() {
  MoveStruct mvs[MAX_GEN_MOVES];
  int nGenMoves = GenCapMoves(mvs);
  for (int i = 0; i < nGenMoves; i++) {
    if (MakeMove(mvs[i].wmv)) {
      UndoMakeMove();
      return false;
    }
  }
  nGenMoves = GenNonCapMoves(mvs);
  for (int i = 0; i < nGenMoves; i++) {
    if (MakeMove(mvs[i].wmv)) {
      UndoMakeMove();
      return false;
    }
  }
  return true;
}

namespace {

// Whether chaser kind nChaser (slot of the mover) chases victim slot nVictim on sqVictim.
// isProtected is called only when the table needs it: Protected is the costly test.
template <typename ProtectedFn>
bool Chases(int nChaser, int nVictim, bool bCrossed, ProtectedFn isProtected) {
  bool bKnight = nChaser <= KNIGHT_TO, bRook = !bKnight && nChaser <= ROOK_TO;
  // A rook is chased by a knight or cannon even when protected, so isProtected is not asked.
  if (nVictim >= ROOK_FROM && nVictim <= ROOK_TO) return !bRook;
  if (nVictim >= KNIGHT_FROM && nVictim <= KNIGHT_TO) return !bKnight && !isProtected();
  if (nVictim >= CANNON_FROM && nVictim <= CANNON_TO) {
    return nChaser < CANNON_FROM && !isProtected();
  }
  if (nVictim >= PAWN_FROM) return bCrossed && !isProtected();
  // Kings, advisors and bishops never count as chased, which leaves 0 free to mean "no chase" in
  // ChasedBy.
  return false;
}

}  // namespace

// Expects mv to be on the board already: the mover stands on sqDst and sdPlayer is the side being
// chased. Returns the slot of the first victim found, or 0.
int PositionStruct::ChasedBy(int mv) const {
  int sqSrc = SRC(mv), sqDst = DST(mv);
  int pcMoved = ucpcSquares[sqDst];
  int nChaser = pcMoved - OPP_SIDE_TAG(sdPlayer);
  if (nChaser < KNIGHT_FROM || nChaser > CANNON_TO) return 0;
  int pcSelfSide = SIDE_TAG(sdPlayer);

  auto judge = [&](int sqVictim) {
    int pc = ucpcSquares[sqVictim];
    if ((pc & pcSelfSide) == 0) return 0;
    int nVictim = PIECE_INDEX(pc);
    bool bCrossed = AWAY_HALF(sqVictim, sdPlayer);
    auto isProtected = [&] { return Protected(sdPlayer, sqVictim); };
    return Chases(nChaser, nVictim, bCrossed, isProtected) ? nVictim : 0;
  };

  if (nChaser <= KNIGHT_TO) {
    const uint8_t *lpsqPin = PreGen.ucsqKnightPins[sqDst];
    for (const uint8_t *lpsq = PreGen.ucsqKnightMoves[sqDst]; *lpsq != 0; lpsq++, lpsqPin++) {
      // A blocked leg skips this target, yet the loop still advances both pointers, keeping pins
      // and moves paired.
      if (ucpcSquares[*lpsqPin] != 0) continue;
      int n = judge(*lpsq);
      if (n != 0) return n;
    }
    return 0;
  }

  bool bRook = nChaser <= ROOK_TO;
  int x = FILE_X(sqDst), y = RANK_Y(sqDst);
  // A slide along a file attacks anew along the rank it arrives on, and the other way round.
  if (FILE_X(sqSrc) == x) {
    const SlideMoveStruct *lpsmv = RankMovePtr(x, y);
    const uint8_t *lpuc = bRook ? lpsmv->ucRookCap : lpsmv->ucCannonCap;
    for (int d = 0; d < 2; d++) {
      int sqVictim = lpuc[d] + RANK_DISP(y);
      if (sqVictim == sqDst) continue;
      int n = judge(sqVictim);
      if (n != 0) return n;
    }
  } else {
    const SlideMoveStruct *lpsmv = FileMovePtr(x, y);
    const uint8_t *lpuc = bRook ? lpsmv->ucRookCap : lpsmv->ucCannonCap;
    for (int d = 0; d < 2; d++) {
      int sqVictim = lpuc[d] + FILE_DISP(x);
      if (sqVictim == sqDst) continue;
      int n = judge(sqVictim);
      if (n != 0) return n;
    }
  }
  return 0;
}

int PositionStruct::RepStatus(int nRecur) const {
  // An empty slot proves there is no repetition; a filled one may belong to another key, so the
  // locks are compared below.
  if (ucRepHash[zobr.dwKey & REP_HASH_MASK] == 0) return 0;
  uint32_t dwSelfMask = 0x1FFFF, dwOppMask = 0x1FFFF;
  bool bSelfSide = false;  // the first ply met was made by the side not to move
  const RollbackStruct *lprbs = rbsList + nMoveNum - 1;
  // Neither a null move nor a capture can lie inside a repetition cycle, so the walk ends there.
  while (lprbs->mvs.wmv != 0 && lprbs->mvs.CptDrw <= 0) {
    uint32_t &dwMask = bSelfSide ? dwSelfMask : dwOppMask;
    int nChkChs = lprbs->mvs.ChkChs;
    if (nChkChs == 0) {
      dwMask = 0;
    } else if (nChkChs > 0) {
      dwMask &= 0x10000;
    } else {
      // Bit 16 survives only unbroken checks, and a low bit only unbroken chases of one slot.
      // Chasing slot 7 twice leaves 0x80; chasing slot 8 next leaves 0.
      dwMask &= uint32_t(1) << (-nChkChs);
    }
    // Tested after the mask update so that the cycle's first move counts too, and only on plies
    // where the same side is to move as now.
    if (bSelfSide && lprbs->zobr.dwLock0 == zobr.dwLock0 && lprbs->zobr.dwLock1 == zobr.dwLock1) {
      nRecur--;
      if (nRecur == 0) {
        dwSelfMask = (dwSelfMask & 0xFFFF) != 0 ? 0xFFFF : dwSelfMask;
        dwOppMask = (dwOppMask & 0xFFFF) != 0 ? 0xFFFF : dwOppMask;
        // Perpetual check (0x10000) outranks perpetual chase (0xFFFF), which outranks neither (0).
        // 3 means the side to move offends more, 5 its opponent, 1 that both are equal.
        return dwSelfMask > dwOppMask ? 3 : dwSelfMask < dwOppMask ? 5 : 1;
      }
    }
    bSelfSide = !bSelfSide;
    lprbs--;
  }
  return 0;
}

bool PositionStruct::GoodCap(int mv) const {
  int pcCaptured = ucpcSquares[DST(mv)];
  if (pcCaptured == 0) return false;
  if (!Protected(OPP_SIDE(sdPlayer), DST(mv))) return true;
  // A protected piece must be worth strictly more than the capturer, so an even trade is not good.
  return SIMPLE_VALUE(pcCaptured) > SIMPLE_VALUE(ucpcSquares[SRC(mv)]);
}
