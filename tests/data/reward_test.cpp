// The rewarded-video reward arrives on another thread and reaches the profile only on the main
// thread, through the director's queue.
#include <gtest/gtest.h>

#include <thread>

#include "Classes/data/AdUtils.h"
#include "Classes/data/Player.h"
#include "EventRecorder.h"
#include "StoreFixture.h"
#include "platform/bridge/DesktopJavaSide.h"
#include "platform/bridge/JavaBridge.h"
#include "platform/bridge/JavaClasses.h"
#include "platform/scene/Director.h"
#include "platform/scene/Scheduler.h"

namespace {

// Sets up a store with the event recorder listening on the director's dispatcher, so a test can
// compare the profile, the events heard and the scheduler's queue before and after a frame.
class Reward : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        recorder_ = std::make_unique<EventRecorder>(*plat::Director::getInstance()->getEventDispatcher());
    }
    void TearDown() override {
        // The recorder was built on the director's dispatcher, so it goes first, while that
        // dispatcher still exists.
        recorder_.reset();
        plat::Director::destroyInstance();
        StoreTest::TearDown();
    }
    std::unique_ptr<EventRecorder> recorder_;
};

TEST_F(Reward, CoinsAreAddedOnTheMainThreadOnly) {
    AdUtils::installRewardCallback();
    std::thread javaSide([] {
        EXPECT_TRUE(plat::JavaBridge::getInstance().callNativeMethod(plat::java::kActivity,
                                                                     plat::java::kVideoRewardNative));
    });
    // Joining first means that the native call has returned, so the checks below cannot race with
    // it.
    javaSide.join();
    // Nothing has touched the profile yet: the reward waits in the main thread's queue.
    EXPECT_EQ(Player::getCoins(), 10000);
    EXPECT_TRUE(recorder_->heard.empty());
    EXPECT_EQ(plat::Director::getInstance()->getScheduler()->pendingFunctionCount(), 1u);

    // One frame runs the queued function: 10000 + 1200 = 11200 coins.
    plat::Director::getInstance()->step(1.0f / 60);
    EXPECT_EQ(Player::getCoins(), 11200);
    ASSERT_EQ(recorder_->heard.size(), 1u);
    EXPECT_EQ(recorder_->heard[0].name, "CoinChanged");
    EXPECT_EQ(recorder_->heard[0].onDisk, "11200");
}

TEST_F(Reward, DesktopVideoRewardsOnceWhenWatched) {
    auto& java = plat::DesktopJavaSide::shared();
    const plat::DesktopJavaSettings saved = java.settings();
    plat::DesktopJavaSettings quick = saved;
    // The Java side is shared by the whole process, so the short video of 0.05 seconds is set on a
    // copy and the saved settings are put back below.
    quick.sponsorSeconds = 0.05;
    java.configure(quick);

    AdUtils::videoShow();
    java.waitForSponsor();
    plat::Director::getInstance()->step(1.0f / 60);
    // A second frame must not pay again: one event is expected after both.
    plat::Director::getInstance()->step(1.0f / 60);
    java.configure(saved);

    EXPECT_EQ(Player::getCoins(), 10000 + AdUtils::kVideoRewardCoins);
    EXPECT_EQ(recorder_->heard.size(), 1u);
}

}  // namespace
