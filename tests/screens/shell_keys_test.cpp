// The desktop's keys on every screen and popup, as one table: the mouse wheel scrolls the list
// or the help under the pointer (a list that fits stays put), F turns the board where a board
// can be turned (the replay, not under its popup), Ctrl+Z takes a move back where that is free
// (between two players; against the computer an undo costs a prop, so the key does nothing).
// Escape, the back key, is the table of shell_back_key_test.
#include <gtest/gtest.h>

#include <functional>

#include "Classes/data/Player.h"
#include "Classes/popups/HelpLayer.h"
#include "Classes/popups/MoveListLayer.h"
#include "Classes/popups/PauseLayer.h"
#include "Classes/popups/ReplaySettingLayer.h"
#include "Classes/popups/SettingLayer.h"
#include "Classes/popups/ShopLayer.h"
#include "Classes/scenes/LevelScene.h"
#include "Classes/scenes/MoveListView.h"
#include "platform/ui/ScrollView.h"
#include "tests/screens/game_support.h"
#include "tests/screens/records_support.h"
#include "tests/screens/shell_support.h"

using namespace plat;

namespace {


// 44 plies of a two-player game (each move checked through the engine; nothing decided): a
// list longer than the whole-list popup shows at once.
const std::vector<int> kLongGame = {60, 51, 25, 24, 87, 67, 29, 38, 86, 76, 1,  20, 70, 52, 7,  26, 52, 25, 2,  22, 88, 69, 8,
                                    7,  89, 88, 20, 39, 64, 37, 39, 56, 37, 28, 33, 42, 82, 63, 56, 39, 81, 72, 42, 51, 69, 86,
                                    38, 47, 28, 35, 19, 20, 88, 79, 0,  1,  25, 34, 39, 50, 58, 49, 1,  55, 63, 74, 55, 62, 34,
                                    27, 7,  79, 86, 79, 62, 61, 79, 68, 61, 56, 67, 47, 56, 74, 72, 74, 20, 74};

using shell_support::openScreen;
using shell_support::tapAndSettle;

// A two-player game continued from a stored snapshot of the long game, in play.
GameScene* longTwoPlayerGame(ScreenDriver& d) {
    InfoUtils::getInstance()->setValueForKey(store::kGroupGame, GameScene::snapshotKey(1, 1),
                                             game_support::makeSnapshot("1|1|1|0|0|0|0", [] {
                                                 std::vector<std::string> texts;
                                                 for (size_t i = 0; i + 1 < kLongGame.size(); i += 2)
                                                     texts.push_back(std::to_string(kLongGame[i]) + "," +
                                                                     std::to_string(kLongGame[i + 1]));
                                                 return texts;
                                             }()));
    if (!d.show(GameScene::create(GameScene::kModeTwoPlayers, 1))) return nullptr;
    GameScene* game = d.scene<GameScene>();
    if (!d.waitUntil([&] { return !game->isStopped(); }, 10)) return nullptr;
    if (auto* help = d.find<HelpLayer>()) tapAndSettle(d, help->getCloseButton());
    return game->isPaused() || game->getMoves().size() + 4 < kLongGame.size() / 2 ? nullptr : game;
}

bool openReplay(ScreenDriver& d) {
    Player::recordGame(records_test::makeRecord(1, 1, true, 1, 2, "0", 1000, kLongGame));
    HistoryScene* history = records_test::openHistory(d);
    if (!history || !records_test::tapRowButton(d, history, 0, true) || !d.waitForScene<ReplayScene>()) return false;
    d.step(2);
    return true;
}

template <typename T>
ScrollView* scrollOf(ScreenDriver& d) {
    T* node = d.find<T>();
    return node ? d.find<ScrollView>({}, node) : nullptr;
}

struct Place {
    const char* what;
    std::function<bool(ScreenDriver&)> reach;
    // The list or help under the wheel (null: none on this place).
    std::function<ScrollView*(ScreenDriver&)> scroller;
    bool tall;    // that list is taller than its view (else it fits and stays put)
    bool flips;   // F turns the board
    bool undoes;  // Ctrl+Z takes a move back
};

// The board shown, the moves made (a game's or a replay's), for comparing before and after.
struct Seen {
    bool turned = false;
    size_t moves = 0;
};

Seen seen(ScreenDriver& d) {
    Seen s;
    if (auto* game = d.scene<GameScene>()) {
        s.turned = game->getBoard()->isTurned();
        s.moves = game->getMoves().size();
    }
    if (auto* replay = d.scene<ReplayScene>()) {
        s.turned = replay->getBoardView()->isTurned();
        s.moves = replay->getMoves().size();
    }
    return s;
}

}  // namespace

TEST(ShellKeys, WheelFAndCtrlZOnEveryScreenAndPopup) {
    const auto none = [](ScreenDriver&) -> ScrollView* { return nullptr; };
    const Place places[] = {
        {"menu", [](ScreenDriver&) { return true; }, none, false, false, false},
        {"settings", [](ScreenDriver& d) { return tapAndSettle(d, d.findByName(MenuScene::kSettingButtonName)); }, none,
         false, false, false},
        {"help",
         [](ScreenDriver& d) {
             return tapAndSettle(d, d.findByName(MenuScene::kSettingButtonName)) &&
                    tapAndSettle(d, d.findByName("Help", d.find<SettingLayer>())) && d.find<HelpLayer>();
         },
         scrollOf<HelpLayer>, true, false, false},
        {"shop", [](ScreenDriver& d) { return tapAndSettle(d, d.findByName(MenuScene::kCoinButtonName)); }, none, false,
         false, false},
        {"level list", [](ScreenDriver& d) { return openScreen(d, MenuScene::kTagVSAI); },
         [](ScreenDriver& d) { return static_cast<ScrollView*>(d.find<TableView>()); }, true, false, false},
        {"history",
         [](ScreenDriver& d) {
             for (int k = 0; k < 4; ++k)
                 Player::recordGame(records_test::makeRecord(1, 1, true, 1, 2, "0", 1000 + k, records_test::kMateCells));
             return openScreen(d, MenuScene::kTagHistory);
         },
         [](ScreenDriver& d) { return static_cast<ScrollView*>(d.find<TableView>()); }, true, false, false},
        {"statistics", [](ScreenDriver& d) { return openScreen(d, MenuScene::kTagStatistics); },
         [](ScreenDriver& d) { return static_cast<ScrollView*>(d.find<TableView>()); }, false, false, false},
        {"replay", openReplay, [](ScreenDriver& d) { return d.scene<ReplayScene>()->getMoveList()->getScrollView(); },
         true, true, false},
        {"replay settings",
         [](ScreenDriver& d) { return openReplay(d) && tapAndSettle(d, d.findByName("pauseBtn")); }, none, false, false, false},
        {"game against the computer",
         [](ScreenDriver& d) {
             if (!d.show(GameScene::create(GameScene::kModeComputer, 1))) return false;
             GameScene* game = d.scene<GameScene>();
             if (!d.waitUntil([&] { return !game->isStopped(); }, 10)) return false;
             if (auto* help = d.find<HelpLayer>()) tapAndSettle(d, help->getCloseButton());
             Player::changeUndos(3);
             return game->isPlayerFirst() ? records_test::playByTaps(d, {70, 67}) &&
                                                d.waitUntil([&] { return game->getMoves().size() == 2 && !game->isThinking() && !game->isAnimating(); }, 30)
                                          : d.waitUntil([&] { return game->getMoves().size() == 1 && !game->isThinking() && !game->isAnimating(); }, 30);
         },
         [](ScreenDriver& d) { return d.scene<GameScene>()->getMoveStrip()->getScrollView(); }, false, false, false},
        {"game between two players", longTwoPlayerGame,
         [](ScreenDriver& d) { return d.scene<GameScene>()->getMoveStrip()->getScrollView(); }, true, false, true},
        {"game between two players, wide window",
         [](ScreenDriver& d) {
             d.resize({1366, 768});
             return longTwoPlayerGame(d) != nullptr;
         },
         [](ScreenDriver& d) { return d.scene<GameScene>()->getSideMoveList()->getScrollView(); }, true, false, true},
        {"pause over a game",
         [](ScreenDriver& d) { return longTwoPlayerGame(d) && tapAndSettle(d, d.findByName("PauseButton")); }, none,
         false, false, false},
        {"whole move list over a game",
         [](ScreenDriver& d) {
             GameScene* game = longTwoPlayerGame(d);
             return game && tapAndSettle(d, game->getAllMovesButton()) && d.find<MoveListLayer>();
         },
         [](ScreenDriver& d) { return d.find<MoveListLayer>()->getList()->getScrollView(); }, true, false, false},
    };
    for (const Place& place : places) {
        SCOPED_TRACE(place.what);
        ScreenDriver d;
        ASSERT_TRUE(place.reach(d));
        Scene* scene = d.runningScene();

        // The wheel: a list taller than its view moves one way or the other; one that fits, or
        // none, stays.
        if (ScrollView* scroll = place.scroller(d)) {
            ASSERT_TRUE(scroll->isVisibleInTree());
            const bool taller = scroll->getContainerSize().height > scroll->getViewSize().height + 1;
            const float before = scroll->getContentOffset().y;
            d.wheel(ScreenDriver::centerOf(scroll), -1);
            if (scroll->getContentOffset().y == before) d.wheel(ScreenDriver::centerOf(scroll), 1);
            EXPECT_EQ(scroll->getContentOffset().y != before, taller) << "the wheel scrolls the list";
            EXPECT_EQ(taller, place.tall);
        }

        const Seen start = seen(d);
        d.key(KeyCode::KEY_F);
        EXPECT_EQ(seen(d).turned != start.turned, place.flips) << "F";
        d.key(KeyCode::KEY_UNDO);
        EXPECT_EQ(seen(d).moves + 1 == start.moves, place.undoes) << "Ctrl+Z";
        if (!place.undoes) {
            EXPECT_EQ(seen(d).moves, start.moves);
        }
        d.advance(shell_support::kPopSeconds);
        EXPECT_EQ(d.runningScene(), scene) << "no key leaves the screen";
    }
}
