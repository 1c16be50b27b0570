// The strict FEN check used for outside input: what it accepts and why it refuses.
#include <memory>

#include "Classes/engine/fencheck.h"
#include "tests/engine/engine_test_util.h"

namespace {

using engine_test::EngineTest;

// Each row pairs a FEN with a fragment of the message it must give, so a FEN that is refused for
// another reason fails as well. The nine-row text also lacks a red king, so the row count has to
// be reported ahead of the missing king.
TEST_F(EngineTest, CheckFenRefusals) {
  struct Case {
    const char *szFen;
    const char *szReason;  // a part of the message
  };
  // A row's length is its digits plus its letters: 1C5C2 is 1 + 1 + 5 + 1 + 2 = 10 points. The
  // pawn on b3 is refused because pawns start on files a, c, e, g and i and cannot step sideways
  // before the river. In the last two rows Red is to move while the black king on e9 is already
  // attacked, by the facing king or by the rook on e0.
  const Case cases[] = {
      {"", "no board"},
      {"rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9 w", "9 rows"},
      {"rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNR/9 w", "11 rows"},
      {"rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABN w", "8 points"},
      {"rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C2/9/RNBAKABNR w", "10 points"},
      {"rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNX w", "unexpected character"},
      {"rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNR x", "side to move"},
      {"rnba1abnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNR w", "black has no king"},
      {"rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKKBNR w", "too many red kings"},
      {"rnbakabnr/9/1c5c1/p1p1p1p1p/9/P8/P1P1P1P1P/1C5C1/9/RNBAKABNR w", "too many red pawns"},
      {"rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/R8/RNBAKABNR w", "too many red rooks"},
      {"4k4/9/9/9/9/9/9/9/9/K8 w", "red king on a point"},
      {"4k4/9/9/9/9/9/9/9/A8/3K5 w", "red advisor on a point"},
      {"4k4/9/9/9/9/B8/9/9/9/3K5 w", "red bishop on a point"},
      {"4k4/9/9/9/9/9/9/9/P8/3K5 w", "red pawn on a point"},
      {"4k4/9/9/9/9/9/1P7/9/9/3K5 w", "red pawn on a point"},
      {"4k4/9/9/9/9/9/9/9/9/4K4 w", "not to move is in check"},
      {"4k4/9/9/9/9/9/9/9/9/3KR4 w", "not to move is in check"},
  };
  // One record serves every case, so each call after the first runs on whatever the call before
  // left in it.
  auto lpPos = std::make_unique<PositionStruct>();
  for (const Case &c : cases) {
    std::string strError;
    EXPECT_FALSE(CheckFen(c.szFen, *lpPos, strError)) << c.szFen;
    EXPECT_NE(strError.find(c.szReason), std::string::npos) << c.szFen << ": " << strError;
  }
}

TEST_F(EngineTest, CheckFenAcceptsRealPositions) {
  struct Case {
    const char *szFen;
    // 0 is Red and 1 is Black; -1 marks a FEN that must be refused, and its piece count is then
    // not read.
    int sdPlayer;
    int nPieces;
  };
  // A missing side field and the letter r both mean Red. The letters H and E must yield pieces
  // too, or the count would fall short of 32.
  const Case cases[] = {
      {cszStartFen, 0, 32},
      {"rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNR b - - 0 1", 1, 32},
      {"rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNR", 0, 32},
      {"rheakaehr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RHEAKAEHR r", 0, 32},
      {"3k5/9/9/9/9/9/9/9/9/4K4 w", 0, 2},
      {"4k4/9/9/9/9/9/9/9/9/4K4 b", -1, 0},  // kings facing with Black to move: White could take
  };
  auto lpPos = std::make_unique<PositionStruct>();
  for (const Case &c : cases) {
    std::string strError;
    bool bOk = CheckFen(c.szFen, *lpPos, strError);
    EXPECT_EQ(bOk, c.sdPlayer >= 0) << c.szFen << ": " << strError;
    if (!bOk) continue;
    EXPECT_EQ(lpPos->sdPlayer, c.sdPlayer) << c.szFen;
    // The mask holds one bit for each piece, so its bit count is the number of pieces on the
    // board.
    EXPECT_EQ(PopCnt32(lpPos->dwBitPiece), c.nPieces) << c.szFen;
    engine_test::ExpectConsistent(*lpPos);
  }
}

}  // namespace
