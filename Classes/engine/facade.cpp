#include "Classes/engine/facade.h"

#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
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
int nLeftPonders = 0;        // of these, ponder workers out of the position after a miss, about to finish
int nSearching = 0;          // of these, the ones not yet done with the position
bool bReleasePending = false;  // end() came while workers were left: the last one frees the table
int nLastRun = 0;

std::atomic<int> nThinkLimitMs{THINK_LIMIT_MS};
std::atomic<bool> bLastStopped{false};

// The reply the last search expected (the second move of its line) and the key of the position
// its move led to: pondering starts only there. Written by the worker under mtx, read by the
// main thread when no search runs.
int mvExpectedReply = 0;
ZobristStruct zobrAfterBest{};

// Thinking on the player's time. One ponder at most, through the one worker scheme: its thread
// counts in nWorkers, and in nSearching only from the hit on (before it the position the player
// sees is posPlayer, a copy made at the start, and the worker has the expected reply made on the
// game position). The fields are guarded by mtxWorkers; the worker waits on cvWorkers.
enum class PonderState {
  kNone,       // no ponder
  kPondering,  // searching the position after the expected reply; the player has not moved
  kHit,        // the player played the expected reply: now a search like any other
  kMissed,     // the player did something else: the worker stops, takes the reply back and leaves
};
struct Ponder {
  PonderState state = PonderState::kNone;
  int nRun = 0;
  int mvReply = 0;
  epresult result = ep_none;  // of the reply, as move() reports it on a hit
  bool bLeft = true;          // the worker is out of the position (after a miss, or not begun)
  bool bAttached = false;     // search() came after the hit: onMove is the caller's
  std::function<void(int)> onMove;
  std::shared_ptr<PonderGuardStart> guardStart;
};
Ponder ponderNow;
PositionStruct posPlayer;  // the position the player sees while a ponder has not been hit

bool Busy() {
  std::lock_guard<std::mutex> lock(mtxWorkers);
  return nSearching > 0;
}

// Called with mtxWorkers held.
bool PonderUnhit() { return ponderNow.state == PonderState::kPondering; }

// Ends a ponder that the player's action did not hit, and waits until its worker has taken the
// expected reply back: the game position is the player's again. The search stops within its
// first iteration and some thousand nodes after, so the wait is a few milliseconds.
void CancelPonder() {
  std::shared_ptr<PonderGuardStart> guardStart;
  std::unique_lock<std::mutex> lock(mtxWorkers);
  if (!PonderUnhit()) return;
  ponderNow.state = PonderState::kMissed;
  guardStart = ponderNow.guardStart;
  cvWorkers.notify_all();
  lock.unlock();
  guardStart->Cancel();
  lock.lock();
  cvWorkers.wait(lock, [] { return ponderNow.bLeft; });
}

// After a search: what it expects the player to reply, for the next ponder.
void NoteExpectedReply(const GuardedSearchResult &result) {
  mvExpectedReply = 0;
  PositionStruct &pos = Search.pos;
  if (result.nCompletedDepth == 0 || result.mv == 0 || SearchRun.wmvBestLine[0] != result.mv ||
      SearchRun.wmvBestLine[1] == 0) {
    return;
  }
  if (!pos.MakeMove(result.mv)) return;
  zobrAfterBest = pos.zobr;
  mvExpectedReply = SearchRun.wmvBestLine[1];
  pos.UndoMakeMove();
}

bool SameKey(const ZobristStruct &a, const ZobristStruct &b) {
  return a.dwKey == b.dwKey && a.dwLock0 == b.dwLock0 && a.dwLock1 == b.dwLock1;
}

// No worker reads the evaluation tables: every worker but a ponder that has left the position
// may still make moves (a callback too: the review plays its next move there). Only then may the
// main thread rebuild them (PreEvaluate), since every MakeMove, on any thread, adds up their values.
// A worker that is out of the position is in its callback, which hands a move over and returns:
// it is waited for a little, since the game asks for a ponder as soon as that move arrives.
bool TablesFree() {
  std::unique_lock<std::mutex> lock(mtxWorkers);
  if (nSearching > 0 || ponderNow.state != PonderState::kNone) return false;
  return cvWorkers.wait_for(lock, std::chrono::milliseconds(20), [] { return nWorkers == nLeftPonders; });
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
void LeaveWorker(bool bLeftPonder = false) {
  std::lock_guard<std::mutex> lock(mtxWorkers);
  nWorkers--;
  if (bLeftPonder) nLeftPonders--;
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
      // A take-back restores the sums a ply had under the tables of its time.
      Search.pos.SumUnderTables();
      GuardedSearchResult result = GuardedSearchMain(job.nDepth, job.nLimitMs, TableUse::kKept, nullptr,
                                                     GameSearchThreads(job.nDepth));
      bLastStopped.store(result.bStopped);
      mv = Search.mvResult;
      NoteExpectedReply(result);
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

// Searches the job's position in place of the game's: the game position and the book path are
// set aside and put back exactly.
void SearchAside(AnalysisJob &job, Analysis &result) {
  auto posGame = std::make_unique<PositionStruct>(Search.pos);
  char szBook[sizeof(Search.szBookPath)];
  std::memcpy(szBook, Search.szBookPath, sizeof(szBook));
  Search.szBookPath[0] = '\0';
  Search.pos = *job.pos;
  // Under the tables as the game's last search left them: rewriting them here would race with
  // the positions the main thread plays on its own records.
  Search.pos.SumUnderTables();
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

// The ponder worker: makes the expected reply on the game position, searches it with the guard
// held back until the hit, then waits for the player. On a hit it delivers to the callback of the
// search() that followed; on a miss or the run's end it takes the reply back and leaves.
void RunPonder(int nRun, int nDepth, int nLimitMs) {
  bool bLeftPonder = false;
  {
    std::lock_guard<std::mutex> lock(mtx);
    std::unique_lock<std::mutex> lockWorkers(mtxWorkers);
    bool bGo = ponderNow.state == PonderState::kPondering || ponderNow.state == PonderState::kHit;
    if (!bGo || nRun != begin.load()) {
      ponderNow.bLeft = true;
      if (ponderNow.state == PonderState::kHit) nSearching--;
      ponderNow.state = PonderState::kNone;
      nLeftPonders++;
      cvWorkers.notify_all();
      lockWorkers.unlock();
      LeaveWorker(true);
      return;
    }
    std::shared_ptr<PonderGuardStart> guardStart = ponderNow.guardStart;
    const int mvReply = ponderNow.mvReply;
    lockWorkers.unlock();

    Search.pos.MakeMove(mvReply);
    Search.pos.SumUnderTables();
    Search.mvResult = 0;
    GuardedSearchResult result = GuardedSearchMain(nDepth, nLimitMs, TableUse::kKept, guardStart.get(),
                                                   GameSearchThreads(nDepth));
    int mv = Search.mvResult;

    lockWorkers.lock();
    cvWorkers.wait(lockWorkers, [nRun] {
      return ponderNow.state == PonderState::kMissed || nRun != begin.load() ||
             (ponderNow.state == PonderState::kHit && ponderNow.bAttached);
    });
    if (ponderNow.state == PonderState::kHit && nRun == begin.load()) {
      std::function<void(int)> onMove = std::move(ponderNow.onMove);
      ponderNow = Ponder{};
      bLastStopped.store(result.bStopped);
      NoteExpectedReply(result);
      nSearching--;  // out of the position before the callback, as every search
      lockWorkers.unlock();
      if (onMove) onMove(mv);
    } else {
      Search.pos.UndoMakeMove();
      if (ponderNow.state == PonderState::kHit) nSearching--;
      ponderNow = Ponder{};
      bLeftPonder = true;
      nLeftPonders++;
      cvWorkers.notify_all();
      lockWorkers.unlock();
    }
  }
  LeaveWorker(bLeftPonder);
}

bool OnBoardCoords(int c, int r) { return c >= 0 && c <= 8 && r >= 0 && r <= 9; }

// The position as the player sees it: while a ponder waits for the player's move, the game
// position has the expected reply made and belongs to the worker.
const PositionStruct &PlayerPosition() {
  std::lock_guard<std::mutex> lock(mtxWorkers);
  return PonderUnhit() ? posPlayer : Search.pos;
}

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
      begin.store(0);  // a worker still to deliver drops its move; a ponder ends
      Stop();
      cvWorkers.notify_all();
      cvWorkers.wait(lock, [] { return nWorkers == 0; });
    }
    bReleasePending = false;
    mvExpectedReply = 0;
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
  cvWorkers.notify_all();  // a ponder waiting for the player's move leaves
  if (nWorkers == 0) {
    DelHash();
  } else {
    bReleasePending = true;
  }
}

void search(int depth, std::function<void(int)> onMove) {
  int nRun = begin.load();
  if (nRun < 1) return;
  {
    // After a hit the ponder is this search: it goes on and answers here.
    std::lock_guard<std::mutex> lock(mtxWorkers);
    if (ponderNow.state == PonderState::kHit && !ponderNow.bAttached && ponderNow.nRun == nRun) {
      ponderNow.onMove = std::move(onMove);
      ponderNow.bAttached = true;
      cvWorkers.notify_all();
      return;
    }
  }
  CancelPonder();  // a search of the player's position (a hint): the ponder is of no use
  if (depth < 0) depth = 0;
  if (depth > LIMIT_DEPTH) depth = LIMIT_DEPTH;
  // The evaluation's tables follow the game (its phase, each side's attack): built for the
  // position searched, as the engine program does for each "go".
  if (TablesFree()) Search.pos.PreEvaluate();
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
  std::shared_ptr<PonderGuardStart> guardStart;
  epresult result = ep_none;
  {
    std::lock_guard<std::mutex> lock(mtxWorkers);
    if (PonderUnhit() && mv > 0 && mv == ponderNow.mvReply) {
      // The expected reply: the worker has it made already and goes on searching; the guard's
      // time counts from now.
      ponderNow.state = PonderState::kHit;
      nSearching++;
      guardStart = ponderNow.guardStart;
      result = ponderNow.result;
    }
  }
  if (guardStart) {
    guardStart->Start();
  } else {
    CancelPonder();
    // While a search runs the worker makes and takes back its trial moves on the position.
    result = Busy() ? ep_illegal : play(Search.pos, mv);
  }
  if (onResult) onResult(mv, result);
  return result;
}

bool ponder(int depth) {
  int nRun = begin.load();
  if (nRun < 1 || Busy()) return false;
  {
    std::lock_guard<std::mutex> lock(mtxWorkers);
    if (ponderNow.state != PonderState::kNone) return false;
  }
  PositionStruct &pos = Search.pos;
  int mvReply = mvExpectedReply;
  if (mvReply == 0 || !SameKey(pos.zobr, zobrAfterBest) || !pos.LegalMove(mvReply)) return false;
  posPlayer = pos;
  epresult result = play(pos, mvReply);
  if (result == ep_illegal || result == ep_none) return false;
  const bool bGoesOn = result < ep_mate || result > ep_draw;  // the game goes on after the reply
  // The tables of the position the ponder searches, as for a search of it; the player's
  // position is then summed under them.
  if (bGoesOn && TablesFree()) pos.PreEvaluate();
  pos.UndoMakeMove();
  pos.SumUnderTables();
  if (!bGoesOn) return false;  // nothing to answer after it
  if (depth < 1) depth = 1;
  if (depth > LIMIT_DEPTH) depth = LIMIT_DEPTH;
  {
    std::lock_guard<std::mutex> lock(mtxWorkers);
    ponderNow = Ponder{};
    ponderNow.state = PonderState::kPondering;
    ponderNow.nRun = nRun;
    ponderNow.mvReply = mvReply;
    ponderNow.result = result;
    ponderNow.bLeft = false;
    ponderNow.guardStart = std::make_shared<PonderGuardStart>();
    nWorkers++;
  }
  try {
    std::thread(RunPonder, nRun, depth, nThinkLimitMs.load()).detach();
  } catch (const std::system_error &e) {
    std::fprintf(stderr, "ponder thread cannot be started: %s\n", e.what());
    std::lock_guard<std::mutex> lock(mtxWorkers);
    ponderNow = Ponder{};
    nWorkers--;
    cvWorkers.notify_all();
    return false;
  }
  return true;
}

void ponderstop() { CancelPonder(); }

int pondering() {
  std::lock_guard<std::mutex> lock(mtxWorkers);
  return PonderUnhit() ? ponderNow.mvReply : 0;
}

int expectedreply() { return Busy() ? 0 : mvExpectedReply; }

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
  CancelPonder();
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
  return PlayerPosition().LegalMove(mv) ? mv : -1;
}

std::vector<int> allmoves(int c, int r) {
  std::vector<int> moves;
  if (!OnBoardCoords(c, r) || Busy()) return moves;
  int sq = COORD_XY(c + 3, r + 3);
  MoveStruct mvs[MAX_GEN_MOVES];
  int nMoves = PlayerPosition().GenAllMoves(mvs);
  for (int i = 0; i < nMoves; i++) {
    if (SRC(mvs[i].wmv) == sq) moves.push_back(mvs[i].wmv);
  }
  return moves;
}

std::vector<int> legalmoves(int c, int r) {
  std::vector<int> moves = allmoves(c, r);
  if (moves.empty()) return moves;
  // Tried on a copy: while a ponder runs the player's position is not the worker's to change.
  auto lpTrial = std::make_unique<PositionStruct>(PlayerPosition());
  std::vector<int> legal;
  for (int mv : moves) {
    if (lpTrial->MakeMove(mv)) {
      lpTrial->UndoMakeMove();
      legal.push_back(mv);
    }
  }
  return legal;
}

bool busy() { return Busy(); }

void setthinklimit(int ms) { nThinkLimitMs.store(ms > 0 ? ms : 0); }

int thinklimit() { return nThinkLimitMs.load(); }

bool laststopped() { return bLastStopped.load(); }

void analyze(const PositionStruct &pos, int depth, std::shared_ptr<const std::atomic<bool>> cancel,
             std::function<void(const Analysis &)> onDone) {
  int nRun = begin.load();
  if (nRun < 1) return;
  CancelPonder();  // the review searches other positions: a ponder of the game's is of no use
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

void newgame() {
  if (begin.load() < 1 || Busy()) return;
  CancelPonder();
  ClearHash();
  mvExpectedReply = 0;
}

bool setposition(const char *fen) {
  if (begin.load() < 1 || Busy() || fen == nullptr) return false;
  CancelPonder();
  Search.pos.FromFen(fen);
  Search.pos.PreEvaluate();
  ClearHash();
  mvExpectedReply = 0;
  return true;
}

void waitidle() {
  CancelPonder();
  std::unique_lock<std::mutex> lock(mtxWorkers);
  if (ponderNow.state == PonderState::kHit && !ponderNow.bAttached) {
    ponderNow.bAttached = true;  // nobody asked for its move: it goes nowhere
    cvWorkers.notify_all();
  }
  cvWorkers.wait(lock, [] { return nWorkers == 0; });
}

}  // namespace tavrin
