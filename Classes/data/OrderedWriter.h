// OrderedWriter: one worker thread that does the store's writes in the order they are handed
// over, so that a write's file work (serializing, flushing to disk, renaming) costs the caller
// nothing unless it waits for it.
//
// Each job has a key (the group it writes) and does one whole write. Jobs run one at a time, in
// the order posted, on the worker thread. A job posted right after a job of the same key that is
// still waiting (not started), with no job of another key between them, replaces it: it carries
// the newer content, so the older write would only be overwritten. Jobs are never reordered, so
// what a crash leaves on disk is always the state after some prefix of the jobs posted (a write
// of one group that must reach the disk before a write of another one does). A job that has
// started always runs to its end.
//
// run() posts a job and waits for it (and so for everything before it); flush() waits until
// every job handed over is done. The destructor flushes and stops the worker. The worker starts
// with the first job. Jobs must not touch anything the posting thread changes meanwhile: they
// carry their own copy of what they write.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

class OrderedWriter {
public:
    using Job = std::function<bool()>;

    OrderedWriter() = default;
    ~OrderedWriter();
    OrderedWriter(const OrderedWriter&) = delete;
    OrderedWriter& operator=(const OrderedWriter&) = delete;

    // Hands the job over and returns at once; the last waiting job, when of the same key, is dropped.
    void post(const std::string& key, Job job);
    // Hands the job over as post() does and waits until it is done; its result.
    bool run(const std::string& key, Job job);
    // Waits until every job handed over so far is done (at once when there is none).
    void flush();
    // Jobs handed over and not started yet.
    std::size_t waiting() const;

private:
    struct Result {
        bool done = false;
        bool ok = false;
    };
    struct Entry {
        std::string key;
        Job job;
        std::shared_ptr<Result> result;
    };

    std::shared_ptr<Result> enqueue(const std::string& key, Job job);
    void work();

    mutable std::mutex mutex_;
    std::condition_variable changed_;  // a job queued, a job done, or the stop asked
    std::deque<Entry> queue_;
    bool busy_ = false;  // the worker is running a job
    bool stopping_ = false;
    std::thread worker_;
};
