// The review screen as a player meets it: opened from the replay of a saved game, cancelled,
// run to its end at the default depth, the planted blunder marked in the list and the summary,
// the graph's tap jumping to the refutation shown as the arrow, the review kept across a
// restart (opening at once, nothing searched), and the back key; a game from a set-up position
// reviewed from its start FEN. The hint shown as an arrow by the setting, paid like the hint that
// plays.
#include "tests/screens/records_support.h"

#include "Classes/popups/SettingLayer.h"
#include "Classes/data/StoredRecord.h"
#include "Classes/review/ReviewStore.h"
#include "Classes/scenes/LevelScene.h"
#include "Classes/scenes/ReviewScene.h"
#include "platform/base/UserDefault.h"

using namespace records_test;

namespace {

// Red leaves its chariot where Black's cannon takes it for nothing: a0a1 h9g7 a1b1?? b7xb1.
const std::vector<int> kChariotBlunder = {81, 72, 7, 24, 72, 73, 19, 73};
constexpr size_t kBlunderPly = 2;
constexpr int kRefutationFrom = 19, kRefutationTo = 73;
// Seconds of frames a whole review may take: the frames step faster than real time, and under
// the thread checker a search of depth 8 takes seconds.
constexpr float kReviewBound = 3000;

ReviewScene* openReview(ScreenDriver& d) {
    HistoryScene* history = openHistory(d);
    if (!history || !tapRowButton(d, history, 0, true) || !d.waitForScene<ReplayScene>()) return nullptr;
    if (!d.tap(d.scene<ReplayScene>()->getReviewButton()) || !d.waitForScene<ReviewScene>()) return nullptr;
    return d.scene<ReviewScene>();
}

// A set-up position, Black to move, the two chariots facing on the fifth rank: Black's king steps
// d9-d8?? instead of taking, Red's chariot takes Black's (g5xc5), the king steps back.
const char* const kChariotsFacing = "3k5/9/9/9/2r3R2/9/9/9/9/4K4 b";
const std::vector<int> kChariotLeft = {3, 12, 42, 38, 12, 3};

std::string text(plat::Node* node) {
    auto* label = dynamic_cast<plat::Label*>(node);
    return label ? label->getString() : "<none>";
}

bool reviewKept() {
    plat::Value kept = InfoUtils::getInstance()->valueForKey(store::kGroupGame, kReviewsKey);
    return kept.getType() == plat::Value::Type::MAP && !kept.asValueMap().empty();
}

}  // namespace

TEST(ReviewScreen, CancelThenFinishMarksTheBlunderAndKeepsTheReviewAcrossARestart) {
    ScreenDriver d;
    Player::recordGame(makeRecord(1, 1, true, 20, 25, "1", 1766000000, kChariotBlunder));
    ReviewScene* review = openReview(d);
    ASSERT_NE(review, nullptr);
    EXPECT_EQ(review->getState(), ReviewState::Choosing);
    EXPECT_EQ(review->getDepth(), kReviewDefaultDepth);
    EXPECT_EQ(review->positionCount(), kChariotBlunder.size() / 2 + 1);
    EXPECT_EQ(review->getBoardView()->getArrow(), nullptr);  // nothing scored yet

    // Started and cancelled at once: back to choosing, nothing kept.
    ASSERT_TRUE(d.tap(review->getActionButton()));
    EXPECT_EQ(review->getState(), ReviewState::Running);
    EXPECT_FALSE(review->getDepthButton(true)->isEnabled());
    ASSERT_TRUE(d.tap(review->getActionButton()));
    ASSERT_TRUE(d.waitUntil([&] { return review->getState() == ReviewState::Choosing; }, 20));
    EXPECT_NE(text(review->getProgressLabel()).find("Cancelled"), std::string::npos) << text(review->getProgressLabel());
    EXPECT_FALSE(reviewKept());

    // Run to the end: the progress fills and the blunder is marked.
    ASSERT_TRUE(d.tap(review->getActionButton()));
    ASSERT_TRUE(d.waitUntil([&] { return review->getState() == ReviewState::Done; }, kReviewBound));
    EXPECT_FLOAT_EQ(review->progressFraction(), 1.0f);
    EXPECT_TRUE(review->wasKept());
    EXPECT_TRUE(reviewKept());
    const GameReview& done = review->getReview();
    ASSERT_EQ(done.marks.size(), kChariotBlunder.size() / 2);
    EXPECT_EQ(done.marks[kBlunderPly], MoveMark::Blunder);
    const std::string blunderText = text(review->getMoveList()->moveLabel(kBlunderPly));
    EXPECT_NE(blunderText.find("??"), std::string::npos) << blunderText;
    // Every move's label carries its own mark and no other.
    for (size_t ply = 0; ply < done.marks.size(); ++ply) {
        const std::string label = text(review->getMoveList()->moveLabel(ply));
        const std::string glyph = markGlyph(done.marks[ply]);
        if (glyph.empty())
            EXPECT_EQ(label.find('?'), std::string::npos) << label;
        else
            EXPECT_NE(label.find(glyph), std::string::npos) << label;
    }
    EXPECT_NE(text(review->getSummaryLabel(true)).find("1 ??"), std::string::npos) << text(review->getSummaryLabel(true));
    EXPECT_NE(text(review->getSummaryLabel(false)).find("0 ??"), std::string::npos);

    // A tap on the graph at the position after the blunder: the refutation as the arrow.
    d.tap(review->getGraph()->worldPointOf(kBlunderPly + 1));
    EXPECT_EQ(review->getShown(), kBlunderPly + 1);
    EXPECT_EQ(review->getGraph()->getShown(), kBlunderPly + 1);
    EXPECT_EQ(review->getMoveList()->getCurrent(), kBlunderPly + 1);
    ASSERT_NE(review->getBoardView()->getArrow(), nullptr);
    EXPECT_EQ(review->getBoardView()->arrowFrom(), kRefutationFrom);
    EXPECT_EQ(review->getBoardView()->arrowTo(), kRefutationTo);
    EXPECT_EQ(review->getBoardView()->letterAt(kRefutationTo), 'R');  // the chariot that goes
    const PositionScore& after = done.positions[kBlunderPly + 1];
    EXPECT_NE(text(review->getBestLabel()).find("depth " + std::to_string(after.depth)), std::string::npos)
        << text(review->getBestLabel());
    EXPECT_NE(text(review->getBestLabel()).find(scoreText(after.redScore)), std::string::npos);
    EXPECT_NE(text(review->getLineLabel()).find("Line: "), std::string::npos);
    // And on the start of the graph: the start position, before any move.
    d.tap(review->getGraph()->worldPointOf(0));
    EXPECT_EQ(review->getShown(), 0u);
    EXPECT_EQ(review->getBoardView()->letterAt(81), 'R');

    // After a restart the review opens done at once, with nothing searched again.
    d.restart();
    review = openReview(d);
    ASSERT_NE(review, nullptr);
    EXPECT_EQ(review->getState(), ReviewState::Done);
    EXPECT_TRUE(review->wasKept());
    EXPECT_EQ(review->getReview().marks[kBlunderPly], MoveMark::Blunder);
    EXPECT_NE(text(review->getMoveList()->moveLabel(kBlunderPly)).find("??"), std::string::npos);
    d.key(plat::KeyCode::KEY_END);
    d.key(plat::KeyCode::KEY_LEFT_ARROW);
    EXPECT_EQ(review->getShown(), kBlunderPly + 1);
    EXPECT_EQ(review->getBoardView()->arrowTo(), kRefutationTo);

    // Escape goes back to the replay of the same game.
    d.backKey();
    ASSERT_TRUE(d.waitForScene<ReplayScene>());
    EXPECT_EQ(d.scene<ReplayScene>()->playableMoves(), kChariotBlunder.size() / 2);
}

TEST(ReviewScreen, ASetUpGameIsReviewedFromItsStartFenAndKeptWithIt) {
    ScreenDriver d;
    ValueVector record = makeRecord(1, 1, true, 20, 25, "0", 1766000000, kChariotLeft).asValueVector();
    stored_record::addStartFen(record, kChariotsFacing);
    Player::recordGame(Value(record));
    ReviewScene* review = openReview(d);
    ASSERT_NE(review, nullptr);
    EXPECT_EQ(review->positionCount(), kChariotLeft.size() / 2 + 1) << "every move plays from the set-up position";
    EXPECT_EQ(review->getBoardView()->letterAt(38), 'r') << "the board shows the set-up position first";
    EXPECT_EQ(review->getMoveList()->getMoves().size(), kChariotLeft.size() / 2);

    ASSERT_TRUE(d.tap(review->getActionButton()));
    ASSERT_TRUE(d.waitUntil([&] { return review->getState() == ReviewState::Done; }, kReviewBound));
    const GameReview& done = review->getReview();
    EXPECT_FALSE(done.redMovesFirst);
    ASSERT_EQ(done.marks.size(), kChariotLeft.size() / 2);
    EXPECT_EQ(done.marks[0], MoveMark::Blunder) << "the king's step loses the chariot";
    EXPECT_EQ(done.counts(true).blunders + done.counts(true).mistakes, 0) << "Red's capture is no mistake";
    EXPECT_EQ(done.counts(false).blunders, 1) << "counted for Black, who moved first";
    EXPECT_TRUE(review->wasKept());
    d.key(plat::KeyCode::KEY_END);
    EXPECT_EQ(review->getBoardView()->letterAt(3), 'k');
    EXPECT_EQ(review->getBoardView()->letterAt(38), 'R');

    // The kept review reads back with the game's start FEN.
    d.restart();
    review = openReview(d);
    ASSERT_NE(review, nullptr);
    EXPECT_EQ(review->getState(), ReviewState::Done);
    EXPECT_TRUE(review->wasKept());
    EXPECT_FALSE(review->getReview().redMovesFirst);
}

TEST(ReviewScreen, BackKeyDuringAReviewCancelsItAndTheReplayPlaysOn) {
    ScreenDriver d;
    Player::recordGame(makeRecord(1, 1, true, 20, 25, "2", 1766000000, drawCells()));
    ReviewScene* review = openReview(d);
    ASSERT_NE(review, nullptr);
    ASSERT_TRUE(d.tap(review->getDepthButton(true)));
    EXPECT_EQ(review->getDepth(), kReviewDefaultDepth + 1);
    ASSERT_TRUE(d.tap(review->getActionButton()));
    EXPECT_EQ(review->getState(), ReviewState::Running);
    d.backKey();
    ASSERT_TRUE(d.waitForScene<ReplayScene>());
    EXPECT_FALSE(reviewKept());
    // The replay has the engine again: a step forward plays.
    ReplayScene* replay = d.scene<ReplayScene>();
    ASSERT_TRUE(d.tap(replay->getButton(2)));
    EXPECT_TRUE(d.waitUntil([&] { return replay->getMoves().size() == 1 && !replay->isAnimating(); }, 5));
}

TEST(ReviewScreen, HintShownAsAnArrowIsPaidLikeTheHintAndGoesWithTheNextMove) {
    ScreenDriver d;
    // The setting, by a tap in the menu's settings.
    ASSERT_TRUE(d.tap(d.findByName(MenuScene::kSettingButtonName)));
    ASSERT_TRUE(d.waitUntil([&] { return d.find<SettingLayer>() != nullptr; }, 2));
    d.advance(0.5f);
    EXPECT_FALSE(CommonUtils::getHintShowsArrow());
    plat::Node* arrowChoice = d.findByName(std::string(SettingLayer::kHintButtonPrefix) + "arrow");
    ASSERT_NE(arrowChoice, nullptr);
    ASSERT_TRUE(d.tap(arrowChoice));
    EXPECT_TRUE(CommonUtils::getHintShowsArrow());
    d.backKey();
    ASSERT_TRUE(d.waitUntil([&] { return d.find<SettingLayer>() == nullptr; }, 2));

    // A game against the computer, the player red, with two hints in hand.
    ASSERT_TRUE(Player::changeHints(2));
    ASSERT_TRUE(d.tap(d.scene<MenuScene>()->getStartButton(MenuScene::kTagVSAI)));
    ASSERT_TRUE(d.waitForScene<LevelScene>());
    ASSERT_TRUE(d.tap(d.findByName(LevelScene::kRowButtonName)));
    ASSERT_TRUE(d.waitForScene<GameScene>());
    GameScene* game = d.scene<GameScene>();
    ASSERT_TRUE(d.waitUntil([&] { return !game->isStopped() && !game->isAnimating(); }, 10));
    if (HelpLayer* help = d.find<HelpLayer>()) {
        d.advance(0.3f);
        ASSERT_TRUE(d.tap(help->getCloseButton()));
    }
    ASSERT_TRUE(game->isPlayerFirst());
    ASSERT_TRUE(d.waitUntil([&] { return !game->isPaused(); }, 2));

    ASSERT_TRUE(d.tap(d.findByName("HintButton")));
    BoardView* board = game->getBoard();
    ASSERT_TRUE(d.waitUntil([&] { return board->getArrow() != nullptr; }, 30));
    EXPECT_EQ(Player::getHints(), 1);
    EXPECT_EQ(game->getHintsUsed(), 1);
    EXPECT_TRUE(game->getMoves().empty());  // shown, not played
    const int from = board->arrowFrom(), to = board->arrowTo();
    EXPECT_TRUE(board->isOwnPiece(from, false));

    // The player plays the arrow's move: it goes, and the computer answers.
    d.tap(cellPoint(board, from));
    d.tap(cellPoint(board, to));
    ASSERT_TRUE(d.waitUntil([&] { return !game->getMoves().empty(); }, 2));
    EXPECT_EQ(board->getArrow(), nullptr);
    EXPECT_EQ(game->getMoves().front().from, from);
    EXPECT_EQ(game->getMoves().front().to, to);
    EXPECT_TRUE(d.waitUntil([&] { return game->getMoves().size() == 2 && !game->isAnimating(); }, 30));
}

TEST(ReviewScreen, WideWindowKeepsEveryControlReachable) {
    DriverOptions wide;
    wide.frameSize = plat::Size(1366, 768);
    ScreenDriver d(wide);
    Player::recordGame(makeRecord(1, 1, true, 20, 25, "1", 1766000000, kChariotBlunder));
    ReviewScene* review = openReview(d);
    ASSERT_NE(review, nullptr);
    // The board on the left, everything else beside it, nothing over the board.
    const plat::Rect board = review->getBoardView()->getBoundingBox();
    for (plat::Node* node : std::vector<plat::Node*>{review->getGraph(), review->getMoveList(), review->getActionButton(),
                                                      review->getDepthButton(true), review->getStepButton(true)}) {
        ASSERT_NE(node, nullptr);
        EXPECT_GT(node->getBoundingBox().minX(), board.maxX());
    }
    ASSERT_TRUE(d.tap(review->getDepthButton(false)));
    EXPECT_EQ(review->getDepth(), kReviewDefaultDepth - 1);
    ASSERT_TRUE(d.tap(review->getActionButton()));
    ASSERT_TRUE(d.waitUntil([&] { return review->getState() == ReviewState::Done; }, kReviewBound));
    d.tap(review->getGraph()->worldPointOf(kBlunderPly + 1));
    EXPECT_EQ(review->getShown(), kBlunderPly + 1);
    ASSERT_TRUE(d.tap(review->getStepButton(true)));
    EXPECT_EQ(review->getShown(), kBlunderPly + 2);
    d.tap(ScreenDriver::centerOf(review->getMoveList()->moveLabel(0)));
    EXPECT_EQ(review->getShown(), 1u);
}
