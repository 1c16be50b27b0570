// Transposition table: per position the best move and up to two bounds, each with its depth.
//
// A position owns a bucket of two adjacent 16-byte entries at (dwKey + 0) and (dwKey + 1).
// Mate scores are stored relative to the node so that they hold at any distance from the root;
// draw and repetition scores depend on the path and never give a cut-off.
//
// A bound may rest on such a verdict deeper down (a repetition, the no-capture limit, the full
// ply list met somewhere in the subtree that gave it): then it holds only for the path the search
// came by. It is stored marked as path-bound. Within the search that wrote it, such a bound cuts
// like any other (as in a cleared table: bench and the tree's node counts rest on that); a later
// search, whose root has moved on and whose paths differ, never takes it: when an entry passes to
// a new generation its path-bound bounds are dropped and only its move stays.
//
// Nor does a later search take bounds that were free of such verdicts when they were written, at a
// node that the game's earlier positions can still be reached from: those positions were no
// history then, so the repetitions with them were never met (the search passes bEarlierBounds =
// false there, see search.cpp).
//
// Each entry carries the generation of the search that wrote it last. A search that starts from
// a cleared table (bench, and every search of the fresh-table mode) runs in generation 0 all
// through, so replacement is decided by depth alone. A search that keeps the table of the
// searches before it (a game's searches) first opens a new generation (NewHashGeneration):
// entries of older generations are then replaced before any entry of the running search, and an
// entry the running search finds or writes is taken into its generation. The generation takes
// the top 8 bits of the second lock word, so an entry stays 16 bytes and a position is verified
// by 56 bits of lock instead of 64.
//
// Two search threads may share the table (search.h). The search reads and writes an entry as its
// two 64-bit words, each with one relaxed atomic access, never field by field: a thread sees
// every word as some thread wrote it whole. An entry whose words come from two different writes
// fails the lock test (the first word holds the first lock word and the move, the second the
// second lock word), unless both writes were of the same position; then its bounds and move may
// come from either, which a shared table tolerates. Outside a search (tests, ClearHash) the
// entries may be read and written as plain memory.
#pragma once

#include <cstdint>

#include "Classes/engine/position.h"

// MATE_VALUE, WIN_VALUE and BAN_VALUE come with the position.

constexpr int HASH_LOWER = 1;  // the value is a lower bound (the node failed high)
constexpr int HASH_UPPER = 2;  // the value is an upper bound (the node failed low)
constexpr int HASH_EXACT = 3;  // both: an exact principal-variation value

constexpr int HASH_MAX_DEPTH = 127;  // deeper results are stored as this deep

struct HashStruct {
  uint32_t dwLock0;
  uint16_t wmv;                // best move, 0 if none
  uint8_t ucUpperDepth : 7;    // 0: no upper bound
  uint8_t bUpperPath : 1;      // the upper bound rests on a verdict of its path
  uint8_t ucLowerDepth : 7;    // 0: no lower bound
  uint8_t bLowerPath : 1;      // the lower bound rests on a verdict of its path
  int16_t svlUpper;
  int16_t svlLower;
  uint32_t dwLock1 : 24;  // the low 24 bits of the position's second lock word
  uint32_t ucGeneration : 8;  // generation of the search that wrote or found the entry last
};
static_assert(sizeof(HashStruct) == 16, "a hash entry is four words");

// An entry's whole value, read or written by the searches as two atomic 64-bit words.
HashStruct LoadHashEntry(const HashStruct &slot);
void StoreHashEntry(HashStruct &slot, const HashStruct &hsh);

extern HashStruct *hshItems;
extern int nHashMask;

// Allocates 2^nHashScale bytes of entries (6 <= nHashScale <= 30) and clears them; a previous
// table is released first. A failed allocation ends the program.
void NewHash(int nHashScale);
// Releases the table (nothing happens when there is none).
void DelHash();
// Sets every entry to zero bytes and the generation to 0.
void ClearHash();
// Opens the next generation, 1 to 255 (255 is followed by 1); entries of earlier generations are
// kept and become the first to be replaced.
void NewHashGeneration();
// The generation records and probes take now.
int HashGeneration();

inline HashStruct &HASH_ITEM(const PositionStruct &pos, int i) {
  return hshItems[(pos.zobr.dwKey + i) & nHashMask];
}

// Starts loading the bucket of pos into the cache; the probe comes a little later.
inline void PrefetchHash(const PositionStruct &pos) {
  __builtin_prefetch(&HASH_ITEM(pos, 0));
  __builtin_prefetch(&HASH_ITEM(pos, 1));
}

constexpr uint32_t HASH_LOCK1_MASK = 0xFFFFFF;

inline bool HASH_POS_EQUAL(const HashStruct &hsh, const PositionStruct &pos) {
  return hsh.dwLock0 == pos.zobr.dwLock0 && hsh.dwLock1 == (pos.zobr.dwLock1 & HASH_LOCK1_MASK);
}

// Stores a search result; nFlag is HASH_LOWER, HASH_UPPER or HASH_EXACT. bPath: the result rests
// on a verdict of the path (see above).
void RecordHash(const PositionStruct &pos, int nFlag, int vl, int nDepth, int mv, bool bPath = false);
// A value usable at this node, or -MATE_VALUE; mv is always set to the stored move (0 if none).
// pos is returned unchanged (the stability walk makes and takes back moves on it). When a value
// is returned and lpbPath is given, *lpbPath tells whether it came from a path-bound bound.
// Without bEarlierBounds an entry of an earlier search gives its move only: all its bounds are
// dropped as it passes to this search.
int ProbeHash(PositionStruct &pos, int vlAlpha, int vlBeta, int nDepth, bool bNoNull, int &mv,
              bool *lpbPath = nullptr, bool bEarlierBounds = true);
// Converts a stored value back to this node and tells whether it is a ban or a mate score.
int ValueAdjust(const PositionStruct &pos, bool &bBanNode, bool &bMateNode, int vl);
// One step of the stability walk: true when the walk stops at mv, else mv is left made.
bool MoveStable(PositionStruct &pos, int mv);
// True when the chain of stored best moves from pos starting with mv meets no repetition.
bool PosStable(PositionStruct &pos, int mv);
