#include "Classes/scenes/GamePlayState.h"

namespace {

constexpr Response I = Response::Ignore;
constexpr Response A = Response::Act;
constexpr Response S = Response::Save;
constexpr Response C = Response::Conclude;

// Rows: controls and ways out, in the order of GameControl. Columns: states, in the order of
// PlayState. Popups swallow the touches under them, so the scene's buttons cannot be reached
// while one covers the game; the table still says Ignore there, so a tap that slips through
// changes nothing.
//
//                                 Start  Player Moving AIThk  Hint   Cover  Ending Relive Over
constexpr Response kTable[kGameControlCount][kPlayStateCount] = {
    /* Board      */ {I, A, I, I, I, I, I, I, I},
    /* Undo       */ {I, A, I, I, I, I, I, I, I},
    /* Hint       */ {I, A, I, I, I, I, I, I, I},
    /* Help       */ {I, A, A, A, A, I, A, I, I},
    /* Pause      */ {I, A, I, A, A, I, I, I, I},
    /* Coin       */ {I, A, I, A, A, I, I, I, I},
    /* Video      */ {A, A, A, A, A, I, A, I, I},
    /* LevelPanel */ {A, A, A, A, A, I, A, I, I},
    /* BackKey    */ {I, A, I, A, A, I, I, I, I},
    /* Leave      */ {I, S, S, S, S, S, C, C, I},
    /* Background */ {I, S, S, S, S, S, C, C, I},
    // Asked in the state under the pause popup (responseUnderPopup). A player resigns on either
    // side's turn, also while the computer thinks (its move is dropped); a draw is offered on
    // the offering player's own turn only.
    /* Resign     */ {I, A, I, A, A, I, I, I, I},
    /* OfferDraw  */ {I, A, I, I, I, I, I, I, I},
};

}  // namespace

Response responseTo(GameControl control, PlayState state) {
    const auto row = static_cast<std::size_t>(control), column = static_cast<std::size_t>(state);
    if (row >= kGameControlCount || column >= kPlayStateCount) return Response::Ignore;
    return kTable[row][column];
}

Response responseUnderPopup(GameControl control, PlayState state, PlayState coveredFrom) {
    return responseTo(control, state == PlayState::Covered ? coveredFrom : state);
}

const char* nameOf(PlayState state) {
    static const char* const names[kPlayStateCount] = {"Starting", "PlayerToMove", "MoveShowing",
                                                       "ComputerThinking", "HintThinking", "Covered",
                                                       "EndingEffect", "ReliveOffer", "Over"};
    const auto i = static_cast<std::size_t>(state);
    return i < kPlayStateCount ? names[i] : "?";
}

const char* nameOf(GameControl control) {
    static const char* const names[kGameControlCount] = {"Board", "Undo", "Hint", "Help", "Pause", "Coin",
                                                         "Video", "LevelPanel", "BackKey", "Leave", "Background",
                                                         "Resign", "OfferDraw"};
    const auto i = static_cast<std::size_t>(control);
    return i < kGameControlCount ? names[i] : "?";
}
