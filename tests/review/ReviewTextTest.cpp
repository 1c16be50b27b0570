// A review kept as text: a real review (a missed mate, a planted blunder) reads back with the
// same scores, best moves, lines and marks, and a text that was not written for the game (another
// game's, cut, forged numbers) reads as none, so the screen reviews again instead of guessing.
#include "Classes/review/ReviewText.h"
#include "tests/review/ReviewTestUtil.h"

namespace review_test {
namespace {

void expectSame(const GameReview &a, const GameReview &b) {
  ASSERT_EQ(a.positions.size(), b.positions.size());
  EXPECT_EQ(a.depth, b.depth);
  EXPECT_EQ(a.moves, b.moves);
  EXPECT_EQ(a.marks, b.marks);
  for (size_t i = 0; i < a.positions.size(); i++) {
    SCOPED_TRACE(i);
    EXPECT_EQ(a.positions[i].searched, b.positions[i].searched);
    EXPECT_EQ(a.positions[i].redScore, b.positions[i].redScore);
    EXPECT_EQ(a.positions[i].bestMove, b.positions[i].bestMove);
    EXPECT_EQ(a.positions[i].depth, b.positions[i].depth);
    EXPECT_EQ(a.positions[i].stopped, b.positions[i].stopped);
    std::vector<int> line = a.positions[i].line;
    if (line.size() > kKeptLineMoves) line.resize(kKeptLineMoves);
    EXPECT_EQ(line, b.positions[i].line);
  }
}

TEST_F(Review, KeptTextReadsBackAsTheSameReview) {
  const std::string chariot = "a0a1 h9g7 a1b1 b7b1";
  GameReview blunder = reviewOf("", chariot, kReviewDefaultDepth);
  std::optional<GameReview> read = readReviewText(reviewText(blunder), movesOf(chariot));
  ASSERT_TRUE(read);
  expectSame(blunder, *read);
  EXPECT_EQ(read->marks[2], MoveMark::Blunder);

  const std::string fen = "4k4/9/9/9/3N5/6nn1/7rr/7cc/1R7/R2K5 w";
  GameReview mate = reviewOf(fen, "d5b4", kReviewDefaultDepth);
  read = readReviewText(reviewText(mate), movesOf("d5b4"), fen);
  ASSERT_TRUE(read);
  EXPECT_EQ(scoreText(read->positions[0].redScore), "#2");
}

TEST_F(Review, KeptTextsNotWrittenForTheGameReadAsNone) {
  GameReview review;
  review.depth = 8;
  review.moves = movesOf("h2e2 h9g7");
  PositionScore p;
  p.searched = true;
  p.depth = 8;
  p.bestMove = IccsToMove("h0g2");
  p.line = {p.bestMove};
  review.positions.assign(3, p);
  review.positions[1].bestMove = review.positions[2].bestMove = 0;  // none kept there
  review.positions[1].line.clear();
  review.positions[2].line.clear();
  const std::string good = reviewText(review);
  ASSERT_TRUE(readReviewText(good, review.moves));
  const std::string cases[] = {
      "",
      "R2" + good.substr(2),                          // another version
      good.substr(0, good.size() - 3),                // cut short
      good + ";1,0,8,0,0,",                           // a position too many
      "R1|8|3|1,99999,8,0,0,;1,0,8,0,0,;1,0,8,0,0,",  // a score beyond a mate
      "R1|0|3|1,0,8,0,0,;1,0,8,0,0,;1,0,8,0,0,",      // depth 0
      "R1|8|3|1,0,8,0,0,x;1,0,8,0,0,;1,0,8,0,0,",     // a line move that is no number
      "R1|8|3|2,0,8,0,0,;1,0,8,0,0,;1,0,8,0,0,",      // a flag that is neither 0 nor 1
      "R1|8|3|1,0,8,0,0;1,0,8,0,0,;1,0,8,0,0,",       // a field missing
      "R1|8|3|1,+0,8,0,0,;1,0,8,0,0,;1,0,8,0,0,",     // a sign the writer never writes
  };
  for (const std::string &text : cases) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(readReviewText(text, review.moves));
  }
  // The right text for another game: one move more, or another move where the best move
  // does not play.
  EXPECT_FALSE(readReviewText(good, movesOf("h2e2 h9g7 h0g2")));
  EXPECT_FALSE(readReviewText(good, movesOf("b0c2 h9g7"), "4k4/9/9/9/9/9/9/9/9/3K5 w"));
}

}  // namespace
}  // namespace review_test
