// Board geometry, piece and move codes, and the tables pre-generated from them.
//
// The 9 x 10 playing area sits at files 3..11, ranks 3..12 of a 16 x 16 mailbox, so every step,
// jump and slide is a table lookup without bounds arithmetic. Rank 3 is Black's back rank (top),
// rank 12 White's. All helpers here are small pure functions on ints.
#pragma once

#include <array>
#include <cstdint>

#include "Classes/engine/assertion.h"

// ---- limits and piece codes ------------------------------------------------------------------

constexpr int MAX_MOVE_NUM = 1024;   // roll-back entries of a position (plies since the reset + 1)
constexpr int MAX_GEN_MOVES = 128;   // room of one generated move list
constexpr int CHECK_MULTI = 48;      // CheckedBy: several checkers, facing kings, or lazy answer

constexpr int KING_TYPE = 0;
constexpr int ADVISOR_TYPE = 1;
constexpr int BISHOP_TYPE = 2;
constexpr int KNIGHT_TYPE = 3;
constexpr int ROOK_TYPE = 4;
constexpr int CANNON_TYPE = 5;
constexpr int PAWN_TYPE = 6;

// First slot of each kind within a side (slot = piece code & 15).
constexpr int KING_FROM = 0;
constexpr int ADVISOR_FROM = 1, ADVISOR_TO = 2;
constexpr int BISHOP_FROM = 3, BISHOP_TO = 4;
constexpr int KNIGHT_FROM = 5, KNIGHT_TO = 6;
constexpr int ROOK_FROM = 7, ROOK_TO = 8;
constexpr int CANNON_FROM = 9, CANNON_TO = 10;
constexpr int PAWN_FROM = 11, PAWN_TO = 15;

// ---- generic helpers (parenthesised names so that libc's MIN/MAX macros cannot clash) --------

template <typename T> constexpr T(MIN)(T a, T b) { return a < b ? a : b; }
template <typename T> constexpr T(MAX)(T a, T b) { return a > b ? a : b; }
template <typename T> constexpr T(SQR)(T a) { return a * a; }
template <typename T> constexpr void(SWAP)(T &a, T &b) {
  T t = a;
  a = b;
  b = t;
}

// ---- constant tables -------------------------------------------------------------------------

namespace pregen_detail {

constexpr bool OnBoard(int sq) {
  int x = sq & 15, y = sq >> 4;
  return x >= 3 && x <= 11 && y >= 3 && y <= 12;
}
constexpr bool InFort(int sq) {
  int x = sq & 15, y = sq >> 4;
  return x >= 6 && x <= 8 && ((y >= 3 && y <= 5) || (y >= 10 && y <= 12));
}

}  // namespace pregen_detail

// 1 on the 90 playing squares.
inline constexpr std::array<uint8_t, 256> cbcInBoard = [] {
  std::array<uint8_t, 256> a{};
  for (int sq = 0; sq < 256; sq++) a[sq] = pregen_detail::OnBoard(sq) ? 1 : 0;
  return a;
}();

// 1 on the 18 palace squares.
inline constexpr std::array<uint8_t, 256> cbcInFort = [] {
  std::array<uint8_t, 256> a{};
  for (int sq = 0; sq < 256; sq++) a[sq] = pregen_detail::InFort(sq) ? 1 : 0;
  return a;
}();

// Indexed by dst - src + 256: 1 king step, 2 advisor step, 3 bishop step, else 0.
inline constexpr std::array<int8_t, 512> ccLegalSpanTab = [] {
  std::array<int8_t, 512> a{};
  for (int d : {-16, -1, 1, 16}) a[d + 256] = 1;
  for (int d : {-17, -15, 15, 17}) a[d + 256] = 2;
  for (int d : {-34, -30, 30, 34}) a[d + 256] = 3;
  return a;
}();

// Indexed by dst - src + 256: offset from src to the knight's leg, 0 when not a knight jump.
inline constexpr std::array<int8_t, 512> ccKnightPinTab = [] {
  std::array<int8_t, 512> a{};
  a[-33 + 256] = -16;
  a[-31 + 256] = -16;
  a[-18 + 256] = -1;
  a[-14 + 256] = 1;
  a[14 + 256] = -1;
  a[18 + 256] = 1;
  a[31 + 256] = 16;
  a[33 + 256] = 16;
  return a;
}();

// Left-right mirror of each playing square, 0 elsewhere.
inline constexpr std::array<uint8_t, 256> cucsqMirrorTab = [] {
  std::array<uint8_t, 256> a{};
  for (int sq = 0; sq < 256; sq++) {
    if (pregen_detail::OnBoard(sq)) a[sq] = static_cast<uint8_t>((sq & 0xF0) + 14 - (sq & 15));
  }
  return a;
}();

// Piece type of each code 0..47 (0 for 0..15).
inline constexpr std::array<int, 48> cnPieceTypes = {
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  //
    0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 6, 6, 6,  //
    0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 6, 6, 6};

// Coarse value of each code 0..47: king 5, advisor 1, bishop 1, knight 3, rook 4, cannon 3, pawn 2.
inline constexpr std::array<int, 48> cnSimpleValues = {
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  //
    5, 1, 1, 1, 1, 3, 3, 4, 4, 3, 3, 2, 2, 2, 2, 2,  //
    5, 1, 1, 1, 1, 3, 3, 4, 4, 3, 3, 2, 2, 2, 2, 2};

// ---- square functions ------------------------------------------------------------------------

inline bool IN_BOARD(int sq) { return cbcInBoard[sq] != 0; }
inline bool IN_FORT(int sq) { return cbcInFort[sq] != 0; }
constexpr int RANK_Y(int sq) { return sq >> 4; }
constexpr int FILE_X(int sq) { return sq & 15; }
constexpr int COORD_XY(int x, int y) { return x + (y << 4); }
constexpr int RANK_DISP(int y) { return y << 4; }
constexpr int FILE_DISP(int x) { return x; }
constexpr int SQUARE_FLIP(int sq) { return 254 - sq; }
constexpr int FILE_FLIP(int x) { return 14 - x; }
constexpr int RANK_FLIP(int y) { return 15 - y; }
inline int SQUARE_MIRROR(int sq) { return cucsqMirrorTab[sq]; }
constexpr int SQUARE_FORWARD(int sq, int sd) { return sq - 16 + (sd << 5); }
constexpr int SQUARE_BACKWARD(int sq, int sd) { return sq + 16 - (sd << 5); }
constexpr bool HOME_HALF(int sq, int sd) { return (sq & 0x80) != (sd << 7); }
constexpr bool AWAY_HALF(int sq, int sd) { return (sq & 0x80) == (sd << 7); }
constexpr bool SAME_HALF(int sqSrc, int sqDst) { return ((sqSrc ^ sqDst) & 0x80) == 0; }
constexpr bool SAME_RANK(int sqSrc, int sqDst) { return ((sqSrc ^ sqDst) & 0xF0) == 0; }
constexpr bool SAME_FILE(int sqSrc, int sqDst) { return ((sqSrc ^ sqDst) & 0x0F) == 0; }
constexpr bool WHITE_HALF(int sq) { return (sq & 0x80) != 0; }
constexpr bool BLACK_HALF(int sq) { return (sq & 0x80) == 0; }
inline bool KING_SPAN(int sqSrc, int sqDst) { return ccLegalSpanTab[sqDst - sqSrc + 256] == 1; }
inline bool ADVISOR_SPAN(int sqSrc, int sqDst) { return ccLegalSpanTab[sqDst - sqSrc + 256] == 2; }
inline bool BISHOP_SPAN(int sqSrc, int sqDst) { return ccLegalSpanTab[sqDst - sqSrc + 256] == 3; }
constexpr int BISHOP_PIN(int sqSrc, int sqDst) { return (sqSrc + sqDst) >> 1; }
inline int KNIGHT_PIN(int sqSrc, int sqDst) { return sqSrc + ccKnightPinTab[sqDst - sqSrc + 256]; }
// Whether a ply from sqSrc to sqDst of a piece other than the king on sqKing can add an attack on
// that king: only by leaving or entering its rank or file (a slide, a cannon screen, the facing
// kings; a pawn attacks from there too) or by leaving one of its diagonal neighbours (the leg of a
// knight jump onto the king). Entering a diagonal neighbour only blocks; a capture only removes.
inline bool KING_LINE_TOUCHED(int sqSrc, int sqDst, int sqKing) {
  return SAME_RANK(sqSrc, sqKing) || SAME_FILE(sqSrc, sqKing) || SAME_RANK(sqDst, sqKing) ||
         SAME_FILE(sqDst, sqKing) || ADVISOR_SPAN(sqKing, sqSrc);
}

// ---- sides and pieces ------------------------------------------------------------------------

constexpr int OPP_SIDE(int sd) { return 1 - sd; }
constexpr int SIDE_TAG(int sd) { return 16 + (sd << 4); }
constexpr int OPP_SIDE_TAG(int sd) { return 32 - (sd << 4); }
constexpr int SIDE_VALUE(int sd, int vl) { return sd == 0 ? vl : -vl; }
constexpr int PIECE_INDEX(int pc) { return pc & 15; }
inline int PIECE_TYPE(int pc) { return cnPieceTypes[pc]; }
inline int SIMPLE_VALUE(int pc) { return cnSimpleValues[pc]; }
constexpr uint32_t BIT_PIECE(int pc) { return uint32_t(1) << (pc - 16); }
constexpr uint32_t BOTH_BITPIECE(uint32_t dw) { return dw | (dw << 16); }

// ---- moves -----------------------------------------------------------------------------------

constexpr int SRC(int mv) { return mv & 255; }
constexpr int DST(int mv) { return mv >> 8; }
constexpr int MOVE(int sqSrc, int sqDst) { return sqSrc + (sqDst << 8); }
inline int MOVE_MIRROR(int mv) { return MOVE(SQUARE_MIRROR(SRC(mv)), SQUARE_MIRROR(DST(mv))); }

// ---- bit helpers -----------------------------------------------------------------------------

inline int PopCnt16(uint32_t w) { return __builtin_popcount(w & 0xFFFF); }
inline int PopCnt32(uint32_t dw) { return __builtin_popcount(dw); }
// Index of the one set bit of x; 32 for x = 0.
inline int BitScan(uint32_t x) { return x == 0 ? 32 : __builtin_ctz(x); }
// Index of the lowest set bit; 32 for 0.
inline int Bsf(uint32_t x) { return x == 0 ? 32 : __builtin_ctz(x); }
// Index of the highest set bit; 32 for 0.
inline int Bsr(uint32_t x) { return x == 0 ? 32 : 31 - __builtin_clz(x); }

// Wall clock in milliseconds (seconds * 1000 + microseconds / 1000).
int64_t GetTime();

// ---- random stream and keys ------------------------------------------------------------------

// The RC4 stream generator, used only as a reproducible pseudo-random source.
struct RC4Struct {
  uint8_t s[256];
  int x, y;

  void Init(const void *lpKey, int nKeyLen);
  void InitZero();
  void InitRand();  // seeded from the current time
  uint8_t NextByte() {
    x = (x + 1) & 255;
    y = (y + s[x]) & 255;
    uint8_t t = s[x];
    s[x] = s[y];
    s[y] = t;
    return s[(s[x] + s[y]) & 255];
  }
  uint32_t NextLong() {
    uint32_t b0 = NextByte();
    uint32_t b1 = NextByte();
    uint32_t b2 = NextByte();
    uint32_t b3 = NextByte();
    return b0 | (b1 << 8) | (b2 << 16) | (b3 << 24);
  }
};

struct ZobristStruct {
  uint32_t dwKey;    // hash-table slot and repetition-filter byte
  uint32_t dwLock0;  // the two locks verify that an entry belongs to the position
  uint32_t dwLock1;

  void InitZero() { dwKey = dwLock0 = dwLock1 = 0; }
  void InitRC4(RC4Struct &rc4) {
    dwKey = rc4.NextLong();
    dwLock0 = rc4.NextLong();
    dwLock1 = rc4.NextLong();
  }
  void Xor(const ZobristStruct &zobr) {
    dwKey ^= zobr.dwKey;
    dwLock0 ^= zobr.dwLock0;
    dwLock1 ^= zobr.dwLock1;
  }
  void Xor(const ZobristStruct &zobr1, const ZobristStruct &zobr2) {
    dwKey ^= zobr1.dwKey ^ zobr2.dwKey;
    dwLock0 ^= zobr1.dwLock0 ^ zobr2.dwLock0;
    dwLock1 ^= zobr1.dwLock1 ^ zobr2.dwLock1;
  }
};

// ---- slide records ---------------------------------------------------------------------------

// Targets of a slide along one line, per direction (0 = increasing coordinate, 1 = decreasing).
// On a rank the values are files x; on a file they are rank displacements y << 4. A missing
// target holds the piece's own coordinate.
struct SlideMoveStruct {
  uint8_t ucNonCap[2];     // farthest empty square before the first piece
  uint8_t ucRookCap[2];    // first piece
  uint8_t ucCannonCap[2];  // second piece
  uint8_t ucSuperCap[2];   // third piece
};

// The same targets as bit sets over the line, both directions together.
struct SlideMaskStruct {
  uint16_t wNonCap, wRookCap, wCannonCap, wSuperCap;
};

// ---- the pre-generated tables ----------------------------------------------------------------

struct PreGenStruct {
  ZobristStruct zobrPlayer;
  ZobristStruct zobrTable[14][256];  // [type (+ 7 for Black)][square]

  uint16_t wBitRankMask[256];  // 1 << (x - 3) on the board
  uint16_t wBitFileMask[256];  // 1 << (y - 3) on the board

  SlideMoveStruct smvRankMoveTab[9][512];    // [x - 3][rank occupancy]
  SlideMoveStruct smvFileMoveTab[10][1024];  // [y - 3][file occupancy]
  SlideMaskStruct smsRankMaskTab[9][512];
  SlideMaskStruct smsFileMaskTab[10][1024];

  uint8_t ucsqKingMoves[256][8];  // 0-terminated target lists
  uint8_t ucsqAdvisorMoves[256][8];
  uint8_t ucsqBishopMoves[256][8];
  uint8_t ucsqBishopPins[256][4];  // eye of the matching bishop target
  uint8_t ucsqKnightMoves[256][12];
  uint8_t ucsqKnightPins[256][8];  // leg of the matching knight target
  uint8_t ucsqPawnMoves[2][256][4];
};

extern PreGenStruct PreGen;

// Fills PreGen once per process; later calls, from any thread, return at once without writing, so
// the screens may call it while a search on the worker thread reads the tables. PreEval needs no
// clearing: PositionStruct::PreEvaluate writes every entry of it.
void PreGenInit();
