// helper_bench [depth]
//
// What the helper thread gives a search: every position of the bench suite searched to the depth
// (default 10) from a cleared table with one thread, then with two (SearchMain's helper), each
// position one after the other with both, so that both meet the same machine. Prints per position
// and in total the time to depth of each and the ratio one / two (above 1: the helper helps), and
// how often the two chose the same move. The search with two threads is not reproducible run for
// run; the one with one thread is bench's.
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "Classes/engine/hash.h"
#include "Classes/engine/search.h"
#include "Classes/engine/searchbench.h"

namespace {

using Clock = std::chrono::steady_clock;

// Milliseconds to search bench position i to nDepth with nThreads; the move in *lpmv.
double TimeToDepth(int i, int nDepth, int nThreads, int *lpmv) {
  LoadBenchPosition(i);
  auto t0 = Clock::now();
  SearchMain(nDepth, TableUse::kFresh, nThreads);
  *lpmv = Search.mvResult;
  return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

}  // namespace

int main(int argc, char **argv) {
  int nDepth = argc > 1 ? std::atoi(argv[1]) : 10;
  if (nDepth < 1 || nDepth > 20) {
    std::fprintf(stderr, "usage: helper_bench [depth 1..20]\n");
    return 2;
  }
  PreGenInit();
  NewHash(25);
  Search.szBookPath[0] = '\0';
  double dOne = 0, dTwo = 0;
  int nSame = 0;
  std::printf("depth %d, %d positions: ms with one thread, with two, ratio\n", nDepth, nBenchFens);
  for (int i = 0; i < nBenchFens; i++) {
    int mvOne = 0, mvTwo = 0;
    double one = TimeToDepth(i, nDepth, 1, &mvOne);
    double two = TimeToDepth(i, nDepth, 2, &mvTwo);
    dOne += one;
    dTwo += two;
    nSame += mvOne == mvTwo;
    std::printf("%2d  %9.1f  %9.1f  %5.2f%s\n", i, one, two, two > 0 ? one / two : 0.0,
                mvOne == mvTwo ? "" : "  other move");
  }
  std::printf("total  %9.1f  %9.1f  ratio %.2f; the same move in %d of %d\n", dOne, dTwo,
              dTwo > 0 ? dOne / dTwo : 0.0, nSame, nBenchFens);
  DelHash();
  return 0;
}
