// Broken invariants stop the program with "<file> function:<signature> line:<n>" and the
// failed expression, in every build type.
#include <memory>

#include "tests/engine/engine_test_util.h"

namespace {

int Twice(int n) {
  ENGINE_ASSERT(n >= 0);
  return n * 2;
}

int Bounded(int nValue) {
  ENGINE_ASSERT_BOUND(0, nValue, MAX_GEN_MOVES);
  return nValue;
}

TEST(EngineAssertDeathTest, ReportsWhereAndWhat) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EQ(Twice(4), 8);
  EXPECT_EQ(Bounded(128), 128);
  EXPECT_DEATH(Twice(-1), "assertion_test\\.cpp function:int .*Twice\\(int\\) line:[0-9]+\nn >= 0");
  EXPECT_DEATH(Bounded(129),
               "line:[0-9]+\n\\(0\\) <= \\(nValue\\) && \\(nValue\\) <= \\(MAX_GEN_MOVES\\)");
}

TEST(EngineAssertDeathTest, MisuseOfThePositionStops) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  engine_test::InitTables();
  auto lpPos = std::make_unique<PositionStruct>();
  lpPos->FromFen(cszStartFen);
  EXPECT_DEATH(lpPos->UndoMakeMove(), "nMoveNum > 1");
  EXPECT_DEATH(lpPos->AddPiece(0x00, 16), "IN_BOARD\\(sq\\)");
  EXPECT_DEATH(lpPos->MakeMove(MOVE(COORD_XY(7, 7), COORD_XY(7, 8))), "SIDE_TAG\\(sdPlayer\\)");
  // Black's centre pawn while White is to move.
  EXPECT_DEATH(lpPos->MakeMove(MOVE(COORD_XY(7, 6), COORD_XY(7, 7))), "SIDE_TAG\\(sdPlayer\\)");
}

}  // namespace
