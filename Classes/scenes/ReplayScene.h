// ReplayScene: plays back one finished game from the history list, move by move.
//
// What the player sees: the board of the game scene (BoardView) in the start position, turned
// when the human played black, the two names and the final clocks of the record (they never
// change), and three buttons under the board: Previous (one move back), Auto (one move a
// second until the end, then it turns itself off) and Next (one move forward). Every forward
// step is played through the engine facade, so check, capture, mate, perpetual-check and draw
// show the game's effects and sounds; every backward step is an engine take-back. The board
// itself takes no touches. The pause button opens ReplaySettingLayer (music, sound) and stops
// the automatic ticks until it closes; the back button returns to the history list.
//
// The store is never written (only the music and sound preferences from the popup).
//
// Damaged records: a record that is not a two-value list has no moves (the pieces stay in the
// start position); a record with no entries shows only the background and the two top buttons
// and never starts the engine. A move text that does not read as two cells is dropped; a move
// the rules refuse is never played, so the replay stops before it and Next stays on it.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/base/Value.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Control.h"
#include "platform/ui/ControlButton.h"

class BoardView;

class ReplayScene : public plat::Scene {
public:
    struct PieceMove {
        int from = -1;  // cell index row * 9 + column, row 0 = black's back rank
        int to = -1;
        plat::RefPtr<plat::Node> captured;  // the piece node removed from `to`, or none
    };

    // record: a saved-game record (encrypted header, list of encrypted move texts).
    static plat::RefPtr<ReplayScene> create(const plat::ValueVector& record);
    bool init(const plat::ValueVector& record);
    ~ReplayScene() override;

    void onEnter() override;
    void onExitTransitionDidStart() override;

    static bool isInBoard(int column, int row) { return column >= 0 && column <= 8 && row >= 0 && row <= 9; }
    bool isBlackTurn() const { return moves.size() % 2 == 1; }

    void backBtnTouchUpInside(plat::Ref* sender, plat::ControlEvent event);
    void pauseBtnTouchUpInside(plat::Ref* sender, plat::ControlEvent event);
    // The playback buttons: tag 0 Previous, 1 Auto, 2 Next.
    void propsBtnTouchUpInside(plat::Ref* sender, plat::ControlEvent event);

    // Expands the board part of a FEN text into one character per cell (0 for an empty cell).
    // A "/" after a count of cells that is not a multiple of 9 stops the reading.
    static void rsAnalysisFen(const std::string& fen, std::vector<char>& cells, bool& blackToMove);

    // What a test or the tour may read.
    BoardView* getBoardView() const { return boardView.get(); }
    const std::vector<PieceMove>& getMoves() const { return moves; }
    const std::vector<PieceMove>& getRecordMoves() const { return recordMoves; }
    bool isAnimating() const { return animating; }
    bool isAutoPlaying() const { return autoPlaying; }
    bool isPlayerFirst() const { return playerFirst; }
    bool hasBoard() const { return boardBuilt; }
    plat::ControlButton* getButton(int tag) const;

protected:
    ReplayScene() = default;

    void select(int column, int row);
    void cancelSelect();
    void move(int code);
    void onMoved(int code, int result);
    void stepForward();
    void stepBackward();
    void setButtonEnabled(plat::ControlButton* button, bool enabled);
    void setAutoLabel(const std::string& spriteKey);
    void toggleAuto();

    plat::ValueVector record;
    bool boardBuilt = false;
    bool engineStarted = false;
    bool playerFirst = false;
    bool animating = false;
    bool autoPlaying = false;
    int mode = 0;
    float blackTime = 0, redTime = 0;

    plat::RefPtr<BoardView> boardView;
    std::vector<PieceMove> moves;
    std::vector<PieceMove> recordMoves;
    plat::RefPtr<plat::ControlButton> prevButton, autoButton, nextButton;
};
