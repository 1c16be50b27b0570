// guard_probe: how often the move the think-time guard plays (the best root move searched so far,
// as Stop() leaves it) differs from the deepest completed iteration's best move, over the positions
// of a selfplay log where the guard ended A's search. With "verify", each position where the two
// differ is searched again to depth 10 without the guard, and the line tells which of the two moves
// (if either) the full search plays; "verify-all" does that at every position, which tells how
// often the guarded move is not the one an unguarded search plays.
//   guard_probe LOG [limit-ms] [max-positions] [verify|verify-all]

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Classes/engine/hash.h"
#include "Classes/engine/iccs.h"
#include "Classes/engine/position.h"
#include "Classes/engine/pregen.h"
#include "Classes/engine/search.h"
#include "Classes/engine/thinkguard.h"

int main(int argc, char **argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: guard_probe LOG [limit-ms] [max-positions] [verify|verify-all]\n");
    return 2;
  }
  int nLimitMs = argc > 2 ? std::atoi(argv[2]) : THINK_LIMIT_MS;
  int nMax = argc > 3 ? std::atoi(argv[3]) : 30;
  const std::string strMode = argc > 4 ? argv[4] : "";
  const bool bVerifyAll = strMode == "verify-all", bVerify = bVerifyAll || strMode == "verify";
  int nFullGuard = 0, nFullStop = 0, nFullNeither = 0;  // where the two differ
  int nVerified = 0, nFullIsPlayed = 0;                  // all verified positions
  PreGenInit();
  NewHash(25);
  Search.szBookPath[0] = '\0';
  std::ifstream in(argv[1]);
  std::string strLine;
  int nPositions = 0, nDiffer = 0, nStopped = 0;
  while (nPositions < nMax && std::getline(in, strLine)) {
    size_t nMoves = strLine.find(" moves:"), nTimes = strLine.find(" times:");
    if (nMoves == std::string::npos || nTimes == std::string::npos) continue;
    std::vector<std::string> moves, times;
    std::stringstream sm(strLine.substr(nMoves + 7, nTimes - nMoves - 7)), st(strLine.substr(nTimes + 7));
    for (std::string s; sm >> s;) moves.push_back(s);
    for (std::string s; st >> s;) times.push_back(s);
    size_t nOpening = moves.size() >= times.size() ? moves.size() - times.size() : 0;
    for (size_t i = 0; i < times.size() && nPositions < nMax; i++) {
      if (times[i][0] != 'A' || times[i].find('g') == std::string::npos) continue;
      Search.pos.FromFen(cszStartFen);
      for (size_t j = 0; j < nOpening + i; j++) Search.pos.MakeMove(IccsToMove(moves[j]));
      Search.pos.PreEvaluate();
      Search.bStopRequest = false;
      GuardedSearchResult result = GuardedSearchMain(10, nLimitMs);
      if (!result.bStopped) continue;
      nStopped++;
      int mvStop = result.mv, mvCompleted = result.mvCompleted;
      bool bDiffer = mvStop != mvCompleted;
      nDiffer += bDiffer;
      nPositions++;
      std::string strFull;
      if (bVerifyAll || (bVerify && bDiffer)) {
        int mvFull = GuardedSearchMain(10, 0).mv;
        nVerified++;
        nFullIsPlayed += mvFull == mvStop;
        if (bDiffer) {
          nFullGuard += mvFull == mvCompleted;
          nFullStop += mvFull == mvStop;
          nFullNeither += mvFull != mvCompleted && mvFull != mvStop;
        }
        strFull = ", depth 10 plays " + MoveToIccs(mvFull);
      }
      std::printf("%s ply %zu: depth %d, completed %s, Stop %s%s%s\n", strLine.substr(0, strLine.find(' ', 5)).c_str(),
                  nOpening + i + 1, result.nCompletedDepth, MoveToIccs(mvCompleted).c_str(),
                  MoveToIccs(mvStop).c_str(), bDiffer ? "  (differs)" : "", strFull.c_str());
      std::fflush(stdout);
    }
  }
  std::printf("positions stopped by the guard: %d; Stop's move differs from the completed iteration's in %d\n",
              nStopped, nDiffer);
  if (bVerify)
    std::printf("where they differ, depth 10 plays the completed iteration's move %d times, Stop's %d, another %d\n",
                nFullGuard, nFullStop, nFullNeither);
  if (bVerifyAll)
    std::printf("of all %d positions, depth 10 plays the move the guard plays (Stop's) in %d\n", nVerified,
                nFullIsPlayed);
  return 0;
}
