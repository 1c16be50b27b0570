/*
 * Links the Java side's reward call to the player's coins: installRewardCallback binds
 * onVideoRewarded, videoShow repeats that binding before asking for the video, and onVideoRewarded
 * posts the coin change to the scheduler instead of making it on the calling thread.
 */
#include "Classes/data/AdUtils.h"

#include "Classes/data/Player.h"
#include "platform/bridge/JavaBridge.h"
#include "platform/bridge/JavaClasses.h"
#include "platform/scene/Director.h"
#include "platform/scene/Scheduler.h"

void AdUtils::installRewardCallback() {
    plat::JavaBridge::getInstance().registerNativeMethod(plat::java::kActivity, plat::java::kVideoRewardNative,
                                                         &AdUtils::onVideoRewarded);
}

void AdUtils::videoShow() {
    installRewardCallback();
    plat::JavaBridge::callStaticVoidMethod(plat::java::kQnUtils, "videoShow", "()V");
}

void AdUtils::onVideoRewarded() {
    // The store and the event dispatcher belong to the main thread.
    plat::Director::getInstance()->getScheduler()->runOnMainThread(
        [] { Player::changeCoins(kVideoRewardCoins); });
}
