// The game the review benchmarks review: six random legal plies from a fixed seed, then the
// engine against itself at depth 3 without the book, retried with the next seed until it
// reaches the plies asked for without ending. Played on the engine's own record, before any run
// of the facade (PreGenInit and a hash table first).
#pragma once

#include <cstdint>
#include <vector>

#include "Classes/engine/facade.h"
#include "Classes/engine/search.h"

namespace review_bench {

struct Random {
  uint64_t state;
  uint32_t next() {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return static_cast<uint32_t>(state >> 16);
  }
};

// A game of plies plies that does not end, played on the engine's own record (before any run).
inline std::vector<int> benchGame(int plies) {
  for (uint64_t seed = 1;; seed++) {
    Random random{0x9E3779B97F4A7C15ull * seed};
    PositionStruct &pos = Search.pos;
    pos.FromFen(cszStartFen);
    pos.PreEvaluate();
    Search.szBookPath[0] = '\0';
    std::vector<int> moves;
    bool ended = false;
    while (static_cast<int>(moves.size()) < plies && !ended) {
      int mv = 0;
      if (moves.size() < 6) {
        MoveStruct list[MAX_GEN_MOVES];
        int n = pos.GenAllMoves(list);
        std::vector<int> legal;
        for (int i = 0; i < n; i++) {
          if (pos.MakeMove(list[i].wmv)) {
            pos.UndoMakeMove();
            legal.push_back(list[i].wmv);
          }
        }
        if (!legal.empty()) mv = legal[random.next() % legal.size()];
      } else {
        SearchMain(3);
        mv = Search.mvResult;
      }
      epresult result = mv == 0 ? ep_mate : tavrin::play(pos, mv);
      moves.push_back(mv);
      ended = result >= ep_mate && result <= ep_draw;
    }
    if (!ended) return moves;
  }
}


}  // namespace review_bench
