/*
 * Turns an engine move into a spelling-free description and finds the move again from such a
 * description. Describing looks at the board before the move to decide whether the piece's file
 * names it or its place among like pieces is needed. Resolving goes the other way: candidate
 * squares, a destination for each, then a choice among the resulting moves by the movement rules
 * and the king test. Columns 0 to 8 and rows 0 to 9 here are the engine's files and ranks less 3.
 */
#include "Classes/notation/MoveDescription.h"

#include <cstdlib>

#include "Classes/engine/position.h"
#include "Classes/notation/NotationSpellings.h"
#include "Classes/notation/Utf8.h"

namespace notation_detail {

static_assert(kFirstSlot[KNIGHT_TYPE] == KNIGHT_FROM && kLastSlot[KNIGHT_TYPE] == KNIGHT_TO &&
                  kFirstSlot[PAWN_TYPE] == PAWN_FROM && kLastSlot[PAWN_TYPE] == PAWN_TO &&
                  kFirstSlot[ADVISOR_TYPE] == ADVISOR_FROM && kLastSlot[CANNON_TYPE] == CANNON_TO,
              "the slot ranges of the kinds are the engine's");

namespace {

// The squares of side's pieces of a kind on a board column, foremost first; returns the count.
int piecesOnColumn(const PositionStruct &pos, int side, int type, int column, int squares[5]) {
  int count = 0;
  for (int pc = SIDE_TAG(side) + kFirstSlot[type]; pc <= SIDE_TAG(side) + kLastSlot[type]; pc++) {
    int sq = pos.ucsqPieces[pc];
    // Each kind owns fixed slots, so scanning its range finds the pieces without searching the
    // board; square 0 means the slot has no piece on the board.
    if (sq == 0 || FILE_X(sq) != column + 3) continue;
    // Insertion by rank: Red's front is the lower rank number, Black's the higher.
    int at = count++;
    // Red pawns met on ranks 8 and then 6: 8 > 6 shifts the first to index 1, and the new one
    // takes index 0.
    while (at > 0 && (side == 0 ? RANK_Y(squares[at - 1]) > RANK_Y(sq)
                                : RANK_Y(squares[at - 1]) < RANK_Y(sq))) {
      squares[at] = squares[at - 1];
      at--;
    }
    squares[at] = sq;
  }
  return count;
}

// How many columns hold two or more of side's pieces of the kind; *column is the last of them.
int tandemColumns(const PositionStruct &pos, int side, int type, int *column) {
  int counts[9] = {};
  for (int pc = SIDE_TAG(side) + kFirstSlot[type]; pc <= SIDE_TAG(side) + kLastSlot[type]; pc++) {
    int sq = pos.ucsqPieces[pc];
    if (sq != 0) counts[FILE_X(sq) - 3]++;
  }
  int found = 0;
  for (int c = 0; c < 9; c++) {
    if (counts[c] >= 2) {
      found++;
      *column = c;
    }
  }
  // When this is 0, *column was never written, so a caller must test the count before using it.
  return found;
}

bool diagonalMover(int type) {
  return type == ADVISOR_TYPE || type == BISHOP_TYPE || type == KNIGHT_TYPE;
}

// The destination of a piece of the kind on src going as the description says; 0 when the
// description cannot fit that piece (off the board, a knight's file two away, a sideways horse).
int destination(int src, int side, const MoveDescription &d) {
  int column = FILE_X(src) - 3, row = RANK_Y(src) - 3;
  int forwardRow = side == 0 ? -1 : 1;  // the row step of one point forward
  int toColumn = column, toRow = row;
  if (diagonalMover(d.type)) {
    if (d.direction == 0) return 0;
    toColumn = columnOfSideFile(d.target, side);
    int across = std::abs(toColumn - column), along;
    if (d.type == KNIGHT_TYPE) {
      if (across != 1 && across != 2) return 0;
      // Across and along add up to three for a knight. Black's H8+7 goes from column 7 to column
      // 6, so across is 1, along is 2 and the row grows by 2.
      along = 3 - across;
    } else {
      along = d.type == BISHOP_TYPE ? 2 : 1;
      if (across != along) return 0;
    }
    toRow = row + forwardRow * d.direction * along;
  } else if (d.direction == 0) {
    toColumn = columnOfSideFile(d.target, side);
    if (toColumn == column) return 0;
  } else {
    toRow = row + forwardRow * d.direction * d.target;
  }
  // Only the board's edges are tested here; palace limits and blocked paths are left to LegalMove
  // in chooseMove.
  if (toColumn < 0 || toColumn > 8 || toRow < 0 || toRow > 9) return 0;
  return COORD_XY(toColumn + 3, toRow + 3);
}

}  // namespace

int pieceOfLetter(char ch) { return ch >= 'A' && ch <= 'Z' ? FenLetterType(ch) : -1; }

int codePoints(std::string_view text, char32_t *out, int room) {
  int n = 0;
  size_t at = 0;
  while (at < text.size()) {
    char32_t cp;
    if (!utf8::next(text, at, cp)) return -1;
    cp = utf8::narrow(cp);
    if (cp == U' ') continue;
    if (n == room) return -1;
    out[n++] = cp;
  }
  return n;
}

bool isLegalMove(PositionStruct &pos, int mv) {
  if (mv <= 0 || mv > 0xFFFF || !pos.LegalMove(mv)) return false;
  // MakeMove's own king test, without the bookkeeping of a real ply.
  pos.SaveStatus();
  int pcCaptured = pos.MovePiece(mv);
  bool safe = pos.CheckedBy(true) == 0;
  // Undone in reverse order: the piece goes back first, along with what it captured, then the
  // saved status is taken off.
  pos.UndoMovePiece(mv, pcCaptured);
  pos.Rollback();
  return safe;
}

MoveDescription describeMove(const PositionStruct &pos, int mv) {
  int src = SRC(mv), dst = DST(mv);
  int pc = pos.ucpcSquares[src];
  int side = pc >= 32 ? 1 : 0;
  MoveDescription d;
  d.type = PIECE_TYPE(pc);
  int rowsForward = side == 0 ? RANK_Y(src) - RANK_Y(dst) : RANK_Y(dst) - RANK_Y(src);
  d.direction = rowsForward > 0 ? 1 : rowsForward < 0 ? -1 : 0;
  d.target = d.direction == 0 || diagonalMover(d.type) ? sideFile(FILE_X(dst) - 3, side)
                                                       : std::abs(rowsForward);
  d.file = sideFile(FILE_X(src) - 3, side);
  if (d.type == ADVISOR_TYPE || d.type == BISHOP_TYPE) return d;
  int squares[5];
  int count = piecesOnColumn(pos, side, d.type, FILE_X(src) - 3, squares);
  if (count < 2) return d;
  int at = 0;
  while (squares[at] != src) at++;
  d.count = count;
  int unused;
  // For pawns the place is enough while one column holds a group. With two such columns the file
  // must stay, or resolveMove would find both groups and answer Ambiguous.
  if (d.type != PAWN_TYPE || tandemColumns(pos, side, d.type, &unused) < 2) d.file = 0;
  if (count == 2) {
    d.place = at == 0 ? Place::Front : Place::Rear;
  } else if (count == 3) {
    d.place = at == 0 ? Place::Front : at == 1 ? Place::Middle : Place::Rear;
  } else {
    d.place = Place::Index;
    d.index = at;
  }
  return d;
}

MoveReading chooseMove(PositionStruct &pos, const int *candidates, int count, bool play) {
  int pseudo[8], n = 0;
  for (int i = 0; i < count && n < 8; i++) {
    if (candidates[i] > 0 && candidates[i] <= 0xFFFF && pos.LegalMove(candidates[i])) pseudo[n++] = candidates[i];
  }
  // One piece that can go: playing it is its own king test.
  if (n == 1 && play) {
    return pos.MakeMove(pseudo[0]) ? MoveReading{pseudo[0], MoveError::None} : MoveReading{0, MoveError::Illegal};
  }
  // Several pieces may fit the text while only one can go without exposing the king, so each is
  // tried before ambiguity is decided. With two rooks, one of them pinned, legal ends at 1 and the
  // other rook's move is returned.
  int found = 0, legal = 0;
  for (int i = 0; i < n; i++) {
    if (!isLegalMove(pos, pseudo[i])) continue;
    found = pseudo[i];
    legal++;
  }
  if (legal > 1) return {0, MoveError::Ambiguous};
  if (legal == 0 || (play && !pos.MakeMove(found))) return {0, MoveError::Illegal};
  return {found, MoveError::None};
}

MoveReading resolveMove(PositionStruct &pos, const MoveDescription &d, bool play) {
  int side = pos.sdPlayer;
  int candidates[5];
  int count;
  if (d.place == Place::File) {
    if (d.file < 1 || d.file > 9) return {0, MoveError::Unreadable};
    count = piecesOnColumn(pos, side, d.type, columnOfSideFile(d.file, side), candidates);
  } else {
    int column;
    if (d.file != 0) {
      column = columnOfSideFile(d.file, side);
    } else {
      // No file was given, so the group must be the only one of its kind: with none there is no
      // such piece, with two the text leaves it open.
      int columns = tandemColumns(pos, side, d.type, &column);
      if (columns == 0) return {0, MoveError::NoSuchPiece};
      if (columns > 1) return {0, MoveError::Ambiguous};
    }
    int group[5];
    int size = piecesOnColumn(pos, side, d.type, column, group);
    if (size < 2) return {0, MoveError::NoSuchPiece};
    int at;
    switch (d.place) {
      case Place::Front: at = 0; break;
      case Place::Rear: at = size - 1; break;
      case Place::Middle:
        // A single middle exists only among three: two pieces have none, and with four or five the
        // word does not settle which is meant.
        if (size != 3) return {0, size > 3 ? MoveError::Ambiguous : MoveError::NoSuchPiece};
        at = 1;
        break;
      default:
        if (d.index >= size) return {0, MoveError::NoSuchPiece};
        at = d.index;
        break;
    }
    candidates[0] = group[at];
    count = 1;
  }
  if (count == 0) return {0, MoveError::NoSuchPiece};
  // Only Place::File can bring several candidates. If Red advisors on rows 9 and 7 of one file
  // both read as advancing, they reach rows 8 and 6; row 6 lies outside the palace, so chooseMove
  // drops that move.
  int moves[5], n = 0;
  for (int i = 0; i < count; i++) {
    int dst = destination(candidates[i], side, d);
    if (dst != 0) moves[n++] = MOVE(candidates[i], dst);
  }
  return chooseMove(pos, moves, n, play);
}

}  // namespace notation_detail
