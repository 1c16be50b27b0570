// Move ordering: phases of a full-width node, history rescaling, sorting, evasions and the root.
#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <vector>

#include "tests/search/fixture.h"

namespace {

class MoveSortTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ClearHistory();
  }
  static std::vector<int> Values(const MoveSortStruct &mvs) {
    std::vector<int> v;
    for (int i = 0; i < mvs.nMoveCount; i++) v.push_back(mvs.mvs[i].wvl);
    return v;
  }
  // A sorter over the given move codes, with ordering values.
  static MoveSortStruct Listed(const std::vector<std::pair<int, int>> &moves) {
    MoveSortStruct mvs{};
    for (const auto &[mv, vl] : moves) {
      mvs.mvs[mvs.nMoveCount].wmv = static_cast<uint16_t>(mv);
      mvs.mvs[mvs.nMoveCount].wvl = static_cast<uint16_t>(vl);
      mvs.nMoveCount++;
    }
    return mvs;
  }
};

TEST_F(MoveSortTest, HistoryIsRescaledToSixteenBits) {
  struct Case {
    std::vector<int> history;
    std::vector<int> expected;
  };
  const std::vector<Case> cases = {
      {{70000, 100}, {35000, 50}},            // bit 16: k = 1 for this and every later move
      {{100, 140000}, {25, 35000}},           // bit 17: k = 2, the earlier move shifted too
      {{100, 70000, 140000}, {25, 17500, 35000}},
      {{0, 65535, 7}, {0, 65535, 7}},         // fits already: unchanged
  };
  for (const Case &c : cases) {
    ClearHistory();
    std::vector<std::pair<int, int>> moves;
    for (size_t i = 0; i < c.history.size(); i++) {
      int mv = MOVE(0x33 + static_cast<int>(i), 0x44);
      nHistory[mv] = c.history[i];
      moves.push_back({mv, 0});
    }
    MoveSortStruct mvs = Listed(moves);
    mvs.SetHistory();
    EXPECT_EQ(Values(mvs), c.expected);
  }
}

TEST_F(MoveSortTest, ShellSortIsDescending) {
  std::vector<std::pair<int, int>> moves;
  const int cvl[] = {3, 9, 3, 0, 65535, 9, 1, 3, 200, 0, 9, 3, 3, 7, 65534, 2, 9};
  for (int i = 0; i < static_cast<int>(std::size(cvl)); i++) moves.push_back({i + 1, cvl[i]});
  MoveSortStruct mvs = Listed(moves);
  mvs.ShellSort();
  std::vector<std::pair<int, int>> sorted;
  for (int i = 0; i < mvs.nMoveCount; i++) sorted.push_back({mvs.mvs[i].wmv, mvs.mvs[i].wvl});
  EXPECT_TRUE(std::is_sorted(sorted.begin(), sorted.end(),
                             [](const auto &a, const auto &b) { return a.second > b.second; }));
  EXPECT_TRUE(std::is_permutation(sorted.begin(), sorted.end(), moves.begin()));

  // Equal values never move, so a list of equal values (the root's first sort) keeps its
  // order; so do short ranges, which only see the gap 1.
  MoveSortStruct equal = Listed({{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}});
  equal.ShellSort();
  for (int i = 0; i < 7; i++) EXPECT_EQ(equal.mvs[i].wmv, i + 1);
  MoveSortStruct shortRange = Listed({{1, 2}, {2, 5}, {3, 2}, {4, 5}});
  shortRange.ShellSort();
  EXPECT_EQ(Values(shortRange), (std::vector<int>{5, 5, 2, 2}));
  EXPECT_EQ(shortRange.mvs[0].wmv, 2);
  EXPECT_EQ(shortRange.mvs[2].wmv, 1);

  // Five moves start with the gap 4: the last move passes over the first, so between the two
  // moves of value 1 the second now leads. The sort is not stable beyond equal-valued lists.
  MoveSortStruct gapped = Listed({{1, 1}, {2, 1}, {3, 0}, {4, 0}, {5, 2}});
  gapped.ShellSort();
  std::vector<int> order;
  for (int i = 0; i < gapped.nMoveCount; i++) order.push_back(gapped.mvs[i].wmv);
  EXPECT_EQ(order, (std::vector<int>{5, 2, 1, 3, 4}));

  // Empty and one-move ranges stay as they are; only the range from nMoveIndex is sorted.
  MoveSortStruct one = Listed({{5, 1}, {6, 9}});
  one.nMoveIndex = 1;
  one.ShellSort();
  one.nMoveIndex = 2;
  one.ShellSort();
  EXPECT_EQ(one.mvs[0].wmv, 5);
  EXPECT_EQ(one.mvs[1].wmv, 6);
}

TEST_F(MoveSortTest, FullNodePhases) {
  // No captures for White here: the first move is the first legal killer.
  PositionStruct &pos = Load("3k5/9/9/9/9/9/9/9/9/R3K4 w");
  uint16_t wmvKiller[2] = {static_cast<uint16_t>(IccsToMove("a0a5")), static_cast<uint16_t>(IccsToMove("e0e1"))};
  nHistory[IccsToMove("a0b0")] = 50;
  MoveSortStruct mvs;
  mvs.InitFull(pos, 0, wmvKiller);
  EXPECT_EQ(mvs.NextFull(pos), IccsToMove("a0a5"));
  EXPECT_FALSE(mvs.GoodCap(pos, IccsToMove("a0a5")));
  EXPECT_EQ(mvs.NextFull(pos), IccsToMove("e0e1"));
  // Then everything by history, the killers handed out a second time.
  EXPECT_EQ(mvs.NextFull(pos), IccsToMove("a0b0"));
  std::vector<int> rest;
  for (int mv; (mv = mvs.NextFull(pos)) != 0;) rest.push_back(mv);
  MoveStruct all[MAX_GEN_MOVES];
  EXPECT_EQ(static_cast<int>(rest.size()) + 1, pos.GenAllMoves(all));
  EXPECT_NE(std::find(rest.begin(), rest.end(), IccsToMove("a0a5")), rest.end());
  EXPECT_EQ(mvs.NextFull(pos), 0);

  // A killer that is not legal here (no piece on its source) is skipped; the hash move leads
  // and good captures come before the killers.
  PositionStruct &capture = Load("3k5/9/9/9/9/r8/9/9/9/R3K4 w");
  uint16_t wmvGone[2] = {static_cast<uint16_t>(IccsToMove("b0b5")), static_cast<uint16_t>(IccsToMove("e0f0"))};
  mvs.InitFull(capture, IccsToMove("a0a3"), wmvGone);
  EXPECT_EQ(mvs.NextFull(capture), IccsToMove("a0a3"));  // hash move
  EXPECT_EQ(mvs.NextFull(capture), IccsToMove("a0a4"));  // takes the undefended rook
  EXPECT_TRUE(mvs.GoodCap(capture, IccsToMove("a0a4")));
  EXPECT_EQ(mvs.NextFull(capture), IccsToMove("e0f0"));  // second killer; the first has no piece
}

TEST_F(MoveSortTest, EvasionsAreLegalOnlyAndOrdered) {
  // White king in check from a rook on its file: it can only step aside.
  PositionStruct &pos = Load("3k5/9/9/9/9/9/9/9/9/4K3r w");
  MoveSortStruct mvs;
  uint16_t wmvKiller[2] = {0, 0};
  // i0 rook checks along rank 0: e1 is the one legal answer (d0 and f0 stay on the rank).
  EXPECT_EQ(mvs.InitEvade(pos, 0, wmvKiller), IccsToMove("e0e1"));
  EXPECT_EQ(mvs.nMoveCount, 1);

  // Several answers: the hash move first, then the killers, then by history.
  // Rooks on h5 and i5: block on h0, take on i0, or step aside.
  PositionStruct &many = Load("3k5/9/9/9/7RR/9/9/9/9/4K3r w");
  uint16_t wmvKillers[2] = {static_cast<uint16_t>(IccsToMove("h5h4")), static_cast<uint16_t>(IccsToMove("e0e1"))};
  nHistory[IccsToMove("h5h0")] = 1000;
  EXPECT_EQ(mvs.InitEvade(many, IccsToMove("i5i0"), wmvKillers), 0);
  ASSERT_EQ(mvs.nMoveCount, 3);
  EXPECT_EQ(mvs.mvs[0].wmv, IccsToMove("i5i0"));
  EXPECT_EQ(mvs.mvs[0].wvl, 65535);
  EXPECT_EQ(mvs.mvs[1].wmv, IccsToMove("e0e1"));  // the first killer h5h4 leaves the king in check
  EXPECT_EQ(mvs.mvs[1].wvl, 65533);
  EXPECT_EQ(mvs.mvs[2].wmv, IccsToMove("h5h0"));
  EXPECT_EQ(mvs.mvs[2].wvl, 1001);
  for (int i = 0; i < mvs.nMoveCount; i++) {
    ASSERT_TRUE(many.MakeMove(mvs.mvs[i].wmv)) << i;
    many.UndoMakeMove();
  }
  EXPECT_EQ(mvs.NextFull(many), IccsToMove("i5i0"));
}

TEST_F(MoveSortTest, EvasionsLeaveTheRepetitionFilterAsMakeAndUndo) {
  // Past ply 255 a make and undo leaves its mark in the filter; the evasion list tries its
  // moves without making them and must leave the same marks.
  PositionStruct &pos = Load("3k5/9/9/9/9/9/9/9/9/R4K3 w");
  for (int i = 0; i < 64; i++) {
    for (const char *sz : {"a0a1", "d9d8", "a1a0", "d8d9"}) ASSERT_TRUE(pos.MakeMove(IccsToMove(sz)));
  }
  ASSERT_TRUE(pos.MakeMove(IccsToMove("a0a1")));
  ASSERT_TRUE(pos.MakeMove(IccsToMove("d9d8")));
  ASSERT_TRUE(pos.MakeMove(IccsToMove("a1d1")));  // check along the d file
  ASSERT_GT(pos.LastMove().ChkChs, 0);
  ASSERT_EQ(pos.nMoveNum, 260);
  auto lpMade = std::make_unique<PositionStruct>(pos);
  ASSERT_EQ(lpMade->ucRepHash[lpMade->zobr.dwKey & REP_HASH_MASK], 0);
  MoveStruct mvsAll[MAX_GEN_MOVES];
  int nMoves = lpMade->GenAllMoves(mvsAll);
  for (int i = 0; i < nMoves; i++) {
    if (lpMade->MakeMove(mvsAll[i].wmv)) lpMade->UndoMakeMove();
  }
  EXPECT_EQ(lpMade->ucRepHash[lpMade->zobr.dwKey & REP_HASH_MASK], 260 & 255);

  MoveSortStruct mvs;
  uint16_t wmvKiller[2] = {0, 0};
  EXPECT_EQ(mvs.InitEvade(pos, 0, wmvKiller), IccsToMove("d8e8"));  // the one way off the d file
  EXPECT_EQ(std::memcmp(pos.ucRepHash, lpMade->ucRepHash, sizeof(pos.ucRepHash)), 0);
}

TEST_F(MoveSortTest, QuiescenceStopsAtWorthlessCaptures) {
  // Rook takes a defended pawn across the river (value 0) or an undefended cannon.
  PositionStruct &pos = Load("3k5/9/9/1p7/1pR1c4/9/9/9/9/4K4 w");
  MoveSortStruct mvs;
  mvs.InitQuiesc(pos);
  ASSERT_EQ(mvs.nMoveCount, 2);
  EXPECT_EQ(mvs.NextQuiesc(false), IccsToMove("c5e5"));
  EXPECT_EQ(mvs.NextQuiesc(false), 0);
  mvs.nMoveIndex = 1;
  EXPECT_EQ(mvs.NextQuiesc(true), IccsToMove("c5b5"));
}

TEST_F(MoveSortTest, RootOrderFollowsTheBestMoves) {
  PositionStruct &pos = Load(cszStartFen);
  MoveSortStruct &root = SearchRun.mvsRootSort;
  root.InitRoot(pos);
  MoveStruct all[MAX_GEN_MOVES];
  int n = pos.GenAllMoves(all);
  ASSERT_EQ(root.nMoveCount, n);
  for (int i = 0; i < n; i++) EXPECT_EQ(root.mvs[i].wmv, all[i].wmv);  // generation order
  int mvA = all[5].wmv, mvB = all[9].wmv;
  root.UpdateRoot(mvA);
  root.UpdateRoot(mvB);
  root.ResetRoot(false);
  EXPECT_EQ(root.NextRoot(), mvB);
  EXPECT_EQ(root.NextRoot(), mvA);
  EXPECT_EQ(root.mvs[1].wvl, 65534);
  EXPECT_EQ(root.mvs[2].wvl, 0);  // 1 dropped to 0 and stays there
  root.UpdateRoot(mvA);
  EXPECT_EQ(root.mvs[2].wvl, 0);
  root.ResetRoot(true);
  EXPECT_EQ(root.NextRoot(), mvB);  // after re-sorting, index 1 is the former best
}

TEST_F(MoveSortTest, SetBestMoveCreditsHistoryAndKillers) {
  uint16_t wmvKiller[2] = {0, 0};
  SetBestMove(0x1234, 3, wmvKiller);
  SetBestMove(0x1234, 4, wmvKiller);
  EXPECT_EQ(nHistory[0x1234], 9 + 16);
  EXPECT_EQ(wmvKiller[0], 0x1234);
  EXPECT_EQ(wmvKiller[1], 0);
  SetBestMove(0x2345, 1, wmvKiller);
  EXPECT_EQ(wmvKiller[0], 0x2345);
  EXPECT_EQ(wmvKiller[1], 0x1234);

  // The credit stops at the largest int instead of wrapping to a negative score, and such a
  // score still rescales into 16 bits.
  nHistory[0x2345] = INT_MAX - 3;
  SetBestMove(0x2345, 4, wmvKiller);
  EXPECT_EQ(nHistory[0x2345], INT_MAX);
  MoveSortStruct mvs = Listed({{0x1234, 0}, {0x2345, 0}});
  mvs.SetHistory();
  EXPECT_EQ(Values(mvs), (std::vector<int>{0, 65535}));  // 25 >> 15 and INT_MAX >> 15
}

}  // namespace
