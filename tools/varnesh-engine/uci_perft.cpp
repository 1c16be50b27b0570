// "go perft <n>": the number of move paths of length n, split by root move.
#include <charconv>
#include <string>

#include "Classes/engine/iccs.h"
#include "Classes/engine/perft.h"
#include "tools/varnesh-engine/uci_dispatch.h"

namespace {

constexpr int kMaxPerftDepth = 10;

void HandlePerft(const uci::Tokens &args) {
  int nDepth = 0;
  // from_chars must stop at the word's end, so "3x" is refused. A number too large for int leaves
  // nDepth at 0, which the range check catches.
  if (args.size() != 1 ||
      std::from_chars(args[0].data(), args[0].data() + args[0].size(), nDepth).ptr !=
          args[0].data() + args[0].size() ||
      nDepth < 1 || nDepth > kMaxPerftDepth) {
    uci::SendInfo("go perft needs a depth from 1 to " + std::to_string(kMaxPerftDepth));
    return;
  }
  // Moves are played on the session's own position, so each one made has to be undone before the
  // next.
  PositionStruct &pos = uci::CurrentSession().pos;
  MoveStruct mvs[MAX_GEN_MOVES];
  int nGenMoves = pos.GenAllMoves(mvs);
  int64_t nTotal = 0;
  for (int i = 0; i < nGenMoves; i++) {
    int mv = mvs[i].wmv;
    // A refused move skips both the count and UndoMakeMove.
    if (!pos.MakeMove(mv)) continue;
    // The root move uses one ply, so "go perft 1" calls Perft with 0.
    int64_t nNodes = Perft(pos, nDepth - 1);
    pos.UndoMakeMove();
    nTotal += nNodes;
    uci::Send(MoveToIccs(mv) + ": " + std::to_string(nNodes));
  }
  uci::Send("Nodes searched: " + std::to_string(nTotal));
}

void Register() { uci::AddGoMode("perft", HandlePerft); }

const uci::Registration kRegistration(Register);

}  // namespace
