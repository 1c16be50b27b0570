/*
 * Judges a board that was set up piece by piece and converts it to and from FEN. checkSetup() runs
 * its tests in a fixed order and returns the first fault, or an empty result; later tests rely on
 * what earlier ones established. Both checkSetup() and sideToMoveCanMove() pass the board through
 * fenOfSetup() into a PositionStruct for questions of check and mate. The 90 points run row by row
 * from Black's side, with 0 for an empty one.
 */
#include "Classes/notation/PositionCheck.h"

#include <memory>

#include "Classes/engine/fencheck.h"
#include "Classes/engine/position.h"

namespace {

const char *const kKindNames[7] = {"general", "advisor", "elephant", "horse", "chariot", "cannon", "pawn"};
const char *const kKindPlurals[7] = {"generals", "advisors", "elephants", "horses", "chariots", "cannons", "pawns"};

const char *sideName(int side) { return side == 0 ? "Red" : "Black"; }

// Lower-case letters sort after upper-case ones and stand for Black.
int sideOf(char letter) { return letter >= 'a' ? 1 : 0; }

// "e3": the ICCS name of a board index.
std::string pointName(int point) {
  // Rows count down from Black's side, ranks up from Red's: point 58 is column 4, row 6, so "e3".
  int column = point % 9, row = point / 9;
  return std::string(1, static_cast<char>('a' + column)) + static_cast<char>('0' + (9 - row));
}

// A side, pieceType or point of -1 means that the fault belongs to none in particular.
SetupCheck fault(SetupProblem problem, int side, int pieceType, int point, std::string text) {
  SetupCheck check;
  check.problem = problem;
  check.side = side;
  check.pieceType = pieceType;
  check.point = point;
  check.text = std::move(text);
  return check;
}

}  // namespace

SetupCheck checkSetup(const SetupBoard &board) {
  int counts[2][7] = {};
  int generals[2] = {-1, -1};
  for (int point = 0; point < 90; point++) {
    char letter = board.points[point];
    if (letter == 0) continue;
    int type = FenLetterType(letter);
    if (type < 0) return fault(SetupProblem::TooMany, -1, -1, point, "an unknown piece on " + pointName(point));
    int side = sideOf(letter);
    // Counts the piece itself, so the reported point is the first one over the limit.
    if (++counts[side][type] > MaxPiecesOfType(type)) {
      return fault(SetupProblem::TooMany, side, type, point,
                   std::string(sideName(side)) + " has more than " + std::to_string(MaxPiecesOfType(type)) + " " +
                       (MaxPiecesOfType(type) == 1 ? kKindNames[type] : kKindPlurals[type]));
    }
    if (type == KING_TYPE) generals[side] = point;
  }
  for (int side = 0; side < 2; side++) {
    // Must come before the tests below, which use both entries as points.
    if (generals[side] < 0) {
      return fault(SetupProblem::MissingGeneral, side, KING_TYPE, -1, std::string(sideName(side)) + " has no general");
    }
  }
  for (int side = 0; side < 2; side++) {
    int point = generals[side];
    // PieceCanStand() takes coordinates shifted by 3: columns 3 to 11, rows 3 to 12.
    if (!PieceCanStand(KING_TYPE, side, point % 9 + 3, point / 9 + 3)) {
      return fault(SetupProblem::OutsidePalace, side, KING_TYPE, point,
                   std::string("the ") + sideName(side) + " general on " + pointName(point) + " is outside its palace");
    }
  }
  for (int point = 0; point < 90; point++) {
    char letter = board.points[point];
    if (letter == 0) continue;
    int type = FenLetterType(letter), side = sideOf(letter);
    if (!PieceCanStand(type, side, point % 9 + 3, point / 9 + 3)) {
      return fault(SetupProblem::Unreachable, side, type, point,
                   std::string("a ") + sideName(side) + " " + kKindNames[type] + " can never reach " + pointName(point));
    }
  }
  // The generals stand in their palaces: Black's above Red's.
  if (generals[0] % 9 == generals[1] % 9) {
    bool open = true;
    // Steps down the file one row at a time, both ends left out: generals on 4 and 85 test 13, 22
    // and so on to 76.
    for (int point = generals[1] + 9; point < generals[0]; point += 9) open = open && board.points[point] == 0;
    if (open) {
      return fault(SetupProblem::GeneralsFacing, -1, KING_TYPE, generals[0],
                   "the generals face each other on an open file");
    }
  }
  auto pos = std::make_unique<PositionStruct>();
  pos->FromFen(fenOfSetup(board).c_str());
  // The turn is passed over so that the check test is asked for the side that is not to move; it
  // may not stand in check.
  pos->ChangeSide();
  if (pos->CheckedBy(true) != 0) {
    int side = 1 - board.sideToMove;
    return fault(SetupProblem::NotToMoveInCheck, side, KING_TYPE, generals[side],
                 std::string(sideName(side)) + " is in check with " + sideName(board.sideToMove) + " to move");
  }
  return {};
}

// Runs none of the tests of checkSetup() itself.
bool sideToMoveCanMove(const SetupBoard &board) {
  auto pos = std::make_unique<PositionStruct>();
  pos->FromFen(fenOfSetup(board).c_str());
  return !pos->IsMate();
}

// Fills a local board and copies it out only on success, so a failure leaves the caller's board
// untouched and sets error. Fields after the side to move are ignored.
bool setupOfFen(std::string_view fen, SetupBoard &board, std::string &error) {
  while (!fen.empty() && fen.front() == ' ') fen.remove_prefix(1);
  size_t space = fen.find(' ');
  std::string_view rows = fen.substr(0, space);
  std::string_view rest = space == std::string_view::npos ? std::string_view() : fen.substr(space + 1);
  while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
  std::string_view side = rest.substr(0, rest.find(' '));
  SetupBoard read;
  int row = 0, column = 0;
  // Goes one step past the end, where a made-up "/" closes the last row by the same test as the
  // others.
  for (size_t i = 0; i <= rows.size(); i++) {
    char ch = i < rows.size() ? rows[i] : '/';
    if (ch == '/') {
      // row > 9 catches an eleventh row, even one of nine points.
      if (column != 9 || row > 9) {
        error = "row " + std::to_string(row + 1) + " is not nine points";
        return false;
      }
      row++;
      column = 0;
    } else if (ch >= '1' && ch <= '9') {
      column += ch - '0';
      if (column > 9) {
        error = "row " + std::to_string(row + 1) + " is not nine points";
        return false;
      }
    } else if (FenLetterType(ch) >= 0 && column < 9 && row < 10) {
      read.points[row * 9 + column] = ch;
      column++;
    } else {
      error = FenLetterType(ch) >= 0 ? "row " + std::to_string(row + 1) + " is not nine points"
                                     : std::string("not a piece: '") +
                                           (ch > 0x20 && ch < 0x7F ? std::string(1, ch) : std::string("?")) + "'";
      return false;
    }
  }
  // Each closed row raised the count, so a board with too few rows ends below 10.
  if (row != 10) {
    error = "the board is not ten rows";
    return false;
  }
  // A missing side to move means Red.
  if (side == "b" || side == "B") {
    read.sideToMove = 1;
  } else if (side.empty() || side == "w" || side == "r" || side == "W" || side == "R") {
    read.sideToMove = 0;
  } else {
    error = "the side to move is not w or b";
    return false;
  }
  board = read;
  return true;
}

std::string fenOfSetup(const SetupBoard &board) {
  std::string fen;
  for (int row = 0; row < 10; row++) {
    int empty = 0;
    for (int column = 0; column < 9; column++) {
      char letter = board.points[row * 9 + column];
      if (letter == 0) {
        empty++;
        continue;
      }
      // A run of empty points is written when a piece or the row's end stops it: four empty, a
      // pawn, four empty gives "4p4".
      if (empty > 0) fen += static_cast<char>('0' + empty);
      empty = 0;
      fen += letter;
    }
    if (empty > 0) fen += static_cast<char>('0' + empty);
    if (row < 9) fen += '/';
  }
  return fen + (board.sideToMove == 0 ? " w" : " b");
}
