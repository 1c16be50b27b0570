// How the history list fares with a full store: 101 saved games of 300 moves each.
//
//   bench-history [frames] [opens]     default 600 scroll frames, 20 openings of each list
//
// 1. Opening: HistoryScene::create (reading the saved games and building the view) plus the
//    first frame that shows it, with 101 long games stored, against the same with no games, in
//    the same run: median and 90th percentile in milliseconds.
// 2. Scrolling: one Director::step (scheduler, actions, drawing) while a finger drags the list of
//    101 games up and down at 1200 points a second, against an empty scene, the list without
//    games and the full list at rest, measured in the same run: median and 90th percentile, and
//    the ratio to the empty scene.
//
// The games are played from the start position through the engine facade with random legal
// moves that do not end the game (a fixed seed), and stored as the game scene stores them. The
// writable directory is a fresh temporary folder; nothing of the user's is read or written.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

#include "Classes/data/CommonUtils.h"
#include "Classes/data/InfoUtils.h"
#include "Classes/data/Player.h"
#include "Classes/data/StoreKeys.h"
#include "Classes/engine/facade.h"
#include "Classes/scenes/HistoryScene.h"
#include "platform/base/FileUtils.h"
#include "platform/base/Value.h"
#include "platform/scene/Director.h"
#include "platform/scene/EventDispatcher.h"
#include "platform/scene/Scene.h"
#include "platform/ui/SpriteFrame.h"
#include "platform/ui/TableView.h"
#include "platform/video/sdl/SdlRenderer.h"

#include "bench/OffscreenBench.h"

using namespace plat;
using namespace offscreen_bench;

namespace {

constexpr float kDt = kFrameSeconds;

// One game of `plies` random legal moves that never end it; false when the random walk got
// stuck (every move would end the game).
bool randomGame(std::mt19937& rng, int plies, std::vector<int>& cells) {
    cells.clear();
    tavrin::start(FileUtils::getInstance()->fullPathOf("book").c_str());
    bool ok = true;
    for (int n = 0; n < plies && ok; ++n) {
        std::vector<int> candidates;
        for (int r = 0; r < 10; ++r)
            for (int c = 0; c < 9; ++c)
                for (int mv : tavrin::allmoves(c, r)) candidates.push_back(mv);
        std::shuffle(candidates.begin(), candidates.end(), rng);
        ok = false;
        for (int mv : candidates) {
            epresult e = tavrin::move(mv, nullptr);
            if (e == ep_illegal || e == ep_none) continue;
            if (e >= ep_mate && e <= ep_draw) {
                tavrin::undo();
                continue;
            }
            int c1, r1, c2, r2;
            tavrin::mvinboard(mv, c1, r1, c2, r2);
            cells.push_back(r1 * 9 + c1);
            cells.push_back(r2 * 9 + c2);
            ok = true;
            break;
        }
    }
    tavrin::end();
    return ok;
}

Value record(int k, const std::vector<int>& cells) {
    char header[160];
    std::snprintf(header, sizeof header, "%d|%d|%d|%f|%f|%d|%lld", k % 4 == 3 ? 1 : 0, 1 + k % 10, k % 2,
                  600.5 + k, 700.25 + k, k % 3, 1767225600LL + 3600LL * k);
    ValueVector moves;
    for (size_t i = 0; i + 1 < cells.size(); i += 2)
        moves.emplace_back(CommonUtils::encrypt(std::to_string(cells[i]) + "," + std::to_string(cells[i + 1])));
    ValueVector r;
    r.emplace_back(CommonUtils::encrypt(header));
    r.emplace_back(std::move(moves));
    return Value(std::move(r));
}

// Opens a history list `times` times: create plus the first frame, in ms.
std::vector<double> openings(int times) {
    auto* d = Director::getInstance();
    std::vector<double> ms;
    for (int i = 0; i < times; ++i) {
        d->replaceScene(Scene::create());
        d->step(kDt);
        auto t0 = Clock::now();
        RefPtr<HistoryScene> h = HistoryScene::create();
        d->replaceScene(h);
        d->step(kDt);
        ms.push_back(msSince(t0));
    }
    return ms;
}

std::vector<double> idleFrames(int frames) { return timeSteps(frames); }

// A finger dragging the list: down the list and back, 20 points a frame, lifted and put down
// again at each turn.
std::vector<double> scrollFrames(HistoryScene* h, int frames) {
    auto* d = Director::getInstance();
    EventDispatcher* ev = d->getEventDispatcher();
    TableView* table = h->getTableView();
    const Size view = table->getViewSize();
    const Vec2 bottom = table->convertToWorldSpace({view.width / 2, view.height * 0.1f});
    const Vec2 top = table->convertToWorldSpace({view.width / 2, view.height * 0.9f});
    std::vector<double> ms;
    float y = bottom.y;
    float dir = 1;
    ev->touchBegan(1, {bottom.x, y});
    for (int i = 0; i < frames; ++i) {
        y += dir * 20;
        bool turn = y >= top.y || y <= bottom.y;
        auto t0 = Clock::now();
        ev->touchMoved(1, {bottom.x, y});
        if (turn) ev->touchEnded(1, {bottom.x, y});
        d->step(kDt);
        ms.push_back(msSince(t0));
        if (turn) {
            // At an end of the list the finger turns around.
            const Vec2 o = table->getContentOffset();
            if (dir > 0 && o.y >= table->maxContainerOffset().y - 1) dir = -1;
            else if (dir < 0 && o.y <= table->minContainerOffset().y + 1) dir = 1;
            y = dir > 0 ? bottom.y : top.y;
            ev->touchBegan(1, {bottom.x, y});
        }
    }
    ev->touchEnded(1, {bottom.x, y});
    return ms;
}

}  // namespace

int main(int argc, char** argv) {
    int frames = argc > 1 ? std::atoi(argv[1]) : 600;
    int opens = argc > 2 ? std::atoi(argv[2]) : 20;
    frames = std::max(frames, 10);
    opens = std::max(opens, 3);
    const std::string home = useTemporaryWritableDirectory("bench-history");
    if (home.empty()) return 1;
    auto renderer = startOffscreen("bench-history", {"data", "sound", "hd"});
    if (!renderer) return 1;
    auto* d = Director::getInstance();
    d->runWithScene(Scene::create());
    d->step(kDt);

    // References: an empty scene, and the list without games.
    idleFrames(60);
    Stats empty = summarize(idleFrames(frames));
    openings(3);
    Stats openEmpty = summarize(openings(opens));
    idleFrames(60);
    Stats restEmpty = summarize(idleFrames(frames));

    // 101 games of 300 moves.
    std::mt19937 rng(20261223);
    std::vector<int> cells;
    auto t0 = Clock::now();
    for (int k = 0; k < 101; ++k) {
        while (!randomGame(rng, 300, cells)) {
        }
        Player::recordGame(record(k, cells));
    }
    tavrin::waitidle();
    const double fillMs = msSince(t0);
    const size_t stored = Player::getRecordGame().size();
    std::error_code ec;
    const auto fileBytes = std::filesystem::file_size(std::string(home) + "/VarneshInfoGame.plist", ec);

    openings(3);
    Stats openFull = summarize(openings(opens));
    auto* h = dynamic_cast<HistoryScene*>(d->getRunningScene());
    if (!h || h->getTableView()->numberOfCells() != 101) {
        std::fprintf(stderr, "bench-history: the list does not show 101 games\n");
        return 1;
    }
    idleFrames(60);
    Stats rest = summarize(idleFrames(frames));
    scrollFrames(h, 60);
    Stats scroll = summarize(scrollFrames(h, frames));

    std::printf("history list, offscreen 768x1366; %zu games of 300 moves stored (Game group file %lld bytes, "
                "stored in %.0f ms)\n",
                stored, ec ? -1LL : static_cast<long long>(fileBytes), fillMs);
    std::printf("%-48s %8s %8s %8s\n", "opening (create + first frame), ms", "median", "p90", "ratio");
    std::printf("%-48s %8.3f %8.3f %8.2f\n", "  no games (reference)", openEmpty.median, openEmpty.p90, 1.0);
    std::printf("%-48s %8.3f %8.3f %8.2f\n", "  101 games of 300 moves", openFull.median, openFull.p90,
                openFull.median / openEmpty.median);
    std::printf("%-48s %8s %8s %8s\n", "frame (Director::step), ms", "median", "p90", "ratio");
    std::printf("%-48s %8.3f %8.3f %8.2f\n", "  empty scene (reference)", empty.median, empty.p90, 1.0);
    std::printf("%-48s %8.3f %8.3f %8.2f\n", "  history list without games, at rest", restEmpty.median, restEmpty.p90,
                restEmpty.median / empty.median);
    std::printf("%-48s %8.3f %8.3f %8.2f\n", "  101 games, at rest", rest.median, rest.p90, rest.median / empty.median);
    std::printf("%-48s %8.3f %8.3f %8.2f\n", "  101 games, dragged at 1200 points/s", scroll.median, scroll.p90,
                scroll.median / empty.median);
    std::printf("p90 while scrolling against the 1/60 s budget: %.3f\n", scroll.p90 / (1000.0 / 60));
    std::fflush(stdout);

    d->replaceScene(Scene::create());
    d->step(kDt);
    Director::destroyInstance();
    std::filesystem::remove_all(home, ec);
    return 0;
}
