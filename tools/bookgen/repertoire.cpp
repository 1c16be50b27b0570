/*
 * Turns the rows of the text repertoire into book records, and the records into bytes. BuildBook
 * replays each row's path from the start position, tests the book moves on the position reached,
 * and adds the row's records only once the whole row has passed. A refused row leaves one message
 * and the loop goes on, so a single run reports the faults of many rows. EncodeBook writes the
 * records in the order it is given, so the sorting is done before it.
 */
#include "tools/bookgen/repertoire.h"

#include <algorithm>
#include <map>
#include <memory>
#include <sstream>

#include "Classes/engine/iccs.h"
#include "Classes/engine/position.h"

namespace bookgen {

namespace {

// A move the rules accept in pos: pseudo-legal and not leaving the mover's king attacked.
bool Playable(PositionStruct &pos, int mv) {
  // MakeMove sees only moves that LegalMove accepted, and an accepted one is taken back at once,
  // so pos leaves here as it came.
  if (mv == 0 || !pos.LegalMove(mv) || !pos.MakeMove(mv)) return false;
  pos.UndoMakeMove();
  return true;
}

// Kept per lock: the other two hash words tell a repeated position from a different one with the
// same lock, and the line goes into the message.
struct Stored {
  uint32_t dwKey, dwLock0;
  int nLine;
};

}  // namespace

BuildResult BuildBook(const std::string &strText) {
  BuildResult res;
  // Positions are large; two live on the heap instead of the stack.
  auto pos = std::make_unique<PositionStruct>();
  auto posMirror = std::make_unique<PositionStruct>();
  std::map<uint32_t, Stored> stored;  // dwLock1 of every stored position
  std::istringstream in(strText);
  std::string strRow;
  int nLine = 0;
  while (std::getline(in, strRow)) {
    nLine++;
    std::string::size_type nHash = strRow.find('#');
    if (nHash != std::string::npos) strRow.erase(nHash);
    if (strRow.find_first_not_of(" \t\r") == std::string::npos) continue;
    auto fail = [&](const std::string &why) {
      res.errors.push_back("line " + std::to_string(nLine) + ": " + why);
    };
    std::string::size_type nArrow = strRow.find("->");
    if (nArrow == std::string::npos) {
      fail("no \"->\" between the path and the book moves");
      continue;
    }

    pos->FromFen(cszStartFen);
    std::istringstream path(strRow.substr(0, nArrow));
    std::string strMove;
    bool bOk = true;
    int nPly = 0;
    while (bOk && path >> strMove) {
      int mv = IccsToMove(strMove);
      if (!Playable(*pos, mv)) {
        fail("illegal move " + strMove + " in the path");
        bOk = false;
      } else {
        // Playable took the move back, so it is made again here to stay.
        pos->MakeMove(mv);
        nPly++;
      }
    }
    if (!bOk) continue;

    std::vector<BookStruct> moves;
    std::istringstream list(strRow.substr(nArrow + 2));
    long long nWeight = 0;
    while (bOk && list >> strMove) {
      int mv = IccsToMove(strMove);
      // The weight is read before the move is judged, so a weight that is missing or not a number
      // is reported first.
      if (!(list >> nWeight)) {
        fail("book move " + strMove + " has no weight");
        bOk = false;
      } else if (!Playable(*pos, mv)) {
        fail("illegal book move " + strMove);
        bOk = false;
      } else if (nWeight < 1 || nWeight > 65535) {
        fail("weight of " + strMove + " outside 1..65535");
        bOk = false;
      } else if (std::any_of(moves.begin(), moves.end(),
                             [&](const BookStruct &bk) { return bk.wmv == mv; })) {
        fail("book move " + strMove + " listed twice");
        bOk = false;
      } else {
        // Checked before the narrowing to 16 bits, where 65536 would turn into 0. Each record of
        // the row carries the same lock, that of the position after the path.
        moves.push_back(BookStruct{pos->zobr.dwLock1, static_cast<uint16_t>(mv),
                                   static_cast<uint16_t>(nWeight)});
      }
    }
    if (!bOk) continue;
    if (moves.empty()) {
      fail("no book moves");
      continue;
    }

    const ZobristStruct &zobr = pos->zobr;
    auto it = stored.find(zobr.dwLock1);
    if (it != stored.end()) {
      fail(it->second.dwKey == zobr.dwKey && it->second.dwLock0 == zobr.dwLock0
               ? "position already listed at line " + std::to_string(it->second.nLine)
               : "lock shared with the position of line " + std::to_string(it->second.nLine));
      continue;
    }
    *posMirror = *pos;
    posMirror->Mirror();
    // Of two rows that mirror each other the earlier one is stored; the later is counted, not
    // reported as an error.
    if (posMirror->zobr.dwLock1 != zobr.dwLock1 && stored.count(posMirror->zobr.dwLock1) != 0) {
      res.nMirrorSkipped++;
      continue;
    }
    stored[zobr.dwLock1] = Stored{zobr.dwKey, zobr.dwLock0, nLine};
    std::stable_sort(moves.begin(), moves.end(),
                     [](const BookStruct &a, const BookStruct &b) { return a.wvl > b.wvl; });
    res.records.insert(res.records.end(), moves.begin(), moves.end());
    res.nPositions++;
    res.nMaxPly = std::max(res.nMaxPly, nPly);
  }
  // Only locks are compared, and the sort is stable, so each position's moves stay heaviest first.
  std::stable_sort(res.records.begin(), res.records.end(),
                   [](const BookStruct &a, const BookStruct &b) { return a.dwLock < b.dwLock; });
  return res;
}

std::string EncodeBook(const std::vector<BookStruct> &records) {
  std::string out;
  out.reserve(records.size() * 8);
  for (const BookStruct &bk : records) {
    // Shifting gives the same bytes on any host: a weight of 300 is written as 44, then 1.
    const uint32_t v[3] = {bk.dwLock, bk.wmv, bk.wvl};
    for (int i = 0; i < 4; i++) out.push_back(static_cast<char>((v[0] >> (8 * i)) & 255));
    for (int k = 1; k < 3; k++) {
      out.push_back(static_cast<char>(v[k] & 255));
      out.push_back(static_cast<char>((v[k] >> 8) & 255));
    }
  }
  return out;
}

}  // namespace bookgen
