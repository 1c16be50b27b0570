/*
 * Runs callbacks from two lists of shared entries, one for per-frame updates and one for keyed
 * timers, and runs functions queued from other threads. Each update walks copies of the lists, so
 * a callback can add or remove entries meanwhile. Removal sets an entry's cancelled flag, which
 * the walk checks before each call; the entry leaves its list once no update is running. Pausing
 * is stored per target, apart from the entries, and holds for both lists.
 */
#include "platform/scene/Scheduler.h"

#include <algorithm>

#include "platform/scene/Ref.h"

namespace plat {

namespace {
constexpr double kTolerance = 1e-5;

// Drops the cancelled entries of a list. Their callbacks are destroyed only after the list is
// consistent again: a callback may hold the last reference to a node, whose destructor then
// unschedules its own callbacks.
template <typename List>
void sweep(List& list) {
    List dead;
    for (auto& e : list)
        if (e->cancelled) dead.push_back(e);
    if (dead.empty()) return;
    list.erase(std::remove_if(list.begin(), list.end(), [](auto& e) { return e->cancelled; }), list.end());
}
}  // namespace

struct Scheduler::Entry {
    Callback callback;
    void* target = nullptr;
    std::string key;        // empty for a per-frame update
    int priority = 0;
    // Not owned: runEntry retains it just for the call, so the callback must be unscheduled before
    // this object dies.
    Ref* keepAlive = nullptr;
    double interval = 0;
    // Replaces the interval for the first run: delay 2 with interval 0.5 runs at 2, 2.5 and 3
    // seconds.
    double delay = 0;
    unsigned repeat = 0;     // runs after the first; kRepeatForever for endless
    unsigned timesRun = 0;
    double elapsed = -1;     // -1: not yet ticked
    bool useDelay = false;
    bool cancelled = false;
};

Scheduler::Scheduler() = default;
Scheduler::~Scheduler() = default;

std::shared_ptr<Scheduler::Entry> Scheduler::findTimer(const std::string& key, void* target) const {
    for (const auto& e : timers_)
        if (!e->cancelled && e->target == target && e->key == key) return e;
    return nullptr;
}

void Scheduler::schedule(Callback callback, void* target, float interval, unsigned repeat, float delay,
                         bool paused, const std::string& key, Ref* keepAlive) {
    if (!callback || key.empty()) return;
    // An active key takes only the new interval; the callback, delay, repeat count and paused flag
    // passed in are dropped. Cancelled entries do not match, so a key removed earlier in the frame
    // gets a fresh entry.
    if (auto existing = findTimer(key, target)) {
        existing->interval = std::max(0.0f, interval);
        return;
    }
    auto e = std::make_shared<Entry>();
    e->callback = std::move(callback);
    e->target = target;
    e->key = key;
    e->keepAlive = keepAlive;
    e->interval = std::max(0.0f, interval);
    e->delay = std::max(0.0f, delay);
    e->useDelay = delay > 0;
    e->repeat = repeat;
    timers_.push_back(std::move(e));
    // Pauses the target as a whole, including callbacks it already had. Passing false does not
    // resume a paused target.
    if (paused) paused_.insert(target);
}

void Scheduler::unschedule(const std::string& key, void* target) {
    for (auto& e : timers_) {
        if (e->target == target && e->key == key && !e->cancelled) {
            e->cancelled = true;
            if (!updating_) sweep(timers_);
            return;
        }
    }
}

bool Scheduler::isScheduled(const std::string& key, void* target) const { return findTimer(key, target) != nullptr; }

void Scheduler::scheduleUpdate(Callback update, void* target, int priority, bool paused, Ref* keepAlive) {
    if (!update) return;
    for (const auto& e : updates_)
        if (e->target == target && !e->cancelled) return;  // one update per target
    auto e = std::make_shared<Entry>();
    e->callback = std::move(update);
    e->target = target;
    e->priority = priority;
    e->keepAlive = keepAlive;
    // upper_bound finds the place behind equal priorities: with 0, 0, 5 in the list, a new 0 goes
    // in third.
    auto pos = std::upper_bound(updates_.begin(), updates_.end(), priority,
                                [](int p, const std::shared_ptr<Entry>& x) { return p < x->priority; });
    updates_.insert(pos, std::move(e));
    if (paused) paused_.insert(target);
}

void Scheduler::unscheduleUpdate(void* target) {
    for (auto& e : updates_) {
        if (e->target == target && !e->cancelled) {
            e->cancelled = true;
            if (!updating_) sweep(updates_);
            return;
        }
    }
}

void Scheduler::unscheduleAllForTarget(void* target) {
    for (auto* list : {&updates_, &timers_})
        for (auto& e : *list)
            if (e->target == target) e->cancelled = true;
    // Targets are known by address, so a later object at the same address would otherwise start
    // out paused.
    paused_.erase(target);
    if (!updating_) {
        sweep(updates_);
        sweep(timers_);
    }
}

void Scheduler::unscheduleAll() {
    for (auto* list : {&updates_, &timers_})
        for (auto& e : *list) e->cancelled = true;
    paused_.clear();
    if (!updating_) {
        sweep(updates_);
        sweep(timers_);
    }
}

void Scheduler::pauseTarget(void* target) { paused_.insert(target); }
void Scheduler::resumeTarget(void* target) { paused_.erase(target); }
bool Scheduler::isTargetPaused(void* target) const { return paused_.count(target) != 0; }

void Scheduler::runOnMainThread(std::function<void()> function) {
    if (!function) return;
    std::lock_guard<std::mutex> lock(queueMutex_);
    queue_.push_back(std::move(function));
}

size_t Scheduler::pendingFunctionCount() const {
    std::lock_guard<std::mutex> lock(queueMutex_);
    return queue_.size();
}

void Scheduler::runFunctionsFromOtherThreads() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard<std::mutex> lock(queueMutex_);
        // The batch is taken under the lock but run without it, so a queued function can itself
        // call runOnMainThread, which locks the same non-recursive mutex.
        batch.swap(queue_);
    }
    for (auto& f : batch) f();
}

void Scheduler::runEntry(Entry& e, float dt) {
    RefPtr<Ref> keep(e.keepAlive);  // the callback may drop the last other reference
    Callback cb = e.callback;       // and may unschedule (destroy) the entry's own callback
    cb(dt);
}

void Scheduler::update(float dt) {
    // If a callback calls update again, only the outermost call clears the flag and sweeps.
    bool outer = !updating_;
    updating_ = true;

    auto updates = updates_;
    for (auto& e : updates) {
        if (e->cancelled || paused_.count(e->target)) continue;
        runEntry(*e, dt);
    }

    auto timers = timers_;
    for (auto& e : timers) {
        if (e->cancelled || paused_.count(e->target)) continue;
        if (e->elapsed < 0) {  // first frame: time starts now
            e->elapsed = 0;
            continue;
        }
        e->elapsed += dt;
        // With interval 0.5 and frames of 0.2, elapsed reaches 0.6 on the third counted frame; the
        // callback gets 0.6 and 0.1 carries over. After a 2 second stall it runs once with 2.0,
        // and the remaining 1.5 exceeds the interval and is dropped.
        double due = e->useDelay ? e->delay : e->interval;
        if (e->elapsed + kTolerance < due) continue;
        float passed = static_cast<float>(e->elapsed);
        e->elapsed -= due;
        if (e->elapsed > std::max(e->interval, kTolerance)) e->elapsed = 0;  // no catching up after a stall
        e->useDelay = false;
        // timesRun counts only the earlier runs here, so repeat 2 is last when timesRun is 2, the
        // third run.
        bool last = e->repeat != kRepeatForever && e->timesRun >= e->repeat;
        ++e->timesRun;
        if (last) e->cancelled = true;  // before the call, so the callback may schedule the key anew
        runEntry(*e, passed);
    }

    if (outer) {
        updating_ = false;
        sweep(updates_);
        sweep(timers_);
    }
}

}  // namespace plat
