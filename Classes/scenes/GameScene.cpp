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
#include "Classes/data/InfoUtils.h"
#include "Classes/data/Player.h"
#include "Classes/data/StoreKeys.h"
#include "Classes/popups/GameOverLayer.h"
#include "Classes/popups/HelpLayer.h"
#include "Classes/popups/LocalizedFormat.h"
#include "Classes/popups/PauseLayer.h"
#include "Classes/popups/PropsPurchaseLayer.h"
#include "Classes/popups/ReliveLayer.h"
#include "Classes/popups/ShopLayer.h"
#include "Classes/popups/SpriteButton.h"
#include "Classes/scenes/Navigation.h"
#include "Classes/scenes/ShareCard.h"
#include "Classes/scenes/StatisticsScene.h"
#include "platform/base/Application.h"
#include "platform/base/FileUtils.h"
#include "platform/scene/Director.h"
#include "platform/scene/EventDispatcher.h"
#include "platform/scene/InstantActions.h"
#include "platform/scene/IntervalActions.h"
#include "platform/ui/ClippingRectangleNode.h"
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
constexpr int kReliveTakeBacks = 6;

bool endsGame(epresult r) { return r >= ep_mate && r <= ep_draw; }

EventDispatcher* dispatcher() { return Director::getInstance()->getEventDispatcher(); }

RefPtr<Label> makeLabel(const std::string& text, float size, ColorRGBA color) {
    auto l = Label::createWithSystemFont(text, CommonUtils::getSystemFont(), size);
    l->setTextColor(color);
    return l;
}

// Whole decimal number of a text (optional minus sign, digits, nothing else).
bool parseInt(const std::string& s, int& out) {
    if (s.empty() || s.size() > 11) return false;
    char* end = nullptr;
    long v = std::strtol(s.c_str(), &end, 10);
    if (*end != '\0' || v < INT32_MIN || v > INT32_MAX) return false;
    out = static_cast<int>(v);
    return true;
}

bool parseSeconds(const std::string& s, float& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    float v = std::strtof(s.c_str(), &end);
    if (*end != '\0' || !std::isfinite(v) || v < 0) return false;
    out = v;
    return true;
}

std::vector<std::string> split(const std::string& text, char sep) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        size_t p = text.find(sep, start);
        parts.push_back(text.substr(start, p == std::string::npos ? std::string::npos : p - start));
        if (p == std::string::npos) break;
        start = p + 1;
    }
    return parts;
}

}  // namespace

// ---- creation ---------------------------------------------------------------------------------

RefPtr<GameScene> GameScene::create(int mode, int level) {
    RefPtr<GameScene> scene(new GameScene());
    scene->mode = mode;
    scene->level = level;
    return scene->init() ? scene : nullptr;
}

std::string GameScene::snapshotKey(int mode, int level) {
    if (mode == kModeTwoPlayers) return store::kTwoPlayerSnapshot;
    return store::entryKeyForLevel(store::kLevelSnapshotPrefix, level);
}

bool GameScene::init() {
    if (!Scene::init()) return false;
    if (mode != kModeComputer && mode != kModeTwoPlayers) return false;
    if (mode == kModeTwoPlayers) level = 1;
    if (level < 1 || level > kMaxLevel) return false;
    setName("GameScene");

    playerFirst = mode == kModeTwoPlayers ? true : Player::isFirst(level);
    thinking = ending = animating = paused = false;
    stopped = true;
    blackTime = redTime = 0;
    undosUsed = hintsUsed = 0;

    auto view = BoardView::create();
    if (!view) return false;
    board = view.get();
    addChild(view, 0);

    readSnapshot();
    layout();

    auto touch = TouchListener::create();
    touch->setSwallowing(true);
    touch->onTouchBegan = [this](Touch* t, Event*) { return onTouchBegan(t); };
    touch->onTouchMoved = [this](Touch* t, Event*) { onTouchMoved(t); };
    touch->onTouchEnded = [this](Touch* t, Event*) { onTouchEnded(t); };
    touch->onTouchCancelled = [this](Touch* t, Event*) { onTouchEnded(t); };
    dispatcher()->addListenerForNode(touch, board->getBoardLayer());

    auto listen = [this](const char* name, std::function<void()> f) {
        dispatcher()->addListenerForNode(EventListenerCustom::create(name, [f](CustomEvent*) { f(); }), this);
    };
    listen("CoinChanged", [this] { refreshCoins(); });
    listen("UndoChanged", [this] { refreshBadge(kPropUndo); });
    listen("HintChanged", [this] { refreshBadge(kPropHint); });
    listen("ApplicationEnterBackground", [this] { save(); });
    return true;
}

void GameScene::readSnapshot() {
    Value snapshot = InfoUtils::getInstance()->valueForKey(store::kGroupGame, snapshotKey(mode, level));
    if (snapshot.getType() != Value::Type::VECTOR) return;
    const ValueVector& entries = snapshot.asValueVector();
    if (entries.size() != 2 || entries[1].getType() != Value::Type::VECTOR) return;
    for (const Value& text : entries[1].asValueVector()) {
        if (text.getType() != Value::Type::STRING) continue;
        std::string plain = CommonUtils::decrypt(text.asString());
        size_t comma = plain.find(',');
        if (comma == std::string::npos) continue;
        PieceMove m;
        if (!parseInt(plain.substr(0, comma), m.from) || !parseInt(plain.substr(comma + 1), m.to)) continue;
        if (m.from < 0 || m.from >= BoardView::kCells || m.to < 0 || m.to >= BoardView::kCells) continue;
        pendingMoves.push_back(m);
    }
    if (pendingMoves.empty() || entries[0].getType() != Value::Type::STRING) return;
    // The header is taken whole or not at all: seven fields naming this mode and level.
    std::vector<std::string> f = split(CommonUtils::decrypt(entries[0].asString()), '|');
    int m = 0, l = 0, undos = 0, hints = 0;
    float black = 0, red = 0;
    if (f.size() != 7 || !parseInt(f[0], m) || !parseInt(f[1], l) || m != mode || l != level) return;
    if (!parseSeconds(f[3], black) || !parseSeconds(f[4], red) || !parseInt(f[5], undos) || !parseInt(f[6], hints))
        return;
    if (mode == kModeComputer) playerFirst = f[2] == "1";
    blackTime = black;
    redTime = red;
    undosUsed = undos < 0 ? 0 : undos;
    hintsUsed = hints < 0 ? 0 : hints;
}

// ---- layout -----------------------------------------------------------------------------------

void GameScene::layout() {
    const Size size = getContentSize();
    const float W = size.width, H = size.height, T = CommonUtils::designMarginTop();

    // 1. Background.
    auto clip = ClippingRectangleNode::create(Rect(0, 0, W, H));
    auto bg = Sprite::createWithFrameName("game-bg.png");
    Size bs = bg->getContentSize();
    if (bs.height > 0 && bs.width > 0) {
        float s = H / bs.height;
        if (bs.width * s < W) s *= W / (bs.width * s);
        bg->setScale(s);
        bg->setPosition(W / 2, H - bs.height * s / 2);
    }
    clip->addChild(bg);
    addChild(clip, -9);

    // 2. Coin button.
    auto coinTitle = Label::createWithSystemFont(std::to_string(Player::getCoins()), CommonUtils::getSystemFont(), 36);
    auto coinBg = Scale9Sprite::createWithFrameName("game-coin.png", Rect(61, 29, 1, 2));
    auto coin = ControlButton::create(coinTitle, coinBg);
    coin->setName("CoinButton");
    coin->addHandler(this, [this](Ref* s, ControlEvent e) { coinBtnTouchUpInside(s, e); }, ControlEvent::TOUCH_UP_INSIDE);
    addChild(coin, 10);
    coinButton = coin.get();
    shownCoins = Player::getCoins();

    // 3. Pause button.
    auto pause = createSpriteButton("game-pause.png", 1.5f);
    Size pauseSize = pause->getContentSize();
    Size pauseImage(pauseSize.width / 1.5f, pauseSize.height / 1.5f);
    pause->setPosition(W - pauseImage.width / 2 - 10, H - pauseImage.height / 2 - 10 - T);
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
        icon->setPosition(300 / 2.0f - lw / 2 - 5, 29);
        label->setPosition(icon->getPositionX() + iw / 2 + lw / 2 + 10, 29);
        video->addChild(icon);
        video->addChild(label);
        video->setPosition(pause->getPositionX() - pauseSize.width / 2 - 150 - 20, H - 29 - 11 - T);
        video->setName("VideoButton");
        video->addHandler(this, [this](Ref* s, ControlEvent e) { adsBtnTouchUpInside(s, e); }, ControlEvent::TOUCH_UP_INSIDE);
        addChild(video, 10);
        videoButton = video.get();
    }

    // 5. Board, centred.
    board->setPosition(W / 2, H / 2);
    const Size boardSize = board->getContentSize();
    const Vec2 centre = board->getPosition();
    const float bw = boardSize.width, bh = boardSize.height;

    // 6. Player boxes with the turn indicators.
    const float boxY = centre.y + bh / 2 + 58 + 15;
    auto makeBox = [&](float x, const char* picture, Node*& indicator, const char* name) {
        auto box = Scale9Sprite::createWithFrameName("game-player-box.png", Rect(19, 19, 2, 2));
        box->setPreferredSize({kBoxSize, kBoxSize});
        box->setAnchorPoint({0.5f, 0.5f});
        box->setPosition(x, boxY);
        box->setName(name);
        auto pic = Sprite::createWithFrameName(picture);
        pic->setPosition(kBoxSize / 2, kBoxSize / 2);
        box->addChild(pic);
        auto ind = TimelineLoader::createNode("player.csb");
        auto timeline = TimelineLoader::createTimeline("player.csb");
        ind->setPosition(kBoxSize / 2, kBoxSize / 2);
        ind->setVisible(false);
        box->addChild(ind, 1);
        ind->runAction(timeline);
        timeline->playFromFrame(0, true);
        indicator = ind.get();
        addChild(box, 1);
    };
    makeBox(centre.x - bw / 2 + 58 + 5, "game-player-black.png", blackIndicator, "BlackBox");
    makeBox(centre.x + bw / 2 - 58 - 5, "game-player-red.png", redIndicator, "RedBox");

    // 7. Name bar.
    const float barW = bw - 2 * kBoxSize - 30;
    auto bar = Scale9Sprite::createWithFrameName("game-player-box.png", Rect(19, 19, 2, 2));
    bar->setPreferredSize({barW, kBoxSize});
    bar->setAnchorPoint({0.5f, 0.5f});
    bar->setPosition(centre.x, boxY);
    bar->setName("NameBar");
    addChild(bar, 1);
    std::string blackName = mode == kModeTwoPlayers ? "BlackStone" : (playerFirst ? "AI" : "Player");
    std::string redName = mode == kModeTwoPlayers ? "WhiteStone" : (playerFirst ? "Player" : "AI");
    auto place = [&](const std::string& text, Vec2 anchor, Vec2 pos) {
        auto l = makeLabel(text, 32, kNameColor);
        l->setAnchorPoint(anchor);
        l->setPosition(pos);
        bar->addChild(l);
        return l.get();
    };
    place(localized(blackName), {0, 0}, {15, kBoxSize / 2})->setName("BlackName");
    blackClock = place(CommonUtils::formatTime(static_cast<int>(blackTime)), {0, 1}, {15, kBoxSize / 2});
    place(localized(redName), {1, 0}, {barW - 15, kBoxSize / 2})->setName("RedName");
    redClock = place(CommonUtils::formatTime(static_cast<int>(redTime)), {1, 1}, {barW - 15, kBoxSize / 2});
    blackClock->setName("BlackClock");
    redClock->setName("RedClock");
    shownBlackSeconds = static_cast<int>(blackTime);
    shownRedSeconds = static_cast<int>(redTime);

    // 8. Level panel.
    if (mode == kModeComputer) {
        std::uint32_t played = 0, wins = 0;
        Player::getPlayInfo(level, played, wins);
        int rate = played ? static_cast<int>(wins * 100.0 / played) : 0;
        auto levelText = makeLabel(popup_text::levelName(level), 32, kNameColor);
        auto rateText = makeLabel(localized("StatisticsColumn_4") + " " + std::to_string(rate) + "%", 32, kNameColor);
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
    const float xs[3] = {-bw / 2 + 60 + 3, 0, bw / 2 - 60 - 3};
    const float propY = centre.y - bh / 2 - 58 - 20;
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
        button->setPosition(centre.x + xs[tag], propY);
        button->addHandler(this, [this](Ref* s, ControlEvent e) { propsBtnTouchUpInside(s, e); },
                           ControlEvent::TOUCH_UP_INSIDE);
        addChild(button, 5);
        propButtons[tag] = button.get();
        propIcons[tag] = icon.get();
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
    propButtons[kPropUndo]->setEnabled(false);

    layoutCoinButton();
}

void GameScene::layoutCoinButton() {
    Label* title = coinButton->getTitleLabel();
    coinButton->setTitleForState(std::to_string(shownCoins), ControlState::NORMAL);
    float tw = title ? title->getContentSize().width : 0;
    Size s(tw + 153, 60);
    coinButton->setPreferredSize(s);
    const Size size = getContentSize();
    coinButton->setPosition(s.width / 2 + 10, size.height - s.height / 2 - 10 - CommonUtils::designMarginTop());
}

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
    dispatcher()->dispatchCustomEvent("UndoChanged");
    dispatcher()->dispatchCustomEvent("HintChanged");
    std::string book = FileUtils::getInstance()->fullPathOf("book");
    tavrin::start(book.c_str());
    if (BoardView::analysisFen(BoardView::kStartFen).size() == static_cast<size_t>(BoardView::kCells))
        board->placePieces(BoardView::kStartFen);
    replayPending();
    if (!playerFirst) board->setTurned(true);
}

void GameScene::replayPending() {
    for (const PieceMove& m : pendingMoves) {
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
    board->playEffect(moves.empty() ? "start.csb" : "continue.csb", [this] { startGame(); });
    BoardView::playSound("start");
}

void GameScene::startGame() {
    if (HelpLayer::neverShown()) {
        if (auto help = HelpLayer::create()) {
            paused = true;
            help->onClose = [this] { paused = false; };
            addChild(help, kPopupZ);
        }
    }
    stopped = false;
    scheduleUpdate();
    if (isAITurn()) aimove(false);
}

void GameScene::onExitTransitionDidStart() {
    Scene::onExitTransitionDidStart();
    unscheduleUpdate();
    save();
    computer.cancel();
    tavrin::end();
}

void GameScene::update(float dt) {
    if (paused || stopped) return;
    bool black = isBlackTurn();
    if (black) {
        blackTime += dt;
        int s = static_cast<int>(blackTime);
        if (s != shownBlackSeconds) {
            shownBlackSeconds = s;
            blackClock->setString(CommonUtils::formatTime(s));
        }
    } else {
        redTime += dt;
        int s = static_cast<int>(redTime);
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
    return isBlackTurn() == playerFirst;
}

// ---- selection and touches --------------------------------------------------------------------

void GameScene::select(int column, int row, bool quiet) {
    if (!isInBoard(column, row)) return;
    int index = row * 9 + column;
    Node* piece = board->pieceAt(index);
    if (board->isOwnPiece(index, isBlackTurn()) && piece && piece->isVisible()) {
        board->raise(index);
        if (!quiet && CommonUtils::getMarkAvailable()) {
            std::vector<int> targets;
            for (int mv : tavrin::allmoves(column, row)) {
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

void GameScene::discard() { stopped = true; }

bool GameScene::onTouchBegan(Touch* touch) {
    // Besides the flags of the game, the board takes no touch while an ending plays out or while
    // the computer is to move (its move follows an effect): the player moves only their own side.
    if (animating || thinking || paused || stopped || ending || isAITurn()) return false;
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
    if (index >= 0 && index != from && board->isTargetCell(index, isBlackTurn()) && !animating) {
        int code = tavrin::canmove(from % 9, from / 9, index % 9, index / 9);
        if (code > 0) {
            move(code);
        } else {
            animating = true;
            board->bounceRaised(index, [this] { animating = false; });
            BoardView::playSound("forbidden");
        }
    }
    board->hideMoveMark();
}

// ---- moves ------------------------------------------------------------------------------------

void GameScene::move(int code) {
    tavrin::move(code, [this](int mv, epresult result) { onMoveResult(mv, result); });
}

void GameScene::onMoveResult(int code, epresult result) {
    int c1 = -1, r1 = -1, c2 = -1, r2 = -1;
    if (code > 0) tavrin::mvinboard(code, c1, r1, c2, r2);
    if (result == ep_none || !isInBoard(c1, r1) || !isInBoard(c2, r2)) {
        CommonUtils::showMsg(localized("InvalidMove"), 1.5f);
        return;
    }
    const int from = r1 * 9 + c1, to = r2 * 9 + c2;
    if (result == ep_illegal) {
        if (board->getSelected() && !stopped) {
            animating = true;
            board->bounceRaised(to, [this] {
                animating = false;
                board->playEffect("check.csb");
                BoardView::playSound("king");
            });
        }
        return;
    }
    moves.push_back(board->applyMove(from, to));
    board->setLastMove(from, to);

    if (!animating && !thinking && !isAITurn() &&
        (mode == kModeTwoPlayers || moves.size() > static_cast<size_t>(playerFirst ? 0 : 1)))
        setPropIcon(kPropUndo, "game-undo.png", true);

    if (stopped || !board->getSelected()) return;
    animating = true;
    board->animateRaised(to, [this, result] { afterMove(result); });
}

void GameScene::afterMove(epresult result) {
    animating = false;
    cancelSelect();
    // Each move is stored as it lands, so a game killed without the background call (the
    // process ended by the system) is still offered to continue, lacking at most this move.
    if (!endsGame(result)) save();
    if (result == ep_move) {
        BoardView::playSound("put");
        if (isAITurn()) aimove(false);
    } else if (result == ep_check || result == ep_capture) {
        board->playResult(result, [this] {
            if (!stopped && isAITurn()) aimove(false);
        });
    } else if (endsGame(result)) {
        ending = true;
        board->playResult(result, [this, result] { afterEndingEffect(result); });
    }
}

void GameScene::afterEndingEffect(epresult result) {
    const size_t n = moves.size();
    const bool decisive = result != ep_draw;
    const bool blackWon = (result == ep_mate && n % 2 == 0) || result == ep_black_win;
    if (mode == kModeComputer && decisive && blackWon == playerFirst) {
        if (auto offer = ReliveLayer::create()) {
            paused = true;
            offer->onClose = [this, result] {
                paused = false;
                over(result);
            };
            offer->onRelive = [this] { relive(); };
            addChild(offer, kPopupZ);
            return;
        }
    }
    over(result);
}

void GameScene::relive() {
    paused = false;
    ending = false;
    for (int i = 0; i < kReliveTakeBacks; ++i) undo();
    storeAfterTakeBack();
    // After the take-backs it may be the computer's turn (a game lost by the player's own
    // repeated checks): it plays on, or the board would wait for a move nobody makes.
    if (isAITurn()) aimove(false);
}

void GameScene::aimove(bool hint) {
    if (thinking || ending) return;
    thinking = true;
    setPropIcon(kPropUndo, "game-undo-forbid.png", false);
    setPropIcon(kPropHint, "game-hint-forbid.png", false);
    int depth = level;
    if (hint && !playerFirst) depth = level + 2;
    bool asked = computer.request(depth, [this, hint](int mv) { onComputerMove(mv, hint); });
    if (!asked) {
        thinking = false;
        setPropIcon(kPropHint, "game-hint.png", true);
    }
}

void GameScene::onComputerMove(int code, bool hint) {
    thinking = false;
    if (stopped) return;
    setPropIcon(kPropHint, "game-hint.png", true);
    if (code < 1) {
        aimove(hint);
        return;
    }
    int c1, r1, c2, r2;
    tavrin::mvinboard(code, c1, r1, c2, r2);
    select(c1, r1, true);
    move(code);
    if (!hint && mode == kModeComputer) computer.ponder(level, [this] { return !paused && !stopped && !ending; });
}

void GameScene::undo() {
    if (moves.empty()) return;
    const PieceMove m = moves.back();
    if (!board->pieceAt(m.to) || board->pieceAt(m.from)) return;
    tavrin::undo();
    moves.pop_back();
    cancelSelect();
    board->undoMove(m);
    board->hideLastMove();
    if (!moves.empty()) board->setLastMove(moves.back().from, moves.back().to);
    bool none = mode == kModeComputer ? moves.size() <= static_cast<size_t>(playerFirst ? 0 : 1) : moves.empty();
    if (none) setPropIcon(kPropUndo, "game-undo-forbid.png", false);
    AudioEngine::playEffectOneByOne("undo", 1.0f);
}

// ---- stored records ---------------------------------------------------------------------------

namespace {

Value moveTexts(const std::vector<GameScene::PieceMove>& moves) {
    ValueVector list;
    list.reserve(moves.size());
    for (const auto& m : moves) list.emplace_back(CommonUtils::encrypt(std::to_string(m.from) + "," + std::to_string(m.to)));
    return Value(std::move(list));
}

}  // namespace

void GameScene::save() {
    if (stopped || moves.empty()) return;
    char header[160];
    std::snprintf(header, sizeof header, "%d|%d|%d|%f|%f|%d|%d", mode, level, playerFirst ? 1 : 0, blackTime, redTime,
                  undosUsed, hintsUsed);
    ValueVector record;
    record.emplace_back(CommonUtils::encrypt(header));
    record.push_back(moveTexts(moves));
    InfoUtils::getInstance()->setValueForKey(store::kGroupGame, snapshotKey(mode, level), Value(std::move(record)));
}

void GameScene::storeAfterTakeBack() {
    if (stopped) return;
    // Taken-back moves leave the store too, so a game killed right after an undo does not
    // come back with them; with no move left there is nothing to continue.
    if (moves.empty())
        InfoUtils::getInstance()->setValueForKey(store::kGroupGame, snapshotKey(mode, level), Value());
    else
        save();
}

void GameScene::over(epresult result) {
    stopped = true;
    ending = false;

    const size_t n = moves.size();
    const bool decisive = result != ep_draw;
    const bool blackWon = (result == ep_mate && n % 2 == 0) || result == ep_black_win;
    const int resultField = decisive ? (blackWon ? 1 : 0) : 2;
    char header[160];
    std::snprintf(header, sizeof header, "%d|%d|%d|%f|%f|%d|%lld", mode, level, playerFirst ? 1 : 0, blackTime,
                  redTime, resultField, static_cast<long long>(std::time(nullptr)));
    ValueVector record;
    record.emplace_back(CommonUtils::encrypt(header));
    record.push_back(moveTexts(moves));
    // The record goes in and the stored snapshot goes out in one write: a crash or a failed
    // write leaves the game either finished or still to continue, never both or neither.
    Player::recordGame(Value(std::move(record)), snapshotKey(mode, level));

    if (mode == kModeComputer) Player::savePlayInfo(level, decisive && blackWon != playerFirst, !decisive);

    if (auto layer = GameOverLayer::create(mode, blackWon, decisive)) addChild(layer, kPopupZ);
}

// ---- buttons ----------------------------------------------------------------------------------

void GameScene::coinBtnTouchUpInside(Ref*, ControlEvent) {
    CommonUtils::playClickSound();
    auto shop = ShopLayer::create();
    if (!shop) return;
    paused = true;
    shop->onClose = [this] { paused = false; };
    addChild(shop, kPopupZ);
}

void GameScene::pauseBtnTouchUpInside(Ref*, ControlEvent) {
    CommonUtils::playClickSound();
    auto layer = PauseLayer::create();
    if (!layer) return;
    paused = true;
    layer->onClose = [this] { paused = false; };
    addChild(layer, kPopupZ);
}

void GameScene::adsBtnTouchUpInside(Ref*, ControlEvent) {
    CommonUtils::playClickSound();
    AdUtils::videoShow();
}

void GameScene::levelInfoBtnTouchUpInside(Ref*, ControlEvent) {
    CommonUtils::playClickSound();
    const int m = mode, l = level;
    Navigation::forward(StatisticsScene::create([m, l] { Navigation::back(GameScene::create(m, l)); }));
}

bool GameScene::canUseProps() const {
    // Also refused while the computer is to move or an ending plays out: a take-back or a hint
    // then would act for the wrong side or change a game that is already decided.
    return !paused && !stopped && !animating && !thinking && !ending && !isAITurn();
}

void GameScene::propsBtnTouchUpInside(Ref* sender, ControlEvent) {
    auto* button = dynamic_cast<Node*>(sender);
    if (!button) return;
    const int tag = button->getTag();
    if (tag == kPropHelp) {
        if (paused || stopped) return;
        CommonUtils::playClickSound();
        shareHelp(button->getParent()->convertToWorldSpace(button->getPosition()));
        return;
    }
    if (tag != kPropUndo && tag != kPropHint) return;
    if (!canUseProps()) return;
    CommonUtils::playClickSound();
    if (mode == kModeTwoPlayers) {
        if (tag == kPropUndo) {
            undo();
            storeAfterTakeBack();
        } else {
            aimove(false);
        }
        return;
    }
    int count = tag == kPropUndo ? Player::getUndos() : Player::getHints();
    if (count <= 0) {
        auto buy = PropsPurchaseLayer::create(tag == kPropUndo ? PropsPurchaseLayer::kKindUndo : PropsPurchaseLayer::kKindHint);
        if (!buy) return;
        paused = true;
        buy->onClose = [this] { paused = false; };
        addChild(buy, kPopupZ);
        return;
    }
    if (tag == kPropUndo) {
        if (!Player::changeUndos(-1)) return;
        CommonUtils::useLog("Undo", 1);
        ++undosUsed;
        undo();
        undo();
        storeAfterTakeBack();
    } else {
        if (!Player::changeHints(-1)) return;
        CommonUtils::useLog("Hint", 1);
        ++hintsUsed;
        aimove(true);
    }
}

void GameScene::shareHelp(Vec2 buttonWorld) {
    Node* layer = board->getBoardLayer();
    const Size ls = layer->getContentSize();
    auto boardShot = RenderTexture::create(static_cast<int>(ls.width), static_cast<int>(ls.height));
    if (!boardShot) return;
    Vec2 home = layer->getPosition();
    layer->setPosition(ls.width / 2, ls.height / 2);  // its anchor is its middle
    bool drawn = boardShot->beginWithClear(0, 0, 0, 0);
    if (drawn) {
        boardShot->drawNode(layer);
        boardShot->end();
    }
    layer->setPosition(home);
    if (!drawn) return;

    auto boardImage = Sprite::createWithFrameName("game-chessboard.png");
    auto picture = Sprite::createWithTexture(boardShot->getTexture());
    picture->setPosition(boardImage->getContentSize().width / 2, boardImage->getContentSize().height / 2);
    boardImage->addChild(picture);
    shareCard({Size(788, 1260), 50, 560}, boardImage, buttonWorld);
}
