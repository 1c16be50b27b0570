// ICCS move text: the squares it names, the text of every board move, and refused text.
#include <string>

#include "Classes/engine/iccs.h"
#include "tests/engine/engine_test_util.h"

namespace {

using engine_test::EngineTest;

TEST_F(EngineTest, IccsNamesSquaresFromRedsSide) {
  // File a is Red's left (x = 3), rank 0 Red's back rank (y = 12).
  EXPECT_EQ(IccsToMove("a0i9"), MOVE(COORD_XY(3, 12), COORD_XY(11, 3)));
  EXPECT_EQ(IccsToMove("h2e2"), MOVE(COORD_XY(10, 10), COORD_XY(7, 10)));
  EXPECT_EQ(MoveToIccs(MOVE(COORD_XY(10, 10), COORD_XY(7, 10))), "h2e2");
}

TEST_F(EngineTest, IccsRoundTripOfEveryBoardMove) {
  int nPairs = 0;
  for (int sqSrc = 0; sqSrc < 256; sqSrc++) {
    if (!IN_BOARD(sqSrc)) continue;
    for (int sqDst = 0; sqDst < 256; sqDst++) {
      if (!IN_BOARD(sqDst)) continue;
      int mv = MOVE(sqSrc, sqDst);
      std::string str = MoveToIccs(mv);
      ASSERT_EQ(IccsToMove(str), mv) << str;
      nPairs++;
    }
  }
  EXPECT_EQ(nPairs, 90 * 90);
}

TEST_F(EngineTest, IccsRefusesBadText) {
  const char *const cszBad[] = {"", "h2e", "h2e22", "j2e2", "h2e:", "H2E2", "`2e2", "h/e2",
                                "h2 e2", "2he2"};
  for (const char *sz : cszBad) EXPECT_EQ(IccsToMove(sz), 0) << '"' << sz << '"';
}

}  // namespace
