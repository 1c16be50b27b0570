// The game's states and its ways out, through taps: every way out of a game in each state it can
// be reached in, with the store read back (in memory at once, from disk after the window is
// closed). A game under way is stored to continue; a decided one is recorded and counted exactly
// once, whichever way the player leaves, and never offered to continue; a hint whose search is
// left costs nothing.
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <cctype>
#include <ostream>
#include <set>

#include "Classes/popups/ShopLayer.h"
#include "Classes/scenes/StatisticsScene.h"
#include "tests/screens/game_support.h"

using namespace plat;
using namespace game_support;

namespace {

// Where a case starts. Level-1 games against the computer (the player red unless said):
enum class Reach {
    Starting,          // a continued game (4 moves) while its "continue" effect plays
    PlayerToMove,      // the same game, the player (red) to move, mate in one on the board
    MoveShowing,       // the player's capture (2 moves before it) while its effect plays
    ComputerThinking,  // level 10, the computer (red) searching a position the book lacks
    HintThinking,      // level 10, the player's hint searching the same position (1 hint held)
    Covered,           // the pause popup over PlayerToMove
    EndingEffect,      // the player's mating move has landed, its effect plays
    ComputerMates,     // the computer's mating move has landed, its effect plays
    ReliveOffer,       // the player lost (computer mated), the relive offer waits
    Over,              // the player won, the game-over popup shows
};

enum class Way { PauseHome, LevelPanel, Coin, Pause, BackKey, WindowClose, Background };

const char* const kFourMoves[] = {"64,69", "3,13", "69,33", "19,24"};  // the mate line less its mate
const Cell kMateFrom{6, 3}, kMateTo{6, 0};
const Cell kCaptureFrom{6, 7}, kCaptureTo{6, 3};  // g2g6 takes the pawn, after the first two moves
const std::vector<std::string> kDeepPosition = {"54,45", "35,44", "45,36", "44,53"};

struct Outcome {
    const char* shows;  // what the player sees just after: "game", "pause", "shop", "statistics",
                        // "menu", "gameover", "relive"
    int snapshotNow;    // moves of the stored snapshot right after (-1: none)
    int gamesNow;       // games recorded and counted right after
    int gamesAtEnd;     // after the window is closed as well
    bool lost = false;  // the counted game is a loss (otherwise a win)
};

struct Case {
    Reach reach;
    Way way;
    Outcome expect;
};

class GameStates : public testing::TestWithParam<Case> {
protected:
    ScreenDriver d;
    int level = 1;

    GameScene* game() { return d.scene<GameScene>(); }

    void store(int lvl, const std::string& header, const std::vector<std::string>& moves) {
        InfoUtils::getInstance()->setValueForKey(store::kGroupGame, GameScene::snapshotKey(0, lvl),
                                                 makeSnapshot(header, moves));
    }

    // The start effect ends and the first-time help is closed.
    bool play() {
        if (!d.waitUntil([&] { return game() && !game()->isStopped(); }, 5)) return false;
        if (auto* help = d.find<HelpLayer>()) {
            d.advance(0.3f);
            if (!d.tap(help->getCloseButton())) return false;
            if (!d.waitUntil([&] { return d.find<HelpLayer>() == nullptr; }, 2)) return false;
        }
        return true;
    }

    void tapCells(Cell from, Cell to) {
        d.tap(cellPoint(game(), from));
        d.tap(cellPoint(game(), to));
    }

    bool reach(Reach r) {
        const std::vector<std::string> four(std::begin(kFourMoves), std::end(kFourMoves));
        switch (r) {
        case Reach::Starting:
            store(1, "0|1|1|1.0|2.0|0|0", four);
            return d.show(GameScene::create(0, 1)) && game()->isStopped() && game()->getMoves().size() == 4;
        case Reach::PlayerToMove:
        case Reach::Covered:
        case Reach::EndingEffect:
        case Reach::Over:
            store(1, "0|1|1|1.0|2.0|0|0", four);
            if (!d.show(GameScene::create(0, 1)) || !play()) return false;
            if (r == Reach::Covered) {
                if (!d.tap(d.findByName("PauseButton"))) return false;
                d.advance(0.3f);
                return d.find<PauseLayer>() != nullptr;
            }
            if (r == Reach::PlayerToMove) return !game()->isThinking() && !game()->isAITurn();
            tapCells(kMateFrom, kMateTo);
            if (r == Reach::EndingEffect) return game()->isEnding() && game()->getMoves().size() == 5;
            return d.waitUntil([&] { return d.find<GameOverLayer>() != nullptr; }, 5);
        case Reach::MoveShowing:
            store(1, "0|1|1|1.0|2.0|0|0", {four[0], four[1]});
            if (!d.show(GameScene::create(0, 1)) || !play()) return false;
            tapCells(kCaptureFrom, kCaptureTo);
            d.step(10);  // past the move's animation, into the capture effect
            return game()->getBoard()->isEffectPlaying() && game()->getMoves().size() == 3;
        case Reach::ComputerThinking:
            level = 10;
            store(10, "0|10|0|0.0|0.0|0|0", kDeepPosition);
            return d.show(GameScene::create(0, 10)) && play() &&
                   d.waitUntil([&] { return game()->isThinking(); }, 2);
        case Reach::HintThinking:
            level = 10;
            store(10, "0|10|1|0.0|0.0|0|0", kDeepPosition);
            if (!Player::changeHints(1) || !d.show(GameScene::create(0, 10)) || !play()) return false;
            if (!d.tap(d.findByName("HintButton"))) return false;
            return game()->isThinking();
        case Reach::ComputerMates:
        case Reach::ReliveOffer:
            store(1, "0|1|0|1.0|2.0|0|0", four);  // the computer red, one move from mate
            if (!d.show(GameScene::create(0, 1)) || !play()) return false;
            if (r == Reach::ComputerMates)
                return d.waitUntil([&] { return game()->isEnding(); }, 30);
            return d.waitUntil([&] { return d.find<ReliveLayer>() != nullptr; }, 30) && (d.advance(0.3f), true);
        }
        return false;
    }

    void take(Way way) {
        switch (way) {
        case Way::PauseHome:
            // Pause, then Home in the popup (when the popup opens at all).
            d.tap(d.findByName("PauseButton"));
            d.advance(0.3f);
            if (auto* pause = d.find<PauseLayer>()) d.tap(d.findByName("HomeButton", pause));
            d.advance(0.5f);
            return;
        case Way::LevelPanel:
            d.tap(d.findByName("LevelButton"));
            d.advance(0.5f);
            return;
        case Way::Coin:
            d.tap(d.findByName("CoinButton"));
            d.step(2);
            return;
        case Way::Pause:
            d.tap(d.findByName("PauseButton"));
            d.step(2);
            return;
        case Way::BackKey:
            d.backKey();
            return;
        case Way::WindowClose:
            d.restart();
            return;
        case Way::Background:
            d.enterBackground();
            d.enterForeground();
            d.step(2);
            return;
        }
    }

    std::string shows() {
        if (d.scene<StatisticsScene>()) return "statistics";
        if (d.scene<MenuScene>()) return "menu";
        if (!game()) return "other";
        if (d.find<PauseLayer>()) return "pause";
        if (d.find<ShopLayer>()) return "shop";
        if (d.find<GameOverLayer>()) return "gameover";
        if (d.find<ReliveLayer>()) return "relive";
        return "game";
    }

    int snapshotMoves() {
        const Value s = snapshotOf(0, level);
        if (s.getType() != Value::Type::VECTOR || s.asValueVector().size() != 2) return -1;
        return static_cast<int>(s.asValueVector()[1].asValueVector().size());
    }

    // Games recorded; EXPECTs that as many are counted in the statistics.
    int games(bool lost) {
        std::uint32_t played = 0, wins = 0;
        Player::getPlayInfo(level, played, wins);
        const int recorded = static_cast<int>(Player::getRecordGame().size());
        EXPECT_EQ(static_cast<int>(played), recorded) << "every recorded game counted once";
        EXPECT_EQ(static_cast<int>(wins), lost ? 0 : recorded);
        return recorded;
    }
};

const char* nameOf(Reach r) {
    static const char* const names[] = {"Starting", "PlayerToMove", "MoveShowing", "ComputerThinking", "HintThinking",
                                        "Covered", "EndingEffect", "ComputerMates", "ReliveOffer", "Over"};
    return names[static_cast<int>(r)];
}

const char* nameOf(Way w) {
    switch (w) {
    case Way::PauseHome: return "Pause, Home";
    case Way::LevelPanel: return "level panel";
    case Way::Coin: return "coin button";
    case Way::Pause: return "pause button";
    case Way::BackKey: return "back key";
    case Way::WindowClose: return "window closed";
    case Way::Background: return "background";
    }
    return "?";
}

// clang-format off
const Case kCases[] = {
    // A continued game still starting: nothing is written.
    {Reach::Starting,         Way::LevelPanel,  {"statistics", -1, 0, 0}},
    {Reach::Starting,         Way::Pause,       {"game", -1, 0, 0}},
    {Reach::Starting,         Way::WindowClose, {"menu", -1, 0, 0}},
    {Reach::Starting,         Way::Background,  {"game", -1, 0, 0}},
    // In play: every way out stores the game under way.
    {Reach::PlayerToMove,     Way::PauseHome,   {"menu", 4, 0, 0}},
    {Reach::PlayerToMove,     Way::LevelPanel,  {"statistics", 4, 0, 0}},
    {Reach::PlayerToMove,     Way::Coin,        {"shop", -1, 0, 0}},
    {Reach::PlayerToMove,     Way::BackKey,     {"pause", -1, 0, 0}},
    {Reach::PlayerToMove,     Way::WindowClose, {"menu", 4, 0, 0}},
    {Reach::PlayerToMove,     Way::Background,  {"game", 4, 0, 0}},
    {Reach::MoveShowing,      Way::Pause,       {"game", -1, 0, 0}},
    {Reach::MoveShowing,      Way::LevelPanel,  {"statistics", 3, 0, 0}},
    {Reach::MoveShowing,      Way::WindowClose, {"menu", 3, 0, 0}},
    {Reach::MoveShowing,      Way::Background,  {"game", 3, 0, 0}},
    {Reach::ComputerThinking, Way::PauseHome,   {"menu", 4, 0, 0}},
    {Reach::ComputerThinking, Way::LevelPanel,  {"statistics", 4, 0, 0}},
    {Reach::ComputerThinking, Way::BackKey,     {"pause", -1, 0, 0}},
    {Reach::ComputerThinking, Way::WindowClose, {"menu", 4, 0, 0}},
    {Reach::ComputerThinking, Way::Background,  {"game", 4, 0, 0}},
    {Reach::HintThinking,     Way::PauseHome,   {"menu", 4, 0, 0}},
    {Reach::HintThinking,     Way::LevelPanel,  {"statistics", 4, 0, 0}},
    {Reach::HintThinking,     Way::WindowClose, {"menu", 4, 0, 0}},
    {Reach::Covered,          Way::LevelPanel,  {"pause", -1, 0, 0}},
    {Reach::Covered,          Way::WindowClose, {"menu", 4, 0, 0}},
    {Reach::Covered,          Way::Background,  {"pause", 4, 0, 0}},
    // Decided: recorded and counted once, whichever way, never offered to continue.
    {Reach::EndingEffect,     Way::Pause,       {"game", -1, 0, 1}},
    {Reach::EndingEffect,     Way::BackKey,     {"game", -1, 0, 1}},
    {Reach::EndingEffect,     Way::Coin,        {"game", -1, 0, 1}},
    {Reach::EndingEffect,     Way::LevelPanel,  {"statistics", -1, 1, 1}},
    {Reach::EndingEffect,     Way::WindowClose, {"menu", -1, 1, 1}},
    {Reach::EndingEffect,     Way::Background,  {"game", -1, 1, 1}},
    {Reach::ComputerMates,    Way::Pause,       {"game", -1, 0, 1, true}},
    {Reach::ComputerMates,    Way::LevelPanel,  {"statistics", -1, 1, 1, true}},
    {Reach::ComputerMates,    Way::Background,  {"game", -1, 1, 1, true}},
    {Reach::ReliveOffer,      Way::LevelPanel,  {"relive", -1, 0, 1, true}},
    {Reach::ReliveOffer,      Way::WindowClose, {"menu", -1, 1, 1, true}},
    {Reach::ReliveOffer,      Way::Background,  {"gameover", -1, 1, 1, true}},
    {Reach::Over,             Way::WindowClose, {"menu", -1, 1, 1}},
    {Reach::Over,             Way::Background,  {"gameover", -1, 1, 1}},
};
// clang-format on

void PrintTo(const Case& c, std::ostream* out) { *out << nameOf(c.reach) << ", " << nameOf(c.way); }

TEST_P(GameStates, AWayOutStoresTheGameOnceAsItStands) {
    const Case& c = GetParam();
    SCOPED_TRACE(testing::Message() << nameOf(c.reach) << ", " << nameOf(c.way));
    ASSERT_TRUE(reach(c.reach));
    // Whatever is stored now was written before the way out: clear it to see what it writes.
    game_in_play::clearSnapshot(GameScene::snapshotKey(0, level));
    // The hint searching in HintThinking is the one the player held.
    const int hintsHeld = c.reach == Reach::HintThinking ? 1 : 0;

    take(c.way);
    EXPECT_EQ(shows(), c.expect.shows);
    EXPECT_EQ(snapshotMoves(), c.expect.snapshotNow);
    EXPECT_EQ(games(c.expect.lost), c.expect.gamesNow);
    EXPECT_EQ(Player::getHints(), hintsHeld) << "a hint whose search was left costs nothing";

    // Whatever follows (the effect ends, the popup shows), and then the window closes.
    d.advance(3);
    d.restart();
    EXPECT_EQ(games(c.expect.lost), c.expect.gamesAtEnd);
    if (c.expect.gamesAtEnd > 0) {
        EXPECT_EQ(snapshotMoves(), -1) << "a decided game is never offered to continue";
        EXPECT_EQ(ContinueLayer::create(0, level), nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P(AllStates, GameStates, testing::ValuesIn(kCases), [](const auto& info) {
    std::string name = std::string(nameOf(info.param.reach)) + "_" + nameOf(info.param.way);
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name;
});

}  // namespace
