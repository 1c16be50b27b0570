// The back key (Escape on the desktop), pressed as a player would on every screen and popup that
// the shell and the records screens own: the topmost popup closes first, as its close button
// would; a screen is left as its back button would leave it; the bare menu asks before the app
// is left.
#include <gtest/gtest.h>

#include <functional>

#include "Classes/data/Player.h"
#include <fstream>

#include "Classes/popups/ConfirmQuitLayer.h"
#include "Classes/popups/GameFileLayer.h"
#include "Classes/popups/OpenFileLayer.h"
#include "Classes/popups/HelpLayer.h"
#include "Classes/popups/MoveListLayer.h"
#include "Classes/popups/ContinueLayer.h"
#include "Classes/popups/PauseLayer.h"
#include "Classes/popups/PlayPositionLayer.h"
#include "Classes/popups/PropsPurchaseLayer.h"
#include "Classes/popups/ReplaySettingLayer.h"
#include "Classes/popups/SettingLayer.h"
#include "Classes/popups/ShopLayer.h"
#include "Classes/scenes/EditorScene.h"
#include "Classes/scenes/GameScene.h"
#include "Classes/scenes/HistoryScene.h"
#include "Classes/scenes/LevelScene.h"
#include "Classes/scenes/MenuScene.h"
#include "Classes/scenes/ReplayScene.h"
#include "Classes/scenes/StatisticsScene.h"
#include "platform/scene/EventDispatcher.h"
#include "tests/screens/records_support.h"

using namespace plat;

namespace {

// Drives the shell with the back key through a table of places: each row holds a function that
// walks from the menu to a place and a check of what one press must leave there. The helpers above
// the table do the walking and return false as soon as a step fails, so they chain with && and a
// row that never got to its place is told apart from a back key that misbehaved. A separate test
// presses twice with no time between, to catch a press that falls through a closing popup.
constexpr float kPopSeconds = 0.3f;  // a popup's pop-in or pop-out, with room

// Tells only that a T can be found, not that it is visible; a row that cares about visibility has
// to ask isVisible() as well.
template <typename T>
bool shows(ScreenDriver& d) {
    return d.find<T>() != nullptr;
}

// Taps a node and lets its popup pop in.
bool tapAndSettle(ScreenDriver& d, Node* node) {
    // A failed tap returns at once without advancing time. True means only that the tap landed, so
    // callers add shows<T>() to prove that the popup they wanted is the one that opened.
    if (!d.tap(node)) return false;
    d.advance(kPopSeconds);
    return true;
}

bool openMenuPopup(ScreenDriver& d, const char* button) {
    return tapAndSettle(d, d.findByName(button));
}

// Works only from the menu: with another scene running the lookup gives null and the result is
// false. After the tap it waits up to 2 seconds for the transition to end, then requires the menu
// to be gone, so a button that merely opens a popup over the menu counts as a failure. It does not
// check which screen arrived.
bool openScreen(ScreenDriver& d, int tag) {
    auto* menu = d.scene<MenuScene>();
    return menu && d.tap(menu->getStartButton(tag)) && d.waitUntil([&] { return !d.inTransition(); }, 2) &&
           !d.scene<MenuScene>();
}

bool openReplay(ScreenDriver& d) {
    // The game is recorded before the history opens, so that row 0 exists for the tap below.
    Player::recordGame(records_test::makeRecord(1, 1, true, 1, 2, "0", 1000, records_test::kMateCells));
    HistoryScene* history = records_test::openHistory(d);
    if (!history || !records_test::tapRowButton(d, history, 0, true)) return false;
    return d.waitForScene<ReplayScene>();
}

// A game against the computer at level 1, its start effect over and the first-time help closed
// by its close button.
bool openGame(ScreenDriver& d) {
    if (!d.show(GameScene::create(GameScene::kModeComputer, 1))) return false;
    // The help has to appear within 5 seconds or the whole walk fails; this helper counts on the
    // first-time help being due.
    if (!d.waitUntil([&] { return shows<HelpLayer>(d); }, 5)) return false;
    d.advance(kPopSeconds);
    // Waits until the help is really gone; if it were still there, the back key under test could
    // land on it instead of on the popup a row opens later.
    return d.tap(d.find<HelpLayer>()->getCloseButton()) && d.waitUntil([&] { return !shows<HelpLayer>(d); }, 2);
}

// The hint purchase popup over the game (no hint left), its pop-in over.
bool openHintPurchase(ScreenDriver& d) {
    // The order of the && matters: openGame must have succeeded before the scene pointer is
    // dereferenced.
    return openGame(d) && tapAndSettle(d, d.scene<GameScene>()->getPropButton(GameScene::kPropHint)) &&
           shows<PropsPurchaseLayer>(d);
}

// A file of two games dropped on the history: the list of its games over it.
bool dropTwoGames(ScreenDriver& d) {
    if (!records_test::openHistory(d)) return false;
    std::string path = d.home() + "/two.pgn";
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the event below names the file. The text holds two games, each with its own header and ended
    // by *, which is what calls up a list to choose from.
    std::ofstream(path) << "[Red \"A\"]\n\n1. h2e2 *\n\n[Red \"B\"]\n\n1. b2e2 *\n";
    // The event carries a pointer to the local path, which stays alive until this function
    // returns.
    Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(kFileDroppedEvent, &path);
    d.advance(kPopSeconds);
    return shows<OpenFileLayer>(d);
}

// Both members are std::function, so a row can give a lambda or a named helper such as openReplay.
struct Case {
    const char* what;
    std::function<bool(ScreenDriver&)> reach;
    std::function<bool(ScreenDriver&)> afterBack;  // what one back key leaves, once it has settled
};

}  // namespace

TEST(ShellBackKey, ClosesTheTopmostPopupOrLeavesTheScreen) {
    // Rows over the menu also check that ConfirmQuitLayer is absent: finding it would mean that
    // the press went past the popup to the menu.
    const Case cases[] = {
        {"the bare menu asks before leaving", [](ScreenDriver&) { return true; },
         [](ScreenDriver& d) { return shows<ConfirmQuitLayer>(d) && d.exitRequests() == 0; }},
        {"the settings over the menu close",
         [](ScreenDriver& d) { return openMenuPopup(d, MenuScene::kSettingButtonName) && shows<SettingLayer>(d); },
         [](ScreenDriver& d) { return !shows<SettingLayer>(d) && !shows<ConfirmQuitLayer>(d) && d.exitRequests() == 0; }},
        {"the shop over the menu closes",
         [](ScreenDriver& d) { return openMenuPopup(d, MenuScene::kCoinButtonName) && shows<ShopLayer>(d); },
         [](ScreenDriver& d) { return !shows<ShopLayer>(d) && !shows<ConfirmQuitLayer>(d) && d.exitRequests() == 0; }},
        {"the help over the settings closes and the settings show again",
         [](ScreenDriver& d) {
             // The search for "Help" is limited to the settings popup, so a node of that name
             // elsewhere cannot be tapped.
             return openMenuPopup(d, MenuScene::kSettingButtonName) &&
                    tapAndSettle(d, d.findByName("Help", d.find<SettingLayer>())) && shows<HelpLayer>(d);
         },
         [](ScreenDriver& d) {
             // Existence alone would not prove that the settings came back, hence the added
             // isVisible().
             return !shows<HelpLayer>(d) && shows<SettingLayer>(d) && d.find<SettingLayer>()->isVisible();
         }},
        {"the level list goes back to the menu", [](ScreenDriver& d) { return openScreen(d, MenuScene::kTagVSAI); },
         [](ScreenDriver& d) { return d.scene<MenuScene>() && !shows<ConfirmQuitLayer>(d); }},
        {"the history goes back to the menu", [](ScreenDriver& d) { return openScreen(d, MenuScene::kTagHistory); },
         [](ScreenDriver& d) { return d.scene<MenuScene>() && !shows<ConfirmQuitLayer>(d); }},
        {"the statistics go back to the menu",
         [](ScreenDriver& d) { return openScreen(d, MenuScene::kTagStatistics); },
         [](ScreenDriver& d) { return d.scene<MenuScene>() && !shows<ConfirmQuitLayer>(d); }},
        {"the replay goes back to the history", openReplay,
         [](ScreenDriver& d) { return d.scene<HistoryScene>() != nullptr; }},
        {"the replay's settings close over the replay",
         [](ScreenDriver& d) { return openReplay(d) && tapAndSettle(d, d.findByName("pauseBtn")); },
         [](ScreenDriver& d) { return d.scene<ReplayScene>() && !shows<ReplaySettingLayer>(d); }},
        {"the replay's file popup closes over the replay",
         [](ScreenDriver& d) { return openReplay(d) && tapAndSettle(d, d.findByName("fileBtn")) && shows<GameFileLayer>(d); },
         [](ScreenDriver& d) { return d.scene<ReplayScene>() && !shows<GameFileLayer>(d); }},
        {"the open-file list closes over the history",
         [](ScreenDriver& d) {
             return records_test::openHistory(d) && tapAndSettle(d, d.findByName("openFileBtn")) && shows<OpenFileLayer>(d);
         },
         [](ScreenDriver& d) { return d.scene<HistoryScene>() && !shows<OpenFileLayer>(d); }},
        {"the games of a dropped file close over the history", dropTwoGames,
         [](ScreenDriver& d) { return d.scene<HistoryScene>() && !shows<OpenFileLayer>(d); }},
        {"the pause popup over a game closes",
         [](ScreenDriver& d) { return openGame(d) && tapAndSettle(d, d.findByName("PauseButton")) && shows<PauseLayer>(d); },
         [](ScreenDriver& d) { return d.scene<GameScene>() && !shows<PauseLayer>(d); }},
        {"the whole move list over a game closes",
         [](ScreenDriver& d) {
             GameScene* game = records_test::startTwoPlayerGame(d);
             return game && tapAndSettle(d, game->getAllMovesButton()) && shows<MoveListLayer>(d);
         },
         [](ScreenDriver& d) { return d.scene<GameScene>() && !shows<MoveListLayer>(d) && !d.scene<GameScene>()->isPaused(); }},
        {"the shop over a game closes",
         [](ScreenDriver& d) { return openGame(d) && tapAndSettle(d, d.findByName("CoinButton")) && shows<ShopLayer>(d); },
         [](ScreenDriver& d) { return d.scene<GameScene>() && !shows<ShopLayer>(d); }},
        {"the purchase popup over a game is cancelled", openHintPurchase,
         [](ScreenDriver& d) {
             // Back must cancel and not confirm: the coins still stand at 10000 and no hint has
             // been added.
             return d.scene<GameScene>() && !shows<PropsPurchaseLayer>(d) && Player::getCoins() == 10000 &&
                    Player::getHints() == 0;
         }},
        {"the shop over the purchase popup closes and the purchase stays",
         [](ScreenDriver& d) {
             // Empties the purse first: a balance of 10000 is changed by -10000 and leaves 0, so
             // confirming the purchase cannot be paid and leads to the shop.
             if (!Player::changeCoins(-Player::getCoins()) || !openHintPurchase(d)) return false;
             return tapAndSettle(d, d.findByName("confirm", d.find<PropsPurchaseLayer>())) && shows<ShopLayer>(d);
         },
         [](ScreenDriver& d) { return !shows<ShopLayer>(d) && shows<PropsPurchaseLayer>(d); }},
        {"the position editor goes back to the menu", [](ScreenDriver& d) { return openScreen(d, MenuScene::kTagSetup); },
         [](ScreenDriver& d) { return d.scene<MenuScene>() && !shows<ConfirmQuitLayer>(d); }},
        {"the editor's play popup closes over the editor",
         [](ScreenDriver& d) {
             return openScreen(d, MenuScene::kTagSetup) && tapAndSettle(d, d.findByName("playBtn")) &&
                    shows<PlayPositionLayer>(d);
         },
         [](ScreenDriver& d) { return d.scene<EditorScene>() && !shows<PlayPositionLayer>(d); }},
        {"the question to continue a set-up game closes over the menu",
         [](ScreenDriver& d) {
             // The snapshot, a game with the single move 64 to 67, is stored before the button is
             // tapped, as there must be a game to continue for the question to come up.
             InfoUtils::getInstance()->setValueForKey(
                 store::kGroupPlay, store::kSetupSnapshot,
                 records_test::makeRecord(1, 1, true, 1, 2, "0", 0, {64, 67}));
             return openMenuPopup(d, "setupBtn") && shows<ContinueLayer>(d);
         },
         [](ScreenDriver& d) { return d.scene<MenuScene>() && !shows<ContinueLayer>(d) && !shows<ConfirmQuitLayer>(d); }},
        {"the replay's play popup closes over the replay",
         [](ScreenDriver& d) { return openReplay(d) && tapAndSettle(d, d.findByName("playHereBtn")) && shows<PlayPositionLayer>(d); },
         [](ScreenDriver& d) { return d.scene<ReplayScene>() && !shows<PlayPositionLayer>(d); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new driver for each row, so every walk starts from the menu and no popup is carried
        // over from the row before.
        ScreenDriver d;
        // A place that cannot be reached ends the whole test here, and later rows do not run; the
        // trace names the row.
        ASSERT_TRUE(c.reach(d));
        d.backKey();
        d.advance(kPopSeconds);
        // Covers rows where back changes the scene, which can outlast the pop-out time. The result
        // is left unchecked because afterBack gives the verdict.
        d.waitUntil([&] { return !d.inTransition(); }, 2);
        // EXPECT rather than ASSERT, so one wrong row does not hide the results of the rest.
        EXPECT_TRUE(c.afterBack(d));
    }
}

TEST(ShellBackKey, ASecondPressWhileAPopupClosesReachesNothingBeneath) {
    // Pressed twice in a row over the shop: the first closes the shop, the second falls on the
    // shop still popping out, not on the menu, which would ask to leave.
    ScreenDriver d;
    ASSERT_TRUE(openMenuPopup(d, MenuScene::kCoinButtonName));
    d.backKey();
    // No time is advanced between the two presses; with an advance here the shop would be gone and
    // the second press would rightly bring up the question to leave.
    d.backKey();
    d.advance(kPopSeconds);
    EXPECT_FALSE(shows<ShopLayer>(d));
    EXPECT_FALSE(shows<ConfirmQuitLayer>(d));
    EXPECT_EQ(d.exitRequests(), 0);
}
