// Perft counts on positions that bring out every rule. The counts agree with fairy-stockfish
// (bench/perft/perft_compare.py runs the comparison; these are its positions).
#include <memory>

#include "Classes/engine/perft.h"
#include "tests/engine/engine_test_util.h"

namespace {

using engine_test::EngineTest;

// One position searched to one depth, with the node count it must give. From the start position
// the count grows about 40 times with each ply, so one ply beyond depth 5 would no longer fit in
// 32 bits.
struct PerftCase {
  const char *szName;
  const char *szFen;
  int nDepth;
  int64_t nNodes;
};

// The name and depth together form the test name, so each pair must be unique and a name may hold
// only letters, digits and underscores.
const PerftCase kCases[] = {
    {"start", cszStartFen, 1, 44},
    {"start", cszStartFen, 2, 1920},
    {"start", cszStartFen, 3, 79666},
    {"start", cszStartFen, 4, 3290240},
    {"start", cszStartFen, 5, 133312995},  // about 9 s under the sanitizers
    {"kings_facing", "4k4/9/9/9/4N4/9/9/9/9/4K4 w", 8, 41036},
    {"kings_facing_rooks", "3k5/4a4/9/9/r8/9/2R6/9/4A4/4K4 b", 4, 163319},
    {"cannon_screens", "2bak4/9/4c4/1C2P1c2/9/9/2p1C4/9/4A4/3AK4 w", 4, 393370},
    {"cannon_screens_b", "4k4/4a4/4c4/9/2p1P1p2/9/4C1c2/9/9/3K5 b", 4, 143455},
    {"legs_and_eyes", "2bakab2/9/2n6/9/2p6/2B3n2/4P4/3NB4/5N3/3AK4 w", 5, 1500092},
    {"legs_and_eyes_b", "2bakab2/9/2n6/9/2p6/2B3n2/4P4/3NB4/5N3/3AK4 b", 5, 1930171},
    {"pawns_river", "4k4/9/9/2P1P1P2/p1p1p1p1p/P7P/9/9/9/4K4 w", 5, 146305},
    {"pawns_river_b", "4k4/9/9/p3p4/1P5P1/9/2p1p1p2/9/9/4K4 b", 5, 173206},
    {"pins_rook", "3k5/9/9/9/9/9/4r4/r8/4N4/3AK3R w", 4, 206149},
    {"pins_cannon", "4k4/9/9/9/4c4/9/9/4N4/4A4/4K3R w", 5, 1740214},
    {"pins_kings", "3akr3/4a4/9/9/9/4R4/9/9/4A4/4KA3 b", 5, 890390},
    {"double_check_rook_knight", "3k5/9/9/9/9/9/4r4/9/6n2/4K3R w", 6, 1486611},
    {"double_check_cannon_rook", "3k5/9/9/4c4/9/9/4r4/9/9/R3K4 w", 5, 153766},
    {"double_check_knight_cannon", "5k3/9/9/9/9/4c4/4P4/9/2n6/R3K4 w", 6, 1349536},
    {"double_check_pawns", "3k5/9/9/9/9/9/9/9/4p4/3pK4 w", 8, 3063},
    {"middlegame_1", "1rbakabr1/9/2n3nc1/p3p2Rp/2p3p2/2P3P2/Pc2P3P/1CN1C1N2/9/1RBAKAB2 b", 4, 2196117},
    {"middlegame_2", "1r1akabr1/9/c1n1b1n1c/2p1pRpCp/p8/2P6/P3P1P1P/2N1C1N2/9/2BAKABR1 b", 4, 2907210},
    {"middlegame_3", "1rbakabr1/9/4c1nc1/pC2p2Cp/2Pn2p2/9/P3P1P1P/2N3N2/9/1RBAKABR1 w", 4, 2875985},
};

// GoogleTest finds this overload through the namespace of PerftCase, so it must stay beside the
// struct; otherwise failures print the parameter as raw bytes.
void PrintTo(const PerftCase &c, std::ostream *os) { *os << c.szName << " depth " << c.nDepth; }

// EngineTest is already a test fixture, so only the parameter interface is added to it, which
// supplies GetParam.
class PerftTest : public EngineTest, public ::testing::WithParamInterface<PerftCase> {};

TEST_P(PerftTest, CountAgreesWithReference) {
  const PerftCase &c = GetParam();
  auto lpPos = std::make_unique<PositionStruct>();
  lpPos->FromFen(c.szFen);
  // The copy is taken before the count so that the last check can show that Perft took back every
  // move it made.
  auto lpBefore = std::make_unique<PositionStruct>(*lpPos);
  EXPECT_EQ(Perft(*lpPos, c.nDepth), c.nNodes) << c.szName << " depth " << c.nDepth;
  EXPECT_TRUE(engine_test::SameRecord(*lpPos, *lpBefore));
}

// Makes a separate test of each entry, named for instance start_depth5, so a slow depth can be
// filtered out by itself.
INSTANTIATE_TEST_SUITE_P(Positions, PerftTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<PerftCase> &info) {
                           return std::string(info.param.szName) + "_depth" +
                                  std::to_string(info.param.nDepth);
                         });

}  // namespace
