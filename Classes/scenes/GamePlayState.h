// The state of a game in the game scene, and the one table of what each control and each way
// out does in each state. The scene consults responseTo() before it acts on any of them, so a
// new control or state is one row or one column here, and no control can act in a state the
// table does not allow.
//
// A game is decided when its deciding move lands (EndingEffect). From then on it is never stored
// as a game under way: every way out records it and counts it exactly once (Conclude), as the
// game-over popup would have (a loss when the relive offer was not taken).
#pragma once

#include <cstddef>

enum class PlayState {
    Starting,          // entered; the start effect plays, no move yet
    PlayerToMove,      // a player's turn (either side between two players)
    MoveShowing,       // a move that does not decide the game is shown: its animation, a refused
                       // move's bounce, and the check or capture effect before the computer's turn
    ComputerThinking,  // the computer searches its move
    HintThinking,      // the computer searches the player's move (a hint)
    Covered,           // a popup (pause, shop, prop purchase, first help) covers a game in play
    EndingEffect,      // the deciding move landed; its effect plays
    ReliveOffer,       // a lost game waits for the answer to the relive offer
    Over,              // recorded (the game-over popup shows), or given up by a restart
};
constexpr std::size_t kPlayStateCount = 9;

enum class GameControl {
    Board,       // a touch on the board
    Undo,        // the Undo prop button
    Hint,        // the Hint prop button
    Help,        // the Help button (share the position)
    Pause,       // the pause button: the pause popup
    Coin,        // the coin button: the shop
    Video,       // the rewarded-video button
    LevelPanel,  // the level panel: to the statistics screen (the scene is left)
    BackKey,     // the back key (Escape on the desktop) reaching the scene: as Pause
    Leave,       // the scene is left: Home in the pause popup, the level panel, the window closed
    Background,  // the app goes to the background (it may be killed there)
    Resign,      // the pause popup's Resign: the game ends as a loss of the side giving it up
    OfferDraw,   // the pause popup's draw offer: the other side (the computer, or the other player) answers
};
constexpr std::size_t kGameControlCount = 13;

enum class Response {
    Ignore,    // nothing happens, nothing is written
    Act,       // the control does its work
    Save,      // the snapshot of the game under way is written
    Conclude,  // the decided game is recorded and counted now, once
};

Response responseTo(GameControl control, PlayState state);
// The controls of a popup over the game (Resign, OfferDraw of the pause popup) are asked in the
// state of the game the popup covers: coveredFrom while it is Covered, else the state itself.
Response responseUnderPopup(GameControl control, PlayState state, PlayState coveredFrom);

const char* nameOf(PlayState state);
const char* nameOf(GameControl control);
