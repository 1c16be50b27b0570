#include "Classes/notation/SavedGame.h"

#include <ctime>
#include <memory>

#include "Classes/engine/facade.h"
#include "Classes/engine/position.h"
#include "Classes/notation/GameMoves.h"

namespace {

std::vector<std::string_view> splitFields(std::string_view text, char separator) {
  std::vector<std::string_view> out;
  size_t from = 0;
  while (true) {
    size_t to = text.find(separator, from);
    out.push_back(text.substr(from, to == std::string_view::npos ? std::string_view::npos : to - from));
    if (to == std::string_view::npos) return out;
    from = to + 1;
  }
}

// A whole decimal number in [low, high]; nothing otherwise.
std::optional<long long> number(std::string_view text, long long low, long long high) {
  if (text.empty() || text.size() > 18) return std::nullopt;
  long long value = 0;
  for (char ch : text) {
    if (ch < '0' || ch > '9') return std::nullopt;
    value = value * 10 + (ch - '0');
  }
  if (value < low || value > high) return std::nullopt;
  return value;
}

bool seconds(std::string_view text) {
  if (text.empty() || text.size() > 32) return false;
  int dots = 0;
  for (char ch : text) {
    if (ch == '.') {
      dots++;
    } else if (ch < '0' || ch > '9') {
      return false;
    }
  }
  return dots <= 1;
}

// The move code of a "%d,%d" text of two cells (row * 9 + column, row 0 Black's back rank).
int moveOfCells(std::string_view text) {
  std::vector<std::string_view> cells = splitFields(text, ',');
  if (cells.size() != 2) return 0;
  auto from = number(cells[0], 0, 89), to = number(cells[1], 0, 89);
  if (!from || !to) return 0;
  auto square = [](long long cell) { return COORD_XY(static_cast<int>(cell % 9) + 3, static_cast<int>(cell / 9) + 3); };
  return MOVE(square(*from), square(*to));
}

// Why the game ended, as the last move's outcome shows it; empty when it did not end there.
std::string endReason(PositionStruct &pos, epresult outcome) {
  const char *other = pos.sdPlayer == 0 ? "Red" : "Black";  // pos is after the move: the side to move
  switch (endReasonAfter(pos, outcome)) {
    case EndReason::Checkmate: return std::string(other) + " is checkmated";
    case EndReason::NoMove: return std::string(other) + " has no move left";
    case EndReason::Perpetual:
      return std::string(outcome == ep_red_win ? "Black" : "Red") + " repeated the position by perpetual check or chase";
    case EndReason::Repetition: return "the position was repeated";
    case EndReason::NoAttackers: return "no attacking pieces are left";
    case EndReason::NoCapture: return "100 plies without a capture";
    case EndReason::Length: return "the game reached its longest length";
    case EndReason::None: break;
  }
  return {};
}

}  // namespace

std::optional<PgnGame> gameOfSavedRecord(std::string_view header, const std::vector<std::string> &moveTexts,
                                         std::string &why) {
  std::vector<std::string_view> f = splitFields(header, '|');
  auto mode = f.size() == 7 ? number(f[0], 0, 1) : std::nullopt;
  auto level = f.size() == 7 ? number(f[1], 1, 99) : std::nullopt;
  auto first = f.size() == 7 ? number(f[2], 0, 1) : std::nullopt;
  auto result = f.size() == 7 ? number(f[5], 0, 2) : std::nullopt;
  auto endTime = f.size() == 7 ? number(f[6], 0, 253402300799LL) : std::nullopt;  // up to year 9999
  if (!mode || !level || !first || !result || !endTime || !seconds(f[3]) || !seconds(f[4])) {
    why = "its header is not a finished game's";
    return std::nullopt;
  }
  PgnGame game;
  std::time_t end = static_cast<std::time_t>(*endTime);
  std::tm utc{};
  gmtime_r(&end, &utc);
  char date[32];
  std::snprintf(date, sizeof date, "%04d.%02d.%02d", utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday);
  std::string computer = "Computer (level " + std::to_string(*level) + ")";
  setTag(game, "Event", *mode == 0 ? "Varnesh, against the computer" : "Varnesh, two players");
  setTag(game, "Site", "Varnesh");
  setTag(game, "Date", date);
  setTag(game, "Round", "-");
  setTag(game, "Red", *mode == 1 ? "Red player" : *first == 1 ? "Player" : computer);
  setTag(game, "Black", *mode == 1 ? "Black player" : *first == 1 ? computer : "Player");
  static const char *const results[] = {"1-0", "0-1", "1/2-1/2"};
  game.result = results[*result];
  setTag(game, "Result", game.result);
  setTag(game, "VarneshMode", *mode == 0 ? "computer" : "two players");
  setTag(game, "VarneshLevel", std::to_string(*level));
  setTag(game, "VarneshRedTime", std::string(f[4]));
  setTag(game, "VarneshBlackTime", std::string(f[3]));
  setTag(game, "VarneshEndTime", std::string(f[6]));

  auto pos = std::make_unique<PositionStruct>();
  pos->FromFen(cszStartFen);
  epresult outcome = ep_none;
  for (size_t i = 0; i < moveTexts.size(); i++) {
    int mv = moveOfCells(moveTexts[i]);
    epresult played = mv == 0 || pos->nMoveNum >= MAX_MOVE_NUM ? ep_illegal : tavrin::play(*pos, mv);
    if (played == ep_illegal) {
      game.problem = "saved move " + std::to_string(i + 1) + " (" + moveTexts[i].substr(0, 16) +
                     (mv == 0 ? ") is not two board cells" : ") is refused by the rules") +
                     ": the moves end before it";
      outcome = ep_none;
      break;
    }
    game.moves.push_back(mv);
    outcome = played;
  }
  std::string reason = endReason(*pos, outcome);
  bool shown = (outcome == ep_mate && (pos->sdPlayer == 1 ? *result == 0 : *result == 1)) ||
               (outcome == ep_red_win && *result == 0) || (outcome == ep_black_win && *result == 1) ||
               (outcome == ep_draw && *result == 2);
  static const char *const words[] = {"Red wins", "Black wins", "Drawn"};
  game.endComment = std::string(words[*result]) + (shown ? ": " + reason : ", as recorded");
  return game;
}
