/*
 * Replays games and engine lines from FEN text, so that callers handle only strings and move
 * codes. Each call builds its own position and keeps nothing afterwards.
 */
#include "Classes/review/ReviewPositions.h"

#include <memory>

#include "Classes/engine/position.h"
#include "Classes/notation/Fen.h"
#include "Classes/review/ReviewNotes.h"

std::vector<std::string> positionFens(const std::vector<int> &moves, const std::string &startFen) {
  auto pos = std::make_unique<PositionStruct>();
  if (startFen.empty()) {
    pos->FromFen(cszStartFen);
  } else {
    FenCounters counters;
    std::string error;
    if (!readFen(startFen, *pos, counters, error)) return {};
  }
  // The start goes in first, so entry i is the board before move i and the last entry follows the
  // last move played.
  std::vector<std::string> fens{writeFen(*pos)};
  for (int mv : moves) {
    if (pos->nMoveNum >= MAX_MOVE_NUM - 1) pos->SetIrrev();
    // Legality is checked before MakeMove, so a bad move ends the list early and the result is
    // shorter than moves.size() + 1.
    if (!pos->LegalMove(mv) || !pos->MakeMove(mv)) break;
    fens.push_back(writeFen(*pos));
  }
  return fens;
}

std::string lineTextAt(const std::string &fen, const std::vector<int> &line, Notation notation) {
  auto pos = std::make_unique<PositionStruct>();
  FenCounters counters;
  std::string error;
  if (!readFen(fen, *pos, counters, error)) return "";
  return lineText(*pos, line, notation);
}
