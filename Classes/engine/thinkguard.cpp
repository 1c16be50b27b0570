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
    std::lock_guard<std::mutex> lock(guard.mtx);
    guard.nCompletedDepth = nDepth;
    guard.mvCompleted = SearchRun.wmvBestLine[0];
  }
  guard.cv.notify_all();
  if (guard.lpfnChained != nullptr) guard.lpfnChained(guard.lpChained, nDepth, vl);
}

void Watch(Guard &guard, std::chrono::steady_clock::time_point tEnd) {
  std::unique_lock<std::mutex> lock(guard.mtx);
  if (guard.cv.wait_until(lock, tEnd, [&guard] { return guard.bFinished; })) return;
  // Time is up; a search still in its first iteration gets to finish that one.
  guard.cv.wait(lock, [&guard] { return guard.bFinished || guard.nCompletedDepth > 0; });
  if (guard.bFinished) return;
  guard.bFired = true;
  // The in-search half of Stop(): every node sees it after its current child and returns.
  SearchRun.bAborted.store(true, std::memory_order_relaxed);
}

}  // namespace

GuardedSearchResult GuardedSearchMain(int nMaxDepth, int nLimitMs) {
  const auto tEnd = std::chrono::steady_clock::now() + std::chrono::milliseconds(nLimitMs);
  Guard guard;
  guard.lpfnChained = GetSearchIterationHook(&guard.lpChained);
  SetSearchIterationHook(OnIteration, &guard);
  std::thread watchdog;
  if (nLimitMs > 0) {
    try {
      watchdog = std::thread(Watch, std::ref(guard), tEnd);
    } catch (const std::system_error &e) {
      std::fprintf(stderr, "think-time guard cannot start, searching without it: %s\n", e.what());
    }
  }
  SearchMain(nMaxDepth);
  {
    std::lock_guard<std::mutex> lock(guard.mtx);
    guard.bFinished = true;
  }
  guard.cv.notify_all();
  if (watchdog.joinable()) watchdog.join();
  SetSearchIterationHook(guard.lpfnChained, guard.lpChained);

  GuardedSearchResult result;
  result.bStopped = guard.bFired;
  result.nCompletedDepth = guard.nCompletedDepth;
  result.mvCompleted = guard.mvCompleted;
  result.mv = Search.mvResult;
  return result;
}
