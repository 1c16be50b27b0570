// The players above the board, as the game and the replay show them: two 116 × 116 boxes
// ("game-player-box.png"), Black's at the board's left edge with "game-player-black.png" and
// Red's at its right edge with "game-player-red.png", each holding its side's turn indicator
// ("player.csb", looping, created hidden); between them the name bar of the same image, as wide
// as the board less both boxes and 30, with Black's name and clock at its left and Red's at its
// right (system font 32, colour 238, 221, 204; the clocks as CommonUtils::formatTime of the
// whole seconds). Nodes are named "BlackBox", "RedBox", "NameBar", "BlackName", "BlackClock",
// "RedName", "RedClock".
#pragma once

#include <string>

#include "platform/base/Geometry.h"
#include "platform/scene/Node.h"

namespace plat {
class Label;
}  // namespace plat

struct PlayerBar {
    plat::Node* bar = nullptr;
    plat::Node* blackIndicator = nullptr;
    plat::Node* redIndicator = nullptr;
    plat::Label* blackClock = nullptr;
    plat::Label* redClock = nullptr;

    // The names of the two sides for a game's mode and side: "BlackStone"/"WhiteStone" between
    // two players, else "AI" and "Player" by who moved first (localisation keys).
    static const char* blackNameKey(bool twoPlayers, bool playerFirst);
    static const char* redNameKey(bool twoPlayers, bool playerFirst);
};

// Adds the boxes and the bar to `parent` (at z-order `z`) above a board of `boardSize` centred
// at `boardCentre`, with the given (already localised) names and the clocks in seconds.
PlayerBar addPlayerBar(plat::Node* parent, plat::Vec2 boardCentre, plat::Size boardSize, const std::string& blackName,
                       const std::string& redName, float blackSeconds, float redSeconds, int z);

// Moves the boxes and the bar added to `parent` to their places above a board of `boardSize`
// centred at `boardCentre` (the wide layout puts them over the side column).
void placePlayerBar(plat::Node* parent, plat::Vec2 boardCentre, plat::Size boardSize);

// The whole seconds of a clock for showing it; clocks are not negative and at most
// stored_record::kMaxClockSeconds, but a value beyond the int range shows as its maximum.
int wholeSeconds(float seconds);
