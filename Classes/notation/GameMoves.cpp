#include "Classes/notation/GameMoves.h"

#include <algorithm>
#include <memory>

#include "Classes/engine/position.h"

int moveOfCellPair(int from, int to) {
  if (from < 0 || from > 89 || to < 0 || to > 89 || from == to) return 0;
  auto square = [](int cell) { return COORD_XY(cell % 9 + 3, cell / 9 + 3); };
  return MOVE(square(from), square(to));
}

namespace {

// Whether the side that loses by the repetition rule repeated the position by checking (else by
// chasing): the check and chase marks of the plies since the position first stood, gathered per
// side as the rule gathers them (PositionStruct::RepStatus). The loser's mark is the larger one,
// and after the rule's normalisation it is the check bit alone or the chase bits.
bool repeatedByCheck(const PositionStruct &pos) {
  uint32_t dwMoverMask = 0x1FFFF, dwOtherMask = 0x1FFFF;
  bool bOtherSide = false;  // the last ply was made by the side not to move: the mover
  int nRecur = 3;
  for (int i = pos.nMoveNum - 1; i > 0; i--) {
    const RollbackStruct &rbs = pos.rbsList[i];
    if (rbs.mvs.wmv == 0 || rbs.mvs.CptDrw > 0) break;
    uint32_t &dwMask = bOtherSide ? dwOtherMask : dwMoverMask;
    const int nChkChs = rbs.mvs.ChkChs;
    dwMask = nChkChs == 0 ? 0 : nChkChs > 0 ? (dwMask & 0x10000) : (dwMask & (uint32_t(1) << -nChkChs));
    if (bOtherSide && rbs.zobr.dwLock0 == pos.zobr.dwLock0 && rbs.zobr.dwLock1 == pos.zobr.dwLock1 && --nRecur == 0)
      break;
    bOtherSide = !bOtherSide;
  }
  auto normal = [](uint32_t dwMask) { return (dwMask & 0xFFFF) != 0 ? 0xFFFFu : dwMask; };
  return std::max(normal(dwMoverMask), normal(dwOtherMask)) == 0x10000;
}

}  // namespace

EndReason endReasonAfter(const PositionStruct &pos, epresult outcome) {
  switch (outcome) {
    case ep_mate:
      return pos.CheckedBy(true) != 0 ? EndReason::Checkmate : EndReason::NoMove;
    case ep_red_win:
    case ep_black_win:
      return repeatedByCheck(pos) ? EndReason::PerpetualCheck : EndReason::PerpetualChase;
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
