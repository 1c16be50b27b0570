// What the game-scene benchmarks (bench-game-frame, bench-game-over) share to play on the board
// as a player does: a tap on a cell, the shortest mate from the start position as taps, and
// fixed steps of the director until something holds.
#pragma once

#include "Classes/scenes/BoardView.h"
#include "Classes/scenes/GameScene.h"
#include "platform/scene/Director.h"
#include "platform/scene/EventDispatcher.h"

namespace board_taps {

// The shortest mate from the start position, as (column, row) cells, from and to for each of
// the five moves: b2g2 d9e8 g2g6 b7g7 g6g9.
inline constexpr int kMate[5][4] = {{1, 7, 6, 7}, {3, 0, 4, 1}, {6, 7, 6, 3}, {1, 2, 6, 2}, {6, 3, 6, 0}};

// A touch that begins and ends on the cell (column from red's left, row from black's side).
inline void tapCell(GameScene* game, int column, int row) {
    const plat::Vec2 p =
        game->getBoard()->getBoardLayer()->convertToWorldSpace(BoardView::cellPosition(row * 9 + column));
    auto* events = plat::Director::getInstance()->getEventDispatcher();
    events->touchBegan(1, p);
    events->touchEnded(1, p);
}

// Steps of 1/60 s until cond holds, at most `frames` of them; whether it holds.
template <typename F>
bool stepUntil(F cond, int frames) {
    for (int i = 0; i < frames && !cond(); ++i) plat::Director::getInstance()->step(1.0f / 60);
    return cond();
}

}  // namespace board_taps
