// The review of a game: planted blunders marked with their refutation as the best move, a quiet
// opening unmarked, the game position untouched by the review's searches, cancel, refused games,
// and the score texts and marks as pure functions.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <sstream>
#include <string>
#include <vector>

#include "Classes/engine/facade.h"
#include "Classes/engine/iccs.h"
#include "Classes/engine/position.h"
#include "Classes/engine/search.h"
#include "Classes/engine/thinkguard.h"
#include "Classes/notation/Fen.h"
#include "Classes/review/ReviewRun.h"

namespace {

std::vector<int> movesOf(const std::string &iccs) {
  std::vector<int> moves;
  std::istringstream in(iccs);
  for (std::string text; in >> text;) moves.push_back(IccsToMove(text.c_str()));
  return moves;
}

class Review : public ::testing::Test {
 protected:
  // Without the think-time guard every search reaches its depth however loaded the machine is,
  // so the scores and marks are the same in every run.
  void SetUp() override {
    tavrin::setthinklimit(0);
    ASSERT_GT(tavrin::start(""), 0);
  }
  void TearDown() override {
    tavrin::end();
    tavrin::waitidle();
    tavrin::setthinklimit(THINK_LIMIT_MS);
  }
  // Reviews the game and waits for the end, with a bound.
  GameReview reviewOf(const std::string &fen, const std::string &moves, int depth) {
    std::string why;
    std::shared_ptr<ReviewRun> run = ReviewRun::begin(fen, movesOf(moves), depth, why);
    EXPECT_TRUE(run) << why;
    if (!run) return {};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(240);
    while (!run->progress().finished && std::chrono::steady_clock::now() < deadline) {
      run->waitForChange(std::chrono::milliseconds(200));
    }
    EXPECT_TRUE(run->progress().finished);
    return run->review();
  }
};

struct PlantedBlunder {
  const char *name;
  const char *fen;    // "" for the start position
  const char *moves;  // ICCS
  size_t ply;         // the blundering move's index
  const char *bestInstead;   // the engine's move at that position ("" to leave it unchecked)
  const char *refutation;    // the engine's move right after the blunder ("" unchecked)
};

// Red leaves its chariot where the cannon on b7 takes it over the cannon on b2, for nothing.
// Red has a mate in two by checks (Rb9+ Ke8, Ra8# with the horse holding e7), moves the horse
// away instead, and Black's extra material is left.
const PlantedBlunder kPlanted[] = {
    {"chariot left en prise", "", "a0a1 h9g7 a1b1 b7b1", 2, "", "b7b1"},
    {"missed mate in two", "4k4/9/9/9/3N5/6nn1/7rr/7cc/1R7/R2K5 w", "d5b4", 0, "b1b9", ""},
};

TEST_F(Review, PlantedBlundersAreMarkedAndRefuted) {
  for (const PlantedBlunder &c : kPlanted) {
    SCOPED_TRACE(c.name);
    GameReview review = reviewOf(c.fen, c.moves, kReviewDefaultDepth);
    ASSERT_GT(review.marks.size(), c.ply);
    EXPECT_EQ(review.marks[c.ply], MoveMark::Blunder)
        << "loss " << moveLoss(review.positions[c.ply], review.positions[c.ply + 1], review.moves[c.ply],
                               review.redMoves(c.ply));
    if (*c.bestInstead) {
      EXPECT_EQ(review.positions[c.ply].bestMove, IccsToMove(c.bestInstead));
    }
    if (*c.refutation) {
      EXPECT_EQ(review.positions[c.ply + 1].bestMove, IccsToMove(c.refutation));
    }
    MarkCounts mover = review.counts(review.redMoves(c.ply));
    EXPECT_GE(mover.blunders, 1);
  }
}

TEST_F(Review, MissedMateIsScoredAsAMateBeforeTheMove) {
  GameReview review = reviewOf(kPlanted[1].fen, kPlanted[1].moves, kReviewDefaultDepth);
  ASSERT_EQ(review.positions.size(), 2u);
  EXPECT_EQ(mateMoves(review.positions[0].redScore), 2);
  EXPECT_EQ(scoreText(review.positions[0].redScore), "#2");
}

TEST_F(Review, QuietOpeningGetsNoMark) {
  // 中炮过河车对屏风马平炮兑车: the central cannon with the chariot across the river against the
  // two horses, as every book plays it.
  GameReview review =
      reviewOf("", "h2e2 h9g7 h0g2 i9h9 i0h0 b9c7 c3c4 g6g5 h0h6 h7i7 h6g6 i7i8", kReviewDefaultDepth);
  ASSERT_EQ(review.positions.size(), 13u);
  for (size_t i = 0; i < review.marks.size(); i++) {
    EXPECT_TRUE(review.positions[i].searched) << "position " << i;
    EXPECT_EQ(review.positions[i].depth, kReviewDefaultDepth) << "position " << i;
    EXPECT_EQ(review.marks[i], MoveMark::None)
        << "move " << i + 1 << " loss "
        << moveLoss(review.positions[i], review.positions[i + 1], review.moves[i], review.redMoves(i));
    EXPECT_LT(std::abs(clampedPawns(review.positions[i].redScore)), 2.0) << "position " << i;
  }
}

TEST_F(Review, GamePositionIsUntouchedAndAMateEndIsScoredWithoutASearch) {
  ASSERT_EQ(tavrin::move(IccsToMove("h2e2"), nullptr), ep_move);
  char fenBefore[128];
  Search.pos.ToFen(fenBefore);
  const int nMovesBefore = Search.pos.nMoveNum;
  // The last move mates: Rb9# with the rook on a8 holding the eighth rank.
  GameReview review = reviewOf("4k4/R8/9/9/9/9/9/9/1R7/3K5 w", "b1b9", 4);
  ASSERT_EQ(review.positions.size(), 2u);
  EXPECT_EQ(review.positions[1].depth, 0);
  EXPECT_TRUE(review.positions[1].searched);
  EXPECT_EQ(scoreText(review.positions[1].redScore), "#0");
  EXPECT_EQ(review.marks[0], MoveMark::None);
  char fenAfter[128];
  Search.pos.ToFen(fenAfter);
  EXPECT_STREQ(fenBefore, fenAfter);
  EXPECT_EQ(Search.pos.nMoveNum, nMovesBefore);
  EXPECT_FALSE(tavrin::busy());
  EXPECT_EQ(tavrin::move(IccsToMove("h9g7"), nullptr), ep_move);  // the game goes on as before
}

TEST_F(Review, CancelEndsTheReviewEarly) {
  std::string why;
  // A long quiet game at a depth that takes a while per position.
  std::shared_ptr<ReviewRun> run =
      ReviewRun::begin("", movesOf("h2e2 h9g7 h0g2 i9h9 i0h0 b9c7 b0c2 a9b9 a0b0 c6c5 g3g4 g6g5"), 30, why);
  ASSERT_TRUE(run) << why;
  run->cancel();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!run->progress().finished && std::chrono::steady_clock::now() < deadline) {
    run->waitForChange(std::chrono::milliseconds(100));
  }
  ReviewProgress progress = run->progress();
  EXPECT_TRUE(progress.finished);
  EXPECT_TRUE(progress.cancelled);
  EXPECT_LT(progress.done, 2);
  EXPECT_EQ(progress.total, 13);
  tavrin::waitidle();
  EXPECT_FALSE(tavrin::busy());
}

TEST_F(Review, EndingTheRunAbandonsTheReview) {
  std::string why;
  std::shared_ptr<ReviewRun> run =
      ReviewRun::begin("", movesOf("h2e2 h9g7 h0g2 i9h9 i0h0 b9c7 c3c4 g6g5 h0h6 h7i7"), 30, why);
  ASSERT_TRUE(run) << why;
  run->waitForChange(std::chrono::milliseconds(50));
  tavrin::end();  // as a screen does when it is left
  tavrin::waitidle();
  ReviewProgress progress = run->progress();
  EXPECT_TRUE(progress.finished);
  EXPECT_LT(progress.done, progress.total);
  const int done = progress.done;
  // A new run is not the review's: nothing more is searched for it.
  ASSERT_GT(tavrin::start(""), 0);
  run->waitForChange(std::chrono::milliseconds(200));
  EXPECT_EQ(run->progress().done, done);
  EXPECT_TRUE(run->progress().finished);
  EXPECT_FALSE(tavrin::busy());
}

TEST_F(Review, AGameSearchBetweenThePositionsDisturbsNeither) {
  // The game: one move played; its search alone, then the review alone.
  ASSERT_EQ(tavrin::move(IccsToMove("b2e2"), nullptr), ep_move);
  std::promise<int> aloneMove;
  tavrin::search(4, [&](int mv) { aloneMove.set_value(mv); });
  const int expected = aloneMove.get_future().get();
  ASSERT_GT(expected, 0);
  const std::string game = "h2e2 h9g7 h0g2 i9h9 i0h0 b9c7 c3c4 g6g5 h0h6 h7i7";
  GameReview alone = reviewOf("", game, 5);

  std::string why;
  std::shared_ptr<ReviewRun> run = ReviewRun::begin("", movesOf(game), 5, why);
  ASSERT_TRUE(run) << why;
  std::promise<int> besideMove;
  tavrin::search(4, [&](int mv) { besideMove.set_value(mv); });
  EXPECT_EQ(besideMove.get_future().get(), expected);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  while (!run->progress().finished && std::chrono::steady_clock::now() < deadline) {
    run->waitForChange(std::chrono::milliseconds(100));
  }
  GameReview beside = run->review();
  ASSERT_EQ(beside.positions.size(), alone.positions.size());
  for (size_t i = 0; i < alone.positions.size(); i++) {
    EXPECT_EQ(beside.positions[i].bestMove, alone.positions[i].bestMove) << "position " << i;
    EXPECT_EQ(beside.positions[i].redScore, alone.positions[i].redScore) << "position " << i;
  }
}

TEST_F(Review, ProgressCountsThePositions) {
  std::string why;
  std::shared_ptr<ReviewRun> run = ReviewRun::begin("", movesOf("h2e2 h9g7 h0g2"), 3, why);
  ASSERT_TRUE(run) << why;
  std::vector<int> seen;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  for (ReviewProgress p = run->progress(); !p.finished && std::chrono::steady_clock::now() < deadline;
       p = run->waitForChange(std::chrono::milliseconds(100))) {
    if (seen.empty() || seen.back() != p.done) seen.push_back(p.done);
    EXPECT_EQ(p.total, 4);
  }
  ReviewProgress last = run->progress();
  EXPECT_EQ(last.done, 4);
  EXPECT_EQ(last.secondsLeft, 0);
  for (size_t i = 1; i < seen.size(); i++) EXPECT_GT(seen[i], seen[i - 1]);
}

TEST_F(Review, RefusedGamesSayWhy) {
  struct Case {
    const char *fen, *moves, *why;
  } cases[] = {
      {"", "h2e2 h2e2", "move 2 is illegal"},
      {"rnbakabnr/9/1c5c1/p1p1p1p1p/9/9 w", "", "the start position is refused"},
      {"4k4/R8/9/9/9/9/9/9/1R7/3K5 w", "b1b9 e9e8", "the game is over after move 1, yet goes on"},
  };
  for (const Case &c : cases) {
    std::string why;
    EXPECT_FALSE(ReviewRun::begin(c.fen, movesOf(c.moves), 3, why)) << c.moves;
    EXPECT_EQ(why.rfind(c.why, 0), 0u) << why;
  }
  tavrin::end();
  std::string why;
  EXPECT_FALSE(ReviewRun::begin("", {}, 3, why));
  EXPECT_EQ(why, "the engine is not running");
}

TEST(ReviewScores, TextsAndMarks) {
  struct Case {
    int redScore;
    const char *text;
    double pawns;
  } cases[] = {
      {7, "0.35", 0.35},
      {-24, "-1.20", -1.2},
      {0, "0.00", 0.0},
      {MATE_VALUE - 5, "#3", kMarkCapPawns},     // Red mates in 3 (5 plies)
      {-(MATE_VALUE - 4), "#-2", -kMarkCapPawns},  // Black mates in 2 (4 plies)
      {MATE_VALUE, "#0", kMarkCapPawns},
      {-MATE_VALUE, "#-0", -kMarkCapPawns},
      {4000, "200.00", kMarkCapPawns},          // beyond the cap, not decided: shown as it is
      {BAN_VALUE - 10, "15.00", kMarkCapPawns},  // a win by the repetition rule ahead
  };
  for (const Case &c : cases) {
    EXPECT_EQ(scoreText(c.redScore), c.text) << c.redScore;
    EXPECT_DOUBLE_EQ(clampedPawns(c.redScore), c.pawns) << c.redScore;
  }
}

TEST(ReviewScores, LossOfAMove) {
  auto at = [](int redScore, int best) {
    PositionScore score;
    score.searched = true;
    score.redScore = redScore;
    score.bestMove = best;
    return score;
  };
  struct Case {
    const char *name;
    PositionScore before, after;
    int played;
    bool red;
    MoveMark mark;
  } cases[] = {
      {"the best move loses nothing", at(40, 1), at(-200, 2), 1, true, MoveMark::None},
      {"a small loss", at(10, 1), at(-5, 2), 3, true, MoveMark::None},
      {"an inaccuracy for Red", at(10, 1), at(-15, 2), 3, true, MoveMark::Inaccuracy},
      {"a mistake for Black", at(0, 1), at(50, 2), 3, false, MoveMark::Mistake},
      {"a blunder for Black", at(-30, 1), at(200, 2), 3, false, MoveMark::Blunder},
      {"a gain is no loss", at(0, 1), at(300, 2), 3, true, MoveMark::None},
      {"a mate kept is no loss", at(MATE_VALUE - 3, 1), at(MATE_VALUE - 6, 2), 3, true, MoveMark::None},
      {"a won game kept won", at(MATE_VALUE - 3, 1), at(600, 2), 3, true, MoveMark::None},
      {"a mate let go", at(MATE_VALUE - 3, 1), at(0, 2), 3, true, MoveMark::Blunder},
      {"a lost game stays lost", at(-500, 1), at(-(MATE_VALUE - 2), 2), 3, true, MoveMark::None},
      {"unsearched after", at(0, 1), PositionScore{}, 3, true, MoveMark::None},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(markOfLoss(moveLoss(c.before, c.after, c.played, c.red)), c.mark) << c.name;
  }
  EXPECT_STREQ(markGlyph(MoveMark::Inaccuracy), "?!");
  EXPECT_STREQ(markGlyph(MoveMark::Mistake), "?");
  EXPECT_STREQ(markGlyph(MoveMark::Blunder), "??");
  EXPECT_STREQ(markGlyph(MoveMark::None), "");
}

}  // namespace
