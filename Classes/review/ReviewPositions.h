// What a review screen shows of a game's positions, read on the notation floor so that the
// screen needs no engine record of its own: the board of each position as FEN text, and a
// position's best line in notation.
#pragma once

#include <string>
#include <vector>

#include "Classes/notation/MoveNotation.h"

// The FEN of every position of the game from startFen ("" for the start position): moves.size()
// + 1 texts, the start first. The moves must play (ReviewRun::begin checks them); the list stops
// at one that does not. A start FEN that does not read gives no position.
std::vector<std::string> positionFens(const std::vector<int> &moves, const std::string &startFen = "");
// The line played on from the FEN's position, in notation, moves apart by spaces; "" when the
// FEN does not read. Stops at a move that does not play.
std::string lineTextAt(const std::string &fen, const std::vector<int> &line, Notation notation);
