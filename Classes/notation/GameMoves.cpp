#include "Classes/notation/GameMoves.h"

#include <memory>

#include "Classes/engine/position.h"

int moveOfCellPair(int from, int to) {
  if (from < 0 || from > 89 || to < 0 || to > 89 || from == to) return 0;
  auto square = [](int cell) { return COORD_XY(cell % 9 + 3, cell / 9 + 3); };
  return MOVE(square(from), square(to));
}

EndReason endReasonAfter(const PositionStruct &pos, epresult outcome) {
  switch (outcome) {
    case ep_mate:
      return pos.CheckedBy(true) != 0 ? EndReason::Checkmate : EndReason::NoMove;
    case ep_red_win:
    case ep_black_win:
      return EndReason::Perpetual;
    case ep_draw:
      if (pos.RepStatus(3) > 0) return EndReason::Repetition;
      if ((pos.dwBitPiece & BOTH_BITPIECE(0xFFE0)) == 0) return EndReason::NoAttackers;
      if (pos.LastMove().CptDrw <= -NOCAP_LIMIT) return EndReason::NoCapture;
      return EndReason::Length;
    default:
      return EndReason::None;
  }
}

std::vector<ShownMove> shownMoves(const std::vector<std::pair<int, int>> &cellMoves, Notation notation,
                                  const std::string &startFen) {
  std::vector<ShownMove> out;
  auto pos = std::make_unique<PositionStruct>();
  pos->FromFen(startFen.empty() ? cszStartFen : startFen.c_str());
  for (const auto &[from, to] : cellMoves) {
    const int mv = moveOfCellPair(from, to);
    if (mv == 0 || pos->nMoveNum >= MAX_MOVE_NUM - 1) break;
    if (!pos->LegalMove(mv)) break;
    ShownMove shown;
    shown.text = moveText(*pos, mv, notation);
    shown.capture = pos->ucpcSquares[DST(mv)] != 0;
    shown.outcome = tavrin::play(*pos, mv);
    if (shown.outcome == ep_illegal) break;
    shown.reason = endReasonAfter(*pos, shown.outcome);
    out.push_back(std::move(shown));
    if (out.back().ends()) break;
  }
  return out;
}
