// The desktop's sponsor screen (the rewarded video) takes the back key like every other screen:
// Escape ends the break at once without the reward and reaches nothing beneath it; the next
// video shows its screen again.
#include <chrono>

#include "platform/bridge/DesktopActivity.h"
#include "platform/bridge/DesktopJavaSide.h"
#include "tests/screens/game_support.h"

using namespace plat;
using namespace game_support;

namespace {

const char* kSponsor = "DesktopSponsorScreen";

// One frame of the desktop's loop: the sponsor screen as the countdown stands, then the frame.
void frame(ScreenDriver& d) {
    DesktopActivity::instance().showSponsorScreen();
    d.step();
}

using SponsorBackKey = GameFixture;

TEST_F(SponsorBackKey, EscapeEndsTheBreakWithoutTheRewardAndGoesNoFurther) {
    DesktopJavaSettings settings = DesktopJavaSide::shared().settings();
    settings.sponsorSeconds = 30;  // far longer than the test: only the key can end it
    DesktopJavaSide::shared().configure(settings);
    ASSERT_TRUE(d.show(GameScene::create(GameScene::kModeComputer, 1)));
    waitForPlay();
    ASSERT_TRUE(waitSettled());
    const int coins = Player::getCoins();

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "the first video" : "the next video shows its screen again");
        ASSERT_TRUE(d.tap(d.findByName("VideoButton")));
        ASSERT_GE(DesktopJavaSide::shared().sponsorSecondsLeft(), 0);
        frame(d);
        ASSERT_NE(d.findByName(kSponsor), nullptr);

        const auto pressed = std::chrono::steady_clock::now();
        d.backKey();
        EXPECT_EQ(d.findByName(kSponsor), nullptr) << "gone at once";
        EXPECT_EQ(d.find<PauseLayer>(), nullptr) << "the game beneath did not hear the key";
        frame(d);
        EXPECT_EQ(d.findByName(kSponsor), nullptr) << "not shown again while its countdown winds down";
        DesktopJavaSide::shared().waitForSponsor();
        EXPECT_LT(std::chrono::steady_clock::now() - pressed, std::chrono::seconds(5)) << "the countdown ended early";
        EXPECT_EQ(DesktopJavaSide::shared().sponsorSecondsLeft(), -1);
        d.advance(0.5f);
        EXPECT_EQ(Player::getCoins(), coins) << "no reward for a break ended early";
        frame(d);
    }
    // With no sponsor screen the back key is the game's again: the pause popup.
    d.backKey();
    EXPECT_NE(d.find<PauseLayer>(), nullptr);
}

}  // namespace
