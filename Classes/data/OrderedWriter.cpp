#include "Classes/data/OrderedWriter.h"

#include <utility>

OrderedWriter::~OrderedWriter() {
    {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [this] { return queue_.empty() && !busy_; });
        stopping_ = true;
    }
    changed_.notify_all();
    if (worker_.joinable()) worker_.join();
}

std::shared_ptr<OrderedWriter::Result> OrderedWriter::enqueue(const std::string& key, Job job) {
    auto result = std::make_shared<Result>();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Only the last waiting job may be replaced: one further back has jobs of other keys
        // behind it, which must not reach the disk before the state it carries.
        if (!queue_.empty() && queue_.back().key == key) queue_.pop_back();
        queue_.push_back(Entry{key, std::move(job), result});
        if (!worker_.joinable()) worker_ = std::thread([this] { work(); });
    }
    changed_.notify_all();
    return result;
}

void OrderedWriter::post(const std::string& key, Job job) { enqueue(key, std::move(job)); }

bool OrderedWriter::run(const std::string& key, Job job) {
    auto result = enqueue(key, std::move(job));
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [&] { return result->done; });
    return result->ok;
}

void OrderedWriter::flush() {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return queue_.empty() && !busy_; });
}

std::size_t OrderedWriter::waiting() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return queue_.size();
}

void OrderedWriter::work() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (queue_.empty()) return;  // stopping, nothing left
        Entry entry = std::move(queue_.front());
        queue_.pop_front();
        busy_ = true;
        lock.unlock();
        const bool ok = entry.job();
        entry.job = nullptr;  // what it carried goes here, off the posting thread
        lock.lock();
        entry.result->ok = ok;
        entry.result->done = true;
        busy_ = false;
        changed_.notify_all();
    }
}
