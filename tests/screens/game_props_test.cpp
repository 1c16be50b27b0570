// The game scene's buttons and events through taps: the Hint and Undo props and their badges,
// the coin button following "CoinChanged", the first-time help, the level panel's way to the
// statistics and back, saving on "ApplicationEnterBackground", and leaving while the computer
// thinks.
#include "tests/screens/game_support.h"

#include "Classes/scenes/ComputerMove.h"
#include "Classes/scenes/StatisticsScene.h"
#include "platform/ui/Scale9Sprite.h"

using namespace plat;
using namespace game_support;

using GameProps = GameFixture;

namespace {

// Returns null when no node has that name. Otherwise it takes the badge's first child and casts it
// unchecked, so the count label has to stay the first child.
Label* badgeLabel(ScreenDriver& d, const char* badge) {
    Node* b = d.findByName(badge);
    return b ? static_cast<Label*>(b->getChildren().front().get()) : nullptr;
}

}  // namespace

// Starts with exactly one hint, so the first tap spends the last one and the second tap meets an
// empty counter. The search runs on after the tap, which is why the count is read both before and
// after the move appears.
TEST_F(GameProps, HintPlaysThePlayersMoveAndTheComputerAnswers) {
    ASSERT_TRUE(Player::changeHints(1));
    openLevel(1);
    waitForPlay();
    GameScene* g = game();
    EXPECT_EQ(badgeLabel(d, "HintBadge")->getString(), "1");
    ASSERT_TRUE(d.tap(d.findByName("HintButton")));
    EXPECT_TRUE(g->isThinking());
    EXPECT_EQ(Player::getHints(), 1) << "paid for when its move is shown";
    ASSERT_TRUE(d.waitUntil([&] { return !g->getMoves().empty(); }, 30));
    EXPECT_EQ(Player::getHints(), 0);
    EXPECT_EQ(g->getHintsUsed(), 1);
    EXPECT_EQ(badgeLabel(d, "HintBadge")->getString(), "0") << "the badge follows HintChanged";
    ASSERT_TRUE(waitSettled(30));
    // One move is the player's, found by the hint, and the other is the computer's reply.
    EXPECT_EQ(g->getMoves().size(), 2u) << "the hint is played and answered";
    // No hint left: the purchase popup of kind 1, nothing played.
    ASSERT_TRUE(d.tap(d.findByName("HintButton")));
    auto* buy = d.find<PropsPurchaseLayer>();
    ASSERT_NE(buy, nullptr);
    EXPECT_EQ(buy->getKind(), PropsPurchaseLayer::kKindHint);
    EXPECT_TRUE(g->isPaused());
    // Gives a search or a move wrongly started behind the popup a second to show itself before the
    // two checks below.
    d.advance(1);
    EXPECT_EQ(g->getMoves().size(), 2u);
    EXPECT_FALSE(g->isThinking());
}

// Both counters are at zero throughout, so the taps work only because this mode neither asks for
// props nor charges for them.
TEST_F(GameProps, TwoPlayerHintAndUndoAreFree) {
    ASSERT_TRUE(d.show(GameScene::create(GameScene::kModeTwoPlayers, 1)));
    waitForPlay();
    GameScene* g = game();
    EXPECT_EQ(d.findByName("HintBadge"), nullptr) << "no badges for two players";
    // Here n is the length the move list must reach. A hint plays one move for the side whose turn
    // it is and nothing answers it, so each tap adds one. The next tap waits until the board has
    // settled.
    for (size_t n = 1; n <= 2; ++n) {
        ASSERT_TRUE(d.tap(d.findByName("HintButton")));
        ASSERT_TRUE(d.waitUntil([&] { return g->getMoves().size() == n && !g->isAnimating(); }, 30));
        ASSERT_TRUE(waitSettled(5));
    }
    EXPECT_FALSE(g->isBlackTurn()) << "one move for each side";
    ASSERT_TRUE(d.tap(d.findByName("UndoButton")));
    // Undo takes back a single move here, from two to one.
    EXPECT_EQ(g->getMoves().size(), 1u);
    EXPECT_EQ(Player::getHints(), 0);
    EXPECT_EQ(Player::getUndos(), 0);
    EXPECT_EQ(g->getHintsUsed(), 0);
}

TEST_F(GameProps, BadgesAndCoinButtonFollowTheCounters) {
    ASSERT_TRUE(d.show(GameScene::create(GameScene::kModeComputer, 1)));
    // Looks the badge up again on each call, so it reads the width as it is after the latest
    // change.
    auto badgeWidth = [&] { return static_cast<Scale9Sprite*>(d.findByName("UndoBadge"))->getPreferredSize().width; };
    EXPECT_FLOAT_EQ(badgeWidth(), 36) << "a short count keeps the badge's least width";
    ASSERT_TRUE(Player::changeUndos(123));
    EXPECT_EQ(badgeLabel(d, "UndoBadge")->getString(), "123");
    // Past the least width, the badge is as wide as its text plus 12.
    EXPECT_FLOAT_EQ(badgeWidth(), badgeLabel(d, "UndoBadge")->getContentSize().width + 12);

    auto* coin = static_cast<ControlButton*>(d.findByName("CoinButton"));
    const float before = coin->getContentSize().width;
    EXPECT_EQ(coin->getTitleLabel()->getString(), "10000");
    // The reward reaches the game some time after this call, hence the wait for the floating
    // label. It adds 1200 coins: 10000 becomes 11200.
    d.rewardVideoFromJavaThread();
    ASSERT_TRUE(d.waitUntil([&] { return d.findByName("CoinDelta") != nullptr; }, 2));
    EXPECT_EQ(static_cast<Label*>(d.findByName("CoinDelta"))->getString(), "1200");
    EXPECT_EQ(coin->getTitleLabel()->getString(), "11200");
    d.advance(0.5f);
    EXPECT_EQ(d.findByName("CoinDelta"), nullptr) << "the floating difference goes";
    EXPECT_FLOAT_EQ(coin->getTitleLabel()->getScale(), 1.0f);
    ASSERT_TRUE(Player::changeCoins(90000));
    d.advance(0.3f);
    // 11200 + 90000 = 101200, one digit more than before, which is what makes the button wider
    // than the width kept in "before".
    EXPECT_EQ(coin->getTitleLabel()->getString(), "101200");
    EXPECT_GT(coin->getContentSize().width, before) << "the button grows with its title";
    // The position is the button's centre, so half the width plus 10 puts the left edge at 10 for
    // any width: a width of 100 gives 60, a width of 140 gives 80.
    EXPECT_FLOAT_EQ(coin->getPositionX(), coin->getContentSize().width / 2 + 10) << "its left edge stays";
}

// Both games run on the same store. The help opens when the first start effect ends and pauses the
// game; the second game passes the same point without it.
TEST_F(GameProps, HelpShowsAtTheFirstGameOnly) {
    ASSERT_TRUE(d.show(GameScene::create(GameScene::kModeTwoPlayers, 1)));
    GameScene* g = game();
    EXPECT_EQ(d.find<HelpLayer>(), nullptr) << "not over the start effect";
    ASSERT_TRUE(d.waitUntil([&] { return !g->isStopped(); }, 5));
    ASSERT_NE(d.find<HelpLayer>(), nullptr);
    EXPECT_TRUE(g->isPaused());
    const float red = g->getRedTime();
    d.advance(1);
    // Compared exactly, since a paused clock must not move at all during the second that has
    // passed.
    EXPECT_EQ(g->getRedTime(), red) << "the clocks wait under the help";
    d.tap(d.find<HelpLayer>()->getCloseButton());
    ASSERT_TRUE(d.waitUntil([&] { return !g->isPaused(); }, 2));
    ASSERT_TRUE(d.show(GameScene::create(GameScene::kModeTwoPlayers, 1)));
    ASSERT_TRUE(d.waitUntil([&] { return !game()->isStopped(); }, 5));
    EXPECT_EQ(d.find<HelpLayer>(), nullptr);
    EXPECT_FALSE(game()->isPaused());
}

TEST_F(GameProps, BackgroundSavesAndLeavingBeforeAMoveWritesNothing) {
    ASSERT_TRUE(d.show(GameScene::create(GameScene::kModeComputer, 2)));
    waitForPlay();
    ASSERT_TRUE(d.show(MenuScene::create()));
    EXPECT_TRUE(snapshotOf(GameScene::kModeComputer, 2).isNull()) << "no move, no snapshot";

    ASSERT_TRUE(d.show(GameScene::create(GameScene::kModeTwoPlayers, 1)));
    waitForPlay();
    playTaps({4, 6}, {4, 5});
    ASSERT_TRUE(waitSettled(3));
    d.enterBackground();
    // Read while the game scene is still running, so only the background event can have stored
    // this move.
    Value stored = snapshotOf(GameScene::kModeTwoPlayers, 1);
    ASSERT_FALSE(stored.isNull()) << "saved on the background event, still in the game";
    std::vector<std::string> f = fields(decryptedHeader(stored));
    ASSERT_EQ(f.size(), 7u);
    // The first header field is the mode, which is 0 in games against the computer.
    EXPECT_EQ(f[0], "1");
    // A stored snapshot holds the header and then the list of encrypted moves. A cell is written
    // as row * 9 + column: {4, 6} is 6 * 9 + 4 = 58 and {4, 5} is 5 * 9 + 4 = 49.
    EXPECT_EQ(CommonUtils::decrypt(stored.asValueVector()[1].asValueVector()[0].asString()), "58,49");
    d.enterForeground();
    EXPECT_NE(game(), nullptr);
}

TEST_F(GameProps, LevelPanelGoesToTheStatisticsAndBackToTheSameGame) {
    openLevel(1);
    waitForPlay();
    ASSERT_TRUE(playAnyMove());
    ASSERT_TRUE(waitSettled(30));
    // Counted once the computer has answered, so no move can slip in between the count and the
    // tap. The scene is replaced on the way, so game() is asked again afterwards instead of
    // keeping a pointer.
    const size_t moves = game()->getMoves().size();
    ASSERT_TRUE(d.tap(d.findByName("LevelButton")));
    ASSERT_TRUE(d.waitForScene<StatisticsScene>());
    ASSERT_TRUE(d.tap(d.findByName("backBtn")));
    ASSERT_TRUE(d.waitForScene<GameScene>());
    EXPECT_EQ(game()->getMoves().size(), moves) << "leaving stored the game and the new scene continues it";
    EXPECT_EQ(game()->getLevel(), 1);
}

TEST_F(GameProps, LeavingWhileTheComputerThinksDropsItsMove) {
    // Red (the computer) at level 10 in a position the book does not know: a long search.
    InfoUtils::getInstance()->setValueForKey(store::kGroupGame, GameScene::snapshotKey(0, 10),
                                             makeSnapshot("0|10|0|0.0|0.0|0|0", {"54,45", "35,44", "45,36", "44,53"}));
    ASSERT_TRUE(d.show(GameScene::create(GameScene::kModeComputer, 10)));
    waitForPlay();
    ASSERT_TRUE(d.waitUntil([&] { return game()->isThinking(); }, 2));
    EXPECT_FALSE(game()->getPropButton(GameScene::kPropUndo)->isEnabled());
    ASSERT_TRUE(d.tap(d.findByName("PauseButton")));
    // Lets the pause popup finish opening before its Home button is tapped.
    d.advance(0.3f);
    ASSERT_TRUE(d.tap(d.findByName("HomeButton", d.find<PauseLayer>())));
    ASSERT_TRUE(d.waitForScene<MenuScene>());
    EXPECT_EQ(ComputerMove::pendingCount(), 0);
    // The two entries are the header and the move list, not two moves.
    EXPECT_EQ(snapshotOf(GameScene::kModeComputer, 10).asValueVector().size(), 2u) << "the game is kept";
    // The next game starts at once and hears nothing of the old search.
    ASSERT_TRUE(d.tap(d.scene<MenuScene>()->getStartButton(MenuScene::kTagVSPlayer)));
    // The short limit matters: a new scene that waited for the abandoned search to finish would
    // miss it.
    ASSERT_TRUE(d.waitForScene<GameScene>(1));
    waitForPlay();
    // Time for a late result to arrive. This game has no moves of its own, so a stray one would
    // show in the empty list.
    d.advance(1);
    EXPECT_TRUE(game()->getMoves().empty());
}

TEST_F(GameProps, RepeatedShufflesEndInADraw) {
    ASSERT_TRUE(d.show(GameScene::create(GameScene::kModeTwoPlayers, 1)));
    waitForPlay();
    GameScene* g = game();
    // Remembers how many effects have started so far, so that only a sound from the shuffling
    // counts as the draw's.
    const size_t mark = AudioEngine::startedEffects().size();
    // Both left rooks step out and back until the repetition rule ends the game.
    const std::pair<Cell, Cell> cycle[] = {{{0, 9}, {0, 8}}, {{0, 0}, {0, 1}}, {{0, 8}, {0, 9}}, {{0, 1}, {0, 0}}};
    // Four moves bring the rooks back to where they began, so 24 allows six rounds. The limit
    // makes a missing repetition rule fail the check after the loop instead of looping forever.
    for (int ply = 0; ply < 24 && !g->isEnding() && !g->isStopped(); ++ply) {
        playTaps(cycle[ply % 4].first, cycle[ply % 4].second);
        ASSERT_TRUE(d.waitUntil([&] { return !g->isAnimating(); }, 2));
        // Once the game is ending there is no next turn to wait for.
        if (!g->isEnding()) {
            ASSERT_TRUE(waitSettled(3));
        }
    }
    ASSERT_TRUE(g->isEnding());
    EXPECT_NE(d.findByName("draw.csb"), nullptr);
    EXPECT_TRUE(soundStartedSince(mark, "draw"));
    ASSERT_TRUE(d.waitUntil([&] { return d.find<GameOverLayer>() != nullptr; }, 5));
    EXPECT_EQ(d.find<ReliveLayer>(), nullptr) << "no relive after a draw";
    ASSERT_EQ(Player::getRecordGame().size(), 1u);
    // Field 5 of the header is the result, and 2 stands for a draw.
    EXPECT_EQ(fields(decryptedHeader(Player::getRecordGame()[0]))[5], "2");
    ASSERT_TRUE(d.waitUntil([&] { return d.findByName("Stamp")->isVisible(); }, 2));
    EXPECT_FLOAT_EQ(d.findByName("Stamp")->getPositionX(), GameOverLayer::kPanelWidth / 2) << "the draw stamp is centred";
}

TEST_F(GameProps, GameOverPanelsFollowModeAndResult) {
    // Each case gives the popup's input and the layout expected from it. When "decisive" is false
    // the game is a draw, and the stamp belongs in the centre.
    struct Case {
        int mode;
        bool blackWon, decisive;
        float height;
        bool bar;
        int stampSide;  // -1 left (black), 0 centre, 1 right (red)
    } cases[] = {
        {GameScene::kModeTwoPlayers, true, true, GameOverLayer::kHeightTwoPlayers, false, -1},
        {GameScene::kModeTwoPlayers, false, true, GameOverLayer::kHeightTwoPlayers, false, 1},
        {GameScene::kModeComputer, false, false, GameOverLayer::kHeightComputer, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode << c.blackWon << c.decisive);
        ASSERT_TRUE(d.show(GameScene::create(c.mode, 1)));
        // The popup is built straight from a result and laid over a fresh game, so no game has to
        // be played to its end for each case.
        auto layer = GameOverLayer::create({c.mode, 1, true, c.blackWon, c.decisive, 0, 0});
        ASSERT_NE(layer, nullptr);
        game()->addChild(layer, 100);
        // Long enough for the stamp to reach its full size and for the light to be removed, both
        // checked below.
        d.advance(1);
        EXPECT_FLOAT_EQ(layer->getPanel()->getContentSize().height, c.height);
        EXPECT_EQ(d.findByName("PlayInfoBar", layer.get()) != nullptr, c.bar);
        EXPECT_EQ(layer->getCloseButton(), nullptr);
        Node* stamp = d.findByName("Stamp", layer.get());
        ASSERT_TRUE(stamp->isVisible());
        EXPECT_FLOAT_EQ(stamp->getScale(), 1.0f);
        const float mid = GameOverLayer::kPanelWidth / 2, x = stamp->getPositionX();
        // Turns the position into a side, with one unit of tolerance around the middle: mid + 0.5
        // still counts as centre (0), while mid + 2 is right (1).
        EXPECT_EQ(x < mid - 1 ? -1 : x > mid + 1 ? 1 : 0, c.stampSide);
        EXPECT_EQ(d.findByName("StampLight", layer.get()), nullptr) << "the light twin fades and goes";
    }
}
