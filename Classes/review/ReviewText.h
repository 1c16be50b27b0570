// A finished review as one line of text, so that it can be kept with a saved game and read back
// without searching again.
//
//   "R1|<depth>|<positions>|" then one field per position, joined by ";":
//   "<searched 0|1>,<red score>,<depth>,<stopped 0|1>,<best move>,<line>"
//   best move: its code, 0 for none; line: move codes joined by " "
//
// The moves of the game are not in the text: the saved game holds them. readReviewText checks
// everything (the version, every number within its range, as many positions as the game has
// moves + 1, every best move and line playing from its position, the moves playing; PreGen
// filled) and gives nothing for a text that is not one it wrote;
// a reader then simply reviews the game again. The marks are worked out from the scores again.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Classes/review/GameReview.h"

// The best lines kept are cut to this many moves: enough to read at the board.
inline constexpr size_t kKeptLineMoves = 10;

std::string reviewText(const GameReview &review);
// The review of the game with these moves from startFen ("" for the start position), or nothing
// when the text does not read.
std::optional<GameReview> readReviewText(const std::string &text, const std::vector<int> &moves,
                                         const std::string &startFen = "");
