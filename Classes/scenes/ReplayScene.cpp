/*
 * Replays a recorded game on a board by single steps, jumps or a timer. A stored record or a game
 * file is first read into recordMoves; buildScene then makes the controls, and onEnter starts the
 * engine and fills the board and the move list. A forward step asks the engine for the move, whose
 * answer arrives in onMoved and is pushed onto moves; a backward step undoes it in the engine,
 * then on the board. So moves holds the plies now shown, while playable is how many the replay may
 * reach, lowered when a move is refused.
 */
#include "Classes/scenes/ReplayScene.h"

#include <algorithm>
#include <cmath>

#include "Classes/data/CommonUtils.h"
#include "Classes/data/StoredRecord.h"
#include "Classes/engine/pregen.h"
#include "Classes/notation/PositionCheck.h"
#include "Classes/notation/GameEnding.h"
#include "Classes/notation/SavedGame.h"
#include "Classes/popups/GameFileLayer.h"
#include "Classes/popups/LocalizedFormat.h"
#include "Classes/popups/PlayPositionLayer.h"
#include "Classes/popups/ReplaySettingLayer.h"
#include "Classes/popups/SpriteButton.h"
#include "Classes/scenes/AutoSpeed.h"
#include "Classes/popups/TextButton.h"
#include "Classes/scenes/EndingText.h"
#include "Classes/scenes/HistoryScene.h"
#include "Classes/scenes/Navigation.h"
#include "Classes/scenes/PlayerBar.h"
#include "Classes/scenes/RecordsHeader.h"
#include "Classes/scenes/SceneBackground.h"
#include "Classes/scenes/WideLayout.h"
#include "Classes/scenes/SetupReason.h"
#include "Classes/scenes/ReviewScene.h"
#include "platform/base/FileUtils.h"
#include "platform/scene/Director.h"
#include "platform/scene/EventDispatcher.h"
#include "platform/scene/EventListener.h"
#include "platform/ui/Label.h"
#include "platform/ui/Scale9Sprite.h"
#include "platform/ui/Sprite.h"

using namespace plat;
using popup_text::localized;

namespace {

constexpr int kLabelTag = 1;
constexpr float kTopInset = 10;  // the back and pause buttons from the top corners
// A button that has a child with this tag shows it while disabled; setButtonEnabled fades a button
// that has none.
constexpr int kForbidTag = 4;
const ColorRGBA kBarText{238, 221, 204, 255};
// The timer's key: scheduling and unscheduling must use the same one, or the ticks would go on
// after a stop.
const char* const kAutoKey = "AutoPlay";
constexpr float kPlayHereWidth = 200, kPlayHereHeight = 60;

}  // namespace

RefPtr<ReplayScene> ReplayScene::create(const ValueVector& record) {
    RefPtr<ReplayScene> scene(new ReplayScene());
    return scene->init(record) ? scene : nullptr;
}

// Sets startFen and startBlack only when the text reads and the position passes checkSetup; on
// failure both keep their values. What is stored is the FEN written back from the parsed board,
// not the text received, and the board, the engine and the move list are all given that one.
bool ReplayScene::takeStartFen(const std::string& fen) {
    SetupBoard board;
    std::string error;
    if (!setupOfFen(fen, board, error) || !checkSetup(board).ok()) return false;
    startFen = fenOfSetup(board);
    startBlack = board.sideToMove == 1;
    return true;
}

void ReplayScene::readRecord(const ValueVector& record) {
    const Value whole(record);
    // A set-up game whose start does not read has no moves to replay: they belong to another board.
    const bool startRead = !stored_record::hasStartFen(whole) || takeStartFen(stored_record::readStartFen(whole));
    if (record.size() >= 2 && record[1].getType() == Value::Type::VECTOR && startRead) {
        // An unreadable move stays in its place (from and to -1): playback stops there.
        for (const Value& entry : record[1].asValueVector()) {
            // Starts as unreadable and is filled in only if readMove succeeds. Dropping a bad
            // entry instead would shift the later moves onto the wrong plies.
            PieceMove m;
            m.from = -1;
            m.to = -1;
            if (const auto read = stored_record::readMove(entry)) {
                m.from = read->from;
                m.to = read->to;
            }
            recordMoves.push_back(m);
        }
    }
    // Assumes every move can be played; endOfPlayable lowers it once one turns out not to be.
    playable = recordMoves.size();
    const stored_record::Header h = stored_record::readHeader(Value(record));
    if (h.fieldCount > 0) {
        mode = h.mode == 1 ? 1 : 0;
        playerFirst = h.first;
        blackTime = h.blackTime.value_or(0);
        redTime = h.redTime.value_or(0);
        // Only these three texts set a result, \"2\" becoming 2 for instance; with another value
        // the member keeps what it had, and endText shows no end row for a negative one.
        if (h.sixth == "0" || h.sixth == "1" || h.sixth == "2") result = h.sixth[0] - '0';
        headerRead = true;
        reason = savedEndReason(Value(record));
        // A game kept from a file: its names, no clocks, Red at the bottom.
        if (h.mode == stored_record::kModeKept) {
            // Mode 1 makes buildScene fall back to the names of the two sides instead of \"AI\"
            // and \"Player\" when a tag is empty, and playerFirst keeps onEnter from turning the
            // board.
            mode = 1;
            playerFirst = true;
            clocksKnown = false;
            redTag = stored_record::keptTag(Value(record), "Red");
            blackTag = stored_record::keptTag(Value(record), "Black");
        }
    }
}

void ReplayScene::readGame(const PgnGame& game) {
    // A start position that cannot be used ends the reading before any move, name or result is
    // taken, since the moves would belong to another board.
    if (!game.startFen.empty() && !takeStartFen(game.startFen)) return;
    for (int mv : game.moves) {
        PieceMove m;
        // A move packs its source square in the low byte and its target above it; a square is row
        // * 16 + column, with the board starting at row 3 and column 3. Source 0xA4 is row 10,
        // column 4, so the cell is (10 - 3) * 9 + 4 - 3 = 64.
        const int src = mv & 255, dst = mv >> 8;
        m.from = ((src >> 4) - 3) * 9 + (src & 15) - 3;
        m.to = ((dst >> 4) - 3) * 9 + (dst & 15) - 3;
        // A move with a cell that fails the test still takes its place in the list, marked -1, so
        // that stepForward stops there and the plies before it stay playable.
        if (!isInBoard(m.from % 9, m.from / 9) || !isInBoard(m.to % 9, m.to / 9)) m.from = m.to = -1;
        recordMoves.push_back(m);
    }
    playable = recordMoves.size();
    headerRead = true;
    fromFile = true;
    playerFirst = true;
    mode = 1;
    clocksKnown = false;
    // In PGN a \"?\" stands for an unknown name; it counts as no name, and buildScene then shows
    // the side's localised one.
    if (const std::string* red = findTag(game, "Red"); red && *red != "?") redTag = *red;
    if (const std::string* black = findTag(game, "Black"); black && *black != "?") blackTag = *black;
    // The codes match those of a stored header: 0 for \"1-0\", 1 for \"0-1\", 2 for a draw.
    // Anything else, such as PGN's \"*\" for an unfinished game, gives -1 and so no end row.
    result = game.result == "1-0" ? 0 : game.result == "0-1" ? 1 : game.result == "1/2-1/2" ? 2 : -1;
}

// Goes round ReplayScene::init, which expects a stored record, and calls the base init itself.
// Keeping the game in fileGame is what later tells wholeGame and the review button that there is
// no stored record behind this scene.
RefPtr<ReplayScene> ReplayScene::createFromGame(const PgnGame& game) {
    RefPtr<ReplayScene> scene(new ReplayScene());
    if (!scene->Scene::init()) return nullptr;
    scene->fileGame = game;
    scene->readGame(game);
    scene->buildScene(true);
    return scene;
}

// The record is kept whole besides being read, because exporting the game and coming back from the
// review both start from it again.
bool ReplayScene::init(const ValueVector& record) {
    if (!Scene::init()) return false;
    storedRecord = record;
    readRecord(record);
    // A record without entries has nothing to show but the background and the top buttons.
    buildScene(!record.empty());
    return true;
}

// Runs after the reading, since names, clocks and the first button states come from it. boardBuilt
// is set once the board is a child of the scene; until then onEnter returns early and the engine
// is not started.
void ReplayScene::buildScene(bool withBoard) {
    const Size size = getContentSize();
    speed = auto_speed::stored();

    addChild(createSceneBackground(size), -9);
    addBackButton(this, kTopInset, [this](Ref* s, ControlEvent e) { backBtnTouchUpInside(s, e); });
    if (RefPtr<ControlButton> pause = createSpriteButton("game-pause.png")) {
        pause->setName("pauseBtn");
        pause->addHandler(this, [this](Ref* s, ControlEvent e) { pauseBtnTouchUpInside(s, e); },
                          ControlEvent::TOUCH_UP_INSIDE);
        addChild(pause, 1);
        pauseButton = pause.get();
    }
    if (!withBoard) {
        placeForScreen();
        return;
    }
    RefPtr<BoardView> board = BoardView::create();
    if (!board) return;
    board->setPosition(size.width / 2, size.height / 2);
    board->setName("boardView");
    addChild(board);
    boardView = board.get();
    boardBuilt = true;
    const Size bsz = board->getContentSize();
    const Vec2 centre = board->getPosition();

    // Player boxes and the name bar above the board; the clocks show the record's final times.
    const bool neutral = mode == 1 || !headerRead;
    const std::string blackName = blackTag.empty() ? localized(PlayerBar::blackNameKey(neutral, playerFirst)) : blackTag;
    const std::string redName = redTag.empty() ? localized(PlayerBar::redNameKey(neutral, playerFirst)) : redTag;
    const PlayerBar players = addPlayerBar(this, centre, bsz, blackName, redName, blackTime, redTime, 0);
    // A game file keeps no clocks: none are shown.
    if (!clocksKnown) {
        if (players.blackClock) players.blackClock->setString("");
        if (players.redClock) players.redClock->setString("");
    }
    // "Play from here" in the middle of the name bar, where the game scene shows the level.
    if (players.bar) {
        // The button is a child of the name bar, so it follows when placePlayerBar moves the bar,
        // and there is none when the bar could not be made.
        if (RefPtr<ControlButton> here = createTextButton(localized("ReplayPlayHere"), "playHereBtn",
                                                          Size(kPlayHereWidth, kPlayHereHeight), 24)) {
            const Size barSize = players.bar->getContentSize();
            here->setPosition(barSize.width / 2, barSize.height / 2);
            here->addHandler(this, [this](Ref* s, ControlEvent e) { playHereBtnTouchUpInside(s, e); },
                             ControlEvent::TOUCH_UP_INSIDE);
            players.bar->addChild(here, 1);
            playHereButton = here.get();
        }
    }

    // Playback buttons under the board.
    const char* keys[3] = {"Sprite_Pre", "Sprite_Auto", "Sprite_Next"};
    // The index doubles as the button's tag, which propsBtnTouchUpInside and getButton switch on:
    // 0 back, 1 auto, 2 forward. Reordering the arrays means changing those too.
    ControlButton** slots[3] = {&prevButton, &autoButton, &nextButton};
    for (int tag = 0; tag < 3; ++tag) {
        RefPtr<Scale9Sprite> bg = Scale9Sprite::createWithFrameName("game-btn.png");
        if (!bg) continue;
        const Size bs = bg->getOriginalSize();
        RefPtr<ControlButton> button = ControlButton::create(bg);
        if (!button) continue;
        button->setPreferredSize(bs);
        button->setTag(tag);
        // The tag lets setButtonSprite find this label and swap its picture when autoplay starts
        // or stops. The localised text is itself the name of a sprite frame.
        if (RefPtr<Sprite> label = Sprite::createWithFrameName(localized(keys[tag]))) {
            label->setPosition(bs.width / 2, bs.height / 2);
            button->addChild(label, 1, kLabelTag);
        }
        if (RefPtr<Sprite> forbid = Sprite::createWithFrameName("game-btn-forbid.png")) {
            forbid->setPosition(bs.width / 2, bs.height / 2);
            forbid->setVisible(false);
            button->addChild(forbid, 2, kForbidTag);
        }
        button->setName(tag == 0 ? "prevBtn" : tag == 1 ? "autoBtn" : "nextBtn");
        button->addHandler(this, [this](Ref* s, ControlEvent e) { propsBtnTouchUpInside(s, e); },
                           ControlEvent::TOUCH_UP_INSIDE);
        addChild(button, 1);
        *slots[tag] = button.get();
    }
    // The replay opens before the first move, so there is nothing to step back to.
    setButtonEnabled(prevButton, false);
    if (playable == 0) setButtonEnabled(nextButton, false);
    // Comes before placeForScreen, which positions the controls made here and skips those that are
    // still null.
    buildMoveControls();
    placeForScreen();
}

namespace {
constexpr float kSmallButtonWidth = 110, kSmallButtonHeight = 64;
constexpr float kTextSize = 28;

RefPtr<ControlButton> textButton(const std::string& text, const char* name) {
    return createTextButton(text, name, Size(kSmallButtonWidth, kSmallButtonHeight), kTextSize);
}

}  // namespace

std::string ReplayScene::endText() const {
    // No end row when the result is unknown or when the readable moves stop short of the record:
    // the final position is then not in the list, and a result under it would seem to follow from
    // the wrong move. It reads shown, so onEnter calls it after filling that.
    if (result < 0 || shown.size() < recordMoves.size()) return "";
    // A saved game's reason was read with it; a game file's is what its final position shows.
    const EndReason why = fromFile ? endReasonShown(shown, result) : reason;
    return endingText({mode == 0 && headerRead, playerFirst, result, why});
}

// Creates the controls without positions. Any that cannot be made leaves its member null, which
// the code that uses them tests for, so a missing picture or font costs one control and not the
// scene.
void ReplayScene::buildMoveControls() {
    if (RefPtr<Label> counter = Label::createWithSystemFont("", CommonUtils::getSystemFont(), 32)) {
        counter->setTextColor(kBarText);
        counter->setName("moveCounter");
        addChild(counter, 1);
        counterLabel = counter.get();
    }
    if (RefPtr<ControlButton> flip = textButton(localized("ReplayFlip"), "flipBtn")) {
        flip->addHandler(this, [this](Ref* s, ControlEvent e) { flipBtnTouchUpInside(s, e); },
                         ControlEvent::TOUCH_UP_INSIDE);
        addChild(flip, 1);
        flipButton = flip.get();
    }
    if (RefPtr<ControlButton> speedBtn = textButton(auto_speed::label(speed), "speedBtn")) {
        speedBtn->addHandler(this, [this](Ref* s, ControlEvent e) { speedBtnTouchUpInside(s, e); },
                             ControlEvent::TOUCH_UP_INSIDE);
        addChild(speedBtn, 1);
        speedButton = speedBtn.get();
    }
    if (RefPtr<ControlButton> file = textButton(localized("FileButton"), "fileBtn")) {
        file->addHandler(this, [this](Ref* s, ControlEvent e) { fileBtnTouchUpInside(s, e); },
                         ControlEvent::TOUCH_UP_INSIDE);
        addChild(file, 1);
        fileButton = file.get();
    }
    // Left of Flip: Review (placed with the rest in placeForScreen).
    if (RefPtr<ControlButton> review = textButton(localized("ReplayReview"), "reviewBtn")) {
        review->addHandler(this, [this](Ref* s, ControlEvent e) { reviewBtnTouchUpInside(s, e); },
                           ControlEvent::TOUCH_UP_INSIDE);
        addChild(review, 1);
        reviewButton = review.get();
    }
    if (RefPtr<ControlButton> first = textButton(localized("ReplayFirst"), "firstBtn")) {
        first->addHandler(this, [this](Ref* s, ControlEvent e) { firstBtnTouchUpInside(s, e); },
                          ControlEvent::TOUCH_UP_INSIDE);
        addChild(first, 1);
        firstButton = first.get();
    }
    if (RefPtr<ControlButton> last = textButton(localized("ReplayLast"), "lastBtn")) {
        last->addHandler(this, [this](Ref* s, ControlEvent e) { lastBtnTouchUpInside(s, e); },
                         ControlEvent::TOUCH_UP_INSIDE);
        addChild(last, 1);
        lastButton = last.get();
    }
    // Sized and placed by placeForScreen.
    if (RefPtr<MoveListView> list = MoveListView::create(Size(400, 2 * MoveListView::kRowHeight + 20))) {
        // Taps during a piece's flight are dropped before the click sounds; jumpTo would refuse
        // them anyway.
        list->onMoveChosen = [this](size_t plies) {
            if (animating) return;
            CommonUtils::playClickSound();
            jumpTo(plies);
        };
        addChild(list, 1);
        moveList = list.get();
    }

    RefPtr<EventListenerKeyboard> keys = EventListenerKeyboard::create();
    keys->onKeyReleased = [this](KeyCode key, Event*) { onKey(key); };
    Director::getInstance()->getEventDispatcher()->addListenerForNode(keys, this);
    refreshPosition();
}

// Places everything from the current size and creates nothing, so it can run again for another
// window shape. The players, the playback buttons and the list hang off around, the centre of a
// real or imagined portrait board, which lets both layouts share most of the arithmetic.
void ReplayScene::placeForScreen() {
    const Size size = getContentSize();
    const float W = size.width, top = size.height - CommonUtils::designMarginTop();
    wide = screen_fit::isWide(size);
    const Size bsz = boardView ? boardView->getContentSize() : Size();
    const float bw = bsz.width, bh = bsz.height;

    // The board; and the centre of a portrait-sized board that everything else stands around:
    // the board itself in portrait, a place in the side column in the wide layout (the players
    // under the top row).
    WideLayout columns;
    Vec2 around(W / 2, size.height / 2);
    // A record without entries has no board: its two top buttons keep to the screen's corners.
    const bool column = wide && boardView;
    if (column) {
        columns = wideLayoutFor(size, bsz);
        // Solves barPlaces backwards. The player boxes reach 15 + 116 above the imagined board's
        // top edge, so with this centre their upper edge lies exactly kPlayersTop below top.
        around = Vec2(columns.columnCentre(), top - WideLayout::kPlayersTop - 116 - 15 - bh / 2);
    }
    // The top row spans the screen in portrait, the column's content (as wide as the board's
    // picture) in the wide layout.
    const float left = column ? around.x - bw / 2 : 0, right = column ? around.x + bw / 2 : W;
    if (Node* back = getChildByName("backBtn")) {
        const Size bs = back->getContentSize();
        // The picture shows at two thirds of the control's size, hence the division by 1.5 before
        // halving, as in addBackButton.
        back->setPosition(left + kTopInset + bs.width / 1.5f / 2, top - kTopInset - bs.height / 1.5f / 2);
    }
    if (pauseButton) {
        const Size bs = pauseButton->getContentSize();
        pauseButton->setPosition(right - bs.width / 1.5f / 2 - 10, top - bs.height / 1.5f / 2 - 10);
    }
    if (counterLabel) counterLabel->setPosition((left + right) / 2, top - 52);
    if (flipButton) flipButton->setPosition(right - 96 - kSmallButtonWidth / 2 - 10, top - 52);
    if (fileButton) fileButton->setPosition(left + 96 + kSmallButtonWidth / 2 + 10, top - 52);
    if (reviewButton) {
        // Left of Flip; the counter stands between File and Review, scaled down when its text is
        // wider than the room.
        const float reviewX = right - 96 - kSmallButtonWidth * 1.5f - 20;
        reviewButton->setPosition(reviewX, top - 52);
        const float fileRight = left + 96 + kSmallButtonWidth + 10, reviewLeft = reviewX - kSmallButtonWidth / 2;
        counterRoom = reviewLeft - fileRight - 12;
        if (counterLabel) counterLabel->setPositionX((fileRight + reviewLeft) / 2);
    }
    if (!boardView) return;
    boardView->setScale(wide ? columns.boardScale : 1);
    boardView->setPosition(wide ? columns.boardCentre : around);
    placePlayerBar(this, around, bsz);

    // Playback buttons under the board (portrait) or at the column's foot (wide).
    float buttonsTop = 0, buttonsBottom = around.y - bh / 2 - 20;
    for (ControlButton* button : {prevButton, autoButton, nextButton}) {
        if (!button) continue;
        const Size bs = button->getContentSize();
        float x = around.x;
        if (button == prevButton) x = around.x - bw / 2 + 3 + bs.width / 2;
        if (button == nextButton) x = around.x + bw / 2 - 3 - bs.width / 2;
        const float y = wide ? WideLayout::kMargin + bs.height / 2 : around.y - bh / 2 - 20 - bs.height / 2;
        button->setPosition(x, y);
        // The small row and the list are stacked from these two values, so they follow the real
        // height of the buttons. If no button exists, the starting values above stand in.
        buttonsTop = std::max(buttonsTop, y + bs.height / 2);
        buttonsBottom = y - bs.height / 2;
    }
    // Portrait: under the playback buttons First, the list, the speed button and Last. Wide: the
    // list under the players, First, speed and Last under it.
    const float edgeLeft = around.x - bw / 2 + 3, edgeRight = around.x + bw / 2 - 3;
    float listTop, listBottom, listWidth, rowY;
    if (wide) {
        // Leaves 16 between the playback buttons, the row of First, speed and Last, and the list:
        // with buttonsTop at 100 the row is centred at 148 and the list may start at 196.
        rowY = buttonsTop + 16 + kSmallButtonHeight / 2;
        listBottom = rowY + kSmallButtonHeight / 2 + 16;
        listTop = around.y + bh / 2 - 20;
        listWidth = edgeRight - edgeLeft;
    } else {
        // In portrait the list takes what is left between the playback buttons and the foot of the
        // screen, with the small buttons level with its middle.
        listTop = buttonsBottom - 12;
        listBottom = 8;
        rowY = (listTop + listBottom) / 2;
        // Room for First on the left and speed and Last on the right, each with a gap of 10: a 720
        // board leaves 714 - 330 - 30 = 354.
        listWidth = edgeRight - edgeLeft - 3 * kSmallButtonWidth - 30;
    }
    if (firstButton) firstButton->setPosition(edgeLeft + kSmallButtonWidth / 2, rowY);
    if (lastButton) lastButton->setPosition(edgeRight - kSmallButtonWidth / 2, rowY);
    // Wide: between First and Last under the list; portrait: beside Last, the list between.
    if (speedButton)
        speedButton->setPosition(wide ? around.x : edgeRight - kSmallButtonWidth * 3 / 2 - 10, rowY);
    const float listX = wide ? around.x : edgeLeft + kSmallButtonWidth + 10 + listWidth / 2;
    // A whole number of rows, so that no row shows cut in half.
    const float rows = std::max(1.0f, std::floor((listTop - listBottom - 20) / MoveListView::kRowHeight));
    const float listHeight = rows * MoveListView::kRowHeight + 20;
    if (moveList) {
        moveList->resize(Size(listWidth, listHeight));
        // The height lost to rounding is left below the list in the wide layout and above it in
        // portrait, so the edge next to the players or the screen's foot stays put.
        moveList->setPosition(listX, wide ? listTop - listHeight / 2 : listBottom + listHeight / 2);
    }
}

std::string ReplayScene::counterText() const {
    return popup_text::localizedFormat("MoveOfMoves", std::vector<std::string>{std::to_string(moves.size()), std::to_string(playable)});
}

// Brings the counter, the list's highlight and the First and Last buttons in line with moves,
// playable and autoPlaying; call it after changing any of them. Back and Next are not covered: the
// steps and toggleAuto set those.
void ReplayScene::refreshPosition() {
    if (counterLabel) {
        counterLabel->setString(counterText());
        const float w = counterLabel->getContentSize().width;
        // The text must be set before its width is read. A text 195 wide in a room of 156 is
        // scaled to 0.8; a shorter one goes back to full size.
        counterLabel->setScale(counterRoom > 0 && w > counterRoom ? counterRoom / w : 1);
    }
    if (moveList) moveList->setCurrent(moves.size());
    setButtonEnabled(firstButton, !autoPlaying && !moves.empty());
    setButtonEnabled(lastButton, !autoPlaying && moves.size() < playable);
}

// Walks there one ply at a time through the same steps as the buttons, so that the engine, the
// board and moves stay in agreement. While jumping is set, stepForward raises no piece, and
// onMoved then finishes each ply without animation or sound.
void ReplayScene::jumpTo(size_t plies) {
    if (!boardView || !engineStarted || animating) return;
    if (autoPlaying) toggleAuto();
    jumping = true;
    // A piece still raised would send onMoved down its animated path in the middle of the jump.
    cancelSelect();
    while (moves.size() > plies) {
        const size_t before = moves.size();
        stepBackward();
        // A step can be refused, by the engine or by the board check, and would be refused again
        // for ever; no progress ends the loop.
        if (moves.size() == before) break;
    }
    // The limit is worked out anew on each pass because a refused move lowers playable on the way.
    // Asking for ply 40 when move 25 is illegal ends at 24.
    while (moves.size() < std::min(plies, playable)) {
        const size_t before = moves.size();
        stepForward();
        if (moves.size() == before) break;
    }
    jumping = false;
    refreshPosition();
}

// The arrows are ignored during autoplay, like their disabled buttons, while Home and End stop it
// through jumpTo.
void ReplayScene::onKey(KeyCode key) {
    if (!boardView || animating) return;
    // Under the settings popup the keys wait, as taps do.
    for (const auto& child : getChildren())
        if (dynamic_cast<PopupLayer*>(child.get())) return;
    switch (key) {
    case KeyCode::KEY_LEFT_ARROW:
        if (!autoPlaying) stepBackward();
        break;
    case KeyCode::KEY_RIGHT_ARROW:
        if (!autoPlaying) stepForward();
        break;
    case KeyCode::KEY_HOME: jumpTo(0); break;
    case KeyCode::KEY_END: jumpTo(playable); break;
    case KeyCode::KEY_F: boardView->setTurned(!boardView->isTurned()); break;
    default: break;
    }
}

void ReplayScene::firstBtnTouchUpInside(Ref*, ControlEvent) {
    if (animating) return;
    CommonUtils::playClickSound();
    jumpTo(0);
}

void ReplayScene::lastBtnTouchUpInside(Ref*, ControlEvent) {
    if (animating) return;
    CommonUtils::playClickSound();
    jumpTo(playable);
}

void ReplayScene::speedBtnTouchUpInside(Ref*, ControlEvent) {
    CommonUtils::playClickSound();
    speed = (speed + 1) % auto_speed::kCount;
    auto_speed::store(speed);
    if (speedButton) speedButton->setTitleForState(auto_speed::label(speed), ControlState::NORMAL);
    // A running timer keeps the interval it was scheduled with, so it has to be set again for the
    // new speed to count at once.
    if (autoPlaying) scheduleAutoTicks();
}

float ReplayScene::autoInterval() const { return auto_speed::interval(speed); }

void ReplayScene::reviewBtnTouchUpInside(Ref*, ControlEvent) {
    if (animating || !boardBuilt) return;
    CommonUtils::playClickSound();
    ReviewScene::Source source;
    // Passes on the moves up to playable only, so a review opened after a refused move does not
    // contain it.
    for (size_t i = 0; i < playable && i < recordMoves.size(); ++i)
        source.cells.emplace_back(recordMoves[i].from, recordMoves[i].to);
    // A saved game's review is kept with it; a file's game (not in the history) keeps none.
    if (!fileGame) source.record = Value(storedRecord);
    source.startFen = startFen;
    source.turned = boardView && boardView->isTurned();
    // Captures copies and not this scene, which has been replaced by the time the review calls it.
    // Coming back therefore builds a fresh replay that stands at the start.
    source.back = [record = storedRecord, game = fileGame]() -> RefPtr<Scene> {
        if (game) return createFromGame(*game);
        return create(record);
    };
    Navigation::forward(ReviewScene::create(std::move(source)));
}

void ReplayScene::flipBtnTouchUpInside(Ref*, ControlEvent) {
    CommonUtils::playClickSound();
    if (boardView) boardView->setTurned(!boardView->isTurned());
}

void ReplayScene::fileBtnTouchUpInside(Ref*, ControlEvent) {
    if (animating) return;
    CommonUtils::playClickSound();
    // Stops autoplay so that the position does not move on behind the popup.
    if (autoPlaying) toggleAuto();
    if (RefPtr<GameFileLayer> popup = GameFileLayer::create(this)) addChild(popup, 100);
}

// A game opened from a file is returned as it was read; a stored one is converted on each call,
// with why handed on for the conversion to fill.
std::optional<PgnGame> ReplayScene::wholeGame(std::string& why) const {
    if (fileGame) return fileGame;
    return gameOfSavedRecord(Value(storedRecord), why);
}

// Plays the shown moves from the start position in a PgnWriter and takes the FEN it ends on, so
// the engine is not touched. The cell arithmetic is the inverse of readGame's: cell 64 becomes
// COORD_XY(4, 10).
std::string ReplayScene::shownFen() const {
    PgnGame shownGame;
    shownGame.startFen = startFen;
    for (const PieceMove& m : moves) {
        auto square = [](int cell) { return COORD_XY(cell % 9 + 3, cell / 9 + 3); };
        shownGame.moves.push_back(MOVE(square(m.from), square(m.to)));
    }
    PgnWriter writer;
    return writer.finalFen(shownGame);
}

void ReplayScene::playHereBtnTouchUpInside(Ref*, ControlEvent) {
    if (!boardView || animating) return;
    CommonUtils::playClickSound();
    // Autoplay has to stop before the position is taken, because shownFen is asked for twice and
    // both answers must be the same position.
    if (autoPlaying) toggleAuto();
    SetupBoard board;
    std::string error;
    setupOfFen(shownFen(), board, error);
    // An empty text means the position can be played from; otherwise the reason is shown and no
    // popup opens.
    if (const std::string why = setupRefusal(board); !why.empty()) {
        CommonUtils::showMsg(why, 2.5f);
        return;
    }
    // The side below is the one offered to the player.
    if (RefPtr<PlayPositionLayer> popup = PlayPositionLayer::create(shownFen(), !boardView->isTurned()))
        addChild(popup, 100);
}

ControlButton* ReplayScene::getButton(int tag) const {
    switch (tag) {
    case 0: return prevButton;
    case 1: return autoButton;
    case 2: return nextButton;
    default: return nullptr;
    }
}

// Starts the engine and gives it, the board and the list the same start position. It does nothing
// without a board or when the engine already runs, so entering twice does not start it twice.
void ReplayScene::onEnter() {
    Scene::onEnter();
    if (!boardBuilt || engineStarted) return;
    const std::string book = FileUtils::getInstance()->fullPathOf("book");
    tavrin::start(book.c_str());
    engineStarted = true;
    // The pieces of the start position, upright on a turned board.
    std::vector<char> cells;
    bool blackToMove = false;
    const std::string start = startFen.empty() ? BoardView::kStartFen : startFen;
    rsAnalysisFen(start, cells, blackToMove);
    // A FEN that does not yield exactly one entry per cell is not put on the board.
    if (cells.size() == BoardView::kCells) boardView->placePieces(start);
    // Needed for set-up games only; otherwise the position the engine starts with is used.
    if (!startFen.empty()) tavrin::setposition(startFen.c_str());
    // A player who did not move first had Black, and the turned board puts that side at the
    // bottom.
    boardView->setTurned(headerRead && !playerFirst);
    // The moves as the list shows them, read on the engine's tables that the start above has
    // filled: the same rules as the engine's, so the list ends where the replay can go no further.
    std::vector<std::pair<int, int>> pairs;
    for (const PieceMove& m : recordMoves) pairs.emplace_back(m.from, m.to);
    shown = shownMoves(pairs, MoveListView::preferredNotation(), startFen);
    if (moveList) {
        moveList->setBlackFirst(startBlack);
        // A new list highlights its last move; the refreshPosition at the end takes the highlight
        // back to the start, where moves is still empty.
        moveList->setMoves(shown);
        moveList->setEndText(endText());
    }
    refreshPosition();
}

// The timer goes first, so that no tick can ask an engine that has ended. Clearing engineStarted
// makes stepForward and jumpTo return at once while the scene slides out.
void ReplayScene::onExitTransitionDidStart() {
    Scene::onExitTransitionDidStart();
    if (autoButton) autoButton->unschedule(kAutoKey);
    if (engineStarted) {
        tavrin::end();
        engineStarted = false;
    }
}

void ReplayScene::rsAnalysisFen(const std::string& fen, std::vector<char>& cells, bool& blackToMove) {
    cells.clear();
    for (char ch : BoardView::analysisFen(fen, &blackToMove)) cells.push_back(ch);
}

// Playback buttons show their overlay, the text buttons turn pale. A playback button whose overlay
// picture was missing has no tagged child and so fades as well.
void ReplayScene::setButtonEnabled(ControlButton* button, bool enabled) {
    if (!button) return;
    button->setEnabled(enabled);
    if (Node* forbid = button->getChildByTag(kForbidTag)) {
        forbid->setVisible(!enabled);
    } else {
        // The small text buttons have no overlay: they fade instead.
        button->setCascadeOpacityEnabled(true);
        button->setOpacity(enabled ? 255 : 110);
    }
}

void ReplayScene::setButtonSprite(ControlButton* button, const std::string& spriteKey) {
    if (!button) return;
    if (auto* label = dynamic_cast<Sprite*>(button->getChildByTag(kLabelTag)))
        label->setSpriteFrame(localized(spriteKey));
}

// Has two roles: on a piece of the side to move it raises that piece, and on any other cell it
// marks the target if a piece is already up. Cells count by rows of nine, so column 1 of row 7 is
// 7 * 9 + 1 = 64.
void ReplayScene::select(int column, int row) {
    if (!boardView || !isInBoard(column, row)) return;
    const int index = row * 9 + column;
    Node* piece = boardView->pieceAt(index);
    if (piece && piece->isVisible() && boardView->isOwnPiece(index, isBlackTurn())) {
        boardView->raise(index);
        boardView->hideMoveMark();
    } else if (boardView->getSelected()) {
        boardView->showMoveMark(index);
    }
}

void ReplayScene::cancelSelect() {
    if (boardView) boardView->cancelSelect();
}

// Plays the next recorded move if the engine accepts it. Nothing is added to moves here; that
// happens in onMoved, so callers compare moves.size() before and after to learn whether the step
// was made.
void ReplayScene::stepForward() {
    if (!boardView || !engineStarted) return;
    if (moves.size() >= playable) return;
    const PieceMove& m = recordMoves[moves.size()];
    if (m.from < 0 || m.to < 0) {
        endOfPlayable();
        return;
    }
    // Turns two cells into the engine's move code, each split into column and row: cell 64 is
    // passed as 1, 7. A code below 1 means the move is not possible here, and the replay ends
    // before it.
    const int code = tavrin::canmove(m.from % 9, m.from / 9, m.to % 9, m.to / 9);
    if (code < 1) {
        endOfPlayable();
        return;
    }
    int c1 = 0, r1 = 0, c2 = 0, r2 = 0;
    tavrin::mvinboard(code, c1, r1, c2, r2);
    // Raising the piece is what makes onMoved animate the move.
    if (!jumping) select(c1, r1);
    move(code);
}

// Makes the present ply the last one. If move 25 of 40 is refused, playable becomes 24 and the
// counter's total follows. It must be lowered before toggleAuto runs, since that enables Next
// again whenever moves.size() is below playable.
void ReplayScene::endOfPlayable() {
    playable = moves.size();
    refreshPosition();
    setButtonEnabled(nextButton, false);
    if (autoPlaying) toggleAuto();
}

void ReplayScene::move(int code) {
    tavrin::move(code, [this](int mv, epresult result) { onMoved(mv, result); });
}

// Receives the engine's verdict on a move. canmove's approval is not final: the result can still
// be ep_illegal, and then nothing is pushed and the board keeps its position.
void ReplayScene::onMoved(int code, epresult result) {
    if (result == ep_none) return;
    int c1 = 0, r1 = 0, c2 = 0, r2 = 0;
    tavrin::mvinboard(code, c1, r1, c2, r2);
    if (!isInBoard(c1, r1) || !isInBoard(c2, r2)) return;
    const int from = r1 * 9 + c1, to = r2 * 9 + c2;
    if (result != ep_illegal) {
        // The board's contents and moves change before the animation, which only lets the raised
        // piece catch up; a step back after it finds both already up to date.
        moves.push_back(boardView->applyMove(from, to));
        boardView->setLastMove(from, to);
        if (moves.size() >= playable) setButtonEnabled(nextButton, false);
        // Back stays disabled during autoplay; toggleAuto enables it when playback stops.
        if (!autoPlaying && !moves.empty()) setButtonEnabled(prevButton, true);
    }
    // With no piece raised, as in a jump, there is nothing to animate, so the ply is finished here
    // and animating stays unset. That is what lets jumpTo run its loop.
    if (!boardView->getSelected()) {
        if (result == ep_illegal) endOfPlayable();
        else if (!jumping) boardView->playResult(result);
        refreshPosition();
        return;
    }
    // Blocks the step, jump, file, review and play-here actions until the callback clears it; each
    // animated path has to clear it, or those controls would stay dead.
    animating = true;
    RefPtr<ReplayScene> keep(this);
    if (result == ep_illegal) {
        // The rules refuse the recorded move: the piece bounces back and the replay ends here.
        boardView->bounceRaised(to, [this] {
            animating = false;
            cancelSelect();
            boardView->playEffect("check.csb");
            BoardView::playSound("king");
        });
        endOfPlayable();
        return;
    }
    refreshPosition();
    boardView->animateRaised(to, [this, result] {
        animating = false;
        cancelSelect();
        boardView->playResult(result);
    });
}

// Takes back the last ply. The board must have a piece on the target and none on the source,
// otherwise it does not match the move and is left alone. The engine is asked before anything else
// changes because it may refuse.
void ReplayScene::stepBackward() {
    if (!boardView || moves.empty()) return;
    // A copy, because pop_back destroys the element before undoMove needs it.
    const PieceMove m = moves.back();
    if (!boardView->pieceAt(m.to) || boardView->pieceAt(m.from)) return;
    // The engine refuses a take-back it cannot make (no ply, or a search running): the board
    // then stays as the engine has it.
    if (!tavrin::undo()) return;
    moves.pop_back();
    cancelSelect();
    boardView->undoMove(m);
    // Clears the mark of the move taken back, then marks the one before it, if there is one.
    boardView->hideLastMove();
    if (!moves.empty()) boardView->setLastMove(moves.back().from, moves.back().to);
    if (moves.empty()) setButtonEnabled(prevButton, false);
    if (!autoPlaying && moves.size() < playable) setButtonEnabled(nextButton, true);
    refreshPosition();
}

// The single switch between playing and stopped. It finds the state of Back and Next anew when
// stopping, since moves has grown meanwhile, and the closing refresh does the same for First and
// Last.
void ReplayScene::toggleAuto() {
    if (!autoButton) return;
    if (!autoPlaying) {
        autoPlaying = true;
        scheduleAutoTicks();
        setButtonSprite(autoButton, "Sprite_Stop");
        setButtonEnabled(prevButton, false);
        setButtonEnabled(nextButton, false);
    } else {
        autoPlaying = false;
        autoButton->unschedule(kAutoKey);
        setButtonSprite(autoButton, "Sprite_Auto");
        setButtonEnabled(prevButton, !moves.empty());
        setButtonEnabled(nextButton, moves.size() < playable);
    }
    refreshPosition();
}

// Safe to call while a timer runs, since the old one is removed first. The timer hangs on the auto
// button and not on the scene, so the settings popup can pause it alone.
void ReplayScene::scheduleAutoTicks() {
    if (!autoButton) return;
    autoButton->unschedule(kAutoKey);
    autoButton->schedule(
        [this](float) {
            // At the end the tick presses the auto button itself, so playback stops by the same
            // way as a tap, click sound included. If a piece is still moving the press is ignored,
            // and a later tick tries again.
            if (moves.size() < playable)
                stepForward();
            else
                autoButton->sendActionsForControlEvents(ControlEvent::TOUCH_UP_INSIDE);
        },
        autoInterval(), kAutoKey);
}

void ReplayScene::propsBtnTouchUpInside(Ref* sender, ControlEvent) {
    // A tap during a piece's flight would change moves before the animation's callback has run, so
    // it is dropped.
    if (animating) return;
    auto* button = dynamic_cast<Node*>(sender);
    if (!button) return;
    CommonUtils::playClickSound();
    switch (button->getTag()) {
    case 0: stepBackward(); break;
    case 1: toggleAuto(); break;
    case 2: stepForward(); break;
    default: break;
    }
}

void ReplayScene::pauseBtnTouchUpInside(Ref*, ControlEvent) {
    CommonUtils::playClickSound();
    // Holds the ticks but leaves autoPlaying as it is, so that playback goes on by itself after
    // the popup. Each pause needs its resume: here if the popup cannot be made, otherwise in
    // onClose.
    if (autoButton) autoButton->pause();
    RefPtr<ReplaySettingLayer> popup = ReplaySettingLayer::create();
    if (!popup) {
        if (autoButton) autoButton->resume();
        return;
    }
    popup->onClose = [this] {
        if (autoButton) autoButton->resume();
    };
    addChild(popup, 100);
}

void ReplayScene::backBtnTouchUpInside(Ref*, ControlEvent) {
    CommonUtils::playClickSound();
    // Goes to a newly made history screen, whichever screen opened the replay. If it cannot be
    // created, Navigation logs that and the replay stays.
    Navigation::back(HistoryScene::create());
}
