// A stand-in for the game's main thread: workers post closures, the test thread runs them.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

class MainQueue {
 public:
  void Post(std::function<void()> fn) {
    {
      std::lock_guard<std::mutex> lock(mtx_);
      items_.push_back(std::move(fn));
    }
    cv_.notify_all();
  }
  // Runs posted closures until done() holds; false if that takes longer than a generous limit
  // (a hang guard, not a speed test).
  template <typename Done>
  bool RunUntil(Done done) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    for (;;) {
      Drain();
      if (done()) return true;
      std::unique_lock<std::mutex> lock(mtx_);
      if (items_.empty() &&
          !cv_.wait_until(lock, deadline, [&] { return !items_.empty(); })) {
        return false;
      }
    }
  }
  // Runs what has been posted so far; returns the number run.
  int Drain() {
    int n = 0;
    for (;;) {
      std::function<void()> fn;
      {
        std::lock_guard<std::mutex> lock(mtx_);
        if (items_.empty()) return n;
        fn = std::move(items_.front());
        items_.pop_front();
      }
      fn();
      n++;
    }
  }

 private:
  std::mutex mtx_;
  std::condition_variable cv_;
  std::deque<std::function<void()>> items_;
};
