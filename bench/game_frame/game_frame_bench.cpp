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
//
// The writable directory is a fresh temporary folder; nothing of the user's is read or written.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "Classes/data/CommonUtils.h"
#include "Classes/data/InfoUtils.h"
#include "Classes/data/StoreKeys.h"
#include "Classes/engine/facade.h"
#include "Classes/popups/ShopLayer.h"
#include "Classes/scenes/BoardView.h"
#include "Classes/scenes/GameScene.h"
#include "platform/base/FileUtils.h"
#include "platform/base/Value.h"
#include "platform/scene/Director.h"
#include "platform/scene/Scene.h"
#include "platform/ui/SpriteFrame.h"
#include "platform/video/sdl/SdlRenderer.h"

#include "bench/OffscreenBench.h"

using namespace plat;
using namespace offscreen_bench;

namespace {

// Steps with a fixed dt until cond holds (at most `frames`).
template <typename F>
bool stepUntil(F cond, int frames) {
    auto* d = Director::getInstance();
    for (int i = 0; i < frames; ++i) {
        if (cond()) return true;
        d->step(1.0f / 60);
    }
    return cond();
}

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

}  // namespace

int main(int argc, char** argv) {
    int frames = argc > 1 ? std::atoi(argv[1]) : 600;
    if (frames < 10) frames = 10;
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
    std::fflush(stdout);

    d->replaceScene(Scene::create());
    d->step(1.0f / 60);
    tavrin::waitidle();
    Director::destroyInstance();
    std::error_code ec;
    std::filesystem::remove_all(home, ec);
    return moved ? 0 : 1;
}
