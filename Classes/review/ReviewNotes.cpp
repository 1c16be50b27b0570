/*
 * Writes a review out as text. reviewNotes replays the game beside its scores, because a move can
 * be put into notation only on the board it is played from; lineText does the same for an engine
 * line. Both play on a position of their own.
 */
#include "Classes/review/ReviewNotes.h"

#include <memory>

#include "Classes/engine/position.h"
#include "Classes/notation/Fen.h"

std::string evalComment(const PositionScore &score) {
  if (!score.searched) return "";
  std::string text = "[%eval " + scoreText(score.redScore);
  if (score.depth > 0) text += "," + std::to_string(score.depth);
  return text + "]";
}

std::vector<MoveNote> reviewNotes(const GameReview &review, const std::string &startFen, Notation notation) {
  std::vector<MoveNote> notes(review.moves.size());
  auto pos = std::make_unique<PositionStruct>();
  FenCounters counters;
  std::string error;
  // A start that does not read gives an empty list, not one blank note per move, so check the size
  // before indexing by ply.
  if (!readFen(startFen.empty() ? std::string(cszStartFen) : startFen, *pos, counters, error)) return {};
  for (size_t i = 0; i < review.moves.size() && i + 1 < review.positions.size(); i++) {
    const PositionScore &before = review.positions[i];
    const PositionScore &after = review.positions[i + 1];
    MoveNote &note = notes[i];
    if (i < review.marks.size()) note.glyph = markGlyph(review.marks[i]);
    note.comment = evalComment(after);
    // The best move is written only if it differs from the move played and is legal here; this
    // must come before MakeMove changes the board.
    if (before.searched && before.bestMove != 0 && before.bestMove != review.moves[i] && pos->LegalMove(before.bestMove)) {
      if (!note.comment.empty()) note.comment += " ";
      note.comment += "best " + moveText(*pos, before.bestMove, notation);
    }
    // Near the limit of the move record SetIrrev is called so that the replay can go on; lineText
    // stops at the same count instead.
    if (pos->nMoveNum >= MAX_MOVE_NUM - 1) pos->SetIrrev();
    // Notes after a move that fails stay blank, but the list keeps its full length.
    if (!pos->MakeMove(review.moves[i])) break;
  }
  return notes;
}

std::string lineText(const PositionStruct &start, const std::vector<int> &line, Notation notation) {
  auto pos = std::make_unique<PositionStruct>(start);
  std::string text;
  for (int mv : line) {
    if (pos->nMoveNum >= MAX_MOVE_NUM - 1 || !pos->LegalMove(mv)) break;
    std::string move = moveText(*pos, mv, notation);
    // The text was taken before the move but is added only once the move has played.
    if (!pos->MakeMove(mv)) break;
    if (!text.empty()) text += ' ';
    text += move;
  }
  return text;
}
