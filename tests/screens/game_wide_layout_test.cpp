// The wide layout of the game and the replay, as a player at a desktop meets it: in a window
// wider than tall the board stands at the left at full height and everything else beside it;
// every control there answers a tap; a game played by taps on the larger board takes the moves
// meant; and resizing the window in the middle of a game or a replay moves between the two
// layouts live, keeping the game's state, and comes back to exactly the portrait layout.
#include "tests/screens/records_support.h"

#include <cctype>
#include <map>

#include "Classes/data/GameInPlay.h"
#include "Classes/popups/PauseLayer.h"
#include "Classes/popups/ShopLayer.h"
#include "Classes/scenes/MoveListView.h"
#include "platform/ui/Control.h"
#include "platform/ui/ScrollView.h"

using namespace records_test;
using plat::Node;
using plat::Rect;
using plat::Size;

namespace {

const Size kPortrait{768, 1366};
const Size kWide{1366, 768};

Rect worldBox(const Node* n) {
    const Size s = n->getContentSize();
    const plat::Vec2 a = n->convertToWorldSpace({0, 0}), b = n->convertToWorldSpace({s.width, s.height});
    return Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
}

// What a control draws: its box less a sixth on each side (an icon button's touch area is one
// and a half times its picture, and the pause button's reaches over the screen's edge).
Rect drawn(const Rect& r) {
    const float mx = r.size.width / 6, my = r.size.height / 6;
    return Rect(r.minX() + mx, r.minY() + my, r.size.width - 2 * mx, r.size.height - 2 * my);
}

bool within(const Rect& inner, Size area) {
    return inner.minX() >= -1 && inner.minY() >= -1 && inner.maxX() <= area.width + 1 && inner.maxY() <= area.height + 1;
}

bool overlaps(const Rect& a, const Rect& b) {
    return a.minX() < b.maxX() && b.minX() < a.maxX() && a.minY() < b.maxY() && b.minY() < a.maxY();
}

// The controls a player can tap on the running scene, with the node's name.
std::vector<plat::Control*> visibleControls(ScreenDriver& d) {
    std::vector<plat::Control*> out;
    for (Node* n : d.findAll([](Node* n) { return dynamic_cast<plat::Control*>(n) && n->isVisibleInTree(); }))
        out.push_back(static_cast<plat::Control*>(n));
    return out;
}

bool onTheBoard(Node* n) {
    for (Node* p = n->getParent(); p; p = p->getParent())
        if (dynamic_cast<BoardView*>(p)) return true;
    return false;
}

// Where every named node of the scene stands (its world box), to compare two layouts; the
// board's own nodes move with the board.
std::map<std::string, std::vector<float>> places(ScreenDriver& d) {
    std::map<std::string, std::vector<float>> out;
    for (Node* n : d.findAll([](Node* n) { return !n->getName().empty() && !onTheBoard(n); })) {
        const Rect r = worldBox(n);
        out[n->getName()] = {r.minX(), r.minY(), r.size.width, r.size.height, n->isVisibleInTree() ? 1.0f : 0.0f};
    }
    return out;
}

// Nodes that change with the moves and the clocks, not with the layout: the moves' labels, the
// highlight, the clocks' texts.
bool changesWithTheGame(const std::string& name) {
    const bool moveLabel = name.size() > 4 && name.rfind("Move", 0) == 0 && std::isdigit(static_cast<unsigned char>(name[4]));
    // The turn indicators' timeline animates the "ring" inside the player boxes.
    return moveLabel || name == "MoveHighlight" || name == "BlackClock" || name == "RedClock" || name == "CoinDelta" ||
           name == "ring";
}

// Every named node stands where it stood in `before` (places() of the same layout), except those
// that change with the game.
void expectPlacesAsBefore(ScreenDriver& d, const std::map<std::string, std::vector<float>>& before) {
    auto now = places(d);
    for (const auto& [name, box] : before) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(now.count(name));
        if (changesWithTheGame(name)) continue;
        for (size_t i = 0; i < box.size(); ++i) EXPECT_NEAR(now[name][i], box[i], 0.01f) << i;
    }
}

// The board stands at the left at nearly the full height; the scene's other controls, lists
// and player boxes lie beside it, inside the screen, none over another.
void expectWideLayout(ScreenDriver& d, Node* board) {
    const Size screen = plat::Director::getInstance()->getVisibleSize();
    const Rect b = worldBox(board);
    EXPECT_GE(b.size.height, screen.height * 0.9f) << "the board at full height";
    EXPECT_LE(b.minX(), 40) << "at the left";
    std::vector<Node*> side;
    for (Node* n : d.findAll([](Node* n) {
             return n->isVisibleInTree() && (dynamic_cast<plat::Control*>(n) || dynamic_cast<MoveListView*>(n) ||
                                              n->getName() == "BlackBox" || n->getName() == "RedBox" ||
                                              n->getName() == "NameBar");
         })) {
        if (dynamic_cast<plat::Control*>(n->getParent()) || n->getParent()->getName() == "NameBar") continue;
        const Rect r = drawn(worldBox(n));
        SCOPED_TRACE(n->getName());
        EXPECT_GE(r.minX(), b.maxX()) << "beside the board";
        EXPECT_TRUE(within(r, screen));
        for (Node* other : side) {
            SCOPED_TRACE(other->getName());
            EXPECT_FALSE(overlaps(r, drawn(worldBox(other))));
        }
        side.push_back(n);
    }
    EXPECT_GE(side.size(), 8u);
}

// Taps every control of the scene that stays on it, each counted by a handler of the test:
// the tap reaches it (nothing covers it) and does what it does; a popup it opens closes by
// Escape. Returns the names of the controls that did not hear their tap.
std::vector<std::string> unreachable(ScreenDriver& d, const std::vector<std::string>& skip) {
    std::vector<std::string> out;
    for (plat::Control* control : visibleControls(d)) {
        const std::string name = control->getName();
        if (std::find(skip.begin(), skip.end(), name) != skip.end()) continue;
        if (!control->isEnabled()) continue;
        int heard = 0;
        plat::Scene* scene = d.runningScene();
        control->addHandler(scene, [&heard](plat::Ref*, plat::ControlEvent) { ++heard; },
                            plat::ControlEvent::TOUCH_UP_INSIDE);
        d.tap(control);
        d.advance(0.4f);
        if (heard != 1) out.push_back(name.empty() ? "?" : name);
        if (d.find<PopupLayer>()) {
            d.backKey();
            d.advance(0.4f);
        }
    }
    return out;
}

DriverOptions wideWindow() {
    DriverOptions options;
    options.frameSize = kWide;
    return options;
}

GameScene* twoPlayerGame(ScreenDriver& d) {
    GameScene* game = startTwoPlayerGame(d);
    if (game) d.waitUntil([&] { return !game->isAnimating(); }, 2);
    return game;
}

// A two-player game (the thirteen-ply mate) played by taps from the menu, and its replay opened
// from the history; null when a step fails.
ReplayScene* replayOfAMate(ScreenDriver& d) {
    if (!playTwoPlayerGame(d, kMateCells, nullptr)) return nullptr;
    HistoryScene* history = openHistory(d);
    if (!history || !tapRowButton(d, history, 0, true) || !d.waitForScene<ReplayScene>()) return nullptr;
    d.step(2);
    return d.scene<ReplayScene>();
}

}  // namespace

TEST(WideLayoutTest, TheGameInAWideWindowIsPlayedByTapsBesideTheBoard) {
    ScreenDriver d(wideWindow());
    GameScene* game = twoPlayerGame(d);
    ASSERT_NE(game, nullptr);
    EXPECT_TRUE(game->isWideLayout());
    EXPECT_FALSE(game->getMoveStrip()->isVisibleInTree()) << "the whole list shows instead";
    MoveListView* list = game->getSideMoveList();
    ASSERT_TRUE(list->isVisibleInTree());
    expectWideLayout(d, game->getBoard());

    // The moves land where the taps on the larger board mean them, and the list shows them all.
    ASSERT_TRUE(playByTaps(d, kMateCells));
    ASSERT_TRUE(d.waitUntil([&] { return game->isStopped() && d.findByName("Back") != nullptr; }, 20));
    EXPECT_EQ(boardLetters(game->getBoard()), lettersAfter(kMateCells, kMateCells.size() / 2));
    const std::vector<std::string> words = notationTexts(kMateCells, Notation::Wxf);
    ASSERT_EQ(list->getMoves().size(), words.size());
    for (size_t ply = 0; ply < words.size(); ++ply) {
        auto* label = dynamic_cast<plat::Label*>(list->moveLabel(ply));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getString().substr(0, words[ply].size()), words[ply]);
        EXPECT_FALSE(list->getScrollView()->clipsOut(ScreenDriver::centerOf(label))) << "the whole game in view";
    }
}

TEST(WideLayoutTest, EveryControlOfTheWideGameAndReplayAnswersATap) {
    ScreenDriver d(wideWindow());
    GameScene* game = twoPlayerGame(d);
    ASSERT_NE(game, nullptr);
    ASSERT_TRUE(playByTaps(d, {70, 67, 19, 22}));  // two moves: Undo can be tapped
    ASSERT_TRUE(d.waitUntil([&] { return !game->isAnimating(); }, 2));
    std::vector<std::string> names;
    for (plat::Control* c : visibleControls(d)) names.push_back(c->getName());
    for (const char* name : {"CoinButton", "PauseButton", "UndoButton", "HintButton", "HelpButton"})
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
    EXPECT_EQ(unreachable(d, {}), std::vector<std::string>{});
    EXPECT_EQ(d.scene<GameScene>(), game);

    // Against the computer the level panel leads to the statistics.
    ASSERT_TRUE(d.show(GameScene::create(GameScene::kModeComputer, 1)));
    game = d.scene<GameScene>();
    ASSERT_TRUE(d.waitUntil([&] { return !game->isStopped(); }, 10));
    ASSERT_TRUE(d.tap(d.findByName("LevelButton")));
    EXPECT_TRUE(d.waitForScene<StatisticsScene>());

    // The replay of the game: every control beside the board answers (Back last).
    game_in_play::clearSnapshot(GameScene::snapshotKey(1, 1));
    ASSERT_TRUE(d.show(MenuScene::create()));
    ReplayScene* replay = replayOfAMate(d);
    ASSERT_NE(replay, nullptr);
    EXPECT_TRUE(replay->isWideLayout());
    expectWideLayout(d, replay->getBoardView());
    ASSERT_TRUE(d.tap(replay->getButton(2)));
    d.advance(0.3f);
    // Back and Review leave the replay: Back is tapped last, Review has its own suite.
    EXPECT_EQ(unreachable(d, {"backBtn", "reviewBtn"}), std::vector<std::string>{});
    // The whole game's list shows beside the board, and a tap on a move goes there.
    MoveListView* list = replay->getMoveList();
    ASSERT_TRUE(d.tap(list->moveLabel(12)));
    d.step(2);
    EXPECT_EQ(replay->getMoves().size(), 13u);
    ASSERT_TRUE(d.tap(d.findByName("backBtn")));
    EXPECT_TRUE(d.waitForScene<HistoryScene>());
}

TEST(WideLayoutTest, ResizingMidGameMovesBetweenTheLayoutsAndKeepsTheGame) {
    ScreenDriver d;
    GameScene* game = twoPlayerGame(d);
    ASSERT_NE(game, nullptr);
    ASSERT_FALSE(game->isWideLayout());
    const auto portrait = places(d);
    ASSERT_TRUE(playByTaps(d, {70, 67, 19, 22}));
    ASSERT_TRUE(d.waitUntil([&] { return !game->isAnimating(); }, 2));
    d.advance(2);

    const PlayState state = game->getPlayState();
    const float red = game->getRedTime(), black = game->getBlackTime();
    d.resize(kWide);
    EXPECT_EQ(d.scene<GameScene>(), game) << "the same game, laid out again";
    EXPECT_TRUE(game->isWideLayout());
    EXPECT_NEAR(plat::Director::getInstance()->getVisibleSize().width, 1366.0f * 1366 / 768, 0.01f);
    expectWideLayout(d, game->getBoard());
    EXPECT_EQ(game->getPlayState(), state);
    EXPECT_EQ(game->getMoves().size(), 2u);
    EXPECT_GE(game->getRedTime(), red);
    EXPECT_GE(game->getBlackTime(), black);
    EXPECT_EQ(game->getSideMoveList()->getMoves().size(), 2u);

    // Play on in the wide layout, with the pause popup open while the window turns back.
    ASSERT_TRUE(playByTaps(d, {82, 65, 1, 18}));
    ASSERT_TRUE(d.waitUntil([&] { return !game->isAnimating(); }, 2));
    EXPECT_EQ(boardLetters(game->getBoard()), lettersAfter({70, 67, 19, 22, 82, 65, 1, 18}, 4));
    ASSERT_TRUE(d.tap(d.findByName("PauseButton")));
    d.advance(0.4f);
    ASSERT_NE(d.find<PauseLayer>(), nullptr);
    d.resize(kPortrait);
    EXPECT_FALSE(game->isWideLayout());
    auto* pause = d.find<PauseLayer>();
    ASSERT_NE(pause, nullptr);
    EXPECT_NEAR(ScreenDriver::centerOf(pause->getPanel()).x, 384, 0.5f) << "the popup stays centred";
    EXPECT_NEAR(pause->getContentSize().width, 768, 0.5f) << "and dims the whole screen";
    ASSERT_TRUE(d.tap(pause->getCloseButton()));
    d.advance(0.4f);
    EXPECT_EQ(d.find<PauseLayer>(), nullptr);

    // Back in portrait every node stands where it stood before, the game goes on.
    ASSERT_NO_FATAL_FAILURE(expectPlacesAsBefore(d, portrait));
    ASSERT_TRUE(playByTaps(d, {67, 31}));
    EXPECT_EQ(game->getMoves().size(), 5u);
}

TEST(WideLayoutTest, ResizingMidReplayKeepsThePositionAndThePlayback) {
    ScreenDriver d;
    ReplayScene* replay = replayOfAMate(d);
    ASSERT_NE(replay, nullptr);
    ASSERT_FALSE(replay->isWideLayout());
    const auto portrait = places(d);
    ASSERT_TRUE(d.tap(replay->getButton(1)));  // Auto
    d.advance(2.2f);
    const size_t shown = replay->getMoves().size();
    EXPECT_GE(shown, 2u);

    d.resize(kWide);
    EXPECT_TRUE(replay->isWideLayout());
    expectWideLayout(d, replay->getBoardView());
    EXPECT_TRUE(replay->isAutoPlaying()) << "playback goes on";
    EXPECT_EQ(boardLetters(replay->getBoardView()), lettersAfter(kMateCells, replay->getMoves().size()));
    d.advance(1.0f);
    EXPECT_GT(replay->getMoves().size(), shown);

    d.resize(kPortrait);
    ASSERT_TRUE(d.tap(replay->getButton(1)));  // Auto off
    ASSERT_TRUE(d.tap(replay->getFirstButton()));
    d.step(2);
    ASSERT_NO_FATAL_FAILURE(expectPlacesAsBefore(d, portrait));
}
