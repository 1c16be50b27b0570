// Timed callbacks of one frame loop: per-frame updates, keyed repeating callbacks, callbacks
// once after a delay, pause/resume by target, and the perform-on-main-thread queue.
//
// Time of a callback starts at the first frame after it was scheduled: that frame counts as
// time 0, every later frame adds its dt. An interval callback runs once in the first frame at
// which at least `interval` seconds have gathered (with a tolerance of 1e-5 s, so 60 fixed
// steps of 1/60 make one second); the surplus carries over. Callbacks scheduled or removed
// while callbacks run take effect from the next frame; a removed callback never runs again,
// not even later in the same frame.
//
// Everything except runOnMainThread runs on the main thread.
#pragma once

#include <climits>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace plat {

class Ref;

class Scheduler {
public:
    static constexpr unsigned kRepeatForever = UINT_MAX;
    using Callback = std::function<void(float)>;

    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Keyed callback of a target: runs every `interval` seconds (0 = every frame) after an
    // initial `delay`, 1 + repeat times (kRepeatForever: until removed). Scheduling a key the
    // target already has replaces the interval and keeps the callback running. `keepAlive`,
    // when given, is retained while the callback runs (a node that removes itself inside).
    void schedule(Callback callback, void* target, float interval, unsigned repeat, float delay,
                  bool paused, const std::string& key, Ref* keepAlive = nullptr);
    void schedule(Callback callback, void* target, float interval, bool paused, const std::string& key,
                  Ref* keepAlive = nullptr) {
        schedule(std::move(callback), target, interval, kRepeatForever, 0, paused, key, keepAlive);
    }
    void scheduleOnce(Callback callback, void* target, float delay, const std::string& key,
                      Ref* keepAlive = nullptr) {
        schedule(std::move(callback), target, 0, 0, delay, false, key, keepAlive);
    }
    void unschedule(const std::string& key, void* target);
    bool isScheduled(const std::string& key, void* target) const;

    // Per-frame update of a target, called with dt every frame; lower priority runs first,
    // equal priorities in the order they were scheduled. Updates run before keyed callbacks.
    void scheduleUpdate(Callback update, void* target, int priority, bool paused, Ref* keepAlive = nullptr);
    void unscheduleUpdate(void* target);

    void unscheduleAllForTarget(void* target);
    void unscheduleAll();

    // A paused target's updates and callbacks do not run and their time does not pass.
    void pauseTarget(void* target);
    void resumeTarget(void* target);
    bool isTargetPaused(void* target) const;

    // Thread-safe: queues a function for the main thread; the next frame runs the queue first,
    // in the order the functions were queued. Functions queued while the queue runs wait for
    // the frame after.
    void runOnMainThread(std::function<void()> function);
    // Runs the functions queued so far (the director does this at the start of a frame).
    void runFunctionsFromOtherThreads();
    size_t pendingFunctionCount() const;

    // One frame of updates and timed callbacks.
    void update(float dt);

private:
    struct Entry;
    std::shared_ptr<Entry> findTimer(const std::string& key, void* target) const;
    void runEntry(Entry& e, float dt);

    std::vector<std::shared_ptr<Entry>> updates_;  // sorted by priority, then order scheduled
    std::vector<std::shared_ptr<Entry>> timers_;   // order scheduled
    std::set<void*> paused_;
    bool updating_ = false;

    mutable std::mutex queueMutex_;
    std::vector<std::function<void()>> queue_;
};

}  // namespace plat
