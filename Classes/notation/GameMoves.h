// The moves of a game as a move list shows them: one text per ply in a notation, with what the
// move did (a capture, a check, the end of the game), played from the start position under the
// game's rules.
//
// Moves come as the screens keep them: pairs of cell indices (row × 9 + column, row 0 Black's
// back rank, column 0 Red's left). The texts stop before the first move that is not two cells
// of the board or that the rules refuse; the moves before it are all there. PreGen must be
// filled (PreGenInit) first, as for every notation.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "Classes/engine/facade.h"
#include "Classes/notation/MoveNotation.h"

struct PositionStruct;

// Why a game ended: at a move, as the final position shows it (Checkmate to Length), or by the
// players' own decision (Resignation, Agreement).
enum class EndReason {
  None,
  Checkmate,
  NoMove,
  PerpetualCheck,  // the side that lost repeated the position by checking
  PerpetualChase,  // ... by chasing a piece
  Repetition,
  NoAttackers,
  NoCapture,
  Length,
  Resignation,
  Agreement,
};

struct ShownMove {
  std::string text;              // the move in the notation asked for
  bool capture = false;          // it took a piece
  epresult outcome = ep_none;    // the engine's verdict: ep_check, ep_mate, ep_draw, ...
  EndReason reason = EndReason::None;  // when the move ended the game
  bool check() const { return outcome == ep_check; }
  bool ends() const { return outcome == ep_mate || outcome == ep_red_win || outcome == ep_black_win || outcome == ep_draw; }
};

// The texts of the moves from the start position (or from startFen, a FEN the caller has
// checked), stopping before the first one refused.
std::vector<ShownMove> shownMoves(const std::vector<std::pair<int, int>> &cellMoves, Notation notation,
                                  const std::string &startFen = "");

// Why the move just played on pos, whose outcome is given, ended the game (None when it did not).
EndReason endReasonAfter(const PositionStruct &pos, epresult outcome);

// The engine move code of a pair of cells, 0 when either is off the board.
int moveOfCellPair(int from, int to);
