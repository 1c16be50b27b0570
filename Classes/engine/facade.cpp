#include "Classes/engine/facade.h"

#include <climits>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <system_error>
#include <thread>

#include "Classes/engine/hash.h"
#include "Classes/engine/position.h"
#include "Classes/engine/search.h"
#include "Classes/engine/thinkguard.h"

namespace tavrin {

std::atomic<int> begin{0};
std::mutex mtx;

namespace {

// Bookkeeping of the workers, apart from mtx: the main thread takes this lock (briefly) but never
// mtx, so ending a run never waits for a search.
std::mutex mtxWorkers;
std::condition_variable cvWorkers;
int nWorkers = 0;            // threads created by search() that have not finished yet
int nSearching = 0;          // of these, the ones not yet done with the position
bool bReleasePending = false;  // end() came while workers were left: the last one frees the table
int nLastRun = 0;

std::atomic<int> nThinkLimitMs{THINK_LIMIT_MS};
std::atomic<bool> bLastStopped{false};

bool Busy() {
  std::lock_guard<std::mutex> lock(mtxWorkers);
  return nSearching > 0;
}

// A worker is done with the position. It says so before its callback, so that a caller that has
// received the move finds the position free.
void LeavePosition() {
  std::lock_guard<std::mutex> lock(mtxWorkers);
  nSearching--;
}

// A run number greater than every earlier one. The processor-time clock alone is not enough: two
// starts may read the same value, and as an int it wraps after some 35 minutes of processor time.
int NextRunNumber() {
  long long llClock = static_cast<long long>(std::clock());
  int nRun = (llClock > nLastRun && llClock <= INT_MAX) ? static_cast<int>(llClock) : nLastRun + 1;
  if (nRun <= 0) nRun = 1;  // after 2^31 starts
  nLastRun = nRun;
  return nRun;
}

struct SearchJob {
  int nRun;
  int nDepth;
  int nLimitMs;
  std::function<void(int)> onMove;
};

// A worker is finished: the last one out releases a table that end() left to it.
void LeaveWorker() {
  std::lock_guard<std::mutex> lock(mtxWorkers);
  nWorkers--;
  if (nWorkers == 0) {
    if (bReleasePending) {
      DelHash();
      bReleasePending = false;
    }
  }
  cvWorkers.notify_all();
}

void RunSearch(SearchJob job) {
  {
    std::lock_guard<std::mutex> lock(mtx);
    // A job queued behind another search whose run has ended since does not search at all.
    bool bSearched = false;
    int mv = 0;
    if (job.nRun == begin.load()) {
      Search.mvResult = 0;  // an early return of SearchMain must not report an older move
      bLastStopped.store(GuardedSearchMain(job.nDepth, job.nLimitMs).bStopped);
      mv = Search.mvResult;
      bSearched = true;
    }
    LeavePosition();
    if (bSearched && job.nRun == begin.load() && job.onMove) job.onMove(mv);
  }
  LeaveWorker();
}

// An analyze() search is between its setup and its end: stopanalysis() may cut it short.
bool bAnalysing = false;  // guarded by mtxWorkers

struct AnalysisJob {
  int nRun;
  int nDepth;
  int nLimitMs;
  std::unique_ptr<PositionStruct> pos;
  std::shared_ptr<const std::atomic<bool>> cancel;
  std::function<void(const Analysis &)> onDone;
};

// Keeps each completed iteration of an analysis, and ends the search after one when the job is
// cancelled (a cancel that came before SearchMain cleared the abort flag is caught here).
struct AnalysisCapture {
  Analysis *lpResult;
  const std::atomic<bool> *lpCancel;
};

void OnAnalysisIteration(void *lpContext, int nDepth, int vl) {
  AnalysisCapture &capture = *static_cast<AnalysisCapture *>(lpContext);
  capture.lpResult->depth = nDepth;
  capture.lpResult->vl = vl;
  capture.lpResult->line.clear();
  for (int i = 0; i < MAX_MOVE_NUM && SearchRun.wmvBestLine[i] != 0; i++) {
    capture.lpResult->line.push_back(SearchRun.wmvBestLine[i]);
  }
  capture.lpResult->mv = capture.lpResult->line.empty() ? 0 : capture.lpResult->line[0];
  if (capture.lpCancel != nullptr && capture.lpCancel->load()) {
    SearchRun.bAborted.store(true, std::memory_order_relaxed);
  }
}

void SetAnalysing(bool bOn) {
  std::lock_guard<std::mutex> lock(mtxWorkers);
  bAnalysing = bOn;
}

// The running sums of pos's pieces under the pre-evaluated tables of the run. The tables stay as
// start() made them: rewriting them here would race with positions that other threads play on
// their own records, and the game position's sums are kept under them.
void SumPieces(PositionStruct &pos) {
  pos.vlWhite = pos.vlBlack = 0;
  for (int sq = 0; sq < 256; sq++) {
    int pc = pos.ucpcSquares[sq];
    if (pc == 0) continue;
    if (pc >= 32) {
      pos.vlBlack += PreEval.ucvlBlackPieces[PIECE_TYPE(pc)][sq];
    } else {
      pos.vlWhite += PreEval.ucvlWhitePieces[PIECE_TYPE(pc)][sq];
    }
  }
}

// Searches the job's position in place of the game's: the game position and the book path are
// set aside and put back exactly.
void SearchAside(AnalysisJob &job, Analysis &result) {
  auto posGame = std::make_unique<PositionStruct>(Search.pos);
  char szBook[sizeof(Search.szBookPath)];
  std::memcpy(szBook, Search.szBookPath, sizeof(szBook));
  Search.szBookPath[0] = '\0';
  Search.pos = *job.pos;
  SumPieces(Search.pos);
  Search.mvResult = 0;

  AnalysisCapture capture{&result, job.cancel.get()};
  void *lpChained = nullptr;
  SearchIterationHook lpfnChained = GetSearchIterationHook(&lpChained);
  SetSearchIterationHook(OnAnalysisIteration, &capture);
  SetAnalysing(true);
  if (job.cancel && job.cancel->load()) SearchRun.bAborted.store(true, std::memory_order_relaxed);
  GuardedSearchResult guarded = GuardedSearchMain(job.nDepth, job.nLimitMs);
  SetAnalysing(false);
  SetSearchIterationHook(lpfnChained, lpChained);
  // The guard, stopanalysis or a cancel seen after an iteration ended the search early.
  result.stopped = guarded.bStopped || SearchRun.bAborted.load(std::memory_order_relaxed);
  if (result.mv == 0) result.line.clear();

  Search.pos = *posGame;
  std::memcpy(Search.szBookPath, szBook, sizeof(szBook));
}

void RunAnalysis(std::shared_ptr<AnalysisJob> lpJob) {
  AnalysisJob &job = *lpJob;
  {
    std::lock_guard<std::mutex> lock(mtx);
    bool bSearched = false;
    Analysis result;
    if (job.nRun == begin.load()) {
      if (job.cancel && job.cancel->load()) {
        result.cancelled = true;
      } else {
        SearchAside(job, result);
      }
      bSearched = true;
    }
    LeavePosition();
    if (bSearched && job.nRun == begin.load() && job.onDone) job.onDone(result);
    job.onDone = nullptr;  // destroyed on this thread, with mtx held, like search()'s callback
  }
  LeaveWorker();
}

bool OnBoardCoords(int c, int r) { return c >= 0 && c <= 8 && r >= 0 && r <= 9; }

// Whether the side to move has a move that keeps its king safe, tried without the roll-back
// list: with the list full MakeMove refuses everything, and IsMate would call every such
// position a mate.
bool HasSafeMoveBeyondTheList(PositionStruct &pos) {
  MoveStruct mvs[MAX_GEN_MOVES];
  int nMoves = pos.GenAllMoves(mvs);
  const ZobristStruct zobr = pos.zobr;
  const int vlWhite = pos.vlWhite, vlBlack = pos.vlBlack;
  for (int i = 0; i < nMoves; i++) {
    int pcCaptured = pos.MovePiece(mvs[i].wmv);
    bool bSafe = pos.CheckedBy(true) == 0;
    pos.UndoMovePiece(mvs[i].wmv, pcCaptured);
    pos.zobr = zobr;
    pos.vlWhite = vlWhite;
    pos.vlBlack = vlBlack;
    if (bSafe) return true;
  }
  return false;
}

}  // namespace

int start(const char *bookPath) {
  {
    // A search of an ended run may still be winding down: it must be out before the tables and
    // the position are rebuilt under it. A search of the running run is the caller's to end.
    std::unique_lock<std::mutex> lock(mtxWorkers);
    if (nWorkers > 0) {
      if (nSearching > 0 && begin.load() > 0) return 0;
      begin.store(0);  // a worker still to deliver drops its move
      Stop();
      cvWorkers.wait(lock, [] { return nWorkers == 0; });
    }
    bReleasePending = false;
  }
  const char *szPath = bookPath != nullptr ? bookPath : "";
  std::strncpy(Search.szBookPath, szPath, sizeof(Search.szBookPath) - 1);
  Search.szBookPath[sizeof(Search.szBookPath) - 1] = '\0';
  if (std::strlen(szPath) >= sizeof(Search.szBookPath)) {
    // A truncated path would name another file: play without the book instead.
    Search.szBookPath[0] = '\0';
  }
  PreGenInit();
  NewHash(25);
  Search.pos.FromFen(cszStartFen);
  Search.pos.PreEvaluate();
  Search.bStopRequest.store(false);
  Search.nCheckMask = 4095;
  Search.rcRandom.InitRand();
  Search.mvResult = 0;
  int nRun = NextRunNumber();
  begin.store(nRun);
  return nRun;
}

void end() {
  begin.store(0);
  Stop();
  std::lock_guard<std::mutex> lock(mtxWorkers);
  if (nWorkers == 0) {
    DelHash();
  } else {
    bReleasePending = true;
  }
}

void search(int depth, std::function<void(int)> onMove) {
  int nRun = begin.load();
  if (nRun < 1) return;
  if (depth < 0) depth = 0;
  if (depth > LIMIT_DEPTH) depth = LIMIT_DEPTH;
  {
    std::lock_guard<std::mutex> lock(mtxWorkers);
    nWorkers++;
    nSearching++;
  }
  try {
    std::thread(RunSearch, SearchJob{nRun, depth, nThinkLimitMs.load(), std::move(onMove)}).detach();
  } catch (const std::system_error &e) {
    // No thread: nothing will search, so the caller hears "no move" now rather than never.
    std::fprintf(stderr, "search thread cannot be started: %s\n", e.what());
    {
      std::lock_guard<std::mutex> lock(mtxWorkers);
      nWorkers--;
      nSearching--;
      cvWorkers.notify_all();
    }
    if (onMove) onMove(0);
  }
}

epresult move(int mv, const std::function<void(int, epresult)> &onResult) {
  // While a search runs the worker makes and takes back its trial moves on the position.
  epresult result = Busy() ? ep_illegal : play(Search.pos, mv);
  if (onResult) onResult(mv, result);
  return result;
}

epresult play(PositionStruct &pos, int mv) {
  epresult result;
  if (mv <= 0) {
    result = ep_none;
  } else if (mv > 0xFFFF || !pos.LegalMove(mv) || !pos.MakeMove(mv)) {
    // MakeMove trusts its move to obey the movement rules; a code from anywhere else (a damaged
    // saved game, a stale hint) would corrupt the position instead of being refused.
    result = ep_illegal;
  } else if (pos.nMoveNum == MAX_MOVE_NUM) {
    // The ply list is full: no further move can be made, which is a draw unless the side to move
    // really has no move left.
    result = HasSafeMoveBeyondTheList(pos) ? ep_draw : ep_mate;
  } else if (pos.IsMate()) {
    result = ep_mate;
  } else if (int nStatus = pos.RepStatus(3); nStatus > 0) {
    // The verdict comes from the status itself. Its score (RepValue) shrinks by one per ply of
    // the game and stops counting as decided after 100 plies, which would turn a perpetual
    // check late in a game into a draw.
    if (nStatus == 5) {
      result = pos.sdPlayer == 1 ? ep_black_win : ep_red_win;  // the side to move wins
    } else if (nStatus == 3) {
      result = pos.sdPlayer == 1 ? ep_red_win : ep_black_win;  // the side to move loses
    } else {
      result = ep_draw;
    }
  } else if (pos.IsDraw()) {
    result = ep_draw;
  } else if (pos.LastMove().ChkChs > 0) {
    result = ep_check;
  } else if (pos.LastMove().CptDrw > 0) {
    result = ep_capture;
  } else {
    result = ep_move;
  }
  return result;
}

bool undo() {
  if (Busy() || Search.pos.nMoveNum <= 1) return false;
  Search.pos.UndoMakeMove();
  return true;
}

void mvinboard(int mv, int &c1, int &r1, int &c2, int &r2) {
  c1 = FILE_X(SRC(mv)) - 3;
  r1 = RANK_Y(SRC(mv)) - 3;
  c2 = FILE_X(DST(mv)) - 3;
  r2 = RANK_Y(DST(mv)) - 3;
}

int canmove(int c1, int r1, int c2, int r2) {
  if (!OnBoardCoords(c1, r1) || !OnBoardCoords(c2, r2) || Busy()) return -1;
  int mv = MOVE(COORD_XY(c1 + 3, r1 + 3), COORD_XY(c2 + 3, r2 + 3));
  return Search.pos.LegalMove(mv) ? mv : -1;
}

std::vector<int> allmoves(int c, int r) {
  std::vector<int> moves;
  if (!OnBoardCoords(c, r) || Busy()) return moves;
  int sq = COORD_XY(c + 3, r + 3);
  MoveStruct mvs[MAX_GEN_MOVES];
  int nMoves = Search.pos.GenAllMoves(mvs);
  for (int i = 0; i < nMoves; i++) {
    if (SRC(mvs[i].wmv) == sq) moves.push_back(mvs[i].wmv);
  }
  return moves;
}

bool busy() { return Busy(); }

void setthinklimit(int ms) { nThinkLimitMs.store(ms > 0 ? ms : 0); }

int thinklimit() { return nThinkLimitMs.load(); }

bool laststopped() { return bLastStopped.load(); }

void analyze(const PositionStruct &pos, int depth, std::shared_ptr<const std::atomic<bool>> cancel,
             std::function<void(const Analysis &)> onDone) {
  int nRun = begin.load();
  if (nRun < 1) return;
  if (depth < 1) depth = 1;
  if (depth > LIMIT_DEPTH) depth = LIMIT_DEPTH;
  auto lpJob = std::make_shared<AnalysisJob>(AnalysisJob{nRun, depth, nThinkLimitMs.load(),
                                                         std::make_unique<PositionStruct>(pos),
                                                         std::move(cancel), std::move(onDone)});
  {
    std::lock_guard<std::mutex> lock(mtxWorkers);
    nWorkers++;
    nSearching++;
  }
  try {
    std::thread(RunAnalysis, lpJob).detach();
  } catch (const std::system_error &e) {
    std::fprintf(stderr, "analysis thread cannot be started: %s\n", e.what());
    {
      std::lock_guard<std::mutex> lock(mtxWorkers);
      nWorkers--;
      nSearching--;
      cvWorkers.notify_all();
    }
    Analysis none;
    none.cancelled = true;
    if (lpJob->onDone) lpJob->onDone(none);
  }
}

void stopanalysis() {
  std::lock_guard<std::mutex> lock(mtxWorkers);
  if (bAnalysing) SearchRun.bAborted.store(true, std::memory_order_relaxed);
}

void waitidle() {
  std::unique_lock<std::mutex> lock(mtxWorkers);
  cvWorkers.wait(lock, [] { return nWorkers == 0; });
}

}  // namespace tavrin
