/*
 * Bounds a search in time: the search runs on the calling thread while a watchdog thread waits
 * beside it. OnIteration records each completed iteration in a shared Guard, and Watch aborts the
 * search through SearchRun.bAborted once time is up and an iteration is complete. In a ponder
 * search, PonderGuardStart holds the watchdog back until a start, a cancel or the search's end.
 * The Guard lives on GuardedSearchMain's stack, so the watchdog is joined and the old hook
 * restored before it returns.
 */
#include "Classes/engine/thinkguard.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <system_error>
#include <thread>

#include "Classes/engine/search.h"

namespace {

// What the search thread and the watchdog share for one guarded search.
struct Guard {
  // Covers the flags and the iteration's depth and move. The chained hook is set before the
  // watchdog starts and needs no lock.
  std::mutex mtx;
  std::condition_variable cv;
  bool bFinished = false;    // SearchMain has returned
  bool bFired = false;       // the watchdog ended the search
  int nCompletedDepth = 0;   // deepest completed iteration so far
  int mvCompleted = 0;       // its best move
  SearchIterationHook lpfnChained = nullptr;  // the caller's hook
  void *lpChained = nullptr;
};

void OnIteration(void *lpContext, int nDepth, int vl) {
  Guard &guard = *static_cast<Guard *>(lpContext);
  {
    // One lock for both fields, so depth and move belong to the same iteration.
    std::lock_guard<std::mutex> lock(guard.mtx);
    guard.nCompletedDepth = nDepth;
    guard.mvCompleted = SearchRun.wmvBestLine[0];
  }
  // Matters to a watchdog whose time ran out during the first iteration.
  guard.cv.notify_all();
  if (guard.lpfnChained != nullptr) guard.lpfnChained(guard.lpChained, nDepth, vl);
}

void Watch(Guard &guard, std::chrono::milliseconds limit, PonderGuardStart *lpPonderStart,
           std::chrono::steady_clock::time_point tStart) {
  bool bTimed = limit.count() > 0;
  if (lpPonderStart != nullptr) {
    switch (lpPonderStart->WaitForStart(tStart)) {
      case PonderGuardStart::Wait::kSearchEnded:
        return;
      case PonderGuardStart::Wait::kCancelled:
        // A limit of 0 otherwise means no guard; with bTimed forced on it puts the deadline at the
        // moment of Cancel().
        limit = std::chrono::milliseconds(0);
        bTimed = true;
        break;
      case PonderGuardStart::Wait::kStarted:
        break;
    }
  }
  std::unique_lock<std::mutex> lock(guard.mtx);
  if (!bTimed) return;
  // WaitForStart has replaced tStart in a ponder search: started 20 s in with a 5 s limit, the
  // deadline is 25 s after the search began.
  const auto tEnd = tStart + limit;
  if (guard.cv.wait_until(lock, tEnd, [&guard] { return guard.bFinished; })) return;
  // Time is up; a search still in its first iteration gets to finish that one.
  guard.cv.wait(lock, [&guard] { return guard.bFinished || guard.nCompletedDepth > 0; });
  if (guard.bFinished) return;
  guard.bFired = true;
  // The in-search half of Stop(): every node sees it after its current child and returns.
  SearchRun.bAborted.store(true, std::memory_order_relaxed);
}

}  // namespace

void PonderGuardStart::Start() {
  {
    std::lock_guard<std::mutex> lock(mtx_);
    // The first of Start and Cancel wins; later calls change nothing.
    if (bStarted_ || bCancelled_) return;
    bStarted_ = true;
    tStart_ = std::chrono::steady_clock::now();
  }
  cv_.notify_all();
}

void PonderGuardStart::Cancel() {
  {
    std::lock_guard<std::mutex> lock(mtx_);
    if (bStarted_ || bCancelled_) return;
    bCancelled_ = true;
    tStart_ = std::chrono::steady_clock::now();
  }
  cv_.notify_all();
}

PonderGuardStart::Wait PonderGuardStart::WaitForStart(std::chrono::steady_clock::time_point &tStart) {
  std::unique_lock<std::mutex> lock(mtx_);
  // The flags stay set, so a Start given before this wait is not lost.
  cv_.wait(lock, [this] { return bStarted_ || bCancelled_ || bSearchEnded_; });
  tStart = tStart_;
  if (bSearchEnded_) return Wait::kSearchEnded;
  return bStarted_ ? Wait::kStarted : Wait::kCancelled;
}

void PonderGuardStart::SearchEnded() {
  {
    std::lock_guard<std::mutex> lock(mtx_);
    bSearchEnded_ = true;
  }
  cv_.notify_all();
}

GuardedSearchResult GuardedSearchMain(int nMaxDepth, int nLimitMs, TableUse use,
                                      PonderGuardStart *lpPonderStart, int nThreads) {
  const auto tStart = std::chrono::steady_clock::now();
  Guard guard;
  guard.lpfnChained = GetSearchIterationHook(&guard.lpChained);
  SetSearchIterationHook(OnIteration, &guard);
  std::thread watchdog;
  // A ponder search needs the watchdog even without a limit, since Cancel must still end it.
  if (nLimitMs > 0 || lpPonderStart != nullptr) {
    try {
      watchdog = std::thread(Watch, std::ref(guard), std::chrono::milliseconds(nLimitMs), lpPonderStart,
                             tStart);
    } catch (const std::system_error &e) {
      std::fprintf(stderr, "think-time guard cannot start, searching without it: %s\n", e.what());
    }
  }
  SearchMain(nMaxDepth, use, nThreads);
  {
    std::lock_guard<std::mutex> lock(guard.mtx);
    guard.bFinished = true;
  }
  guard.cv.notify_all();
  // A watchdog still waiting for the start sleeps on this object's condition variable, not on
  // guard.cv; without this call the join would never return.
  if (lpPonderStart != nullptr) lpPonderStart->SearchEnded();
  if (watchdog.joinable()) watchdog.join();
  SetSearchIterationHook(guard.lpfnChained, guard.lpChained);

  GuardedSearchResult result;
  result.bStopped = guard.bFired;
  result.nCompletedDepth = guard.nCompletedDepth;
  result.mvCompleted = guard.mvCompleted;
  result.mv = Search.mvResult;
  return result;
}
