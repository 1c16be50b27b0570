#include "Classes/engine/search.h"

#include <cstdlib>

#include "Classes/engine/book.h"
#include "Classes/engine/hash.h"

SearchStruct Search;
SearchState SearchRun;

namespace {

SearchIterationHook lpfnIterationHook = nullptr;
void *lpIterationContext = nullptr;

constexpr auto RELAXED = std::memory_order_relaxed;

// The side to move at the root of the search that last wrote the table; -1 before any.
int sdTableRoot = -1;

inline bool Aborted() { return SearchRun.bAborted.load(RELAXED); }

// The move that led to the position gave check.
inline bool InCheck(const PositionStruct &pos) { return pos.LastMove().ChkChs > 0; }

}  // namespace

void SetSearchIterationHook(SearchIterationHook lpfnHook, void *lpContext) {
  lpfnIterationHook = lpfnHook;
  lpIterationContext = lpContext;
}

SearchIterationHook GetSearchIterationHook(void **lplpContext) {
  *lplpContext = lpIterationContext;
  return lpfnIterationHook;
}

void Stop() {
  SearchRun.bAborted.store(true, RELAXED);
  Search.bStopRequest.store(true, RELAXED);
}

bool ShouldStop() {
  if (Search.bStopRequest.load(RELAXED)) {
    SearchRun.bAborted.store(true, RELAXED);
    return true;
  }
  return false;
}

void CopyPvLine(uint16_t *lpwmvDst, int mv, const uint16_t *lpwmvSrc) {
  *lpwmvDst++ = static_cast<uint16_t>(mv);
  while (*lpwmvSrc != 0) {
    *lpwmvDst++ = *lpwmvSrc++;
  }
  *lpwmvDst = 0;
}

int MateDrawCutoff(const PositionStruct &pos, int vlBeta) {
  int vl = pos.nDistance - MATE_VALUE;
  if (vl >= vlBeta) {
    return vl;
  }
  if (pos.IsDraw()) {
    return 0;
  }
  int nRep = pos.RepStatus(1);
  if (nRep > 0) {
    return pos.RepValue(nRep);
  }
  return -MATE_VALUE;
}

int SearchQuiesc(PositionStruct &pos, int vlAlpha, int vlBeta) {
  SearchRun.nQuiescNodes++;
  int vl = MateDrawCutoff(pos, vlBeta);
  if (vl > -MATE_VALUE) {
    return vl;
  }
  if (pos.nDistance >= LIMIT_DEPTH) {
    return Evaluate(pos, vlAlpha, vlBeta);
  }
  ENGINE_ASSERT(pos.nDistance < LIMIT_DEPTH);

  MoveSortStruct mvsSort;
  int vlBest = -MATE_VALUE;
  bool bInCheck = InCheck(pos);
  if (bInCheck) {
    mvsSort.InitAll(pos);
  } else {
    vl = Evaluate(pos, vlAlpha, vlBeta);
    ENGINE_ASSERT_BOUND(1 - WIN_VALUE, vl, WIN_VALUE - 1);
    if (vl >= vlBeta) {
      return vl;
    }
    vlBest = vl;
    vlAlpha = MAX(vl, vlAlpha);
    mvsSort.InitQuiesc(pos);
  }

  int mv;
  while ((mv = mvsSort.NextQuiesc(bInCheck)) != 0) {
    ENGINE_ASSERT(bInCheck || pos.ucpcSquares[DST(mv)] > 0);
    if (!pos.MakeMove(mv)) {
      continue;
    }
    vl = -SearchQuiesc(pos, -vlBeta, -vlAlpha);
    pos.UndoMakeMove();
    if (vl > vlBest) {
      if (vl >= vlBeta) {
        return vl;
      }
      vlBest = vl;
      vlAlpha = MAX(vl, vlAlpha);
    }
  }

  if (vlBest == -MATE_VALUE) {
    ENGINE_ASSERT(pos.IsMate());
    return pos.nDistance - MATE_VALUE;
  }
  return vlBest;
}

int SearchCut(int vlBeta, int nDepth, bool bNoNull) {
  PositionStruct &pos = Search.pos;
  if (nDepth <= 0) {
    ENGINE_ASSERT(nDepth >= -NULL_DEPTH);
    return SearchQuiesc(pos, vlBeta - 1, vlBeta);
  }
  PrefetchHash(pos);

  int vl = MateDrawCutoff(pos, vlBeta);
  if (vl > -MATE_VALUE) {
    return vl;
  }
  int mvHash;
  vl = ProbeHash(pos, vlBeta - 1, vlBeta, nDepth, bNoNull, mvHash);
  if (vl > -MATE_VALUE) {
    return vl;
  }
  if (pos.nDistance >= LIMIT_DEPTH) {
    return Evaluate(pos, vlBeta - 1, vlBeta);
  }
  ENGINE_ASSERT(Search.pos.nDistance < LIMIT_DEPTH);

  SearchRun.nCheckNodes++;
  int vlBest = -MATE_VALUE;
  if ((SearchRun.nCheckNodes & Search.nCheckMask) == 0 && ShouldStop()) {
    return vlBest;
  }

  bool bInCheck = InCheck(pos);
  if (!bNoNull && !bInCheck && pos.NullOkay()) {
    pos.NullMove();
    vl = -SearchCut(1 - vlBeta, nDepth - NULL_DEPTH - 1, true);
    pos.UndoNullMove();
    if (Aborted()) {
      return vlBest;
    }
    if (vl >= vlBeta) {
      if (pos.NullSafe()) {
        RecordHash(pos, HASH_LOWER, vl, MAX(nDepth, NULL_DEPTH + 1), 0);
        return vl;
      }
      if (SearchCut(vlBeta, nDepth - NULL_DEPTH, true) >= vlBeta) {
        RecordHash(pos, HASH_LOWER, vl, MAX(nDepth, NULL_DEPTH), 0);
        return vl;
      }
    }
  }

  uint16_t *lpwmvKiller = SearchRun.wmvKillerTable[pos.nDistance];
  MoveSortStruct mvsSort;
  int mvSingle = 0;
  if (bInCheck) {
    mvSingle = mvsSort.InitEvade(pos, mvHash, lpwmvKiller);
  } else {
    mvsSort.InitFull(pos, mvHash, lpwmvKiller);
  }

  int mv;
  while ((mv = mvsSort.NextFull(pos)) != 0) {
    if (!pos.MakeMove(mv)) {
      continue;
    }
    int nNewDepth = InCheck(pos) || mvSingle != 0 ? nDepth : nDepth - 1;
    vl = -SearchCut(1 - vlBeta, nNewDepth, false);
    pos.UndoMakeMove();
    if (Aborted()) {
      return vlBest;
    }
    if (vl > vlBest) {
      vlBest = vl;
      if (vl >= vlBeta) {
        RecordHash(pos, HASH_LOWER, vl, nDepth, mv);
        if (!mvsSort.GoodCap(pos, mv)) {
          SetBestMove(mv, nDepth, lpwmvKiller);
        }
        return vl;
      }
    }
  }

  if (vlBest == -MATE_VALUE) {
    ENGINE_ASSERT(Search.pos.IsMate());
    return pos.nDistance - MATE_VALUE;
  }
  RecordHash(pos, HASH_UPPER, vlBest, nDepth, mvSingle);
  return vlBest;
}

int SearchPV(int vlAlpha, int vlBeta, int nDepth, uint16_t *lpwmvPv) {
  PositionStruct &pos = Search.pos;
  lpwmvPv[0] = 0;
  if (nDepth <= 0) {
    ENGINE_ASSERT(nDepth >= -NULL_DEPTH);
    return SearchQuiesc(pos, vlAlpha, vlBeta);
  }
  PrefetchHash(pos);

  int vl = MateDrawCutoff(pos, vlBeta);
  if (vl > -MATE_VALUE) {
    return vl;
  }
  int mvHash;
  vl = ProbeHash(pos, vlAlpha, vlBeta, nDepth, true, mvHash);
  if (vl > -MATE_VALUE) {
    return vl;
  }
  if (pos.nDistance >= LIMIT_DEPTH) {
    ENGINE_ASSERT(Search.pos.nDistance > 0);
    return Evaluate(pos, vlAlpha, vlBeta);
  }
  ENGINE_ASSERT(Search.pos.nDistance < LIMIT_DEPTH);

  SearchRun.nCheckNodes++;
  if ((SearchRun.nCheckNodes & Search.nCheckMask) == 0 && ShouldStop()) {
    return -MATE_VALUE;
  }

  uint16_t wmvLine[LIMIT_DEPTH];
  if (nDepth > IID_DEPTH && mvHash == 0) {
    ENGINE_ASSERT(nDepth / 2 <= nDepth - IID_DEPTH);
    vl = SearchPV(vlAlpha, vlBeta, nDepth / 2, wmvLine);
    if (vl <= vlAlpha) {
      vl = SearchPV(-MATE_VALUE, vlBeta, nDepth / 2, wmvLine);
    }
    if (Aborted()) {
      return -MATE_VALUE;
    }
    mvHash = wmvLine[0];
  }

  int vlBest = -MATE_VALUE;
  int mvBest = 0;
  int nHashFlag = HASH_UPPER;
  uint16_t *lpwmvKiller = SearchRun.wmvKillerTable[pos.nDistance];
  MoveSortStruct mvsSort;
  int mvSingle = 0;
  if (InCheck(pos)) {
    mvSingle = mvsSort.InitEvade(pos, mvHash, lpwmvKiller);
  } else {
    mvsSort.InitFull(pos, mvHash, lpwmvKiller);
  }

  int mv;
  while ((mv = mvsSort.NextFull(pos)) != 0) {
    if (!pos.MakeMove(mv)) {
      continue;
    }
    int nNewDepth = InCheck(pos) || mvSingle != 0 ? nDepth : nDepth - 1;
    if (vlBest == -MATE_VALUE) {
      vl = -SearchPV(-vlBeta, -vlAlpha, nNewDepth, wmvLine);
    } else {
      vl = -SearchCut(-vlAlpha, nNewDepth, false);
      if (vl > vlAlpha && vl < vlBeta) {
        vl = -SearchPV(-vlBeta, -vlAlpha, nNewDepth, wmvLine);
      }
    }
    pos.UndoMakeMove();
    if (Aborted()) {
      return vlBest;
    }
    if (vl > vlBest) {
      vlBest = vl;
      if (vl >= vlBeta) {
        mvBest = mv;
        nHashFlag = HASH_LOWER;
        break;
      }
      if (vl > vlAlpha) {
        vlAlpha = vl;
        mvBest = mv;
        nHashFlag = HASH_EXACT;
        CopyPvLine(lpwmvPv, mv, wmvLine);
      }
    }
  }

  if (vlBest == -MATE_VALUE) {
    ENGINE_ASSERT(Search.pos.IsMate());
    return pos.nDistance - MATE_VALUE;
  }
  RecordHash(pos, nHashFlag, vlBest, nDepth, mvSingle != 0 ? mvSingle : mvBest);
  if (mvBest != 0 && !mvsSort.GoodCap(pos, mvBest)) {
    SetBestMove(mvBest, nDepth, lpwmvKiller);
  }
  return vlBest;
}

int SearchRoot(int nDepth) {
  PositionStruct &pos = Search.pos;
  MoveSortStruct &mvsSort = SearchRun.mvsRootSort;
  uint16_t wmvLine[LIMIT_DEPTH];
  int vlBest = -MATE_VALUE;
  mvsSort.ResetRoot(false);
  int mv;
  while ((mv = mvsSort.NextRoot()) != 0) {
    if (!pos.MakeMove(mv)) {
      continue;
    }
    int nNewDepth = InCheck(pos) ? nDepth : nDepth - 1;
    int vl;
    if (vlBest == -MATE_VALUE) {
      vl = -SearchPV(-MATE_VALUE, MATE_VALUE, nNewDepth, wmvLine);
      ENGINE_ASSERT(vl > vlBest);
    } else {
      vl = -SearchCut(-vlBest, nNewDepth, false);
      if (vl > vlBest) {
        vl = -SearchPV(-MATE_VALUE, -vlBest, nNewDepth, wmvLine);
      }
    }
    pos.UndoMakeMove();
    if (Aborted()) {
      break;
    }
    if (vl > vlBest) {
      vlBest = vl;
      CopyPvLine(SearchRun.wmvBestLine, mv, wmvLine);
      if (vlBest > -WIN_VALUE && vlBest < WIN_VALUE && vlBest == pos.DrawValue()) {
        vlBest--;
      }
      mvsSort.UpdateRoot(mv);
    }
  }
  return vlBest;
}

bool BestIsOnlyMove(int vlLose, int nDepth) {
  PositionStruct &pos = Search.pos;
  MoveSortStruct &mvsSort = SearchRun.mvsRootSort;
  mvsSort.ResetRoot(true);
  int mv;
  while ((mv = mvsSort.NextRoot()) != 0) {
    if (!pos.MakeMove(mv)) {
      continue;
    }
    int nNewDepth = InCheck(pos) ? nDepth : nDepth - 1;
    int vl = -SearchCut(1 - vlLose, nNewDepth, false);
    pos.UndoMakeMove();
    if (Aborted() || vl >= vlLose) {
      return false;
    }
  }
  return true;
}

void SearchMain(int nMaxDepth, TableUse use) {
  PositionStruct &pos = Search.pos;
  // A result of an earlier search must never be taken for this position's, nor its abort
  // for this search's (a stop requested before now still ends it at its first stop check).
  Search.mvResult = 0;
  SearchRun.wmvBestLine[0] = 0;  // nor its line (a book move has none)
  SearchRun.bAborted.store(false, RELAXED);
  SearchRun.nCheckNodes = 0;
  SearchRun.nQuiescNodes = 0;
  if (pos.IsDraw() || pos.RepStatus(3) > 0) {
    return;
  }

  BookStruct bks[MAX_BOOK_MOVES];
  int nBookMoves = GetBookMoves(pos, Search.szBookPath, bks);
  if (nBookMoves > 0) {
    int i = ChooseBookMove(bks, nBookMoves, Search.rcRandom.NextLong());
    if (i >= 0 && pos.MakeMove(bks[i].wmv)) {
      bool bRepeats = pos.RepStatus(3) > 0;
      pos.UndoMakeMove();
      if (!bRepeats) {
        Search.mvResult = bks[i].wmv;
        return;
      }
    }
  }

  if (nMaxDepth <= 0) {
    return;
  }

  // Distances count from the root, whatever number of game plies led to it: mate scores,
  // the draw score's sign and the depth limit are all measured from here.
  const int nGameDistance = pos.nDistance;
  pos.nDistance = 0;

  SearchRun.mvsRootSort.InitRoot(pos);
  SearchRun.wmvBestLine[0] = 0;
  ClearKiller(SearchRun.wmvKillerTable, LIMIT_DEPTH);
  ClearHistory();
  const bool bKept = use == TableUse::kKept;
  if (!bKept || sdTableRoot != pos.sdPlayer) {
    ClearHash();
  }
  if (bKept) {
    NewHashGeneration();
  }
  sdTableRoot = pos.sdPlayer;

  for (int i = 1; i <= nMaxDepth; i++) {
    int vl = SearchRoot(i);
    if (Aborted()) {
      break;
    }
    if (lpfnIterationHook != nullptr) {
      lpfnIterationHook(lpIterationContext, i, vl);
    }
    const bool bMate = vl > BAN_VALUE || vl < -BAN_VALUE;
    if (bMate && bKept && MATE_VALUE - std::abs(vl) > i) {
      continue;  // a mate from an earlier search's bound: deeper iterations may find a shorter one
    }
    if (vl > WIN_VALUE || vl < -WIN_VALUE) {
      break;
    }
    // A stop during the only-move test ends the deepening as well.
    if (BestIsOnlyMove(1 - WIN_VALUE, i) || Aborted()) {
      break;
    }
  }
  pos.nDistance = nGameDistance;
  Search.mvResult = SearchRun.wmvBestLine[0];
}
