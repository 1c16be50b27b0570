// The review as a run on the search worker: the game position untouched, a game search served
// beside it, progress, cancel, the run's end, and refused games.
#include "tests/review/ReviewTestUtil.h"

namespace review_test {
namespace {

// A game move is played first, so the live game differs from the start position and any trace the
// review leaves in it would show.
TEST_F(Review, GamePositionIsUntouchedAndAMateEndIsScoredWithoutASearch) {
  ASSERT_EQ(tavrin::move(IccsToMove("h2e2"), nullptr), ep_move);
  char fenBefore[128];
  Search.pos.ToFen(fenBefore);
  // The move count is compared besides the FEN, since a FEN describes the board and not the list
  // of moves that led to it.
  const int nMovesBefore = Search.pos.nMoveNum;
  // The last move mates: Rb9# with the rook on a8 holding the eighth rank.
  GameReview review = reviewOf("4k4/R8/9/9/9/9/9/9/1R7/3K5 w", "b1b9", 4);
  ASSERT_EQ(review.positions.size(), 2u);
  // Depth 0 together with searched set is how a mated end position reads: it has a score, but no
  // search was run for it.
  EXPECT_EQ(review.positions[1].depth, 0);
  EXPECT_TRUE(review.positions[1].searched);
  // Red gave the mate, so the score is Red's "#0"; a mate given by Black would read "#-0".
  EXPECT_EQ(scoreText(review.positions[1].redScore), "#0");
  EXPECT_EQ(review.marks[0], MoveMark::None);
  char fenAfter[128];
  Search.pos.ToFen(fenAfter);
  EXPECT_STREQ(fenBefore, fenAfter);
  EXPECT_EQ(Search.pos.nMoveNum, nMovesBefore);
  EXPECT_FALSE(tavrin::busy());
  // h9g7 is Black's answer to h2e2, so it is accepted only if Black is still to move in the live
  // game.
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
  // The cancel follows straight after begin, so at most one position may be finished by then.
  EXPECT_LT(progress.done, 2);
  // Twelve moves give 13 positions, the start included; a cancel leaves this total as it was.
  EXPECT_EQ(progress.total, 13);
  tavrin::waitidle();
  EXPECT_FALSE(tavrin::busy());
}

TEST_F(Review, EndingTheRunAbandonsTheReview) {
  std::string why;
  std::shared_ptr<ReviewRun> run =
      ReviewRun::begin("", movesOf("h2e2 h9g7 h0g2 i9h9 i0h0 b9c7 c3c4 g6g5 h0h6 h7i7"), 30, why);
  ASSERT_TRUE(run) << why;
  // The result is ignored: the call only gives the worker up to 50 ms to get going before the run
  // is ended.
  run->waitForChange(std::chrono::milliseconds(50));
  tavrin::end();  // as a screen does when it is left
  tavrin::waitidle();
  ReviewProgress progress = run->progress();
  EXPECT_TRUE(progress.finished);
  EXPECT_LT(progress.done, progress.total);
  const int done = progress.done;
  // A new run is not the review's: nothing more is searched for it.
  ASSERT_GT(tavrin::start(""), 0);
  // The old run is watched for up to 200 ms, so that a position still being searched for it would
  // raise its count.
  run->waitForChange(std::chrono::milliseconds(200));
  EXPECT_EQ(run->progress().done, done);
  EXPECT_TRUE(run->progress().finished);
  EXPECT_FALSE(tavrin::busy());
}

// The same two searches are done apart and then together, and must agree. The live game opens with
// b2e2 and the reviewed one with h2e2, so they work on different positions.
TEST_F(Review, AGameSearchBetweenThePositionsDisturbsNeither) {
  // The game: one move played; its search alone, then the review alone.
  ASSERT_EQ(tavrin::move(IccsToMove("b2e2"), nullptr), ep_move);
  // The callback holds the promise by reference; get() blocks until the callback has set it, which
  // keeps the promise alive long enough.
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
  // This waits for the game's move before the review is waited for.
  EXPECT_EQ(besideMove.get_future().get(), expected);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  while (!run->progress().finished && std::chrono::steady_clock::now() < deadline) {
    run->waitForChange(std::chrono::milliseconds(100));
  }
  GameReview beside = run->review();
  ASSERT_EQ(beside.positions.size(), alone.positions.size());
  for (size_t i = 0; i < alone.positions.size(); i++) {
    EXPECT_EQ(beside.positions[i].bestMove, alone.positions[i].bestMove) << "position " << i;
    // Scores must match exactly, with no tolerance, so even a slight influence of the game search
    // on the review fails here.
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
    // A wait can time out with nothing new, so repeated counts are dropped; the strict comparison
    // at the end then fails only if the count went backwards. Skipped values, such as 1 then 3,
    // are fine.
    if (seen.empty() || seen.back() != p.done) seen.push_back(p.done);
    EXPECT_EQ(p.total, 4);
  }
  ReviewProgress last = run->progress();
  EXPECT_EQ(last.done, 4);
  EXPECT_EQ(last.secondsLeft, 0);
  for (size_t i = 1; i < seen.size(); i++) EXPECT_GT(seen[i], seen[i - 1]);
}

// The reasons in turn: the second h2e2 finds its cannon gone and Black to move, the FEN has six
// ranks instead of ten, and b1b9 already mates.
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
    // rfind with position 0 matches only at the start, so the reason may go on after the expected
    // words.
    EXPECT_EQ(why.rfind(c.why, 0), 0u) << why;
  }
  tavrin::end();
  std::string why;
  EXPECT_FALSE(ReviewRun::begin("", {}, 3, why));
  EXPECT_EQ(why, "the engine is not running");
}


}  // namespace
}  // namespace review_test
