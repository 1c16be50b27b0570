// The settings' "Think on my time" switch, through taps: on at first, stored at once and kept, in
// every language the game speaks; with it off the computer never thinks on the player's time, with
// it on it does once its search expected a reply.
#include <gtest/gtest.h>

#include "Classes/data/CommonUtils.h"
#include "Classes/data/LocalLanguage.h"
#include "Classes/engine/facade.h"
#include "Classes/popups/QnControlSwitch.h"
#include "Classes/popups/SettingLayer.h"
#include "Classes/scenes/GameScene.h"
#include "Classes/scenes/MenuScene.h"
#include "tests/screens/game_support.h"

using namespace plat;

namespace {

class ThinkOnMyTime : public game_support::GameFixture {
protected:
    SettingLayer* openSettings() {
        if (!d.tap(d.findByName(MenuScene::kSettingButtonName))) return nullptr;
        d.advance(0.3f);
        return d.find<SettingLayer>();
    }
    QnControlSwitch* thinkSwitch() {
        return dynamic_cast<QnControlSwitch*>(
            d.findByName(SettingLayer::kThinkSwitchName, d.find<SettingLayer>()));
    }
    void closeSettings() {
        ASSERT_TRUE(d.tap(d.find<SettingLayer>()->getCloseButton()));
        ASSERT_TRUE(d.waitUntil([&] { return d.find<SettingLayer>() == nullptr; }, 1));
    }
    // Plays moves by taps against the computer at level 3 (a search whose line names the reply it
    // expects); after each answer counts the positions where the last search expected a reply and
    // those where a ponder on it runs.
    void playCounting(int& expected, int& pondered) {
        ASSERT_TRUE(d.show(GameScene::create(GameScene::kModeComputer, 3)));
        waitForPlay();
        for (int i = 0; i < 10 && !game()->isEnding(); ++i) {
            SCOPED_TRACE(i);
            ASSERT_TRUE(playAnyMove());
            ASSERT_TRUE(waitSettled(30));
            d.advance(0.2f);
            if (tavrin::expectedreply() != 0) ++expected;
            if (tavrin::pondering() != 0) ++pondered;
        }
    }
};

TEST_F(ThinkOnMyTime, TheSwitchStartsOnAndStoresItsChoiceAtOnce) {
    ASSERT_NE(openSettings(), nullptr);
    QnControlSwitch* toggle = thinkSwitch();
    ASSERT_NE(toggle, nullptr);
    EXPECT_TRUE(toggle->isOn()) << "on by default";
    EXPECT_TRUE(CommonUtils::getThinkOnMyTime());
    ASSERT_TRUE(d.tap(toggle));
    EXPECT_FALSE(toggle->isOn());
    EXPECT_FALSE(CommonUtils::getThinkOnMyTime()) << "stored at once";
    closeSettings();

    ASSERT_NE(openSettings(), nullptr);
    ASSERT_NE(thinkSwitch(), nullptr);
    EXPECT_FALSE(thinkSwitch()->isOn()) << "the settings show the stored choice";
    ASSERT_TRUE(d.tap(thinkSwitch()));
    EXPECT_TRUE(CommonUtils::getThinkOnMyTime());
}

TEST_F(ThinkOnMyTime, TheCaptionSpeaksEveryLanguage) {
    ASSERT_NE(openSettings(), nullptr);
    const std::string english = "Think on my time";
    for (const char* language : {"zh-Hans", "zh-Hant", "vi", "en"}) {
        SCOPED_TRACE(language);
        // The settings stand open again on the menu, in the language chosen.
        const std::string chip = std::string(SettingLayer::kLanguageButtonPrefix) + language;
        ASSERT_TRUE(d.tap(d.findByName(chip, d.find<SettingLayer>())));
        d.advance(0.3f);
        ASSERT_NE(d.find<SettingLayer>(), nullptr);
        ASSERT_NE(thinkSwitch(), nullptr);
        const std::string caption = LocalLanguage::getInstance()->localizedString("ThinkOnMyTime");
        EXPECT_NE(caption, "ThinkOnMyTime") << "a text, not the bare key";
        EXPECT_EQ(caption == english, std::string(language) == "en") << caption;
        EXPECT_TRUE(d.hasText(caption)) << caption;
    }
}

TEST_F(ThinkOnMyTime, OffTheComputerNeverThinksOnThePlayersTime) {
    ASSERT_NE(openSettings(), nullptr);
    ASSERT_NE(thinkSwitch(), nullptr);
    ASSERT_TRUE(d.tap(thinkSwitch()));
    ASSERT_FALSE(CommonUtils::getThinkOnMyTime());
    closeSettings();
    int expected = 0, pondered = 0;
    playCounting(expected, pondered);
    EXPECT_GT(expected, 0) << "the searches did expect replies";
    EXPECT_EQ(pondered, 0);
}

TEST_F(ThinkOnMyTime, OnTheComputerThinksOnThePlayersTime) {
    ASSERT_TRUE(CommonUtils::getThinkOnMyTime());
    int expected = 0, pondered = 0;
    playCounting(expected, pondered);
    EXPECT_GT(expected, 0);
    EXPECT_GT(pondered, 0);
}

}  // namespace
