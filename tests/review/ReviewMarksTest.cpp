// The review's verdicts: planted blunders marked with their refutation as the best move, a missed
// mate scored as a mate, a quiet opening unmarked, and the score texts and marks as pure functions.
#include "tests/review/ReviewTestUtil.h"

namespace review_test {
namespace {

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
}  // namespace review_test
