// Pre-evaluation: phase and attack blends of the piece-square tables, threat vectors and the
// running sums they seed.
#include <cstring>
#include <vector>

#include "tests/search/fixture.h"

namespace {

class PreEvalTest : public EngineTest {
 protected:
  // The running sum of one side recomputed from the tables: 80 minus 10 per enemy attack unit
  // (given as the leakage the enemy's attack caused) plus every piece's table value.
  static int SumOfSide(const PositionStruct &pos, int sd, int vlLeakage) {
    int vl = TOTAL_ADVISOR_LEAKAGE - vlLeakage;
    for (int i = 0; i < 16; i++) {
      int pc = SIDE_TAG(sd) + i;
      int sq = pos.ucsqPieces[pc];
      if (sq != 0) {
        vl += sd == 0 ? PreEval.ucvlWhitePieces[PIECE_TYPE(pc)][sq]
                      : PreEval.ucvlBlackPieces[PIECE_TYPE(pc)][sq];
      }
    }
    return vl;
  }
};

TEST_F(PreEvalTest, StartPositionUsesTheMidgameTables) {
  const PositionStruct &pos = Load(cszStartFen);
  EXPECT_EQ(PreEval.vlAdvanced, 4);
  EXPECT_EQ(PreEvalEx.vlWhiteAdvisorLeakage, 0);
  EXPECT_EQ(PreEvalEx.vlBlackAdvisorLeakage, 0);
  // Kings from the attacking table, pawns from the calm one, guards calm, rooks midgame.
  EXPECT_EQ(PreEval.ucvlWhitePieces[KING_TYPE][COORD_XY(7, 4)], 89);
  EXPECT_EQ(PreEval.ucvlWhitePieces[PAWN_TYPE][COORD_XY(7, 4)], 44);
  EXPECT_EQ(PreEval.ucvlWhitePieces[ADVISOR_TYPE][COORD_XY(7, 11)], 23);
  EXPECT_EQ(PreEval.ucvlWhitePieces[BISHOP_TYPE][COORD_XY(5, 8)], 20);
  EXPECT_EQ(PreEval.ucvlWhitePieces[ROOK_TYPE][COORD_XY(7, 4)], 233);
  EXPECT_EQ(PreEval.ucvlWhitePieces[KNIGHT_TYPE][COORD_XY(7, 11)], 78);
  EXPECT_EQ(PreEval.ucvlWhitePieces[CANNON_TYPE][COORD_XY(7, 4)], 89);
  for (int i = 0; i < 16; i++) {
    EXPECT_EQ(PreEvalEx.vlWhiteBottomThreat[i], 0);
    EXPECT_EQ(PreEvalEx.vlBlackBottomThreat[i], 0);
  }
  const int cvlHollow[16] = {0, 0, 0, 0, 0, 0, 60, 65, 70, 75, 80, 80, 80, 0, 0, 0};
  const int cvlCentre[16] = {0, 0, 0, 0, 0, 0, 50, 45, 40, 35, 30, 30, 30, 0, 0, 0};
  for (int i = 0; i < 16; i++) {
    EXPECT_EQ(PreEvalEx.vlHollowThreat[i], cvlHollow[i]) << i;
    EXPECT_EQ(PreEvalEx.vlCentreThreat[i], cvlCentre[i]) << i;
  }
  EXPECT_EQ(pos.vlWhite, pos.vlBlack);
  EXPECT_EQ(pos.vlWhite, SumOfSide(pos, 0, 0));
  EXPECT_EQ(pos.vlBlack, SumOfSide(pos, 1, 0));
}

TEST_F(PreEvalTest, BareDefendersBlendTowardTheEndgame) {
  // v = 8 light pieces: nMidgameValue = 8 * 124 / 66 = 15, vlAdvanced = 62 / 66 = 0.
  Load("2ba1ab2/3k5/9/9/9/9/9/9/9/2BAKAB2 w");
  EXPECT_EQ(PreEval.vlAdvanced, 0);
  // King at rank 4, file 7: (15 * 89 + 51 * 100) / 66 = 97; hollow threat (15 + 66) / 132.
  EXPECT_EQ(PreEval.ucvlWhitePieces[KING_TYPE][COORD_XY(7, 4)], 97);
  // The other blends by the same weights: rook (15 * 233 + 51 * 190) / 66, knight
  // (15 * 78 + 51 * 92) / 66, cannon (15 * 99 + 51 * 106) / 66, pawn from the calm tables
  // (15 * 44 + 51 * 60) / 66, Black's at the turned-around square.
  EXPECT_EQ(PreEval.ucvlWhitePieces[ROOK_TYPE][COORD_XY(7, 4)], 199);
  EXPECT_EQ(PreEval.ucvlWhitePieces[KNIGHT_TYPE][COORD_XY(7, 11)], 88);
  EXPECT_EQ(PreEval.ucvlWhitePieces[CANNON_TYPE][COORD_XY(7, 12)], 104);
  EXPECT_EQ(PreEval.ucvlWhitePieces[PAWN_TYPE][COORD_XY(7, 4)], 56);
  EXPECT_EQ(PreEval.ucvlBlackPieces[PAWN_TYPE][SQUARE_FLIP(COORD_XY(7, 4))], 56);
  EXPECT_EQ(PreEvalEx.vlHollowThreat[10], 80 * 81 / 132);
  EXPECT_EQ(PreEvalEx.vlCentreThreat[10], 30);
}

TEST_F(PreEvalTest, AttackCountsDriveLeakageGuardsAndPawns) {
  struct Case {
    const char *fen;
    int vlBlackLeakage, vlWhiteLeakage;
  };
  const std::vector<Case> cases = {
      // A rook across the river (2) and one rook more than Black (2 * 2): 6 units.
      {"r2akab2/9/9/9/4R4/9/9/9/9/R2AKAB2 w", 60, 0},
      // Two rooks and two knights across plus the material surplus: capped at 8.
      {"3akab2/9/9/2NRRN3/9/9/9/9/9/3AKAB2 w", 80, 0},
      // The same for Black.
      {"3akab2/9/9/9/9/9/2nrrn3/9/9/3AKAB2 b", 0, 80},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.fen);
    const PositionStruct &pos = Load(c.fen);
    EXPECT_EQ(PreEvalEx.vlBlackAdvisorLeakage, c.vlBlackLeakage);
    EXPECT_EQ(PreEvalEx.vlWhiteAdvisorLeakage, c.vlWhiteLeakage);
    int w = c.vlBlackLeakage / 10, b = c.vlWhiteLeakage / 10;
    // Bottom threats follow the enemy's attack; guards of a side blend toward the threatened
    // table with the enemy's attack, pawns with their own side's.
    EXPECT_EQ(PreEvalEx.vlBlackBottomThreat[3], 40 * w / 8);
    EXPECT_EQ(PreEvalEx.vlWhiteBottomThreat[11], 40 * b / 8);
    EXPECT_EQ(PreEval.ucvlBlackPieces[ADVISOR_TYPE][COORD_XY(7, 4)], ((8 - w) * 23 + w * 43) / 8);
    EXPECT_EQ(PreEval.ucvlWhitePieces[ADVISOR_TYPE][COORD_XY(7, 11)], ((8 - b) * 23 + b * 43) / 8);
    EXPECT_EQ(pos.vlWhite, SumOfSide(pos, 0, c.vlWhiteLeakage));
    EXPECT_EQ(pos.vlBlack, SumOfSide(pos, 1, c.vlBlackLeakage));
    // Pawns of a side attacking in full take the attacking table (the king's); without attack
    // the calm one, lower across the river.
    const int sq = COORD_XY(7, 4), sqFlip = SQUARE_FLIP(sq);
    const int vlWhitePawn = PreEval.ucvlWhitePieces[PAWN_TYPE][sq];
    const int vlBlackPawn = PreEval.ucvlBlackPieces[PAWN_TYPE][sqFlip];
    if (w == 8) {
      EXPECT_EQ(vlWhitePawn, PreEval.ucvlWhitePieces[KING_TYPE][sq]);
    }
    if (w == 0) {
      EXPECT_LT(vlWhitePawn, PreEval.ucvlWhitePieces[KING_TYPE][sq]);
    }
    if (b == 8) {
      EXPECT_EQ(vlBlackPawn, PreEval.ucvlBlackPieces[KING_TYPE][sqFlip]);
    }
    if (b == 0) {
      EXPECT_LT(vlBlackPawn, PreEval.ucvlBlackPieces[KING_TYPE][sqFlip]);
    }
  }
}

TEST_F(PreEvalTest, BlackTablesAreWhiteTablesTurnedAround) {
  for (const char *fen : {cszStartFen, "r2akab2/9/9/9/4R4/9/9/9/9/R2AKAB2 w",
                          "3k5/9/9/9/4P4/9/9/9/9/4K4 w"}) {
    SCOPED_TRACE(fen);
    Load(fen);
    for (int pt : {KING_TYPE, KNIGHT_TYPE, ROOK_TYPE, CANNON_TYPE}) {
      for (int sq = 0; sq < 256; sq++) {
        if (!IN_BOARD(sq)) continue;
        ASSERT_EQ(PreEval.ucvlBlackPieces[pt][SQUARE_FLIP(sq)], PreEval.ucvlWhitePieces[pt][sq])
            << "type " << pt << " square " << sq;
        ASSERT_EQ(PreEval.ucvlWhitePieces[pt][sq], PreEval.ucvlWhitePieces[pt][SQUARE_MIRROR(sq)]);
      }
    }
  }
}

TEST_F(PreEvalTest, SecondCallGivesIdenticalTablesAndSums) {
  PositionStruct &pos = Load("r2akab2/9/9/9/4R4/9/9/9/9/R2AKAB2 w");
  std::vector<unsigned char> before(sizeof(PreEval) + sizeof(PreEvalEx));
  std::memcpy(before.data(), &PreEval, sizeof(PreEval));
  std::memcpy(before.data() + sizeof(PreEval), &PreEvalEx, sizeof(PreEvalEx));
  int vlWhite = pos.vlWhite, vlBlack = pos.vlBlack;
  pos.PreEvaluate();
  EXPECT_EQ(std::memcmp(before.data(), &PreEval, sizeof(PreEval)), 0);
  EXPECT_EQ(std::memcmp(before.data() + sizeof(PreEval), &PreEvalEx, sizeof(PreEvalEx)), 0);
  EXPECT_EQ(pos.vlWhite, vlWhite);
  EXPECT_EQ(pos.vlBlack, vlBlack);
  for (int v : {0, 1, 0x8000, 0xFFFF, 0x5555}) {
    EXPECT_EQ(PreEvalEx.ucPopCnt16[v], __builtin_popcount(v));
  }
}

}  // namespace
