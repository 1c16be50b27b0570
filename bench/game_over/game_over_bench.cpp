// The frames of a game's end in the software renderer: from the deciding tap until the
// game-over popup's entry animation is over (the panel popping in over the dimmed board, the
// stamp dropping in and its light fading out), each Director::step timed, offscreen.
//
//   bench-game-over [games] [frames] [folder]   default 10 games; 600 frames for each reference
//
// With a folder, the first game's frames from the popup's addition are saved there as PNGs
// (popup-NN.png, every third frame), to look at the animation as drawn.
//
// The store holds 101 long saved games, as a player's store does after many games (the
// decided game is appended to them and handed to the store's writer in the popup's first
// frames). Each game is a two-player mate in five moves played by taps with steps of a fixed
// 1/60 s, so the animation takes the same frames in every game. The references, in the same
// run: the empty scene, and the game scene in play (full board, clocks, an effect playing)
// without a popup. Printed: for each frame from the deciding tap, the median and the longest
// step over the games; then the longest and the 90th percentile of all those frames against
// the 1/60 s budget, the empty scene's median step and the game in play's 90th percentile.
//
// The writable directory is a fresh temporary folder; nothing of the user's is read or written.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Classes/data/InfoUtils.h"
#include "Classes/data/StoreKeys.h"
#include "Classes/engine/facade.h"
#include "Classes/popups/GameOverLayer.h"
#include "Classes/scenes/BoardView.h"
#include "Classes/scenes/GameScene.h"
#include "platform/scene/Director.h"
#include "platform/scene/EventDispatcher.h"
#include "platform/scene/Scene.h"

#include "bench/OffscreenBench.h"
#include "bench/SavedGames.h"

using namespace plat;
using namespace offscreen_bench;

namespace {

// The shortest mate from the start position, as (column, row) cells: b2g2 d9e8 g2g6 b7g7 g6g9.
const int kMate[5][4] = {{1, 7, 6, 7}, {3, 0, 4, 1}, {6, 7, 6, 3}, {1, 2, 6, 2}, {6, 3, 6, 0}};
// Frames after the popup came up that its entry may take at most (it takes about 30).
constexpr int kMaxEntryFrames = 240;

void tapCell(GameScene* game, int column, int row) {
    const Vec2 p = game->getBoard()->getBoardLayer()->convertToWorldSpace(BoardView::cellPosition(row * 9 + column));
    auto* events = Director::getInstance()->getEventDispatcher();
    events->touchBegan(1, p);
    events->touchEnded(1, p);
}

template <typename F>
bool stepUntil(F cond, int frames) {
    for (int i = 0; i < frames && !cond(); ++i) Director::getInstance()->step(kFrameSeconds);
    return cond();
}

GameOverLayer* gameOverOf(GameScene* game) {
    for (const auto& child : game->getChildren())
        if (auto* over = dynamic_cast<GameOverLayer*>(child.get())) return over;
    return nullptr;
}

// The popup's frames step through here, so that a profile can be narrowed to them.
[[gnu::noinline]] void popupEntryStep() { Director::getInstance()->step(kFrameSeconds); }

// Whether anything of the popup still animates: the panel, the stamp or the stamp's light.
bool entryRunning(GameOverLayer* over) {
    Node* panel = over->getPanel();
    if (panel->getNumberOfRunningActions() > 0 || over->getNumberOfRunningActions() > 0) return true;
    for (const char* name : {"Stamp", "StampLight"})
        if (Node* n = panel->getChildByName(name); n && n->getNumberOfRunningActions() > 0) return true;
    return false;
}

// One frame of a game's end: its step in ms, and the shares of the screen the renderer's kept
// pictures redrew (RetainedFrame.h): the frame's and the covered scene's; -1 when it drew the
// frame straight, as it does while nothing covers the scene.
struct Frame {
    double ms;
    double redrawn, coveredRedrawn;
};

// One game to the mate; each frame from the deciding tap until the popup's entry is over (empty
// when the game did not end as it should).
std::vector<Frame> oneEnd(SdlRenderer& renderer, const std::string& pictures) {
    auto* d = Director::getInstance();
    auto game = GameScene::create(GameScene::kModeTwoPlayers, 1);
    d->replaceScene(game);
    if (!stepUntil([&] { return !game->isStopped() && !game->isAnimating(); }, 600)) return {};
    for (int m = 0; m < 4; ++m) {
        tapCell(game.get(), kMate[m][0], kMate[m][1]);
        d->step(kFrameSeconds);
        tapCell(game.get(), kMate[m][2], kMate[m][3]);
        if (!stepUntil([&] {
                return game->getMoves().size() == static_cast<size_t>(m + 1) && !game->isAnimating() &&
                       !game->getBoard()->isEffectPlaying();
            }, 600))
            return {};
    }
    tapCell(game.get(), kMate[4][0], kMate[4][1]);
    d->step(kFrameSeconds);
    std::vector<Frame> ms;
    int shown = 0;
    const double screen = 768.0 * 1366.0;
    auto timedStep = [&] {
        auto t0 = Clock::now();
        if (gameOverOf(game.get()))
            popupEntryStep();
        else
            d->step(kFrameSeconds);
        const double took = msSince(t0);
        const RetainedFrame& kept = renderer.retainedFrame();
        const bool keeps = d->isSceneCovered() && !kept.drewStraight();
        ms.push_back({took, keeps ? kept.redrawnArea() / screen : -1, keeps ? kept.coveredRedrawnArea() / screen : -1});
        if (!pictures.empty() && gameOverOf(game.get()) && shown++ % 3 == 0) {
            char name[32];
            std::snprintf(name, sizeof name, "/popup-%02d.png", shown - 1);
            renderer.saveScreenshot(pictures + name);
        }
    };
    tapCell(game.get(), kMate[4][2], kMate[4][3]);
    for (int i = 0; i < 1200 && !gameOverOf(game.get()); ++i) timedStep();
    GameOverLayer* over = gameOverOf(game.get());
    if (!over) return {};
    // The frame that adds the popup starts its entry; its stamp starts as it enters.
    for (int i = 0; i < kMaxEntryFrames && entryRunning(over); ++i) timedStep();
    if (entryRunning(over)) return {};
    return ms;
}

double percentile(std::vector<double> v, int p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, v.size() * p / 100)];
}

}  // namespace

int main(int argc, char** argv) {
    int games = argc > 1 ? std::atoi(argv[1]) : 10;
    if (games < 1) games = 1;
    int frames = argc > 2 ? std::atoi(argv[2]) : 600;
    if (frames < 10) frames = 10;
    const std::string pictures = argc > 3 ? argv[3] : "";
    const std::string home = useTemporaryWritableDirectory("bench-game-over");
    if (home.empty()) return 1;
    auto renderer = startOffscreen("bench-game-over", {"data", "sound", "hd"});
    if (!renderer) return 1;
    auto* d = Director::getInstance();
    // The help has been seen: no popup over the board.
    InfoUtils::getInstance()->setStringForKey(store::kGroupBase, store::kHelpShownTime, "1");
    saved_games::storeFullHistory();

    d->runWithScene(Scene::create());
    d->step(kFrameSeconds);
    timeSteps(60);
    const Stats empty = summarize(timeSteps(frames));

    auto game = GameScene::create(GameScene::kModeTwoPlayers, 1);
    d->replaceScene(game);
    if (!stepUntil([&] { return !game->isStopped(); }, 600)) {
        std::fprintf(stderr, "bench-game-over: the game did not start\n");
        return 1;
    }
    BoardView* board = game->getBoard();
    auto keepEffect = [board] {
        if (!board->isEffectPlaying()) board->playEffect("check.csb");
    };
    timeSteps(60, keepEffect);
    const Stats inPlay = summarize(timeSteps(frames, keepEffect));
    game = nullptr;

    std::vector<std::vector<Frame>> ends;
    for (int g = 0; g < games; ++g) {
        auto ms = oneEnd(*renderer, g == 0 ? pictures : "");
        if (ms.empty()) {
            std::fprintf(stderr, "bench-game-over: game %d did not end with the popup's entry\n", g + 1);
            break;
        }
        ends.push_back(std::move(ms));
        InfoUtils::getInstance()->flush();  // the next game starts with the writer idle
    }

    const double budget = 1000.0 / 60;
    std::printf("offscreen 768x1366, software renderer; ms per Director::step\n");
    std::printf("%-48s %8s %8s\n", "reference", "median", "p90");
    std::printf("%-48s %8.3f %8.3f\n", "empty scene", empty.median, empty.p90);
    std::printf("%-48s %8.3f %8.3f\n", "game scene in play, no popup", inPlay.median, inPlay.p90);
    if (ends.empty()) return 1;
    size_t longestRun = 0;
    for (const auto& e : ends) longestRun = std::max(longestRun, e.size());
    std::printf("the end of %zu two-player games with 101 long saved games, frame by frame from the deciding tap:\n",
                ends.size());
    std::printf("%6s %8s %8s %18s %18s\n", "frame", "median", "longest", "redrawn (median)", "covered redrawn");
    std::vector<double> all;
    for (size_t i = 0; i < longestRun; ++i) {
        std::vector<double> at, redrawn, covered;
        for (const auto& e : ends)
            if (i < e.size()) {
                at.push_back(e[i].ms);
                redrawn.push_back(e[i].redrawn);
                covered.push_back(e[i].coveredRedrawn);
            }
        std::printf("%6zu %8.2f %8.2f", i, percentile(at, 50), percentile(at, 100));
        for (double share : {percentile(redrawn, 50), percentile(covered, 50)})
            if (share < 0)
                std::printf(" %18s", "straight");
            else
                std::printf(" %17.1f%%", share * 100);
        std::printf("\n");
        all.insert(all.end(), at.begin(), at.end());
    }
    const double longest = percentile(all, 100), p90 = percentile(all, 90), median = percentile(all, 50);
    std::printf("%-48s %8s %8s %8s\n", "all those frames", "median", "p90", "longest");
    std::printf("%-48s %8.2f %8.2f %8.2f\n", "ms", median, p90, longest);
    std::printf("%-48s %8.2f %8.2f %8.2f\n", "against the 1/60 s budget", median / budget, p90 / budget,
                longest / budget);
    std::printf("%-48s %8.1f %8.1f %8.1f\n", "against the empty scene's median step", median / empty.median,
                p90 / empty.median, longest / empty.median);
    std::printf("%-48s %8.2f %8.2f %8.2f\n", "against the game in play's p90 step", median / inPlay.p90,
                p90 / inPlay.p90, longest / inPlay.p90);
    std::fflush(stdout);

    d->replaceScene(Scene::create());
    d->step(kFrameSeconds);
    InfoUtils::getInstance()->flush();
    tavrin::waitidle();
    Director::destroyInstance();
    std::error_code ec;
    std::filesystem::remove_all(home, ec);
    return static_cast<int>(ends.size()) == games ? 0 : 1;
}
