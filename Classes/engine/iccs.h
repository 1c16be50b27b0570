// Moves as ICCS text: files a-i from Red's left, ranks 0-9 from Red's back rank ("h2e2").
#pragma once

#include <string>
#include <string_view>

// The move code of the text; 0 when it is not four characters naming two squares of the board.
int IccsToMove(std::string_view str);
// The text of a move code.
std::string MoveToIccs(int mv);
