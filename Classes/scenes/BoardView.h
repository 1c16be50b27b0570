// BoardView: the xiangqi board as the player sees it, shared by the game scene and the replay
// scene. It is the board image (boardFrameName(); anchored in its middle; the scene centres
// it) carrying two children of 729 × 810 points centred on it: the board layer (the 90 cells, the
// pieces and every mark) and, above it, the effect layer (timeline effects, played at its centre).
//
// Cells. Index = row × 9 + column, column 0..8 from the left, row 0..9 from Black's back rank (the
// first FEN row). The centre of a cell in board-layer coordinates is (c × 81 + 40.5,
// (9 − r) × 81 + 40.5). Each cell holds the piece node standing there, or none.
//
// Pieces. A piece node is a background sprite ("game-chessbg-r1.png" / "-b1") with the piece's
// picture as a child at its centre; its tag is the FEN letter (upper case red, lower case black).
// The pictures carry the characters of the piece style (CommonUtils::getTraditionalPieces): the
// simplified "game-chessr-king1.png" or the traditional "game-chessr-king1-hant.png", read when
// the node is made.
// A captured piece is only hidden (it stays a child of the board layer), so an undo can show it
// again: a PieceMove keeps it. Style 2 (the raised piece, "...2.png") is the selection sprite.
//
// Turned board: setTurned(true) scales the board layer by −1 (Black at the bottom) and every piece
// node and the raised sprite by −1 (pieces stay upright); cellAt() converts through the turn, so
// the cell arithmetic is the same either way.
//
// File numbers: each side counts its files 1 to 9 from its own right, as the move texts do.
// Along Red's edge of the board image stand 一 to 九 (一 at Red's right), along Black's edge
// 1 to 9 (1 at Black's right); on a turned board both rows follow their side (Red's numerals
// at the top). They are children of the board image, outside the board layer, on the image's
// wooden frame beyond the outer pieces' reach, and never turn upside down.
//
// Depths on the board layer: pieces 0, the previous/current marks and the target marks 1, the
// move mark and the raised sprite 2.
//
// The view plays no rules: the scene asks the engine (tavrin) whether and how a move is made,
// then tells the view what happened (applyMove / undoMove) and which animation, effect and sound
// to show. Everything runs on the main thread.
//
// How the replay scene uses it (no touch input there): create() it, add it centred in the scene;
// placePieces() on entry; setTurned(!playerFirst); a forward step is raise(from) (the scene checks
// isOwnPiece first, else showMoveMark), then applyMove(from, to) + setLastMove(from, to) after the
// engine accepted the move, then animateRaised(to, ...) whose callback does cancelSelect() and
// playResult(result, ...); a backward step is undoMove(lastMove) and setLastMove of the move
// before it (or hideLastMove). The game scene does the same plus showTips / showMoveMark /
// cellAt for the touches and bounceRaised for a refused move.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Classes/engine/facade.h"
#include "platform/ui/Sprite.h"

class BoardView : public plat::Sprite {
public:
    static constexpr int kColumns = 9;
    static constexpr int kRows = 10;
    static constexpr int kCells = kColumns * kRows;
    static constexpr float kCellSize = 81;
    static constexpr float kLayerWidth = 729;
    static constexpr float kLayerHeight = 810;
    // Seconds of one move step (a move, and each half of a bounce).
    static constexpr float kMoveSeconds = 0.125f;
    static constexpr const char* kStartFen = "rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNR";

    struct BoardCell {
        plat::Vec2 position;           // centre in board-layer coordinates
        plat::Node* piece = nullptr;   // the piece standing there (owned by the board layer)
    };
    struct PieceMove {
        std::int32_t from = 0;
        std::int32_t to = 0;
        plat::Node* captured = nullptr;  // hidden piece that stood on `to`, or none
    };

    static plat::RefPtr<BoardView> create();
    // The board picture of the piece style: "game-chessboard.png", whose river reads 楚河 汉界,
    // or with traditional characters "game-chessboard-hant.png" (楚河 漢界). Read when a board
    // (or a picture of one) is made.
    static const char* boardFrameName();

    plat::Node* getBoardLayer() const { return boardLayer_; }
    plat::Node* getEffectLayer() const { return effectLayer_; }

    // ---- geometry ----------------------------------------------------------------------------
    static bool isInBoard(int column, int row) { return column >= 0 && column < kColumns && row >= 0 && row < kRows; }
    static plat::Vec2 cellPosition(int index);
    const BoardCell& cell(int index) const { return cells_[index]; }
    plat::Node* pieceAt(int index) const;
    // The letter of the piece on the cell, 0 for none or an index off the board.
    char letterAt(int index) const;
    // The cell under a world point: inside the 729 × 810 board layer (edges included) and on a
    // column and row of the board; -1 otherwise (x = 729 or y = 810 lie off the board).
    int cellAt(plat::Vec2 worldPoint) const;
    // Whether the cell holds a piece of the side to move (upper case for red, lower for black).
    bool isOwnPiece(int index, bool blackTurn) const;
    // Empty, or a piece of the side not to move.
    bool isTargetCell(int index, bool blackTurn) const;

    // ---- pieces ------------------------------------------------------------------------------
    // A piece node of style 1 (normal) or 2 (raised) for a FEN letter; null for any other letter.
    static plat::RefPtr<plat::Node> createPiece(char letter, int style);
    // One character per cell of a FEN's board part (0 for an empty cell): a digit d adds d empty
    // cells, a letter itself; at "/" the count so far must be a multiple of 9, else the reading
    // stops; the text ends at a blank ("b" right after it sets blackToMove) or its end.
    static std::string analysisFen(const std::string& fen, bool* blackToMove = nullptr);
    // Removes every piece and mark, then places the pieces of the FEN; false (board left empty)
    // unless it expands to exactly 90 cells.
    bool placePieces(const std::string& fen = kStartFen);
    void setTurned(bool turned);
    bool isTurned() const { return turned_; }
    // The label of a side's file (side 0 Red, 1 Black; file 1..9 from that side's right),
    // null for any other.
    plat::Node* fileLabel(int side, int file) const;
    // Copies of the file labels, where they stand now, onto a picture of the board's size (the
    // shared card's board, drawn from the board layer alone).
    void addFileLabelsTo(plat::Node* picture) const;

    // ---- selection and marks ----------------------------------------------------------------
    // Hides the piece of the cell and raises its style-2 sprite there (tag = cell index, depth 2);
    // the previous selection is dropped first. False when the cell is empty.
    bool raise(int index);
    // Shows the cell's piece again, removes the raised sprite and every target mark.
    void cancelSelect();
    plat::Node* getSelected() const { return selected_.get(); }
    // The raised sprite is moving (a move or a bounce under way).
    bool isRaisedMoving() const { return selected_ && selected_->getNumberOfRunningActions() > 0; }
    // The raised sprite's cell (its tag), -1 when none.
    int selectedIndex() const;
    // One "game-chess-tips.png" per cell (depth 1); replaces the marks shown.
    void showTips(const std::vector<int>& cells);
    void clearTips();
    const std::vector<plat::Node*>& getTips() const { return tips_; }
    void showMoveMark(int index);
    void hideMoveMark();
    plat::Node* getMoveMark() const { return moveMark_; }
    // The previous mark on `from` and the current mark on `to`, both shown.
    void setLastMove(int from, int to);
    void hideLastMove();
    plat::Node* getPreviousMark() const { return previousMark_; }
    plat::Node* getCurrentMark() const { return currentMark_; }
    // An arrow from cell `from` to cell `to` over the pieces (depth 3 of the board layer, so it
    // turns with the board): the engine's move in a review, or a hint shown instead of played.
    // Replaces the arrow shown; placePieces keeps it. Cells off the board hide it.
    void showArrow(int from, int to);
    void hideArrow();
    // The arrow's node while it shows, else null; its cells (-1 when hidden).
    plat::Node* getArrow() const;
    int arrowFrom() const { return arrowFrom_; }
    int arrowTo() const { return arrowTo_; }

    // ---- moves -------------------------------------------------------------------------------
    // Records a made move on the cells: the piece on `to` (if any) is hidden and returned as
    // captured, the moving piece takes `to` at its position, `from` empties; the raised sprite
    // (if any) takes `to` as its tag. Indices off the board change nothing (captured none).
    PieceMove applyMove(int from, int to);
    // Takes a move back: false (nothing changed) unless `to` holds a piece and `from` is empty;
    // the piece returns to `from`, the captured piece (shown again) to `to`; the selection goes.
    bool undoMove(const PieceMove& move);
    // Moves the raised sprite to the cell in kMoveSeconds, then calls done. Without a raised
    // sprite done runs at once.
    void animateRaised(int toIndex, std::function<void()> done);
    // The raised sprite goes to the cell and back (kMoveSeconds each way), then done.
    void bounceRaised(int toIndex, std::function<void()> done);

    // ---- effects and sounds ------------------------------------------------------------------
    // Plays a timeline file once at the centre of the effect layer (the node is named after the
    // file); at its last frame the node removes itself and done runs.
    void playEffect(const std::string& csbFile, std::function<void()> done = nullptr);
    bool isEffectPlaying() const;
    static void playSound(const std::string& name);
    // The effect file and sound of a played move's result ("" when it has none): ep_check
    // "check.csb"/"king", ep_capture "eat.csb"/"eat", ep_move -/"put", ep_mate "kill.csb"/"kill",
    // ep_black_win "long-r.csb"/"draw", ep_red_win "long-b.csb"/"draw", ep_draw "draw.csb"/"draw".
    static const char* effectOfResult(epresult result);
    static const char* soundOfResult(epresult result);
    // Sound and effect of a result; done runs at the effect's last frame (at once when none).
    void playResult(epresult result, std::function<void()> done = nullptr);

protected:
    BoardView() = default;
    bool initBoard();
    void placeOnCell(plat::Node* node, int index);
    void createFileLabels();
    void placeFileLabels();

    plat::Node* boardLayer_ = nullptr;
    plat::Node* effectLayer_ = nullptr;
    plat::Node* moveMark_ = nullptr;
    plat::Node* previousMark_ = nullptr;
    plat::Node* currentMark_ = nullptr;
    plat::RefPtr<plat::Node> selected_;
    std::vector<plat::Node*> tips_;
    BoardCell cells_[kCells];
    plat::Node* fileLabels_[2][kColumns] = {};
    bool turned_ = false;
    plat::Node* arrow_ = nullptr;
    int arrowFrom_ = -1, arrowTo_ = -1;
};
