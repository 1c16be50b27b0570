// ReplayScene: plays back one finished game from the history list, move by move.
//
// What the player sees: the board of the game scene (BoardView) in the start position, turned
// when the human played black, the two names and the final clocks of the record (they never
// change), and three buttons under the board: Previous (one move back), Auto (one move a
// second until the end, then it turns itself off) and Next (one move forward). Every forward
// step is played through the engine facade, so check, capture, mate, perpetual-check and draw
// show the game's effects and sounds; every backward step is an engine take-back. The board
// itself takes no touches. The pause button opens ReplaySettingLayer (music, sound) and stops
// the automatic ticks until it closes; the back button and the back key (Escape) return to the
// history list.
//
// Beside the board: "Move N of M" at the top, a Review button left of Flip (the engine's review of the game,
// ReviewScene, whose back button comes back to a new replay of the game), a Flip button that turns the board, and under
// the playback buttons First (back to the start), the move list (MoveListView: the record's
// moves in the notation of the language, the shown move highlighted, a tap on a move goes
// there at once) and Last (to the end). At the end the list's last row says the result and
// why (EndingText.h: "Red wins: checkmate", "You lose: resignation"): the reason stored with
// the record, or for an older record the one its final position shows when that is certain. Keys: Left and Right step back and forward, Home and End jump
// to the start and the end, F flips. Jumps and the keys stop automatic playback; like the
// playback buttons they are ignored while a step's animation runs, and while the settings
// popup is open.
//
// A game from a set-up position (a record with a start FEN, a game file with a FEN tag) replays
// from that position; a start FEN that does not pass checkSetup gives no moves. "Play from here"
// (in the middle of the name bar) opens PlayPositionLayer on the position shown, so a game
// against the computer or between two players starts from it; a position in which the side to
// move has no move left is refused with its reason in a toast.
//
// The File button (top left) opens GameFileLayer: the game saved as a file in the documents
// folder, the shown position's FEN and the game's PGN copied to the clipboard, and, for a game
// opened from a file, Keep (adds it to the history as a kept game).
//
// The speed button ("1×") picks the pace of automatic playback (AutoSpeed.h: ½×, 1×, 2×, 4×),
// at once while it plays; the choice is kept in the "ReplaySpeed" preference.
//
// In the wide layout (a window wider than tall, WideLayout.h) the board stands at the left at
// full height and the side column holds the top buttons, the players, the whole move list with
// First, the speed button and Last under it, and the playback buttons at the bottom; a change
// of the window's shape moves the same nodes between the layouts (placeForScreen) and keeps the
// position shown and the playback going.
//
// The store is never written (only the music and sound preferences from the popup, the speed
// preference, and Keep).
//
// Damaged records: a record without a list of moves in its second entry has no moves (the pieces stay in the
// start position); a record with no entries shows only the background and the two top buttons
// and never starts the engine. A header that does not decrypt gives neutral names ("Black",
// "Red"), zero clocks and Red at the bottom; the moves still replay. A move text that does not
// read as two cells, or a move the rules refuse, ends the replay just before it: Next is
// disabled there and automatic playback turns itself off, so every good move before it can be
// stepped through both ways.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Classes/notation/Pgn.h"
#include "Classes/scenes/BoardView.h"
#include "Classes/scenes/MoveListView.h"
#include "Classes/scenes/ScreenFit.h"
#include "platform/base/Value.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Control.h"
#include "platform/ui/ControlButton.h"
#include "platform/ui/Label.h"

class ReplayScene : public plat::Scene, public screen_fit::ShapeAwareScene {
public:
    // A replayed move: from and to are cell indices (row * 9 + column, row 0 = black's back
    // rank); captured is the piece hidden on `to`, or none. A record's move that cannot be read
    // is kept as {-1, -1}, so the replay stops before it.
    using PieceMove = BoardView::PieceMove;

    // record: a saved-game record (encrypted header, list of encrypted move texts).
    static plat::RefPtr<ReplayScene> create(const plat::ValueVector& record);
    bool init(const plat::ValueVector& record);
    // A game read from a game file (from its FEN, or the start position): its moves up to a refused one,
    // the Red and Black tags as the names, its result; no clocks. Nothing is stored.
    static plat::RefPtr<ReplayScene> createFromGame(const PgnGame& game);

    void onEnter() override;
    void onExitTransitionDidStart() override;
    // Places the nodes for the scene's size: the portrait layout, or the wide one.
    void placeForScreen() override;

    static bool isInBoard(int column, int row) { return BoardView::isInBoard(column, row); }
    bool isBlackTurn() const { return (moves.size() + (startBlack ? 1 : 0)) % 2 == 1; }

    void backBtnTouchUpInside(plat::Ref* sender, plat::ControlEvent event);
    void pauseBtnTouchUpInside(plat::Ref* sender, plat::ControlEvent event);
    // The playback buttons: tag 0 Previous, 1 Auto, 2 Next.
    void propsBtnTouchUpInside(plat::Ref* sender, plat::ControlEvent event);

    void firstBtnTouchUpInside(plat::Ref* sender, plat::ControlEvent event);
    void lastBtnTouchUpInside(plat::Ref* sender, plat::ControlEvent event);
    void flipBtnTouchUpInside(plat::Ref* sender, plat::ControlEvent event);
    // The next speed of automatic playback (after 4× comes ½× again).
    void speedBtnTouchUpInside(plat::Ref* sender, plat::ControlEvent event);
    void playHereBtnTouchUpInside(plat::Ref* sender, plat::ControlEvent event);
    plat::ControlButton* getPlayHereButton() const { return playHereButton; }
    // Opens the engine's review of the game (ReviewScene), whose back button returns here.
    void reviewBtnTouchUpInside(plat::Ref* sender, plat::ControlEvent event);
    void fileBtnTouchUpInside(plat::Ref* sender, plat::ControlEvent event);

    // The whole game as a game file holds it: the file's game as read, or the record's
    // (gameOfSavedRecord); nothing, with why, for a record that is not a finished game.
    std::optional<PgnGame> wholeGame(std::string& why) const;
    // The FEN of the position on the board.
    std::string shownFen() const;
    // A game of a file that has not been kept yet.
    bool canKeep() const { return fileGame.has_value() && !kept; }
    void markKept() { kept = true; }

    // Expands the board part of a FEN text into one character per cell (0 for an empty cell).
    static void rsAnalysisFen(const std::string& fen, std::vector<char>& cells, bool& blackToMove);

    // What a test or the tour may read.
    BoardView* getBoardView() const { return boardView; }
    const std::vector<PieceMove>& getMoves() const { return moves; }
    const std::vector<PieceMove>& getRecordMoves() const { return recordMoves; }
    // The number of record moves the replay can reach (all of them unless one is refused).
    size_t playableMoves() const { return playable; }
    bool isAnimating() const { return animating; }
    bool isAutoPlaying() const { return autoPlaying; }
    bool isPlayerFirst() const { return playerFirst; }
    bool hasBoard() const { return boardBuilt; }
    plat::ControlButton* getButton(int tag) const;
    MoveListView* getMoveList() const { return moveList; }
    plat::ControlButton* getFirstButton() const { return firstButton; }
    plat::ControlButton* getLastButton() const { return lastButton; }
    plat::ControlButton* getFlipButton() const { return flipButton; }
    plat::ControlButton* getSpeedButton() const { return speedButton; }
    // Seconds between two moves of automatic playback at the speed chosen.
    float autoInterval() const;
    bool isWideLayout() const { return wide; }
    plat::ControlButton* getReviewButton() const { return reviewButton; }
    plat::ControlButton* getFileButton() const { return fileButton; }
    // "Move N of M".
    std::string counterText() const;


protected:
    ReplayScene() = default;

    void select(int column, int row);
    void cancelSelect();
    void move(int code);
    void onMoved(int code, epresult result);
    void stepForward();
    void stepBackward();
    // The record cannot go on past the moves played: Next is disabled and playback stops.
    void endOfPlayable();
    void setButtonEnabled(plat::ControlButton* button, bool enabled);
    void setButtonSprite(plat::ControlButton* button, const std::string& spriteKey);
    void toggleAuto();
    // (Re)starts the automatic ticks at the chosen speed.
    void scheduleAutoTicks();
    void readRecord(const plat::ValueVector& record);
    void readGame(const PgnGame& game);
    // Takes a start FEN when it passes checkSetup; false (nothing taken) when it does not.
    bool takeStartFen(const std::string& fen);
    // The background and the top buttons, and with withBoard the board and everything on it.
    void buildScene(bool withBoard);
    void buildMoveControls();
    // Shows the position after `plies` of the playable moves at once, without animation or
    // sound; automatic playback stops.
    void jumpTo(size_t plies);
    void onKey(plat::KeyCode key);
    // The counter, the list's highlight, First and Last after every change of the position.
    void refreshPosition();
    std::string endText() const;

    bool boardBuilt = false;
    bool engineStarted = false;
    bool headerRead = false;
    bool playerFirst = false;
    bool animating = false;
    bool autoPlaying = false;
    int mode = 0;
    int result = -1;  // the record's result: 0 Red won, 1 Black won, 2 draw; -1 unread
    EndReason reason = EndReason::None;  // a saved game's end reason (GameEnding.h)
    bool fromFile = false;               // a game read from a game file
    bool jumping = false;
    float blackTime = 0, redTime = 0;
    bool clocksKnown = true;
    std::string redTag, blackTag;  // names of a game file's players
    size_t playable = 0;
    std::string startFen;     // "" for the start position
    bool startBlack = false;  // the start position has Black to move

    BoardView* boardView = nullptr;
    std::vector<PieceMove> moves;
    std::vector<PieceMove> recordMoves;
    plat::ControlButton* prevButton = nullptr;
    plat::ControlButton* autoButton = nullptr;
    plat::ControlButton* nextButton = nullptr;
    plat::ControlButton* firstButton = nullptr;
    plat::ControlButton* lastButton = nullptr;
    plat::ControlButton* flipButton = nullptr;
    plat::ControlButton* speedButton = nullptr;
    plat::ControlButton* pauseButton = nullptr;
    int speed = 1;
    bool wide = false;
    plat::ControlButton* playHereButton = nullptr;
    plat::ControlButton* reviewButton = nullptr;
    plat::ControlButton* fileButton = nullptr;
    plat::ValueVector storedRecord;        // the record replayed, when it is one
    std::optional<PgnGame> fileGame;       // the game of a file, when it is one
    bool kept = false;
    plat::Label* counterLabel = nullptr;
    float counterRoom = 0;  // the counter's width between the top buttons (0: no limit)
    MoveListView* moveList = nullptr;
    std::vector<ShownMove> shown;
};
