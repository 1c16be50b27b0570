// A reviewed game written as chess programs annotate one: per move, the mark's glyph and a comment
// with the score of the position after the move from Red's side and its depth, "[%eval 0.35,8]"
// ("[%eval #3,8]" for a mate, "[%eval #0]" at a mated position: no depth where nothing was
// searched), then "best " and the engine's move at the position before the move, in the game's
// notation, when the move played was another.
#pragma once

#include <string>
#include <vector>

#include "Classes/notation/Pgn.h"
#include "Classes/review/GameReview.h"

// The notes of the review's moves; a move whose position after it was not scored gets none.
// startFen: "" for the start position; it must read (the review read it).
std::vector<MoveNote> reviewNotes(const GameReview &review, const std::string &startFen, Notation notation);

// "[%eval 0.35,8]" for a scored position, "" for one that is not.
std::string evalComment(const PositionScore &score);

// The line of a scored position in notation, moves apart by spaces, played on from pos (which is
// left as it was); the line stops at a move that does not play.
std::string lineText(const PositionStruct &pos, const std::vector<int> &line, Notation notation);
