// Transposition table: the record and probe rules, replacement, and the stability walk.
#include <vector>

#include "tests/search/fixture.h"

namespace {

class HashTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ClearHash();
  }
  // The entry of pos, or nullptr when neither slot of its bucket matches.
  static const HashStruct *Entry(const PositionStruct &pos) {
    for (int i = 0; i < 2; i++) {
      if (HASH_POS_EQUAL(HASH_ITEM(pos, i), pos)) return &HASH_ITEM(pos, i);
    }
    return nullptr;
  }
};

struct Record {
  int nDistance, nFlag, vl, nDepth;
  const char *mv;  // ICCS, nullptr for none
};
struct Probe {
  int nDistance, vlAlpha, vlBeta, nDepth;
  bool bNoNull;
};
struct RuleCase {
  const char *name;
  std::vector<Record> records;
  Probe probe;
  int vlExpected;      // -MATE_VALUE: no usable value
  const char *mvExpected;
};

int MoveOf(const char *sz) { return sz == nullptr ? 0 : IccsToMove(sz); }

TEST_F(HashTest, RecordAndProbeRules) {
  const int NONE = -MATE_VALUE;
  // At even nDistance the draw score is -20.
  const std::vector<RuleCase> cases = {
      {"never stored", {}, {0, -50, 50, 1, false}, NONE, nullptr},
      {"exact value cuts at its depth", {{0, HASH_EXACT, 30, 4, "h2e2"}}, {0, -50, 20, 4, false}, 30, "h2e2"},
      {"exact value below alpha cuts too", {{0, HASH_EXACT, 30, 4, "h2e2"}}, {0, 40, 60, 4, false}, 30, "h2e2"},
      {"shallower than asked: only the move", {{0, HASH_LOWER, 30, 2, "h2e2"}}, {0, -50, 20, 3, false}, NONE, "h2e2"},
      {"lower bound below beta: no cut", {{0, HASH_LOWER, 30, 4, "h2e2"}}, {0, -50, 40, 4, false}, NONE, "h2e2"},
      {"upper bound above alpha: no cut", {{0, HASH_UPPER, 30, 4, nullptr}}, {0, 20, 40, 4, false}, NONE, nullptr},
      {"upper bound at or below alpha cuts", {{0, HASH_UPPER, 30, 4, nullptr}}, {0, 30, 40, 4, false}, 30, nullptr},
      {"lower bound without move, null allowed", {{0, HASH_LOWER, 30, 4, nullptr}}, {0, -50, 20, 4, false}, 30, nullptr},
      {"lower bound without move, no null", {{0, HASH_LOWER, 30, 4, nullptr}}, {0, -50, 20, 4, true}, NONE, nullptr},
      {"draw score without move: not stored", {{0, HASH_EXACT, -20, 4, nullptr}}, {0, -50, -30, 1, false}, NONE, nullptr},
      {"draw score with move: never cuts", {{0, HASH_EXACT, -20, 4, "h2e2"}}, {0, -50, -30, 1, false}, NONE, "h2e2"},
      {"ban score without move: not stored", {{0, HASH_LOWER, 9850, 4, nullptr}}, {0, -50, 50, 1, false}, NONE, nullptr},
      {"ban score with move: never cuts", {{0, HASH_LOWER, 9850, 4, "h2e2"}}, {0, -50, 50, 1, false}, NONE, "h2e2"},
      {"mate score moves with the distance", {{3, HASH_LOWER, 9950, 1, "h2e2"}}, {5, -50, 50, 9, false}, 9948, "h2e2"},
      {"lost mate score moves with the distance", {{3, HASH_UPPER, -9950, 1, "h2e2"}}, {5, -50, 50, 9, false}, -9948, "h2e2"},
      {"kept move when a later record has none",
       {{0, HASH_LOWER, 30, 2, "h2e2"}, {0, HASH_UPPER, 10, 2, nullptr}}, {0, -50, 50, 1, false}, NONE, "h2e2"},
      {"lower bound without move keeps the one with move",
       {{0, HASH_LOWER, 30, 2, "h2e2"}, {0, HASH_LOWER, 60, 6, nullptr}}, {0, -50, 40, 2, false}, NONE, "h2e2"},
      {"shallower lower bound replaces when higher",
       {{0, HASH_LOWER, 30, 6, "h2e2"}, {0, HASH_LOWER, 60, 2, "b0c2"}}, {0, -50, 50, 2, false}, 60, "b0c2"},
      {"shallower lower bound kept out when lower",
       {{0, HASH_LOWER, 30, 6, "h2e2"}, {0, HASH_LOWER, 20, 2, "b0c2"}}, {0, -50, 25, 6, false}, 30, "b0c2"},
      {"shallower upper bound replaces when lower or equal",
       {{0, HASH_UPPER, 30, 6, nullptr}, {0, HASH_UPPER, 10, 2, nullptr}}, {0, 15, 50, 2, false}, 10, nullptr},
      {"shallower upper bound kept out when higher",
       {{0, HASH_UPPER, 30, 6, nullptr}, {0, HASH_UPPER, 40, 2, nullptr}}, {0, 35, 50, 6, false}, 30, nullptr},
  };
  for (const RuleCase &c : cases) {
    SCOPED_TRACE(c.name);
    ClearHash();
    PositionStruct &pos = Load(cszStartFen);
    for (const Record &r : c.records) {
      pos.nDistance = r.nDistance;
      RecordHash(pos, r.nFlag, r.vl, r.nDepth, MoveOf(r.mv));
    }
    pos.nDistance = c.probe.nDistance;
    int mv = -1;
    int vl = ProbeHash(pos, c.probe.vlAlpha, c.probe.vlBeta, c.probe.nDepth, c.probe.bNoNull, mv);
    EXPECT_EQ(vl, c.vlExpected);
    EXPECT_EQ(mv, MoveOf(c.mvExpected));
  }
}

TEST_F(HashTest, MateScoreIsStoredRelativeToTheNode) {
  PositionStruct &pos = Load(cszStartFen);
  pos.nDistance = 3;
  RecordHash(pos, HASH_LOWER, 9950, 1, IccsToMove("h2e2"));
  ASSERT_NE(Entry(pos), nullptr);
  EXPECT_EQ(Entry(pos)->svlLower, 9953);
  EXPECT_EQ(Entry(pos)->ucLowerDepth, 1);
  EXPECT_EQ(Entry(pos)->ucUpperDepth, 0);
}

TEST_F(HashTest, ReplacementPrefersEntriesWithoutBoundOrMoveAndEntriesOfEarlierSearches) {
  struct Slot {
    int nUpperDepth, nLowerDepth, mv;
    int nGeneration;
  };
  struct Case {
    const char *name;
    int nGeneration;  // of the running search; 0: a table cleared for it
    Slot slots[2];
    int nReplaced;
  };
  const std::vector<Case> cases = {
      {"deep lower bound without move goes before a shallow upper bound", 0, {{1, 0, 0, 0}, {0, 30, 0, 0}}, 1},
      {"deep lower bound without move goes before a shallow move", 0, {{0, 30, 0, 0}, {0, 1, 0x1234, 0}}, 0},
      {"the shallower of two upper bounds", 0, {{5, 0, 0, 0}, {3, 0, 0, 0}}, 1},
      {"equal scores: slot 0", 0, {{0, 4, 0, 0}, {0, 4, 0, 0}}, 0},
      {"two empty slots: slot 0", 0, {{0, 0, 0, 0}, {0, 0, 0, 0}}, 0},
      {"an earlier search's deep entry goes before this search's shallow one", 2,
       {{0, 1, 0, 2}, {30, 30, 0x1234, 1}}, 1},
      {"of two earlier searches' entries the shallower", 3, {{5, 0, 0, 1}, {3, 0, 0, 2}}, 1},
      {"an empty slot before an earlier search's entry", 2, {{4, 0, 0x1234, 1}, {0, 0, 0, 0}}, 1},
      {"within this search, depth decides as in a cleared table", 2, {{5, 0, 0, 2}, {3, 0, 0, 2}}, 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    ClearHash();
    for (int i = 0; i < c.nGeneration; i++) NewHashGeneration();
    ASSERT_EQ(HashGeneration(), c.nGeneration);
    PositionStruct &pos = Load(cszStartFen);
    for (int i = 0; i < 2; i++) {
      HashStruct &hsh = HASH_ITEM(pos, i);
      hsh = HashStruct{};
      hsh.dwLock0 = pos.zobr.dwLock0 ^ (0x1000 + i);  // other positions in the same bucket
      hsh.dwLock1 = pos.zobr.dwLock1 & HASH_LOCK1_MASK;
      hsh.ucUpperDepth = static_cast<uint8_t>(c.slots[i].nUpperDepth);
      hsh.ucLowerDepth = static_cast<uint8_t>(c.slots[i].nLowerDepth);
      hsh.wmv = static_cast<uint16_t>(c.slots[i].mv);
      hsh.ucGeneration = static_cast<uint32_t>(c.slots[i].nGeneration);
    }
    RecordHash(pos, HASH_EXACT, 5, 2, IccsToMove("h2e2"));
    const HashStruct &hsh = HASH_ITEM(pos, c.nReplaced);
    EXPECT_TRUE(HASH_POS_EQUAL(hsh, pos));
    EXPECT_EQ(hsh.wmv, IccsToMove("h2e2"));
    EXPECT_EQ(hsh.svlLower, 5);
    EXPECT_EQ(hsh.svlUpper, 5);
    EXPECT_EQ(static_cast<int>(hsh.ucGeneration), c.nGeneration);
    EXPECT_FALSE(HASH_POS_EQUAL(HASH_ITEM(pos, 1 - c.nReplaced), pos));
  }
}

TEST_F(HashTest, AnEntryFoundOrUpdatedByALaterSearchBecomesItsOwn) {
  PositionStruct &pos = Load(cszStartFen);
  NewHashGeneration();
  RecordHash(pos, HASH_LOWER, 30, 4, IccsToMove("h2e2"));
  ASSERT_NE(Entry(pos), nullptr);
  EXPECT_EQ(Entry(pos)->ucGeneration, 1u);
  // A probe of the next search takes it over, with its contents unchanged.
  NewHashGeneration();
  int mv = 0;
  EXPECT_EQ(ProbeHash(pos, -50, 20, 4, false, mv), 30);
  EXPECT_EQ(mv, IccsToMove("h2e2"));
  EXPECT_EQ(Entry(pos)->ucGeneration, 2u);
  // So does an update in place.
  NewHashGeneration();
  RecordHash(pos, HASH_UPPER, 60, 3, 0);
  EXPECT_EQ(Entry(pos)->ucGeneration, 3u);
  EXPECT_EQ(Entry(pos)->svlLower, 30);
  EXPECT_EQ(Entry(pos)->wmv, IccsToMove("h2e2"));
  // The generations run from 1 to 255 and on to 1: 0 is a table cleared for the search.
  for (int i = HashGeneration(); i < 255; i++) NewHashGeneration();
  EXPECT_EQ(HashGeneration(), 255);
  NewHashGeneration();
  EXPECT_EQ(HashGeneration(), 1);
  ClearHash();
  EXPECT_EQ(HashGeneration(), 0);
  EXPECT_EQ(Entry(pos), nullptr);
}

// A bound resting on a verdict of its path (a repetition, the no-capture limit) cuts in the search
// that wrote it, a cleared table's included, and never in a later one, which keeps only its move;
// a bound of the position alone carries over.
TEST_F(HashTest, APathBoundBoundCutsOnlyInTheSearchThatWroteIt) {
  const int NONE = -MATE_VALUE;
  struct Case {
    const char *name;
    int nFlag, vl;
    bool bPath;
    int nLaterSearches;  // searches opened between the record and the probe (0: the same one)
    bool bKept;          // the record's search kept the table (else it ran in a cleared one)
    int vlAlpha, vlBeta;
    int vlExpected;
  };
  const std::vector<Case> cases = {
      {"lower bound, cleared table's own search", HASH_LOWER, 60, true, 0, false, -50, 50, 60},
      {"lower bound, kept table's own search", HASH_LOWER, 60, true, 0, true, -50, 50, 60},
      {"lower bound, the next search", HASH_LOWER, 60, true, 1, true, -50, 50, NONE},
      {"lower bound, two searches later", HASH_LOWER, 60, true, 2, true, -50, 50, NONE},
      {"upper bound, own search", HASH_UPPER, -60, true, 0, true, -50, 50, -60},
      {"upper bound, the next search", HASH_UPPER, -60, true, 1, true, -50, 50, NONE},
      {"mate bound, the next search", HASH_LOWER, 9950, true, 1, true, -50, 50, NONE},
      {"bound of the position alone, the next search", HASH_LOWER, 60, false, 1, true, -50, 50, 60},
      {"mate of the position alone, the next search", HASH_LOWER, 9950, false, 1, true, -50, 50, 9950},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    ClearHash();
    if (c.bKept) NewHashGeneration();
    PositionStruct &pos = Load(cszStartFen);
    RecordHash(pos, c.nFlag, c.vl, 4, IccsToMove("h2e2"), c.bPath);
    for (int i = 0; i < c.nLaterSearches; i++) NewHashGeneration();
    int mv = 0;
    bool bPath = !c.bPath;
    EXPECT_EQ(ProbeHash(pos, c.vlAlpha, c.vlBeta, 4, false, mv, &bPath), c.vlExpected);
    EXPECT_EQ(mv, IccsToMove("h2e2"));
    if (c.vlExpected != NONE) {
      EXPECT_EQ(bPath, c.bPath) << "the probe tells what the bound rests on";
    }
    // Probed by a later search, the entry is its own now and its path-bound bound is gone for good.
    if (c.nLaterSearches > 0) {
      EXPECT_EQ(ProbeHash(pos, c.vlAlpha, c.vlBeta, 4, false, mv), c.vlExpected);
    }
  }

  // An update by a later search keeps the position's bound and drops the path-bound one.
  ClearHash();
  NewHashGeneration();
  PositionStruct &pos = Load(cszStartFen);
  RecordHash(pos, HASH_LOWER, 60, 4, IccsToMove("h2e2"), true);
  RecordHash(pos, HASH_UPPER, 80, 4, 0, false);
  NewHashGeneration();
  RecordHash(pos, HASH_UPPER, 90, 2, 0, false);
  ASSERT_NE(Entry(pos), nullptr);
  EXPECT_EQ(Entry(pos)->ucLowerDepth, 0) << "the earlier search's path-bound lower bound";
  EXPECT_EQ(Entry(pos)->ucUpperDepth, 4) << "the deeper upper bound of the position stays";
  EXPECT_EQ(Entry(pos)->svlUpper, 80);
  EXPECT_EQ(Entry(pos)->wmv, IccsToMove("h2e2"));
}

// Where the search takes no earlier bounds (a node the game's positions can still be reached from),
// an earlier search's entry gives its move alone, and keeps no bound for later probes; the
// running search's own bounds cut there as anywhere.
TEST_F(HashTest, WithoutEarlierBoundsAnEarlierSearchsEntryGivesItsMoveOnly) {
  PositionStruct &pos = Load(cszStartFen);
  NewHashGeneration();
  RecordHash(pos, HASH_EXACT, 60, 4, IccsToMove("h2e2"), false);
  int mv = 0;
  EXPECT_EQ(ProbeHash(pos, -50, 50, 4, false, mv, nullptr, false), 60) << "the running search's own bound";
  NewHashGeneration();
  EXPECT_EQ(ProbeHash(pos, -50, 50, 4, false, mv, nullptr, false), -MATE_VALUE);
  EXPECT_EQ(mv, IccsToMove("h2e2"));
  EXPECT_EQ(ProbeHash(pos, -50, 50, 4, false, mv), -MATE_VALUE) << "the bounds are gone for this search";
  EXPECT_EQ(mv, IccsToMove("h2e2"));
  // With earlier bounds allowed the same entry cuts in the next search.
  RecordHash(pos, HASH_EXACT, 70, 4, IccsToMove("b0c2"), false);
  NewHashGeneration();
  EXPECT_EQ(ProbeHash(pos, -50, 50, 4, false, mv), 70);
  EXPECT_EQ(mv, IccsToMove("b0c2"));
}

// Results deeper than the entry can say are stored as deep as it can, without touching the flags.
TEST_F(HashTest, DepthBeyondTheEntrysRangeIsStoredAsItsDeepest) {
  PositionStruct &pos = Load(cszStartFen);
  RecordHash(pos, HASH_EXACT, 30, LIMIT_DEPTH, IccsToMove("h2e2"), false);
  ASSERT_NE(Entry(pos), nullptr);
  EXPECT_EQ(Entry(pos)->ucLowerDepth, HASH_MAX_DEPTH);
  EXPECT_EQ(Entry(pos)->ucUpperDepth, HASH_MAX_DEPTH);
  EXPECT_FALSE(Entry(pos)->bLowerPath);
  EXPECT_FALSE(Entry(pos)->bUpperPath);
  int mv = 0;
  EXPECT_EQ(ProbeHash(pos, -50, 20, HASH_MAX_DEPTH, false, mv), 30);
}

TEST_F(HashTest, CutoffWhoseMoveChainRepeatsIsRefused) {
  // White and Black rooks shuffle: a0a1 a9a8 a1a0 a8a9 returns to the first position.
  const char *cszChain[4] = {"a0a1", "a9a8", "a1a0", "a8a9"};
  for (bool bLoop : {true, false}) {
    SCOPED_TRACE(bLoop ? "chain repeats" : "chain ends");
    ClearHash();
    PositionStruct &pos = Load("r3k4/9/9/9/9/9/9/9/9/R2K5 w");
    RecordHash(pos, HASH_LOWER, 100, 5, IccsToMove(cszChain[0]));
    int nMoves = bLoop ? 4 : 3;
    for (int i = 1; i < nMoves; i++) {
      ASSERT_TRUE(pos.MakeMove(IccsToMove(cszChain[i - 1])));
      RecordHash(pos, HASH_UPPER, 0, 1, IccsToMove(cszChain[i]));
    }
    for (int i = 1; i < nMoves; i++) pos.UndoMakeMove();
    ASSERT_EQ(pos.nMoveNum, 1);

    int mv = 0;
    int vl = ProbeHash(pos, -200, 50, 3, false, mv);
    EXPECT_EQ(mv, IccsToMove(cszChain[0]));
    EXPECT_EQ(vl, bLoop ? -MATE_VALUE : 100);
    EXPECT_EQ(PosStable(pos, IccsToMove(cszChain[0])), !bLoop);
    EXPECT_EQ(pos.nMoveNum, 1);  // the walk takes back what it made
  }
}

TEST_F(HashTest, MoveStableStopsAtCapturesAndRefusedMoves) {
  PositionStruct &pos = Load(cszStartFen);
  EXPECT_TRUE(MoveStable(pos, 0));
  EXPECT_TRUE(MoveStable(pos, IccsToMove("h2h9")));  // cannon takes the knight: a capture
  EXPECT_EQ(pos.nMoveNum, 1);
  EXPECT_FALSE(MoveStable(pos, IccsToMove("h2e2")));  // quiet: left made
  EXPECT_EQ(pos.nMoveNum, 2);
  pos.UndoMakeMove();
  // A pinned piece's move is refused.
  PositionStruct &pinned = Load("4k4/9/9/9/9/9/9/4r4/4R4/4K4 w");
  EXPECT_TRUE(MoveStable(pinned, IccsToMove("e1d1")));
  EXPECT_EQ(pinned.nMoveNum, 1);
}

TEST(HashTableSize, ScaleOutsideItsRangeStopsTheProgram) {
  // The table is 64 bytes (one cache line) to 1 GiB; anything else is a programming error.
  EXPECT_DEATH(NewHash(5), "\\(6\\) <= \\(nHashScale\\) && \\(nHashScale\\) <= \\(30\\)");
  EXPECT_DEATH(NewHash(31), "nHashScale");
}

}  // namespace
