// The think-time guard: a search whose wait is bounded.
//
// GuardedSearchMain runs SearchMain(nMaxDepth) on the calling thread with a watchdog. The depth is
// a target that the guard may cut short: once the search has run for the guard's time, the
// watchdog ends it the way Stop() ends a search (every node returns at once) and the move played
// is the one Stop() leaves: the best root move searched so far. That is the deepest completed
// iteration's best move, unless the interrupted iteration has already searched another root move
// to its depth and found it better; then that move is played, since the deeper search has refuted
// the completed iteration's choice. A search that reaches its depth in time is left alone and gives
// exactly SearchMain's result, so the move is the same as without the guard whenever the depth is
// reached in time.
//
// The watchdog never ends a search before its first iteration has completed: a position with a
// legal move always gets a move that at least one completed iteration has searched (a book move or
// an early return of SearchMain is not affected at all). Unlike Stop() the guard does not set
// Search.bStopRequest, so it never reaches beyond the search it guards.
//
// A ponder search (a search of the position after the reply the engine expects, made while the
// player thinks) is guarded from the moment that reply is played: GuardedSearchMain is handed a
// PonderGuardStart, and until its Start() the guard does not count; from then on it counts
// nLimitMs like any guard. A search that reaches its depth before Start() simply ends.
//
// An iteration hook set before the call (SetSearchIterationHook) is still called after every
// completed iteration, and is the hook again afterwards; do not change the hook during the call.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "Classes/engine/search.h"

#ifndef VARNESH_THINK_LIMIT_MS
#define VARNESH_THINK_LIMIT_MS 5000
#endif

// The game's think-time guard in milliseconds, 0 for none: the build setting
// VARNESH_THINK_LIMIT_MS (default 5000).
constexpr int THINK_LIMIT_MS = VARNESH_THINK_LIMIT_MS;
static_assert(THINK_LIMIT_MS >= 0, "VARNESH_THINK_LIMIT_MS is a time in milliseconds, 0 for none");

// The search threads of a game's search to nDepth: a helper thread (search.h) from depth 9 up,
// the two strongest levels, where the guard ends searches; one thread below.
constexpr int GAME_HELPER_DEPTH = 9;
constexpr int GameSearchThreads(int nDepth) { return nDepth >= GAME_HELPER_DEPTH ? 2 : 1; }

struct GuardedSearchResult {
  int mv = 0;               // the move to play, also left in Search.mvResult; 0 for none
  bool bStopped = false;    // the guard ended the search before it was done
  int nCompletedDepth = 0;  // the deepest completed iteration; 0 for a book move or no search
  int mvCompleted = 0;      // that iteration's best move; differs from mv when the interrupted
                            // iteration found a better one
};

// The start of a ponder search's guard, given from another thread.
class PonderGuardStart {
 public:
  // The guard's time counts from now. Any thread; once started or cancelled, nothing changes.
  void Start();
  // The expected reply did not come: the guard ends the search now, as when its time is up
  // (after the first iteration, which it never cuts). Any thread.
  void Cancel();

  // The guard's side: its wait for the start or the cancel, and the search's end.
  enum class Wait { kSearchEnded, kStarted, kCancelled };
  Wait WaitForStart(std::chrono::steady_clock::time_point &tStart);
  void SearchEnded();

 private:
  std::mutex mtx_;
  std::condition_variable cv_;
  bool bStarted_ = false;
  bool bCancelled_ = false;
  bool bSearchEnded_ = false;
  std::chrono::steady_clock::time_point tStart_;
};

// Searches Search.pos to nMaxDepth under a guard of nLimitMs milliseconds (0 or less: no guard),
// with the table used as `use` says and nThreads search threads (SearchMain's). With lpPonderStart
// the guard counts only from its Start(). One search at a time, like SearchMain; the guard ends
// the helper thread with the search.
GuardedSearchResult GuardedSearchMain(int nMaxDepth, int nLimitMs, TableUse use = TableUse::kFresh,
                                      PonderGuardStart *lpPonderStart = nullptr, int nThreads = 1);
