// The launch, the loading advisory and the main menu, through taps and keys.
#include <gtest/gtest.h>

#include "Classes/AppDelegate.h"
#include "Classes/data/InfoUtils.h"
#include "Classes/data/Player.h"
#include "Classes/scenes/LevelScene.h"
#include "Classes/scenes/LoadingScene.h"
#include "Classes/popups/ConfirmQuitLayer.h"
#include "Classes/scenes/MenuScene.h"
#include "Classes/scenes/StatisticsScene.h"
#include "Classes/scenes/HistoryScene.h"
#include "platform/audio/SimpleAudioPlayer.h"
#include "platform/base/FileUtils.h"
#include "platform/scene/Director.h"
#include "platform/scene/EventDispatcher.h"
#include "platform/ui/Label.h"
#include "tests/screens/driver/ScreenDriver.h"

using namespace plat;

namespace {

// Builds options for a launch that stops at the loading scene. With skipLoading left at its
// default the driver comes up at the menu, as the menu tests below rely on, so tests of the
// advisory must switch it off.
DriverOptions atLoading(Size frame = {768, 1366}) {
    DriverOptions o;
    o.frameSize = frame;
    o.skipLoading = false;
    return o;
}

}  // namespace

TEST(ShellLaunch, LoadingShowsTheAdvisoryForThreeSecondsThenTheMenu) {
    ScreenDriver d(atLoading());
    ASSERT_TRUE(d.launched());
    ASSERT_NE(d.scene<LoadingScene>(), nullptr);
    EXPECT_TRUE(d.hasText("健康游戏忠告"));
    EXPECT_TRUE(d.hasText("合理安排时间，享受健康生活。"));
    // The two advances bracket the limit: 2.9 seconds is still the advisory and 3.1 seconds is the
    // menu. The margin of a tenth on either side keeps the check independent of the exact frame on
    // which the change falls.
    d.advance(2.9f);
    EXPECT_NE(d.scene<LoadingScene>(), nullptr) << "the advisory stays for three seconds";
    d.advance(0.2f);
    ASSERT_NE(d.scene<MenuScene>(), nullptr);
    EXPECT_FALSE(d.inTransition()) << "the menu replaces the loading scene without a transition";
}

// The twelve effects are decoded during the advisory, in the frames after the first, so the
// menu's first tap plays a loaded sound.
TEST(ShellLaunch, EffectsArePreloadedWhileTheAdvisoryShows) {
    ScreenDriver d(atLoading());
    ASSERT_TRUE(d.launched());
    auto* player = SimpleAudioPlayer::getInstance();
    // Without an open player nothing can be loaded, so the test is skipped here instead of failing
    // on the checks below.
    if (!player->isOpen()) GTEST_SKIP() << "no audio device, not even the dummy one";
    // Half a second is well inside the three seconds of the advisory, and the next line confirms
    // it still shows, so a loaded effect cannot be the work of the menu.
    d.advance(0.5f);
    ASSERT_NE(d.scene<LoadingScene>(), nullptr);
    for (const char* effect : {"click", "coin_in", "coin_out", "draw", "eat", "forbidden", "kill", "king", "over",
                               "put", "start", "undo"})
        EXPECT_TRUE(player->isEffectLoaded(std::string(effect) + ".mp3")) << effect;
}

TEST(ShellLaunch, LaunchSettingsFollowTheScreen) {
    // Pairs a frame size with the design size, asset folder and content scale it must give. A
    // frame 768 wide keeps its own height at scale 1, so 1663 stays 1663. A frame of 1536 by 2732
    // is halved to 768 by 1366, and the scale of 2 makes up the difference.
    struct Case {
        Size frame;
        Size design;
        const char* assets;
        float scale;
    } cases[] = {
        {{768, 1366}, {768, 1366}, "hd/", 1},
        {{768, 1663}, {768, 1663}, "hd/", 1},
        {{1536, 2732}, {768, 1366}, "fhd/", 2},
    };
    for (const Case& c : cases) {
        // A new driver for each case, because the settings under test are made during the launch
        // from the frame size passed in.
        ScreenDriver d(atLoading(c.frame));
        SCOPED_TRACE(testing::Message() << c.frame.width << "x" << c.frame.height);
        Director* director = Director::getInstance();
        EXPECT_EQ(director->getDesignResolutionSize(), c.design);
        EXPECT_FLOAT_EQ(director->getContentScaleFactor(), c.scale);
        const auto& paths = FileUtils::getInstance()->getSearchPaths();
        // The size must be asserted before the three indexed reads below, which would otherwise
        // run past the end of a shorter list. The order matters too: data first, then sound, then
        // the folder picked for the screen.
        ASSERT_EQ(paths.size(), 3u);
        EXPECT_NE(paths[0].find("data/"), std::string::npos);
        EXPECT_NE(paths[1].find("sound/"), std::string::npos);
        EXPECT_NE(paths[2].find(c.assets), std::string::npos);
        EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 1.0 / 60);
    }
}

TEST(ShellLaunch, FirstLaunchRecordsTheInstallTimeOnce) {
    ScreenDriver d;
    const std::string key = "A12FDF14-EED6-4B53-BA88-0C4D4664FE6B";
    Value first = InfoUtils::getInstance()->valueForKey("Base", key);
    // This has to stop the test when nothing was recorded, since two null values could compare
    // equal after the restart and hide a missing record.
    ASSERT_FALSE(first.isNull());
    d.restart();
    EXPECT_TRUE(InfoUtils::getInstance()->valueForKey("Base", key) == first);
}

TEST(ShellMenu, RewardedVideoAnimatesTheCoinLabelAndShowsTheDifference) {
    ScreenDriver d;
    MenuScene* menu = d.scene<MenuScene>();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->shownCoins(), "10000");
    const float widthBefore = menu->getCoinButton()->getContentSize().width;

    // Delivers the reward as the platform would, off the main thread. The coins stay at 10000
    // until a frame runs in the step below, then become 10000 + 1200 = 11200.
    d.rewardVideoFromJavaThread();
    EXPECT_EQ(Player::getCoins(), 10000) << "the reward waits for the main thread";
    d.step();
    EXPECT_EQ(Player::getCoins(), 11200);
    Label* label = menu->getCoinButton()->getTitleLabel();
    // At this point the stored coins are already 11200 while the button still shows 10000: the
    // text changes later, by the time the floating difference appears.
    d.advance(0.1f);
    EXPECT_GT(label->getScale(), 1.0f) << "the label swells first";
    EXPECT_EQ(menu->shownCoins(), "10000");
    ASSERT_TRUE(d.waitUntil([&] { return d.findByName(MenuScene::kFloatingCoinsName) != nullptr; }, 0.5f));
    auto* floating = static_cast<Label*>(d.findByName(MenuScene::kFloatingCoinsName));
    EXPECT_EQ(floating->getString(), "1200");
    EXPECT_EQ(menu->shownCoins(), "11200");
    // Holds a reference, because the label is taken off its parent when its animation ends and is
    // still read after that. Without it the later calls would use a freed node.
    RefPtr<Label> keep(floating);
    const float y0 = floating->getPositionY();
    const uint8_t opacity0 = floating->getOpacity();
    d.advance(0.125f);
    EXPECT_GT(floating->getPositionY(), y0 + 20) << "it rises";
    EXPECT_LT(floating->getOpacity(), opacity0) << "and fades";
    // Together with the 0.125 seconds before, this passes the end of the rise, so the position is
    // exact here (60 points above the start) where the middle of the flight could only be bounded.
    d.advance(0.2f);
    EXPECT_FLOAT_EQ(floating->getPositionY(), y0 + 60);
    EXPECT_EQ(floating->getParent(), nullptr) << "then it is removed";
    EXPECT_FLOAT_EQ(label->getScale(), 1.0f);
    EXPECT_FLOAT_EQ(menu->getCoinButton()->getContentSize().width, widthBefore) << "five digits, as before";
}

TEST(ShellMenu, ALossFloatsANegativeDifference) {
    ScreenDriver d;
    MenuScene* menu = d.scene<MenuScene>();
    // Leaves 10000 - 9990 = 10 coins, so the text shrinks from five digits to two and the button
    // has to be laid out again.
    ASSERT_TRUE(Player::changeCoins(-9990));
    ASSERT_TRUE(d.waitUntil([&] { return d.findByName(MenuScene::kFloatingCoinsName) != nullptr; }, 0.5f));
    EXPECT_EQ(static_cast<Label*>(d.findByName(MenuScene::kFloatingCoinsName))->getString(), "-9990");
    // Lets the animation run out before the button is measured, as the label's scale and text
    // change along the way.
    d.advance(0.5f);
    EXPECT_EQ(menu->shownCoins(), "10");
    const Rect box = menu->getCoinButton()->getBoundingBox();
    EXPECT_FLOAT_EQ(box.origin.x, 10) << "the narrower button stays 10 points from the left edge";
    // The width follows the text: the label's own width plus a fixed 153. The origin check above
    // shows the button shrinks towards its left edge and not around its middle.
    EXPECT_FLOAT_EQ(box.size.width, menu->getCoinButton()->getTitleLabel()->getContentSize().width + 153);
}

TEST(ShellMenu, BackKeyAsksBeforeThePlatformIsAskedToExit) {
    ScreenDriver d;
    // Three rounds follow, one for each way out of the question: the back key again, the Cancel
    // button and the confirm button. The request count stays 0 through the first two, so the 1 at
    // the end belongs to the confirmation.
    d.backKey();
    d.advance(0.3f);
    ASSERT_TRUE(d.find<ConfirmQuitLayer>());
    d.backKey();
    d.advance(0.3f);
    EXPECT_FALSE(d.find<ConfirmQuitLayer>()) << "the back key is the question's Cancel";
    EXPECT_EQ(d.exitRequests(), 0);

    d.backKey();
    d.advance(0.3f);
    ASSERT_TRUE(d.tap(d.findByName("QuitCancel")));
    d.advance(0.3f);
    EXPECT_FALSE(d.find<ConfirmQuitLayer>());
    EXPECT_EQ(d.exitRequests(), 0);

    d.backKey();
    d.advance(0.3f);
    ASSERT_TRUE(d.tap(d.findByName("QuitConfirm")));
    // Read straight after the tap with no advance between, so the request and the closing of the
    // question both belong to the tap and wait for no pop-out.
    EXPECT_EQ(d.exitRequests(), 1);
    EXPECT_FALSE(d.find<ConfirmQuitLayer>()) << "closed, so a platform that stays leaves the menu usable";
    EXPECT_NE(d.scene<MenuScene>(), nullptr);
}

TEST(ShellMenu, MainButtonsSlideToTheirScreens) {
    ScreenDriver d;
    // The menu is looked up anew for each tap and not kept in a variable, because going back or
    // restarting may bring a different menu object and leave an old pointer dangling.
    d.tap(d.scene<MenuScene>()->getStartButton(MenuScene::kTagVSAI));
    EXPECT_TRUE(d.inTransition()) << "forward slides in";
    ASSERT_TRUE(d.waitForScene<LevelScene>(1));
    d.tap(d.findByName(LevelScene::kBackButtonName));
    EXPECT_TRUE(d.inTransition());
    ASSERT_TRUE(d.waitForScene<MenuScene>(1));
    d.tap(d.scene<MenuScene>()->getStartButton(MenuScene::kTagHistory));
    ASSERT_TRUE(d.waitForScene<HistoryScene>(1));
    // Returns to the menu from the history screen without using that screen's own controls. The
    // next line uses the menu without a null check and depends on this.
    d.restart();
    d.tap(d.scene<MenuScene>()->getStartButton(MenuScene::kTagStatistics));
    ASSERT_TRUE(d.waitForScene<StatisticsScene>(1));
}

TEST(ShellMenu, EscapeOnTheLevelListGoesBackToTheMenu) {
    ScreenDriver d;
    d.tap(d.scene<MenuScene>()->getStartButton(MenuScene::kTagVSAI));
    ASSERT_TRUE(d.waitForScene<LevelScene>(1));
    d.backKey();
    ASSERT_TRUE(d.waitForScene<MenuScene>(1));
    EXPECT_EQ(d.exitRequests(), 0) << "the key was the list's, not the menu's";
}

TEST(ShellApp, BackgroundPausesAndBroadcastsOnceForegroundResumes) {
    ScreenDriver d;
    int heard = 0;
    Director::getInstance()->getEventDispatcher()->addCustomEventListener(
        AppDelegate::kEnterBackgroundEvent, [&](CustomEvent*) { ++heard; });
    // Two background calls in a row stand for a platform that reports the same change twice. The
    // second must not broadcast again, so the count stays at 1.
    d.enterBackground();
    d.enterBackground();
    EXPECT_EQ(heard, 1);
    EXPECT_FALSE(Director::getInstance()->isAnimating());
    const unsigned long frames = Director::getInstance()->getTotalFrames();
    // Ten steps that must draw nothing: the total is compared with the one taken after the pause,
    // and has to grow again on the first step after the foreground call.
    d.step(10);
    EXPECT_EQ(Director::getInstance()->getTotalFrames(), frames) << "no frames in the background";
    d.enterForeground();
    EXPECT_TRUE(Director::getInstance()->isAnimating());
    d.step();
    EXPECT_GT(Director::getInstance()->getTotalFrames(), frames);
}
