// The check of a set-up position (the position editor, a pasted FEN): can it arise in a game, and
// if not, the first reason why.
//
// A board is 90 points in board coordinates (column 0-8 from the left, row 0-9 from Black's back
// rank; index row * 9 + column), each a FEN piece letter ("KABNRCP" Red, lower case Black; H
// and E read as N and B) or 0 for an empty point, and the side to move. The reasons, checked in
// this order, the first one found reported:
//   TooMany          more pieces of a kind than a side has (1 general, 2 of each officer and
//                    piece, 5 pawns)
//   MissingGeneral   a side has no general
//   OutsidePalace    a general stands outside its palace
//   Unreachable      an advisor, elephant or pawn stands on a point it can never reach
//   GeneralsFacing   the two generals face each other on a file with nothing between them
//   NotToMoveInCheck the side not to move is in check (its general could be taken)
// Everything else (any number of plies ago, any move counters) is accepted.
#pragma once

#include <array>
#include <string>
#include <string_view>

struct SetupBoard {
  std::array<char, 90> points{};  // FEN letters, 0 for empty
  int sideToMove = 0;             // 0 Red, 1 Black
};

enum class SetupProblem { None, TooMany, MissingGeneral, OutsidePalace, Unreachable, GeneralsFacing, NotToMoveInCheck };

struct SetupCheck {
  SetupProblem problem = SetupProblem::None;
  int side = -1;       // the side at fault (0 Red, 1 Black); -1 for none or both
  int pieceType = -1;  // the engine's piece type 0..6 ("KABNRCP"); -1 for none
  int point = -1;      // the board index of the piece at fault; -1 for none
  std::string text;    // the reason in a few words, "" for None

  bool ok() const { return problem == SetupProblem::None; }
};

SetupCheck checkSetup(const SetupBoard &board);

// Whether the side to move of a board that passed checkSetup has a legal move: a position that
// can arise, but in which the game is already over (mate or no move), cannot be played on.
bool sideToMoveCanMove(const SetupBoard &board);

// The board and side of a FEN (its board and side fields; further fields are not read); false
// with error set when the text is not ten rows of nine points of piece letters and digits, or
// its side is not w, r or b.
bool setupOfFen(std::string_view fen, SetupBoard &board, std::string &error);
// The FEN of a board, its side as "w" or "b".
std::string fenOfSetup(const SetupBoard &board);
