// Test helpers for searches on the facade's worker thread.
#pragma once

#include <atomic>
#include <future>

// Signals once that a search has completed its first iteration, so the test knows the worker is
// inside SearchMain (not merely queued) when it acts. With bHold the worker then stays inside the
// search until Release().
struct SearchStarted {
  std::promise<void> promise;
  std::atomic<bool> bSignalled{false};
  bool bHold = false;
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();

  void Release() { release.set_value(); }
  static void Hook(void *lpContext, int, int) {
    auto *self = static_cast<SearchStarted *>(lpContext);
    if (self->bSignalled.exchange(true)) return;
    self->promise.set_value();
    if (self->bHold) self->released.wait();
  }
};
