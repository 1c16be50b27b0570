// The perform-on-main-thread queue under real worker threads (also run under ThreadSanitizer).
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "platform/scene/Director.h"
#include "platform/scene/Scheduler.h"

using plat::Director;

namespace {

// Each test gets a new director, and with it a new scheduler, so no function queued by one test
// can run in the next.
class MainThreadQueue : public ::testing::Test {
protected:
    void SetUp() override { Director::destroyInstance(); }
    void TearDown() override { Director::destroyInstance(); }
};

TEST_F(MainThreadQueue, WorkersHandOverEverythingInOrderAndItRunsOnTheMainThread) {
    constexpr int kThreads = 6, kPerThread = 500;
    Director* director = Director::getInstance();
    plat::Scheduler* scheduler = director->getScheduler();
    const std::thread::id mainId = std::this_thread::get_id();

    // Touched only on the main thread: a data race here would show under ThreadSanitizer.
    std::vector<std::vector<int>> seen(kThreads);
    int offMainThread = 0;
    std::atomic<int> finishedThreads{0};

    std::vector<std::thread> workers;
    for (int t = 0; t < kThreads; ++t) {
        workers.emplace_back([&, t] {
            for (int i = 0; i < kPerThread; ++i) {
                // The thread number and counter are copied, because the worker's loop has moved on
                // by the time the function runs. The rest is captured by reference and outlives
                // the queue's work, since the test joins the workers and takes a last step before
                // it returns.
                scheduler->runOnMainThread([&, t, i] {
                    if (std::this_thread::get_id() != mainId) ++offMainThread;
                    seen[t].push_back(i);
                });
            }
            finishedThreads.fetch_add(1);
        });
    }
    // Frames keep running while the workers fill the queue.
    while (finishedThreads.load() < kThreads) director->step(1.0f / 60);
    for (auto& w : workers) w.join();
    // The loop above can stop while functions queued after its last step are still waiting; this
    // step runs them.
    director->step(1.0f / 60);

    EXPECT_EQ(offMainThread, 0);
    EXPECT_EQ(scheduler->pendingFunctionCount(), 0u);
    for (int t = 0; t < kThreads; ++t) {
        ASSERT_EQ(seen[t].size(), static_cast<size_t>(kPerThread)) << "thread " << t;
        // Only the order within one thread is promised, so each thread has its own list.
        for (int i = 0; i < kPerThread; ++i) ASSERT_EQ(seen[t][i], i) << "thread " << t;
    }
}

TEST_F(MainThreadQueue, FunctionQueuedWhileTheQueueRunsWaitsForTheNextFrame) {
    Director* director = Director::getInstance();
    plat::Scheduler* scheduler = director->getScheduler();
    std::vector<unsigned long> frames;
    scheduler->runOnMainThread([&] {
        frames.push_back(director->getTotalFrames());
        // Queued from inside the running queue, so it has to wait for the second step. Running it
        // in the same pass would let a function that queues itself again hold up the frame
        // forever.
        scheduler->runOnMainThread([&] { frames.push_back(director->getTotalFrames()); });
    });
    director->step(1.0f / 60);
    director->step(1.0f / 60);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[1], frames[0] + 1);
}

TEST_F(MainThreadQueue, StoppedFrameLoopKeepsTheQueueUntilItStartsAgain) {
    Director* director = Director::getInstance();
    int runs = 0;
    director->stopFrameLoop();
    std::thread worker([&] { director->getScheduler()->runOnMainThread([&] { ++runs; }); });
    // Joining first makes sure the function is in the queue, so a count of 0 after the step means
    // it was held back and not merely late.
    worker.join();
    director->step(1.0f / 60);
    EXPECT_EQ(runs, 0);
    director->startFrameLoop();
    director->step(1.0f / 60);
    EXPECT_EQ(runs, 1);
}

TEST_F(MainThreadQueue, QueuedFunctionRunsBeforeTheFramesCallbacks) {
    Director* director = Director::getInstance();
    std::vector<std::string> order;
    int target = 0;
    // The address of target is the key under which the update is registered and later removed. It
    // is scheduled before the other function is queued, so the expected order cannot come from the
    // order of these calls.
    director->getScheduler()->scheduleUpdate([&](float) { order.push_back("update"); }, &target, 0, false);
    director->getScheduler()->runOnMainThread([&] { order.push_back("queued"); });
    director->step(1.0f / 60);
    EXPECT_EQ(order, (std::vector<std::string>{"queued", "update"}));
    director->getScheduler()->unscheduleUpdate(&target);
}

}  // namespace
