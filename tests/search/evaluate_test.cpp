// Evaluation: the knowledge terms on small positions, the lazy margins and colour symmetry.
#include <vector>

#include "Classes/engine/evaluate.h"
#include "Classes/engine/searchbench.h"
#include "tests/search/fixture.h"

namespace {

class EvaluateTest : public EngineTest {
 protected:
  // As in a game: the tables come from the start position, then the position is set up.
  static PositionStruct &LoadInGame(const char *fen) {
    Load(cszStartFen);
    Search.pos.FromFen(fen);
    return Search.pos;
  }
};

TEST_F(EvaluateTest, StartPositionIsMaterialOnly) {
  const PositionStruct &pos = Load(cszStartFen);
  EXPECT_EQ(pos.Material(), 4);
  EXPECT_EQ(pos.AdvisorShape(), 0);
  EXPECT_EQ(pos.StringHold(), 0);
  EXPECT_EQ(pos.RookMobility(), 0);
  EXPECT_EQ(pos.KnightTrap(), 0);
  EXPECT_EQ(pos.Evaluate(-MATE_VALUE, MATE_VALUE), 4);
}

TEST_F(EvaluateTest, LazyMarginsReturnBeforeTheKnowledgeTerms) {
  // A trapped White knight and a pinned Black knight give non-zero knowledge terms.
  const PositionStruct &pos = LoadInGame("4k4/9/4n4/9/9/9/4R4/9/C8/NR1K5 w");
  int vl = pos.Material();
  ASSERT_NE(pos.Evaluate(-MATE_VALUE, MATE_VALUE), vl);
  EXPECT_EQ(pos.Evaluate(vl + 160, vl + 161), vl + 160);
  EXPECT_EQ(pos.Evaluate(vl + 500, vl + 501), vl + 160);
  EXPECT_EQ(pos.Evaluate(vl - 161, vl - 160), vl - 160);
  // The search's wrapper never hands out the draw score.
  Search.pos.FromFen("4k4/9/9/9/9/9/9/9/9/3K5 w");
  ASSERT_EQ(Search.pos.DrawValue(), -20);
  for (int vlBound = -200; vlBound <= 200; vlBound++) {
    int vlLazy = Search.pos.Evaluate(vlBound, vlBound + 1);
    int vlSearch = Evaluate(Search.pos, vlBound, vlBound + 1);
    ASSERT_NE(vlSearch, Search.pos.DrawValue());
    ASSERT_EQ(vlSearch, vlLazy == -20 ? -21 : vlLazy);
  }
}

struct TermCase {
  const char *fen;
  int vl;  // the term from the side to move
};

TEST_F(EvaluateTest, StringHoldValuesPinsInFrontOfKingOrRook) {
  const std::vector<TermCase> cases = {
      // Rook, enemy knight, enemy king on one file, knight two ranks from the king: 44 - 8.
      {"4k4/9/4n4/9/9/9/4R4/9/9/3K5 w", 36},
      {"4k4/9/4n4/9/9/9/4R4/9/9/3K5 b", -36},
      // The same knight defended by a bishop: nothing.
      {"2b1k4/9/4n4/9/9/9/4R4/9/9/3K5 w", 0},
      // Cannon, screen, enemy cannon, enemy king: a cannon only pins a knight.
      {"4k4/9/4c4/9/4P4/9/4C4/9/9/3K5 w", 0},
      {"4k4/9/4n4/9/4P4/9/4C4/9/9/3K5 w", 36},
      // Rook pinning a knight against an undefended rook on a rank: 40 - 8; defended: nothing.
      {"4k4/9/9/9/R1n1r4/9/9/9/9/3K5 w", 32},
      {"4k4/9/9/4p4/R1n1r4/9/9/9/9/3K5 w", 0},
      // Cannon pinning a knight against a rook counts whether the rook is defended or not.
      {"4k4/9/9/9/CPnr5/9/9/9/9/3K5 w", 36},
      {"4k4/9/9/3p5/CPnr5/9/9/9/9/3K5 w", 36},
  };
  for (const TermCase &c : cases) {
    EXPECT_EQ(LoadInGame(c.fen).StringHold(), c.vl) << c.fen;
  }
}

TEST_F(EvaluateTest, KnightTrapCountsGoodMoves) {
  const std::vector<TermCase> cases = {
      // Corner knight with both jumps free.
      {"4k4/9/9/9/9/9/9/9/9/N2K5 w", 0},
      // One leg blocked: one good move left, 5.
      {"4k4/9/9/9/9/9/9/9/9/NR1K5 w", -5},
      // Both legs blocked: 10, and from Black's side +10.
      {"4k4/9/9/9/9/9/9/9/C8/NR1K5 w", -10},
      {"4k4/9/9/9/9/9/9/9/C8/NR1K5 b", 10},
      // The free jump lands on a square Black's rook defends.
      {"1r2k4/9/9/9/9/9/9/9/9/NR1K5 w", -10},
  };
  for (const TermCase &c : cases) {
    EXPECT_EQ(LoadInGame(c.fen).KnightTrap(), c.vl) << c.fen;
  }
}

TEST_F(EvaluateTest, RookMobilityHalvesTowardMinusInfinity) {
  // White's rook reaches 11 squares, Black's 8: a raw difference of 3, or -3 for Black.
  const std::vector<TermCase> cases = {
      {"4k3r/9/9/9/9/9/8p/9/9/R2K5 w", 1},
      {"4k3r/9/9/9/9/9/8p/9/9/R2K5 b", -2},
  };
  for (const TermCase &c : cases) {
    EXPECT_EQ(LoadInGame(c.fen).RookMobility(), c.vl) << c.fen;
  }
}

TEST_F(EvaluateTest, AdvisorShapeThreats) {
  const std::vector<TermCase> cases = {
      // Both advisors home, an enemy cannon on the centre file with nothing between: the
      // hollow threat at the flipped cannon rank (80 from rank 5, 60 from rank 9).
      {"4k4/9/4c4/9/9/9/9/9/9/3AKA3 w", -80},
      {"4k4/9/9/9/9/9/4c4/9/9/3AKA3 w", -60},
      {"4k4/9/9/9/9/9/4c4/9/9/3AKA3 b", 60},
      // With a screen the hollow threat is gone (shape 1 needs a knight on the palace centre).
      {"4k4/9/4c4/9/4P4/9/9/9/9/3AKA3 w", 0},
      // King off home on the palace centre: 20.
      {"4k4/9/9/9/9/9/9/9/4K4/3A1A3 w", -20},
      // One advisor on the palace centre, two pieces between cannon and king: centre threat / 4.
      {"4k4/9/4c4/9/4P4/9/9/9/4A4/3AK4 w", -7},
      // ... plus 80 for an own rook beside the king on the home rank.
      {"4k4/9/4c4/9/4P4/9/9/9/4A4/3AKR3 w", -87},
      // ... plus 20 when the enemy defends the empty advisor home.
      {"4k4/9/4c4/9/4Pr3/9/9/9/4A4/3AK4 w", -27},
  };
  for (const TermCase &c : cases) {
    EXPECT_EQ(LoadInGame(c.fen).AdvisorShape(), c.vl) << c.fen;
  }
}

TEST_F(EvaluateTest, PreEvaluatedKingSafetyPenalties) {
  // One advisor on the palace centre, an enemy cannon on the home rank seeing the king along
  // it. Pre-evaluated here, so Black's attack count is not 0: a cannon across the river counts
  // 1, a rook 2, and each unit of Black's surplus of rooks (2), knights and cannons (1) 2 more.
  const std::vector<TermCase> cases = {
      // Rook and cannon across plus a surplus of 3: capped at 8, the full 40 on file i.
      {"4k4/9/9/9/9/9/r8/9/4A4/3AK3c w", -40},
      {"4k4/9/9/9/9/9/r8/9/4A4/3AK3c b", 40},
      // The other advisor shape, the cannon on file b: 30.
      {"4k4/9/9/9/9/9/r8/9/4A4/1c2KA3 w", -30},
      // The cannon alone: 1 + 2 = 3 units, 40 * 3 / 8.
      {"4k4/9/9/9/9/9/9/9/4A4/3AK3c w", -15},
      // Blocked by the advisor on d0: nothing.
      {"4k4/9/9/9/9/9/r8/9/4A4/c2AK4 w", 0},
      // An advisor missing while both enemy rooks are on the board: the leakage of the capped
      // attack count, 80; with one enemy rook, nothing.
      {"3k5/9/9/9/9/r7r/9/9/9/3AK4 w", -80},
      {"3k5/9/9/9/9/r7r/9/9/9/3AK4 b", 80},
      {"3k5/9/9/9/9/r8/9/9/9/3AK4 w", 0},
  };
  for (const TermCase &c : cases) {
    EXPECT_EQ(Load(c.fen).AdvisorShape(), c.vl) << c.fen;
  }
}

TEST_F(EvaluateTest, ColourFlippedTwinScoresTheSame) {
  std::vector<std::string> fens(cszBenchFens, cszBenchFens + nBenchFens);
  fens.push_back("4k4/9/4c4/9/4Pr3/9/9/9/4A4/3AKR3 w");
  fens.push_back("4k4/9/9/9/CPnr5/9/9/9/9/3K5 b");
  for (const std::string &fen : fens) {
    SCOPED_TRACE(fen);
    const PositionStruct &pos = Load(fen);
    const int vlTerms[6] = {pos.Material(), pos.AdvisorShape(), pos.StringHold(),
                            pos.RookMobility(), pos.KnightTrap(),
                            pos.Evaluate(-MATE_VALUE, MATE_VALUE)};
    const PositionStruct &twin = Load(FlipColours(fen));
    EXPECT_EQ(twin.Material(), vlTerms[0]);
    EXPECT_EQ(twin.AdvisorShape(), vlTerms[1]);
    EXPECT_EQ(twin.StringHold(), vlTerms[2]);
    EXPECT_EQ(twin.RookMobility(), vlTerms[3]);
    EXPECT_EQ(twin.KnightTrap(), vlTerms[4]);
    EXPECT_EQ(twin.Evaluate(-MATE_VALUE, MATE_VALUE), vlTerms[5]);
  }
}

TEST_F(EvaluateTest, ConstantTables) {
  EXPECT_EQ(ccvlStringValueTab[256 + 16], 40);
  EXPECT_EQ(ccvlStringValueTab[256 - 16 * 8], 12);
  EXPECT_EQ(ccvlStringValueTab[256 + 1], 36);
  EXPECT_EQ(ccvlStringValueTab[256 - 7], 12);
  EXPECT_EQ(ccvlStringValueTab[256 + 8], 0);
  EXPECT_EQ(ccvlStringValueTab[256 + 17], 0);
  int nPoor = 0;
  for (int sq = 0; sq < 256; sq++) nPoor += cbcKnightPoorSquare[sq];
  EXPECT_EQ(nPoor, 34 + 2);  // the ring of the 9 x 10 board and the two palace centres
  EXPECT_TRUE(cbcKnightPoorSquare[COORD_XY(7, 4)] && cbcKnightPoorSquare[COORD_XY(11, 12)]);
  EXPECT_EQ(cnStringPieceValue[21] + cnStringPieceValue[38], 4);
  EXPECT_EQ(cnStringPieceValue[25] + cnStringPieceValue[42], 2);
  EXPECT_EQ(cnStringPieceValue[23] + cnStringPieceValue[16] + cnStringPieceValue[44], 0);
}

}  // namespace
