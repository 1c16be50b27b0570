// The language and the piece style of the settings, through taps: a language choice speaks at
// once (the menu behind and the settings themselves), lasts across a restart and gives way to
// the system's language again on "follow the system"; the system's language for each locale
// family; the piece style on the board of a game, chosen or following the language.
#include <gtest/gtest.h>

#include <string>

#include "Classes/data/CommonUtils.h"
#include "Classes/data/LocalLanguage.h"
#include "Classes/popups/HelpLayer.h"
#include "Classes/popups/SettingLayer.h"
#include "Classes/scenes/BoardView.h"
#include "Classes/scenes/GameScene.h"
#include "Classes/scenes/MenuScene.h"
#include "platform/base/UserDefault.h"
#include "platform/ui/ControlButton.h"
#include "platform/ui/Label.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/SpriteFrame.h"
#include "tests/screens/driver/ScreenDriver.h"

using namespace plat;

namespace {

// What each language shows: the settings' title, the video bar of the menu, the picture of the
// menu's first button.
struct Shown {
    const char* code;  // the language's choice code
    const char* setting;
    const char* watchAds;
    const char* vsaiFrame;
};

const Shown kShown[] = {
    {"zh-Hans", "设置", "看广告得铜钱", "home-btn-vsai-cn.png"},
    {"zh-Hant", "設定", "看廣告得銅錢", "home-btn-vsai-hant.png"},
    {"en", "Settings", "Free coins", "home-btn-vsai-en.png"},
    {"vi", "Cài đặt", "Nhận xu", "home-btn-vsai-vi.png"},
};

const Shown& shownOf(const std::string& code) {
    for (const auto& s : kShown)
        if (code == s.code) return s;
    return kShown[2];
}

SettingLayer* openSettings(ScreenDriver& d) {
    if (!d.tap(d.findByName(MenuScene::kSettingButtonName))) return nullptr;
    d.advance(0.3f);
    return d.find<SettingLayer>();
}

ControlButton* chip(ScreenDriver& d, const std::string& name) {
    return dynamic_cast<ControlButton*>(d.findByName(name, d.find<SettingLayer>()));
}

ControlButton* languageChip(ScreenDriver& d, const std::string& code) {
    return chip(d, std::string(SettingLayer::kLanguageButtonPrefix) + (code.empty() ? "system" : code));
}

// Whether a sprite under root shows the named frame.
bool showsFrame(ScreenDriver& d, const std::string& frameName, Node* root = nullptr) {
    SpriteFrame* frame = FrameCache::getInstance()->getSpriteFrameByName(frameName);
    if (!frame) return false;
    return d.find<Sprite>([&](Sprite* s) { return s->getSpriteFrame() == frame; }, root) != nullptr;
}

// The screens speak the language: the settings popup (open) and the menu behind it.
void expectSpeaks(ScreenDriver& d, const Shown& shown) {
    auto* settings = d.find<SettingLayer>();
    ASSERT_NE(settings, nullptr) << shown.code;
    EXPECT_EQ(settings->getTitleLabel()->getString(), shown.setting) << shown.code;
    EXPECT_TRUE(showsFrame(d, shown.vsaiFrame)) << shown.code << ": the menu's buttons";
    EXPECT_TRUE(d.hasText(shown.watchAds)) << shown.code << ": the menu's video bar";
}

}  // namespace

TEST(ShellLanguage, EachLanguageSpeaksAtOnceAndLastsAcrossARestart) {
    ScreenDriver d;  // an English system
    ASSERT_NE(openSettings(d), nullptr);
    ASSERT_NE(languageChip(d, ""), nullptr);
    EXPECT_FALSE(languageChip(d, "")->isEnabled()) << "a new player follows the system";
    expectSpeaks(d, shownOf("en"));

    for (const char* code : {"vi", "zh-Hant", "zh-Hans", "en", "vi"}) {
        SCOPED_TRACE(code);
        ASSERT_TRUE(d.tap(languageChip(d, code)));
        ASSERT_TRUE(d.waitForScene<MenuScene>(1));
        d.step(2);
        expectSpeaks(d, shownOf(code));
        auto* settings = d.find<SettingLayer>();
        ASSERT_NE(settings, nullptr);
        EXPECT_FALSE(settings->isClosing());
        EXPECT_FALSE(languageChip(d, code)->isEnabled()) << "the choice in force is drawn pressed";
        EXPECT_TRUE(languageChip(d, "")->isEnabled());
        EXPECT_EQ(plat::UserDefault::getInstance()->getStringForKey("Language", ""), code);
    }
    // The settings still work in the new language: the help opens in it and comes back.
    ASSERT_TRUE(d.tap(d.findByName("Help", d.find<SettingLayer>())));
    d.advance(0.3f);
    auto* help = d.find<HelpLayer>();
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->getTitleLabel()->getString(), "Trợ giúp");
    EXPECT_EQ(HelpLayer::sectionCount(), 5);
    ASSERT_TRUE(d.tap(help->getCloseButton()));
    d.advance(0.3f);
    ASSERT_NE(d.find<SettingLayer>(), nullptr);

    d.restart();
    ASSERT_TRUE(d.waitForScene<MenuScene>());
    EXPECT_TRUE(showsFrame(d, "home-btn-vsai-vi.png")) << "Vietnamese after the restart";
    ASSERT_NE(openSettings(d), nullptr);
    expectSpeaks(d, shownOf("vi"));
    EXPECT_FALSE(languageChip(d, "vi")->isEnabled());

    // Following the system again: English, stored as no choice.
    ASSERT_TRUE(d.tap(languageChip(d, "")));
    ASSERT_TRUE(d.waitForScene<MenuScene>(1));
    d.step(2);
    expectSpeaks(d, shownOf("en"));
    EXPECT_EQ(plat::UserDefault::getInstance()->getStringForKey("Language", "?"), "");
    d.restart();
    ASSERT_NE(openSettings(d), nullptr);
    expectSpeaks(d, shownOf("en"));
}

// "Follow the system" for each locale family: a new player, and a player who chose English
// and then taps "follow the system", both read the system's language.
TEST(ShellLanguage, FollowingTheSystemSpeaksTheLanguageOfEachLocaleFamily) {
    const struct {
        const char* locale;
        const char* code;
    } cases[] = {
        {"zh_CN.UTF-8", "zh-Hans"}, {"zh_SG.UTF-8", "zh-Hans"}, {"zh_TW.UTF-8", "zh-Hant"},
        {"zh_HK.UTF-8", "zh-Hant"}, {"zh_MO.UTF-8", "zh-Hant"}, {"zh_Hant_SG", "zh-Hant"},
        {"vi_VN.UTF-8", "vi"},      {"en_GB.UTF-8", "en"},      {"fr_FR.UTF-8", "en"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        DriverOptions options;
        options.language = c.locale;
        ScreenDriver d(options);
        ASSERT_NE(openSettings(d), nullptr);
        expectSpeaks(d, shownOf(c.code));
        EXPECT_FALSE(languageChip(d, "")->isEnabled());

        ASSERT_TRUE(d.tap(languageChip(d, c.code == std::string("en") ? "vi" : "en")));
        ASSERT_TRUE(d.waitForScene<MenuScene>(1));
        d.step(2);
        ASSERT_TRUE(d.tap(languageChip(d, "")));
        ASSERT_TRUE(d.waitForScene<MenuScene>(1));
        d.step(2);
        expectSpeaks(d, shownOf(c.code));
        EXPECT_EQ(HelpLayer::sectionCount(), LocalLanguage::getInstance()->isChinese() ? 6 : 5);
    }
}

namespace {

// The picture frame of the red general and the black chariot on the board of a new two-player
// game, started from the menu by taps (the first-time help closed).
struct BoardPictures {
    bool traditional = false;  // 帥 and 車, on the board whose river reads 漢界
    bool simplified = false;   // 帅 and 车, on the board whose river reads 汉界
};

BoardPictures startTwoPlayerGame(ScreenDriver& d) {
    BoardPictures seen;
    if (!d.scene<MenuScene>() || !d.tap(d.scene<MenuScene>()->getStartButton(MenuScene::kTagVSPlayer))) return seen;
    d.advance(0.3f);
    if (Node* fresh = d.findByName("ContinueNo")) d.tap(fresh);  // the game left before: a new one
    if (!d.waitForScene<GameScene>()) return seen;
    d.waitUntil([&] { return !d.scene<GameScene>()->isStopped(); }, 5);
    if (auto* help = d.find<HelpLayer>()) d.tap(help->getCloseButton());
    d.waitUntil([&] { return d.find<HelpLayer>() == nullptr; }, 2);
    BoardView* view = d.scene<GameScene>()->getBoard();
    Node* board = view->getBoardLayer();
    auto shows = [&](const char* name) {
        return view->getSpriteFrame() == FrameCache::getInstance()->getSpriteFrameByName(name);
    };
    seen.traditional = showsFrame(d, "game-chessr-king1-hant.png", board) &&
                       showsFrame(d, "game-chessb-car1-hant.png", board) && shows("game-chessboard-hant.png");
    seen.simplified = showsFrame(d, "game-chessr-king1.png", board) && showsFrame(d, "game-chessb-car1.png", board) &&
                      shows("game-chessboard.png");
    return seen;
}

void backToMenu(ScreenDriver& d) {
    d.tap(d.findByName("PauseButton"));
    d.advance(0.3f);
    d.tap(d.findByName("HomeButton"));
    d.waitForScene<MenuScene>(2);
}

}  // namespace

TEST(ShellLanguage, PieceStyleFollowsTheLanguageUntilChosenByTaps) {
    DriverOptions options;
    options.language = "zh_TW.UTF-8";
    ScreenDriver d(options);
    BoardPictures seen = startTwoPlayerGame(d);
    EXPECT_TRUE(seen.traditional) << "traditional characters in traditional Chinese";
    EXPECT_FALSE(seen.simplified);
    backToMenu(d);
    ASSERT_NE(d.scene<MenuScene>(), nullptr);

    ASSERT_NE(openSettings(d), nullptr);
    ControlButton* simplified = chip(d, std::string(SettingLayer::kPieceButtonPrefix) + "simplified");
    ControlButton* traditional = chip(d, std::string(SettingLayer::kPieceButtonPrefix) + "traditional");
    ASSERT_NE(simplified, nullptr);
    ASSERT_NE(traditional, nullptr);
    EXPECT_FALSE(traditional->isEnabled()) << "the style in force is drawn pressed";
    ASSERT_TRUE(d.tap(simplified));
    EXPECT_FALSE(simplified->isEnabled());
    EXPECT_TRUE(traditional->isEnabled());
    EXPECT_FALSE(CommonUtils::getTraditionalPieces());
    ASSERT_TRUE(d.tap(d.find<SettingLayer>()->getCloseButton()));
    d.advance(0.4f);

    seen = startTwoPlayerGame(d);
    EXPECT_TRUE(seen.simplified) << "chosen simplified";
    EXPECT_FALSE(seen.traditional);
    backToMenu(d);

    // In another language the chosen style stays; traditional chosen in Vietnamese.
    ASSERT_NE(openSettings(d), nullptr);
    ASSERT_TRUE(d.tap(languageChip(d, "vi")));
    ASSERT_TRUE(d.waitForScene<MenuScene>(1));
    d.step(2);
    ASSERT_TRUE(d.tap(chip(d, std::string(SettingLayer::kPieceButtonPrefix) + "traditional")));
    d.restart();
    seen = startTwoPlayerGame(d);
    EXPECT_TRUE(seen.traditional) << "chosen traditional, kept across a restart";
    EXPECT_TRUE(d.hasText("Đen")) << "the names of the sides in Vietnamese";
}
