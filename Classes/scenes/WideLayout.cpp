/*
 * Computes the wide layout from sizes alone: the smaller of two scales, one by height and one by
 * width, fixes the board, and the column takes the width left over.
 */
#include "Classes/scenes/WideLayout.h"

#include <algorithm>

using namespace plat;

WideLayout wideLayoutFor(Size screen, Size board) {
    WideLayout w;
    // Written as a negated test so that a NaN size is caught too; the defaults are returned, with
    // a column of width 0.
    if (!(board.width > 0) || !(board.height > 0)) return w;
    const float m = WideLayout::kMargin;
    const float byHeight = (screen.height - 2 * m) / board.height;
    // One unscaled board width is kept for the column. A screen 1480 wide and a board 700 wide
    // give (1480 - 48 - 32 - 700) / 700 = 1; if that scale is used, the column runs from 756 to
    // 1456, again 700 wide.
    const float byWidth = (screen.width - 2 * m - WideLayout::kGap - board.width) / board.width;
    // The floor of 0.1 keeps the scale positive when a tiny screen makes either value zero or
    // negative.
    w.boardScale = std::max(0.1f, std::min(byHeight, byWidth));
    w.boardCentre = Vec2(m + board.width * w.boardScale / 2, screen.height / 2);
    w.columnLeft = m + board.width * w.boardScale + WideLayout::kGap;
    w.columnRight = screen.width - m;
    return w;
}
