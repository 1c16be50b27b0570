/*
 * Turns a review into text and back. Writing is plain joining; reading splits by "|", then ";",
 * then "," and last by spaces, with each number held to a range before it is stored. Only when
 * every field has been read is the game replayed on an engine position to test the moves, and only
 * after that are the marks worked out.
 */
#include "Classes/review/ReviewText.h"

#include <charconv>
#include <string_view>

#include <memory>

#include "Classes/engine/position.h"
#include "Classes/notation/Fen.h"

namespace {

constexpr const char *kVersion = "R1";

// Empty parts are kept: "a;;b" gives three and "" gives one, so the callers' part counts are
// exact. The parts are views into text, which must outlive them.
std::vector<std::string_view> split(std::string_view text, char sep) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  while (true) {
    size_t at = text.find(sep, start);
    parts.push_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
    if (at == std::string_view::npos) return parts;
    start = at + 1;
  }
}

// The whole text must be the number: "12x" stops before its end and is refused. out may already be
// changed when this returns false.
bool readInt(std::string_view text, long lo, long hi, long &out) {
  if (text.empty()) return false;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size() && out >= lo && out <= hi;
}

bool readFlag(std::string_view text, bool &out) {
  if (text != "0" && text != "1") return false;
  out = text == "1";
  return true;
}

// Every best move and line plays from its position, and the game's moves play.
bool movesPlay(const GameReview &review, const std::string &startFen) {
  auto pos = std::make_unique<PositionStruct>();
  FenCounters counters;
  std::string error;
  if (!readFen(startFen.empty() ? std::string(cszStartFen) : startFen, *pos, counters, error)) return false;
  for (size_t i = 0; i < review.positions.size(); i++) {
    const PositionScore &p = review.positions[i];
    if (p.bestMove != 0 && !pos->LegalMove(p.bestMove)) return false;
    // The line is played on a copy, so pos stays at the game's own position for the next move.
    auto line = std::make_unique<PositionStruct>(*pos);
    for (int mv : p.line) {
      if (line->nMoveNum >= MAX_MOVE_NUM - 1) line->SetIrrev();
      if (!line->LegalMove(mv) || !line->MakeMove(mv)) return false;
    }
    // There is one position more than there are moves, so the last one has no move to play; going
    // on would read past the end of the moves.
    if (i == review.moves.size()) break;
    if (pos->nMoveNum >= MAX_MOVE_NUM - 1) pos->SetIrrev();
    if (!pos->LegalMove(review.moves[i]) || !pos->MakeMove(review.moves[i])) return false;
  }
  return true;
}

}  // namespace

std::string reviewText(const GameReview &review) {
  std::string text = std::string(kVersion) + "|" + std::to_string(review.depth) + "|" +
                     std::to_string(review.positions.size()) + "|";
  for (size_t i = 0; i < review.positions.size(); i++) {
    const PositionScore &p = review.positions[i];
    if (i > 0) text += ';';
    text += std::to_string(p.searched ? 1 : 0) + "," + std::to_string(p.redScore) + "," + std::to_string(p.depth) +
            "," + std::to_string(p.stopped ? 1 : 0) + "," + std::to_string(p.bestMove) + ",";
    // The reader refuses a longer line than this, so writer and reader must share the limit. An
    // empty line still leaves the comma before it, as in "1,35,12,0,0,", which splits into six
    // parts.
    for (size_t k = 0; k < p.line.size() && k < kKeptLineMoves; k++) {
      if (k > 0) text += ' ';
      text += std::to_string(p.line[k]);
    }
  }
  return text;
}

std::optional<GameReview> readReviewText(const std::string &text, const std::vector<int> &moves,
                                         const std::string &startFen) {
  std::vector<std::string_view> head = split(text, '|');
  long depth = 0, count = 0;
  // The part count is tested first because the tests after it index head. A game of 40 moves must
  // state 41 positions.
  if (head.size() != 4 || head[0] != kVersion || !readInt(head[1], 1, 64, depth) ||
      !readInt(head[2], 0, 100000, count) || static_cast<size_t>(count) != moves.size() + 1)
    return std::nullopt;
  std::vector<std::string_view> fields = split(head[3], ';');
  if (fields.size() != static_cast<size_t>(count)) return std::nullopt;
  GameReview review;
  review.depth = static_cast<int>(depth);
  // The piece field has no space in it, so " b" can only be found after it, as the side to move; a
  // bishop's letter does not match.
  review.redMovesFirst = startFen.empty() || startFen.find(" b") == std::string::npos;
  review.moves = moves;
  for (std::string_view field : fields) {
    std::vector<std::string_view> parts = split(field, ',');
    PositionScore p;
    long score = 0, searchedDepth = 0, best = 0;
    if (parts.size() != 6 || !readFlag(parts[0], p.searched) || !readInt(parts[1], -MATE_VALUE, MATE_VALUE, score) ||
        !readInt(parts[2], 0, 64, searchedDepth) || !readFlag(parts[3], p.stopped) || !readInt(parts[4], 0, 65535, best))
      return std::nullopt;
    p.redScore = static_cast<int>(score);
    p.depth = static_cast<int>(searchedDepth);
    p.bestMove = static_cast<int>(best);
    if (!parts[5].empty()) {
      for (std::string_view mv : split(parts[5], ' ')) {
        long code = 0;
        // The size is tested before the push, so a tenth move is accepted and an eleventh refuses
        // the whole text. Zero is refused too, since it stands for no move.
        if (!readInt(mv, 1, 65535, code) || p.line.size() >= kKeptLineMoves) return std::nullopt;
        p.line.push_back(static_cast<int>(code));
      }
    }
    review.positions.push_back(std::move(p));
  }
  if (!movesPlay(review, startFen)) return std::nullopt;
  review.markMoves();
  return review;
}
