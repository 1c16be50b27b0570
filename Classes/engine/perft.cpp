#include "Classes/engine/perft.h"

namespace {

// Plays only what CheckedBy reads (squares, piece list, occupancy) and takes it back; MakeMove
// accepts exactly the moves after which the mover's king is neither attacked nor facing.
inline bool KingSafeAfter(PositionStruct &pos, int mv) {
  int sqSrc = SRC(mv), sqDst = DST(mv);
  int pcMoved = pos.ucpcSquares[sqSrc], pcCaptured = pos.ucpcSquares[sqDst];
  uint16_t wRankSrc = pos.wBitRanks[RANK_Y(sqSrc)], wFileSrc = pos.wBitFiles[FILE_X(sqSrc)];
  uint16_t wRankDst = pos.wBitRanks[RANK_Y(sqDst)], wFileDst = pos.wBitFiles[FILE_X(sqDst)];
  pos.wBitRanks[RANK_Y(sqSrc)] ^= PreGen.wBitRankMask[sqSrc];
  pos.wBitFiles[FILE_X(sqSrc)] ^= PreGen.wBitFileMask[sqSrc];
  pos.wBitRanks[RANK_Y(sqDst)] |= PreGen.wBitRankMask[sqDst];
  pos.wBitFiles[FILE_X(sqDst)] |= PreGen.wBitFileMask[sqDst];
  pos.ucpcSquares[sqSrc] = 0;
  pos.ucpcSquares[sqDst] = static_cast<uint8_t>(pcMoved);
  pos.ucsqPieces[pcMoved] = static_cast<uint8_t>(sqDst);
  pos.ucsqPieces[pcCaptured] = 0;  // index 0 is never a piece and stays 0

  bool bSafe = pos.CheckedBy(true) == 0;

  pos.ucsqPieces[pcCaptured] = pcCaptured == 0 ? 0 : static_cast<uint8_t>(sqDst);
  pos.ucsqPieces[pcMoved] = static_cast<uint8_t>(sqSrc);
  pos.ucpcSquares[sqDst] = static_cast<uint8_t>(pcCaptured);
  pos.ucpcSquares[sqSrc] = static_cast<uint8_t>(pcMoved);
  // The four words were saved before the change, so a shared rank or file restores too.
  pos.wBitFiles[FILE_X(sqDst)] = wFileDst;
  pos.wBitRanks[RANK_Y(sqDst)] = wRankDst;
  pos.wBitFiles[FILE_X(sqSrc)] = wFileSrc;
  pos.wBitRanks[RANK_Y(sqSrc)] = wRankSrc;
  return bSafe;
}

}  // namespace

bool MoveAccepted(PositionStruct &pos, int mv) {
  return pos.nMoveNum < MAX_MOVE_NUM && !pos.CheckStays(mv) && KingSafeAfter(pos, mv);
}

int64_t Perft(PositionStruct &pos, int nDepth) {
  if (nDepth <= 0) return 1;
  MoveStruct mvs[MAX_GEN_MOVES];
  int nGenMoves = pos.GenAllMoves(mvs);
  int64_t nNodes = 0;
  if (nDepth == 1) {
    if (pos.nMoveNum >= MAX_MOVE_NUM) return 0;
    // Out of check, a move of another piece that touches none of the king's lines
    // (KING_LINE_TOUCHED) keeps it safe and is counted without trying it.
    int sqKing = pos.ucsqPieces[SIDE_TAG(pos.sdPlayer)];
    bool bTestAll = sqKing == 0 || pos.CheckedBy(true) != 0;
    for (int i = 0; i < nGenMoves; i++) {
      int mv = mvs[i].wmv, sqSrc = SRC(mv), sqDst = DST(mv);
      bool bQuiet = !bTestAll && sqSrc != sqKing && !KING_LINE_TOUCHED(sqSrc, sqDst, sqKing);
      nNodes += (bQuiet || KingSafeAfter(pos, mv)) ? 1 : 0;
    }
    return nNodes;
  }
  for (int i = 0; i < nGenMoves; i++) {
    if (pos.MakeMove(mvs[i].wmv)) {
      nNodes += Perft(pos, nDepth - 1);
      pos.UndoMakeMove();
    }
  }
  return nNodes;
}
