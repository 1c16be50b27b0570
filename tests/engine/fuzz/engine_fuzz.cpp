// Fuzz target: the input's first line is FEN text for FromFen and CheckFen; each following pair
// of bytes is a move code tried through LegalMove and MakeMove. After every move the derived
// members must equal a recomputation, and undoing every move must give back the first record.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "Classes/engine/fencheck.h"
#include "Classes/engine/perft.h"
#include "Classes/engine/position.h"

namespace {

void Require(bool b) {
  if (!b) std::abort();
}

void CheckConsistent(const PositionStruct &pos) {
  ZobristStruct zobr;
  zobr.InitZero();
  uint32_t dwBitPiece = 0;
  uint16_t wRanks[16] = {}, wFiles[16] = {};
  for (int sq = 0; sq < 256; sq++) {
    int pc = pos.ucpcSquares[sq];
    if (pc == 0) continue;
    Require(IN_BOARD(sq) && pc >= 16 && pc <= 47 && pos.ucsqPieces[pc] == sq);
    dwBitPiece |= BIT_PIECE(pc);
    wRanks[RANK_Y(sq)] |= PreGen.wBitRankMask[sq];
    wFiles[FILE_X(sq)] |= PreGen.wBitFileMask[sq];
    zobr.Xor(PreGen.zobrTable[PIECE_TYPE(pc) + (pc >= 32 ? 7 : 0)][sq]);
  }
  for (int pc = 0; pc < 48; pc++) {
    if (pos.ucsqPieces[pc] != 0) Require(pc >= 16 && pos.ucpcSquares[pos.ucsqPieces[pc]] == pc);
  }
  if (pos.sdPlayer == 1) zobr.Xor(PreGen.zobrPlayer);
  Require(pos.dwBitPiece == dwBitPiece);
  Require(std::memcmp(pos.wBitRanks, wRanks, sizeof(wRanks)) == 0);
  Require(std::memcmp(pos.wBitFiles, wFiles, sizeof(wFiles)) == 0);
  Require(pos.zobr.dwKey == zobr.dwKey && pos.zobr.dwLock0 == zobr.dwLock0 &&
          pos.zobr.dwLock1 == zobr.dwLock1);
}

bool SameRecord(const PositionStruct &a, const PositionStruct &b) {
  return std::memcmp(&a, &b, offsetof(PositionStruct, rbsList)) == 0 &&
         std::memcmp(a.rbsList, b.rbsList, sizeof(RollbackStruct) * a.nMoveNum) == 0 &&
         std::memcmp(a.ucRepHash, b.ucRepHash, sizeof(a.ucRepHash)) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *lpData, size_t nSize) {
  static bool bInit = false;
  if (!bInit) {
    PreGenInit();
    bInit = true;
  }
  static auto lpPos = std::make_unique<PositionStruct>();
  static auto lpStart = std::make_unique<PositionStruct>();
  static auto lpStrict = std::make_unique<PositionStruct>();

  size_t nLine = 0;
  while (nLine < nSize && lpData[nLine] != '\n') nLine++;
  std::string strFen(reinterpret_cast<const char *>(lpData), nLine);
  std::string strError;
  CheckFen(strFen, *lpStrict, strError);
  lpPos->FromFen(strFen.c_str());  // stops at an embedded NUL like any C string
  CheckConsistent(*lpPos);
  *lpStart = *lpPos;

  for (size_t i = nLine + 1; i + 1 < nSize; i += 2) {
    int mv = lpData[i] | (lpData[i + 1] << 8);
    if (!lpPos->LegalMove(mv)) continue;
    bool bAccepted = MoveAccepted(*lpPos, mv);
    Require(lpPos->MakeMove(mv) == bAccepted);
    CheckConsistent(*lpPos);
    lpPos->RepStatus(1);
    lpPos->IsDraw();
  }
  Perft(*lpPos, 2);
  while (lpPos->nMoveNum > 1) lpPos->UndoMakeMove();
  Require(SameRecord(*lpPos, *lpStart));
  return 0;
}
