/*
 * Builds the tables that turn move generation into lookups, once per process. PreGenInit runs
 * FillPreGen, which draws the Zobrist keys from an RC4 stream with a fixed key, then sets the
 * occupancy bits, the slide tables and the move lists. FillSlide computes each slide entry and
 * CheckSlide asserts its bounds straight afterwards. The millisecond clock feeds only the
 * time-seeded variant of the stream.
 */
#include "Classes/engine/pregen.h"

#include <sys/time.h>

#include <cstring>
#include <mutex>

PreGenStruct PreGen;

int64_t GetTime() {
  timeval tv;
  gettimeofday(&tv, nullptr);
  // The seconds are widened before multiplying so that the product cannot overflow a 32-bit type.
  return int64_t(tv.tv_sec) * 1000 + tv.tv_usec / 1000;
}

// Standard RC4 key setup: start from the identity permutation, then swap entries as the key
// directs. A short key is repeated, and nKeyLen must be positive because it is a divisor.
// Resetting x and y restarts the stream.
void RC4Struct::Init(const void *lpKey, int nKeyLen) {
  const uint8_t *lpucKey = static_cast<const uint8_t *>(lpKey);
  x = y = 0;
  for (int i = 0; i < 256; i++) s[i] = static_cast<uint8_t>(i);
  int j = 0;
  for (int i = 0; i < 256; i++) {
    j = (j + s[i] + lpucKey[i % nKeyLen]) & 255;
    uint8_t t = s[i];
    s[i] = s[j];
    s[j] = t;
  }
}

void RC4Struct::InitZero() {
  const uint8_t ucKey[4] = {0, 0, 0, 0};
  Init(ucKey, 4);
}

// Puts the low 32 bits of the clock into the last four key bytes, lowest byte first. Two calls
// within one millisecond therefore produce the same stream.
void RC4Struct::InitRand() {
  uint32_t dwTime = static_cast<uint32_t>(GetTime());
  uint8_t ucKey[8] = {0, 0, 0, 0};
  for (int i = 0; i < 4; i++) ucKey[4 + i] = static_cast<uint8_t>(dwTime >> (8 * i));
  Init(ucKey, 8);
}

namespace {

// Fills one line's slide record and mask for a piece at position nPos (0-based) of a line of
// nLen squares with occupancy wBits; nShift turns a position into the stored coordinate.
void FillSlide(int nPos, int nLen, int wBits, int nShift, SlideMoveStruct &smv,
               SlideMaskStruct &sms) {
  // The 3 is the mailbox margin. Position 2 is stored as 5 on a rank, and as 5 << 4 = 80 on a
  // file.
  uint8_t ucSelf = static_cast<uint8_t>((nPos + 3) << nShift);
  for (int d = 0; d < 2; d++) {
    smv.ucNonCap[d] = smv.ucRookCap[d] = smv.ucCannonCap[d] = smv.ucSuperCap[d] = ucSelf;
  }
  sms.wNonCap = sms.wRookCap = sms.wCannonCap = sms.wSuperCap = 0;
  for (int d = 0; d < 2; d++) {
    int nStep = d == 0 ? 1 : -1;
    int nSeen = 0;  // pieces passed so far in this direction
    // Walks outward from the piece, whose own bit is not looked at. On a rank with nPos = 4 and
    // pieces at 6 and 8, the increasing direction stores 8 as the farthest quiet file, 9 for the
    // rook capture and 11 for the cannon capture.
    for (int r = nPos + nStep; r >= 0 && r < nLen && nSeen < 3; r += nStep) {
      uint8_t uc = static_cast<uint8_t>((r + 3) << nShift);
      uint16_t wBit = static_cast<uint16_t>(1 << r);
      if ((wBits & wBit) == 0) {
        // Later empty squares overwrite the record, leaving the farthest, while the mask collects
        // them all. Empty squares behind a piece are no target.
        if (nSeen == 0) {
          smv.ucNonCap[d] = uc;
          sms.wNonCap |= wBit;
        }
        continue;
      }
      if (nSeen == 0) {
        smv.ucRookCap[d] = uc;
        sms.wRookCap |= wBit;
      } else if (nSeen == 1) {
        smv.ucCannonCap[d] = uc;
        sms.wCannonCap |= wBit;
      } else {
        smv.ucSuperCap[d] = uc;
        sms.wSuperCap |= wBit;
      }
      nSeen++;
    }
  }
}

// Checks 3 <= [1] <= [0] <= nHigh for one kind of target (coordinates before the shift).
bool SlideOrdered(const uint8_t *uc, int nShift, int nHigh) {
  // Direction 0 cannot end below the piece nor direction 1 above it; the two are equal when
  // neither has a target.
  int a = uc[0] >> nShift, b = uc[1] >> nShift;
  return 3 <= b && b <= a && a <= nHigh;
}

void CheckSlide(const SlideMoveStruct &smv, const SlideMaskStruct &sms, int nShift, int nHigh,
                int nBits) {
  ENGINE_ASSERT(SlideOrdered(smv.ucNonCap, nShift, nHigh));
  ENGINE_ASSERT(SlideOrdered(smv.ucRookCap, nShift, nHigh));
  ENGINE_ASSERT(SlideOrdered(smv.ucCannonCap, nShift, nHigh));
  ENGINE_ASSERT(SlideOrdered(smv.ucSuperCap, nShift, nHigh));
  ENGINE_ASSERT(sms.wNonCap < (1 << nBits) && sms.wRookCap < (1 << nBits));
  ENGINE_ASSERT(sms.wCannonCap < (1 << nBits) && sms.wSuperCap < (1 << nBits));
}

void FillPreGen() {
  RC4Struct rc4;
  rc4.InitZero();
  // The order of the draws fixes every key, so inserting or moving one changes all keys after it.
  PreGen.zobrPlayer.InitRC4(rc4);
  for (int i = 0; i < 14; i++) {
    for (int j = 0; j < 256; j++) PreGen.zobrTable[i][j].InitRC4(rc4);
  }

  for (int sq = 0; sq < 256; sq++) {
    if (IN_BOARD(sq)) {
      PreGen.wBitRankMask[sq] = static_cast<uint16_t>(1 << (FILE_X(sq) - 3));
      PreGen.wBitFileMask[sq] = static_cast<uint16_t>(1 << (RANK_Y(sq) - 3));
    } else {
      PreGen.wBitRankMask[sq] = PreGen.wBitFileMask[sq] = 0;
    }
  }

  for (int i = 0; i < 9; i++) {
    // Covers all occupancies, including those where the piece's own bit is clear.
    for (int j = 0; j < 512; j++) {
      FillSlide(i, 9, j, 0, PreGen.smvRankMoveTab[i][j], PreGen.smsRankMaskTab[i][j]);
      CheckSlide(PreGen.smvRankMoveTab[i][j], PreGen.smsRankMaskTab[i][j], 0, 11, 9);
    }
  }
  for (int i = 0; i < 10; i++) {
    for (int j = 0; j < 1024; j++) {
      FillSlide(i, 10, j, 4, PreGen.smvFileMoveTab[i][j], PreGen.smsFileMaskTab[i][j]);
      CheckSlide(PreGen.smvFileMoveTab[i][j], PreGen.smsFileMaskTab[i][j], 4, 12, 10);
    }
  }

  static const int ccKingDelta[4] = {-16, -1, 1, 16};
  static const int ccAdvisorDelta[4] = {-17, -15, 15, 17};
  static const int ccBishopDelta[4] = {-34, -30, 30, 34};
  static const int ccKnightDelta[8] = {-33, -31, -18, -14, 14, 18, 31, 33};
  // Zero ends a list and can do so because square 0 is off the board. The move rows are longer
  // than the largest count, so a terminator always remains.
  std::memset(PreGen.ucsqKingMoves, 0, sizeof(PreGen.ucsqKingMoves));
  std::memset(PreGen.ucsqAdvisorMoves, 0, sizeof(PreGen.ucsqAdvisorMoves));
  std::memset(PreGen.ucsqBishopMoves, 0, sizeof(PreGen.ucsqBishopMoves));
  std::memset(PreGen.ucsqBishopPins, 0, sizeof(PreGen.ucsqBishopPins));
  std::memset(PreGen.ucsqKnightMoves, 0, sizeof(PreGen.ucsqKnightMoves));
  std::memset(PreGen.ucsqKnightPins, 0, sizeof(PreGen.ucsqKnightPins));
  std::memset(PreGen.ucsqPawnMoves, 0, sizeof(PreGen.ucsqPawnMoves));
  for (int sq = 0; sq < 256; sq++) {
    if (!IN_BOARD(sq)) continue;
    int n = 0;
    for (int d : ccKingDelta) {
      if (IN_FORT(sq + d)) PreGen.ucsqKingMoves[sq][n++] = static_cast<uint8_t>(sq + d);
    }
    ENGINE_ASSERT(n <= 4);
    n = 0;
    for (int d : ccAdvisorDelta) {
      if (IN_FORT(sq + d)) PreGen.ucsqAdvisorMoves[sq][n++] = static_cast<uint8_t>(sq + d);
    }
    ENGINE_ASSERT(n <= 4);
    n = 0;
    for (int d : ccBishopDelta) {
      int sqDst = sq + d;
      // SAME_HALF keeps bishops from crossing the river: from 133, the jump to 99 is dropped.
      if (sqDst >= 0 && sqDst < 256 && IN_BOARD(sqDst) && SAME_HALF(sq, sqDst)) {
        PreGen.ucsqBishopMoves[sq][n] = static_cast<uint8_t>(sqDst);
        PreGen.ucsqBishopPins[sq][n] = static_cast<uint8_t>(BISHOP_PIN(sq, sqDst));
        n++;
      }
    }
    ENGINE_ASSERT(n <= 4);
    n = 0;
    for (int d : ccKnightDelta) {
      int sqDst = sq + d;
      if (sqDst >= 0 && sqDst < 256 && IN_BOARD(sqDst)) {
        PreGen.ucsqKnightMoves[sq][n] = static_cast<uint8_t>(sqDst);
        // Shares index n with the target above, so n may advance only after both writes.
        PreGen.ucsqKnightPins[sq][n] = static_cast<uint8_t>(KNIGHT_PIN(sq, sqDst));
        n++;
      }
    }
    ENGINE_ASSERT(n <= 8);
    for (int sd = 0; sd < 2; sd++) {
      n = 0;
      int sqDst = SQUARE_FORWARD(sq, sd);
      if (IN_BOARD(sqDst)) PreGen.ucsqPawnMoves[sd][sq][n++] = static_cast<uint8_t>(sqDst);
      // Sideways steps exist only beyond the river. A white pawn on 149 gets just 133, while one
      // on 117 gets 101, 116 and 118.
      if (AWAY_HALF(sq, sd)) {
        for (int d = -1; d <= 1; d += 2) {
          if (IN_BOARD(sq + d)) PreGen.ucsqPawnMoves[sd][sq][n++] = static_cast<uint8_t>(sq + d);
        }
      }
      ENGINE_ASSERT(n <= 3);
    }
  }
}

}  // namespace

void PreGenInit() {
  static std::once_flag filled;
  // A thread that arrives during the first fill waits for it, so the tables are complete whenever
  // this returns.
  std::call_once(filled, FillPreGen);
}
