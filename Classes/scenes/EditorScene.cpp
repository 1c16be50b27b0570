/*
 * Lets the player set up a xiangqi position by hand and play from it. The position lives in
 * `setup`: taps on the board, the tools and a pasted FEN change that, then refresh() redraws the
 * board, the line of words and the tray to match. Flipping is the exception, as it turns the view
 * and leaves `setup` alone. init() builds the nodes and then places them, but the first refresh()
 * waits for onEnter(), because the position check needs a started engine. Play opens its popup
 * only for a position that passes the same check.
 */
#include "Classes/scenes/EditorScene.h"

#include <algorithm>
#include <cstring>

#include "Classes/data/CommonUtils.h"
#include "Classes/popups/LocalizedFormat.h"
#include "Classes/popups/PlayPositionLayer.h"
#include "Classes/popups/TextButton.h"
#include "Classes/scenes/MenuScene.h"
#include "Classes/scenes/Navigation.h"
#include "Classes/scenes/RecordsHeader.h"
#include "Classes/scenes/ScreenFit.h"
#include "Classes/scenes/SetupReason.h"
#include "platform/base/FileUtils.h"
#include "platform/bridge/Clipboard.h"
#include "platform/scene/Director.h"
#include "platform/scene/EventDispatcher.h"
#include "platform/scene/EventListener.h"
#include "platform/ui/Label.h"

using namespace plat;
using popup_text::localized;

namespace {

constexpr float kTrayPiece = 72;      // a tray piece's box (the board's pieces are 81)
constexpr float kTrayScale = 0.85f;
constexpr float kToolHeight = 60;
constexpr float kToolGap = 8;
// In the order of the `tools` table in buildTools(), since both are read by the same index. With
// the four gaps of 8 the row is 736 wide at scale 1.
constexpr float kToolWidths[] = {116, 168, 100, 170, 150};  // Clear, Start position, Flip, side, Paste
constexpr float kPlayHeight = 76;
constexpr float kGap = 10;
constexpr float kStatusHeight = 64;
constexpr float kWideBoardLeft = 96;  // right of the back button
constexpr int kStyleNormal = 1, kStyleChosen = 2;
constexpr int kPopupZ = 100;
const ColorRGBA kStatusText{238, 221, 204, 255};
const ColorRGBA kRefusedText{255, 196, 140, 255};

}  // namespace

// Null when init() fails, which includes a board that could not be made.
RefPtr<EditorScene> EditorScene::create(const std::string& fen) {
    RefPtr<EditorScene> scene(new EditorScene());
    return scene->init(fen) ? scene : nullptr;
}

bool EditorScene::init(const std::string& fen) {
    if (!Scene::init()) return false;
    setName("EditorScene");
    std::string error;
    // An empty or unreadable FEN falls back to the start position, so the editor opens with a
    // position either way.
    if (fen.empty() || !setupOfFen(fen, setup, error)) setupOfFen(BoardView::kStartFen, setup, error);
    build();
    if (!boardView) return false;
    placeForScreen();
    return true;
}

// Makes the nodes without placing them. Buttons and labels that fail to be created leave their
// pointers unset, which the later code tests for; a missing board ends the build early, and init()
// reads the unset boardView as failure.
void EditorScene::build() {
    addCenteredBackground(this);
    titleLine = addBackButton(this, 10, [this](Ref* s, ControlEvent e) { backBtnTouchUpInside(s, e); });
    RefPtr<BoardView> board = BoardView::create();
    if (!board) return;
    const Size bs = board->getContentSize();
    // placeForScreen() divides by both sizes, so an empty board image counts as no board.
    if (bs.width <= 0 || bs.height <= 0) return;
    board->setName("boardView");
    addChild(board, 0);
    boardView = board.get();

    if (RefPtr<Label> label = Label::createWithSystemFont(localized("SetupTitle"), CommonUtils::getSystemFont(), 40)) {
        label->setTextColor(kStatusText);
        label->setName("setupTitle");
        addChild(label, 1);
        title = label.get();
    }
    if (RefPtr<Label> line = Label::createWithSystemFont("", CommonUtils::getSystemFont(), 26, Size(getContentSize().width - 40, 0),
                                                         TextHAlignment::CENTER)) {
        line->setName("setupStatus");
        addChild(line, 1);
        status = line.get();
    }
    buildTray();
    buildTools();
    if (RefPtr<ControlButton> play = createTextButton(localized("SetupPlay"), "playBtn", Size(320, kPlayHeight), 36)) {
        play->addHandler(this, [this](Ref* s, ControlEvent e) { playBtnTouchUpInside(s, e); },
                         ControlEvent::TOUCH_UP_INSIDE);
        addChild(play, 1);
        playButton = play.get();
    }

    // Taps on the board: the point where a touch began and ended.
    RefPtr<TouchListener> touch = TouchListener::create();
    touch->setSwallowing(true);
    touch->onTouchBegan = [this](Touch* t, Event*) {
        // cellAt() allows for a turned board, so the index fits `setup.points` either way. A touch
        // off the board gives -1 and is not claimed.
        touchedCell = boardView->cellAt(t->getLocation());
        return touchedCell >= 0;
    };
    touch->onTouchEnded = [this](Touch* t, Event*) {
        const int cell = boardView->cellAt(t->getLocation());
        // Only a touch that ends on the cell where it began counts as a tap; sliding to another
        // cell changes nothing.
        if (cell >= 0 && cell == touchedCell) tapPoint(cell);
        touchedCell = -1;
    };
    touch->onTouchCancelled = [this](Touch*, Event*) { touchedCell = -1; };
    Director::getInstance()->getEventDispatcher()->addListenerForNode(touch, boardView->getBoardLayer());
}

// Works out every scale and position afresh from the scene's current size and keeps nothing from
// an earlier run. The portrait branch leaves `scale` at 1 for the controls; only the board shrinks
// there.
void EditorScene::placeForScreen() {
    if (!boardView) return;
    const Size size = getContentSize();
    const float W = size.width, H = size.height, T = CommonUtils::designMarginTop();
    const Size bs = boardView->getContentSize();
    wide = screen_fit::isWide(size);

    // The column of words and controls, top-down from the title's line: the line of words, the
    // tray, the tools, Play. Its sizes at scale 1:
    const float statusY = 36 + kStatusHeight / 2;
    // These distances run down from the title's line. At scale 1 the tray's top edge is at 110,
    // the middle of the tools at 294 and the middle of Play at 372, which makes the column 440
    // high with the 30 above the line.
    const float trayDown = 36 + kStatusHeight + kGap;
    const float toolsDown = trayDown + 2 * kTrayPiece + kGap + kToolHeight / 2;
    const float playDown = toolsDown + kToolHeight / 2 + kGap + kPlayHeight / 2;
    const float columnHeight = playDown + kPlayHeight / 2 + 30;  // and half the title above its line
    float toolsWidth = (kToolCount - 1) * kToolGap;
    for (float w : kToolWidths) toolsWidth += w;

    float centreX = W / 2, top = titleLine, scale = 1, statusWidth = W - 40;
    float trayTop = 0, toolsY = 0, playY = 0;
    if (wide) {
        // A wide window: the board at full height on the left (clear of the back button); the
        // column beside it, in the middle of the height, as large as the room beside the board
        // allows (up to the board's own scale, so that the tray's pieces stay smaller than the
        // board's).
        const float boardScale = std::min((H - 2 * kGap - T) / bs.height, (W / 2) / bs.width);
        boardView->setScale(boardScale);
        boardView->setPosition(kWideBoardLeft + bs.width * boardScale / 2, (H - T) / 2);
        const float columnLeft = kWideBoardLeft + bs.width * boardScale + 2 * kGap;
        const float room = W - kGap - columnLeft;
        // The column never goes below scale 1, even if it then overflows. The upper bound is
        // itself raised to at least 1 because std::clamp needs its bounds in order. If the width
        // allows 1.19 and the height 2.36, a board scale of 1.1 gives 1.1, and a board scale of
        // 0.9 gives 1.
        scale = std::clamp(std::min(room / (toolsWidth + 2 * kGap), (H - T - 4 * kGap) / columnHeight), 1.0f,
                           std::max(1.0f, boardScale));
        centreX = columnLeft + room / 2;
        // The label is scaled afterwards, so its wrapping width is given in unscaled units: a room
        // of 900 at scale 1.25 gives 700, which shows as 875.
        statusWidth = room / scale - 2 * kGap;
        // Centres the column in the height, but never lifts the title above its usual line. At
        // scale 1 the title sits 190 above the middle, so the column reaches 220 to either side of
        // it.
        top = std::min(titleLine, (H - T) / 2 + scale * columnHeight / 2 - 30 * scale);
        trayTop = top - scale * trayDown;
        toolsY = top - scale * toolsDown;
        playY = top - scale * playDown;
    } else {
        // Portrait: the tray, the tools and Play at the foot; the board takes what is left
        // between the line of words and the tray.
        playY = kGap + kPlayHeight / 2;
        toolsY = playY + kPlayHeight / 2 + kGap + kToolHeight / 2;
        trayTop = toolsY + kToolHeight / 2 + kGap + 2 * kTrayPiece;
        const float statusBottom = top - 36 - kStatusHeight;
        const float room = statusBottom - trayTop - kGap;
        boardView->setScale(std::min({1.0f, room / bs.height, W / bs.width}));
        boardView->setPosition(W / 2, trayTop + kGap / 2 + room / 2);
    }
    if (title) {
        title->setScale(scale);
        title->setPosition(centreX, top);
    }
    if (status) {
        status->setDimensions(statusWidth, 0);
        status->setScale(scale);
        status->setPosition(centreX, top - scale * statusY);
    }
    // Seven pieces to a row. Index 8 is in column 1 of the second row, so at scale 1 its centre is
    // 108 right of trayLeft and 108 below trayTop.
    const float trayLeft = centreX - scale * 7 * kTrayPiece / 2;
    for (int i = 0; i < kTraySize; ++i) {
        if (!trayButtons[i]) continue;
        trayButtons[i]->setScale(scale);
        trayButtons[i]->setPosition(trayLeft + scale * (i % 7 + 0.5f) * kTrayPiece,
                                    trayTop - scale * (i / 7 + 0.5f) * kTrayPiece);
    }
    float x = centreX - scale * toolsWidth / 2;
    for (int i = 0; i < kToolCount; ++i) {
        if (toolButtons[i]) {
            toolButtons[i]->setScale(scale);
            toolButtons[i]->setPosition(x + scale * kToolWidths[i] / 2, toolsY);
        }
        // Advances even when a button is missing, so the others keep their places.
        x += scale * (kToolWidths[i] + kToolGap);
    }
    if (playButton) {
        playButton->setScale(scale);
        playButton->setPosition(centreX, playY);
    }
}

// Each button holds both looks of its piece, and refresh() shows one of them. The button's own tag
// is the tray index that trayBtnTouchUpInside() reads back.
void EditorScene::buildTray() {
    for (int i = 0; i < kTraySize; ++i) {
        RefPtr<ControlButton> button = ControlButton::create();
        if (!button) continue;
        button->setPreferredSize(Size(kTrayPiece, kTrayPiece));
        const char letter = kTrayLetters[i];
        for (int style : {kStyleNormal, kStyleChosen}) {
            RefPtr<Node> piece = BoardView::createPiece(letter, style);
            if (!piece) continue;
            piece->setScale(kTrayScale);
            piece->setPosition(kTrayPiece / 2, kTrayPiece / 2);
            piece->setVisible(style == kStyleNormal);
            // The tag becomes the style here, in place of the FEN letter that createPiece() gives,
            // so that refresh() can find each look by it.
            button->addChild(piece, 1, style);
        }
        button->setTag(i);
        button->setName(std::string("tray") + letter);
        button->addHandler(this, [this](Ref* s, ControlEvent e) { trayBtnTouchUpInside(s, e); },
                           ControlEvent::TOUCH_UP_INSIDE);
        addChild(button, 1);
        trayButtons[i] = button.get();
    }
}

void EditorScene::buildTools() {
    struct Tool {
        const char* key;
        const char* name;
        void (EditorScene::*handler)(Ref*, ControlEvent);
    };
    const Tool tools[kToolCount] = {
        {"SetupClear", "clearBtn", &EditorScene::clearBtnTouchUpInside},
        {"SetupStart", "startBtn", &EditorScene::startBtnTouchUpInside},
        {"ReplayFlip", "flipBtn", &EditorScene::flipBtnTouchUpInside},
        {"SetupRedToMove", "sideBtn", &EditorScene::sideBtnTouchUpInside},
        {"SetupPaste", "pasteBtn", &EditorScene::pasteBtnTouchUpInside},
    };
    for (int i = 0; i < kToolCount; ++i) {
        RefPtr<ControlButton> button = createTextButton(localized(tools[i].key), tools[i].name, Size(kToolWidths[i], kToolHeight), 24);
        if (!button) continue;
        // Copied out of the table because the lambda outlives this method's local array.
        auto handler = tools[i].handler;
        button->addHandler(this, [this, handler](Ref* s, ControlEvent e) { (this->*handler)(s, e); },
                           ControlEvent::TOUCH_UP_INSIDE);
        addChild(button, 1);
        toolButtons[i] = button.get();
        if (std::strcmp(tools[i].name, "sideBtn") == 0) sideButton = button.get();
    }
}

void EditorScene::onEnter() {
    Scene::onEnter();
    // The check reads the engine's board tables, which a run fills.
    if (!engineStarted) {
        // The flag is set only by a successful start, so the exit ends just a run that this scene
        // began, and entering again starts a new one.
        const std::string book = FileUtils::getInstance()->fullPathOf("book");
        engineStarted = tavrin::start(book.c_str()) > 0;
    }
    refresh();
}

void EditorScene::onExitTransitionDidStart() {
    Scene::onExitTransitionDidStart();
    if (engineStarted) tavrin::end();
    engineStarted = false;
}

ControlButton* EditorScene::getTrayButton(char letter) const {
    const char* at = std::strchr(kTrayLetters, letter);
    // strchr() also finds the terminating zero, so a letter of 0 would give an index past the last
    // button without this test.
    return letter != 0 && at ? trayButtons[at - kTrayLetters] : nullptr;
}

std::string EditorScene::statusText() const { return status ? status->getString() : ""; }

// Run after each change to `setup` or `chosen`. The order matters: placePieces() clears the marks,
// so the tip on the offending point comes after it, and the turn is applied again once the new
// pieces stand, to keep them upright.
void EditorScene::refresh() {
    if (!boardView) return;
    const bool turned = boardView->isTurned();
    boardView->placePieces(fenOfSetup(setup));
    boardView->setTurned(turned);
    int point = -1;
    const std::string why = setupRefusal(setup, &point);
    if (point >= 0 && !why.empty()) boardView->showTips({point});
    if (status) {
        // A refusal takes precedence over the other texts. Otherwise the hint shows while no tray
        // piece is chosen, and the ready text once one is.
        status->setString(why.empty() ? (chosen < 0 ? localized("SetupHint") : localized("SetupReady")) : why);
        status->setTextColor(why.empty() ? kStatusText : kRefusedText);
    }
    setTextButtonTitle(sideButton, localized(setup.sideToMove == 0 ? "SetupRedToMove" : "SetupBlackToMove"));
    for (int i = 0; i < kTraySize; ++i) {
        if (!trayButtons[i]) continue;
        if (Node* normal = trayButtons[i]->getChildByTag(kStyleNormal)) normal->setVisible(i != chosen);
        if (Node* raised = trayButtons[i]->getChildByTag(kStyleChosen)) raised->setVisible(i == chosen);
    }
}

void EditorScene::choose(int trayIndex) {
    // Choosing the chosen piece again lets it go; -1 means none.
    chosen = chosen == trayIndex ? -1 : trayIndex;
    refresh();
}

void EditorScene::tapPoint(int index) {
    if (index < 0 || index >= BoardView::kCells) return;
    char& point = setup.points[index];
    const char wanted = chosen >= 0 ? kTrayLetters[chosen] : 0;
    // With R chosen, a tap on an R removes it, a tap on an r replaces it with R, and a tap on an
    // empty point places R. With nothing chosen, a tap removes whatever piece stands there, and an
    // empty point stays as it is.
    if (point != 0 && (wanted == 0 || point == wanted)) {
        point = 0;  // a tap on a piece takes it off
        BoardView::playSound("eat");
    } else if (wanted != 0) {
        point = wanted;
        BoardView::playSound("put");
    } else {
        return;
    }
    refresh();
}

void EditorScene::trayBtnTouchUpInside(Ref* sender, ControlEvent) {
    auto* button = dynamic_cast<Node*>(sender);
    if (!button) return;
    CommonUtils::playClickSound();
    choose(button->getTag());
}

void EditorScene::clearBtnTouchUpInside(Ref*, ControlEvent) {
    CommonUtils::playClickSound();
    // Clears the points only; the side to move and the chosen tray piece stay.
    setup.points.fill(0);
    refresh();
}

void EditorScene::startBtnTouchUpInside(Ref*, ControlEvent) {
    CommonUtils::playClickSound();
    std::string error;
    setupOfFen(BoardView::kStartFen, setup, error);
    refresh();
}

void EditorScene::flipBtnTouchUpInside(Ref*, ControlEvent) {
    CommonUtils::playClickSound();
    // No refresh() is needed, as the position and its check do not depend on which side is at the
    // bottom.
    if (boardView) boardView->setTurned(!boardView->isTurned());
}

void EditorScene::sideBtnTouchUpInside(Ref*, ControlEvent) {
    CommonUtils::playClickSound();
    // Switches between 0 (Red) and 1 (Black).
    setup.sideToMove = 1 - setup.sideToMove;
    refresh();
}

void EditorScene::pasteBtnTouchUpInside(Ref*, ControlEvent) {
    CommonUtils::playClickSound();
    // Read into a separate board, so a text that fails to parse leaves the current position
    // untouched.
    SetupBoard pasted;
    std::string error;
    if (!setupOfFen(plat::getClipboardText(), pasted, error)) {
        CommonUtils::showMsg(localized("SetupNoFen"), 2);
        return;
    }
    setup = pasted;
    CommonUtils::showMsg(localized("SetupPasted"), 1.5f);
    refresh();
}

void EditorScene::playBtnTouchUpInside(Ref*, ControlEvent) {
    CommonUtils::playClickSound();
    // Checked again at the press, since the button stays enabled while the position is refused.
    const std::string why = setupRefusal(setup);
    if (!why.empty()) {
        CommonUtils::showMsg(why, 2.5f);
        return;
    }
    // The second argument is true while Red is at the bottom of the board.
    if (RefPtr<PlayPositionLayer> popup = PlayPositionLayer::create(fen(), !(boardView && boardView->isTurned())))
        addChild(popup, kPopupZ);
}

void EditorScene::backBtnTouchUpInside(Ref*, ControlEvent) {
    CommonUtils::playClickSound();
    Navigation::back(MenuScene::create());
}
