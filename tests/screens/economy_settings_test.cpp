// The settings and the help, through taps: the three switches (stored at once, the sound
// following at once, kept across a restart), sharing and rating through the bridge, the help
// from the settings and back, the help's sections, and the help's first showing at the first
// game only.
#include <gtest/gtest.h>

#include "Classes/audio/AudioEngine.h"
#include "Classes/data/CommonUtils.h"
#include "Classes/data/InfoUtils.h"
#include "Classes/data/LocalLanguage.h"
#include "Classes/data/StoreKeys.h"
#include "Classes/popups/HelpLayer.h"
#include "Classes/popups/QnControlSwitch.h"
#include "Classes/popups/SettingLayer.h"
#include "Classes/scenes/GameScene.h"
#include "Classes/scenes/LevelScene.h"
#include "Classes/scenes/MenuScene.h"
#include "platform/audio/SimpleAudioPlayer.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "tests/screens/economy_fixtures.h"

using namespace plat;
using economy::BridgeRecorder;

namespace {

// Works from the menu, whose settings button it taps. The 0.3 s lets the popup's pop-in finish, so
// that taps after it land on controls standing still. Null comes back when the button takes no tap
// or no settings layer is found.
SettingLayer* openSettings(ScreenDriver& d) {
    if (!d.tap(d.findByName(MenuScene::kSettingButtonName))) return nullptr;
    d.advance(0.3f);
    return d.find<SettingLayer>();
}

// Looks the switch up afresh on each call, inside the settings layer that is open now, so the same
// call serves after the layer was closed or the program restarted. A node of another kind gives
// null through the cast.
QnControlSwitch* toggle(ScreenDriver& d, const char* name) {
    return dynamic_cast<QnControlSwitch*>(d.findByName(name, d.find<SettingLayer>()));
}

// The mixer volume of the newest "click" effect, or -1 when none plays.
int lastClickVolume() {
    // Walks the started effects from the back, so the first "click" met is the latest one and
    // older clicks do not count. The -1 for no click also passes a "not above 0" check, while a
    // "greater than 0" check needs a click that is really heard.
    const auto& started = AudioEngine::startedEffects();
    for (auto it = started.rbegin(); it != started.rend(); ++it)
        if (it->name == "click") return SimpleAudioPlayer::getInstance()->effectMixerVolume(it->id);
    return -1;
}

// Reads the stored entry itself, not a screen: null means that no showing of the help was recorded
// yet, and a second read can be compared with an earlier one to see that it was not rewritten.
Value helpShownEntry() { return InfoUtils::getInstance()->valueForKey(store::kGroupBase, store::kHelpShownTime); }

// Against the computer at level 1 from the menu, by taps; true when the game's start effect
// has ended.
bool startFirstLevel(ScreenDriver& d) {
    // The menu must be the running scene here, because its pointer is used without a check. Each
    // step runs only when the one before it worked, so a false result means that the game was not
    // reached.
    if (!d.tap(d.scene<MenuScene>()->getStartButton(MenuScene::kTagVSAI)) || !d.waitForScene<LevelScene>()) return false;
    // The name alone does not pick a level: the tag tells the row buttons apart, and tag 1 is the
    // row of level 1.
    auto* row = d.find<Node>([](Node* n) { return n->getName() == LevelScene::kRowButtonName && n->getTag() == 1; });
    if (!d.tap(row) || !d.waitForScene<GameScene>()) return false;
    return d.waitUntil([&] { return !d.scene<GameScene>()->isStopped(); }, 5);
}

}  // namespace

TEST(EconomySettings, SwitchesStoreTheirPreferenceAndActAtOnce) {
    ScreenDriver d;
    ASSERT_NE(openSettings(d), nullptr);
    auto* audio = AudioEngine::getInstance();
    auto* player = SimpleAudioPlayer::getInstance();
    for (const char* name : {"Music", "Sound", "Mark"}) {
        ASSERT_NE(toggle(d, name), nullptr) << name;
        EXPECT_TRUE(toggle(d, name)->isOn()) << name << " starts on for a new player";
    }
    // Kept before anything is switched, as the volume that must come back. It has to be above 0,
    // or muted and audible would look the same in the checks below.
    const float musicVolume = audio->musicVolume;
    ASSERT_GT(musicVolume, 0);

    // Music off: muted at once, still running; on again: audible where it is.
    ASSERT_TRUE(d.tap(toggle(d, "Music")));
    d.advance(0.25f);
    EXPECT_FALSE(toggle(d, "Music")->isOn());
    EXPECT_FALSE(CommonUtils::getMusicAvailable());
    EXPECT_FALSE(audio->bMusicEnable);
    EXPECT_EQ(player->getBackgroundMusicVolume(), 0);
    ASSERT_TRUE(d.tap(toggle(d, "Music")));
    EXPECT_TRUE(CommonUtils::getMusicAvailable());
    EXPECT_FLOAT_EQ(player->getBackgroundMusicVolume(), musicVolume);

    // Sound off: its own click is not heard; on again: its click is.
    ASSERT_TRUE(d.tap(toggle(d, "Sound")));
    EXPECT_FALSE(CommonUtils::getSoundAvailable());
    EXPECT_FALSE(audio->bEffectsEnable);
    // Switched off, the player's effects volume is 0.001 and not 0, so this compares with that
    // value. Whether the click was silent is read from the mixer volume of the effect itself.
    EXPECT_FLOAT_EQ(player->getEffectsVolume(), 0.001f);
    EXPECT_LE(lastClickVolume(), 0) << "switching sound off is silent";
    ASSERT_TRUE(d.tap(toggle(d, "Sound")));
    EXPECT_TRUE(CommonUtils::getSoundAvailable());
    EXPECT_FLOAT_EQ(player->getEffectsVolume(), audio->effectsVolume);
    EXPECT_GT(lastClickVolume(), 0) << "switching sound on is heard";

    ASSERT_TRUE(d.tap(toggle(d, "Mark")));
    EXPECT_FALSE(CommonUtils::getMarkAvailable());

    // All three off, closed, and the program started again: they stay off and the audio
    // starts muted.
    ASSERT_TRUE(d.tap(toggle(d, "Music")));
    // Music and Sound were each tapped twice above and are on again, so one more tap turns them
    // off. Mark had one tap and is off already; tapping it here would switch it back on.
    ASSERT_TRUE(d.tap(toggle(d, "Sound")));
    ASSERT_TRUE(d.tap(d.find<SettingLayer>()->getCloseButton()));
    ASSERT_TRUE(d.waitUntil([&] { return d.find<SettingLayer>() == nullptr; }, 1));
    d.restart();
    EXPECT_FALSE(CommonUtils::getMusicAvailable());
    EXPECT_FALSE(CommonUtils::getSoundAvailable());
    EXPECT_FALSE(CommonUtils::getMarkAvailable());
    // The engine is asked for again instead of using the pointer taken at the top, so that the
    // check reads the state which the new run built from the stored preferences.
    EXPECT_FALSE(AudioEngine::getInstance()->bMusicEnable);
    EXPECT_FALSE(AudioEngine::getInstance()->bEffectsEnable);
    ASSERT_NE(openSettings(d), nullptr);
    for (const char* name : {"Music", "Sound", "Mark"}) EXPECT_FALSE(toggle(d, name)->isOn()) << name;
    EXPECT_FALSE(CommonUtils::getMusicAvailable()) << "opening the settings changes nothing";
}

TEST(EconomySettings, DraggingASwitchPastTheMiddleSetsIt) {
    ScreenDriver d;
    ASSERT_NE(openSettings(d), nullptr);
    QnControlSwitch* mark = toggle(d, "Mark");
    const Vec2 c = ScreenDriver::centerOf(mark);
    const float w = mark->getContentSize().width;
    // Goes from 5 inside the right edge to 5 inside the left edge. With the centre at x 300 and a
    // width of 100, that is from 345 to 255, well past the middle at 300, and both ends stay on
    // the switch.
    d.drag({c.x + w / 2 - 5, c.y}, {c.x - w / 2 + 5, c.y});
    EXPECT_FALSE(mark->isOn());
    EXPECT_FALSE(CommonUtils::getMarkAvailable());
}

TEST(EconomySettings, ShareAndRateGoThroughTheBridge) {
    ScreenDriver d;
    // The second argument is a JNI signature: one String taken and nothing returned. The "()V" of
    // the other recorder takes no argument at all.
    BridgeRecorder shares("appShare", "(Ljava/lang/String;)V");
    BridgeRecorder rates("skipMarket", "()V");
    SettingLayer* settings = openSettings(d);
    ASSERT_NE(settings, nullptr);

    ASSERT_TRUE(d.tap(d.findByName("Share", settings)));
    ASSERT_EQ(shares.calls().size(), 1u);
    EXPECT_EQ(shares.calls()[0], std::vector<std::string>{
                                     "I'm playing Varnesh Xiangqi, Chinese chess against ten levels of computer "
                                     "opponents. Come and play a game with me!"});
    ASSERT_TRUE(d.tap(d.findByName("Rate", settings)));
    EXPECT_EQ(rates.calls().size(), 1u);
    // Still the one call from before: rating must not share as well.
    EXPECT_EQ(shares.calls().size(), 1u);
}

TEST(EconomySettings, TheHelpReplacesTheSettingsAndGivesThemBack) {
    ScreenDriver d;
    SettingLayer* settings = openSettings(d);
    ASSERT_NE(settings, nullptr);
    // Mark is moved away from its starting state first, so that settings coming back at their
    // defaults, with the switch on, would be noticed below.
    ASSERT_TRUE(d.tap(toggle(d, "Mark")));
    ASSERT_FALSE(CommonUtils::getMarkAvailable());

    ASSERT_TRUE(d.tap(d.findByName("Help", settings)));
    HelpLayer* help = d.find<HelpLayer>();
    ASSERT_NE(help, nullptr);
    EXPECT_FALSE(settings->isVisible());
    // No time passes between the tap and this check, so full scale and full opacity here mean that
    // no pop-in was started.
    EXPECT_FLOAT_EQ(help->getPanel()->getScale(), 1) << "shown without its pop-in";
    EXPECT_EQ(help->getPanel()->getOpacity(), 255);
    EXPECT_FALSE(helpShownEntry().isNull()) << "the first showing is recorded";

    ASSERT_TRUE(d.tap(help->getCloseButton()));
    EXPECT_EQ(d.find<HelpLayer>(), nullptr) << "closed at once";
    // Compares pointers: the settings were hidden under the help and are shown again, not built a
    // second time.
    ASSERT_EQ(d.find<SettingLayer>(), settings);
    EXPECT_TRUE(settings->isVisible());
    EXPECT_FALSE(toggle(d, "Mark")->isOn()) << "the settings come back as they were";
    // They still work.
    ASSERT_TRUE(d.tap(toggle(d, "Mark")));
    EXPECT_TRUE(CommonUtils::getMarkAvailable());
}

TEST(EconomySettings, TheHelpStacksItsSectionsInAScrollView) {
    struct Case {
        const char* language;
        int sections;
    } cases[] = {{"en", 5}, {"zh", 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        DriverOptions options;
        options.language = c.language;
        // The language is given when the driver is made, so each case needs a driver of its own.
        ScreenDriver d(options);
        auto help = HelpLayer::create();
        ASSERT_NE(help, nullptr);
        d.runningScene()->addChild(help, 100);
        d.advance(0.3f);
        auto* view = d.find<ScrollView>({}, help.get());
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->getViewSize(), Size(636, 816));

        auto* table = LocalLanguage::getInstance();
        std::vector<Label*> labels = [&] {
            std::vector<Label*> out;
            for (Node* n : d.findAll([](Node* n) { return dynamic_cast<Label*>(n); }, view->getContainer()))
                out.push_back(static_cast<Label*>(n));
            return out;
        }();
        ASSERT_FALSE(labels.empty());
        // Runs past the last section on purpose, to find sections too many as well as too few: for
        // "en" keys 0 to 4 must show and 5 and 6 must not, for "zh" 0 to 5 must show and 6 must
        // not.
        for (int i = 0; i < 7; ++i) {
            const std::string key = "Help_" + std::to_string(i) + "_0";
            const bool shown = std::any_of(labels.begin(), labels.end(),
                                           [&](Label* l) { return l->getString() == table->localizedString(key); });
            EXPECT_EQ(shown, i < c.sections) << key;
        }
        // Top down, none overlapping, none empty, all within the content.
        const float height = view->getContainerSize().height;
        // Heights grow upwards, so this starts at the top of the content and falls label by label.
        // If one label reaches down to 960, the next may have its top at 960.5 at most; a top at
        // 970 would overlap. This relies on the labels being found in top-down order.
        float lastBottom = height;
        for (Label* l : labels) {
            EXPECT_FALSE(l->getString().empty());
            const Rect box = l->getBoundingBox();
            EXPECT_LE(box.maxY(), lastBottom + 0.5f) << l->getString();
            EXPECT_GE(box.minX(), 0);
            EXPECT_LE(box.maxX(), 636.5f);
            lastBottom = box.minY();
        }
        EXPECT_GE(lastBottom, -0.5f);
        EXPECT_GT(height, 816) << "more than one screen of text";
        // Scrolled to show the top: the first title touches the view's top edge.
        EXPECT_FLOAT_EQ(view->getContentOffset().y, 816 - height);
        d.drag({384, 500}, {384, 900});
        d.advance(2);
        // The offset starts negative and rises towards 0 at the bottom of the text. With a content
        // height of 1500 it starts at 816 - 1500 = -684, and the upward drag must leave it above
        // that.
        EXPECT_GT(view->getContentOffset().y, 816 - height) << "dragging up shows more";
    }
}

TEST(EconomySettings, TheHelpShowsAtTheFirstGameOnly) {
    ScreenDriver d;
    ASSERT_TRUE(helpShownEntry().isNull());
    ASSERT_TRUE(startFirstLevel(d));
    HelpLayer* help = d.find<HelpLayer>();
    ASSERT_NE(help, nullptr) << "the first game shows the help";
    EXPECT_TRUE(d.scene<GameScene>()->isPaused());
    const Value shown = helpShownEntry();
    ASSERT_FALSE(shown.isNull());
    ASSERT_TRUE(d.tap(help->getCloseButton()));
    ASSERT_TRUE(d.waitUntil([&] { return d.find<HelpLayer>() == nullptr; }, 1));
    EXPECT_FALSE(d.scene<GameScene>()->isPaused());

    d.restart();
    ASSERT_TRUE(startFirstLevel(d));
    // Gives a help that opens late the time to appear; checked at once, its absence would prove
    // little.
    d.advance(0.5f);
    EXPECT_EQ(d.find<HelpLayer>(), nullptr) << "a later game does not";
    EXPECT_FALSE(d.scene<GameScene>()->isPaused());
    EXPECT_TRUE(helpShownEntry() == shown) << "the first time stays";
}

TEST(EconomySettings, HelpReadInTheSettingsFirstIsNotShownAgainAtTheFirstGame) {
    ScreenDriver d;
    SettingLayer* settings = openSettings(d);
    ASSERT_NE(settings, nullptr);
    ASSERT_TRUE(d.tap(d.findByName("Help", settings)));
    // The help closes at once, so the settings can be used in the next line without a wait. The
    // settings need one before they are gone, and the menu behind must be free before its start
    // button is tapped.
    ASSERT_TRUE(d.tap(d.find<HelpLayer>()->getCloseButton()));
    ASSERT_TRUE(d.tap(d.find<SettingLayer>()->getCloseButton()));
    ASSERT_TRUE(d.waitUntil([&] { return d.find<SettingLayer>() == nullptr; }, 1));

    ASSERT_TRUE(startFirstLevel(d));
    d.advance(0.5f);
    EXPECT_EQ(d.find<HelpLayer>(), nullptr);
}
