/*
 * Turns a record of the history store into a PgnGame and back. gameOfSavedRecord checks the
 * record's shape and header, sets the tags, then replays the moves on one PositionStruct; that
 * position and the last move's outcome decide what the end comment may claim. keptRecordOfGame
 * goes the other way without replaying: it writes an encrypted header, moves and tags, and adds a
 * start FEN where there is one. Both directions share the result numbers (0 Red won, 1 Black won,
 * 2 drawn, -1 none) and the cell numbering of the moves, so neither can be changed alone.
 */
#include "Classes/notation/SavedGame.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>

#include "Classes/data/CommonUtils.h"
#include "Classes/data/StoredRecord.h"
#include "Classes/engine/facade.h"
#include "Classes/engine/position.h"
#include "Classes/engine/pregen.h"
#include "Classes/notation/GameEnding.h"
#include "Classes/notation/GameMoves.h"
#include "Classes/notation/PositionCheck.h"

namespace {

// Why the game ended, as the last move's outcome shows it; empty when it did not end there.
std::string endReason(PositionStruct &pos, epresult outcome) {
  const char *other = pos.sdPlayer == 0 ? "Red" : "Black";  // pos is after the move: the side to move
  switch (endReasonAfter(pos, outcome)) {
    case EndReason::Checkmate: return std::string(other) + " is checkmated";
    case EndReason::NoMove: return std::string(other) + " has no move left";
    case EndReason::PerpetualCheck:
      // The outcome names the winner, so the side at fault is the other one: ep_red_win blames
      // Black, whichever side is to move.
      return std::string(outcome == ep_red_win ? "Black" : "Red") + " repeated the position by perpetual check";
    case EndReason::PerpetualChase:
      return std::string(outcome == ep_red_win ? "Black" : "Red") + " repeated the position by perpetual chase";
    case EndReason::Repetition: return "the position was repeated";
    case EndReason::NoAttackers: return "no attacking pieces are left";
    case EndReason::NoCapture: return "100 plies without a capture";
    case EndReason::Length: return "the game reached its longest length";
    case EndReason::Resignation:
    case EndReason::Agreement:
    case EndReason::None: break;  // never the verdict of a move
  }
  // Reached for the reasons that break above; the caller adds the reason to its comment only when
  // the outcome bears out the stored result.
  return {};
}

// The tags a kept game keeps, in the order they are written.
const char *const kKeptTags[] = {"Event", "Site", "Date", "Round", "Red", "Black"};
// Counted in bytes of the plain text, since the cut is made before encryption.
constexpr size_t kMaxKeptTagBytes = 200;
// Indexed by the stored result 0 to 2. A result of -1 has no entry, so it has to be sorted out
// before the lookup.
const char *const kResults[] = {"1-0", "0-1", "1/2-1/2"};

// The tags of a game the player played: from the header.
void setGameTags(PgnGame &game, const stored_record::Header &h, int result) {
  // The header values are dereferenced without a test here, so the caller must have seen
  // h.complete() hold first.
  const int mode = *h.mode, level = *h.level;
  std::time_t end = static_cast<std::time_t>(*h.seventhNumber);
  std::tm utc{};
  gmtime_r(&end, &utc);
  char text[64];
  // tm_year counts from 1900 and tm_mon from 0, so 124, 0 and 5 give "2024.01.05".
  std::snprintf(text, sizeof text, "%04d.%02d.%02d", utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday);
  std::string computer = "Computer (level " + std::to_string(level) + ")";
  setTag(game, "Event", mode == 0 ? "Varnesh, against the computer" : "Varnesh, two players");
  setTag(game, "Site", "Varnesh");
  setTag(game, "Date", text);
  setTag(game, "Round", "-");
  // In mode 1 both names are fixed and h.first plays no part; against the computer, h.first set
  // puts the player on Red and the computer on Black.
  setTag(game, "Red", mode == 1 ? "Red player" : h.first ? "Player" : computer);
  setTag(game, "Black", mode == 1 ? "Black player" : h.first ? computer : "Player");
  // No check for -1 is needed: the caller accepts a missing result for kept games only, and those
  // go to setKeptTags.
  game.result = kResults[result];
  setTag(game, "Result", game.result);
  setTag(game, "VarneshMode", mode == 0 ? "computer" : "two players");
  setTag(game, "VarneshLevel", std::to_string(level));
  std::snprintf(text, sizeof text, "%f", *h.redTime);
  setTag(game, "VarneshRedTime", text);
  std::snprintf(text, sizeof text, "%f", *h.blackTime);
  setTag(game, "VarneshBlackTime", text);
  setTag(game, "VarneshEndTime", std::to_string(*h.seventhNumber));
}

// The tags of a game kept from a file: those it kept.
void setKeptTags(PgnGame &game, const plat::Value &record, int result) {
  for (const char *name : kKeptTags) {
    const std::string value = stored_record::keptTag(record, name);
    // The "?" stands for a tag that was not kept; keptRecordOfGame skips "?" in turn, so a missing
    // tag stays missing through a round trip.
    setTag(game, name, value.empty() ? "?" : value);
  }
  game.result = result < 0 ? "*" : kResults[result];
  setTag(game, "Result", game.result);
  setTag(game, "VarneshMode", "kept");
}

}  // namespace

plat::Value keptRecordOfGame(const PgnGame &game, long long now) {
  // Any other result text, "*" included, becomes -1, which gameOfSavedRecord accepts only together
  // with the kept mode.
  const int result = game.result == "1-0" ? 0 : game.result == "0-1" ? 1 : game.result == "1/2-1/2" ? 2 : -1;
  char header[160];
  // The sixth field is the result and the seventh the end time, as gameOfSavedRecord reads them.
  // The two 1s and the zero times are fillers, but a level below 1 would make the header be
  // refused.
  std::snprintf(header, sizeof header, "%d|1|1|%f|%f|%d|%lld", stored_record::kModeKept, 0.0, 0.0, result, now);
  plat::ValueVector moves;
  // A refused move and whatever follows it are left out; min keeps the count inside the list
  // should the refusal's ply lie beyond its end.
  const size_t played = game.refusal ? std::min(game.moves.size(), static_cast<size_t>(game.refusal->ply))
                                     : game.moves.size();
  for (size_t i = 0; i < played; i++) {
    const int src = SRC(game.moves[i]), dst = DST(game.moves[i]);
    // The engine's board starts at file 3 and rank 3, a cell counts from 0: file 4, rank 10 gives
    // (10 - 3) * 9 + 4 - 3 = 64.
    auto cell = [](int sq) { return (RANK_Y(sq) - 3) * 9 + FILE_X(sq) - 3; };
    moves.emplace_back(CommonUtils::encrypt(std::to_string(cell(src)) + "," + std::to_string(cell(dst))));
  }
  plat::ValueMap tags;
  for (const char *name : kKeptTags) {
    const std::string *value = findTag(game, name);
    if (value && !value->empty() && *value != "?")
      tags[name] = plat::Value(CommonUtils::encrypt(value->substr(0, kMaxKeptTagBytes)));
  }
  plat::ValueVector record;
  record.emplace_back(CommonUtils::encrypt(header));
  record.emplace_back(std::move(moves));
  record.emplace_back(std::move(tags));
  // A game of a set-up position keeps its start, in the form the game scene stores.
  SetupBoard board;
  std::string error;
  // The stored text is written anew from the parsed board, so only the board and side of the
  // file's FEN survive.
  if (!game.startFen.empty() && setupOfFen(game.startFen, board, error) && checkSetup(board).ok())
    stored_record::addStartFen(record, fenOfSetup(board));
  return plat::Value(std::move(record));
}

std::optional<PgnGame> gameOfSavedRecord(const plat::Value &record, std::string &why) {
  PreGenInit();  // the moves are read under the rules, on the move tables
  // The order matters: the type is tested before the vector is read, and the size before element 1
  // is touched.
  const bool shaped = record.getType() == plat::Value::Type::VECTOR && record.asValueVector().size() >= 2 &&
                      record.asValueVector()[1].getType() == plat::Value::Type::VECTOR;
  if (!shaped) {
    why = "it is not a header and a list of moves";
    return std::nullopt;
  }
  const stored_record::Header h = stored_record::readHeader(record);
  // Compared as text, so "00" or an empty field is no result rather than a win for Red.
  const int result = h.sixth == "0" ? 0 : h.sixth == "1" ? 1 : h.sixth == "2" ? 2 : -1;
  const bool kept = h.mode == stored_record::kModeKept;
  const bool resultRead = result >= 0 || (kept && h.sixth == "-1");  // a kept game may have none
  // complete() comes first because the later tests dereference the header's values. The upper
  // bound on the end time also keeps the year in the Date tag at four digits.
  if (!h.complete() || (*h.mode != 0 && *h.mode != 1 && !kept) || *h.level < 1 || !resultRead ||
      *h.seventhNumber < 0 || *h.seventhNumber > 253402300799LL) {  // the end time up to the year 9999
    why = "its header is not a finished game's";
    return std::nullopt;
  }
  PgnGame game;
  if (kept)
    setKeptTags(game, record, result);
  else
    setGameTags(game, h, result);

  auto pos = std::make_unique<PositionStruct>();
  const std::string startFen = stored_record::readStartFen(record);
  if (stored_record::hasStartFen(record)) {
    // A game from a set-up position: its start must be one that can arise, as when it was set up.
    SetupBoard board;
    std::string error;
    if (!setupOfFen(startFen, board, error) || !checkSetup(board).ok()) {
      why = "its start position is not one that can arise";
      return std::nullopt;
    }
    game.startFen = fenOfSetup(board);
    pos->FromFen(game.startFen.c_str());
  } else {
    pos->FromFen(cszStartFen);
  }
  epresult outcome = ep_none;
  const plat::ValueVector &moves = record.asValueVector()[1].asValueVector();
  for (size_t i = 0; i < moves.size(); i++) {
    std::optional<stored_record::Move> cells = stored_record::readMove(moves[i]);
    // The inverse of cell in keptRecordOfGame: cell 64 has column 1 and row 7, so it becomes file
    // 4, rank 10.
    auto square = [](int cell) { return COORD_XY(cell % 9 + 3, cell / 9 + 3); };
    int mv = cells ? MOVE(square(cells->from), square(cells->to)) : 0;
    // Text that is not two cells gives mv 0, and a full move list is caught before play is called,
    // so in both cases the position stays as the last good move left it.
    epresult played = mv == 0 || pos->nMoveNum >= MAX_MOVE_NUM ? ep_illegal : tavrin::play(*pos, mv);
    if (played == ep_illegal) {
      game.problem = "saved move " + std::to_string(i + 1) +
                     (cells ? " (" + std::to_string(cells->from) + "," + std::to_string(cells->to) +
                                  ") is refused by the rules"
                            : " is not two board cells") +
                     ": the moves end before it";
      // The moves now stop short of the recorded end, so the outcome of the last good move must
      // not be taken as proof of the result.
      outcome = ep_none;
      break;
    }
    game.moves.push_back(mv);
    outcome = played;
  }
  std::string reason = endReason(*pos, outcome);
  // After a mating move the side to move is the loser: with Black to move (sdPlayer 1) only result
  // 0 agrees. A stored result that contradicts the board is reported as recorded, without the
  // reason.
  bool shown = (outcome == ep_mate && (pos->sdPlayer == 1 ? result == 0 : result == 1)) ||
               (outcome == ep_red_win && result == 0) || (outcome == ep_black_win && result == 1) ||
               (outcome == ep_draw && result == 2);
  static const char *const words[] = {"Red wins", "Black wins", "Drawn"};
  // A mate by Red reads "Red wins: Black is checkmated"; a draw the board does not show reads
  // "Drawn, as recorded". Without a result the comment stays as it was.
  if (result >= 0) game.endComment = std::string(words[result]) + (shown ? ": " + reason : ", as recorded");
  // A game the players ended themselves says so (its reason is stored; no move shows it).
  const EndReason decided = h.fieldCount == 8 ? endReasonOfWord(h.reason) : EndReason::None;
  // Replaces the "as recorded" wording, and only when the board did not explain the result: result
  // 1 with a resignation gives "Black wins: Red resigned".
  if (!shown && endReasonFits(decided, result) && (decided == EndReason::Resignation || decided == EndReason::Agreement))
    game.endComment = std::string(words[result]) + ": " +
                      (decided == EndReason::Agreement ? "agreed by the players"
                                                       : std::string(result == 0 ? "Black" : "Red") + " resigned");
  return game;
}
