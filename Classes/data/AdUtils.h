// AdUtils: rewarded videos. The Java side shows the video; when it has been watched it calls
// the activity's reward native from its own thread, and the reward (1200 coins) is handed to
// the main thread before it touches the player profile.
#pragma once

class AdUtils {
public:
    static constexpr int kVideoRewardCoins = 1200;

    // Asks the platform to show a rewarded video (registers the reward native first).
    static void videoShow();
    // Registers the reward native with the Java side; the app does this at launch. Main thread.
    static void installRewardCallback();
    // The reward native itself: any thread. Queues the coins for the main thread.
    static void onVideoRewarded();
};
