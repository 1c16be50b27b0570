// The end of a game in words, in the language the player reads: "Red wins: checkmate",
// "You lose: perpetual check", "Draw: repetition", "Draw: 100 plies without a capture",
// "Black wins: resignation", "Draw: by agreement". The game-over popup, the history rows and the
// replay's last line say it the same way.
//
// Against the computer the result is the player's ("You win", "You lose"); between two players,
// and for a game file, it names the side that won. Without a reason it is the result alone
// ("Red wins"), as for an old record whose final position does not tell.
#pragma once

#include <string>

#include "Classes/notation/GameMoves.h"

struct EndingWords {
    bool vsComputer = false;  // a game against the computer: said from the player's side
    bool playerRed = true;    // against the computer, the player had Red
    int result = -1;          // 0 Red won, 1 Black won, 2 drawn; anything else says nothing
    EndReason reason = EndReason::None;
};

// "" when the result is not 0, 1 or 2.
std::string endingText(const EndingWords& ending);
// The localisation key of a reason's words; nullptr for None.
const char* endReasonKey(EndReason reason);
