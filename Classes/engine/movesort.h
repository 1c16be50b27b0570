// Move ordering: hands a search node its moves one at a time, best candidates first.
//
// Full-width node: hash move, winning captures, two killers, then every remaining move by
// history. In check: all legal evasions at once. Quiescence: captures by capture value. Root:
// the moves by how recently they were best. Ordering values are unsigned 16-bit numbers, so
// 65535..65533 (hash move, killers of an evasion list) outrank every history value.
#pragma once

#include <climits>
#include <cstdint>

#include "Classes/engine/position.h"

constexpr int PHASE_HASH = 0;
constexpr int PHASE_GEN_CAPS = 1;
constexpr int PHASE_GOOD_CAPS = 2;
constexpr int PHASE_KILLER_1 = 3;
constexpr int PHASE_KILLER_2 = 4;
constexpr int PHASE_GEN_QUIETS = 5;
constexpr int PHASE_REST = 6;

// Credit of good quiet moves, by move code; cleared before every search. nHistory is the table of
// the caller's search; lpHistory is this thread's table, nHistory unless this thread is a helper
// search thread, which keeps its own.
extern int nHistory[65536];
extern thread_local int *lpHistory;

// Zeroes this thread's history table.
void ClearHistory();
// Zeroes a killer table of nDistances pairs.
void ClearKiller(uint16_t (*lpwmvKiller)[2], int nDistances);

// Credits mv, which caused a cut-off or was best at depth nDepth: history += depth squared, and
// mv becomes the node's first killer (the old first killer moves to second place). The credit
// stops at INT_MAX, which only an analysis of hours can reach.
inline void SetBestMove(int mv, int nDepth, uint16_t *lpwmvKiller) {
  int vlCredit = nDepth * nDepth;
  int *lpnHistory = lpHistory;
  lpnHistory[mv] = lpnHistory[mv] > INT_MAX - vlCredit ? INT_MAX : lpnHistory[mv] + vlCredit;
  if (lpwmvKiller[0] != mv) {
    lpwmvKiller[1] = lpwmvKiller[0];
    lpwmvKiller[0] = static_cast<uint16_t>(mv);
  }
}

struct MoveSortStruct {
  int nPhase;
  int nMoveIndex;  // next entry of mvs to hand out
  int nMoveCount;  // valid entries of mvs
  int mvHash;
  int mvKiller1;
  int mvKiller2;
  MoveStruct mvs[MAX_GEN_MOVES];

  // Scores mvs[nMoveIndex..nMoveCount) by history, rescaled so that every value fits 16 bits.
  void SetHistory();
  // Sorts mvs[nMoveIndex..nMoveCount) by wvl, descending, by gapped insertion (gaps 1093, 364,
  // ..., 4, 1, from the largest below the range's length). Not stable: a list of equal values
  // keeps its order, but the wider gaps may swap equal values around a larger one.
  void ShellSort();

  // Full-width node.
  void InitFull(const PositionStruct &pos, int mv, const uint16_t *lpwmvKiller) {
    nPhase = PHASE_HASH;
    mvHash = mv;
    mvKiller1 = lpwmvKiller[0];
    mvKiller2 = lpwmvKiller[1];
  }
  inline int NextFull(const PositionStruct &pos);

  // Side in check: every legal move, ordered; returns the move when it is the only one, else 0.
  int InitEvade(PositionStruct &pos, int mv, const uint16_t *lpwmvKiller);

  // Quiescence node: captures by capture value, or every move by history when in check.
  void InitQuiesc(const PositionStruct &pos) {
    nMoveIndex = 0;
    nMoveCount = pos.GenCapMoves(mvs);
    ShellSort();
  }
  void InitAll(const PositionStruct &pos) {
    nMoveIndex = 0;
    nMoveCount = pos.GenAllMoves(mvs);
    SetHistory();
    ShellSort();
  }
  // Out of check the list ends at the first capture of value 0.
  int NextQuiesc(bool bInCheck) {
    if (nMoveIndex < nMoveCount && (bInCheck || mvs[nMoveIndex].wvl != 0)) {
      return mvs[nMoveIndex++].wmv;
    }
    return 0;
  }

  // Root: every move with value 1, so the first sort keeps the order of generation.
  void InitRoot(const PositionStruct &pos) {
    nMoveIndex = 0;
    nMoveCount = pos.GenAllMoves(mvs);
    for (int i = 0; i < nMoveCount; i++) {
      mvs[i].wvl = 1;
    }
    ShellSort();
  }
  // Re-sorts the root list and restarts it, after the best move when bNextRoot.
  void ResetRoot(bool bNextRoot = false) {
    nMoveIndex = 0;
    ShellSort();
    nMoveIndex = bNextRoot ? 1 : 0;
  }
  int NextRoot() { return nMoveIndex < nMoveCount ? mvs[nMoveIndex++].wmv : 0; }
  // mv becomes the leader; every other move with a non-zero value drops by one.
  void UpdateRoot(int mv) {
    for (int i = 0; i < nMoveCount; i++) {
      if (mvs[i].wmv == mv) {
        mvs[i].wvl = 0xFFFF;
      } else if (mvs[i].wvl != 0) {
        mvs[i].wvl--;
      }
    }
  }

  // True when mv, just handed out, earns no killer or history credit.
  bool GoodCap(const PositionStruct &pos, int mv) const {
    if (mv == 0 || nPhase == PHASE_GOOD_CAPS) {
      return true;
    }
    if (nPhase >= PHASE_KILLER_1) {
      return false;
    }
    return pos.GoodCap(mv);
  }
};

inline int MoveSortStruct::NextFull(const PositionStruct &pos) {
  switch (nPhase) {
    case PHASE_HASH:
      nPhase = PHASE_GEN_CAPS;
      if (mvHash != 0) {
        ENGINE_ASSERT(pos.LegalMove(mvHash));
        return mvHash;
      }
      [[fallthrough]];
    case PHASE_GEN_CAPS:
      nPhase = PHASE_GOOD_CAPS;
      nMoveIndex = 0;
      nMoveCount = pos.GenCapMoves(mvs);
      ShellSort();
      [[fallthrough]];
    case PHASE_GOOD_CAPS:
      if (nMoveIndex < nMoveCount && mvs[nMoveIndex].wvl > 1) {
        nMoveIndex++;
        ENGINE_ASSERT_BOUND(16, pos.ucpcSquares[DST(mvs[nMoveIndex - 1].wmv)], 47);
        return mvs[nMoveIndex - 1].wmv;
      }
      [[fallthrough]];
    case PHASE_KILLER_1:
      nPhase = PHASE_KILLER_2;
      if (mvKiller1 != 0 && pos.LegalMove(mvKiller1)) {
        return mvKiller1;
      }
      [[fallthrough]];
    case PHASE_KILLER_2:
      nPhase = PHASE_GEN_QUIETS;
      if (mvKiller2 != 0 && pos.LegalMove(mvKiller2)) {
        return mvKiller2;
      }
      [[fallthrough]];
    case PHASE_GEN_QUIETS:
      nPhase = PHASE_REST;
      nMoveCount += pos.GenNonCapMoves(mvs + nMoveCount);
      SetHistory();
      ShellSort();
      [[fallthrough]];
    case PHASE_REST:
      if (nMoveIndex < nMoveCount) {
        return mvs[nMoveIndex++].wmv;
      }
      [[fallthrough]];
    default:
      return 0;
  }
}
