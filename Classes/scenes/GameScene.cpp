/*
 * Runs one game from entry to result, and its state field decides which input, timer or callback
 * may act. The factory functions set the game's settings, init() reads a stored game and builds
 * the nodes, onEnter() starts the engine and replays the stored moves, and startGame() opens play
 * once the opening effect has run. A move from a touch, the computer or a hint passes through
 * move(), onMoveResult() and afterMove(), which stores the game and hands the turn on with
 * enterTurn(). The engine's position, the moves list and the board picture must change together,
 * so a move or take-back refused by the engine leaves the other two alone. A decided game goes
 * through conclude(), which the ways out and the game-over path share.
 */
#include "Classes/scenes/GameScene.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "Classes/audio/AudioEngine.h"
#include "Classes/data/AdUtils.h"
#include "Classes/data/CommonUtils.h"
#include "Classes/data/GameInPlay.h"
#include "Classes/data/InfoUtils.h"
#include "Classes/data/Player.h"
#include "Classes/data/StoreKeys.h"
#include "Classes/data/StoredRecord.h"
#include "Classes/notation/GameEnding.h"
#include "Classes/notation/PositionCheck.h"
#include "Classes/popups/GameOverLayer.h"
#include "Classes/popups/HelpLayer.h"
#include "Classes/popups/LocalizedFormat.h"
#include "Classes/popups/MoveListLayer.h"
#include "Classes/popups/PauseLayer.h"
#include "Classes/popups/PropsPurchaseLayer.h"
#include "Classes/popups/ReliveLayer.h"
#include "Classes/popups/ShopLayer.h"
#include "Classes/popups/SpriteButton.h"
#include "Classes/scenes/Navigation.h"
#include "Classes/scenes/PlayerBar.h"
#include "Classes/scenes/SceneBackground.h"
#include "Classes/scenes/ShareCard.h"
#include "Classes/scenes/StatisticsScene.h"
#include "Classes/scenes/WideLayout.h"
#include "platform/base/Application.h"
#include "platform/base/FileUtils.h"
#include "platform/scene/Director.h"
#include "platform/scene/EventDispatcher.h"
#include "platform/scene/InstantActions.h"
#include "platform/scene/IntervalActions.h"
#include "platform/ui/Label.h"
#include "platform/ui/RenderTexture.h"
#include "platform/ui/Scale9Sprite.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Timeline.h"

using namespace plat;
using popup_text::localized;

namespace {

constexpr int kPopupZ = 100;
constexpr float kBoxSize = 116;
const ColorRGBA kNameColor{238, 221, 204, 255};
// The count is even, so after a full take-back the same side is to move as when the game ended: a
// player mated by the computer gets the turn back three full moves earlier.
constexpr int kReliveTakeBacks = 6;

// This relies on the order of epresult: the values from ep_mate to ep_draw must stay together and
// all end the game. A value inserted between them would count as an ending here.
bool endsGame(epresult r) { return r >= ep_mate && r <= ep_draw; }

// The outcome of a game ended by `result` with n moves made (the deciding move included).
struct Outcome {
    bool decisive;
    // False for a draw as well as for a win by Red, so it has a meaning only while decisive is
    // true.
    bool blackWon;
};
// For a mate, the side that moved last has won, and n is counted as if Red had begun: an even n
// means Black moved last. Callers add one when Black begins. Seven moves of a game begun by Black
// give 8, which is even, and Black did make the first, third, fifth and seventh move.
Outcome outcomeOf(epresult result, size_t n) {
    return {result != ep_draw, (result == ep_mate && n % 2 == 0) || result == ep_black_win};
}

EventDispatcher* dispatcher() { return Director::getInstance()->getEventDispatcher(); }

// The level panel's rate: a dash for a level never played, as on the statistics screen.
std::string levelRateText(std::uint32_t played, int rate) {
    return localized("StatisticsColumn_4") + " " + (played == 0 ? std::string("-") : std::to_string(rate) + "%");
}

RefPtr<Label> makeLabel(const std::string& text, float size, ColorRGBA color) {
    auto l = Label::createWithSystemFont(text, CommonUtils::getSystemFont(), size);
    l->setTextColor(color);
    return l;
}

}  // namespace

// ---- creation ---------------------------------------------------------------------------------

RefPtr<GameScene> GameScene::create(int mode, int level) {
    RefPtr<GameScene> scene(new GameScene());
    // Mode and level must be set before init(), which checks them and uses them to find the stored
    // game. A null result means that init() refused them or could not build the board.
    scene->mode = mode;
    scene->level = level;
    return scene->init() ? scene : nullptr;
}

namespace {

// The checked form of a set-up FEN ("" when it does not read or cannot arise), and its side.
std::string checkedSetupFen(const std::string& fen, bool& blackToMove) {
    // The text that comes back is written anew from the board, not copied from the input, so two
    // spellings of one position compare equal in readSnapshot(). The side is left untouched when
    // the position is refused.
    SetupBoard board;
    std::string error;
    if (!setupOfFen(fen, board, error) || !checkSetup(board).ok()) return "";
    blackToMove = board.sideToMove == 1;
    return fenOfSetup(board);
}

}  // namespace

RefPtr<GameScene> GameScene::createFromSetup(int mode, int level, const std::string& fen, bool playerRed) {
    RefPtr<GameScene> scene(new GameScene());
    scene->mode = mode;
    scene->level = level;
    // The position must be in place before init(), because the snapshot read there is continued
    // only if it began from this same position. startBlack is filled by the same call.
    scene->startFen = checkedSetupFen(fen, scene->startBlack);
    if (scene->startFen.empty()) return nullptr;
    scene->playerFirst = mode == kModeTwoPlayers || playerRed;
    return scene->init() ? scene : nullptr;
}

RefPtr<GameScene> GameScene::continueSetup() {
    // Only the settings are taken from the snapshot here. The moves, clocks and counters are read
    // when createFromSetup() reaches init(), which loads the same snapshot again.
    const Value snapshot = game_in_play::snapshot(store::kSetupSnapshot);
    const stored_record::Header h = stored_record::readHeader(snapshot);
    if (!h.complete()) return nullptr;
    return createFromSetup(*h.mode, *h.level, stored_record::readStartFen(snapshot), h.first);
}

// The new scene reads the store in its own init(), so a snapshot still kept under the same key
// would be continued instead of a fresh game starting.
RefPtr<GameScene> GameScene::createAgain() const {
    return isSetUp() ? createFromSetup(mode, level, startFen, playerFirst) : create(mode, level);
}

std::string GameScene::storeKey() const { return isSetUp() ? store::kSetupSnapshot : snapshotKey(mode, level); }

std::string GameScene::snapshotKey(int mode, int level) {
    // Two-player games share one entry whatever the level, while games against the computer have
    // one entry for each level. Set-up games share a single entry too, which is why readSnapshot()
    // compares start positions.
    if (mode == kModeTwoPlayers) return store::kTwoPlayerSnapshot;
    return store::entryKeyForLevel(store::kLevelSnapshotPrefix, level);
}

bool GameScene::init() {
    if (!Scene::init()) return false;
    if (mode != kModeComputer && mode != kModeTwoPlayers) return false;
    // The level means nothing between two players, so it is pinned to 1. Snapshots are then
    // written and checked with the same value, whatever the caller passed.
    if (mode == kModeTwoPlayers) level = 1;
    if (level < 1 || level > kMaxLevel) return false;
    setName("GameScene");

    // A set-up game's side is the player's choice; otherwise the level's statistics decide.
    if (!isSetUp()) playerFirst = mode == kModeTwoPlayers ? true : Player::isFirst(level);
    state = PlayState::Starting;
    blackTime = redTime = 0;
    undosUsed = hintsUsed = 0;

    auto view = BoardView::create();
    if (!view) return false;
    board = view.get();
    addChild(view, 0);

    // This comes before layout(), which draws the two clocks and picks the players' names from the
    // values restored here.
    readSnapshot();
    layout();

    auto touch = TouchListener::create();
    touch->setSwallowing(true);
    touch->onTouchBegan = [this](Touch* t, Event*) { return onTouchBegan(t); };
    touch->onTouchMoved = [this](Touch* t, Event*) { onTouchMoved(t); };
    touch->onTouchEnded = [this](Touch* t, Event*) { onTouchEnded(t); };
    touch->onTouchCancelled = [this](Touch* t, Event*) { onTouchEnded(t); };
    dispatcher()->addListenerForNode(touch, board->getBoardLayer());

    // The inner lambda keeps its own copy of f, since the parameter is gone when listen returns
    // but the listener stays with the scene.
    auto listen = [this](const char* name, std::function<void()> f) {
        dispatcher()->addListenerForNode(EventListenerCustom::create(name, [f](CustomEvent*) { f(); }), this);
    };
    listen("CoinChanged", [this] { refreshCoins(); });
    listen("UndoChanged", [this] { refreshBadge(kPropUndo); });
    listen("HintChanged", [this] { refreshBadge(kPropHint); });
    listen("ApplicationEnterBackground", [this] { leaveBy(GameControl::Background); });

    // The back key reaches the scene when no popup over it took it: it opens the pause popup.
    auto keys = EventListenerKeyboard::create();
    keys->onKeyReleased = [this](KeyCode key, Event* event) {
        // Other keys return before stopPropagation(), so they remain available to other listeners.
        if (key != KeyCode::KEY_BACK && key != KeyCode::KEY_UNDO) return;
        event->stopPropagation();
        onKey(key);
    };
    dispatcher()->addListenerForNode(keys, this);
    return true;
}

// Collects the stored moves in pendingMoves without playing them, because the engine is started
// later, in onEnter(). A missing record, one of the wrong shape or one without a readable move
// leaves a new game.
void GameScene::readSnapshot() {
    Value snapshot = game_in_play::snapshot(storeKey());
    if (!stored_record::hasRecordShape(snapshot)) return;
    // A set-up game continues only the snapshot of its own position.
    bool black = false;
    if (isSetUp() && checkedSetupFen(stored_record::readStartFen(snapshot), black) != startFen) return;
    const ValueVector& entries = snapshot.asValueVector();
    for (const Value& text : entries[1].asValueVector()) {
        const auto read = stored_record::readMove(text);
        if (!read) continue;
        PieceMove m;
        m.from = read->from;
        m.to = read->to;
        pendingMoves.push_back(m);
    }
    if (pendingMoves.empty()) return;
    // The header is taken whole or not at all: seven fields naming this mode and level.
    const stored_record::Header h = stored_record::readHeader(snapshot);
    // The moves gathered above stay pending even when the header is refused: the game is then
    // replayed with clocks and counters at zero and with the side that init() chose.
    if (!h.complete() || *h.mode != mode || *h.level != level) return;
    // The side stored with the game wins over the one init() took from the statistics, which may
    // have changed since. Between two players it stays true.
    if (mode == kModeComputer) playerFirst = h.first;
    blackTime = *h.blackTime;
    redTime = *h.redTime;
    // The clamp makes the narrowing to int well defined: a stored -3 becomes 0, and a number above
    // 2147483647 becomes 2147483647.
    undosUsed = static_cast<int>(std::clamp<long long>(*h.sixthNumber, 0, INT32_MAX));
    hintsUsed = static_cast<int>(std::clamp<long long>(*h.seventhNumber, 0, INT32_MAX));
}

// ---- layout -----------------------------------------------------------------------------------

void GameScene::layout() {
    const Size size = getContentSize();
    const float W = size.width, H = size.height;

    // 1. Background.
    addChild(createSceneBackground(size), -9);

    // 2. Coin button.
    auto coinTitle = Label::createWithSystemFont(std::to_string(Player::getCoins()), CommonUtils::getSystemFont(), 36);
    auto coinBg = Scale9Sprite::createWithFrameName("game-coin.png", Rect(61, 29, 1, 2));
    auto coin = ControlButton::create(coinTitle, coinBg);
    coin->setName("CoinButton");
    coin->addHandler(this, [this](Ref* s, ControlEvent e) { coinBtnTouchUpInside(s, e); }, ControlEvent::TOUCH_UP_INSIDE);
    addChild(coin, 10);
    coinButton = coin.get();
    shownCoins = Player::getCoins();

    // 3. Pause button (placed with the rest in placeForScreen).
    auto pause = createSpriteButton("game-pause.png", 1.5f);
    pause->setName("PauseButton");
    pause->addHandler(this, [this](Ref* s, ControlEvent e) { pauseBtnTouchUpInside(s, e); }, ControlEvent::TOUCH_UP_INSIDE);
    addChild(pause, 10);
    pauseButton = pause.get();

    // 4. Video button.
    if (mode == kModeComputer && CommonUtils::isVideoEnable()) {
        auto vbg = Scale9Sprite::createWithFrameName("game-video-bg.png", Rect(14, 14, 2, 2));
        auto video = ControlButton::create(vbg);
        video->setPreferredSize({300, 58});
        auto label = makeLabel(localized("WatchAds"), 30, {129, 57, 7, 255});
        auto icon = Sprite::createWithFrameName("game-video.png");
        float lw = label->getContentSize().width, iw = icon->getContentSize().width;
        // These offsets centre the icon and the caption as one group with a gap of 10. With a
        // caption 100 wide and an icon 40 wide, the icon's centre is at 95 and the caption's at
        // 175, so the group spans 75 to 225 around the middle, 150.
        icon->setPosition(300 / 2.0f - lw / 2 - 5, 29);
        label->setPosition(icon->getPositionX() + iw / 2 + lw / 2 + 10, 29);
        video->addChild(icon);
        video->addChild(label);
        video->setName("VideoButton");
        video->addHandler(this, [this](Ref* s, ControlEvent e) { adsBtnTouchUpInside(s, e); }, ControlEvent::TOUCH_UP_INSIDE);
        addChild(video, 10);
        videoButton = video.get();
    }

    // 5. Board, centred (in portrait).
    board->setPosition(W / 2, H / 2);
    const Size boardSize = board->getContentSize();
    const Vec2 centre = board->getPosition();
    const float bw = boardSize.width;

    // 6 and 7. Player boxes with the turn indicators, and the name bar.
    const bool two = mode == kModeTwoPlayers;
    PlayerBar players = addPlayerBar(this, centre, boardSize, localized(PlayerBar::blackNameKey(two, playerFirst)),
                                     localized(PlayerBar::redNameKey(two, playerFirst)), blackTime, redTime, 1);
    blackIndicator = players.blackIndicator;
    redIndicator = players.redIndicator;
    blackClock = players.blackClock;
    redClock = players.redClock;
    Node* bar = players.bar;
    const float barW = bw - 2 * kBoxSize - 30;
    // The seconds on show are remembered so that update() rewrites a clock only when its whole
    // second changes. They must match the text just given to addPlayerBar().
    shownBlackSeconds = wholeSeconds(blackTime);
    shownRedSeconds = wholeSeconds(redTime);

    // 8. Level panel.
    if (mode == kModeComputer && bar) {
        std::uint32_t played = 0, wins = 0;
        Player::getPlayInfo(level, played, wins);
        const int rate = Player::winRatePercent(played, wins);
        auto levelText = makeLabel(popup_text::levelName(level), 32, kNameColor);
        auto rateText = makeLabel(levelRateText(played, rate), 32, kNameColor);
        auto line = Sprite::createWithFrameName("game-level-line.png");
        line->setColor({238, 221, 204});
        float w = std::max(line->getContentSize().width, rateText->getContentSize().width);
        float h = levelText->getContentSize().height + rateText->getContentSize().height;
        auto panel = ControlButton::create();
        panel->setPreferredSize({w, h});
        line->setPosition(w / 2, h / 2);
        levelText->setPosition(w / 2, h - levelText->getContentSize().height / 2);
        rateText->setPosition(w / 2, rateText->getContentSize().height / 2);
        panel->addChild(line);
        panel->addChild(levelText);
        panel->addChild(rateText);
        rateText->setName("RateText");
        rateLabel = rateText.get();
        panel->setPosition(barW / 2, kBoxSize / 2);
        panel->setName("LevelButton");
        panel->addHandler(this, [this](Ref* s, ControlEvent e) { levelInfoBtnTouchUpInside(s, e); },
                          ControlEvent::TOUCH_UP_INSIDE);
        bar->addChild(panel);
        levelButton = panel.get();
    }

    // 9. Prop buttons.
    const char* icons[3] = {"game-undo-forbid.png", "game-hint.png", "game-help.png"};
    const char* keys[3] = {"Undo", "Hint", "Help"};
    const char* names[3] = {"UndoButton", "HintButton", "HelpButton"};
    for (int tag = 0; tag < 3; ++tag) {
        auto icon = Sprite::createWithFrameName(icons[tag]);
        auto label = makeLabel(localized(keys[tag]), 24, kNameColor);
        float h = icon->getContentSize().height + label->getContentSize().height / 2 + 10;
        auto button = ControlButton::create();
        button->setPreferredSize({120, h});
        icon->setAnchorPoint({0.5f, 1});
        icon->setPosition(60, h);
        label->setPosition(60, 0);
        button->addChild(icon);
        button->addChild(label);
        button->setTag(tag);
        button->setName(names[tag]);
        button->addHandler(this, [this](Ref* s, ControlEvent e) { propsBtnTouchUpInside(s, e); },
                           ControlEvent::TOUCH_UP_INSIDE);
        addChild(button, 5);
        propButtons[tag] = button.get();
        propIcons[tag] = icon.get();
        // Undo and Hint are counted props only against the computer. Help has no counter, and
        // between two players both are free, so no badge is made and refreshBadge() returns early.
        if (mode == kModeComputer && tag < 2) {
            auto badge = Scale9Sprite::createWithFrameName("game-props-number.png", Rect(17, 14, 2, 2));
            badge->setAnchorPoint({0.5f, 0.5f});
            badge->setNormalizedPosition({0.85f, 0.85f});
            auto count = Label::createWithSystemFont("0", CommonUtils::getSystemFont(), 18);
            count->setNormalizedPosition({0.5f, 0.5f});
            badge->addChild(count);
            badge->setName(tag == kPropUndo ? "UndoBadge" : "HintBadge");
            button->addChild(badge, 2);
            badges[tag] = badge.get();
            badgeLabels[tag] = count.get();
            refreshBadge(tag);
        }
    }
    // Undo starts disabled. onMoveResult() enables it once there is a move of the player's to take
    // back, also during the replay of a stored game.
    propButtons[kPropUndo]->setEnabled(false);

    // The lists must exist before placeForScreen(), which positions them and decides which one is
    // visible.
    buildMoveLists();
    placeForScreen();
}

namespace {
constexpr float kAllMovesWidth = 170, kStripHeight = MoveListView::kRowHeight + 20;
constexpr int kListZ = 5;
}  // namespace

void GameScene::buildMoveLists() {
    const Size size = getContentSize();
    const float bw = board->getContentSize().width;
    // The portrait strip: one row of the list beside the "All moves" button.
    if (RefPtr<MoveListView> strip = MoveListView::create(Size(bw - 6 - kAllMovesWidth - 10, kStripHeight))) {
        strip->setName("MoveStrip");
        // A tap on a move in the strip opens the full list, just as the button beside it does;
        // which move was tapped is not used.
        strip->onMoveChosen = [this](size_t) { allMovesBtnTouchUpInside(this, ControlEvent::TOUCH_UP_INSIDE); };
        strip->setBlackFirst(startBlack);
        addChild(strip, kListZ);
        moveStrip = strip.get();
    }
    auto title = makeLabel(localized("AllMoves"), 28, kNameColor);
    auto frame = Scale9Sprite::createWithFrameName("game-btn.png");
    if (title && frame) {
        auto all = ControlButton::create(title, frame);
        all->setMargins(std::ceil(kStripHeight / 3) + 2, 2);  // the caption clear of the rounded ends
        all->setPreferredSize({kAllMovesWidth, kStripHeight});
        all->setName("AllMovesButton");
        all->addHandler(this, [this](Ref* s, ControlEvent e) { allMovesBtnTouchUpInside(s, e); },
                        ControlEvent::TOUCH_UP_INSIDE);
        addChild(all, kListZ);
        allMovesButton = all.get();
    }
    // The wide layout's list: the column's height between the players and the prop buttons, in
    // whole rows. The height does not depend on the width, so one list serves every wide shape.
    const float T = CommonUtils::designMarginTop();
    const float propsTop = WideLayout::kMargin + propButtons[kPropUndo]->getContentSize().height + 20;
    const float barBottom = size.height - T - WideLayout::kPlayersTop - kBoxSize - 20;
    // The 20 taken off here is the frame added back to the height below. Rounding down keeps
    // partly cut rows out: room for 7.6 rows gives 7, and a very low column still gets one.
    const float rows = std::max(1.0f, std::floor((barBottom - propsTop - 20) / MoveListView::kRowHeight));
    if (RefPtr<MoveListView> list = MoveListView::create(Size(bw - 6, rows * MoveListView::kRowHeight + 20))) {
        list->setName("SideMoveList");
        list->setBlackFirst(startBlack);
        addChild(list, kListZ);
        sideMoveList = list.get();
    }
}

// Positions nodes that already exist and creates none itself, so it depends on layout() and
// buildMoveLists() having run. Everything is measured from one point, around, which lets both
// layouts share most of the arithmetic.
void GameScene::placeForScreen() {
    const Size size = getContentSize();
    const float W = size.width, H = size.height, T = CommonUtils::designMarginTop();
    const Size boardSize = board->getContentSize();
    const float bw = boardSize.width, bh = boardSize.height;
    wide = screen_fit::isWide(size);

    // The board; and the centre of a portrait-sized board that the players and the props stand
    // around: the board itself in portrait, a place in the side column in the wide layout
    // (the players under the top buttons).
    Vec2 around(W / 2, H / 2);
    WideLayout columns;
    if (wide) {
        columns = wideLayoutFor(size, boardSize);
        board->setScale(columns.boardScale);
        board->setPosition(columns.boardCentre);
        const float boxTop = H - T - WideLayout::kPlayersTop;
        // Puts the upper edge of the imaginary board one player box and 15 below boxTop, so the
        // boxes fit above it. With boxTop at 1000 and a board 800 high, the centre lies at 1000 -
        // 116 - 15 - 400 = 469 and the upper edge at 869.
        around = Vec2(columns.columnCentre(), boxTop - kBoxSize - 15 - bh / 2);
    } else {
        // The scale is set back explicitly, as the board may still carry the one from the wide
        // layout.
        board->setScale(1);
        board->setPosition(around);
    }
    // The top buttons stand at the screen's corners in portrait, over the column's content
    // (as wide as the board's picture) in the wide layout.
    const float left = wide ? around.x - bw / 2 : 0, right = wide ? around.x + bw / 2 : W;
    coinLeft = left + 10;
    layoutCoinButton();
    const Size pauseSize = pauseButton->getContentSize();
    // The button was made 1.5 times as large as its picture to widen the touch area. Dividing by
    // 1.5 gives the picture's size, so it is the visible picture that stands 10 from the edge.
    const Size pauseImage(pauseSize.width / 1.5f, pauseSize.height / 1.5f);
    pauseButton->setPosition(right - pauseImage.width / 2 - 10, H - pauseImage.height / 2 - 10 - T);
    if (videoButton)
        videoButton->setPosition(pauseButton->getPositionX() - pauseSize.width / 2 - 150 - 20, H - 29 - 11 - T);
    placePlayerBar(this, around, boardSize);

    // Half of the buttons' width of 120, plus a margin of 3, brings the outer two just inside the
    // board's edges: for a board 720 wide the offsets are -297, 0 and 297.
    const float xs[3] = {-bw / 2 + 60 + 3, 0, bw / 2 - 60 - 3};
    for (int tag = 0; tag < 3; ++tag) {
        const float h = propButtons[tag]->getContentSize().height;
        const float y = wide ? WideLayout::kMargin + h / 2 : around.y - bh / 2 - 58 - 20;
        propButtons[tag]->setPosition(around.x + xs[tag], y);
    }

    // Portrait: the strip in the room under the prop buttons, the "All moves" button beside it.
    const float propsBottom = propButtons[kPropUndo]->getPositionY() - propButtons[kPropUndo]->getContentSize().height / 2;
    // Centres the strip in the space between the screen's bottom and the buttons, but keeps it at
    // least 4 above the bottom: with the buttons ending at 200, the strip is centred at 100 unless
    // its own height needs more.
    const float stripY = std::max(kStripHeight / 2 + 4, propsBottom / 2);
    if (moveStrip) {
        moveStrip->setVisible(!wide);
        moveStrip->setPosition(around.x - bw / 2 + 3 + moveStrip->getContentSize().width / 2, stripY);
    }
    if (allMovesButton) {
        allMovesButton->setVisible(!wide);
        allMovesButton->setPosition(around.x + bw / 2 - 3 - kAllMovesWidth / 2, stripY);
    }
    // Wide: the whole list between the players and the prop buttons.
    if (sideMoveList) {
        sideMoveList->setVisible(wide);
        const float barBottom = H - T - WideLayout::kPlayersTop - kBoxSize;
        // The gap of 20 under the player boxes is the same one buildMoveLists() allowed for when
        // it chose the list's height. Change both together, or the list will run into the prop
        // buttons.
        sideMoveList->setPosition(around.x, barBottom - 20 - sideMoveList->getContentSize().height / 2);
    }
    showMovesInLists();
}

// Builds the rows once for every view of the moves: the strip, the side list and the popup opened
// from them. Raising the version marks both lists as out of date. It must be called after each
// change of moves, except during the replay, which ends with one call.
void GameScene::refreshMoveLists() {
    std::vector<std::pair<int, int>> pairs;
    pairs.reserve(moves.size());
    for (const PieceMove& m : moves) pairs.emplace_back(m.from, m.to);
    shownList = shownMoves(pairs, MoveListView::preferredNotation(), startFen);
    ++shownVersion;
    showMovesInLists();
}

void GameScene::showMovesInLists() {
    // Only the list of the layout shown is rebuilt; the other one takes the moves when the
    // layout changes to it.
    MoveListView* list = wide ? sideMoveList : moveStrip;
    // Each list remembers the version it last took. With shownVersion at 5, the strip at 5 and the
    // side list at 3, a change to the wide layout fills the side list and leaves the strip alone.
    unsigned& version = wide ? sideVersion : stripVersion;
    if (list && version != shownVersion) {
        list->setMoves(shownList);
        version = shownVersion;
    }
}

void GameScene::allMovesBtnTouchUpInside(Ref*, ControlEvent) {
    if (!allows(GameControl::MoveList)) return;
    CommonUtils::playClickSound();
    auto layer = MoveListLayer::create(shownList, startBlack);
    if (!layer) return;
    // The game is covered only after the popup has been created. In the other order a failed
    // creation would leave the state at Covered with no popup whose closing could end it. The
    // other buttons that open popups keep this order too.
    cover();
    layer->onClose = [this] { uncover(); };
    addChild(layer, kPopupZ);
}

void GameScene::layoutCoinButton() {
    Label* title = coinButton->getTitleLabel();
    // The text is set first, because the width read on the next line must be that of the new
    // number.
    coinButton->setTitleForState(std::to_string(shownCoins), ControlState::NORMAL);
    float tw = title ? title->getContentSize().width : 0;
    Size s(tw + 153, 60);
    coinButton->setPreferredSize(s);
    const Size size = getContentSize();
    // Half the width is added to coinLeft, so the left edge stays put and a longer number makes
    // the button grow to the right.
    coinButton->setPosition(s.width / 2 + coinLeft, size.height - s.height / 2 - 10 - CommonUtils::designMarginTop());
}

// Animates from the number on show to the stored one. The difference is negative when coins were
// spent, and the floating text then carries its minus sign.
void GameScene::refreshCoins() {
    int now = Player::getCoins();
    int d = now - shownCoins;
    if (d == 0) {
        layoutCoinButton();
        return;
    }
    Label* title = coinButton->getTitleLabel();
    if (!title) {
        shownCoins = now;
        layoutCoinButton();
        return;
    }
    // A change during a running animation cuts it off, and if the number had not yet switched, the
    // new difference covers both changes: shown 100, then 150, then 170 gives a single 70. The
    // scales are absolute, so the title still ends at its normal size.
    title->stopAllActions();
    title->runAction(Sequence::create(
        {ScaleTo::create(0.125f, 1.1f), CallFunc::create([this, d, now] {
             Label* t = coinButton->getTitleLabel();
             Vec2 world = t->getParent()->convertToWorldSpace(t->getPosition());
             auto floating = Label::createWithSystemFont(std::to_string(d), t->getSystemFontName(), t->getSystemFontSize());
             floating->setPosition(convertToNodeSpace(world));
             floating->setName("CoinDelta");
             addChild(floating, 20);
             floating->runAction(Sequence::create(
                 {Spawn::create({MoveBy::create(0.25f, {0, 60}), FadeTo::create(0.25f, 0)}), RemoveSelf::create()}));
             shownCoins = now;
             layoutCoinButton();
         }),
         ScaleTo::create(0.125f, 1.0f)}));
}

void GameScene::refreshBadge(int tag) {
    if (tag < 0 || tag > 1 || !badges[tag]) return;
    int n = tag == kPropUndo ? Player::getUndos() : Player::getHints();
    badgeLabels[tag]->setString(std::to_string(n));
    // The badge widens with its number but is never narrower than 36.
    float w = std::max(badgeLabels[tag]->getContentSize().width + 12, 36.0f);
    badges[tag]->setPreferredSize({w, 30});
}

void GameScene::setPropIcon(int tag, const char* frame, bool enabled) {
    propIcons[tag]->setSpriteFrame(frame);
    propButtons[tag]->setEnabled(enabled);
}

// ---- lifecycle --------------------------------------------------------------------------------

void GameScene::onEnter() {
    Scene::onEnter();
    // The scene's own listeners answer these events by writing the current counts into the badges,
    // which were made with a 0.
    dispatcher()->dispatchCustomEvent("UndoChanged");
    dispatcher()->dispatchCustomEvent("HintChanged");
    std::string book = FileUtils::getInstance()->fullPathOf("book");
    // The engine has to be running before a position is set or a move is replayed. The book's path
    // may be found in different places, so it is looked up each time the scene is entered.
    tavrin::start(book.c_str());
    if (isSetUp()) {
        tavrin::setposition(startFen.c_str());
        board->placePieces(startFen);
    } else if (BoardView::analysisFen(BoardView::kStartFen).size() == static_cast<size_t>(BoardView::kCells)) {
        board->placePieces(BoardView::kStartFen);
    }
    // The replay comes before the lists are filled, since onMoveResult() leaves them alone while
    // the state is Starting.
    replayPending();
    refreshMoveLists();
    // A player who has Black sees the board from Black's side. Between two players playerFirst is
    // true, so the board keeps its usual direction.
    if (!playerFirst) board->setTurned(true);
}

// Plays the stored moves on the engine and the board while the state is still Starting, so nothing
// is animated, saved or passed on to the computer. A move the engine does not accept is passed
// over and the next one is tried.
void GameScene::replayPending() {
    for (const PieceMove& m : pendingMoves) {
        // A cell is numbered row * 9 + column, so the remainder gives the column and the quotient
        // the row: cell 64 is column 1, row 7.
        int code = tavrin::canmove(m.from % 9, m.from / 9, m.to % 9, m.to / 9);
        if (code <= 0) continue;
        epresult result = tavrin::move(code, nullptr);
        if (endsGame(result)) {
            // A stored game is one still under way: a move that would end it is not part of it.
            tavrin::undo();
            break;
        }
        onMoveResult(code, result);
    }
    pendingMoves.clear();
}

void GameScene::onEnterTransitionDidFinish() {
    Scene::onEnterTransitionDidFinish();
    // The clocks and the computer wait for the end of this effect, because startGame() is what
    // sets them going. A continued game is recognised by its replayed moves.
    board->playEffect(moves.empty() ? "start.csb" : "continue.csb", [this] { startGame(); });
    BoardView::playSound("start");
}

void GameScene::startGame() {
    // The scene may have left Starting while the effect played, for instance through discard(),
    // and such a game must not begin.
    if (state != PlayState::Starting) return;
    scheduleUpdate();
    // The turn is entered before the help popup covers the game, because cover() ignores the
    // Starting state. If the computer begins, its search is then already running and its move is
    // held until the popup closes.
    enterTurn();
    if (HelpLayer::neverShown()) {
        if (auto help = HelpLayer::create()) {
            help->onClose = [this] { uncover(); };
            cover();
            addChild(help, kPopupZ);
        }
    }
}

void GameScene::enterTurn() {
    // The state is set even when the computer is to move, since aimove() starts a search only from
    // PlayerToMove or MoveShowing.
    state = PlayState::PlayerToMove;
    if (isAITurn()) aimove(false);
}

void GameScene::onExitTransitionDidStart() {
    Scene::onExitTransitionDidStart();
    unscheduleUpdate();
    // The game is stored or concluded first, while its state still tells which of the two is due.
    // The search is cancelled next, so that none is running when the engine is ended.
    leaveBy(GameControl::Leave);
    computer.cancel();
    tavrin::end();
}

void GameScene::leaveBy(GameControl wayOut) {
    switch (responseTo(wayOut, state)) {
    case Response::Save:
        save();
        break;
    case Response::Conclude: {
        // This has to be read before conclude(), which changes the state to Over.
        const bool offerOpen = state == PlayState::ReliveOffer;
        conclude();
        // Still on screen (the app went to the background): the offer is gone with the game,
        // the result shows. During the ending effect the popup follows the effect.
        if (wayOut != GameControl::Leave && offerOpen) {
            withdrawReliveOffer();
            showGameOver();
        }
        break;
    }
    case Response::Ignore:
    case Response::Act:
        break;
    }
}

void GameScene::update(float dt) {
    switch (state) {
    case PlayState::PlayerToMove:
    case PlayState::MoveShowing:
    case PlayState::ComputerThinking:
    case PlayState::HintThinking:
        break;
    default:
        return;  // the clocks run only while the game is played
    }
    bool black = isBlackTurn();
    if (black) {
        blackTime += dt;
        int s = wholeSeconds(blackTime);
        // The time grows with every frame, but the label is rewritten only when the whole second
        // on show changes.
        if (s != shownBlackSeconds) {
            shownBlackSeconds = s;
            blackClock->setString(CommonUtils::formatTime(s));
        }
    } else {
        redTime += dt;
        int s = wholeSeconds(redTime);
        if (s != shownRedSeconds) {
            shownRedSeconds = s;
            redClock->setString(CommonUtils::formatTime(s));
        }
    }
    blackIndicator->setVisible(black);
    redIndicator->setVisible(!black);
}

bool GameScene::isAITurn() const {
    if (mode != kModeComputer) return false;
    // playerFirst means that the player has Red. If it is true, the computer is to move when Black
    // is; if it is false, the computer is to move when Black is not, and the comparison covers
    // both.
    return isBlackTurn() == playerFirst;
}

bool GameScene::isThinking() const {
    if (state == PlayState::ComputerThinking || state == PlayState::HintThinking) return true;
    // A covered game is still thinking only until the answer arrives. Once a move is held, the
    // search is over even though the state below the popup is a thinking one.
    return state == PlayState::Covered && heldMove < 0 &&
           (coveredFrom == PlayState::ComputerThinking || coveredFrom == PlayState::HintThinking);
}

void GameScene::cover() {
    // In the remaining states nothing is covered and the state keeps running its course. The
    // matching uncover() then finds no Covered state and does nothing, so callers need not tell
    // the cases apart.
    if (state != PlayState::PlayerToMove && state != PlayState::ComputerThinking && state != PlayState::HintThinking)
        return;
    coveredFrom = state;
    heldMove = -1;
    state = PlayState::Covered;
}

void GameScene::uncover() {
    if (state != PlayState::Covered) return;
    // The state is restored before the held move is delivered, or onComputerMove() would hold it
    // again. The restored state also tells whether the move was meant as a hint. A held 0 is
    // passed on as well and makes it search again.
    state = coveredFrom;
    const int held = heldMove;
    heldMove = -1;
    if (held >= 0) onComputerMove(held, state == PlayState::HintThinking);
}

void GameScene::setPaused(bool p) {
    if (p) cover();
    else uncover();
}

// ---- selection and touches --------------------------------------------------------------------

void GameScene::select(int column, int row, bool quiet) {
    // Serves both taps of a move: on a piece of the side to move it raises the piece, and on
    // another cell it marks the place while a piece is raised. With quiet set, the possible
    // targets are not shown, as when the computer moves.
    if (!isInBoard(column, row)) return;
    int index = row * 9 + column;
    Node* piece = board->pieceAt(index);
    if (board->isOwnPiece(index, isBlackTurn()) && piece && piece->isVisible()) {
        board->raise(index);
        if (!quiet && CommonUtils::getMarkAvailable()) {
            std::vector<int> targets;
            for (int mv : tavrin::legalmoves(column, row)) {
                int c1, r1, c2, r2;
                tavrin::mvinboard(mv, c1, r1, c2, r2);
                if (isInBoard(c2, r2)) targets.push_back(r2 * 9 + c2);
            }
            board->showTips(targets);
        }
        board->hideMoveMark();
    } else if (board->getSelected()) {
        board->showMoveMark(index);
    }
}

void GameScene::cancelSelect() { board->cancelSelect(); }

void GameScene::removeTips() { board->clearTips(); }

void GameScene::discard() {
    // A decided game is not given up unrecorded.
    if (state == PlayState::EndingEffect || state == PlayState::ReliveOffer) conclude();
    // With the state at Over, leaving the scene afterwards writes nothing, so a game given up for
    // a restart is not saved again on the way out.
    state = PlayState::Over;
}

bool GameScene::onTouchBegan(Touch* touch) {
    if (!allows(GameControl::Board)) return false;
    int index = board->cellAt(touch->getLocation());
    if (index < 0) return false;
    select(index % 9, index / 9, false);
    return true;
}

void GameScene::onTouchMoved(Touch* touch) {
    if (!board->getSelected()) return;
    Vec2 d = touch->getDelta();
    if (d.x == 0 && d.y == 0) return;
    int index = board->cellAt(touch->getLocation());
    if (index >= 0 && board->isTargetCell(index, isBlackTurn()))
        board->showMoveMark(index);
    else
        board->hideMoveMark();
}

void GameScene::onTouchEnded(Touch* touch) {
    if (!board->getSelected()) return;
    int index = board->cellAt(touch->getLocation());
    int from = board->selectedIndex();
    // The state is asked again because it can have changed since the finger went down. Lifting the
    // finger on the piece's own cell leaves it raised, so a move can be made by dragging or by two
    // taps.
    if (allows(GameControl::Board) && index >= 0 && index != from && board->isTargetCell(index, isBlackTurn())) {
        int code = tavrin::canmove(from % 9, from / 9, index % 9, index / 9);
        if (code > 0) {
            move(code);
        } else {
            // MoveShowing keeps the board from taking touches during the bounce. The callback
            // gives the turn back only if that is still the state, because the game may have been
            // given up meanwhile.
            state = PlayState::MoveShowing;
            board->bounceRaised(index, [this] {
                if (state == PlayState::MoveShowing) state = PlayState::PlayerToMove;
            });
            BoardView::playSound("forbidden");
        }
    }
    board->hideMoveMark();
}

void GameScene::onKey(KeyCode key) {
    if (key == KeyCode::KEY_BACK) {
        onBackKey();
        return;
    }
    // The undo shortcut where an undo is free: between two players, as a tap on Undo.
    ControlButton* undoButton = propButtons[kPropUndo];
    // The handler is called directly, which bypasses the button, so its enabled state has to be
    // checked here. The real button is passed because the handler reads the prop from the sender's
    // tag.
    if (key == KeyCode::KEY_UNDO && mode == kModeTwoPlayers && undoButton && undoButton->isEnabled())
        propsBtnTouchUpInside(undoButton, ControlEvent::TOUCH_UP_INSIDE);
}

void GameScene::onBackKey() {
    if (allows(GameControl::BackKey)) pauseBtnTouchUpInside(this, ControlEvent::TOUCH_UP_INSIDE);
}

// ---- moves ------------------------------------------------------------------------------------

void GameScene::move(int code) {
    // Moves of the player, of the computer and of a hint all come through here. A replayed move
    // goes to the engine directly and then to onMoveResult() as well.
    tavrin::move(code, [this](int mv, epresult result) { onMoveResult(mv, result); });
}

void GameScene::onMoveResult(int code, epresult result) {
    // This is read before anything below changes the state, since it tells whether a refusal
    // concerns the engine's own move or the player's.
    const bool computerMove = state == PlayState::ComputerThinking || state == PlayState::HintThinking;
    // The coordinates start off the board, so a code that is not positive fails the isInBoard()
    // checks and is treated as refused.
    int c1 = -1, r1 = -1, c2 = -1, r2 = -1;
    if (code > 0) tavrin::mvinboard(code, c1, r1, c2, r2);
    const bool refused = result == ep_none || result == ep_illegal || !isInBoard(c1, r1) || !isInBoard(c2, r2);
    if (refused && computerMove) {
        // The engine's own move refused (never seen): a hint is given back, the computer
        // searches again.
        cancelSelect();
        if (state == PlayState::HintThinking && mode == kModeComputer) {
            Player::changeHints(1);
            if (hintsUsed > 0) --hintsUsed;
        }
        if (state == PlayState::HintThinking) {
            state = PlayState::PlayerToMove;
            setPropIcon(kPropHint, "game-hint.png", true);
        } else {
            requestSearch(false);
        }
        return;
    }
    if (result == ep_none || !isInBoard(c1, r1) || !isInBoard(c2, r2)) {
        CommonUtils::showMsg(localized("InvalidMove"), 1.5f);
        return;
    }
    const int from = r1 * 9 + c1, to = r2 * 9 + c2;
    if (result == ep_illegal) {
        if (board->getSelected() && state == PlayState::PlayerToMove) {
            state = PlayState::MoveShowing;
            board->bounceRaised(to, [this] {
                // The check effect follows the bounce, so the player first sees the piece return
                // and then why. The turn comes back only if nothing else has changed the state.
                if (state == PlayState::MoveShowing) state = PlayState::PlayerToMove;
                board->playEffect("check.csb");
                BoardView::playSound("king");
            });
        }
        return;
    }
    board->hideArrow();
    // What applyMove() returns is kept in full, because undo() later hands it to undoMove(). The
    // entries in pendingMoves hold just the two cells and would not do.
    moves.push_back(board->applyMove(from, to));
    board->setLastMove(from, to);

    if (!isAITurn() && moves.size() > computerLead())
        setPropIcon(kPropUndo, "game-undo.png", true);

    // The replay of a stored game (while starting) shows its moves at once, and the lists
    // once at its end.
    if (state == PlayState::Starting) return;
    refreshMoveLists();
    if (!board->getSelected()) return;
    if (endsGame(result)) {
        // Decided now: from here on every way out records the game, and so does the next
        // start after a kill.
        state = PlayState::EndingEffect;
        // The result has to be stored before finishedRecord(), which works out the winner from it.
        endingResult = result;
        decidedRecord = finishedRecord();
        game_in_play::decide(storeKey(), decidedRecord);
    } else {
        state = PlayState::MoveShowing;
    }
    board->animateRaised(to, [this, result] { afterMove(result); });
}

// Runs once the piece has landed. A decided game goes on to its ending effect; otherwise the game
// is saved and the turn passed on, at once or after the effect.
void GameScene::afterMove(epresult result) {
    cancelSelect();
    if (endsGame(result)) {
        board->playResult(result, [this, result] { afterEndingEffect(result); });
        return;
    }
    // Each move is stored as it lands, so a game killed without the background call (the
    // process ended by the system) is still offered to continue, lacking at most this move.
    save();
    if (result == ep_move) {
        BoardView::playSound("put");
        // The turn passes on only from MoveShowing: a game given up or left during the animation
        // must not start another search.
        if (state == PlayState::MoveShowing) enterTurn();
    } else if (!isAITurn()) {
        // A player is to move: the board takes touches while the check or capture effect plays.
        board->playResult(result);
        if (state == PlayState::MoveShowing) enterTurn();
    } else {
        // The computer answers once the effect has played.
        board->playResult(result, [this] {
            if (state == PlayState::MoveShowing) enterTurn();
        });
    }
}

// Tells how many moves the computer has made before the player's first: 1 if it begins, else 0.
// Undo stays off until there are more moves than this. In a usual game with the player as Black,
// both flags are false and therefore equal, which gives 1; with the player as Red they differ,
// which gives 0.
size_t GameScene::computerLead() const { return mode == kModeComputer && startBlack == playerFirst ? 1 : 0; }

bool GameScene::playerLost(epresult result) const {
    const Outcome o = outcomeOf(result, moves.size() + (startBlack ? 1 : 0));
    // A player with Red has lost if Black won, and a player with Black has lost if Black did not,
    // which the comparison says in both cases. A draw also has blackWon false, so without the test
    // of decisive it would count as a loss for a player with Black.
    return mode == kModeComputer && o.decisive && o.blackWon == playerFirst;
}

void GameScene::afterEndingEffect(epresult result) {
    if (state == PlayState::Over) {
        // Recorded while the effect played (the app went to the background): only the result
        // is left to show.
        showGameOver();
        return;
    }
    if (state != PlayState::EndingEffect) return;
    if (playerLost(result)) {
        if (auto offer = ReliveLayer::create()) {
            state = PlayState::ReliveOffer;
            offer->onClose = [this, result] {
                reliveOffer = nullptr;
                over(result);
            };
            offer->onRelive = [this] { relive(); };
            reliveOffer = offer;
            addChild(offer, kPopupZ);
            return;
        }
    }
    // Reached for a win, a draw or a two-player game, and also when the offer could not be
    // created, so a lost game is still recorded.
    over(result);
}

void GameScene::withdrawReliveOffer() {
    if (!reliveOffer) return;
    // The offer, and a purchase of a relive opened over it, go without an answer.
    std::vector<RefPtr<Node>> purchases;
    // The popups are gathered first and removed afterwards, since removing a child while walking
    // through the children would upset the loop.
    for (const auto& child : getChildren())
        if (dynamic_cast<PropsPurchaseLayer*>(child.get())) purchases.push_back(child);
    for (auto& buy : purchases) buy->removeFromParent();
    reliveOffer->removeFromParent();
    reliveOffer = nullptr;
}

void GameScene::relive() {
    if (state != PlayState::ReliveOffer) return;
    reliveOffer = nullptr;
    state = PlayState::PlayerToMove;
    // Result and reason are cleared so that the next ending works out its own. finishedRecord()
    // keeps a reason that is already set.
    endingResult = ep_none;
    endingReason = EndReason::None;
    // undo() does nothing once the list is empty, so a game lost after 4 moves goes back to its
    // start, while one of 20 moves goes back to 14.
    for (int i = 0; i < kReliveTakeBacks; ++i) undo();
    // The decided game goes and the game so far comes back in one write.
    game_in_play::reopen(storeKey(), decidedRecord, snapshotRecord());
    // It is cleared only after reopen() has used it, and it must be cleared: conclude() keeps a
    // record that is already there, so a later resignation would otherwise store the old loss.
    decidedRecord = Value();
    // After the take-backs it may be the computer's turn (a game lost by the player's own
    // repeated checks): it plays on, or the board would wait for a move nobody makes.
    enterTurn();
}

void GameScene::aimove(bool hint) {
    if (state != PlayState::PlayerToMove && state != PlayState::MoveShowing) return;
    // The state is set before the search is requested, because onComputerMove() drops an answer
    // that arrives in any state other than a thinking or covered one.
    state = hint ? PlayState::HintThinking : PlayState::ComputerThinking;
    setPropIcon(kPropUndo, "game-undo-forbid.png", false);
    setPropIcon(kPropHint, "game-hint-forbid.png", false);
    if (!requestSearch(hint) && hint) {
        state = PlayState::PlayerToMove;
        setPropIcon(kPropHint, "game-hint.png", true);
    }
}

bool GameScene::requestSearch(bool hint) {
    int depth = level;
    // A hint for a player with Black is searched two deeper than the level: at level 3 the depth
    // is 5. Other searches use the level itself.
    if (hint && !playerFirst) depth = level + 2;
    return computer.request(depth, [this, hint](int mv) { onComputerMove(mv, hint); });
}

void GameScene::onComputerMove(int code, bool hint) {
    if (state == PlayState::Covered) {
        // Shown when the popup closes, not behind it.
        heldMove = code;
        return;
    }
    // An answer that comes after the game was ended or given up is dropped here.
    if (state != PlayState::ComputerThinking && state != PlayState::HintThinking) return;
    setPropIcon(kPropHint, "game-hint.png", true);
    // No usable move came back, so the same search is asked for again; the state stays as it is
    // and a hint has not been charged yet.
    if (code < 1) {
        requestSearch(hint);
        return;
    }
    if (hint && mode == kModeComputer) {
        // The hint is paid for now that its move is shown; a store that cannot take it off
        // the counter gives no hint.
        if (!Player::changeHints(-1)) {
            state = PlayState::PlayerToMove;
            return;
        }
        CommonUtils::useLog("Hint", 1);
        ++hintsUsed;
    }
    if (hint && CommonUtils::getHintShowsArrow()) {
        // Without the arrow setting the code below plays the hint as the player's own move, on the
        // same path as a move of the computer.
        showHintArrow(code);
        return;
    }
    int c1, r1, c2, r2;
    tavrin::mvinboard(code, c1, r1, c2, r2);
    // The piece has to be raised before the move is made, because onMoveResult() animates the
    // raised piece and stops short when there is none.
    select(c1, r1, true);
    move(code);
    if (!hint && mode == kModeComputer) {
        // Thinks on the player's time while the move shows and the player is to move; a popup
        // covering the game, the game's end or the scene's exit ends it.
        computer.ponder(level, [this] { return state == PlayState::MoveShowing || state == PlayState::PlayerToMove; });
    }
}

void GameScene::showHintArrow(int code) {
    int c1, r1, c2, r2;
    tavrin::mvinboard(code, c1, r1, c2, r2);
    cancelSelect();
    board->showArrow(r1 * 9 + c1, r2 * 9 + c2);
    // The player plays on: Undo as before the hint.
    state = PlayState::PlayerToMove;
    if (mode == kModeTwoPlayers || moves.size() > static_cast<size_t>(playerFirst ? 0 : 1))
        setPropIcon(kPropUndo, "game-undo.png", true);
}

// Takes back a single move of one side; callers repeat it as needed: once between two players,
// twice for an Undo prop, and kReliveTakeBacks times for a relive.
void GameScene::undo() {
    if (moves.empty()) return;
    // A copy is needed, since a reference to the last entry would dangle after pop_back(), and the
    // board uses it after that.
    const PieceMove m = moves.back();
    // The picture must agree with the move before anything is taken back: a piece where it ended
    // and none where it began.
    if (!board->pieceAt(m.to) || board->pieceAt(m.from)) return;
    // The engine refuses a take-back it cannot make (a search running): the board stays as
    // the engine has it.
    if (!tavrin::undo()) return;
    moves.pop_back();
    cancelSelect();
    board->hideArrow();
    board->undoMove(m);
    board->hideLastMove();
    if (!moves.empty()) board->setLastMove(moves.back().from, moves.back().to);
    refreshMoveLists();
    if (moves.size() <= computerLead()) setPropIcon(kPropUndo, "game-undo-forbid.png", false);
    AudioEngine::playEffectOneByOne("undo", 1.0f);
}

// ---- stored records ---------------------------------------------------------------------------

namespace {

Value moveTexts(const std::vector<GameScene::PieceMove>& moves) {
    ValueVector list;
    list.reserve(moves.size());
    // A move from cell 64 to cell 67 becomes the text "64,67" before it is encrypted.
    // readSnapshot() reads these texts back, so both sides must keep to one form.
    for (const auto& m : moves) list.emplace_back(CommonUtils::encrypt(std::to_string(m.from) + "," + std::to_string(m.to)));
    return Value(std::move(list));
}

}  // namespace

void GameScene::save() {
    // A game without a move is not written, so this call leaves an earlier entry as it was.
    // storeAfterTakeBack() deals with the case where the entry has to go.
    if (moves.empty()) return;
    switch (state) {
    case PlayState::Starting:
    case PlayState::EndingEffect:
    case PlayState::ReliveOffer:
    case PlayState::Over:
        return;  // not started, or decided: never stored as a game under way
    default:
        break;
    }
    // Written in the background, a few kilobytes: the frame goes on.
    game_in_play::storeSnapshot(storeKey(), snapshotRecord());
}

Value GameScene::snapshotRecord() const {
    if (moves.empty()) return Value();
    char header[160];
    // The order of the seven fields is fixed by the reader. After the mode, a game at level 3 with
    // the player as Red, clocks at 12.5 and 8 seconds, no undo and two hints used reads
    // "3|1|12.500000|8.000000|0|2".
    std::snprintf(header, sizeof header, "%d|%d|%d|%f|%f|%d|%d", mode, level, playerFirst ? 1 : 0, blackTime, redTime,
                  undosUsed, hintsUsed);
    ValueVector record;
    record.emplace_back(CommonUtils::encrypt(header));
    // The moves must be the second element, as readSnapshot() takes them from entries[1].
    record.push_back(moveTexts(moves));
    stored_record::addStartFen(record, startFen);
    return Value(std::move(record));
}

Value GameScene::finishedRecord() {
    const auto [decisive, blackWon] = outcomeOf(endingResult, moves.size() + (startBlack ? 1 : 0));
    // The stored result is 0 for a win by Red, 1 for a win by Black and 2 for a draw.
    const int resultField = decisive ? (blackWon ? 1 : 0) : 2;
    // A resignation or an agreed draw has set its reason beforehand. Otherwise it is worked out
    // from the moves and kept in the member, so the game-over popup gives the same reason as the
    // record.
    if (endingReason == EndReason::None) endingReason = moveEndReason();
    char header[192];
    std::snprintf(header, sizeof header, "%d|%d|%d|%f|%f|%d|%lld|%s", mode, level, playerFirst ? 1 : 0, blackTime,
                  redTime, resultField, static_cast<long long>(std::time(nullptr)), endReasonWord(endingReason));
    ValueVector record;
    record.emplace_back(CommonUtils::encrypt(header));
    record.push_back(moveTexts(moves));
    stored_record::addStartFen(record, startFen);
    return Value(std::move(record));
}

void GameScene::storeAfterTakeBack() {
    if (state == PlayState::Starting || state == PlayState::Over) return;
    // Taken-back moves leave the store too, so a game killed right after an undo does not
    // come back with them; with no move left there is nothing to continue.
    if (moves.empty())
        game_in_play::storeSnapshot(storeKey(), Value());
    else
        save();
}

// Records a decided game once: the first call turns the state to Over, and a further call finds
// that state and returns false. The ways out and the end of the effect can therefore both call it
// without counting the game twice.
bool GameScene::conclude() {
    if (state != PlayState::EndingEffect && state != PlayState::ReliveOffer) return false;
    state = PlayState::Over;
    // Decided by its move, or now (a resignation, an agreed draw).
    if (decidedRecord.isNull()) decidedRecord = finishedRecord();
    // Into the saved games and the statistics, each once, without waiting: the game is among
    // the decided ones from its deciding move (or from here), so a kill before these writes
    // are on disk still ends it at the next start.
    game_in_play::conclude(storeKey(), decidedRecord);
    // The panel is refreshed after the result has been handed over, so that the rate it shows
    // takes this game in.
    refreshLevelPanel();
    return true;
}

void GameScene::drawDeclined() {
    if (!allowsUnderPopup(GameControl::OfferDraw)) return;
    dismissPopups();
    // Resumes the covered state and delivers a computer move held behind the popup. A repeated
    // call does no harm, since uncover() acts only on a covered game.
    uncover();
}

// Removes the popups over the game but spares a game-over popup. They are collected first, because
// removal changes the list being walked.
void GameScene::dismissPopups() {
    std::vector<RefPtr<Node>> popups;
    for (const auto& child : getChildren())
        if (dynamic_cast<PopupLayer*>(child.get()) && !dynamic_cast<GameOverLayer*>(child.get())) popups.push_back(child);
    for (auto& popup : popups) popup->removeFromParent();
}

EndReason GameScene::moveEndReason() const {
    std::vector<std::pair<int, int>> cells;
    cells.reserve(moves.size());
    for (const PieceMove& m : moves) cells.emplace_back(m.from, m.to);
    const std::vector<ShownMove> shown = shownMoves(cells, Notation::Iccs, startFen);
    // The reason counts only if the list builder could follow all the moves and its last entry
    // ends the game. Otherwise no reason is given.
    if (shown.size() != moves.size() || shown.empty() || !shown.back().ends()) return EndReason::None;
    return shown.back().reason;
}

void GameScene::refreshLevelPanel() {
    // The label exists only against the computer, where there is a level panel.
    if (!rateLabel) return;
    std::uint32_t played = 0, wins = 0;
    Player::getPlayInfo(level, played, wins);
    rateLabel->setString(levelRateText(played, Player::winRatePercent(played, wins)));
}

bool GameScene::allowsUnderPopup(GameControl control) const {
    // The question goes to the state below the popup. With the pause popup open over a thinking
    // computer, Resign is therefore allowed and a draw offer is not.
    return responseUnderPopup(control, state, coveredFrom) == Response::Act;
}

void GameScene::resign() {
    if (!allowsUnderPopup(GameControl::Resign)) return;
    // The win goes to the side opposite the one resigning.
    endByDecision(resigningSideIsBlack() ? ep_red_win : ep_black_win, EndReason::Resignation);
}

void GameScene::agreeDraw() {
    if (!allowsUnderPopup(GameControl::OfferDraw)) return;
    endByDecision(ep_draw, EndReason::Agreement);
}

void GameScene::endByDecision(epresult result, EndReason reason) {
    // A computer move or a hint on its way is not shown; a hint not shown costs nothing.
    computer.cancel();
    dismissPopups();
    cancelSelect();
    // There is no effect to play, but conclude() accepts only a decided state, so the game passes
    // through this one. Leaving Covered also means that a move still held is not delivered. Result
    // and reason must be set before over(), as the record is built from them there.
    state = PlayState::EndingEffect;
    endingResult = result;
    endingReason = reason;
    over(result);
}

void GameScene::over(epresult result) {
    // A game already recorded, for example when the app went to the background, skips this and
    // only shows its result.
    if (state == PlayState::EndingEffect || state == PlayState::ReliveOffer) {
        endingResult = result;
        conclude();
    }
    showGameOver();
}

void GameScene::showGameOver() {
    // Over alone is not enough, since discard() also sets it for a game without a result.
    if (state != PlayState::Over || endingResult == ep_none) return;
    // More than one path leads here, so a popup already on the screen is left as the only one.
    for (const auto& child : getChildren())
        if (dynamic_cast<GameOverLayer*>(child.get())) return;
    const Outcome o = outcomeOf(endingResult, moves.size() + (startBlack ? 1 : 0));
    GameOverLayer::Ending ending{mode, level, playerFirst, o.blackWon, o.decisive, blackTime, redTime};
    ending.reason = endingReason;
    ending.setUp = isSetUp();
    if (auto layer = GameOverLayer::create(ending)) addChild(layer, kPopupZ);
}

// ---- buttons ----------------------------------------------------------------------------------

void GameScene::coinBtnTouchUpInside(Ref*, ControlEvent) {
    if (!allows(GameControl::Coin)) return;
    CommonUtils::playClickSound();
    auto shop = ShopLayer::create();
    if (!shop) return;
    cover();
    shop->onClose = [this] { uncover(); };
    addChild(shop, kPopupZ);
}

void GameScene::pauseBtnTouchUpInside(Ref*, ControlEvent) {
    if (!allows(GameControl::Pause)) return;
    CommonUtils::playClickSound();
    auto layer = PauseLayer::create();
    if (!layer) return;
    cover();
    layer->onClose = [this] { uncover(); };
    addChild(layer, kPopupZ);
}

void GameScene::adsBtnTouchUpInside(Ref*, ControlEvent) {
    if (!allows(GameControl::Video)) return;
    CommonUtils::playClickSound();
    AdUtils::videoShow();
}

void GameScene::levelInfoBtnTouchUpInside(Ref*, ControlEvent) {
    if (!allows(GameControl::LevelPanel)) return;
    CommonUtils::playClickSound();
    // The settings are copied because the lambda runs from the statistics screen, when this scene
    // may be gone; it must not capture this.
    const int m = mode, l = level;
    const std::string fen = startFen;
    const bool red = playerFirst;
    // The game has stored itself as it leaves; coming back continues it (a set-up game without
    // a move yet starts again from its position).
    Navigation::forward(StatisticsScene::create([m, l, fen, red] {
        RefPtr<GameScene> back = fen.empty() ? GameScene::create(m, l) : GameScene::continueSetup();
        if (!back && !fen.empty()) back = GameScene::createFromSetup(m, l, fen, red);
        Navigation::back(back);
    }));
}

void GameScene::propsBtnTouchUpInside(Ref* sender, ControlEvent) {
    auto* button = dynamic_cast<Node*>(sender);
    if (!button) return;
    const int tag = button->getTag();
    // Help is dealt with before the turn check below, since sharing the position is also allowed
    // while the computer thinks.
    if (tag == kPropHelp) {
        if (!allows(GameControl::Help)) return;
        CommonUtils::playClickSound();
        shareHelp(button->getParent()->convertToWorldSpace(button->getPosition()));
        return;
    }
    if (tag != kPropUndo && tag != kPropHint) return;
    if (!allows(tag == kPropUndo ? GameControl::Undo : GameControl::Hint)) return;
    // Also refused while the computer is to move: a take-back or a hint then would act for
    // the wrong side.
    if (isAITurn()) return;
    CommonUtils::playClickSound();
    if (mode == kModeTwoPlayers) {
        if (tag == kPropUndo) {
            undo();
            storeAfterTakeBack();
        } else {
            aimove(true);
        }
        return;
    }
    int count = tag == kPropUndo ? Player::getUndos() : Player::getHints();
    if (count <= 0) {
        auto buy = PropsPurchaseLayer::create(tag == kPropUndo ? PropsPurchaseLayer::kKindUndo : PropsPurchaseLayer::kKindHint);
        if (!buy) return;
        cover();
        buy->onClose = [this] { uncover(); };
        addChild(buy, kPopupZ);
        return;
    }
    if (tag == kPropUndo) {
        // The prop is paid for before anything is taken back, and a payment that fails leaves the
        // game unchanged.
        if (!Player::changeUndos(-1)) return;
        CommonUtils::useLog("Undo", 1);
        ++undosUsed;
        // Two take-backs remove the computer's answer and the player's own move, so the player is
        // to move again. With the player as Black and three moves made, the computer's opening
        // move remains, and undo() then switches the button off.
        undo();
        undo();
        storeAfterTakeBack();
    } else {
        // Charged when its move is shown (onComputerMove).
        aimove(true);
    }
}

// Draws the board's pieces into a texture, lays that over a fresh picture of the empty board and
// hands the result to shareCard().
void GameScene::shareHelp(Vec2 buttonWorld) {
    Node* layer = board->getBoardLayer();
    const Size ls = layer->getContentSize();
    auto boardShot = RenderTexture::create(static_cast<int>(ls.width), static_cast<int>(ls.height));
    if (!boardShot) return;
    Vec2 home = layer->getPosition();
    // The layer is moved for the drawing because the texture begins at its own corner, while the
    // layer's usual place is relative to the board.
    layer->setPosition(ls.width / 2, ls.height / 2);  // its anchor is its middle
    bool drawn = boardShot->beginWithClear(0, 0, 0, 0);
    if (drawn) {
        boardShot->drawNode(layer);
        boardShot->end();
    }
    // The layer goes back to its place before the early return, so the board on the screen stays
    // right even when nothing could be drawn.
    layer->setPosition(home);
    if (!drawn) return;

    auto boardImage = Sprite::createWithFrameName(BoardView::boardFrameName());
    auto picture = Sprite::createWithTexture(boardShot->getTexture());
    picture->setPosition(boardImage->getContentSize().width / 2, boardImage->getContentSize().height / 2);
    boardImage->addChild(picture);
    board->addFileLabelsTo(boardImage.get());
    shareCard({Size(788, 1260), 50, 560}, boardImage, buttonWorld);
}
