// Moves in the style of chess programs: Che2, Cxe6, Hg2, e4 (MoveNotation.h).
#include <cstdlib>

#include "Classes/engine/position.h"
#include "Classes/notation/NotationSpellings.h"

namespace notation_detail {

namespace {


// The parts of an algebraic text; -1 where the text gives none.
struct Parts {
  int type = PAWN_TYPE;
  int fromFile = -1, fromRank = -1;  // as written
  int toFile = -1, toRank = -1;
};

// Reads [letter][file][rank][x|-]file rank[+|#]..., ranks of one or two digits.
bool split(std::string_view s, Parts &p) {
  while (!s.empty() && (s.back() == '+' || s.back() == '#' || s.back() == '!' || s.back() == '?'))
    s.remove_suffix(1);
  size_t at = 0;
  if (at < s.size() && pieceOfLetter(s[at]) >= 0) p.type = pieceOfLetter(s[at++]);
  // Up to two points' worth of file letters and ranks; the last file-and-rank is the destination.
  int files[2], ranks[2], nFiles = 0, nRanks = 0;
  bool rankAfterFile[2] = {false, false};
  while (at < s.size()) {
    char ch = s[at];
    if (ch >= 'a' && ch <= 'i') {
      if (nFiles == 2) return false;
      files[nFiles++] = ch - 'a';
      at++;
    } else if (ch >= '0' && ch <= '9') {
      if (nRanks == 2) return false;
      int rank = ch - '0';
      at++;
      if (rank == 1 && at < s.size() && s[at] == '0') {
        rank = 10;
        at++;
      }
      if (nFiles > 0) rankAfterFile[nFiles - 1] = true;
      ranks[nRanks++] = rank;
    } else if (ch == 'x' || ch == '-' || ch == ':') {
      at++;
    } else {
      return false;
    }
  }
  // The destination is the last file with its rank right after it.
  if (nFiles == 0 || nRanks == 0 || !rankAfterFile[nFiles - 1]) return false;
  p.toFile = files[nFiles - 1];
  p.toRank = ranks[nRanks - 1];
  if (nFiles == 2) p.fromFile = files[0];
  if (nRanks == 2) p.fromRank = ranks[0];
  return true;
}

}  // namespace

bool algebraicShape(std::string_view text) {
  Parts parts;
  return split(text, parts);
}

std::string writeAlgebraic(PositionStruct &pos, int mv) {
  int src = SRC(mv), dst = DST(mv);
  int pc = pos.ucpcSquares[src];
  int type = PIECE_TYPE(pc);
  std::string text;
  if (type != PAWN_TYPE) text += kPieceLetters[type];
  // Other pieces of the kind that could go to the same point decide what of the source is said.
  bool others = false, sameFile = false, sameRank = false;
  const int tag = SIDE_TAG(pos.sdPlayer);
  for (int other = tag + kFirstSlot[type]; other <= tag + kLastSlot[type]; other++) {
    int sq = pos.ucsqPieces[other];
    if (sq == 0 || sq == src || !isLegalMove(pos, MOVE(sq, dst))) continue;
    others = true;
    sameFile |= FILE_X(sq) == FILE_X(src);
    sameRank |= RANK_Y(sq) == RANK_Y(src);
  }
  if (others && (!sameFile || sameRank)) text += static_cast<char>('a' + FILE_X(src) - 3);
  if (others && sameFile) text += static_cast<char>('0' + 12 - RANK_Y(src));
  if (pos.ucpcSquares[dst] != 0) text += 'x';
  text += static_cast<char>('a' + FILE_X(dst) - 3);
  text += static_cast<char>('0' + 12 - RANK_Y(dst));
  if (pos.MakeMove(mv)) {
    bool check = pos.CheckedBy(true) != 0;
    pos.UndoMakeMove();
    if (check) text += '+';
  }
  return text;
}

MoveReading readAlgebraic(PositionStruct &pos, std::string_view text, int rankBase, bool play) {
  Parts p;
  if (!split(text, p)) return {0, MoveError::Unreadable};
  int toRank = p.toRank - rankBase, fromRank = p.fromRank < 0 ? -1 : p.fromRank - rankBase;
  if (toRank < 0 || toRank > 9 || (p.fromRank >= 0 && (fromRank < 0 || fromRank > 9)))
    return {0, MoveError::Unreadable};
  int dst = COORD_XY(p.toFile + 3, 12 - toRank);
  int candidates[5], count = 0;
  const int tag = SIDE_TAG(pos.sdPlayer);
  for (int pc = tag + kFirstSlot[p.type]; pc <= tag + kLastSlot[p.type]; pc++) {
    int sq = pos.ucsqPieces[pc];
    if (sq == 0) continue;
    if (p.fromFile >= 0 && FILE_X(sq) - 3 != p.fromFile) continue;
    if (fromRank >= 0 && 12 - RANK_Y(sq) != fromRank) continue;
    candidates[count++] = MOVE(sq, dst);
  }
  if (count == 0) return {0, MoveError::NoSuchPiece};
  return chooseMove(pos, candidates, count, play);
}

}  // namespace notation_detail
