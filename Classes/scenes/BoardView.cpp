/*
 * Shows a position as nodes and moves them about, without judging whether a move is legal. The
 * board layer owns the pieces, marks and tips, while cells_ holds bare pointers saying which piece
 * stands where. Picking up a piece hides it and shows a raised copy, which carries the animation;
 * applyMove then changes cells_, and cancelSelect drops the copy and shows the real piece again.
 * Turning the board flips the layer and each piece in it, so cell indexes and positions stay the
 * same either way.
 */
#include "Classes/scenes/BoardView.h"

#include <cmath>
#include <cstring>

#include "Classes/audio/AudioEngine.h"
#include "Classes/data/CommonUtils.h"
#include "platform/scene/InstantActions.h"
#include "platform/scene/IntervalActions.h"
#include "platform/ui/Label.h"
#include "platform/ui/Timeline.h"

using namespace plat;

namespace {

// Picture name stem of a piece letter, any case; null for a letter outside the fourteen.
const char* pieceStem(char letter) {
    // Setting this bit makes a capital small: 'K' (0x4B) becomes 'k' (0x6B), so both sides share
    // the names.
    switch (letter | 0x20) {
    case 'k': return "king";
    case 'a': return "bodyguard";
    case 'b': return "premier";
    case 'n': return "horse";
    case 'r': return "car";
    case 'c': return "cannon";
    case 'p': return "soldier";
    default: return nullptr;
    }
}

bool isRed(char letter) { return letter >= 'A' && letter <= 'Z'; }
bool isBlack(char letter) { return letter >= 'a' && letter <= 'z'; }

}  // namespace

RefPtr<BoardView> BoardView::create() {
    RefPtr<BoardView> view(new BoardView());
    return view->initBoard() ? view : nullptr;
}

bool BoardView::initBoard() {
    // Set before the size is read below, since both layers are centred on the picture's size.
    setSpriteFrame(boardFrameName());
    setAnchorPoint({0.5f, 0.5f});
    setName("BoardView");
    Size size = getContentSize();
    Vec2 centre(size.width / 2, size.height / 2);

    auto board = Node::create();
    board->setContentSize({kLayerWidth, kLayerHeight});
    board->setAnchorPoint({0.5f, 0.5f});
    board->setPosition(centre);
    board->setName("BoardLayer");
    addChild(board, 0);
    boardLayer_ = board.get();

    auto effects = Node::create();
    effects->setContentSize({kLayerWidth, kLayerHeight});
    effects->setAnchorPoint({0.5f, 0.5f});
    effects->setPosition(centre);
    effects->setName("EffectLayer");
    addChild(effects, 1);
    effectLayer_ = effects.get();

    for (int i = 0; i < kCells; ++i) cells_[i].position = cellPosition(i);

    // The marks are made once, hidden, and afterwards only moved and shown. Pieces lie at depth 0,
    // so all three marks are drawn above them.
    auto mark = [&](const char* frame, int z, const char* name) {
        auto s = Sprite::createWithFrameName(frame);
        s->setVisible(false);
        s->setName(name);
        boardLayer_->addChild(s, z);
        return static_cast<Node*>(s.get());
    };
    moveMark_ = mark("game-chess-move.png", 2, "MoveMark");
    previousMark_ = mark("game-chess-previous.png", 1, "PreviousMark");
    currentMark_ = mark("game-chess-current.png", 1, "CurrentMark");
    createFileLabels();
    return true;
}

namespace {
// Points from the image's edge to the middle of a file number, and its type size: the
// numbers stand on the board's dark wooden frame (12 points wide), which the outer row's
// pieces never cover, in a light colour.
constexpr float kFileInset = 6.5f;
constexpr float kFileFontSize = 14;
const ColorRGBA kFileColor{250, 232, 200, 255};
const char* const kRedFiles[9] = {"一", "二", "三", "四", "五", "六", "七", "八", "九"};
}  // namespace

// The labels are children of the view and not of the board layer, so turning the layer does not
// flip them; placeFileLabels moves them instead.
void BoardView::createFileLabels() {
    for (int side = 0; side < 2; ++side)
        for (int file = 1; file <= kColumns; ++file) {
            const std::string text = side == 0 ? kRedFiles[file - 1] : std::to_string(file);
            auto label = Label::createWithSystemFont(text, CommonUtils::getSystemFont(), kFileFontSize);
            if (!label) continue;
            label->setTextColor(kFileColor);
            label->setName((side == 0 ? "RedFile" : "BlackFile") + std::to_string(file));
            addChild(label, 2);
            fileLabels_[side][file - 1] = label.get();
        }
    placeFileLabels();
}

void BoardView::placeFileLabels() {
    const Size size = getContentSize();
    const float left = (size.width - kLayerWidth) / 2;
    for (int side = 0; side < 2; ++side) {
        // Red's edge is the bottom one unless the board is turned.
        const bool bottom = (side == 0) != turned_;
        // For Red (side 0) this is true on an unturned board and false on a turned one; for Black
        // it is the reverse.
        const float y = bottom ? kFileInset : size.height - kFileInset;
        for (int file = 1; file <= kColumns; ++file) {
            Node* label = fileLabels_[side][file - 1];
            if (!label) continue;
            // Red's file f is column 9 - f, Black's file f is column f - 1 (columns from Red's left).
            const int column = side == 0 ? kColumns - file : file - 1;
            // Red's file 1 is column 8, shown rightmost; on a turned board it is shown at 9 - 1 -
            // 8 = 0, the leftmost place, so it stays at Red's right hand.
            const int shown = turned_ ? kColumns - 1 - column : column;
            label->setPosition(left + shown * kCellSize + kCellSize / 2, y);
        }
    }
}

// Makes new labels and leaves the view's own where they are. They take the present positions, so a
// turned board's numbers come out turned, and picture must use the view's coordinates.
void BoardView::addFileLabelsTo(Node* picture) const {
    if (!picture) return;
    for (const auto& side : fileLabels_)
        for (Node* node : side) {
            auto* label = dynamic_cast<Label*>(node);
            if (!label) continue;
            auto copy = Label::createWithSystemFont(label->getString(), CommonUtils::getSystemFont(), kFileFontSize);
            if (!copy) continue;
            copy->setTextColor(kFileColor);
            copy->setPosition(label->getPosition());
            picture->addChild(copy, 2);
        }
}

Node* BoardView::fileLabel(int side, int file) const {
    if (side < 0 || side > 1 || file < 1 || file > kColumns) return nullptr;
    return fileLabels_[side][file - 1];
}

// Row 0 is at the top while y grows upwards, hence 9 - r. Index 0 is the top left cell, 9.5 cells
// high; index 89 is column 8 of row 9, half a cell from the bottom.
Vec2 BoardView::cellPosition(int index) {
    int c = index % kColumns, r = index / kColumns;
    return {c * kCellSize + kCellSize / 2, (9 - r) * kCellSize + kCellSize / 2};
}

Node* BoardView::pieceAt(int index) const {
    return index >= 0 && index < kCells ? cells_[index].piece : nullptr;
}

// The letter is the piece node's tag, set by createPiece. A piece hidden under its raised copy
// still answers, as cells_ keeps it; 0 means an empty cell or an index off the board.
char BoardView::letterAt(int index) const {
    Node* p = pieceAt(index);
    return p ? static_cast<char>(p->getTag()) : 0;
}

// The conversion to the layer's space also undoes the turn, so a touch gives the same index as in
// cells_ whichever way the board faces. A point on the far edge can still come out as column 9 or
// row -1, which the last test refuses.
int BoardView::cellAt(Vec2 worldPoint) const {
    Vec2 p = boardLayer_->convertToNodeSpace(worldPoint);
    if (p.x < 0 || p.y < 0 || p.x > kLayerWidth || p.y > kLayerHeight) return -1;
    int c = static_cast<int>(std::floor(p.x / kCellSize));
    int r = 9 - static_cast<int>(std::floor(p.y / kCellSize));
    return isInBoard(c, r) ? r * kColumns + c : -1;
}

bool BoardView::isOwnPiece(int index, bool blackTurn) const {
    char l = letterAt(index);
    return blackTurn ? isBlack(l) : isRed(l);
}

// The range is tested first because letterAt gives 0 off the board too, which would otherwise pass
// for an empty cell.
bool BoardView::isTargetCell(int index, bool blackTurn) const {
    if (index < 0 || index >= kCells) return false;
    char l = letterAt(index);
    return l == 0 || (blackTurn ? isRed(l) : isBlack(l));
}

const char* BoardView::boardFrameName() {
    return CommonUtils::getTraditionalPieces() ? "game-chessboard-hant.png" : "game-chessboard.png";
}

RefPtr<Node> BoardView::createPiece(char letter, int style) {
    const char* stem = pieceStem(letter);
    if (!stem || !(isRed(letter) || isBlack(letter))) return nullptr;
    bool red = isRed(letter);
    std::string n = std::to_string(style == 2 ? 2 : 1);
    auto bg = Sprite::createWithFrameName(std::string("game-chessbg-") + (red ? "r" : "b") + n + ".png");
    const char* script = CommonUtils::getTraditionalPieces() ? "-hant" : "";
    auto pic =
        Sprite::createWithFrameName(std::string("game-chess") + (red ? "r-" : "b-") + stem + n + script + ".png");
    pic->setNormalizedPosition({0.5f, 0.5f});
    bg->addChild(pic);
    // letterAt, raise and setTurned all read the letter back from this tag.
    bg->setTag(static_cast<unsigned char>(letter));
    return bg;
}

// Expands the piece field to one char per cell, with '\0' for an empty one: "3k5" gives three, the
// letter, then five. A '/' in mid-row or too many cells stops the reading, and the count is then
// never that of a full board, so callers must check the size. Other characters are skipped without
// a cell.
std::string BoardView::analysisFen(const std::string& fen, bool* blackToMove) {
    std::string cells;
    size_t i = 0;
    for (; i < fen.size() && fen[i] != ' '; ++i) {
        char ch = fen[i];
        if (ch >= '1' && ch <= '9') {
            cells.append(static_cast<size_t>(ch - '0'), '\0');
        } else if ((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z')) {
            cells.push_back(ch);
        } else if (ch == '/') {
            if (cells.size() % kColumns != 0) break;
        }
        if (cells.size() > kCells) break;  // longer than a board: no use reading on
    }
    // After an early stop, i is not at the space that ends the piece field, so the answer is
    // false.
    if (blackToMove) *blackToMove = i + 1 < fen.size() && fen[i] == ' ' && fen[i + 1] == 'b';
    return cells;
}

// Clears everything before reading fen, so a bad one returns false and leaves an empty board. A
// PieceMove made earlier must not be passed to undoMove afterwards, because the captured node it
// points to is removed here.
bool BoardView::placePieces(const std::string& fen) {
    // Comes before cells_ is emptied, since it finds the hidden piece through cells_; it also
    // empties tips_ before the tip nodes could be removed below.
    cancelSelect();
    hideMoveMark();
    hideLastMove();
    for (auto& c : cells_) c.piece = nullptr;
    // Every piece node, shown or captured, goes; the marks stay.
    std::vector<Node*> old;
    // Gathered first and removed afterwards, because removing a child changes the list being
    // walked.
    for (auto& child : boardLayer_->getChildren())
        if (child.get() != moveMark_ && child.get() != previousMark_ && child.get() != currentMark_ && child.get() != arrow_)
            old.push_back(child.get());
    for (Node* n : old) n->removeFromParent();

    std::string cells = analysisFen(fen);
    if (cells.size() != static_cast<size_t>(kCells)) return false;
    for (int i = 0; i < kCells; ++i) {
        auto piece = createPiece(cells[i], 1);
        // An empty cell gives no piece, and neither does a letter outside the fourteen, which
        // leaves its cell empty.
        if (!piece) continue;
        piece->setPosition(cells_[i].position);
        if (turned_) piece->setScale(-1);
        boardLayer_->addChild(piece, 0);
        cells_[i].piece = piece.get();
    }
    return true;
}

// A scale of -1 on both axes is a half turn. The layer gets it and so does each piece, and the two
// cancel out: the pieces change places but stay upright.
void BoardView::setTurned(bool turned) {
    turned_ = turned;
    float s = turned ? -1 : 1;
    boardLayer_->setScale(s);
    for (auto& c : cells_)
        if (c.piece) c.piece->setScale(s);
    // Captured pieces are hidden but keep the orientation for when an undo shows them.
    for (auto& child : boardLayer_->getChildren())
        if (child->getTag() > 0 && pieceStem(static_cast<char>(child->getTag()))) child->setScale(s);
    // The raised copy's tag is a cell index and not a letter, so the loop above cannot be relied
    // on to reach it.
    if (selected_) selected_->setScale(s);
    placeFileLabels();
}

// Any earlier selection is put back first, so at most one piece is raised. The piece itself is
// only hidden and stays in cells_, so the position reads the same while its copy is up.
bool BoardView::raise(int index) {
    Node* piece = pieceAt(index);
    if (!piece) return false;
    cancelSelect();
    auto raised = createPiece(static_cast<char>(piece->getTag()), 2);
    if (!raised) return false;
    piece->setVisible(false);
    raised->setPosition(cells_[index].position);
    // Replaces the letter createPiece put there: for the raised copy the tag is the cell it
    // belongs to, which selectedIndex and cancelSelect read.
    raised->setTag(index);
    raised->setName("Selected");
    if (turned_) raised->setScale(-1);
    boardLayer_->addChild(raised, 2);
    selected_ = raised;
    return true;
}

int BoardView::selectedIndex() const { return selected_ ? selected_->getTag() : -1; }

void BoardView::cancelSelect() {
    if (selected_) {
        // The tag names the cell whose piece is hidden. After applyMove it is the target cell, so
        // the piece appears where it has moved to.
        if (Node* p = pieceAt(selected_->getTag())) p->setVisible(true);
        selected_->stopAllActions();
        selected_->removeFromParent();
        selected_.reset();
    }
    clearTips();
}

void BoardView::showTips(const std::vector<int>& cells) {
    clearTips();
    for (int index : cells) {
        if (index < 0 || index >= kCells) continue;
        auto tip = Sprite::createWithFrameName("game-chess-tips.png");
        tip->setPosition(cells_[index].position);
        tip->setName("Tip");
        boardLayer_->addChild(tip, 1);
        tips_.push_back(tip.get());
    }
}

void BoardView::clearTips() {
    for (Node* t : tips_) t->removeFromParent();
    tips_.clear();
}

void BoardView::showMoveMark(int index) {
    if (index < 0 || index >= kCells) return hideMoveMark();
    moveMark_->setPosition(cells_[index].position);
    moveMark_->setVisible(true);
}

void BoardView::hideMoveMark() { moveMark_->setVisible(false); }

void BoardView::setLastMove(int from, int to) {
    if (from < 0 || from >= kCells || to < 0 || to >= kCells) return hideLastMove();
    previousMark_->setPosition(cells_[from].position);
    currentMark_->setPosition(cells_[to].position);
    previousMark_->setVisible(true);
    currentMark_->setVisible(true);
}

void BoardView::hideLastMove() {
    previousMark_->setVisible(false);
    currentMark_->setVisible(false);
}

// Changes cells_ at once, with no animation. A captured piece is hidden but stays a child of the
// layer, so undoMove can show the same node again. A refused move still returns its from and to,
// but undoMove refuses it as well: either a cell is out of range, or from equals to and one cell
// cannot be both full and empty.
BoardView::PieceMove BoardView::applyMove(int from, int to) {
    PieceMove m;
    m.from = from;
    m.to = to;
    if (from < 0 || from >= kCells || to < 0 || to >= kCells || from == to) return m;
    Node* captured = cells_[to].piece;
    if (captured) captured->setVisible(false);
    m.captured = captured;
    Node* mover = cells_[from].piece;
    cells_[to].piece = mover;
    cells_[from].piece = nullptr;
    if (mover) mover->setPosition(cells_[to].position);
    // Follows the moved piece, which is still hidden if it was raised; with the old tag
    // cancelSelect would look in the emptied cell and the piece would stay unseen.
    if (selected_) selected_->setTag(to);
    return m;
}

// Moves are to be undone newest first. The test only asks for a piece on the target and an empty
// starting cell; it does not know whether this was the latest move.
bool BoardView::undoMove(const PieceMove& m) {
    if (m.from < 0 || m.from >= kCells || m.to < 0 || m.to >= kCells) return false;
    if (!cells_[m.to].piece || cells_[m.from].piece) return false;
    // Done while the cells still match the raised copy's tag, so the right piece is shown again.
    cancelSelect();
    Node* mover = cells_[m.to].piece;
    cells_[m.from].piece = mover;
    mover->setPosition(cells_[m.from].position);
    mover->setVisible(true);
    cells_[m.to].piece = m.captured;
    if (m.captured) {
        m.captured->setPosition(cells_[m.to].position);
        m.captured->setVisible(true);
    }
    return true;
}

// Moves only the raised copy; cells_ does not change until applyMove. With nothing raised or a
// cell off the board, done runs at once, so a caller waiting for it is not left hanging.
void BoardView::animateRaised(int toIndex, std::function<void()> done) {
    if (!selected_ || toIndex < 0 || toIndex >= kCells) {
        if (done) done();
        return;
    }
    selected_->runAction(Sequence::create({MoveTo::create(kMoveSeconds, cells_[toIndex].position),
                                           CallFunc::create(std::move(done))}));
}

// Goes to the cell and back in twice kMoveSeconds, then calls done; the piece stays raised and
// cells_ is untouched.
void BoardView::bounceRaised(int toIndex, std::function<void()> done) {
    if (!selected_ || toIndex < 0 || toIndex >= kCells) {
        if (done) done();
        return;
    }
    Vec2 home = selected_->getPosition();
    selected_->runAction(Sequence::create({MoveTo::create(kMoveSeconds, cells_[toIndex].position),
                                           MoveTo::create(kMoveSeconds, home), CallFunc::create(std::move(done))}));
}

void BoardView::playEffect(const std::string& csbFile, std::function<void()> done) {
    auto node = TimelineLoader::createNode(csbFile);
    auto timeline = TimelineLoader::createTimeline(csbFile);
    node->setName(csbFile);
    node->setPosition(kLayerWidth / 2, kLayerHeight / 2);
    effectLayer_->addChild(node);
    // A bare pointer, since the node runs the timeline and the timeline holds the callback: a
    // counted reference kept in there would hold the node alive in a circle. The callback takes
    // one only while it runs, to outlast the removal.
    Node* raw = node.get();
    timeline->setLastFrameCallback([raw, done = std::move(done)] {
        RefPtr<Node> keep(raw);
        auto follow = done;  // the callback may be destroyed with the node's actions
        raw->removeFromParent();
        if (follow) follow();
    });
    node->runAction(timeline);
    timeline->playFromFrame(0, false);
}

// An effect's node is removed before its done is called, so inside done that effect no longer
// counts as playing.
bool BoardView::isEffectPlaying() const { return effectLayer_->getChildrenCount() > 0; }

void BoardView::playSound(const std::string& name) { AudioEngine::playEffect(name, 1.0f); }

// Gives "" and never null for a result without an effect, so playResult can test the first
// character.
const char* BoardView::effectOfResult(epresult result) {
    switch (result) {
    case ep_check: return "check.csb";
    case ep_capture: return "eat.csb";
    case ep_mate: return "kill.csb";
    case ep_black_win: return "long-r.csb";
    case ep_red_win: return "long-b.csb";
    case ep_draw: return "draw.csb";
    default: return "";
    }
}

const char* BoardView::soundOfResult(epresult result) {
    switch (result) {
    case ep_move: return "put";
    case ep_check: return "king";
    case ep_capture: return "eat";
    case ep_mate: return "kill";
    case ep_black_win:
    case ep_red_win:
    case ep_draw: return "draw";
    default: return "";
    }
}

// The sound starts together with the effect, and done waits for the effect alone. A plain move
// (ep_move) has the sound "put" but no effect, so done runs before this returns.
void BoardView::playResult(epresult result, std::function<void()> done) {
    const char* sound = soundOfResult(result);
    if (*sound) playSound(sound);
    const char* effect = effectOfResult(result);
    if (*effect) {
        playEffect(effect, std::move(done));
    } else if (done) {
        done();
    }
}
