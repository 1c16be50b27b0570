// Position maintenance: reset, make and undo, null move, FEN and mirroring.
#include "Classes/engine/position.h"

#include <cstring>

void PositionStruct::ClearBoard() {
  sdPlayer = 0;
  std::memset(ucpcSquares, 0, sizeof(ucpcSquares));
  std::memset(ucsqPieces, 0, sizeof(ucsqPieces));
  zobr.InitZero();
  dwBitPiece = 0;
  std::memset(wBitRanks, 0, sizeof(wBitRanks));
  std::memset(wBitFiles, 0, sizeof(wBitFiles));
  vlWhite = vlBlack = 0;
}

void PositionStruct::SetIrrev() {
  rbsList[0].mvs.dwmv = 0;
  rbsList[0].mvs.ChkChs = static_cast<int8_t>(CheckedBy(false));
  nMoveNum = 1;
  nDistance = 0;
  std::memset(ucRepHash, 0, sizeof(ucRepHash));
}

bool PositionStruct::MakeMove(int mv) {
  if (nMoveNum >= MAX_MOVE_NUM) return false;
  // The move must be pseudo-legal (LegalMove); at the least its source holds an own piece.
  ENGINE_ASSERT((ucpcSquares[SRC(mv)] & SIDE_TAG(sdPlayer)) != 0);
  int sqSrc = SRC(mv), sqDst = DST(mv);
  int pcMoved = ucpcSquares[sqSrc];
  const MoveStruct mvsLast = LastMove();
  uint32_t dwKeyBefore = zobr.dwKey;
  SaveStatus();
  if (mvsLast.ChkChs > 0 && CheckStays(mv)) {
#ifndef NDEBUG
    int pcTaken = MovePiece(mv);
    ENGINE_ASSERT(CheckedBy(true) > 0);
    UndoMovePiece(mv, pcTaken);
    Rollback();
#endif
    return false;
  }
  int pcCaptured = MovePiece(mv);
  // The two king tests skip what the ply cannot change (KING_LINE_TOUCHED). The mover's king
  // was safe before unless the last ply gave check; a ply that leaves it alone and touches
  // none of its lines leaves it safe.
  int sqKing = ucsqPieces[SIDE_TAG(sdPlayer)];
  bool bTestOwn = mvsLast.ChkChs > 0 || pcMoved == SIDE_TAG(sdPlayer) ||
                  KING_LINE_TOUCHED(sqSrc, sqDst, sqKing);
#ifndef NDEBUG
  ENGINE_ASSERT(bTestOwn || CheckedBy(true) == 0);
#endif
  if (bTestOwn && CheckedBy(true) > 0) {
    UndoMovePiece(mv, pcCaptured);
    Rollback();
    return false;
  }
  ChangeSide();
  uint8_t &ucRep = ucRepHash[dwKeyBefore & REP_HASH_MASK];
  if (ucRep == 0) ucRep = static_cast<uint8_t>(nMoveNum & 255);

  // The king now to move was safe before this ply when the last ply was a real one (MakeMove
  // accepted it); then this ply checks only through its lines or by a knight's jump from sqDst.
  sqKing = ucsqPieces[SIDE_TAG(sdPlayer)];
  bool bTestCheck = mvsLast.wmv == 0 || KING_LINE_TOUCHED(sqSrc, sqDst, sqKing) ||
                    (PIECE_INDEX(pcMoved) >= KNIGHT_FROM && PIECE_INDEX(pcMoved) <= KNIGHT_TO &&
                     KNIGHT_PIN(sqDst, sqKing) != sqDst);
#ifndef NDEBUG
  ENGINE_ASSERT(bTestCheck || CheckedBy(false) == 0);
#endif
  MoveStruct &mvs = rbsList[nMoveNum].mvs;
  mvs.wmv = static_cast<uint16_t>(mv);
  mvs.ChkChs = static_cast<int8_t>(bTestCheck ? CheckedBy(false) : 0);
  if (pcCaptured != 0) {
    mvs.CptDrw = static_cast<int8_t>(pcCaptured);
  } else {
    if (mvs.ChkChs == 0) mvs.ChkChs = static_cast<int8_t>(-ChasedBy(mv));
    if (mvsLast.CptDrw == -NOCAP_LIMIT) {
      mvs.CptDrw = -NOCAP_LIMIT;
    } else {
      int d = (mvs.ChkChs > 0 || mvsLast.ChkChs > 0) ? 0 : 1;
      mvs.CptDrw = static_cast<int8_t>(MIN(static_cast<int>(mvsLast.CptDrw), 0) - d);
    }
    ENGINE_ASSERT_BOUND(-NOCAP_LIMIT, mvs.CptDrw, 0);
  }
  nMoveNum++;
  nDistance++;
  return true;
}

void PositionStruct::UndoMakeMove() {
  ENGINE_ASSERT(nMoveNum > 1);
  nMoveNum--;
  nDistance--;
  const MoveStruct &mvs = rbsList[nMoveNum].mvs;
  UndoMovePiece(mvs.wmv, mvs.CptDrw);
  sdPlayer = 1 - sdPlayer;
  Rollback();
  uint8_t &ucRep = ucRepHash[zobr.dwKey & REP_HASH_MASK];
  if (ucRep == nMoveNum) ucRep = 0;
}

void PositionStruct::NullMove() {
  ENGINE_ASSERT(nMoveNum < MAX_MOVE_NUM);
  uint8_t &ucRep = ucRepHash[zobr.dwKey & REP_HASH_MASK];
  if (ucRep == 0) ucRep = static_cast<uint8_t>(nMoveNum & 255);
  SaveStatus();
  ChangeSide();
  rbsList[nMoveNum].mvs.dwmv = 0;
  nMoveNum++;
  nDistance++;
}

void PositionStruct::UndoNullMove() {
  ENGINE_ASSERT(nMoveNum > 1);
  nMoveNum--;
  nDistance--;
  sdPlayer = 1 - sdPlayer;
  Rollback();
  uint8_t &ucRep = ucRepHash[zobr.dwKey & REP_HASH_MASK];
  if (ucRep == nMoveNum) ucRep = 0;
}

int FenLetterType(char ch) {
  switch (ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 'a' + 'A') : ch) {
    case 'K': return KING_TYPE;
    case 'A': return ADVISOR_TYPE;
    case 'B':
    case 'E': return BISHOP_TYPE;
    case 'N':
    case 'H': return KNIGHT_TYPE;
    case 'R': return ROOK_TYPE;
    case 'C': return CANNON_TYPE;
    case 'P': return PAWN_TYPE;
    default: return -1;
  }
}

void PositionStruct::FromFen(const char *szFen) {
  // Next free code of each type per side; surplus pieces spill into the next type's codes.
  int pcWhite[7] = {16, 17, 19, 21, 23, 25, 27};
  int pcBlack[7] = {32, 33, 35, 37, 39, 41, 43};
  ClearBoard();
  const char *lpFen = szFen;
  if (lpFen == nullptr || *lpFen == '\0') {
    SetIrrev();
    return;
  }
  int x = 3, y = 3;
  while (*lpFen != ' ') {
    char ch = *lpFen;
    if (ch == '/') {
      x = 3;
      y++;
      if (y > 12) {
        // The character after this '/' is read as the side field.
        lpFen++;
        if (*lpFen == 'b') ChangeSide();
        SetIrrev();
        return;
      }
    } else if (ch >= '1' && ch <= '9') {
      // A run stops at file 11 but never moves back: once a letter has filled file 11
      // (x = 12), a further run must not bring x back onto that occupied square.
      if (x <= 11) x = MIN(x + (ch - '0'), 11);
    } else if (ch >= 'A' && ch <= 'Z') {
      if (x <= 11) {
        int pt = FenLetterType(ch);
        if (pt >= 0 && pcWhite[pt] <= 31 && ucsqPieces[pcWhite[pt]] == 0) {
          AddPiece(COORD_XY(x, y), pcWhite[pt]);
          pcWhite[pt]++;
        }
        x++;
      }
    } else if (ch >= 'a' && ch <= 'z') {
      if (x <= 11) {
        int pt = FenLetterType(ch);
        if (pt >= 0 && pcBlack[pt] <= 47 && ucsqPieces[pcBlack[pt]] == 0) {
          AddPiece(COORD_XY(x, y), pcBlack[pt]);
          pcBlack[pt]++;
        }
        x++;
      }
    }
    lpFen++;
    if (*lpFen == '\0') {
      SetIrrev();
      return;
    }
  }
  lpFen++;
  if (*lpFen == 'b') ChangeSide();
  SetIrrev();
}

void PositionStruct::ToFen(char *szFen) const {
  char *lp = szFen;
  for (int y = 3; y <= 12; y++) {
    int nEmpty = 0;
    for (int x = 3; x <= 11; x++) {
      int pc = ucpcSquares[COORD_XY(x, y)];
      if (pc == 0) {
        nEmpty++;
        continue;
      }
      if (nEmpty > 0) *lp++ = static_cast<char>('0' + nEmpty);
      nEmpty = 0;
      char ch = cszPieceBytes[PIECE_TYPE(pc)];
      *lp++ = pc >= 32 ? static_cast<char>(ch - 'A' + 'a') : ch;
    }
    if (nEmpty > 0) *lp++ = static_cast<char>('0' + nEmpty);
    *lp++ = y < 12 ? '/' : ' ';
  }
  *lp++ = sdPlayer == 0 ? 'w' : 'b';
  *lp = '\0';
}

void PositionStruct::Mirror() {
  uint16_t wmvList[MAX_MOVE_NUM];
  int nMoves = nMoveNum - 1;
  for (int i = 1; i <= nMoves; i++) wmvList[i - 1] = rbsList[i].mvs.wmv;
  for (int i = 0; i < nMoves; i++) {
    if (rbsList[nMoveNum - 1].mvs.wmv == 0) {
      UndoNullMove();
    } else {
      UndoMakeMove();
    }
  }
  uint8_t ucsqOld[48];
  std::memcpy(ucsqOld, ucsqPieces, sizeof(ucsqOld));
  for (int pc = 16; pc < 48; pc++) {
    if (ucsqOld[pc] != 0) AddPiece(ucsqOld[pc], pc, true);
  }
  for (int pc = 16; pc < 48; pc++) {
    if (ucsqOld[pc] != 0) AddPiece(SQUARE_MIRROR(ucsqOld[pc]), pc);
  }
  SetIrrev();
  for (int i = 0; i < nMoves; i++) {
    if (wmvList[i] == 0) {
      NullMove();
    } else {
      bool bMade = MakeMove(MOVE_MIRROR(wmvList[i]));
      ENGINE_ASSERT(bMade);
    }
  }
}
