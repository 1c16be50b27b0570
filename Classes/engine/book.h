// Opening book: a read-only file of weighted moves keyed by the position's dwLock1.
//
// The file is a flat array of 8-byte little-endian records (no header), sorted by dwLock
// ascending as an unsigned number, all records of one position contiguous. It is never loaded
// into memory: each lookup is a binary search of single-record reads.
#pragma once

#include <cstdint>
#include <cstdio>

struct PositionStruct;

// One record of the file. In the array filled by GetBookMoves, dwLock holds the record's
// index in the file instead of the lock (no caller reads it).
struct BookStruct {
  uint32_t dwLock;
  uint16_t wmv;
  uint16_t wvl;
};
static_assert(sizeof(BookStruct) == 8, "a book record is 8 bytes");

// An open book file.
struct BookFileStruct {
  FILE *fp = nullptr;
  int nLen = 0;  // number of whole records; a trailing partial record is ignored

  // Opens with mode "r+b" when bEdit, else "rb"; false when the file cannot be opened.
  bool Open(const char *szFileName, bool bEdit = false);
  // Reads record nPtr into bk; false (bk zeroed) when the read fails.
  bool Read(BookStruct &bk, int nPtr) const;
  void Close();
};

// -1 / 0 / +1 as bk.dwLock is below / equal to / above pos.zobr.dwLock1 (unsigned).
int BOOK_POS_CMP(const BookStruct &bk, const PositionStruct &pos);

// Room the caller gives GetBookMoves (MAX_GEN_MOVES).
constexpr int MAX_BOOK_MOVES = 128;

// Fills lpbks (room for MAX_BOOK_MOVES entries) with the legal book moves of pos, looked up
// in the mirror image when pos itself is absent, heaviest first (equal weights keep their file
// order). Returns the count, 0..128; 0 also when the file is missing or unreadable.
int GetBookMoves(const PositionStruct &pos, const char *szBookFile, BookStruct *lpbks);

// The weighted random choice among nBookMoves entries: r = dwRandom modulo the sum of the
// weights, then the first entry after whose weight r falls below 0, so each entry is chosen with
// probability weight / sum. Returns its index, or -1 when the weights sum to 0 (or there are no
// entries): such a position is treated as not in the book.
int ChooseBookMove(const BookStruct *lpbks, int nBookMoves, uint32_t dwRandom);
