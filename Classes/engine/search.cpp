#include "Classes/engine/search.h"

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <system_error>
#include <thread>

#include "Classes/engine/book.h"
#include "Classes/engine/hash.h"
#include "Classes/engine/preeval.h"

SearchStruct Search;
SearchState SearchRun;

namespace {

SearchIterationHook lpfnIterationHook = nullptr;
void *lpIterationContext = nullptr;

constexpr auto RELAXED = std::memory_order_relaxed;

// The side to move at the root of the search that last wrote the table; -1 before any.
int sdTableRoot = -1;
// The evaluation's tables (PreEvaluate) the table was filled under, as a checksum.
uint64_t qwTableEval = 0;

// A checksum of the pre-evaluated tables the evaluation reads (the pop-count table never changes).
uint64_t EvalTablesChecksum() {
  uint64_t qw = 1469598103934665603ull;
  auto mix = [&qw](const void *lp, size_t nBytes) {
    const unsigned char *lpc = static_cast<const unsigned char *>(lp);
    for (size_t i = 0; i < nBytes; i++) {
      qw = (qw ^ lpc[i]) * 1099511628211ull;
    }
  };
  mix(&PreEval, sizeof(PreEval));
  mix(&PreEvalEx, offsetof(PreEvalStructEx, ucPopCnt16));
  return qw;
}

// The search thread this thread runs: the caller's search works on SearchRun and Search.pos, a
// helper on its own (HelperSearch). Read once per node.
thread_local SearchState *lpRun = &SearchRun;
thread_local PositionStruct *lpPos = &Search.pos;

inline bool Aborted() { return lpRun->bAborted.load(RELAXED); }

// The move that led to the position gave check.
inline bool InCheck(const PositionStruct &pos) { return pos.LastMove().ChkChs > 0; }

// A helper search thread: the root of the caller's search, searched one iteration ahead of it on
// a copy of the position, with its own killers, history and root order. Only the transposition
// table is shared; the helper's results reach the caller's search through it. It ends when the
// caller's search is done (Finish) or a stop is requested.
class HelperSearch {
 public:
  HelperSearch() = default;
  HelperSearch(const HelperSearch &) = delete;
  HelperSearch &operator=(const HelperSearch &) = delete;
  ~HelperSearch() { Finish(); }

  // Starts the helper on root up to nMaxDepth; false when no thread can be started.
  bool Start(const PositionStruct &root, int nMaxDepth) {
    pos_ = root;
    try {
      thread_ = std::thread(&HelperSearch::Run, this, nMaxDepth);
    } catch (const std::system_error &e) {
      std::fprintf(stderr, "helper search thread cannot start, searching with one: %s\n", e.what());
      return false;
    }
    return true;
  }
  // Ends the helper's search and waits for its thread: afterwards it touches nothing.
  void Finish() {
    run_.bAborted.store(true, RELAXED);
    if (thread_.joinable()) {
      thread_.join();
    }
  }

 private:
  void Run(int nMaxDepth) {
    lpRun = &run_;
    lpPos = &pos_;
    lpHistory = nHistory_;
    run_.dwRootPieces = pos_.dwBitPiece;
    run_.nCheckNodes = 0;
    run_.nQuiescNodes = 0;
    run_.wmvBestLine[0] = 0;
    run_.mvsRootSort.InitRoot(pos_);
    ClearKiller(run_.wmvKillerTable, LIMIT_DEPTH);
    ClearHistory();
    for (int i = 2; i <= nMaxDepth && !Aborted(); i++) {
      SearchRoot(i);
    }
  }

  SearchState run_;
  PositionStruct pos_;
  int nHistory_[65536];
  std::thread thread_;
};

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
    lpRun->bAborted.store(true, RELAXED);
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
    // Only the want of attacking material is the position's own; the no-capture count and the
    // length of the ply list come with the path.
    if ((pos.dwBitPiece & BOTH_BITPIECE(0xFFE0)) != 0) {
      lpRun->nPathVerdicts++;
    }
    return 0;
  }
  int nRep = pos.RepStatus(1);
  if (nRep > 0) {
    lpRun->nPathVerdicts++;
    return pos.RepValue(nRep);
  }
  return -MATE_VALUE;
}

namespace {

// A table probe for the search: a value from a bound that rests on a verdict of the path counts
// as one met here. Bounds of the earlier searches are taken only past a capture since the root:
// before it, the subtree may return to the game's positions since the last capture, which the
// earlier searches did not have behind them (the repetition test stops at a capture, and no
// position of more pieces comes back).
int ProbeHashOnPath(PositionStruct &pos, int vlAlpha, int vlBeta, int nDepth, bool bNoNull, int &mv) {
  bool bPath = false;
  int vl = ProbeHash(pos, vlAlpha, vlBeta, nDepth, bNoNull, mv, &bPath,
                     pos.dwBitPiece != lpRun->dwRootPieces);
  if (vl > -MATE_VALUE && bPath) {
    lpRun->nPathVerdicts++;
  }
  return vl;
}

// Whether the verdicts counted since nSince bear on the result, which then counts as one verdict
// for the node's parent: the count is left at nNode (its value at the node's start) plus that one.
bool PathBound(SearchState &run, int64_t nNode, int64_t nSince) {
  const bool bPath = run.nPathVerdicts != nSince;
  run.nPathVerdicts = nNode + (bPath ? 1 : 0);
  return bPath;
}

}  // namespace

int SearchQuiesc(PositionStruct &pos, int vlAlpha, int vlBeta) {
  lpRun->nQuiescNodes++;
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
  PositionStruct &pos = *lpPos;
  SearchState &run = *lpRun;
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
  vl = ProbeHashOnPath(pos, vlBeta - 1, vlBeta, nDepth, bNoNull, mvHash);
  if (vl > -MATE_VALUE) {
    return vl;
  }
  if (pos.nDistance >= LIMIT_DEPTH) {
    return Evaluate(pos, vlBeta - 1, vlBeta);
  }
  ENGINE_ASSERT(pos.nDistance < LIMIT_DEPTH);

  run.nCheckNodes++;
  int vlBest = -MATE_VALUE;
  if ((run.nCheckNodes & Search.nCheckMask) == 0 && ShouldStop()) {
    return vlBest;
  }

  const int64_t nPathNode = run.nPathVerdicts;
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
        RecordHash(pos, HASH_LOWER, vl, MAX(nDepth, NULL_DEPTH + 1), 0, PathBound(run, nPathNode, nPathNode));
        return vl;
      }
      if (SearchCut(vlBeta, nDepth - NULL_DEPTH, true) >= vlBeta) {
        RecordHash(pos, HASH_LOWER, vl, MAX(nDepth, NULL_DEPTH), 0, PathBound(run, nPathNode, nPathNode));
        return vl;
      }
    }
    run.nPathVerdicts = nPathNode;  // the moves decide, not the null move
  }

  uint16_t *lpwmvKiller = run.wmvKillerTable[pos.nDistance];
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
    const int64_t nPathMove = run.nPathVerdicts;
    vl = -SearchCut(1 - vlBeta, nNewDepth, false);
    pos.UndoMakeMove();
    if (Aborted()) {
      return vlBest;
    }
    if (vl > vlBest) {
      vlBest = vl;
      if (vl >= vlBeta) {
        // The bound rests on the cutting move alone.
        RecordHash(pos, HASH_LOWER, vl, nDepth, mv, PathBound(run, nPathNode, nPathMove));
        if (!mvsSort.GoodCap(pos, mv)) {
          SetBestMove(mv, nDepth, lpwmvKiller);
        }
        return vl;
      }
    }
  }

  if (vlBest == -MATE_VALUE) {
    ENGINE_ASSERT(pos.IsMate());
    return pos.nDistance - MATE_VALUE;
  }
  RecordHash(pos, HASH_UPPER, vlBest, nDepth, mvSingle, PathBound(run, nPathNode, nPathNode));
  return vlBest;
}

int SearchPV(int vlAlpha, int vlBeta, int nDepth, uint16_t *lpwmvPv) {
  PositionStruct &pos = *lpPos;
  SearchState &run = *lpRun;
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
  vl = ProbeHashOnPath(pos, vlAlpha, vlBeta, nDepth, true, mvHash);
  if (vl > -MATE_VALUE) {
    return vl;
  }
  if (pos.nDistance >= LIMIT_DEPTH) {
    ENGINE_ASSERT(pos.nDistance > 0);
    return Evaluate(pos, vlAlpha, vlBeta);
  }
  ENGINE_ASSERT(pos.nDistance < LIMIT_DEPTH);

  run.nCheckNodes++;
  if ((run.nCheckNodes & Search.nCheckMask) == 0 && ShouldStop()) {
    return -MATE_VALUE;
  }

  const int64_t nPathNode = run.nPathVerdicts;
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
    run.nPathVerdicts = nPathNode;  // the shallow search only orders the moves
  }

  int vlBest = -MATE_VALUE;
  int mvBest = 0;
  int nHashFlag = HASH_UPPER;
  uint16_t *lpwmvKiller = run.wmvKillerTable[pos.nDistance];
  MoveSortStruct mvsSort;
  int mvSingle = 0;
  if (InCheck(pos)) {
    mvSingle = mvsSort.InitEvade(pos, mvHash, lpwmvKiller);
  } else {
    mvsSort.InitFull(pos, mvHash, lpwmvKiller);
  }

  int64_t nPathSince = nPathNode;  // the cutting move's count for a lower bound, else the node's
  int mv;
  while ((mv = mvsSort.NextFull(pos)) != 0) {
    if (!pos.MakeMove(mv)) {
      continue;
    }
    int nNewDepth = InCheck(pos) || mvSingle != 0 ? nDepth : nDepth - 1;
    const int64_t nPathMove = run.nPathVerdicts;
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
        nPathSince = nPathMove;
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
    ENGINE_ASSERT(pos.IsMate());
    return pos.nDistance - MATE_VALUE;
  }
  RecordHash(pos, nHashFlag, vlBest, nDepth, mvSingle != 0 ? mvSingle : mvBest,
             PathBound(run, nPathNode, nPathSince));
  if (mvBest != 0 && !mvsSort.GoodCap(pos, mvBest)) {
    SetBestMove(mvBest, nDepth, lpwmvKiller);
  }
  return vlBest;
}

int SearchRoot(int nDepth) {
  PositionStruct &pos = *lpPos;
  SearchState &run = *lpRun;
  MoveSortStruct &mvsSort = run.mvsRootSort;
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
      CopyPvLine(run.wmvBestLine, mv, wmvLine);
      if (vlBest > -WIN_VALUE && vlBest < WIN_VALUE && vlBest == pos.DrawValue()) {
        vlBest--;
      }
      mvsSort.UpdateRoot(mv);
    }
  }
  return vlBest;
}

bool BestIsOnlyMove(int vlLose, int nDepth, bool bForeignBounds) {
  PositionStruct &pos = *lpPos;
  MoveSortStruct &mvsSort = lpRun->mvsRootSort;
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
    if (bForeignBounds && vl < -BAN_VALUE && MATE_VALUE + vl > nDepth) {
      return false;  // mated further away than this iteration looks: the best move may be no better
    }
  }
  return true;
}

void SearchMain(int nMaxDepth, TableUse use, int nThreads) {
  PositionStruct &pos = Search.pos;
  // A result of an earlier search must never be taken for this position's, nor its abort
  // for this search's (a stop requested before now still ends it at its first stop check).
  Search.mvResult = 0;
  SearchRun.wmvBestLine[0] = 0;  // nor its line (a book move has none)
  SearchRun.bAborted.store(false, RELAXED);
  SearchRun.nCheckNodes = 0;
  SearchRun.nQuiescNodes = 0;
  SearchRun.nThreads = 1;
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
  SearchRun.dwRootPieces = pos.dwBitPiece;
  ClearKiller(SearchRun.wmvKillerTable, LIMIT_DEPTH);
  ClearHistory();
  const bool bKept = use == TableUse::kKept;
  // Scores written under other evaluation tables (varnesh-engine makes them for every root; the
  // game keeps those of its start) are another evaluation's: such a table starts empty as well.
  const uint64_t qwEval = EvalTablesChecksum();
  if (!bKept || sdTableRoot != pos.sdPlayer || qwTableEval != qwEval) {
    ClearHash();
  }
  qwTableEval = qwEval;
  if (bKept) {
    NewHashGeneration();
  }
  sdTableRoot = pos.sdPlayer;

  std::unique_ptr<HelperSearch> lpHelper;
  if (nThreads > 1 && nMaxDepth > 1) {
    lpHelper = std::make_unique<HelperSearch>();
    if (!lpHelper->Start(pos, nMaxDepth)) {
      lpHelper.reset();
    }
  }
  SearchRun.nThreads = lpHelper != nullptr ? 2 : 1;
  // Bounds of the helper's deeper iterations, like those of a kept table, may name a longer mate.
  const bool bForeignBounds = bKept || lpHelper != nullptr;

  for (int i = 1; i <= nMaxDepth; i++) {
    int vl = SearchRoot(i);
    if (Aborted()) {
      break;
    }
    if (lpfnIterationHook != nullptr) {
      lpfnIterationHook(lpIterationContext, i, vl);
    }
    const bool bMate = vl > BAN_VALUE || vl < -BAN_VALUE;
    if (bMate && bForeignBounds && MATE_VALUE - std::abs(vl) > i) {
      continue;  // a mate from a bound of another search: deeper iterations may find a shorter one
    }
    if (vl > WIN_VALUE || vl < -WIN_VALUE) {
      break;
    }
    // A stop during the only-move test ends the deepening as well.
    if (BestIsOnlyMove(1 - WIN_VALUE, i, bForeignBounds) || Aborted()) {
      break;
    }
  }
  if (lpHelper != nullptr) {
    lpHelper->Finish();
  }
  pos.nDistance = nGameDistance;
  Search.mvResult = SearchRun.wmvBestLine[0];
}
