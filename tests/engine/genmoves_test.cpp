// Move generation: counts, the movement rules of each piece, capture ordering, protection.
#include "tests/engine/engine_test_util.h"

namespace {

using engine_test::Contains;
using engine_test::Moves;

// Loading comes from the shared fixture. The tests here only question a loaded position through
// the generators, LegalMove and Protected; none of them makes a move.
class GenMovesTest : public engine_test::PositionFixture {};

// Each red cannon can jump the black cannon on its file and take the knight behind it, b2 over b7
// onto b9, which gives the 2 captures. With the 42 quiet moves that makes 44.
TEST_F(GenMovesTest, StartPosition) {
  PositionStruct &pos = Load(cszStartFen);
  std::vector<int> caps = Moves(pos, true, false);
  std::vector<int> quiets = Moves(pos, false, true);
  // This has to stop the test on a mismatch, because the elements are indexed below.
  ASSERT_EQ(caps.size(), 2u);
  EXPECT_EQ(quiets.size(), 42u);
  EXPECT_EQ(caps[0], IccsToMove("b2b9"));
  EXPECT_EQ(caps[1], IccsToMove("h2h9"));
  MoveStruct mvs[MAX_GEN_MOVES];
  // Captures come first in the full list, so they fill entries 0 and 1 and the first quiet move is
  // entry 2.
  ASSERT_EQ(pos.GenAllMoves(mvs), 44);
  EXPECT_EQ(mvs[0].wmv, caps[0]);
  EXPECT_EQ(mvs[2].dwmv, static_cast<uint32_t>(quiets[0]));  // quiet entries carry no value
  // The knights are defended by the rooks: 3 - 3 + 1.
  EXPECT_EQ(mvs[0].wvl, 1);
}

// kNone means that neither generator lists the move and LegalMove refuses it; the other two name
// the one list that must hold it.
enum Kind { kNone, kCapture, kQuiet };

// Every move is looked up in both lists, so a capture that also turns up among the quiet moves, or
// the reverse, fails the row.
TEST_F(GenMovesTest, MovementRules) {
  struct Case {
    const char *szFen;
    const char *szMove;
    Kind kind;
    const char *szWhy;
  };
  // The kings stand on e9 and f0 in every row, so they never face each other. In the second cannon
  // position the pieces are a2, b2, c2 and e2: b2 is the screen, c2 is the target, and e2 lies
  // behind two pieces and is out of reach.
  const Case cases[] = {
      {"4k4/9/9/9/9/9/9/9/9/C1r2K3 w", "a0c0", kNone, "cannon without a screen"},
      {"4k4/9/9/9/9/9/9/9/9/C1r2K3 w", "a0b0", kQuiet, "cannon slides like a rook"},
      {"4k4/9/9/9/9/9/9/CNr1r4/9/5K3 w", "a2c2", kCapture, "cannon over one screen"},
      {"4k4/9/9/9/9/9/9/CNr1r4/9/5K3 w", "a2e2", kNone, "only the first piece behind"},
      {"4k4/9/9/9/9/9/9/CNr1r4/9/5K3 w", "a2b2", kNone, "never its own piece"},
      {"4k4/9/9/9/9/9/9/9/9/RN3K3 w", "a0b0", kNone, "rook next to its own piece"},
      {"4k4/9/9/9/9/9/9/9/9/RN3K3 w", "a0a9", kQuiet, "rook along an open file"},
      {"4k4/9/9/9/9/9/9/9/9/Rn3K3 w", "a0b0", kCapture, "rook takes its neighbour"},
      {"4k4/9/9/9/9/9/9/9/9/Rn3K3 w", "a0c0", kNone, "rook cannot jump"},
      {"4k4/9/9/9/9/9/9/2r6/1P7/1N3K3 w", "b0c2", kNone, "knight leg blocked: no capture"},
      {"4k4/9/9/9/9/9/9/9/1P7/1N3K3 w", "b0a2", kNone, "knight leg blocked: no move"},
      {"4k4/9/9/9/9/9/9/9/1P7/1N3K3 w", "b0d1", kQuiet, "knight over a free leg"},
      {"4k4/9/9/9/9/9/9/4r4/3P5/2B2K3 w", "c0e2", kNone, "bishop eye blocked: no capture"},
      {"4k4/9/9/9/9/9/9/9/3P5/2B2K3 w", "c0e2", kNone, "bishop eye blocked: no move"},
      {"4k4/9/9/9/9/9/9/9/3P5/2B2K3 w", "c0a2", kQuiet, "bishop over a free eye"},
      {"4k4/9/9/9/9/2B6/9/9/9/5K3 w", "c4e6", kNone, "bishop never crosses the river"},
      {"4k4/9/9/9/9/9/4P4/9/9/5K3 w", "e3d3", kNone, "pawn before the river: no sideways"},
      {"4k4/9/9/9/9/9/4P4/9/9/5K3 w", "e3e4", kQuiet, "pawn steps forward"},
      {"4k4/9/9/9/4P4/9/9/9/9/5K3 w", "e5d5", kQuiet, "pawn across the river steps sideways"},
      {"4k4/9/9/9/4P4/9/9/9/9/5K3 w", "e5e4", kNone, "pawn never steps back"},
      {"2P1k4/9/9/9/9/9/9/9/9/5K3 w", "c9d9", kQuiet, "pawn on the last rank moves sideways"},
      {"4k4/9/9/9/4p4/4P4/9/9/9/5K3 w", "e4e5", kCapture, "pawn captures forward"},
      {"4k4/9/9/9/4p4/4P4/9/9/9/5K3 b", "e5e4", kCapture, "black pawn captures forward"},
      {"4k4/9/9/9/9/4p4/9/9/9/5K3 b", "e4d4", kQuiet, "black pawn across the river"},
      {"4k4/9/9/9/9/9/9/9/9/5K3 w", "f0g0", kNone, "king stays in the palace"},
      {"4k4/9/9/9/9/9/9/9/4A4/5K3 w", "e1d2", kQuiet, "advisor on the diagonal"},
      {"4k4/9/9/9/9/9/9/9/4A4/5K3 w", "e1e2", kNone, "advisor never orthogonal"},
  };
  for (const Case &c : cases) {
    PositionStruct &pos = Load(c.szFen);
    int mv = IccsToMove(c.szMove);
    bool bCap = Contains(Moves(pos, true, false), mv);
    bool bQuiet = Contains(Moves(pos, false, true), mv);
    EXPECT_EQ(bCap, c.kind == kCapture) << c.szWhy;
    EXPECT_EQ(bQuiet, c.kind == kQuiet) << c.szWhy;
    // LegalMove must agree with the generators on how pieces move. It does not judge the safety of
    // the king; MakeMove refuses a move that leaves the king attacked.
    EXPECT_EQ(pos.LegalMove(mv), c.kind != kNone) << c.szWhy;
  }
}

// Pins the order of generation and not just the set of moves, so a change in the way slides are
// walked shows up here.
TEST_F(GenMovesTest, SlideOrderIsFarthestFirst) {
  PositionStruct &pos = Load("4k4/9/9/9/9/9/9/9/9/R4K3 w");
  std::vector<int> quiets = Moves(pos, false, true);
  // Rook a0: rightwards first (e0, d0, c0, b0), then upwards from a9 down to a1.
  std::vector<int> rook;
  // The list also holds the king's moves, so it is filtered by source square a0, which keeps the
  // rook's moves in their generated order.
  for (int mv : quiets) {
    if (SRC(mv) == COORD_XY(3, 12)) rook.push_back(mv);
  }
  // The king on f0 ends the rank after b0 to e0, 4 moves, and the open file adds a1 to a9, 9
  // moves. Entries 0 to 3 are therefore the rank and 4 to 12 the file.
  ASSERT_EQ(rook.size(), 13u);
  EXPECT_EQ(rook[0], IccsToMove("a0e0"));
  EXPECT_EQ(rook[3], IccsToMove("a0b0"));
  EXPECT_EQ(rook[4], IccsToMove("a0a9"));
  EXPECT_EQ(rook[12], IccsToMove("a0a1"));
}

// Returns -1 when the move is not among the captures. That keeps a missing move apart from a
// listed capture whose value is 0, which one case below expects.
int CaptureValue(const PositionStruct &pos, int mv) {
  MoveStruct mvs[MAX_GEN_MOVES];
  int n = pos.GenCapMoves(mvs);
  for (int i = 0; i < n; i++) {
    if (mvs[i].wmv == mv) return mvs[i].wvl;
  }
  return -1;
}

TEST_F(GenMovesTest, MvvLvaValues) {
  struct Case {
    const char *szFen;
    const char *szMove;
    int vl;
  };
  // The taker's worth is subtracted only if the victim is defended. When a defended victim is
  // worth less than its taker the result is 0 or 1 instead: a knight taken by a rook would give 3
  // - 4 + 1 = 0 but must score 1, and a pawn scores 0 beyond the river and 1 on the taker's own
  // half.
  const Case cases[] = {
      {"4k4/9/9/9/p8/9/9/9/9/R4K3 w", "a0a5", 3},     // undefended pawn: 2 - 0 + 1
      {"4k4/9/2b6/9/p8/9/9/9/9/R4K3 w", "a0a5", 0},   // defended pawn across the river
      {"4k4/9/9/9/9/pp7/9/9/9/R4K3 w", "a0a4", 1},    // the same on the own side
      {"4k4/9/9/9/3rr4/3P5/9/9/9/5K3 w", "d4d5", 3},  // pawn takes defended rook: 4 - 2 + 1
      {"4k4/9/9/9/3r5/3P5/9/9/9/5K3 w", "d4d5", 5},   // undefended rook: 4 - 0 + 1
      {"4k4/9/9/9/9/9/9/9/9/Rn3K3 w", "a0b0", 4},     // undefended knight: 3 - 0 + 1
      {"4k4/9/9/9/9/9/9/n8/9/Rn3K3 w", "a0b0", 1},    // defended knight: worth more than 2
  };
  for (const Case &c : cases) {
    PositionStruct &pos = Load(c.szFen);
    EXPECT_EQ(CaptureValue(pos, IccsToMove(c.szMove)), c.vl) << c.szFen << " " << c.szMove;
  }
}

TEST_F(GenMovesTest, ProtectedCases) {
  struct Case {
    const char *szFen;
    // The side whose defence is asked about, 0 for Red and 1 for Black. It need not be the side to
    // move: the last two rows ask about Black with Red to move.
    int sd;
    const char *szSquare;
    bool bProtected;
    const char *szWhy;
  };
  // The square asked about may be empty, as a9 is in the rook and cannon rows. The pawn on a1
  // shows the contrast: it blocks the rook on a0 but serves the cannon on a0 as its screen.
  const Case cases[] = {
      {"4k4/9/9/9/9/9/9/9/9/4K4 w", 0, "e1", true, "king beside, in the palace"},
      {"4k4/9/9/9/9/9/9/9/9/4K4 w", 0, "d1", false, "not a king step"},
      {"4k4/9/9/9/9/9/9/9/9/3AK4 w", 0, "e1", true, "advisor diagonal"},
      {"4k4/9/9/9/9/9/9/9/9/2B1K4 w", 0, "e2", true, "bishop with a free eye"},
      {"4k4/9/9/9/9/9/9/9/3N5/2B1K4 w", 0, "e2", false, "bishop with a blocked eye"},
      {"4k4/9/9/9/9/2B6/9/9/9/4K4 w", 0, "e6", false, "bishop never across the river"},
      {"4k4/9/9/9/9/9/9/9/9/1N2K4 w", 0, "c2", true, "knight with a free leg"},
      {"4k4/9/9/9/9/9/9/9/1R7/1N2K4 w", 0, "c2", false, "knight with a blocked leg"},
      {"4k4/9/9/9/3P5/9/9/9/9/4K4 w", 0, "e5", true, "crossed pawn beside"},
      {"4k4/9/9/9/9/3P5/9/9/9/4K4 w", 0, "e4", false, "uncrossed pawn never sideways"},
      {"4k4/9/9/9/9/4P4/9/9/9/4K4 w", 0, "e5", true, "pawn behind the square"},
      {"4k4/9/9/9/9/9/9/9/9/R3K4 w", 0, "a9", true, "rook along an open file"},
      {"4k4/9/9/9/9/9/9/9/P8/R3K4 w", 0, "a9", false, "rook blocked"},
      {"4k4/9/9/9/9/9/9/9/P8/C3K4 w", 0, "a9", true, "cannon over a screen"},
      {"4k4/9/9/9/9/9/9/9/9/C3K4 w", 0, "a9", false, "cannon without a screen"},
      {"4k4/9/9/9/9/9/9/9/9/C3K4 w", 0, "a0", false, "a piece does not defend its own square"},
      {"4k4/9/9/9/9/9/9/9/9/4K4 w", 0, "e9", false, "facing kings do not defend"},
      {"4k4/9/9/9/9/9/9/9/9/4K4 w", 1, "e8", true, "black king beside"},
      {"4k4/9/9/9/9/9/9/9/9/4K4 w", 1, "a1", false, "black king far"},
  };
  for (const Case &c : cases) {
    PositionStruct &pos = Load(c.szFen);
    // IccsToMove takes only four characters, so the square is padded with a0 as a dummy target and
    // read back as the source: e1 becomes e1a0.
    int sq = SRC(IccsToMove(std::string(c.szSquare) + "a0"));
    EXPECT_EQ(pos.Protected(c.sd, sq), c.bProtected) << c.szWhy;
  }
  // A defender on the excluded square does not count.
  PositionStruct &pos = Load("4k4/9/9/9/9/9/9/9/9/R3K4 w");
  int sqA9 = COORD_XY(3, 3), sqA0 = COORD_XY(3, 12);
  // The first call proves that the rook on a0 defends a9, so the false result of the second can
  // only come from excluding a0.
  EXPECT_TRUE(pos.Protected(0, sqA9));
  EXPECT_FALSE(pos.Protected(0, sqA9, sqA0));
}

// The kings face each other on the open e file, yet the points between them outside the palaces,
// e3 to e6, must count as defended by neither side.
TEST_F(GenMovesTest, LoneKingProtectsNothingOutsideThePalace) {
  PositionStruct &pos = Load("4k4/9/9/9/9/9/9/9/9/4K4 w");
  for (int sq = 0; sq < 256; sq++) {
    // The 256 indexes include a border around the board. Of the 90 board points, the two palaces
    // take 9 each, which leaves 72 to ask about.
    if (IN_BOARD(sq) && !IN_FORT(sq)) {
      EXPECT_FALSE(pos.Protected(0, sq)) << sq;
      EXPECT_FALSE(pos.Protected(1, sq)) << sq;
    }
  }
}

}  // namespace
