/*
 * Relates the reason a game ended to its result, and turns reasons into stored words and back. A
 * single table gives each reason its word and says whether it means a draw; a reason that does not
 * fit the result is dropped. savedEndReason trusts a record's stored word when it has the field,
 * and otherwise replays the moves and lets endReasonShown judge the last one. Whatever cannot be
 * settled comes out as EndReason::None.
 */
#include "Classes/notation/GameEnding.h"

#include <utility>

#include "Classes/data/StoredRecord.h"
#include "Classes/engine/pregen.h"

namespace {

struct Word {
  EndReason reason;
  const char *word;
  bool draw;
};

// Saved records hold these words, so a changed word would make older records read as None.
const Word kWords[] = {
    {EndReason::Checkmate, "checkmate", false},
    {EndReason::NoMove, "no-move", false},
    {EndReason::PerpetualCheck, "perpetual-check", false},
    {EndReason::PerpetualChase, "perpetual-chase", false},
    {EndReason::Resignation, "resignation", false},
    {EndReason::Repetition, "repetition", true},
    {EndReason::NoAttackers, "no-attackers", true},
    {EndReason::NoCapture, "no-capture", true},
    {EndReason::Length, "length", true},
    {EndReason::Agreement, "agreement", true},
};

const Word *wordOf(EndReason reason) {
  for (const Word &w : kWords)
    if (w.reason == reason) return &w;
  return nullptr;
}

}  // namespace

const char *endReasonWord(EndReason reason) {
  const Word *w = wordOf(reason);
  return w ? w->word : "";
}

EndReason endReasonOfWord(const std::string &word) {
  for (const Word &w : kWords)
    if (word == w.word) return w.reason;
  return EndReason::None;
}

// Results are 0 for a Red win, 1 for a Black win and 2 for a draw.
bool endReasonFits(EndReason reason, int result) {
  const Word *w = wordOf(reason);
  if (!w) return false;
  return w->draw ? result == 2 : result == 0 || result == 1;
}

EndReason endReasonShown(const std::vector<ShownMove> &moves, int result) {
  if (moves.empty() || !moves.back().ends()) return EndReason::None;
  const ShownMove &last = moves.back();
  const bool redMoved = moves.size() % 2 == 1;  // from the start position Red plays the odd plies
  // Stays -1 when the last outcome decides nothing, which endReasonFits refuses for any reason.
  int shown = -1;
  switch (last.outcome) {
    case ep_mate: shown = redMoved ? 0 : 1; break;  // the mover wins
    case ep_red_win: shown = 0; break;
    case ep_black_win: shown = 1; break;
    case ep_draw: shown = 2; break;
    default: break;
  }
  return shown == result && endReasonFits(last.reason, result) ? last.reason : EndReason::None;
}

EndReason savedEndReason(const plat::Value &record) {
  const stored_record::Header h = stored_record::readHeader(record);
  const int result = h.sixth == "0" ? 0 : h.sixth == "1" ? 1 : h.sixth == "2" ? 2 : -1;
  if (!h.complete() || result < 0) return EndReason::None;
  // With the field present there is no replay, even when its word is unknown or does not fit.
  if (h.fieldCount >= 8) {
    const EndReason stored = endReasonOfWord(h.reason);
    return endReasonFits(stored, result) ? stored : EndReason::None;
  }
  // An older record: what its final position shows, when every move of it plays.
  if (record.asValueVector().size() < 2 || record.asValueVector()[1].getType() != plat::Value::Type::VECTOR)
    return EndReason::None;
  std::vector<std::pair<int, int>> cells;
  for (const plat::Value &text : record.asValueVector()[1].asValueVector()) {
    const std::optional<stored_record::Move> m = stored_record::readMove(text);
    if (!m) return EndReason::None;
    cells.emplace_back(m->from, m->to);
  }
  PreGenInit();  // the moves are read under the rules, on the move tables
  const std::vector<ShownMove> shown = shownMoves(cells, Notation::Iccs);
  // A shorter list does not reach the record's final position, so its last move proves nothing.
  return shown.size() == cells.size() ? endReasonShown(shown, result) : EndReason::None;
}
