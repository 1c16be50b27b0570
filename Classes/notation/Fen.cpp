/*
 * Writes and reads FEN text, leaving the board and side to the engine's ToFen and CheckFen.
 * readFen splits the text into fields, finds and checks the counters, and only then loads the
 * board. The caller's counters are assigned last, so a refused FEN leaves them as they were.
 */
#include "Classes/notation/Fen.h"

#include <vector>

#include "Classes/engine/fencheck.h"
#include "Classes/engine/position.h"

namespace {

// The views point into text, which must outlive them. A run of blanks separates like a single one.
std::vector<std::string_view> fields(std::string_view text) {
  std::vector<std::string_view> out;
  size_t at = 0;
  while (at < text.size()) {
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) at++;
    size_t end = at;
    while (end < text.size() && text[end] != ' ' && text[end] != '\t') end++;
    if (end > at) out.push_back(text.substr(at, end - at));
    at = end;
  }
  return out;
}

// A decimal count up to limit; -1 when it is not one.
int count(std::string_view field, int limit) {
  // Nine digits at most, so value cannot overflow an int before it is compared with limit.
  if (field.empty() || field.size() > 9) return -1;
  int value = 0;
  for (char ch : field) {
    if (ch < '0' || ch > '9') return -1;
    value = value * 10 + (ch - '0');
  }
  return value <= limit ? value : -1;
}

}  // namespace

std::string writeFen(const PositionStruct &pos, FenCounters counters) {
  char board[128];
  pos.ToFen(board);
  std::string fen = board;
  if (counters.quietPlies >= 0 && counters.moveNumber >= 1) {
    fen += " - - " + std::to_string(counters.quietPlies) + " " + std::to_string(counters.moveNumber);
  }
  return fen;
}

bool readFen(std::string_view fen, PositionStruct &pos, FenCounters &counters, std::string &error) {
  std::vector<std::string_view> parts = fields(fen);
  if (parts.empty()) {
    error = "no board";
    return false;
  }
  if (parts.size() > 6) {
    error = "more fields than board, side, two dashes and two counters";
    return false;
  }
  // The two fields of chess FEN before the counters, when present, are dashes.
  size_t first = 2;
  while (first < parts.size() && first < 4 && parts[first] == "-") first++;
  // "board w - - 3 12" has six fields and first = 4, "board w 3 12" has four and first = 2; both
  // leave 2. A lone board would wrap below zero without the test.
  size_t left = parts.size() > first ? parts.size() - first : 0;
  if (left != 0 && left != 2) {
    error = "the move counters must be two numbers";
    return false;
  }
  // Without counters in the text both stay -1, unknown.
  FenCounters read;
  if (left == 2) {
    read.quietPlies = count(parts[first], kMaxFenQuietPlies);
    read.moveNumber = count(parts[first + 1], kMaxFenMoveNumber);
    if (read.quietPlies < 0 || read.moveNumber < 1) {
      error = "impossible move counters";
      return false;
    }
  }
  std::string boardAndSide(parts[0]);
  if (parts.size() > 1) boardAndSide += " " + std::string(parts[1]);
  if (!CheckFen(boardAndSide, pos, error)) return false;
  counters = read;
  return true;
}
