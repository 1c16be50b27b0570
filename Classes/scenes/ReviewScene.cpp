/*
 * Shows a finished game one position at a time and lets the engine score it. Entering the scene
 * starts the engine and turns the source's cells into move codes and positions. The action button
 * begins a run, and poll copies its results into review_ as progress moves on. showReview then
 * spreads that review over graph, list and summaries, while show refreshes what belongs to the
 * shown position. They share indices: moves_[i] leads from fens_[i] to fens_[i + 1], and
 * review_.positions runs alongside fens_. The state must be set before showProgress, which picks
 * its text by it.
 */
#include "Classes/scenes/ReviewScene.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Classes/data/CommonUtils.h"
#include "Classes/popups/LocalizedFormat.h"
#include "Classes/review/ReviewPositions.h"
#include "Classes/review/ReviewRun.h"
#include "Classes/review/ReviewStore.h"
#include "Classes/scenes/Navigation.h"
#include "Classes/scenes/RecordsHeader.h"
#include "Classes/scenes/ScreenFit.h"
#include "Classes/scenes/ShapeNode.h"
#include "platform/base/FileUtils.h"
#include "platform/scene/Director.h"
#include "platform/scene/EventDispatcher.h"
#include "platform/scene/EventListener.h"
#include "platform/ui/Scale9Sprite.h"

using namespace plat;
using popup_text::localized;
using popup_text::localizedFormat;

namespace {

const ColorRGBA kText{238, 221, 204, 255};
const ColorRGBA kBarBack{52, 34, 22, 235};
const ColorRGBA kBarFill{226, 170, 60, 255};
const char* const kPollKey = "ReviewPoll";
constexpr float kTextSize = 26, kButtonHeight = 64;
// kListRows is the list's height in portrait and the least it gets in a wide window.
constexpr float kGraphHeight = 130, kListRows = 3, kBarHeight = 14;
constexpr float kDepthButtonWidth = 64, kStepButtonWidth = 84;

// What the controls do in each state: one row per state.
struct StateRow {
    ReviewState state;
    const char* actionKey;  // the action button's title
    bool depthChangeable;
};
// Choosing stands first because rowOf falls back to the first row for a state without one.
constexpr StateRow kStateRows[] = {
    {ReviewState::Choosing, "ReviewStart", true},
    {ReviewState::Running, "ReviewCancel", false},
    {ReviewState::Done, "ReviewAgain", true},
};
const StateRow& rowOf(ReviewState state) {
    for (const StateRow& row : kStateRows)
        if (row.state == state) return row;
    return kStateRows[0];
}

RefPtr<Label> textLabel(const std::string& text, float size) {
    RefPtr<Label> label = Label::createWithSystemFont(text, CommonUtils::getSystemFont(), size);
    if (label) label->setTextColor(kText);
    return label;
}

// Gives null when the picture, the title or the button itself can't be made; build then leaves the
// button out and its member stays null.
RefPtr<ControlButton> textButton(const std::string& text, const char* name, float width) {
    RefPtr<Scale9Sprite> bg = Scale9Sprite::createWithFrameName("game-btn.png");
    RefPtr<Label> title = textLabel(text, 28);
    if (!bg || !title) return nullptr;
    RefPtr<ControlButton> button = ControlButton::create(title, bg);
    if (!button) return nullptr;
    button->setPreferredSize(Size(width, kButtonHeight));
    button->setName(name);
    return button;
}

// A disabled button is also dimmed. Cascading the opacity makes the title fade together with the
// background.
void setEnabled(ControlButton* button, bool enabled) {
    if (!button) return;
    button->setEnabled(enabled);
    button->setCascadeOpacityEnabled(true);
    button->setOpacity(enabled ? 255 : 110);
}

// A text no wider than `width`: scaled down rather than run off its place.
void fitLabel(Label* label, const std::string& text, float width) {
    if (!label) return;
    label->setString(text);
    // Back to full size before measuring, so that a short text after a long one isn't left small.
    // A text 750 wide in a room of 600 ends at scale 0.8.
    label->setScale(1);
    const float w = label->getContentSize().width;
    if (w > width && w > 0) label->setScale(width / w);
}

// Puts a plus before a positive score only. A text starting with '#' (a mate) keeps its form, a
// negative one has its minus already, and zero stays bare.
std::string signedScore(int redScore) {
    const std::string text = scoreText(redScore);
    return text[0] != '-' && text[0] != '#' && redScore > 0 ? "+" + text : text;
}

std::string countsText(const char* sideKey, const MarkCounts& c) {
    return localizedFormat("ReviewCounts", std::vector<std::string>{localized(sideKey), std::to_string(c.inaccuracies),
                                                                    std::to_string(c.mistakes),
                                                                    std::to_string(c.blunders)});
}

}  // namespace

RefPtr<ReviewScene> ReviewScene::create(Source source) {
    RefPtr<ReviewScene> scene(new ReviewScene());
    return scene->initWithSource(std::move(source)) ? scene : nullptr;
}

bool ReviewScene::initWithSource(Source source) {
    if (!Scene::init()) return false;
    source_ = std::move(source);
    // The source is stored first, but build needs no positions: the nodes start with empty or idle
    // texts, and onEnter fills them once the engine runs.
    build();
    return true;
}

// The members are plain pointers to children that addChild keeps alive. One stays null when its
// node couldn't be created, which is why the other methods check them before use.
void ReviewScene::build() {
    addCenteredBackground(this);
    // The height returned here is kept so that placeForScreen can put the title level with the
    // back button.
    titleLine_ = addBackButton(this, 10, [this](Ref*, ControlEvent) { leave(); });
    if (RefPtr<Label> title = textLabel(localized("ReviewTitle"), 34)) {
        title->setName("reviewTitle");
        addChild(title, 1);
        title_ = title.get();
    }
    if (RefPtr<Label> red = textLabel("", kTextSize)) {
        red->setName("redSummary");
        addChild(red, 1);
        redSummary_ = red.get();
    }
    if (RefPtr<Label> black = textLabel("", kTextSize)) {
        black->setName("blackSummary");
        addChild(black, 1);
        blackSummary_ = black.get();
    }

    // Adds a button and fills its member, or does nothing for a null button. The handler holds its
    // own copy of onTap because it runs long after build has returned.
    auto add = [&](RefPtr<ControlButton> button, ControlButton** slot, std::function<void()> onTap) {
        if (!button) return;
        button->addHandler(this, [onTap](Ref*, ControlEvent) { onTap(); }, ControlEvent::TOUCH_UP_INSIDE);
        addChild(button, 1);
        *slot = button.get();
    };
    add(textButton("−", "depthMinus", kDepthButtonWidth), &minus_, [this] { depthBtnTouchUpInside(-1); });
    if (RefPtr<Label> depth = textLabel("", kTextSize)) {
        depth->setName("depthLabel");
        addChild(depth, 1);
        depthLabel_ = depth.get();
    }
    add(textButton("+", "depthPlus", kDepthButtonWidth), &plus_, [this] { depthBtnTouchUpInside(1); });
    add(textButton("<", "stepBack", kStepButtonWidth), &prev_, [this] {
        // shown_ is unsigned: 0 - 1 would wrap to the largest value, and show would clamp that to
        // the last position.
        if (shown_ > 0) show(shown_ - 1);
    });
    // No check for the end is needed, as show clamps the index to the last position.
    add(textButton(">", "stepForward", kStepButtonWidth), &next_, [this] { show(shown_ + 1); });
    add(textButton(localized("ReviewStart"), "reviewAction", kStepButtonWidth), &action_,
        [this] { actionBtnTouchUpInside(); });

    if (RefPtr<Label> progress = textLabel(localized("ReviewIdle"), kTextSize)) {
        progress->setName("reviewProgress");
        addChild(progress, 1);
        progressLabel_ = progress.get();
    }
    if (RefPtr<ShapeNode> bar = ShapeNode::create()) {
        bar->setName("reviewProgressBar");
        addChild(bar, 1);
        bar_ = bar.get();
    }
    if (RefPtr<MoveListView> list = MoveListView::create(Size(100, MoveListView::kRowHeight + 20))) {
        // The number of plies played is also the position's index: after 3 plies the board shows
        // fens_[3], reached by moves_[2].
        list->onMoveChosen = [this](size_t plies) {
            CommonUtils::playClickSound();
            show(plies);
        };
        addChild(list, 1);
        list_ = list.get();
    }
    if (RefPtr<EvalGraph> graph = EvalGraph::create(Size(100, kGraphHeight))) {
        graph->onPositionChosen = [this](size_t index) {
            CommonUtils::playClickSound();
            show(index);
        };
        addChild(graph, 1);
        graph_ = graph.get();
    }
    if (RefPtr<Label> best = textLabel("", kTextSize)) {
        best->setName("reviewBest");
        addChild(best, 1);
        bestLabel_ = best.get();
    }
    if (RefPtr<Label> line = textLabel("", kTextSize)) {
        line->setName("reviewLine");
        addChild(line, 1);
        lineLabel_ = line.get();
    }
    if (RefPtr<BoardView> board = BoardView::create()) {
        board->setName("boardView");
        addChild(board);
        board_ = board.get();
    }

    RefPtr<EventListenerKeyboard> keys = EventListenerKeyboard::create();
    // Acting on the release makes one press one step, however long the key is held.
    keys->onKeyReleased = [this](KeyCode key, Event*) { onKey(key); };
    Director::getInstance()->getEventDispatcher()->addListenerForNode(keys, this);
    placeForScreen();
    // The state is still Choosing, so this only draws an empty bar and leaves the idle text in
    // place.
    showProgress(0, 0, -1);
    setState(ReviewState::Choosing);
}

// Places the existing nodes from the scene's current size, and creates none, so it can run again
// at any change of shape, also during a review. build calls it once before there are positions.
void ReviewScene::placeForScreen() {
    const Size size = getContentSize();
    const float top = size.height - CommonUtils::designMarginTop();
    const float margin = 20;
    // Without a board a size of 1 by 1 keeps the divisions below from dividing by zero.
    const Size b = board_ ? board_->getContentSize() : Size(1, 1);
    // Portrait: the board above one column of everything else, the width of the screen. A window
    // wider than tall: the board on the left at full height, the column beside it.
    wide_ = screen_fit::isWide(size);
    // In a wide window the board takes the height less both margins, but no more than half the
    // screen's width, so that the column keeps its room.
    const float wideScale = std::min((top - 2 * margin) / b.height, size.width * 0.5f / b.width);
    // Wide: the board starts right of the back button in the top left corner.
    const float wideBoardLeft = 96;
    const float colLeft = wide_ ? wideBoardLeft + margin + b.width * wideScale : margin;
    const float colRight = size.width - margin, colWidth = colRight - colLeft, colCentre = (colLeft + colRight) / 2;
    textWidth_ = colWidth;

    if (title_) title_->setPosition(colCentre, titleLine_);
    const float summaryY = top - 118;
    if (redSummary_) redSummary_->setPosition(colLeft + colWidth / 4, summaryY);
    if (blackSummary_) blackSummary_->setPosition(colLeft + colWidth * 3 / 4, summaryY);

    // From the bottom up: the controls, the progress, the list, the graph, the texts, the board
    // (a wide window gives the graph twice the height and the list the rows left).
    const float buttonsY = 20 + kButtonHeight / 2;
    const float progressLabelY = buttonsY + kButtonHeight / 2 + 24;
    const float barY = progressLabelY + 26;
    const float listBottom = barY + kBarHeight + 12;
    const float graphHeight = wide_ ? 2 * kGraphHeight : kGraphHeight;
    // A wide window gives the list every whole row that the column has left.
    const float room = summaryY - 26 - 24 - 32 - 22 - graphHeight - 10 - listBottom - 20;
    const float rows = wide_ ? std::max(kListRows, std::floor(room / MoveListView::kRowHeight)) : kListRows;
    const float listHeight = rows * MoveListView::kRowHeight + 20;
    const float graphBottom = listBottom + listHeight + 10;
    const float lineY = graphBottom + graphHeight + 22, bestY = lineY + 32;
    const float boardBottom = bestY + 24, boardTop = summaryY - 26;

    // The row of controls: − depth +, < >, then the action button to the column's right edge.
    float x = colLeft;
    // Centres a node in the next w of the row and moves x past it and a gap of 10. x advances for
    // a missing node too, so the others keep their places.
    auto place = [&](Node* node, float w) {
        if (node) node->setPosition(x + w / 2, buttonsY);
        x += w + 10;
    };
    place(minus_, kDepthButtonWidth);
    if (depthLabel_) depthLabel_->setPosition(x + 60, buttonsY);
    x += 130;
    place(plus_, kDepthButtonWidth);
    x += 16;
    place(prev_, kStepButtonWidth);
    place(next_, kStepButtonWidth);
    // The action button gets what the row leaves. On a portrait screen 640 wide, x has reached 502
    // and the column ends at 620, so the button is 118 wide.
    const float actionWidth = colRight - x;
    if (action_) action_->setPreferredSize(Size(actionWidth, kButtonHeight));
    place(action_, actionWidth);

    if (progressLabel_) {
        progressLabel_->setPosition(colCentre, progressLabelY);
        // The same text is fitted again because the column's width may have changed since it was
        // set.
        fitLabel(progressLabel_, progressLabel_->getString(), textWidth_);
    }
    if (bar_) {
        bar_->setPosition(colLeft, barY);
        bar_->setContentSize(Size(colWidth, kBarHeight));
        // The rectangles were drawn for the old size, so a new content size needs a new drawing.
        drawBar();
    }
    if (list_) {
        list_->resize(Size(colWidth, listHeight));
        list_->setPosition(colCentre, listBottom + listHeight / 2);
    }
    if (graph_) {
        graph_->resize(Size(colWidth, graphHeight));
        graph_->setPosition(colCentre, graphBottom + graphHeight / 2);
    }
    if (bestLabel_) bestLabel_->setPosition(colCentre, bestY);
    if (lineLabel_) lineLabel_->setPosition(colCentre, lineY);
    if (board_) {
        if (wide_) {
            board_->setScale(wideScale);
            board_->setPosition(wideBoardLeft + b.width * wideScale / 2, top / 2);
        } else {
            // The board shrinks to the tighter of height and width but never grows above its own
            // size. With 500 of height for a board 640 high and 580 wide in a column of 600, the
            // scale is 500 / 640, about 0.78.
            board_->setScale(std::min({1.0f, (boardTop - boardBottom) / b.height, colWidth / b.width}));
            board_->setPosition(colCentre, (boardTop + boardBottom) / 2);
        }
    }
    // The texts of the shown position, fitted to the column's new width.
    if (!fens_.empty()) show(shown_);
}

void ReviewScene::onEnter() {
    Scene::onEnter();
    // Entering again while the engine still runs keeps the positions and the review as they are.
    if (engineStarted_) return;
    const std::string book = FileUtils::getInstance()->fullPathOf("book");
    tavrin::start(book.c_str());
    engineStarted_ = true;
    // The move texts and codes are read on the tables the start has filled.
    shownMoves_ = shownMoves(source_.cells, MoveListView::preferredNotation(), source_.startFen);
    moves_.clear();
    for (size_t i = 0; i < shownMoves_.size(); ++i)
        moves_.push_back(moveOfCellPair(source_.cells[i].first, source_.cells[i].second));
    fens_ = positionFens(moves_, source_.startFen);
    // Leaves one move fewer than there are positions, so that moves_[index - 1] exists for every
    // index above 0 in show. Without positions there are no moves either.
    moves_.resize(fens_.empty() ? 0 : fens_.size() - 1);
    // The side to move at the start: the second field of its FEN.
    const bool blackFirst = !fens_.empty() && fens_[0].find(" b") != std::string::npos;
    if (board_) board_->setTurned(source_.turned);
    if (list_) {
        list_->setBlackFirst(blackFirst);
        list_->setMoves(shownMoves_);
    }

    // An empty review of the right size: one unscored entry per position and one unmarked entry
    // per move. It stands until a kept review or a run replaces it.
    review_ = GameReview();
    review_.redMovesFirst = !blackFirst;
    review_.moves = moves_;
    review_.positions.assign(fens_.size(), PositionScore());
    review_.marks.assign(moves_.size(), MoveMark::None);
    if (!source_.record.isNull()) {
        if (std::optional<GameReview> kept = keptReview(source_.record, moves_)) {
            review_ = std::move(*kept);
            // The depth and kept_ are set before the two calls below, since setState writes the
            // depth label and showProgress chooses its text by kept_.
            depth_ = review_.depth;
            kept_ = true;
            setState(ReviewState::Done);
            showProgress(static_cast<int>(fens_.size()), static_cast<int>(fens_.size()), 0);
        }
    }
    showReview();
    show(0);
    schedule([this](float) { poll(); }, kPollKey);
}

// Stops in the reverse order of the start: first the polling, then the run, and the engine last,
// because the run searches with it. Clearing engineStarted_ also makes startReview refuse and lets
// a later onEnter start afresh.
void ReviewScene::onExitTransitionDidStart() {
    Scene::onExitTransitionDidStart();
    unschedule(kPollKey);
    if (run_) run_->cancel();
    run_.reset();
    if (engineStarted_) {
        tavrin::end();
        engineStarted_ = false;
    }
}

// Cancels the run but keeps hold of it; poll lets it go when it sees it finished, or else the exit
// from the scene does.
void ReviewScene::leave() {
    CommonUtils::playClickSound();
    if (run_) run_->cancel();
    Navigation::back(source_.back ? source_.back() : nullptr);
}

// Brings the action button and the depth controls in line with the state. It leaves the progress
// text alone, so callers that want a new one call showProgress afterwards.
void ReviewScene::setState(ReviewState state) {
    state_ = state;
    const StateRow& row = rowOf(state);
    if (action_) action_->setTitleForState(localized(row.actionKey), ControlState::NORMAL);
    // A depth button goes dead at its own end of the range: at depth 1 the minus, at depth 12 the
    // plus.
    setEnabled(minus_, row.depthChangeable && depth_ > kMinDepth);
    setEnabled(plus_, row.depthChangeable && depth_ < kMaxDepth);
    if (depthLabel_) depthLabel_->setString(localizedFormat("ReviewDepth", depth_));
}

void ReviewScene::actionBtnTouchUpInside() {
    CommonUtils::playClickSound();
    if (state_ == ReviewState::Running) {
        if (run_) run_->cancel();
        return;  // the poll sees the run finish and goes back to Choosing
    }
    startReview();
}

void ReviewScene::depthBtnTouchUpInside(int delta) {
    // A run gets its depth when it begins, so the depth can't change while one is running.
    if (!rowOf(state_).depthChangeable) return;
    CommonUtils::playClickSound();
    depth_ = std::clamp(depth_ + delta, kMinDepth, kMaxDepth);
    // The state is the same, but setting it again refreshes the depth label and both buttons.
    setState(state_);
}

// Needs a started engine and at least one position. When the run can't begin, the reason is shown
// and the state and the current review stay as they were.
void ReviewScene::startReview() {
    if (!engineStarted_ || fens_.empty()) return;
    std::string why;
    run_ = ReviewRun::begin(source_.startFen, moves_, depth_, why);
    if (!run_) {
        if (progressLabel_) progressLabel_->setString(why);
        return;
    }
    kept_ = false;
    // No progress count equals -1, so the first poll takes the review over even with 0 positions
    // done.
    polledDone_ = -1;
    review_ = run_->review();
    showReview();
    setState(ReviewState::Running);
    // Polls at once, after the state is Running, so that the progress text appears without waiting
    // for the next frame.
    poll();
}

// Does nothing without a run, so it can stay scheduled for as long as the scene is up.
void ReviewScene::poll() {
    if (!run_) return;
    const ReviewProgress p = run_->progress();
    // Copying the review and refilling the views happens only when another position is done or the
    // run has ended, not on every frame.
    if (p.done != polledDone_ || p.finished) {
        polledDone_ = p.done;
        review_ = run_->review();
        showReview();
        // The shown position may just have got its score, so its arrow and texts are made anew.
        show(shown_);
    }
    // Called on each poll, since the time left changes even while the count doesn't.
    showProgress(p.done, p.total, p.secondsLeft);
    if (!p.finished) return;
    // Moving the run out empties run_, so the next poll returns at its first line. The local
    // pointer holds the run until this function ends.
    std::shared_ptr<ReviewRun> finished = std::move(run_);
    // A run that ended early without being cancelled isn't whole either. Only a whole review is
    // stored or leads to Done; after 40 of 121 positions the scene goes back to Choosing with
    // those 40 scores still shown.
    const bool whole = !p.cancelled && p.done == p.total;
    if (whole && !source_.record.isNull()) kept_ = keepReview(source_.record, review_);
    setState(whole ? ReviewState::Done : ReviewState::Choosing);
    // The call above was made while still Running; this one puts the finished text in place of the
    // countdown.
    if (whole) showProgress(p.done, p.total, 0);
    // showProgress writes no text in Choosing, so the cancelled text is set here directly. The bar
    // keeps the part it had reached.
    if (!whole && progressLabel_)
        fitLabel(progressLabel_,
                 localizedFormat("ReviewCancelled", std::vector<std::string>{std::to_string(p.done), std::to_string(p.total)}),
                 textWidth_);
}

void ReviewScene::showProgress(int done, int total, double secondsLeft) {
    // 12 of 121 gives about 0.1; a total of 0 gives an empty bar instead of a division by zero.
    fraction_ = total > 0 ? static_cast<float>(done) / static_cast<float>(total) : 0;
    drawBar();
    if (!progressLabel_) return;
    std::string text;
    if (state_ == ReviewState::Running) {
        // A negative time means there is no estimate yet. Rounding up shows 34.2 seconds as 35 and
        // avoids a 0 while time is left.
        const std::string left = secondsLeft < 0 ? "…" : std::to_string(static_cast<long>(std::ceil(secondsLeft)));
        text = localizedFormat("ReviewProgress", std::vector<std::string>{std::to_string(done), std::to_string(total), left});
    } else if (state_ == ReviewState::Done) {
        // The depth named is the one the review was made at, not depth_, which the player may have
        // changed since.
        text = localizedFormat(kept_ ? "ReviewKept" : "ReviewDone", review_.depth);
    } else {
        return;  // the idle or cancelled text stays
    }
    fitLabel(progressLabel_, text, textWidth_);
}

void ReviewScene::drawBar() {
    if (!bar_) return;
    const Size s = bar_->getContentSize();
    // The old rectangles go first, then the filled part is drawn over the full-width back.
    bar_->clear();
    bar_->addRect({0, 0}, s, kBarBack);
    if (fraction_ > 0) bar_->addRect({0, 0}, Size(s.width * fraction_, s.height), kBarFill);
}

void ReviewScene::showReview() {
    if (graph_) graph_->setPositions(review_.positions);
    std::vector<std::string> notes;
    // One note per mark in move order, so that the list can match them to its moves by index.
    for (MoveMark mark : review_.marks) notes.push_back(markGlyph(mark));
    if (list_) list_->setNotes(notes);
    if (redSummary_) redSummary_->setString(countsText("ReviewRed", review_.counts(true)));
    if (blackSummary_) blackSummary_->setString(countsText("ReviewBlack", review_.counts(false)));
}

// Makes a position the shown one and refreshes board, arrow, texts, graph, list and step buttons.
// An index beyond the end becomes the last position; without positions or a board nothing happens.
void ReviewScene::show(size_t index) {
    if (fens_.empty() || !board_) return;
    index = std::min(index, fens_.size() - 1);
    // The pieces are placed again only for another position (a poll shows the same one anew).
    if (index != placed_) {
        placed_ = index;
        board_->placePieces(fens_[index]);
        // The start position has no move before it to mark.
        if (index > 0) {
            int c1 = 0, r1 = 0, c2 = 0, r2 = 0;
            tavrin::mvinboard(moves_[index - 1], c1, r1, c2, r2);
            // Cells are numbered row by row, nine to a row: row 2, column 4 is cell 22.
            board_->setLastMove(r1 * 9 + c1, r2 * 9 + c2);
        }
    }
    shown_ = index;
    const PositionScore* p = shown_ < review_.positions.size() ? &review_.positions[shown_] : nullptr;
    // A move code of 0 means that the search found no move. Such a position is reported below as
    // the end of the game, and one not yet searched as not scored.
    if (p && p->searched && p->bestMove != 0) {
        int c1 = 0, r1 = 0, c2 = 0, r2 = 0;
        tavrin::mvinboard(p->bestMove, c1, r1, c2, r2);
        board_->showArrow(r1 * 9 + c1, r2 * 9 + c2);
        const Notation notation = MoveListView::preferredNotation();
        // Without a stored line, the best move alone serves as the line.
        const std::string line = lineTextAt(fens_[shown_], p->line.empty() ? std::vector<int>{p->bestMove} : p->line, notation);
        // The first word of the line is the best move. If there is no space, find gives npos and
        // substr takes the whole text.
        const std::string best = line.substr(0, line.find(' '));
        fitLabel(bestLabel_,
                 localizedFormat("ReviewBest", std::vector<std::string>{best, signedScore(p->redScore), std::to_string(p->depth)}),
                 textWidth_);
        fitLabel(lineLabel_, localizedFormat("ReviewLine", line), textWidth_);
    } else {
        board_->hideArrow();
        fitLabel(bestLabel_, p && p->searched ? signedScore(p->redScore) + "  " + localized("ReviewGameOver")
                                              : localized("ReviewNotScored"),
                 textWidth_);
        fitLabel(lineLabel_, "", textWidth_);
    }
    if (graph_) graph_->setShown(shown_);
    if (list_) list_->setCurrent(shown_);
    setEnabled(prev_, shown_ > 0);
    // Adding on the left avoids subtracting from an unsigned size.
    setEnabled(next_, shown_ + 1 < fens_.size());
}

void ReviewScene::onKey(KeyCode key) {
    switch (key) {
    case KeyCode::KEY_LEFT_ARROW:
        if (shown_ > 0) show(shown_ - 1);
        break;
    case KeyCode::KEY_RIGHT_ARROW: show(shown_ + 1); break;
    case KeyCode::KEY_HOME: show(0); break;
    case KeyCode::KEY_END: show(fens_.empty() ? 0 : fens_.size() - 1); break;
    default: break;
    }
}
