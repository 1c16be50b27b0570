// MoveListView: the moves of a game as the player reads them beside the board. One row per
// move number: "12." then Red's move and Black's move, in the notation of the language (Chinese
// in Chinese, WXF otherwise; the "Notation" preference, a notation name such as "iccs", picks any
// other). A capture, a check and a mate carry a mark after the move ("x", "+", "#"; 吃 将 杀 in
// Chinese); the game's end stands on a last row of its own (the result and why, in words).
//
// The current move (the last one played, as the scene says through setCurrent) is highlighted
// and scrolled into view (at the latest move the end row too); a new list starts at its latest
// move. The list scrolls by
// dragging and with the mouse wheel (a ScrollView). A tap on a move, one that does not drag,
// calls onMoveChosen with the number of plies up to and including that move.
//
// The view only shows: it never plays a move, and it keeps no store.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Classes/notation/GameMoves.h"
#include "platform/scene/EventListener.h"
#include "platform/scene/Node.h"
#include "platform/ui/ScrollView.h"

class MoveListView : public plat::Node {
public:
    static constexpr float kRowHeight = 44;
    static constexpr float kFontSize = 28;

    static plat::RefPtr<MoveListView> create(plat::Size size);

    // The notation of the "Notation" preference, else Chinese in Chinese and WXF otherwise.
    static Notation preferredNotation();
    // The mark after a move: "" for a quiet move.
    static std::string markOf(const ShownMove& move);

    // A new size (a layout for another window shape): the rows are laid out again, the current
    // move stays highlighted and in view.
    void resize(plat::Size size);
    // Replaces the moves (and keeps the end text); the highlight goes to the last one.
    void setMoves(const std::vector<ShownMove>& moves);
    // A game from a set-up position with Black to move: its first move stands in Black's
    // column of row "1...".
    void setBlackFirst(bool blackFirst);
    // The last row: the result and its reason; "" for none.
    void setEndText(const std::string& text);
    // A note per ply glued to its move, as game files annotate (a review's "?!", "?", "??");
    // missing and empty entries add nothing. Kept when the moves are replaced.
    void setNotes(const std::vector<std::string>& notes);
    // Highlights the move of ply plies - 1 (none at 0) and scrolls it into view.
    void setCurrent(size_t plies);
    size_t getCurrent() const { return current_; }

    std::function<void(size_t plies)> onMoveChosen;

    // What a test or the tour may read.
    const std::vector<ShownMove>& getMoves() const { return moves_; }
    // The label of a ply's move (text and mark), null past the moves.
    plat::Node* moveLabel(size_t ply) const;
    plat::Node* endLabel() const { return endLabel_; }
    plat::Node* highlight() const { return highlight_; }
    plat::ScrollView* getScrollView() const { return scroll_; }

protected:
    MoveListView() = default;
    bool initWithSize(plat::Size size);
    void rebuild();
    // A ply's text in the list: the move, its note, its mark; and its label set to it.
    std::string moveText(size_t ply) const;
    void setMoveLabel(size_t ply);
    // The top-left corner of a ply's cell in container coordinates.
    plat::Vec2 cellOrigin(size_t ply) const;
    float columnWidth() const;
    // The ply under a world point, -1 for none.
    long plyAt(plat::Vec2 world) const;

    std::vector<ShownMove> moves_;
    std::string endText_;
    std::vector<std::string> notes_;
    size_t current_ = 0;
    size_t lead_ = 0;  // 1 when Black moved first
    plat::ScrollView* scroll_ = nullptr;
    plat::Node* panel_ = nullptr;
    plat::Node* highlight_ = nullptr;
    plat::Node* endLabel_ = nullptr;
    std::vector<plat::Node*> labels_;
    plat::RefPtr<plat::TouchListener> listener_;
};
