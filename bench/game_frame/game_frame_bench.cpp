// Frame time of the running game scene, offscreen, and how the frame loop fares while the
// computer searches.
//
//   bench-game-frame [frames]     default 600 measured frames after 60 warm-up frames
//
// 1. One Director::step (scheduler, actions, drawing) of the game scene in play — the full start
//    position, both clocks and turn indicators running, a timeline effect ("check.csb") playing
//    all the time — against the empty scene measured in the same run: median and 90th
//    percentile in milliseconds and their ratio; then the same with the shop popup (its props
//    page, the busiest popup) open over it.
// 2. A game at level 10 in which the computer (red) searches a position outside the opening
//    book, with the frame loop paced at 60 frames a second in real time as the program runs it:
//    the longest gap between two frames from the request until the move is on the board, the
//    number of frames drawn meanwhile and the search's duration. The search runs on the engine's
//    worker; a gap near 16.7 ms means the main thread never waited for it.
// 3. A two-player game with 101 long saved games in the store (the "Game" group about 1.4 MB),
//    paced at 60 frames a second in real time: `moves` times (default 200) red's left rook
//    steps up with two taps and is taken back with the Undo button; the move and the take-back
//    each store the game's snapshot (a rewrite of the small "Play" group). For each move, the longest
//    gap between two frames from its first tap until the take-back is shown; the longest of
//    these over all moves and their 99th percentile. Measured twice in the same run: as the
//    program does it (the write handed to the store's writer thread), and with each frame
//    waiting for the store's writes (InfoUtils::flush after every step), which is what a move
//    cost when the main thread wrote the group itself. The reference in the same loop: the game
//    in play without moves, its longest gap over as many frames as a move took.
// 4. The end of a game with the same 101 saved games: `ends` times (default 10) a two-player
//    game is played to a mate in five moves by taps; the longest gap from the deciding tap until
//    the game-over popup has been added (the decided game stored, the ending effect, and in the
//    last frame the record appended to the saved games and handed to the writer), then over the
//    60 frames after it (the popup's entry and its stamp animating, the writer writing the 1.4 MB
//    group meanwhile), each against the reference's longest gap over as many frames.
//
//   bench-game-frame [frames] [moves] [ends]
//
// The writable directory is a fresh temporary folder; nothing of the user's is read or written.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include <unistd.h>

#include "Classes/data/CommonUtils.h"
#include "Classes/data/InfoUtils.h"
#include "Classes/data/StoreKeys.h"
#include "Classes/engine/facade.h"
#include "Classes/popups/GameOverLayer.h"
#include "Classes/popups/ShopLayer.h"
#include "Classes/scenes/BoardView.h"
#include "Classes/scenes/GameScene.h"
#include "platform/base/FileUtils.h"
#include "platform/base/Value.h"
#include "platform/scene/Director.h"
#include "platform/scene/EventDispatcher.h"
#include "platform/scene/Scene.h"
#include "platform/ui/SpriteFrame.h"
#include "platform/video/sdl/SdlRenderer.h"

#include "bench/BoardTaps.h"
#include "bench/OffscreenBench.h"
#include "bench/SavedGames.h"

using namespace plat;
using namespace offscreen_bench;
using namespace board_taps;

namespace {

std::vector<double> measure(int frames, BoardView* keepEffect) {
    if (!keepEffect) return timeSteps(frames);
    return timeSteps(frames, [keepEffect] {
        if (!keepEffect->isEffectPlaying()) keepEffect->playEffect("check.csb");
    });
}

Value snapshot(const std::string& header, const std::vector<std::string>& moves) {
    ValueVector texts;
    for (const auto& m : moves) texts.emplace_back(CommonUtils::encrypt(m));
    ValueVector record;
    record.emplace_back(CommonUtils::encrypt(header));
    record.emplace_back(std::move(texts));
    return Value(std::move(record));
}

// Director steps paced at 60 a second in real time, as the program's frame loop runs them.
class PacedFrames {
public:
    PacedFrames() : last_(Clock::now()), deadline_(last_) {}
    // One frame; the gap since the previous one in ms. waitForStore: the frame also waits for
    // the store's writes handed over.
    double step(bool waitForStore) {
        deadline_ += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / 60));
        std::this_thread::sleep_until(deadline_);
        const auto now = Clock::now();
        const double dt = std::chrono::duration<double>(now - last_).count();
        last_ = now;
        // A late frame moves the schedule on rather than bunching the frames after it.
        if (now > deadline_) deadline_ = now;
        Director::getInstance()->step(static_cast<float>(dt));
        if (waitForStore) InfoUtils::getInstance()->flush();
        return dt * 1000;
    }

private:
    Clock::time_point last_, deadline_;
};

struct MoveGaps {
    int moves = 0;      // moves made and taken back
    long frames = 0;    // frames drawn for them
    double longest = 0; // the longest gap around any move
    double p99 = 0;     // 99th percentile of the longest gap around each move
    double median = 0;  // median of the same
};

MoveGaps summarizeMoves(std::vector<double> perMove, long frames) {
    MoveGaps gaps;
    gaps.moves = static_cast<int>(perMove.size());
    gaps.frames = frames;
    if (perMove.empty()) return gaps;
    std::sort(perMove.begin(), perMove.end());
    gaps.longest = perMove.back();
    gaps.p99 = perMove[std::min(perMove.size() - 1, perMove.size() * 99 / 100)];
    gaps.median = perMove[perMove.size() / 2];
    return gaps;
}

// The reference of section 3: `moves` stretches of framesPerMove frames of the game in play.
MoveGaps withoutMoves(int moves, int framesPerMove) {
    PacedFrames frames;
    std::vector<double> perStretch;
    for (int m = 0; m < moves; ++m) {
        double longest = 0;
        for (int i = 0; i < framesPerMove; ++i) longest = std::max(longest, frames.step(false));
        perStretch.push_back(longest);
    }
    return summarizeMoves(std::move(perStretch), static_cast<long>(moves) * framesPerMove);
}

// Section 3 for one way of storing; the game must be in play with no move made.
MoveGaps moveAndTakeBack(GameScene* game, int moves, bool waitForStore) {
    PacedFrames frames;
    std::vector<double> perMove;
    long drawn = 0;
    for (int m = 0; m < moves; ++m) {
        double longest = 0;
        auto frame = [&] {
            longest = std::max(longest, frames.step(waitForStore));
            ++drawn;
        };
        auto framesUntil = [&](auto cond) {
            for (int i = 0; i < 300 && !cond(); ++i) frame();
            return cond();
        };
        frame();
        tapCell(game, 0, 9);
        frame();
        tapCell(game, 0, 8);
        if (!framesUntil([&] { return game->getMoves().size() == 1 && !game->isAnimating(); })) break;
        frame();
        game->getPropButton(GameScene::kPropUndo)->sendActionsForControlEvents(ControlEvent::TOUCH_UP_INSIDE);
        if (!framesUntil([&] { return game->getMoves().empty(); })) break;
        for (int i = 0; i < 3; ++i) frame();
        perMove.push_back(longest);
    }
    return summarizeMoves(std::move(perMove), drawn);
}


// Section 4: `ends` two-player games played to the mate; per game the longest gap from the
// deciding tap until the game-over popup is there, and over the 60 frames after it.
std::pair<MoveGaps, MoveGaps> gameEnds(int ends) {
    auto* d = Director::getInstance();
    PacedFrames frames;
    std::vector<double> perEnd, perPopup;
    long drawn = 0, drawnPopup = 0;
    for (int e = 0; e < ends; ++e) {
        auto game = GameScene::create(GameScene::kModeTwoPlayers, 1);
        d->replaceScene(game);
        double longest = 0;
        bool measuring = false;
        auto frame = [&] {
            const double gap = frames.step(false);
            if (measuring) {
                longest = std::max(longest, gap);
                ++drawn;
            }
        };
        auto framesUntil = [&](auto cond) {
            for (int i = 0; i < 600 && !cond(); ++i) frame();
            return cond();
        };
        if (!framesUntil([&] { return !game->isStopped() && !game->isAnimating(); })) break;
        bool ok = true;
        for (int m = 0; m < 5 && ok; ++m) {
            measuring = m == 4;
            tapCell(game.get(), kMate[m][0], kMate[m][1]);
            frame();
            tapCell(game.get(), kMate[m][2], kMate[m][3]);
            ok = m == 4 || framesUntil([&] {
                return game->getMoves().size() == static_cast<size_t>(m + 1) && !game->isAnimating() &&
                       !game->getBoard()->isEffectPlaying();
            });
        }
        auto overShown = [&] {
            for (const auto& child : game->getChildren())
                if (dynamic_cast<GameOverLayer*>(child.get())) return true;
            return false;
        };
        if (!ok || !framesUntil(overShown)) break;
        perEnd.push_back(longest);
        measuring = false;
        double popupLongest = 0;
        for (int i = 0; i < 60; ++i) popupLongest = std::max(popupLongest, frames.step(false));
        drawnPopup += 60;
        perPopup.push_back(popupLongest);
    }
    InfoUtils::getInstance()->flush();
    return {summarizeMoves(std::move(perEnd), drawn), summarizeMoves(std::move(perPopup), drawnPopup)};
}

}  // namespace

int main(int argc, char** argv) {
    int frames = argc > 1 ? std::atoi(argv[1]) : 600;
    if (frames < 10) frames = 10;
    int storeMoves = argc > 2 ? std::atoi(argv[2]) : 200;
    if (storeMoves < 1) storeMoves = 1;
    int ends = argc > 3 ? std::atoi(argv[3]) : 10;
    if (ends < 1) ends = 1;
    const std::string home = useTemporaryWritableDirectory("bench-game-frame");
    if (home.empty()) return 1;
    auto renderer = startOffscreen("bench-game-frame", {"data", "sound", "hd"});
    if (!renderer) return 1;
    auto* d = Director::getInstance();
    // The help has been seen: no popup over the board.
    InfoUtils::getInstance()->setStringForKey(store::kGroupBase, store::kHelpShownTime, "1");

    d->runWithScene(Scene::create());
    d->step(1.0f / 60);
    measure(60, nullptr);
    Stats empty = summarize(measure(frames, nullptr));

    // 1. The game in play.
    auto game = GameScene::create(GameScene::kModeTwoPlayers, 1);
    d->replaceScene(game);
    if (!stepUntil([&] { return !game->isStopped(); }, 600)) {
        std::fprintf(stderr, "bench-game-frame: the game did not start\n");
        return 1;
    }
    measure(60, game->getBoard());
    Stats full = summarize(measure(frames, game->getBoard()));

    // The busiest popup: the shop on its props page over the game in play.
    auto shop = ShopLayer::create();
    if (!shop) {
        std::fprintf(stderr, "bench-game-frame: no shop\n");
        return 1;
    }
    game->addChild(shop, 1000);
    shop->getTabButtons()[ShopLayer::kTabProps]->sendActionsForControlEvents(ControlEvent::TOUCH_UP_INSIDE);
    measure(60, game->getBoard());
    Stats withShop = summarize(measure(frames, game->getBoard()));
    shop->removeFromParent();

    // 2. Level 10, the computer (red) to move in a position the book does not know.
    InfoUtils::getInstance()->setValueForKey(store::kGroupGame, GameScene::snapshotKey(0, 10),
                                             snapshot("0|10|0|0.0|0.0|0|0", {"54,45", "35,44", "45,36", "44,53"}));
    auto search = GameScene::create(GameScene::kModeComputer, 10);
    d->replaceScene(search);
    if (!stepUntil([&] { return search->isThinking(); }, 600)) {
        std::fprintf(stderr, "bench-game-frame: the computer did not start thinking\n");
        return 1;
    }
    const size_t before = search->getMoves().size();
    const double interval = 1.0 / 60;
    auto start = Clock::now(), last = start;
    auto deadline = start;
    double longest = 0;
    long drawn = 0;
    std::vector<double> gaps;
    while (search->getMoves().size() == before && msSince(start) < 60000) {
        deadline += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(interval));
        std::this_thread::sleep_until(deadline);
        auto now = Clock::now();
        double dt = std::chrono::duration<double>(now - last).count();
        longest = std::max(longest, dt * 1000);
        gaps.push_back(dt * 1000);
        last = now;
        d->step(static_cast<float>(dt));
        ++drawn;
    }
    const double searchMs = msSince(start);
    const bool moved = search->getMoves().size() > before;

    // 3. Moves with 101 long saved games stored.
    saved_games::storeFullHistory();
    std::error_code sizeError;
    const auto gameGroupBytes = std::filesystem::file_size(home + "/VarneshInfoGame.plist", sizeError);
    auto twoPlayers = GameScene::create(GameScene::kModeTwoPlayers, 1);
    d->replaceScene(twoPlayers);
    if (!stepUntil([&] { return !twoPlayers->isStopped(); }, 600)) {
        std::fprintf(stderr, "bench-game-frame: the two-player game did not start\n");
        return 1;
    }
    const MoveGaps background = moveAndTakeBack(twoPlayers.get(), storeMoves, false);
    const MoveGaps waited = moveAndTakeBack(twoPlayers.get(), storeMoves, true);
    const MoveGaps idle =
        withoutMoves(storeMoves, static_cast<int>(background.frames / std::max(1, background.moves)));
    // 4. Ends of games, and their reference: the game in play without moves.
    const auto [ended, popup] = gameEnds(ends);
    auto idleGame = GameScene::create(GameScene::kModeTwoPlayers, 1);
    d->replaceScene(idleGame);
    stepUntil([&] { return !idleGame->isStopped(); }, 600);
    const MoveGaps idleEnds = withoutMoves(ends, static_cast<int>(ended.frames / std::max(1, ended.moves)));
    const MoveGaps idlePopup = withoutMoves(ends, 60);

    std::printf("offscreen 768x1366, %d frames each (ms per Director::step)\n", frames);
    std::printf("%-52s %8s %8s %12s\n", "scene", "median", "p90", "median/empty");
    std::printf("%-52s %8.3f %8.3f %12.2f\n", "empty scene (reference)", empty.median, empty.p90, 1.0);
    std::printf("%-52s %8.3f %8.3f %12.2f\n", "game scene: full board, clocks, effect playing", full.median, full.p90,
                full.median / empty.median);
    std::printf("%-52s %8.3f %8.3f %12.2f\n", "the same with the shop's props page over it", withShop.median,
                withShop.p90, withShop.median / empty.median);
    std::printf("p90 of the game scene against the 1/60 s budget: %.3f\n", full.p90 / (1000.0 / 60));
    Stats gap = summarize(gaps.empty() ? std::vector<double>{0} : gaps);
    std::printf("computer at level 10: %s after %.0f ms, %ld frames drawn meanwhile\n", moved ? "moved" : "NO MOVE",
                searchMs, drawn);
    std::printf("gap between two frames while it searched: longest %.1f ms, median %.1f ms, p90 %.1f ms (budget %.1f)\n",
                longest, gap.median, gap.p90, 1000.0 / 60);
    std::printf("a move and its take-back with 101 long saved games (Game group %ju bytes), paced at 60 a second:\n",
                static_cast<std::uintmax_t>(sizeError ? 0 : gameGroupBytes));
    std::printf("%-52s %6s %8s %8s %8s %14s\n", "longest gap around each move (ms)", "moves", "median", "p99",
                "longest", "p99/budget");
    const double budget = 1000.0 / 60;
    for (const auto& [name, g] : {std::pair{"no move, as many frames (reference)", idle},
                                  std::pair{"store written by its writer thread", background},
                                  std::pair{"each frame waiting for the store's writes", waited}})
        std::printf("%-52s %6d %8.1f %8.1f %8.1f %14.2f\n", name, g.moves, g.median, g.p99, g.longest, g.p99 / budget);
    std::printf("p99 gap against the reference's p99: %.2f (writer thread), %.2f (waiting); against the empty"
                " scene's median step: %.1f, %.1f\n",
                background.p99 / idle.p99, waited.p99 / idle.p99, background.p99 / empty.median,
                waited.p99 / empty.median);
    std::printf("the end of a two-player game (a mate by taps) with the same saved games:\n");
    std::printf("%-52s %6s %8s %8s %8s %14s\n", "longest gap from the deciding tap (ms)", "games", "median", "p99",
                "longest", "longest/ref");
    for (const auto& [name, g, ref] :
         {std::tuple{"no move, as many frames (reference)", idleEnds, idleEnds},
          std::tuple{"deciding tap until the game-over popup is added", ended, idleEnds},
          std::tuple{"no move, 60 frames (reference)", idlePopup, idlePopup},
          std::tuple{"the 60 frames after it (popup animating)", popup, idlePopup}})
        std::printf("%-52s %6d %8.1f %8.1f %8.1f %14.2f\n", name, g.moves, g.median, g.p99, g.longest,
                    g.longest / std::max(1e-9, ref.longest));
    std::fflush(stdout);

    d->replaceScene(Scene::create());
    d->step(1.0f / 60);
    tavrin::waitidle();
    Director::destroyInstance();
    std::error_code ec;
    std::filesystem::remove_all(home, ec);
    return moved && background.moves == storeMoves && waited.moves == storeMoves && ended.moves == ends ? 0 : 1;
}
