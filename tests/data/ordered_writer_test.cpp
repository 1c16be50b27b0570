// The store's writer thread: jobs run one at a time in the order handed over, never reordered; a
// newer job of a key replaces its waiting one when nothing was handed over between them; a started
// job always runs.
#include <gtest/gtest.h>

#include <cctype>
#include <future>
#include <mutex>
#include <string>
#include <vector>

#include "Classes/data/OrderedWriter.h"

namespace {

// Records the jobs that ran, in order; the first job handed over can be held until released.
class Journal {
public:
    OrderedWriter::Job job(std::string name, bool result = true) {
        return [this, name, result] {
            std::lock_guard<std::mutex> lock(mutex_);
            ran_.push_back(name);
            return result;
        };
    }
    // A job that tells it has started, then waits for release().
    OrderedWriter::Job held(std::string name) {
        return [this, name] {
            started_.set_value();
            released_.wait();
            return job(name)();
        };
    }
    void waitUntilHeld() { started_.get_future().wait(); }
    void release() { release_.set_value(); }
    std::vector<std::string> ran() {
        std::lock_guard<std::mutex> lock(mutex_);
        return ran_;
    }

private:
    std::mutex mutex_;
    std::vector<std::string> ran_;
    std::promise<void> started_;
    std::promise<void> release_;
    std::shared_future<void> released_ = release_.get_future().share();
};

struct Posted {
    std::string key;
    std::string name;
};

struct OrderCase {
    const char* what;
    Posted first;                 // held while the others are handed over
    std::vector<Posted> then;
    std::vector<std::string> ran;
};

class OrderedWriterOrder : public testing::TestWithParam<OrderCase> {};

TEST_P(OrderedWriterOrder, RunsInOrderAndReplacesWaitingJobsOfTheSameKey) {
    const OrderCase& c = GetParam();
    Journal journal;
    {
        OrderedWriter writer;
        writer.post(c.first.key, journal.held(c.first.name));
        journal.waitUntilHeld();
        for (const auto& p : c.then) writer.post(p.key, journal.job(p.name));
        journal.release();
        writer.flush();
        EXPECT_EQ(journal.ran(), c.ran);
        EXPECT_EQ(writer.waiting(), 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OrderedWriterOrder,
    testing::Values(
        OrderCase{"other keys keep their order", {"A", "a0"}, {{"B", "b1"}, {"C", "c1"}, {"D", "d1"}},
                  {"a0", "b1", "c1", "d1"}},
        OrderCase{"the newest waiting job of a key is the one written", {"X", "x0"},
                  {{"A", "a1"}, {"A", "a2"}, {"A", "a3"}}, {"x0", "a3"}},
        OrderCase{"a job does not replace one of its key that jobs of other keys follow", {"X", "x0"},
                  {{"A", "a1"}, {"B", "b1"}, {"A", "a2"}}, {"x0", "a1", "b1", "a2"}},
        OrderCase{"after another key, the newest of a run of the same key is written", {"X", "x0"},
                  {{"A", "a1"}, {"B", "b1"}, {"B", "b2"}, {"A", "a2"}, {"A", "a3"}}, {"x0", "a1", "b2", "a3"}},
        OrderCase{"a started job is not replaced", {"A", "a0"}, {{"A", "a1"}, {"A", "a2"}}, {"a0", "a2"}}),
    [](const auto& info) {
        std::string name;
        for (const char* p = info.param.what; *p; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return name;
    });

TEST(OrderedWriter, RunWaitsForTheJobsBeforeItAndGivesItsResult) {
    Journal journal;
    OrderedWriter writer;
    writer.post("A", journal.job("a"));
    writer.post("B", journal.job("b"));
    EXPECT_FALSE(writer.run("C", journal.job("c", false)));
    EXPECT_EQ(journal.ran(), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_TRUE(writer.run("C", journal.job("c2", true)));
}

TEST(OrderedWriter, EndsOnlyAfterEveryJobHandedOver) {
    Journal journal;
    {
        OrderedWriter writer;
        writer.flush();  // nothing handed over: returns at once
        writer.post("A", journal.held("a"));
        journal.waitUntilHeld();
        writer.post("B", journal.job("b"));
        EXPECT_EQ(writer.waiting(), 1u);
        journal.release();
    }
    EXPECT_EQ(journal.ran(), (std::vector<std::string>{"a", "b"}));
}

}  // namespace
