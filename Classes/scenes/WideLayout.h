// The wide layout of the game and the replay, for a window wider than tall: the board stands at
// the left at the screen's full height (less a margin), and a side column to its right takes
// what the portrait layout puts above and below the board (the players, the move list, the
// buttons), at their portrait sizes. The column is at least as wide as the board's picture at
// its portrait size; when the screen is too narrow for that, the board is made smaller.
#pragma once

#include "platform/base/Geometry.h"

struct WideLayout {
    static constexpr float kMargin = 24;  // around the board, and at the screen's right
    static constexpr float kGap = 32;     // between the board and the column
    // From the top (under the design margin) to the top of the player boxes in the column: the
    // row of the top buttons.
    static constexpr float kPlayersTop = 104;

    float boardScale = 1;
    plat::Vec2 boardCentre;
    float columnLeft = 0, columnRight = 0;

    float columnCentre() const { return (columnLeft + columnRight) / 2; }
    float columnWidth() const { return columnRight - columnLeft; }
};

// The places for a screen and a board picture of `board` points (unscaled).
WideLayout wideLayoutFor(plat::Size screen, plat::Size board);
