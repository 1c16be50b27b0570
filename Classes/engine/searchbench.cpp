/*
 * Searches a fixed list of positions one after another and adds up nodes and time. RunBench sets
 * up the tables and the shared Search object once, then loads, searches and counts each position
 * in list order. All work goes through that one Search object, which is why a second search must
 * not run beside it.
 */
#include "Classes/engine/searchbench.h"

#include <chrono>

#include "Classes/engine/hash.h"
#include "Classes/engine/search.h"

const char *const cszBenchFens[] = {
    // openings
    "rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNR w",
    "rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C2C4/9/RNBAKABNR b",
    "rnbaka1r1/9/1c1C2n2/p1p1p1p1p/2b6/6P2/P1P1P3P/4C2cN/4A4/RNB1KABR1 w",
    "2baka1nr/7r1/n3bc3/p1p5p/4p1p2/5C2P/PcP1P1P2/R6CR/9/1NBAKABN1 w",
    "rnba1abnr/3k5/8c/p1p1C3p/4C4/9/P1P1c1P1P/9/9/RNBAKABNR w",
    "rnbakabn1/5r3/9/p1p1p1p1p/4c4/1C7/P1P1P1P1P/4K1NC1/9/RNBA1AB1R w",
    "rn1akab1r/9/1c2bRn2/p1p1p3p/6p2/9/P1P1P3P/3CC4/9/1NBAKABR1 w",
    "rn1a1abnr/4k4/9/p1p1C1p1p/6b2/1cP1P4/P2c2P1P/4C3R/2N6/R1BAKABN1 w",
    "3akabn1/3n4r/1c2b2c1/p3p1p1p/2r6/6P2/PC2P3P/2N3N1C/8R/R1BAKAB2 w",
    // middlegames
    "2baka3/2r2n3/2n1bR3/p1p1p1p1p/9/2P3P2/P1N1c3P/3AC3N/4A4/2B1K1B2 w",
    "2baka3/9/n3b4/pc2r2rp/2p1p1p2/7cP/P1PNP1P2/1R2C2R1/9/2BAKABN1 w",
    "3rkab2/1CR1a3r/3cb4/p3n2Rp/2p6/2P3p2/P3P3P/N8/9/2BAKAB2 w",
    "rn1a1ab2/1R7/3k5/p1p1nCp1p/6b2/2Pc3r1/P2NN1P1P/3C4R/4A4/2B1KAB2 w",
    "2bakabr1/9/2n6/p3p1p1p/2p3c2/4P4/P2R4P/1r2C3B/3R1N3/2BAKA3 w",
    "2b1ka3/1c2a4/4b4/p1n4rp/2p3p2/5R1CP/P5P2/1R6N/4A4/2rAK1B2 b",
    "1C2kab2/4a4/1PR1b4/p7p/2cr5/5p3/P3P3P/N3B4/4A4/3AK1B2 b",
    "C1Rakab2/9/4P4/p4N2p/9/P3P4/5rp1P/4B4/4A4/1c1AK1B2 w",
    // endgames
    "4ka3/4a4/4b4/p3r3p/5N3/2n5P/P8/5R3/4A4/3AK4 w",
    "4kab2/4a4/4b4/3R4p/p1n6/8P/9/4B4/2p1A4/3AK4 w",
    "4ka3/4a4/8b/4R4/9/8P/P8/9/5K3/8r w",
    "3k5/4a4/3a5/9/9/9/9/9/4R4/4K4 w",
    "3k5/9/9/9/4P4/9/9/9/9/4K4 w",
};
// The array's bound is known only here; the header's extern declaration has none, so other files
// need this count.
const int nBenchFens = sizeof(cszBenchFens) / sizeof(cszBenchFens[0]);

// i is not checked and must lie in 0 to nBenchFens - 1.
void LoadBenchPosition(int i) {
  Search.pos.FromFen(cszBenchFens[i]);
  Search.pos.PreEvaluate();
}

BenchResult RunBench(int nDepth) {
  // The set-up comes before the clock starts, so it does not count in nMillis.
  PreGenInit();
  NewHash(BENCH_HASH_SCALE);
  Search.szBookPath[0] = '\0';
  Search.nCheckMask = 4095;
  // Cleared once, not per position.
  Search.bStopRequest = false;
  BenchResult result;
  auto tStart = std::chrono::steady_clock::now();
  for (int i = 0; i < nBenchFens; i++) {
    LoadBenchPosition(i);
    SearchMain(nDepth);
    result.nNodes += SearchNodes();
  }
  // The cast drops fractions: 1999 microseconds give 1.
  result.nMillis = std::chrono::duration_cast<std::chrono::milliseconds>(
                       std::chrono::steady_clock::now() - tStart)
                       .count();
  return result;
}
