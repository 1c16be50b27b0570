// The check of set-up positions: every reason a position cannot arise, with the side, the piece
// and the point at fault, and the FEN texts that give no board.
#include <gtest/gtest.h>

#include "Classes/engine/pregen.h"
#include "Classes/notation/PositionCheck.h"
#include "NotationTestUtil.h"

namespace notation_test {
namespace {

// Fixture for the set-up position tests. It holds no per-test state: each test walks a table of
// positions, turns FEN text into a SetupBoard, and asks the checker, the move test or the FEN
// writer about it.
class PositionCheck : public ::testing::Test {
 protected:
  // Runs once before the first test of the suite, so every test here shares what PreGenInit
  // prepares.
  static void SetUpTestSuite() { PreGenInit(); }
};

// Reads a FEN that the caller expects to be good. A refusal is recorded with its error text but
// does not stop the test, because gtest's ASSERT macros cannot be used in a function that returns
// a value; the caller then carries on with the board as it stands.
SetupBoard boardOf(const std::string &fen) {
  SetupBoard board;
  std::string error;
  EXPECT_TRUE(setupOfFen(fen, board, error)) << fen << ": " << error;
  return board;
}

// The board index of an ICCS point.
int at(const char *point) { return (9 - (point[1] - '0')) * 9 + (point[0] - 'a'); }

// The first five rows must be accepted; each later one breaks a rule. For a surplus piece the
// expected point is the last in board order: chariots on a0, b0 and c0 have indexes 81, 82 and 83,
// so c0 is named.
TEST_F(PositionCheck, RefusesWhatCannotArise) {
  struct Case {
    const char *name;
    std::string fen;
    SetupProblem problem;
    // Side is 0 for Red, 1 for Black and -1 where neither is singled out. Facing generals use -1,
    // yet still name a piece type and a point.
    int side, pieceType;
    const char *point;  // "" when none is named
    const char *text;
  } cases[] = {
      {"the start position", "rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNR w", SetupProblem::None, -1,
       -1, "", ""},
      {"the start position, Black to move", "rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNR b",
       SetupProblem::None, -1, -1, "", ""},
      {"a bare ending", fenOf("K e0 k d9 R a5 p e3", 'w'), SetupProblem::None, -1, -1, "", ""},
      {"a piece between the generals", fenOf("K e0 k e9 P e5", 'w'), SetupProblem::None, -1, -1, "", ""},
      {"the side to move may be in check", fenOf("K d0 k e9 R e5", 'b'), SetupProblem::None, -1, -1, "", ""},
      {"three red chariots", fenOf("K e0 k d9 R a0 R b0 R c0", 'w'), SetupProblem::TooMany, 0, ROOK_TYPE, "c0",
       "Red has more than 2 chariots"},
      {"six black pawns", fenOf("K e0 k d9 p a6 p c6 p e6 p g6 p i6 p a3", 'w'), SetupProblem::TooMany, 1,
       PAWN_TYPE, "a3", "Black has more than 5 pawns"},
      {"two red generals", fenOf("K e0 K d0 k d9", 'w'), SetupProblem::TooMany, 0, KING_TYPE, "e0",
       "Red has more than 1 general"},
      {"no red general", fenOf("k d9 R a0", 'w'), SetupProblem::MissingGeneral, 0, KING_TYPE, "",
       "Red has no general"},
      {"no black general", fenOf("K e0 R a0", 'b'), SetupProblem::MissingGeneral, 1, KING_TYPE, "",
       "Black has no general"},
      {"red general outside its palace", fenOf("K e3 k d9", 'w'), SetupProblem::OutsidePalace, 0, KING_TYPE, "e3",
       "the Red general on e3 is outside its palace"},
      {"black general in the wrong palace", fenOf("K e0 k d2", 'w'), SetupProblem::OutsidePalace, 1, KING_TYPE,
       "d2", "the Black general on d2 is outside its palace"},
      {"advisor off its points", fenOf("K d0 A e0 k d9", 'w'), SetupProblem::Unreachable, 0, ADVISOR_TYPE, "e0",
       "a Red advisor can never reach e0"},
      {"elephant across the river", fenOf("K e0 k d9 b e4", 'w'), SetupProblem::Unreachable, 1, BISHOP_TYPE, "e4",
       "a Black elephant can never reach e4"},
      {"elephant off its points", fenOf("K e0 B b0 k d9", 'w'), SetupProblem::Unreachable, 0, BISHOP_TYPE, "b0",
       "a Red elephant can never reach b0"},
      {"pawn behind its start", fenOf("K e0 P a2 k d9", 'w'), SetupProblem::Unreachable, 0, PAWN_TYPE, "a2",
       "a Red pawn can never reach a2"},
      {"pawn beside its start before the river", fenOf("K e0 k d9 p b6", 'w'), SetupProblem::Unreachable, 1,
       PAWN_TYPE, "b6", "a Black pawn can never reach b6"},
      {"generals facing", fenOf("K e0 k e9", 'w'), SetupProblem::GeneralsFacing, -1, KING_TYPE, "e0",
       "the generals face each other on an open file"},
      {"side not to move in check", fenOf("K d0 k e9 R e5", 'w'), SetupProblem::NotToMoveInCheck, 1, KING_TYPE,
       "e9", "Black is in check with Red to move"},
      {"red in check with black to move", fenOf("K d0 k e9 r d5", 'b'), SetupProblem::NotToMoveInCheck, 0,
       KING_TYPE, "d0", "Red is in check with Black to move"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    SetupCheck check = checkSetup(boardOf(c.fen));
    EXPECT_EQ(check.problem, c.problem) << check.text;
    EXPECT_EQ(check.text, c.text);
    EXPECT_EQ(check.ok(), c.problem == SetupProblem::None);
    // An accepted position is compared only by problem, text and ok(), so the -1 values in those
    // rows are never checked.
    if (c.problem == SetupProblem::None) continue;
    EXPECT_EQ(check.side, c.side);
    EXPECT_EQ(check.pieceType, c.pieceType);
    // An empty point must not reach at(), which would read past the string's end, so it maps to
    // -1. For e3, at() gives (9 - 3) * 9 + 4 = 58.
    EXPECT_EQ(check.point, *c.point ? at(c.point) : -1);
  }
}

// Rows are counted from 1 at the top. Too few rows get the general message, while an eleventh row
// is reported by its number. A row can also overflow through digits: "91" makes ten points.
TEST_F(PositionCheck, FenTextsWithoutABoard) {
  struct Case {
    const char *fen, *error;
  } cases[] = {
      {"9/9 w", "the board is not ten rows"},
      {"rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNR x", "the side to move is not w or b"},
      {"rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNRR w", "row 10 is not nine points"},
      {"rnbakabnr/9/1c5c1/p1p1p1p1p/91/9/P1P1P1P1P/1C5C1/9/RNBAKABNR w", "row 5 is not nine points"},
      {"rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNR/9 w", "row 11 is not nine points"},
      {"rnbakabnr/9/1c5c1/p1p1x1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNR w", "not a piece: 'x'"},
      {"", "row 1 is not nine points"},
  };
  for (const Case &c : cases) {
    SetupBoard board;
    // A marker on index 0, the point a9. The texts that begin with a full back rank would put 'r'
    // there, so a reader that filled the board before finding the error would be caught.
    board.points[0] = 'K';
    std::string error;
    EXPECT_FALSE(setupOfFen(c.fen, board, error)) << c.fen;
    EXPECT_EQ(error, c.error) << c.fen;
    EXPECT_EQ(board.points[0], 'K') << "a refused text leaves the board as it was";
  }
}

// A position that can arise but in which the side to move has no move: the game is over.
TEST_F(PositionCheck, TheSideToMoveMustHaveAMove) {
  // The rows come in near pairs. With the black general on d9 checked along its file, e9 is a way
  // out when Red's general is on f0, but not when it is on e0, since the generals would face. In
  // the row without check, the chariot on a8 covers d8 and the one on e5 covers e9.
  struct Case {
    const char *name;
    std::string fen;
    bool canMove;
  } cases[] = {
      {"the start position", "rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNR b", true},
      {"in check with a way out", fenOf("K f0 k d9 R d5", 'b'), true},
      {"in check, the way out facing the other general", fenOf("K e0 k d9 R d5", 'b'), false},
      {"checkmated", fenOf("K e0 k d9 R d8 R d7", 'b'), false},
      {"no move without being in check", fenOf("K f0 k d9 R a8 R e5", 'b'), false},
      {"the same board with the other side to move", fenOf("K f0 k d9 R a8 R e5", 'w'), true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const SetupBoard board = boardOf(c.fen);
    // The position must first pass the set-up check, so that a false answer below means no legal
    // move and not an impossible board. A failure here ends the test and leaves the later rows
    // unrun.
    ASSERT_TRUE(checkSetup(board).ok()) << checkSetup(board).text;
    EXPECT_EQ(sideToMoveCanMove(board), c.canMove);
  }
}

TEST_F(PositionCheck, FenOfABoardReadsBack) {
  // Both elements must be std::string for the braced list to have one type. The second one has
  // Black to move, so both side letters are covered.
  for (const std::string &fen : {std::string("rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNR w"),
                                fenOf("K e0 k d9 R a5 p e3", 'b')}) {
    // The text must match exactly, including how empty points are counted and the side letter,
    // with no move counters after it.
    EXPECT_EQ(fenOfSetup(boardOf(fen)), fen);
  }
}

}  // namespace
}  // namespace notation_test
