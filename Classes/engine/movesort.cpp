#include "Classes/engine/movesort.h"

#include <cstring>

#include "Classes/engine/perft.h"

int nHistory[65536];
thread_local int *lpHistory = nHistory;

namespace {

// Shell-sort gaps, each three times the previous plus one, after a leading 0.
constexpr int cnShellStep[8] = {0, 1, 4, 13, 40, 121, 364, 1093};

}  // namespace

void ClearHistory() { std::memset(lpHistory, 0, sizeof(nHistory)); }

void ClearKiller(uint16_t (*lpwmvKiller)[2], int nDistances) {
  std::memset(lpwmvKiller, 0, sizeof(uint16_t) * 2 * nDistances);
}

void MoveSortStruct::SetHistory() {
  const int *lpnHistory = lpHistory;
  int nShift = 0;
  for (int i = nMoveIndex; i < nMoveCount; i++) {
    int vl = lpnHistory[mvs[i].wmv] >> nShift;
    if (vl >= 65536) {
      int k = Bsr(static_cast<uint32_t>(vl)) - 15;
      for (int j = nMoveIndex; j < i; j++) {
        mvs[j].wvl = static_cast<uint16_t>(mvs[j].wvl >> k);
      }
      vl >>= k;
      ENGINE_ASSERT_BOUND(32768, vl, 65535);
      nShift += k;
    }
    mvs[i].wvl = static_cast<uint16_t>(vl);
  }
}

void MoveSortStruct::ShellSort() {
  int nCount = nMoveCount - nMoveIndex;
  int nStepLevel = 1;
  while (cnShellStep[nStepLevel] < nCount) {
    nStepLevel++;
  }
  nStepLevel--;
  MoveStruct *lpmvs = mvs + nMoveIndex;
  while (nStepLevel > 0) {
    int nStep = cnShellStep[nStepLevel];
    for (int i = nStep; i < nCount; i++) {
      MoveStruct mvBest = lpmvs[i];
      int j = i - nStep;
      while (j >= 0 && mvBest.wvl > lpmvs[j].wvl) {
        lpmvs[j + nStep] = lpmvs[j];
        j -= nStep;
      }
      lpmvs[j + nStep] = mvBest;
    }
    nStepLevel--;
  }
}

int MoveSortStruct::InitEvade(PositionStruct &pos, int mv, const uint16_t *lpwmvKiller) {
  nPhase = PHASE_REST;
  nMoveIndex = 0;
  nMoveCount = pos.GenAllMoves(mvs);
  SetHistory();
  int nLegal = 0;
  bool bAccepted = false;
  for (int i = 0; i < nMoveCount; i++) {
    int mvThis = mvs[i].wmv;
    if (mvThis == mv) {
      nLegal++;
      mvs[i].wvl = 0xFFFF;
    } else if (MoveAccepted(pos, mvThis)) {
      bAccepted = true;
      nLegal++;
      if (mvThis == lpwmvKiller[0]) {
        mvs[i].wvl = 0xFFFE;
      } else if (mvThis == lpwmvKiller[1]) {
        mvs[i].wvl = 0xFFFD;
      } else {
        mvs[i].wvl = static_cast<uint16_t>(MIN(mvs[i].wvl + 1, 0xFFFC));
      }
    } else {
      mvs[i].wvl = 0;
    }
  }
  // A make and undo of an accepted move would leave its mark in the repetition filter when the
  // mark's byte cannot hold the ply number (from ply 256 on); leave the same, so that the filter
  // and every later repetition test are as if the moves had been made.
  uint8_t &ucRep = pos.ucRepHash[pos.zobr.dwKey & REP_HASH_MASK];
  if (bAccepted && ucRep == 0 && pos.nMoveNum > 255) {
    ucRep = static_cast<uint8_t>(pos.nMoveNum & 255);
  }
  ShellSort();
  nMoveCount = nLegal;
  return nLegal == 1 ? mvs[0].wmv : 0;
}
