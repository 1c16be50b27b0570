// review_screen_bench: the review screen reviewing a 120-ply game at depth 8 while the frame
// loop runs as the program runs it, offscreen.
//
//   bench-review-screen [DEPTH] [PLIES]     (8, 120)
//
// The game is BenchGame.h's. The frame loop is paced at 60 frames a second in real time
// (Director::step with the real time since the last frame, drawing to a 768 x 1366 offscreen
// surface). First the empty scene for five seconds: the reference. Then the ReviewScene of the
// game, its Start button pressed, until the review is done: the whole time and the time per
// move, the gaps between two frames (longest, 99th percentile, median) and the time of one step
// (median, 90th percentile, longest), each beside the empty scene's in the same run, and the
// step of the same screen for three seconds once the review is done (drawing alone). A longest
// gap near 16.7 ms means the main thread never waited for the engine.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include "Classes/data/InfoUtils.h"
#include "Classes/data/StoreKeys.h"
#include "Classes/engine/hash.h"
#include "Classes/scenes/ReviewScene.h"
#include "bench/OffscreenBench.h"
#include "bench/review/BenchGame.h"
#include "platform/scene/Director.h"
#include "platform/scene/Scene.h"

using namespace plat;
using namespace offscreen_bench;

namespace {

struct Loop {
    std::vector<double> gaps;   // ms between two frames
    std::vector<double> steps;  // ms of one Director::step
    double seconds = 0;
};

// Paces frames at 60 a second until done() holds or maxSeconds pass.
template <typename Done>
Loop paced(Done done, double maxSeconds) {
    auto* d = Director::getInstance();
    Loop loop;
    const auto start = Clock::now();
    auto last = start, deadline = start;
    while (!done() && std::chrono::duration<double>(Clock::now() - start).count() < maxSeconds) {
        deadline += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / 60));
        std::this_thread::sleep_until(deadline);
        const auto now = Clock::now();
        const double dt = std::chrono::duration<double>(now - last).count();
        loop.gaps.push_back(dt * 1000);
        last = now;
        const auto t0 = Clock::now();
        d->step(static_cast<float>(dt));
        loop.steps.push_back(msSince(t0));
    }
    loop.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return loop;
}

double maxOf(const std::vector<double>& v) { return v.empty() ? 0 : *std::max_element(v.begin(), v.end()); }
double p99Of(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, v.size() * 99 / 100)];
}

int cellOf(int sq) { return ((sq >> 4) - 3) * 9 + (sq & 15) - 3; }

}  // namespace

int main(int argc, char** argv) {
    const int depth = argc > 1 ? std::atoi(argv[1]) : kReviewDefaultDepth;
    const int plies = argc > 2 ? std::atoi(argv[2]) : 120;
    PreGenInit();
    NewHash(25);
    const std::vector<int> moves = review_bench::benchGame(plies);
    DelHash();

    if (useTemporaryWritableDirectory("bench-review-screen").empty()) return 1;
    auto renderer = startOffscreen("bench-review-screen", {"data", "sound", "hd"});
    if (!renderer) return 1;
    auto* d = Director::getInstance();
    InfoUtils::getInstance()->setStringForKey(store::kGroupBase, store::kHelpShownTime, "1");
    d->runWithScene(Scene::create());
    d->step(1.0f / 60);
    paced([] { return false; }, 1);
    const Loop empty = paced([] { return false; }, 5);

    ReviewScene::Source source;
    for (int mv : moves) source.cells.emplace_back(cellOf(mv & 255), cellOf(mv >> 8));
    RefPtr<ReviewScene> review = ReviewScene::create(source);
    if (!review) {
        std::fprintf(stderr, "bench-review-screen: no review scene\n");
        return 1;
    }
    d->replaceScene(review);
    paced([] { return false; }, 0.5);
    if (review->positionCount() != moves.size() + 1) {
        std::fprintf(stderr, "bench-review-screen: the game does not play (%zu positions)\n", review->positionCount());
        return 1;
    }
    while (review->getDepth() < depth) review->getDepthButton(true)->sendActionsForControlEvents(ControlEvent::TOUCH_UP_INSIDE);
    while (review->getDepth() > depth) review->getDepthButton(false)->sendActionsForControlEvents(ControlEvent::TOUCH_UP_INSIDE);
    review->getActionButton()->sendActionsForControlEvents(ControlEvent::TOUCH_UP_INSIDE);
    const Loop reviewing = paced([&] { return review->getState() != ReviewState::Running; }, 600);
    const bool done = review->getState() == ReviewState::Done;
    // The same screen once the review is done, nothing running: what drawing it costs.
    const Loop still = paced([] { return false; }, 3);

    const Stats emptyGap = summarize(empty.gaps), emptyStep = summarize(empty.steps);
    const Stats gap = summarize(reviewing.gaps), step = summarize(reviewing.steps);
    std::printf("game: %d plies, depth %d, offscreen 768x1366, frames paced at 60 a second\n", plies, review->getDepth());
    std::printf("review %s: %.1f s in all, %.3f s per move, %zu frames drawn meanwhile\n", done ? "done" : "NOT DONE",
                reviewing.seconds, reviewing.seconds / moves.size(), reviewing.gaps.size());
    std::printf("%-34s %9s %9s %9s\n", "gap between two frames (ms)", "median", "p99", "longest");
    std::printf("%-34s %9.1f %9.1f %9.1f\n", "empty scene (reference)", emptyGap.median, p99Of(empty.gaps), maxOf(empty.gaps));
    std::printf("%-34s %9.1f %9.1f %9.1f\n", "review screen, reviewing", gap.median, p99Of(reviewing.gaps),
                maxOf(reviewing.gaps));
    std::printf("%-34s %9s %9s %9s\n", "one Director::step (ms)", "median", "p90", "longest");
    std::printf("%-34s %9.3f %9.3f %9.3f\n", "empty scene (reference)", emptyStep.median, emptyStep.p90, maxOf(empty.steps));
    std::printf("%-34s %9.3f %9.3f %9.3f\n", "review screen, reviewing", step.median, step.p90, maxOf(reviewing.steps));
    const Stats stillStep = summarize(still.steps);
    std::printf("%-34s %9.3f %9.3f %9.3f\n", "review screen, done (no search)", stillStep.median, stillStep.p90,
                maxOf(still.steps));
    std::printf("longest gap against the empty scene's longest: %.2f; against the 1/60 s budget: %.2f\n",
                maxOf(reviewing.gaps) / std::max(1e-9, maxOf(empty.gaps)), maxOf(reviewing.gaps) / (1000.0 / 60));
    const MarkCounts red = review->getReview().counts(true), black = review->getReview().counts(false);
    std::printf("marks: red %d/%d/%d, black %d/%d/%d (inaccuracies/mistakes/blunders)\n", red.inaccuracies,
                red.mistakes, red.blunders, black.inaccuracies, black.mistakes, black.blunders);
    std::fflush(stdout);
    d->replaceScene(Scene::create());
    d->step(1.0f / 60);
    tavrin::waitidle();
    return done ? 0 : 1;
}
