/*
 * Offers the choices for starting a game from a given position and starts it. The static create
 * checks the position and fills the fields that init reads, init builds the rows, and each tap
 * changes one field and then calls refresh, which redraws the state of the whole panel from the
 * fields. The buttons carry their meaning in their tags: 0 or 1 for the first or second choice of
 * a row, -1 or +1 for a level step. The play handler turns the fields into a new GameScene.
 */
#include "Classes/popups/PlayPositionLayer.h"

#include <algorithm>

#include "Classes/data/CommonUtils.h"
#include "Classes/data/GameInPlay.h"
#include "Classes/data/InfoUtils.h"
#include "Classes/data/Player.h"
#include "Classes/data/StoreKeys.h"
#include "Classes/notation/PositionCheck.h"
#include "Classes/popups/ContinueLayer.h"
#include "Classes/popups/LocalizedFormat.h"
#include "Classes/popups/TextButton.h"
#include "Classes/scenes/GameScene.h"
#include "Classes/scenes/Navigation.h"
#include "platform/ui/Label.h"

using namespace plat;
using popup_text::localized;

namespace {

constexpr float kRowLabelX = 130;
constexpr float kChoiceHeight = 64;
constexpr float kChoiceWidth = 200;
const ColorRGBA kRowText{135, 113, 86, 255};

// Accepts null, since a button that could not be created leaves its pointer empty. Dimming is only
// a look: the button still takes taps.
void showChosen(ControlButton* button, bool chosen) {
    if (!button) return;
    button->setCascadeOpacityEnabled(true);
    button->setOpacity(chosen ? 255 : 165);
}

}  // namespace

RefPtr<PlayPositionLayer> PlayPositionLayer::create(const std::string& fen, bool playerRed) {
    SetupBoard board;
    std::string error;
    // Parsing comes first, as checkSetup needs a filled board; a failure of either gives null
    // before a layer is made.
    if (!setupOfFen(fen, board, error) || !checkSetup(board).ok()) return nullptr;
    RefPtr<PlayPositionLayer> layer(new PlayPositionLayer());
    // The text kept is written anew from the parsed board, so the game starts from exactly the
    // position that was checked. These fields must be set before init, which words the note by
    // blackToMove and shows the chosen side by red.
    layer->fen = fenOfSetup(board);
    layer->blackToMove = board.sideToMove == 1;
    layer->red = playerRed;
    return layer->init() ? layer : nullptr;
}

bool PlayPositionLayer::init() {
    if (!PopupLayer::init(localized("SetupPlayTitle"), kHeight, true)) return false;
    setName("PlayPositionLayer");
    // The lower bound of 1 also keeps the range valid for std::clamp, whose result is undefined
    // when the upper limit is below the lower. A stored level of 0 gives highest = 1; with highest
    // = 5, a last choice of 8 becomes 5.
    highest = std::max(1, std::min(Player::getLevel(), GameScene::kMaxLevel));
    level = std::clamp(Player::getLastChoiceLevel(), 1, highest);
    Node* panel = getPanel();

    auto rowLabel = [](Node* row, const std::string& text) {
        RefPtr<Label> label = Label::createWithSystemFont(text, CommonUtils::getSystemFont(), 32);
        label->setTextColor(kRowText);
        label->setPosition(kRowLabelX, 0);
        row->addChild(label);
    };
    // Builds one choice button in a row and returns a plain pointer, which stays good because the
    // row holds the button. The cast on null gives both returns the same type, as the lambda's
    // deduced return type requires.
    auto choice = [this](Node* row, const std::string& text, const char* name, float x, int tag,
                         void (PlayPositionLayer::*handler)(Ref*, ControlEvent)) {
        RefPtr<ControlButton> button = createTextButton(text, name, Size(kChoiceWidth, kChoiceHeight), 28);
        if (!button) return static_cast<ControlButton*>(nullptr);
        button->setTag(tag);
        button->setPosition(x, 0);
        button->addHandler(this, [this, handler](Ref* s, ControlEvent e) { (this->*handler)(s, e); },
                           ControlEvent::TOUCH_UP_INSIDE);
        row->addChild(button);
        return button.get();
    };
    // With buttons 200 wide, these centres span 230 to 430 and 450 to 650, leaving 20 points
    // between the two.
    const float firstX = 330, secondX = 550;

    // Each row is a node of its own, so its contents are placed relative to it and one setVisible
    // hides them together. This row is always shown, so no pointer to it is kept.
    RefPtr<Node> opponent = Node::create();
    opponent->setPosition(0, kHeight - 160);
    rowLabel(opponent.get(), localized("SetupOpponent"));
    opponentButtons[0] = choice(opponent.get(), localized("SetupVsComputer"), "vsComputerBtn", firstX, 0,
                                &PlayPositionLayer::opponentBtnTouchUpInside);
    opponentButtons[1] = choice(opponent.get(), localized("SetupVsPlayer"), "vsPlayerBtn", secondX, 1,
                                &PlayPositionLayer::opponentBtnTouchUpInside);
    panel->addChild(opponent);

    RefPtr<Node> side = Node::create();
    side->setPosition(0, kHeight - 260);
    rowLabel(side.get(), localized("SetupYourSide"));
    sideButtons[0] = choice(side.get(), localized("SetupSide0"), "playRedBtn", firstX, 0,
                            &PlayPositionLayer::sideBtnTouchUpInside);
    sideButtons[1] = choice(side.get(), localized("SetupSide1"), "playBlackBtn", secondX, 1,
                            &PlayPositionLayer::sideBtnTouchUpInside);
    panel->addChild(side);
    sideRow = side.get();

    RefPtr<Node> levels = Node::create();
    levels->setPosition(0, kHeight - 360);
    rowLabel(levels.get(), localized("SetupLevel"));
    RefPtr<ControlButton> minus = createTextButton("\xE2\x88\x92", "levelDownBtn", Size(80, kChoiceHeight), 36);
    RefPtr<ControlButton> plus = createTextButton("+", "levelUpBtn", Size(80, kChoiceHeight), 36);
    RefPtr<Label> shown = Label::createWithSystemFont("", CommonUtils::getSystemFont(), 32);
    // All three parts are added or none: if one is missing, the pointers stay null and refresh
    // passes over them.
    if (minus && plus && shown) {
        minus->setTag(-1);
        plus->setTag(1);
        // The outer edges line up with the choices above: 270 - 40 = 230 on the left and 610 + 40
        // = 650 on the right.
        minus->setPosition(firstX - 60, 0);
        plus->setPosition(secondX + 60, 0);
        for (ControlButton* b : {minus.get(), plus.get()})
            b->addHandler(this, [this](Ref* s, ControlEvent e) { levelBtnTouchUpInside(s, e); },
                          ControlEvent::TOUCH_UP_INSIDE);
        shown->setTextColor(kRowText);
        shown->setPosition((firstX + secondX) / 2, 0);
        shown->setName("levelText");
        levels->addChild(minus);
        levels->addChild(plus);
        levels->addChild(shown);
        levelButtons[0] = minus.get();
        levelButtons[1] = plus.get();
        levelLabel = shown.get();
    }
    panel->addChild(levels);
    levelRow = levels.get();

    // Between two players, in the room of the two hidden rows: who plays where, who moves first.
    if (RefPtr<Label> note = Label::createWithSystemFont(
            popup_text::localizedFormat("SetupTwoPlayersNote", localized(blackToMove ? "SetupSide1" : "SetupSide0")),
            CommonUtils::getSystemFont(), 30, Size(kPanelWidth - 120, 0), TextHAlignment::CENTER)) {
        note->setTextColor(kRowText);
        // Halfway between the side row at kHeight - 260 and the level row at kHeight - 360, which
        // are hidden whenever the note shows.
        note->setPosition(kPanelWidth / 2, kHeight - 310);
        note->setName("twoPlayersNote");
        panel->addChild(note);
        twoPlayersNote = note.get();
    }

    RefPtr<ControlButton> play = ContinueLayer::createPairButton(localized("SetupPlay"), true);
    play->setName("playPositionBtn");
    play->setPosition(kPanelWidth / 2, 90);
    play->addHandler(this, [this](Ref* s, ControlEvent e) { playBtnTouchUpInside(s, e); }, ControlEvent::TOUCH_UP_INSIDE);
    panel->addChild(play);
    // Comes last, because it works on the pointers filled in above.
    refresh();
    return true;
}

// Brings every control in line with the fields; a handler that changes a field must call it, or
// the panel shows the old choice.
void PlayPositionLayer::refresh() {
    showChosen(opponentButtons[0], computer);
    showChosen(opponentButtons[1], !computer);
    showChosen(sideButtons[0], red);
    showChosen(sideButtons[1], !red);
    if (sideRow) sideRow->setVisible(computer);
    if (levelRow) levelRow->setVisible(computer);
    if (twoPlayersNote) twoPlayersNote->setVisible(!computer);
    // The row says "Level": the number alone between − and +.
    if (levelLabel) levelLabel->setString(std::to_string(level));
    // A step button is dimmed at its end of the range; with highest = 1 both are dimmed.
    showChosen(levelButtons[0], level > 1);
    showChosen(levelButtons[1], level < highest);
}

void PlayPositionLayer::opponentBtnTouchUpInside(Ref* sender, ControlEvent) {
    auto* button = dynamic_cast<Node*>(sender);
    if (!button) return;
    CommonUtils::playClickSound();
    // The side and level are left alone, so they return unchanged when the player switches back to
    // the computer.
    computer = button->getTag() == 0;
    refresh();
}

void PlayPositionLayer::sideBtnTouchUpInside(Ref* sender, ControlEvent) {
    auto* button = dynamic_cast<Node*>(sender);
    // The side has no say between two players, so a tap arriving then is ignored.
    if (!button || !computer) return;
    CommonUtils::playClickSound();
    red = button->getTag() == 0;
    refresh();
}

void PlayPositionLayer::levelBtnTouchUpInside(Ref* sender, ControlEvent) {
    auto* button = dynamic_cast<Node*>(sender);
    if (!button || !computer) return;
    CommonUtils::playClickSound();
    // The tag is the step. At level 3 with highest = 3, plus gives clamp(4, 1, 3) = 3, so a tap on
    // a dimmed button changes nothing.
    level = std::clamp(level + button->getTag(), 1, highest);
    refresh();
}

void PlayPositionLayer::playBtnTouchUpInside(Ref*, ControlEvent) {
    CommonUtils::playClickSound();
    // One set-up game is kept under way: the new one takes its place (and must not continue
    // the stored one when that was of the same position).
    game_in_play::clearSnapshot(store::kSetupSnapshot);
    // Between two players the level is passed as a plain 1, while red goes along as last chosen
    // although its row is hidden.
    Navigation::replace(GameScene::createFromSetup(computer ? GameScene::kModeComputer : GameScene::kModeTwoPlayers,
                                                   computer ? level : 1, fen, red));
}
