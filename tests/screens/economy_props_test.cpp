// Props in play, through taps: buying one prop in the purchase popup, hint, undo and relive
// against the computer, free undo and hint for two players, and the shared picture of the
// position.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <memory>

#include "Classes/data/CommonUtils.h"
#include "Classes/data/InfoUtils.h"
#include "Classes/data/Player.h"
#include "Classes/data/StoreKeys.h"
#include "Classes/engine/facade.h"
#include "Classes/popups/GameOverLayer.h"
#include "Classes/popups/HelpLayer.h"
#include "Classes/popups/PropsPurchaseLayer.h"
#include "Classes/popups/ReliveLayer.h"
#include "Classes/popups/ShopLayer.h"
#include "Classes/scenes/BoardView.h"
#include "Classes/scenes/GameScene.h"
#include "Classes/scenes/MenuScene.h"
#include "platform/video/Image.h"
#include "platform/video/sdl/SdlRenderer.h"
#include "tests/screens/economy_fixtures.h"
#include "tests/screens/game_support.h"

using namespace plat;
using economy::BridgeRecorder;
using economy::EventLog;

namespace {

// Rows run from the computer's side down, with lower-case letters for black, upper-case for red
// and a digit for a run of empty cells. startLetters() turns this into the form letters() gives,
// so the two can be compared.
const char* kStartLetters = "rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNR";

// A game at level 2 in which Red has played poorly: after these 25 plies Black (the computer)
// mates at once (found by the engine at depth 2). Cells are row × 9 + column.
const std::pair<int, int> kLostGame[] = {
    {81, 63}, {19, 82}, {70, 65}, {0, 9},   {64, 37}, {9, 10},  {88, 69}, {10, 37}, {60, 51},
    {8, 17},  {51, 42}, {33, 42}, {58, 49}, {17, 12}, {69, 80}, {12, 84}, {85, 76}, {84, 85},
    {76, 75}, {37, 39}, {65, 66}, {85, 84}, {75, 76}, {39, 66}, {63, 64},
};
// Used both for the key the stored game is filed under and for the game then started. The two must
// agree, or the game would start without finding the record.
constexpr int kLostLevel = 2;

// The store call takes a difference, not a target: going from 10000 to 399 passes -9601. A target
// equal to the balance passes 0, which must count as success too, as when openHintPurchase runs on
// a fresh profile.
void setCoins(int coins) { ASSERT_TRUE(Player::changeCoins(coins - Player::getCoins())); }

// The helpers look the scene and popups up afresh on each call and keep no pointers, so they stay
// usable after a restart or a new game within one test.
class EconomyProps : public game_support::GameFixture {
protected:
    // A game of the mode and level started directly, its start effect over and the first-time
    // help closed.
    void startGame(int mode, int level) {
        // A fatal assertion leaves only the function it stands in, so callers wrap this helper in
        // ASSERT_NO_FATAL_FAILURE to stop the test as well.
        ASSERT_TRUE(d.show(GameScene::create(mode, level)));
        ASSERT_NO_FATAL_FAILURE(waitForPlay());
    }

    // The pair is column first, then row: cell 89, the last one, gives column 8 and row 9.
    Vec2 cellPoint(int index) { return game_support::cellPoint(game(), {index % 9, index / 9}); }

    // Tests assert the result where the button has to respond and drop it where the press is
    // expected to change nothing.
    bool tapProp(int tag) { return d.tap(game()->getPropButton(tag)); }

    // The board's letters, one a cell (0 for an empty cell).
    std::string letters() {
        // An empty cell adds a zero character, so the text has one character for each cell and
        // position i is cell i. Comparing std::string objects takes the zeros into account; a C
        // string comparison would stop at the first empty cell.
        std::string out;
        for (int i = 0; i < BoardView::kCells; ++i) out += game()->getBoard()->letterAt(i);
        return out;
    }

    // Null while no purchase popup is open, which is how the tests check that it closed or never
    // appeared.
    PropsPurchaseLayer* purchase() { return d.find<PropsPurchaseLayer>(); }
    // A game at level 1 with the hint purchase popup open, 10000 coins and no hint.
    void openHintPurchase() {
        // Each call resets both counters, so a loop can call it again after a round that did buy.
        // With no hint left the press below opens the purchase instead of using a hint; a hint
        // costs 600, so a stored purchase leaves 9400.
        setCoins(10000);
        ASSERT_TRUE(Player::changeHints(-Player::getHints()));
        ASSERT_NO_FATAL_FAILURE(startGame(GameScene::kModeComputer, 1));
        ASSERT_TRUE(tapProp(GameScene::kPropHint));
        d.advance(0.3f);
        ASSERT_NE(purchase(), nullptr);
    }
    // False when the popup is still there at the time limit, so callers have to assert it.
    bool waitPurchaseClosed() { return d.waitUntil([&] { return purchase() == nullptr; }, 2); }
};

std::string startLetters() { return BoardView::analysisFen(kStartLetters); }

}  // namespace

// ---- the purchase popup ------------------------------------------------------------------------

TEST_F(EconomyProps, AnEmptyCounterOpensThePurchaseOfItsKindAndTheBoardStays) {
    // A move and its answer are needed first: with nothing to take back the undo button is off and
    // would not open the purchase.
    ASSERT_NO_FATAL_FAILURE(startGame(GameScene::kModeComputer, 1));
    ASSERT_TRUE(playAnyMove());
    ASSERT_TRUE(waitSettled());
    ASSERT_EQ(game()->getMoves().size(), 2u);
    const std::string before = letters();

    struct Case {
        int tag;
        int kind;
        const char* title;
    } cases[] = {
        {GameScene::kPropUndo, PropsPurchaseLayer::kKindUndo, "Buy 1 undo for 400 coins?"},
        {GameScene::kPropHint, PropsPurchaseLayer::kKindHint, "Buy 1 hint for 600 coins?"},
    };
    // Cancelling spends nothing and lifts the pause, so the second kind starts from the same state
    // as the first.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        ASSERT_TRUE(tapProp(c.tag));
        ASSERT_NE(purchase(), nullptr);
        EXPECT_EQ(purchase()->getKind(), c.kind);
        EXPECT_TRUE(d.hasText(c.title, purchase()));
        EXPECT_TRUE(game()->isPaused());
        EXPECT_EQ(letters(), before);
        EXPECT_EQ(game()->getMoves().size(), 2u);
        // The board under the popup takes no touch.
        d.tap(cellPoint(BoardView::kCells - 1));
        // The cell tapped is the bottom right corner, where a red rook stands at the start. A
        // touch that got through the popup could select it.
        EXPECT_EQ(game()->getBoard()->getSelected(), nullptr);

        d.advance(0.3f);
        ASSERT_TRUE(d.tap(d.findByName("cancel", purchase())));
        ASSERT_TRUE(waitPurchaseClosed());
        EXPECT_FALSE(game()->isPaused());
        EXPECT_EQ(Player::getCoins(), 10000);
    }
}

TEST_F(EconomyProps, BuyingOnePropWithEnoughAndWithTooFewCoins) {
    ASSERT_NO_FATAL_FAILURE(startGame(GameScene::kModeComputer, 1));
    ASSERT_TRUE(playAnyMove());
    ASSERT_TRUE(waitSettled());

    struct Case {
        int tag;
        int price;
        // The getter itself is kept, not its value, so the same case can read the counter before
        // and after the purchase.
        int (*count)();
        const char* event;
    } cases[] = {
        {GameScene::kPropUndo, 400, &Player::getUndos, "UndoChanged"},
        {GameScene::kPropHint, 600, &Player::getHints, "HintChanged"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        // Too few: the missing coins are told and the shop opens over the popup, which stays.
        setCoins(c.price - 1);
        ASSERT_TRUE(tapProp(c.tag));
        d.advance(0.3f);
        ASSERT_TRUE(d.tap(d.findByName("confirm", purchase())));
        // The balance is one below the price, 399 against 400 or 599 against 600, so the shortfall
        // is 1 in both cases.
        EXPECT_EQ(d.toastText(), "Not enough coins: 1 more needed");
        ShopLayer* shop = d.find<ShopLayer>();
        ASSERT_NE(shop, nullptr);
        EXPECT_NE(purchase(), nullptr);
        EXPECT_EQ(Player::getCoins(), c.price - 1);
        EXPECT_EQ(c.count(), 0);
        d.advance(1.6f);
        ASSERT_TRUE(d.tap(shop->getCloseButton()));
        ASSERT_TRUE(d.waitUntil([&] { return d.find<ShopLayer>() == nullptr; }, 2));
        EXPECT_TRUE(game()->isPaused()) << "the purchase popup still covers the game";

        // Enough: one unit for the price, announced in that order; the popup closes.
        setCoins(c.price);
        // Made after the balance is set, so the log holds only what the purchase dispatches and
        // not the change made by setCoins.
        EventLog log;
        ASSERT_TRUE(d.tap(d.findByName("confirm", purchase())));
        EXPECT_EQ(Player::getCoins(), 0);
        EXPECT_EQ(c.count(), 1);
        // Comparing the whole list also rules out a repeated event or one of another counter.
        EXPECT_EQ(log.events(), (std::vector<std::string>{"CoinChanged", c.event}));
        ASSERT_TRUE(waitPurchaseClosed());
        EXPECT_FALSE(game()->isPaused());
        EXPECT_EQ(game()->getMoves().size(), 2u) << "buying does not use the prop";
        const auto lines = economy::analytics(d);
        ASSERT_FALSE(lines.empty());
        // For an undo the line reads exchange, Undo, 1 and 400, separated by tabs. It must be the
        // last line, so nothing else may be logged after the purchase.
        EXPECT_EQ(lines.back(), std::string("exchange\t") + (c.tag == GameScene::kPropUndo ? "Undo" : "Hint") +
                                    "\t1\t" + std::to_string(c.price));
    }
}

TEST_F(EconomyProps, APurchaseTheStoreCannotKeepCostsNothing) {
    // The purchase is one write of the balance and the counter.
    for (const economy::WriteFault& c : economy::kPurchaseWriteFaults) {
        SCOPED_TRACE(c.what);
        // Sets the counters back to 10000 coins and no hint, since a round whose purchase was
        // stored ends with 9400 and 1.
        ASSERT_NO_FATAL_FAILURE(openHintPurchase());
        {
            // The fixture counts writes from its construction, so it comes after the setup; write
            // 1 is then the purchase. The block ends it before the checks, which puts the swapped
            // file back before the restart reads it.
            economy::FailingWrites failing(c.failing);
            ASSERT_TRUE(d.tap(d.findByName("confirm", purchase())));
        }
        // Only a failure of write 1 undoes the purchase: the set {2, 3} still expects 9400 coins
        // and 1 hint, while {1, 2} expects 10000 and 0.
        const bool stored = c.bought();
        EXPECT_EQ(Player::getCoins(), stored ? 9400 : 10000);
        EXPECT_EQ(Player::getHints(), stored ? 1 : 0);
        ASSERT_TRUE(waitPurchaseClosed()) << "the popup closes as after any purchase";
        // The checks before this see the counters in memory. Repeating them after a restart shows
        // that the disk holds the same state.
        d.restart();
        EXPECT_EQ(Player::getCoins(), stored ? 9400 : 10000);
        EXPECT_EQ(Player::getHints(), stored ? 1 : 0);
    }
}

TEST_F(EconomyProps, APurchaseKilledAtAnyMomentPaysForThePropOrCostsNothing) {
    // Two writes of seven steps make 14 rounds. The purchase is a single write, so the rounds for
    // write 2 cover a moment that is not expected to come.
    for (int write = 1; write <= 2; ++write) {
        for (int step = 0; step < economy::kWriteSteps; ++step) {
            // The step number is used both as an index into the names and as the enum value, so
            // kWriteStepNames has to keep the order of InfoUtils::WriteStep.
            SCOPED_TRACE("killed at write " + std::to_string(write) + ", step " + economy::kWriteStepNames[step]);
            ASSERT_NO_FATAL_FAILURE(openHintPurchase());
            // Created once the popup is open, so that the setup's own store changes are not
            // counted as write 1.
            economy::KillAtWrite kill(d, write, static_cast<InfoUtils::WriteStep>(step));
            ASSERT_TRUE(d.tap(d.findByName("confirm", purchase())));
            // The new file counts only once it has been renamed into place. A kill at steps 0 to 5
            // of write 1 therefore leaves 10000 coins and no hint, and step 6 leaves 9400 and one.
            // If the moment never comes, the whole purchase is expected.
            const bool stored =
                !kill.killed() || (write == 1 && step == static_cast<int>(InfoUtils::WriteStep::FileRenamed));
            // Starts from the copied files if the moment came, and normally otherwise. Either way
            // the counters below are read from disk.
            kill.restart();
            ASSERT_NE(d.find<MenuScene>(), nullptr);
            EXPECT_EQ(Player::getCoins(), stored ? 9400 : 10000);
            EXPECT_EQ(Player::getHints(), stored ? 1 : 0);
        }
    }
}

// ---- hint and undo against the computer ------------------------------------------------------

TEST_F(EconomyProps, AHintAtLevelOnePlaysALegalMoveForThePlayer) {
    ASSERT_TRUE(Player::changeHints(1));
    ASSERT_NO_FATAL_FAILURE(startGame(GameScene::kModeComputer, 1));
    // The checks below look for an upper-case letter, which is right only while the player has
    // red.
    ASSERT_TRUE(game()->isPlayerFirst());
    const std::string start = letters();
    ASSERT_EQ(start, startLetters());

    ASSERT_TRUE(tapProp(GameScene::kPropHint));
    // Read straight after the press, before the engine has found a move.
    EXPECT_EQ(Player::getHints(), 1) << "a hint is paid for when its move is shown";
    EXPECT_EQ(game()->getHintsUsed(), 0);
    ASSERT_TRUE(d.waitUntil([&] { return !game()->getMoves().empty(); }, 30));
    EXPECT_EQ(Player::getHints(), 0);
    EXPECT_EQ(game()->getHintsUsed(), 1);
    const auto first = game()->getMoves()[0];
    // A red piece of the start position moved, and the engine took it as the player's move.
    ASSERT_GE(first.from, 0);
    // The cell is used as an index into the saved letters below, so its range is asserted first.
    ASSERT_LT(first.from, BoardView::kCells);
    // The cast is needed because std::isupper is undefined for a negative char.
    EXPECT_TRUE(std::isupper(static_cast<unsigned char>(start[first.from])));
    EXPECT_EQ(game()->getBoard()->letterAt(first.to), start[first.from]);
    EXPECT_EQ(game()->getBoard()->letterAt(first.from), 0);
    // A second press while the hint is under way does nothing.
    ASSERT_TRUE(Player::changeHints(1));
    tapProp(GameScene::kPropHint);
    // The hint added just above is still there, so the second press did not spend it.
    EXPECT_EQ(Player::getHints(), 1);

    // The computer answers and the player is to move again.
    ASSERT_TRUE(waitSettled());
    EXPECT_EQ(game()->getMoves().size(), 2u);
    EXPECT_FALSE(game()->isAITurn());
    const auto lines = economy::analytics(d);
    // Searched for anywhere in the log, because other lines may come before or after it.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "use\tHint\t1"), lines.end());
}

TEST_F(EconomyProps, OneUndoAgainstTheComputerTakesBackBothPlies) {
    // With two undos, one press that takes back two plies can be seen to cost one undo, not one
    // for each ply.
    ASSERT_TRUE(Player::changeUndos(2));
    ASSERT_NO_FATAL_FAILURE(startGame(GameScene::kModeComputer, 1));
    ASSERT_TRUE(playAnyMove());
    ASSERT_TRUE(waitSettled());
    ASSERT_EQ(game()->getMoves().size(), 2u);

    ASSERT_TRUE(tapProp(GameScene::kPropUndo));
    EXPECT_EQ(game()->getMoves().size(), 0u);
    EXPECT_EQ(letters(), startLetters());
    EXPECT_EQ(Player::getUndos(), 1);
    EXPECT_EQ(game()->getUndosUsed(), 1);
    EXPECT_FALSE(game()->isAITurn());

    // Nothing is left to take back: the button stays off and the counter stays.
    tapProp(GameScene::kPropUndo);
    EXPECT_EQ(Player::getUndos(), 1);
    EXPECT_EQ(purchase(), nullptr);
    // Play goes on from the start.
    ASSERT_TRUE(playAnyMove());
    ASSERT_TRUE(waitSettled());
    EXPECT_EQ(game()->getMoves().size(), 2u);
}

// ---- relive --------------------------------------------------------------------------------

class EconomyRelive : public EconomyProps {
protected:
    // The lost game stored as an interrupted game of level 2 and continued; the computer's
    // mate is played and the relive offer shows.
    void loseTheGame() {
        // Each ply is stored as its own encrypted text. The first, {81, 63}, becomes "81,63": from
        // row 9, column 0 to row 7, column 0.
        std::vector<std::string> texts;
        for (auto [from, to] : kLostGame) texts.push_back(std::to_string(from) + "," + std::to_string(to));
        ValueVector moves;
        for (const auto& t : texts) moves.emplace_back(CommonUtils::encrypt(t));
        // The record is a list of two entries in a fixed order: one encrypted text about the game,
        // then the list of moves.
        ValueVector record;
        record.emplace_back(CommonUtils::encrypt("0|2|1|30.000000|40.000000|0|0"));
        record.emplace_back(std::move(moves));
        ASSERT_TRUE(InfoUtils::getInstance()->setValueForKey(
            store::kGroupGame, GameScene::snapshotKey(GameScene::kModeComputer, kLostLevel), Value(std::move(record))));
        ASSERT_NO_FATAL_FAILURE(startGame(GameScene::kModeComputer, kLostLevel));
        // At least 25 plies rather than exactly 25, because the computer may already have played
        // its mate by the time startGame returns.
        ASSERT_GE(game()->getMoves().size(), std::size(kLostGame)) << "the stored game continues";
        ASSERT_TRUE(d.waitUntil([&] { return d.find<ReliveLayer>() != nullptr; }, 60)) << "the computer mates";
        // The 25 stored plies and the mating one make 26.
        ASSERT_EQ(game()->getMoves().size(), std::size(kLostGame) + 1);
        EXPECT_TRUE(game()->isPaused());
        d.advance(0.3f);
    }
};

TEST_F(EconomyRelive, AReliveTakesBackSixPliesAndPlayGoesOn) {
    ASSERT_NO_FATAL_FAILURE(loseTheGame());
    // This pointer is good only while the offer is open. It outlives the purchase popup, but must
    // not be used once the relive is taken below.
    ReliveLayer* offer = d.find<ReliveLayer>();
    EXPECT_TRUE(d.hasText("Relives left: 0", offer));

    // No relive left: the purchase popup of kind 2 opens over the offer.
    ASSERT_TRUE(d.tap(d.findByName("relive", offer)));
    ASSERT_NE(purchase(), nullptr);
    EXPECT_EQ(purchase()->getKind(), PropsPurchaseLayer::kKindRelive);
    EXPECT_NE(d.find<ReliveLayer>(), nullptr);
    d.advance(0.3f);
    ASSERT_TRUE(d.tap(d.findByName("confirm", purchase())));
    EXPECT_EQ(Player::getCoins(), 10000 - 400);
    EXPECT_EQ(Player::getRelives(), 1);
    ASSERT_TRUE(waitPurchaseClosed());
    EXPECT_TRUE(d.hasText("Relives left: 1", offer)) << "the count follows the purchase";
    EXPECT_TRUE(game()->isPaused()) << "the offer still covers the game";

    ASSERT_TRUE(d.tap(d.findByName("relive", offer)));
    EXPECT_EQ(d.find<ReliveLayer>(), nullptr);
    EXPECT_EQ(Player::getRelives(), 0);
    // 26 plies less 6 leaves 20. An even count means that red, the player, is to move.
    EXPECT_EQ(game()->getMoves().size(), std::size(kLostGame) + 1 - 6);
    EXPECT_FALSE(game()->isPaused());
    EXPECT_FALSE(game()->isEnding());
    EXPECT_FALSE(game()->isStopped());
    EXPECT_FALSE(game()->isAITurn()) << "the player is to move";
    const auto lines = economy::analytics(d);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "use\tRelive\t1"), lines.end());

    // Play goes on: the player moves and the computer answers; the game is not over.
    ASSERT_TRUE(playAnyMove());
    ASSERT_TRUE(waitSettled());
    // 20 plies after the relive, then the player's move and the answer: 22.
    EXPECT_EQ(game()->getMoves().size(), std::size(kLostGame) + 1 - 6 + 2);
    EXPECT_EQ(d.find<GameOverLayer>(), nullptr);
    EXPECT_TRUE(Player::getRecordGame().empty()) << "no finished game was recorded";
}

TEST_F(EconomyRelive, DecliningEndsTheGame) {
    // Added before the game is lost, so the offer already shows 3 when it opens.
    ASSERT_TRUE(Player::changeRelives(3));
    ASSERT_NO_FATAL_FAILURE(loseTheGame());
    ReliveLayer* offer = d.find<ReliveLayer>();
    EXPECT_TRUE(d.hasText("Relives left: 3", offer));
    ASSERT_TRUE(d.tap(offer->getCloseButton()));
    ASSERT_TRUE(d.waitUntil([&] { return d.find<GameOverLayer>() != nullptr; }, 2));
    EXPECT_EQ(d.find<ReliveLayer>(), nullptr);
    // Declining costs no relive; the game goes into the record instead.
    EXPECT_EQ(Player::getRelives(), 3);
    EXPECT_TRUE(game()->isStopped());
    EXPECT_EQ(Player::getRecordGame().size(), 1u);
}

// ---- two players ---------------------------------------------------------------------------

TEST_F(EconomyProps, TwoPlayerUndoAndHintTakeNoCounter) {
    ASSERT_TRUE(d.tap(d.scene<MenuScene>()->getStartButton(MenuScene::kTagVSPlayer)));
    ASSERT_TRUE(d.waitForScene<GameScene>());
    // The game stays stopped until its start effect is over, and props are pressed only after
    // that.
    ASSERT_TRUE(d.waitUntil([&] { return !game()->isStopped(); }, 5));
    // The help may or may not show, so it is closed only when found.
    if (auto* help = d.find<HelpLayer>()) {
        ASSERT_TRUE(d.tap(help->getCloseButton()));
        ASSERT_TRUE(d.waitUntil([&] { return d.find<HelpLayer>() == nullptr; }, 2));
    }
    ASSERT_EQ(game()->getMode(), GameScene::kModeTwoPlayers);
    // Created after the game is up, so the empty log checked at the end speaks only for the hint
    // and undo presses.
    EventLog log;

    // Hint with no hints: the computer moves for red, then for black.
    for (size_t n = 1; n <= 2; ++n) {
        ASSERT_TRUE(tapProp(GameScene::kPropHint));
        EXPECT_EQ(purchase(), nullptr);
        ASSERT_TRUE(d.waitUntil([&] { return game()->getMoves().size() == n; }, 30));
        ASSERT_TRUE(waitSettled());
    }
    // Move 1 is the second ply. Its target cell is read because the piece stands there once the
    // move is made.
    EXPECT_TRUE(std::islower(static_cast<unsigned char>(game()->getBoard()->letterAt(game()->getMoves()[1].to))))
        << "the second hint moved a black piece";
    // Undo with no undos takes back one ply at a time.
    ASSERT_TRUE(tapProp(GameScene::kPropUndo));
    EXPECT_EQ(game()->getMoves().size(), 1u);
    ASSERT_TRUE(tapProp(GameScene::kPropUndo));
    EXPECT_EQ(game()->getMoves().size(), 0u);
    EXPECT_EQ(letters(), startLetters());

    EXPECT_EQ(Player::getHints(), 0);
    EXPECT_EQ(Player::getUndos(), 0);
    EXPECT_EQ(Player::getCoins(), 10000);
    EXPECT_TRUE(log.events().empty());
    EXPECT_EQ(game()->getHintsUsed(), 0);
    EXPECT_EQ(game()->getUndosUsed(), 0);
}

// ---- the shared picture --------------------------------------------------------------------

namespace {

// Binary mode keeps the bytes unchanged on every platform. A file that cannot be opened gives an
// empty string, which share() relies on when no picture appears.
std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Each byte goes through an unsigned type first, or one of 0x80 and above would be sign-extended
// and spoil the higher bits. The bytes 00 00 03 14 give 3 × 256 + 20 = 788. The caller makes sure
// that four bytes are there.
std::uint32_t bigEndian(const std::string& s, size_t at) {
    return (std::uint32_t(std::uint8_t(s[at])) << 24) | (std::uint32_t(std::uint8_t(s[at + 1])) << 16) |
           (std::uint32_t(std::uint8_t(s[at + 2])) << 8) | std::uint32_t(std::uint8_t(s[at + 3]));
}

}  // namespace

TEST_F(EconomyProps, TheSharedPictureIsAPngOfTheBoard) {
    // Pictures need a renderer: an offscreen one for this test.
    auto renderer = SdlRenderer::createOffscreen(768, 1366);
    ASSERT_NE(renderer, nullptr);
    Director::getInstance()->setRenderer(renderer.get());
    // Declared after the renderer and so destroyed before it, also when an assertion ends the test
    // early. The director is thus never left with a pointer to a freed renderer.
    struct Detach {
        ~Detach() {
            if (auto* director = Director::peekInstance()) director->setRenderer(nullptr);
        }
    } detach;
    // The signature stands for one string argument and no result, so each recorded call should
    // hold exactly one text.
    BridgeRecorder shares("appShare", "(Ljava/lang/String;)V");

    ASSERT_NO_FATAL_FAILURE(startGame(GameScene::kModeComputer, 1));
    const std::string path = FileUtils::getInstance()->getWritablePath() + "share.png";
    // The old file is removed first, so the wait can only be met by a new picture. A failed tap or
    // a picture that never comes both give an empty string.
    auto share = [&]() -> std::string {
        std::remove(path.c_str());
        if (!tapProp(GameScene::kPropHelp)) return "";
        d.waitUntil([&] { return FileUtils::getInstance()->fileExists(path); }, 2);
        return fileBytes(path);
    };

    const std::string before = share();
    // 33 bytes are the 8-byte PNG signature and the complete IHDR chunk of 25, enough for all the
    // offsets read below.
    ASSERT_GE(before.size(), 33u);
    EXPECT_EQ(before.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    EXPECT_EQ(before.substr(12, 4), "IHDR");
    // The width starts at byte 16, after the signature, the chunk length and the chunk type; the
    // height follows at byte 20.
    EXPECT_EQ(bigEndian(before, 16), 788u);
    EXPECT_EQ(bigEndian(before, 20), 1260u);
    ASSERT_EQ(shares.calls().size(), 1u);
    ASSERT_EQ(shares.calls()[0].size(), 1u);
    EXPECT_EQ(shares.calls()[0][0],
              "I'm playing Varnesh Xiangqi, Chinese chess against ten levels of computer opponents. Come and play a "
              "game with me!");

    Image picture;
    ASSERT_TRUE(picture.loadFile(path));
    EXPECT_EQ(picture.width(), 788);
    EXPECT_EQ(picture.height(), 1260);
    // Half of 788 by 1260 is the point (394, 630); alpha 255 means fully opaque.
    EXPECT_EQ(picture.pixel(394, 630).a, 255) << "the board fills the card's middle";

    // The picture follows the position: after a move the board part differs.
    ASSERT_TRUE(playAnyMove());
    ASSERT_TRUE(waitSettled());
    // The first picture has to be loaded before this call, since share() deletes the file it came
    // from.
    const std::string after = share();
    ASSERT_FALSE(after.empty());
    Image moved;
    ASSERT_TRUE(moved.loadFile(path));
    int differing = 0;
    // Every fourth pixel each way is compared, 215 rows of 182 samples, leaving out the edges of
    // the card. More than 20 of these 39130 have to differ.
    for (int y = 200; y < 1060; y += 4)
        for (int x = 30; x < 758; x += 4) differing += !(picture.pixel(x, y) == moved.pixel(x, y));
    EXPECT_GT(differing, 20) << "the pieces moved in the picture";
    EXPECT_EQ(shares.calls().size(), 2u);
}
