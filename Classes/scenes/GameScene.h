// GameScene: the scene in which one game of xiangqi is played, against the computer (mode 0, at
// a level 1..10) or between two players sharing the device (mode 1, level 1).
//
// What the player sees: the coin button and the pause button at the top, the two player boxes
// with the names and clocks above the board (and, against the computer, the level panel with the
// win rate), the board (BoardView) and three prop buttons under it: Undo, Hint, Help. A new game
// opens with the "start" effect, a continued one with "continue"; then the clocks run (the side
// to move gathers the seconds; the computer's thinking counts for its side). A touch raises one
// of the pieces of the side to move and marks its targets (when the "Mark" preference is on);
// releasing on a target plays the move, a move the rules refuse bounces back. While the computer
// thinks, the board, Undo and Hint take no input; the frame loop never waits for the search
// (ComputerMove hands the move to the main thread).
//
// The moves: in the portrait layout a one-row strip under the prop buttons shows the latest
// moves (MoveListView, in the notation of the language) with an "All moves" button beside it;
// a tap on the strip or the button opens MoveListLayer, the whole list, which scrolls (drag,
// wheel) and closes by its close button or the back key, and covers the game like the pause
// popup (the clocks wait). In the wide layout (a window wider than tall, WideLayout.h) the
// board stands at the left at full height and the side column holds the coin and pause
// buttons, the players, the whole move list and the prop buttons; a change of the window's
// shape moves the same nodes between the two layouts in the middle of a game (placeForScreen).
// Ctrl+Z takes a move back between two players, as the Undo button does there (an undo there
// costs nothing; against the computer it costs an Undo prop, so only the button does it).
//
// The game's state is one PlayState (GamePlayState.h); every control and way out asks that
// file's table what it may do, and nothing else decides it.
//
// What the store holds (encrypted texts, layout of the records in Player.h; the game under way
// and a decided game in the "Play" group, the finished games in "Game", see GameInPlay.h):
//   - after each move that does not end the game (so a process killed in play is offered to
//     continue), and on leaving the scene in any way or the app going to the background, while a
//     game is under way with at least one move: the snapshot under snapshotKey(mode, level)
//     (mode, level, first, clocks, undos and hints used, every move); before the first move, or
//     after the end, nothing is written and an older snapshot stays;
//   - when a game is decided (its deciding move has landed): one write replaces the snapshot
//     by the finished record among the decided games, so a kill from then on (during the
//     ending effect or the relive offer) still ends the game at the next start; a relive takes
//     it back and brings the snapshot back in one write;
//   - when it then ends — through the game-over popup, by declining the relive, or by any way
//     out before that (Home, the level panel, closing the window, the background; a relive not
//     taken counts as a loss): the finished game is appended to the saved games and, against
//     the computer, counted in the level's statistics (which may unlock the next level and
//     decides who moves first next time), none of it waited for. A game is counted exactly
//     once and never while it is still offered to continue. Then the game-over popup shows
//     (unless the scene is being left).
//   - a hint is taken from the counter when its move is shown; a hint whose search is cancelled
//     (the scene left meanwhile) costs nothing. With the "HintArrow" preference the hint's move
//     shows as an arrow on the board instead of being played (same price, same count); the
//     player's next move or a take-back removes it.
//   - a finished game's record carries its end reason (field 8 of the header, GameEnding.h):
//     what the deciding move shows (checkmate, perpetual check, repetition, ...), or the
//     players' decision. Resign (from the pause popup, confirmed) ends the game as a loss of the
//     player (between two players: of the side to move), recorded and counted like any loss,
//     with no relive offered; a draw offer that is accepted (by the computer, DrawOffer.h, or by
//     the other player) ends it drawn by agreement, recorded and counted like any draw. After
//     the record the level panel shows the new win rate at once.
// A snapshot is used only when it is a list of two entries with at least one readable move; its
// header is taken only when its seven fields name this mode and level. Replaying its moves stops
// at the first move that would end the game (a stored game is one still under way), so a damaged
// or forged snapshot gives at worst a shorter game, never a stuck or finished board.
//
// A game from a set-up position (createFromSetup: the position editor, the replay's "Play from
// here") starts from its FEN, with either side to move and the player on either side against
// the computer. Its snapshot is the one entry kSetupSnapshot (the mode and level are in its
// header, the FEN in the record's additions), so it never takes the place of a game under way
// at a level; the menu's editor button offers to continue it. Its finished record carries the
// FEN too. It is not counted in the level's statistics: no unlock, no change of who moves
// first, and the game-over popup shows no statistics for it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Classes/engine/facade.h"
#include "Classes/notation/GameMoves.h"
#include "Classes/scenes/BoardView.h"
#include "Classes/scenes/ComputerMove.h"
#include "Classes/scenes/GamePlayState.h"
#include "Classes/scenes/MoveListView.h"
#include "Classes/scenes/ScreenFit.h"
#include "platform/base/Value.h"
#include "platform/scene/Scene.h"
#include "platform/ui/ControlButton.h"

namespace plat {
class Label;
class Scale9Sprite;
class Sprite;
}  // namespace plat

class GameScene : public plat::Scene, public screen_fit::ShapeAwareScene {
public:
    using BoardCell = BoardView::BoardCell;
    using PieceMove = BoardView::PieceMove;

    static constexpr int kModeComputer = 0;
    static constexpr int kModeTwoPlayers = 1;
    static constexpr int kMaxLevel = 10;
    // Tags of the prop buttons.
    static constexpr int kPropUndo = 0;
    static constexpr int kPropHint = 1;
    static constexpr int kPropHelp = 2;

    // mode 0 (level 1..10) or 1; null when init fails (an unknown mode or level).
    static plat::RefPtr<GameScene> create(int mode, int level);
    // A game from a set-up position: fen (board and side) must pass checkSetup, else null;
    // playerRed chooses the player's side against the computer (two players: Red below).
    static plat::RefPtr<GameScene> createFromSetup(int mode, int level, const std::string& fen, bool playerRed);
    // The set-up game stored under kSetupSnapshot, continued; null when none is stored, or its
    // header or FEN does not read.
    static plat::RefPtr<GameScene> continueSetup();
    // A fresh game of the same kind (a restart, Retry): the same mode and level, and for a
    // set-up game the same position and side.
    plat::RefPtr<GameScene> createAgain() const;
    // The snapshot entry of this game: snapshotKey(mode, level), or kSetupSnapshot.
    std::string storeKey() const;
    bool isSetUp() const { return !startFen.empty(); }
    const std::string& getStartFen() const { return startFen; }
    // The snapshot entry key of a mode and level (group "Game").
    static std::string snapshotKey(int mode, int level);

    bool init() override;
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;
    void update(float dt) override;
    // Places the nodes for the scene's size: the portrait layout, or the wide one.
    void placeForScreen() override;

    static bool isInBoard(int column, int row) { return BoardView::isInBoard(column, row); }
    bool isBlackTurn() const { return (moves.size() + (startBlack ? 1 : 0)) % 2 == 1; }
    // The side to move is the computer's (never between two players).
    bool isAITurn() const;

    // Raises the piece of the side to move on the cell (quiet: without target marks), or, with a
    // piece raised, shows the move mark there.
    void select(int column, int row, bool quiet);
    void cancelSelect();
    // Plays a move code through the engine and shows it.
    void move(int code);
    // Asks the computer for a move of the side to move (hint: the player's move).
    void aimove(bool hint);
    // Takes back one move.
    void undo();
    // Writes the snapshot when a game is under way with at least one move.
    void save();
    // After a take-back (undo or relive): the snapshot follows the board, or is cleared when no
    // move is left.
    void storeAfterTakeBack();
    // Ends the decided game: records and counts it (once) and shows the game-over popup.
    void over(epresult result);

    // ---- ending a game by decision (the pause popup; asked in the state the popup covers) ---
    // Whether the control (GameControl::Resign, GameControl::OfferDraw) may act now.
    bool allowsUnderPopup(GameControl control) const;
    // The side giving up: the player against the computer, the side to move between two.
    bool resigningSideIsBlack() const { return mode == kModeComputer ? !playerFirst : isBlackTurn(); }
    // The game ends as a loss of that side, recorded and counted like any loss (no relive).
    void resign();
    // The game ends drawn by agreement, recorded and counted like any draw.
    void agreeDraw();
    // A draw offer was declined: the popups over the game close and play goes on.
    void drawDeclined();
    // The reason the decided game ended (None while it is not decided).
    EndReason getEndReason() const { return endingReason; }

    void coinBtnTouchUpInside(plat::Ref* sender, plat::ControlEvent event);
    void pauseBtnTouchUpInside(plat::Ref* sender, plat::ControlEvent event);
    void adsBtnTouchUpInside(plat::Ref* sender, plat::ControlEvent event);
    void levelInfoBtnTouchUpInside(plat::Ref* sender, plat::ControlEvent event);
    void propsBtnTouchUpInside(plat::Ref* sender, plat::ControlEvent event);

    // ---- read access (popups, tests, the tour) -------------------------------------------
    int getMode() const { return mode; }
    int getLevel() const { return level; }
    bool isPlayerFirst() const { return playerFirst; }
    PlayState getPlayState() const { return state; }
    // Views of the state for callers that wait on the game (tests, the tour).
    bool isThinking() const;
    bool isEnding() const { return state == PlayState::EndingEffect || state == PlayState::ReliveOffer; }
    bool isAnimating() const { return board && board->isRaisedMoving(); }
    bool isPaused() const { return state == PlayState::Covered || state == PlayState::ReliveOffer; }
    bool isStopped() const { return state == PlayState::Starting || state == PlayState::Over; }
    float getBlackTime() const { return blackTime; }
    float getRedTime() const { return redTime; }
    int getUndosUsed() const { return undosUsed; }
    int getHintsUsed() const { return hintsUsed; }
    const std::vector<PieceMove>& getMoves() const { return moves; }
    BoardView* getBoard() const { return board; }
    plat::ControlButton* getPropButton(int tag) const { return tag >= 0 && tag < 3 ? propButtons[tag] : nullptr; }
    // The portrait strip of the latest moves, its "All moves" button, and the wide layout's list.
    MoveListView* getMoveStrip() const { return moveStrip; }
    plat::ControlButton* getAllMovesButton() const { return allMovesButton; }
    MoveListView* getSideMoveList() const { return sideMoveList; }
    // The moves as the lists show them.
    const std::vector<ShownMove>& getShownMoves() const { return shownList; }
    bool isWideLayout() const { return wide; }
    void allMovesBtnTouchUpInside(plat::Ref* sender, plat::ControlEvent event);
    // A popup covers the game (true), or the covering popup closed (false): see cover().
    void setPaused(bool p);
    // Removes the target marks shown (the "Mark" preference was switched off).
    void removeTips();
    // The game is given up (a restart): from now on nothing is saved for it, so the snapshot
    // the restart cleared stays clear when this scene leaves. A decided game is recorded first.
    void discard();

protected:
    GameScene() = default;

private:
    void readSnapshot();
    void layout();
    void layoutCoinButton();
    void buildMoveLists();
    // The lists follow the moves made (after each move and take-back).
    void refreshMoveLists();
    void showMovesInLists();
    void onKey(plat::KeyCode key);
    void refreshCoins();
    void refreshBadge(int tag);
    void setPropIcon(int tag, const char* frame, bool enabled);
    void onMoveResult(int code, epresult result);
    void afterMove(epresult result);
    void afterEndingEffect(epresult result);
    void onComputerMove(int code, bool hint);
    // The hint's move as the board's arrow, not played (the "HintArrow" preference); the next
    // move or take-back hides it.
    void showHintArrow(int code);
    bool requestSearch(bool hint);
    void startGame();
    void enterTurn();
    void replayPending();
    void relive();
    void shareHelp(plat::Vec2 buttonWorld);
    bool onTouchBegan(plat::Touch* touch);
    void onTouchMoved(plat::Touch* touch);
    void onTouchEnded(plat::Touch* touch);
    void onBackKey();
    bool allows(GameControl control) const { return responseTo(control, state) == Response::Act; }
    // A popup covers the game in play: clocks and board wait, a computer move that arrives
    // meanwhile is held until uncover().
    void cover();
    void uncover();
    // The way out asks the table: save the game under way, or conclude the decided one.
    void leaveBy(GameControl wayOut);
    // Records and counts the decided game once; false when it was not decided or is recorded.
    bool conclude();
    // The snapshot of the game so far (null without moves), and the record of the decided game.
    plat::Value snapshotRecord() const;
    plat::Value finishedRecord();  // settles the end reason of a decided game first
    void showGameOver();
    void withdrawReliveOffer();
    bool playerLost(epresult result) const;
    // The computer's moves before the player's first (0 or 1; 0 between two players).
    size_t computerLead() const;
    // Ends the game now with result (ep_red_win, ep_black_win or ep_draw) and its reason: the
    // popups over the game go without their close callbacks, the computer's search is dropped,
    // then as over().
    void endByDecision(epresult result, EndReason reason);
    // The reason the last move shows for ending the game (None when it ends nothing).
    EndReason moveEndReason() const;
    void refreshLevelPanel();
    // Removes the popups over the game (not the game-over popup) without their close callbacks.
    void dismissPopups();

    // State, in the order of the game's data model.
    int mode = 0;
    int level = 1;
    bool playerFirst = true;  // the player has Red (and the board shows Red below)
    std::string startFen;     // a set-up game's start; "" for the start position
    bool startBlack = false;  // the set-up position has Black to move
    PlayState state = PlayState::Starting;
    // Covered: the state the popup covers, and a computer move that arrived under it (-1 none).
    PlayState coveredFrom = PlayState::PlayerToMove;
    int heldMove = -1;
    // EndingEffect, ReliveOffer and Over: the result of the deciding move.
    epresult endingResult = ep_none;
    EndReason endingReason = EndReason::None;  // set by a decision, or from the moves when recorded
    float blackTime = 0;
    float redTime = 0;
    int undosUsed = 0;
    int hintsUsed = 0;
    std::vector<PieceMove> moves;
    std::vector<PieceMove> pendingMoves;
    // From the deciding move on: the finished record, as stored among the decided games.
    plat::Value decidedRecord;

    // View nodes (owned by the tree).
    BoardView* board = nullptr;
    plat::Node* blackIndicator = nullptr;
    plat::Node* redIndicator = nullptr;
    plat::Label* blackClock = nullptr;
    plat::Label* redClock = nullptr;
    plat::ControlButton* coinButton = nullptr;
    plat::ControlButton* pauseButton = nullptr;
    plat::ControlButton* videoButton = nullptr;
    plat::ControlButton* levelButton = nullptr;
    plat::Label* rateLabel = nullptr;
    plat::ControlButton* propButtons[3] = {nullptr, nullptr, nullptr};
    plat::RefPtr<plat::Node> reliveOffer;
    plat::Sprite* propIcons[3] = {nullptr, nullptr, nullptr};
    plat::Scale9Sprite* badges[2] = {nullptr, nullptr};
    plat::Label* badgeLabels[2] = {nullptr, nullptr};
    int shownCoins = 0;
    int shownBlackSeconds = -1;
    int shownRedSeconds = -1;
    MoveListView* moveStrip = nullptr;
    plat::ControlButton* allMovesButton = nullptr;
    MoveListView* sideMoveList = nullptr;
    std::vector<ShownMove> shownList;
    unsigned shownVersion = 0, stripVersion = 0, sideVersion = 0;
    bool wide = false;
    float coinLeft = 10;  // the coin button's left edge

    ComputerMove computer;
};
