// Opening book lookup: binary search over single-record reads, with the mirror-image fallback.
#include "Classes/engine/book.h"

#include <sys/stat.h>

#include <climits>

#include "Classes/engine/assertion.h"
#include "Classes/engine/position.h"

namespace {

constexpr int BOOK_RECORD_SIZE = 8;

uint32_t ReadLe32(const unsigned char *p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

uint16_t ReadLe16(const unsigned char *p) { return uint16_t(p[0] | (p[1] << 8)); }

// Index of some record of pos's lock, or -1 when the position is not in the file.
int FindPosition(const BookFileStruct &BookFile, const PositionStruct &pos) {
  BookStruct bk;
  int nLow = 0, nHigh = BookFile.nLen - 1;
  while (nLow <= nHigh) {
    int nMid = nLow + (nHigh - nLow) / 2;
    if (!BookFile.Read(bk, nMid)) return -1;
    int nCmp = BOOK_POS_CMP(bk, pos);
    if (nCmp < 0) {
      nLow = nMid + 1;
    } else if (nCmp > 0) {
      nHigh = nMid - 1;
    } else {
      return nMid;
    }
  }
  return -1;
}

}  // namespace

bool BookFileStruct::Open(const char *szFileName, bool bEdit) {
  Close();
  if (szFileName == nullptr || szFileName[0] == '\0') return false;
  fp = std::fopen(szFileName, bEdit ? "r+b" : "rb");
  if (fp == nullptr) return false;
  // Only a regular file has a size; a directory or a device opens but reads as no records.
  struct stat st;
  if (fstat(fileno(fp), &st) != 0 || !S_ISREG(st.st_mode)) {
    nLen = 0;
    return true;
  }
  long long nRecords = static_cast<long long>(st.st_size) / BOOK_RECORD_SIZE;
  nLen = nRecords > INT_MAX ? INT_MAX : static_cast<int>(nRecords);
  return true;
}

bool BookFileStruct::Read(BookStruct &bk, int nPtr) const {
  unsigned char buf[BOOK_RECORD_SIZE];
  if (fp == nullptr || nPtr < 0 || nPtr >= nLen ||
      std::fseek(fp, static_cast<long>(nPtr) * BOOK_RECORD_SIZE, SEEK_SET) != 0 ||
      std::fread(buf, 1, sizeof(buf), fp) != sizeof(buf)) {
    bk = BookStruct{0, 0, 0};
    return false;
  }
  bk.dwLock = ReadLe32(buf);
  bk.wmv = ReadLe16(buf + 4);
  bk.wvl = ReadLe16(buf + 6);
  return true;
}

void BookFileStruct::Close() {
  if (fp != nullptr) std::fclose(fp);
  fp = nullptr;
  nLen = 0;
}

int BOOK_POS_CMP(const BookStruct &bk, const PositionStruct &pos) {
  return bk.dwLock < pos.zobr.dwLock1 ? -1 : bk.dwLock > pos.zobr.dwLock1 ? 1 : 0;
}

int GetBookMoves(const PositionStruct &pos, const char *szBookFile, BookStruct *lpbks) {
  BookFileStruct BookFile;
  if (!BookFile.Open(szBookFile, false)) return 0;

  // The lookup plays on a copy: mirroring rebuilds the copy's history.
  PositionStruct posScan = pos;
  int nPtr = -1;
  bool bMirror = false;
  nPtr = FindPosition(BookFile, posScan);
  if (nPtr < 0) {
    posScan.Mirror();
    bMirror = true;
    nPtr = FindPosition(BookFile, posScan);
  }
  if (nPtr < 0) {
    BookFile.Close();
    return 0;
  }
  ENGINE_ASSERT_BOUND(0, nPtr, BookFile.nLen - 1);

  BookStruct bk;
  while (nPtr > 0 && BookFile.Read(bk, nPtr - 1) && BOOK_POS_CMP(bk, posScan) == 0) nPtr--;

  int nBookMoves = 0;
  for (; nPtr < BookFile.nLen && nBookMoves < MAX_BOOK_MOVES; nPtr++) {
    if (!BookFile.Read(bk, nPtr) || BOOK_POS_CMP(bk, posScan) > 0) break;
    int mv = bk.wmv;
    // A record from a colliding lock or a damaged file may name any squares: only a move
    // between playing squares that the rules accept is kept.
    if (!IN_BOARD(SRC(mv)) || !IN_BOARD(DST(mv)) || !posScan.LegalMove(mv)) continue;
    lpbks[nBookMoves].dwLock = static_cast<uint32_t>(nPtr);
    lpbks[nBookMoves].wmv = static_cast<uint16_t>(bMirror ? MOVE_MIRROR(mv) : mv);
    lpbks[nBookMoves].wvl = bk.wvl;
    nBookMoves++;
  }
  BookFile.Close();

  // Heaviest first; a swap only when the earlier entry is strictly lighter keeps the file order
  // among equal weights.
  for (int i = 0; i < nBookMoves - 1; i++) {
    for (int j = nBookMoves - 1; j > i; j--) {
      if (lpbks[j - 1].wvl < lpbks[j].wvl) {
        BookStruct bkTmp = lpbks[j - 1];
        lpbks[j - 1] = lpbks[j];
        lpbks[j] = bkTmp;
      }
    }
  }
  return nBookMoves;
}

int ChooseBookMove(const BookStruct *lpbks, int nBookMoves, uint32_t dwRandom) {
  uint32_t dwTotal = 0;
  for (int i = 0; i < nBookMoves; i++) dwTotal += lpbks[i].wvl;
  if (dwTotal == 0) return -1;
  long long vl = dwRandom % dwTotal;
  int i = 0;
  for (; i < nBookMoves; i++) {
    vl -= lpbks[i].wvl;
    if (vl < 0) break;
  }
  ENGINE_ASSERT(vl < 0);
  ENGINE_ASSERT(i < nBookMoves);
  return i;
}
