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
// without a popup. Printed: for each frame from the last of the ending effect's until the entry
// is over, the median and the longest step over the games and the shares of the screen the
// kept pictures redrew; then, for the ending effect's frames, the frame adding the popup and
// the entry's frames after it, the median, 90th percentile and longest step, the longest against
// the game in play's 90th percentile and against the empty scene's median step, and the median
// and longest of the main thread's processor time in those steps (which a machine busy with
// other work inflates less than the time on the clock).
//
// The writable directory is a fresh temporary folder; nothing of the user's is read or written.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <time.h>

#include "Classes/data/InfoUtils.h"
#include "Classes/data/StoreKeys.h"
#include "Classes/engine/facade.h"
#include "Classes/popups/GameOverLayer.h"
#include "Classes/scenes/BoardView.h"
#include "Classes/scenes/GameScene.h"
#include "platform/scene/Director.h"
#include "platform/scene/EventDispatcher.h"
#include "platform/scene/Scene.h"

#include "bench/BoardTaps.h"
#include "bench/OffscreenBench.h"
#include "bench/SavedGames.h"

using namespace plat;
using namespace offscreen_bench;
using namespace board_taps;

namespace {

// Frames after the popup came up that its entry may take at most (it takes about 30).
constexpr int kMaxEntryFrames = 240;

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
    double cpuMs;  // the main thread's processor time in the step: what a busy machine inflates least
    double redrawn, coveredRedrawn;
};

double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// One game's end: each frame from the deciding tap until the popup's entry is over, and which of
// them added the popup.
struct End {
    std::vector<Frame> frames;  // empty when the game did not end as it should
    size_t added = 0;
};

End oneEnd(SdlRenderer& renderer, const std::string& pictures) {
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
        const double cpu0 = threadCpuMs();
        if (gameOverOf(game.get()))
            popupEntryStep();
        else
            d->step(kFrameSeconds);
        const double took = msSince(t0), cpu = threadCpuMs() - cpu0;
        const RetainedFrame& kept = renderer.retainedFrame();
        const bool keeps = d->isSceneCovered() && !kept.drewStraight();
        ms.push_back({took, cpu, keeps ? kept.redrawnArea() / screen : -1, keeps ? kept.coveredRedrawnArea() / screen : -1});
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
    const size_t added = ms.size() - 1;
    // The frame that adds the popup starts its entry; its stamp starts as it enters.
    for (int i = 0; i < kMaxEntryFrames && entryRunning(over); ++i) timedStep();
    if (entryRunning(over)) return {};
    return {std::move(ms), added};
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

    std::vector<End> ends;
    for (int g = 0; g < games; ++g) {
        End end = oneEnd(*renderer, g == 0 ? pictures : "");
        if (end.frames.empty()) {
            std::fprintf(stderr, "bench-game-over: game %d did not end with the popup's entry\n", g + 1);
            break;
        }
        ends.push_back(std::move(end));
        InfoUtils::getInstance()->flush();  // the next game starts with the writer idle
    }

    const double budget = 1000.0 / 60;
    std::printf("offscreen 768x1366, software renderer; ms per Director::step\n");
    std::printf("%-48s %8s %8s\n", "reference", "median", "p90");
    std::printf("%-48s %8.3f %8.3f\n", "empty scene", empty.median, empty.p90);
    std::printf("%-48s %8.3f %8.3f\n", "game scene in play, no popup", inPlay.median, inPlay.p90);
    if (ends.empty()) return 1;
    // Frames counted from the one that added the popup (0); the ending effect's before it.
    long first = 0, last = 0;
    for (const End& e : ends) {
        first = std::min(first, -static_cast<long>(e.added));
        last = std::max(last, static_cast<long>(e.frames.size() - e.added) - 1);
    }
    std::printf("the end of %zu two-player games with 101 long saved games; frame 0 adds the game-over popup:\n",
                ends.size());
    std::printf("%6s %8s %8s %18s %18s\n", "frame", "median", "longest", "redrawn (median)", "covered redrawn");
    std::vector<double> effect, addition, entry, effectCpu, additionCpu, entryCpu;
    for (long i = first; i <= last; ++i) {
        std::vector<double> at, cpu, redrawn, covered;
        for (const End& e : ends) {
            const long k = static_cast<long>(e.added) + i;
            if (k < 0 || k >= static_cast<long>(e.frames.size())) continue;
            at.push_back(e.frames[k].ms);
            cpu.push_back(e.frames[k].cpuMs);
            redrawn.push_back(e.frames[k].redrawn);
            covered.push_back(e.frames[k].coveredRedrawn);
        }
        auto& part = i < 0 ? effect : i == 0 ? addition : entry;
        part.insert(part.end(), at.begin(), at.end());
        auto& partCpu = i < 0 ? effectCpu : i == 0 ? additionCpu : entryCpu;
        partCpu.insert(partCpu.end(), cpu.begin(), cpu.end());
        if (i < -3) continue;  // the ending effect's frames: only its last ones, the rest in the summary
        std::printf("%6ld %8.2f %8.2f", i, percentile(at, 50), percentile(at, 100));
        for (double share : {percentile(redrawn, 50), percentile(covered, 50)})
            if (share < 0)
                std::printf(" %18s", "straight");
            else
                std::printf(" %17.1f%%", share * 100);
        std::printf("\n");
    }
    std::printf("%-44s %6s %8s %8s %8s %10s %10s %9s %9s\n", "frames (ms)", "count", "median", "p90", "longest",
                "long/p90", "long/empty", "cpu med", "cpu long");
    const std::tuple<const char*, const std::vector<double>*, const std::vector<double>*> parts[] = {
        {"deciding tap until the popup (ending effect)", &effect, &effectCpu},
        {"the frame adding the popup", &addition, &additionCpu},
        {"the popup's entry after it", &entry, &entryCpu},
    };
    for (const auto& [name, ms, cpu] : parts) {
        const double longest = percentile(*ms, 100);
        std::printf("%-44s %6zu %8.2f %8.2f %8.2f %10.2f %10.1f %9.2f %9.2f\n", name, ms->size(), percentile(*ms, 50),
                    percentile(*ms, 90), longest, longest / inPlay.p90, longest / empty.median, percentile(*cpu, 50),
                    percentile(*cpu, 100));
    }
    std::printf("long/p90: the longest against the game in play's p90 step; long/empty: against the empty"
                " scene's median step; cpu: the main thread's processor time; budget %.1f ms\n",
                budget);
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
