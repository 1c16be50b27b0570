// review_bench: how long the review of a 120-ply game takes, and whether the thread that asks for
// it stays free.
//
//   review_bench [DEPTH] [PLIES]     (8, 120)
//
// The game: six random legal plies from a fixed seed, then the engine against itself at depth 3
// without the book, retried with the next seed until it reaches PLIES plies without ending. The
// review (ReviewRun, every position on the facade's worker under the 5 s guard) is timed while a
// stand-in for the frame loop polls its progress every 16 ms and records the longest gap between
// two polls. The reference in the same run is the bare search of the same positions at the same
// depth under the same guard on the calling thread (GuardedSearchMain): the ratio says what the
// review costs on top of the searches themselves.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

#include "Classes/engine/facade.h"
#include "Classes/engine/hash.h"
#include "Classes/engine/search.h"
#include "Classes/engine/thinkguard.h"
#include "Classes/review/ReviewRun.h"
#include "bench/review/BenchGame.h"

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

}  // namespace

int main(int argc, char **argv) {
  const int depth = argc > 1 ? std::atoi(argv[1]) : kReviewDefaultDepth;
  const int plies = argc > 2 ? std::atoi(argv[2]) : 120;
  PreGenInit();
  NewHash(25);
  std::vector<int> moves = review_bench::benchGame(plies);
  DelHash();

  // The reference: the bare guarded searches of the same positions, one after another.
  tavrin::start("");
  Clock::time_point t0 = Clock::now();
  {
    std::lock_guard<std::mutex> lock(tavrin::mtx);  // nothing else searches now
    auto pos = std::make_unique<PositionStruct>();
    pos->FromFen(cszStartFen);
    for (size_t i = 0; i <= moves.size(); i++) {
      Search.pos = *pos;
      Search.szBookPath[0] = '\0';
      GuardedSearchMain(depth, tavrin::thinklimit());
      if (i < moves.size()) tavrin::play(*pos, moves[i]);
    }
  }
  const double bare = secondsSince(t0);
  tavrin::end();
  tavrin::waitidle();

  tavrin::start("");
  std::string why;
  t0 = Clock::now();
  std::shared_ptr<ReviewRun> run = ReviewRun::begin("", moves, depth, why);
  if (!run) {
    std::fprintf(stderr, "review_bench: %s\n", why.c_str());
    return 1;
  }
  double longestGap = 0;
  Clock::time_point lastPoll = Clock::now();
  while (!run->progress().finished) {
    std::this_thread::sleep_for(std::chrono::milliseconds(16));
    double gap = secondsSince(lastPoll);
    if (gap > longestGap) longestGap = gap;
    lastPoll = Clock::now();
  }
  const double reviewed = secondsSince(t0);
  GameReview review = run->review();
  int stopped = 0, endedEarly = 0;
  for (const PositionScore &score : review.positions) {
    if (score.stopped) stopped++;
    if (!score.stopped && score.depth < depth) endedEarly++;
  }
  tavrin::end();
  tavrin::waitidle();

  std::printf("game: %d plies, %zu positions, depth %d, guard %d ms\n", plies, review.positions.size(), depth,
              tavrin::thinklimit());
  std::printf("bare searches:  %.2f s (%.3f s per position)\n", bare, bare / review.positions.size());
  std::printf("review:         %.2f s (%.3f s per move)   ratio %.3f\n", reviewed, reviewed / moves.size(),
              reviewed / bare);
  std::printf("positions cut by the guard: %d; done before the depth (a mate, one move, the end): %d\n", stopped,
              endedEarly);
  std::printf("longest gap between two polls of the asking thread: %.1f ms (polls every 16 ms)\n",
              longestGap * 1000);
  MarkCounts red = review.counts(true), black = review.counts(false);
  std::printf("marks: red %d/%d/%d, black %d/%d/%d (inaccuracies/mistakes/blunders)\n", red.inaccuracies,
              red.mistakes, red.blunders, black.inaccuracies, black.mistakes, black.blunders);
  return 0;
}
