// MoveListLayer: the whole move list of a game in play, over the game scene ("Moves", with a
// close button): every move so far in the notation of the language, numbered in pairs, the
// latest highlighted and scrolled into view; it scrolls by dragging and with the mouse wheel.
// The close button and the back key (Escape) close it and run the opener's onClose (the game
// goes on). It shows the moves as they were when it opened and stores nothing.
#pragma once

#include <vector>

#include "Classes/notation/GameMoves.h"
#include "Classes/popups/PopupLayer.h"

class MoveListView;

class MoveListLayer : public PopupLayer {
public:
    static constexpr float kHeight = 1000;

    // blackFirst: the game's first move is Black's (a set-up position).
    static plat::RefPtr<MoveListLayer> create(const std::vector<ShownMove>& moves, bool blackFirst = false);

    MoveListView* getList() const { return list_; }

protected:
    MoveListLayer() = default;
    bool initWithMoves(const std::vector<ShownMove>& moves, bool blackFirst);

    MoveListView* list_ = nullptr;
};
