// Thinking on the player's time through the facade: a ponder on the position after the reply the
// last search expected, its hit (the search goes on, the guard counting from the player's move)
// and everything that ends it (the player's position is restored before the call goes on).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Classes/engine/facade.h"
#include "Classes/engine/iccs.h"
#include "Classes/engine/position.h"
#include "Classes/engine/search.h"
#include "Classes/engine/thinkguard.h"
#include "tests/facade/eval_tables.h"
#include "tests/facade/main_queue.h"

namespace {

using Clock = std::chrono::steady_clock;

class FacadePonder : public ::testing::Test {
 protected:
  void TearDown() override {
    tavrin::end();
    tavrin::waitidle();
    tavrin::setthinklimit(THINK_LIMIT_MS);
  }

 public:
  static std::string Fen() {
    char szFen[128];
    Search.pos.ToFen(szFen);
    return szFen;
  }
  // Searches the current position to nDepth and waits for its move; 0 when none came.
  int SearchAndWait(int nDepth) {
    int mv = -1;
    tavrin::search(nDepth, [this, &mv](int m) { queue.Post([&mv, m] { mv = m; }); });
    if (!queue.RunUntil([&] { return mv >= 0; })) return 0;
    return mv;
  }
  // A new run; Red opens, the computer answers as Black and its move is played: the player (Red)
  // is to move and the expected reply is known. Returns the computer's move.
  int StartAndLetTheComputerMove() {
    tavrin::start("");
    EXPECT_EQ(tavrin::move(IccsToMove("h2e2"), nullptr), ep_move);
    int mv = SearchAndWait(5);
    EXPECT_GT(mv, 0);
    EXPECT_GT(tavrin::move(mv, nullptr), ep_illegal);
    return mv;
  }
  // The outcome of mv after the current position, on a copy.
  static epresult OutcomeOn(int mv) {
    auto pos = std::make_unique<PositionStruct>(Search.pos);
    return tavrin::play(*pos, mv);
  }
  // The player's position after mv, as FEN, computed on a copy.
  static std::string FenAfter(int mv) {
    auto pos = std::make_unique<PositionStruct>(Search.pos);
    EXPECT_GT(tavrin::play(*pos, mv), ep_illegal);
    char szFen[128];
    pos->ToFen(szFen);
    return szFen;
  }
  // A legal move of the side to move other than mvNot.
  static int AnotherMove(int mvNot) {
    MoveStruct mvs[MAX_GEN_MOVES];
    int n = Search.pos.GenAllMoves(mvs);
    for (int i = 0; i < n; i++) {
      int mv = mvs[i].wmv;
      if (mv != mvNot && Search.pos.MakeMove(mv)) {
        Search.pos.UndoMakeMove();
        return mv;
      }
    }
    return 0;
  }
  MainQueue queue;
};

TEST_F(FacadePonder, TheExpectedReplyIsAHitAndTheSearchAnswersFromIt) {
  StartAndLetTheComputerMove();
  tavrin::setthinklimit(300);  // the search after the hit ends soon
  const int mvReply = tavrin::expectedreply();
  ASSERT_GT(mvReply, 0);
  const std::string strAfterReply = FenAfter(mvReply);
  const epresult expected = OutcomeOn(mvReply);

  ASSERT_TRUE(tavrin::ponder(20));
  EXPECT_EQ(tavrin::pondering(), mvReply);
  EXPECT_FALSE(tavrin::ponder(20)) << "one ponder at a time";
  // The player sees the position before the reply: free to ask, with the reply among the moves.
  EXPECT_FALSE(tavrin::busy());
  int c1, r1, c2, r2;
  tavrin::mvinboard(mvReply, c1, r1, c2, r2);
  EXPECT_EQ(tavrin::canmove(c1, r1, c2, r2), mvReply);
  std::vector<int> fromThere = tavrin::allmoves(c1, r1);
  EXPECT_NE(std::find(fromThere.begin(), fromThere.end(), mvReply), fromThere.end());
  std::vector<int> legalFromThere = tavrin::legalmoves(c1, r1);
  EXPECT_NE(std::find(legalFromThere.begin(), legalFromThere.end(), mvReply), legalFromThere.end());

  std::vector<epresult> reported;
  EXPECT_EQ(tavrin::move(mvReply, [&](int, epresult r) { reported.push_back(r); }), expected);
  EXPECT_EQ(reported, std::vector<epresult>{expected});
  EXPECT_EQ(tavrin::pondering(), 0);
  EXPECT_TRUE(tavrin::busy()) << "after the hit it is a search like any other";
  EXPECT_EQ(tavrin::canmove(c1, r1, c2, r2), -1);

  const int mv = SearchAndWait(20);
  ASSERT_GT(mv, 0);
  EXPECT_FALSE(tavrin::busy());
  EXPECT_EQ(Fen(), strAfterReply) << "the reply stays played";
  EXPECT_TRUE(Search.pos.LegalMove(mv));
  EXPECT_GT(tavrin::move(mv, nullptr), ep_illegal);
}

// The guard counts from the player's move: a ponder that has run longer than the guard before the
// hit is not cut, and after the hit it still has the guard's whole time.
TEST_F(FacadePonder, TheGuardCountsFromTheHit) {
  StartAndLetTheComputerMove();
  const int mvReply = tavrin::expectedreply();
  ASSERT_GT(mvReply, 0);
  constexpr int kLimitMs = 300;
  tavrin::setthinklimit(kLimitMs);
  ASSERT_TRUE(tavrin::ponder(60));  // far deeper than any search ends in this time
  std::this_thread::sleep_for(std::chrono::milliseconds(3 * kLimitMs));
  const auto tHit = Clock::now();
  ASSERT_GT(tavrin::move(mvReply, nullptr), ep_illegal);
  const int mv = SearchAndWait(60);
  const auto nMillis = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - tHit).count();
  ASSERT_GT(mv, 0);
  EXPECT_TRUE(Search.pos.LegalMove(mv));
  EXPECT_TRUE(tavrin::laststopped());
  EXPECT_GE(nMillis, kLimitMs) << "the time before the hit was not counted";
  EXPECT_LT(nMillis, 60000);
}

TEST_F(FacadePonder, AHitWhoseMoveNobodyAsksForIsDroppedAtWaitidle) {
  StartAndLetTheComputerMove();
  tavrin::setthinklimit(200);
  const int mvReply = tavrin::expectedreply();
  ASSERT_TRUE(tavrin::ponder(60));
  ASSERT_GT(tavrin::move(mvReply, nullptr), ep_illegal);
  tavrin::waitidle();  // returns once the guard has ended the search; its move goes nowhere
  EXPECT_FALSE(tavrin::busy());
  const int mv = SearchAndWait(2);
  ASSERT_GT(mv, 0) << "the engine searches again";
  EXPECT_TRUE(Search.pos.LegalMove(mv));
}

// Whatever the player does but the expected reply ends the ponder: the reply is taken back before
// the call goes on, so the call sees the player's position. (The game position belongs to the
// worker while it ponders: what the cases compare with is worked out before.)
TEST_F(FacadePonder, EverythingElseEndsThePonderOnThePlayersPosition) {
  struct Before {
    std::string strFen;
    int nMoveNum;
    int mvOther;  // a legal move of the player other than the expected reply
    std::string strAfterOther;
    epresult outcomeOther;
  };
  struct Case {
    const char *name;
    std::function<void(FacadePonder &, const Before &)> act;
  };
  const std::vector<Case> cases = {
      {"another move",
       [](FacadePonder &, const Before &before) {
         EXPECT_EQ(tavrin::move(before.mvOther, nullptr), before.outcomeOther);
         EXPECT_EQ(Fen(), before.strAfterOther);
       }},
      {"undo",
       [](FacadePonder &, const Before &before) {
         EXPECT_TRUE(tavrin::undo());
         EXPECT_EQ(Search.pos.nMoveNum, before.nMoveNum - 1);
       }},
      {"a hint's search",
       [](FacadePonder &t, const Before &before) {
         const int mv = t.SearchAndWait(3);
         EXPECT_EQ(Fen(), before.strFen) << "the hint searched the player's position";
         EXPECT_TRUE(Search.pos.LegalMove(mv));
       }},
      {"ponderstop",
       [](FacadePonder &, const Before &before) {
         tavrin::ponderstop();
         EXPECT_EQ(Fen(), before.strFen);
       }},
      {"a new game on the run",
       [](FacadePonder &, const Before &before) {
         tavrin::newgame();
         EXPECT_EQ(Fen(), before.strFen);
         EXPECT_EQ(tavrin::expectedreply(), 0);
       }},
      {"the run's end",
       [](FacadePonder &, const Before &) {
         tavrin::end();
         tavrin::waitidle();
       }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    StartAndLetTheComputerMove();
    Before before;
    before.strFen = Fen();
    before.nMoveNum = Search.pos.nMoveNum;
    before.mvOther = AnotherMove(tavrin::expectedreply());
    ASSERT_GT(before.mvOther, 0);
    before.strAfterOther = FenAfter(before.mvOther);
    before.outcomeOther = OutcomeOn(before.mvOther);
    ASSERT_TRUE(tavrin::ponder(20));
    ASSERT_NE(tavrin::pondering(), 0);
    c.act(*this, before);
    EXPECT_EQ(tavrin::pondering(), 0);
    EXPECT_FALSE(tavrin::busy());
    tavrin::end();
    tavrin::waitidle();
  }
}

TEST_F(FacadePonder, APonderStartsOnlyWhereTheLastSearchsMoveLed) {
  EXPECT_FALSE(tavrin::ponder(4)) << "not running";
  tavrin::start("");
  EXPECT_FALSE(tavrin::ponder(4)) << "no search yet";
  ASSERT_EQ(tavrin::move(IccsToMove("h2e2"), nullptr), ep_move);
  const int mv = SearchAndWait(4);
  ASSERT_GT(mv, 0);
  EXPECT_FALSE(tavrin::ponder(4)) << "the computer's move is not played yet";
  const int mvOther = AnotherMove(mv);
  ASSERT_GT(tavrin::move(mvOther, nullptr), ep_illegal);
  EXPECT_FALSE(tavrin::ponder(4)) << "another move than the search's was played";
  ASSERT_TRUE(tavrin::undo());
  ASSERT_GT(tavrin::move(mv, nullptr), ep_illegal);
  EXPECT_TRUE(tavrin::ponder(4)) << "back on the search's move";
}

// A ponder searches under the tables of the position after the expected reply, whatever tables
// stood before (here those of bare generals); the player's position is summed under them too.
TEST_F(FacadePonder, APonderEvaluatesUnderTheTablesOfThePositionAfterTheReply) {
  StartAndLetTheComputerMove();
  const int mvReply = tavrin::expectedreply();
  ASSERT_GT(mvReply, 0);
  auto after = std::make_unique<PositionStruct>(Search.pos);
  ASSERT_GT(tavrin::play(*after, mvReply), ep_illegal);
  after->PreEvaluate();
  const std::vector<uint8_t> expected = EvalTables();
  auto bare = std::make_unique<PositionStruct>();
  bare->FromFen("4k4/9/9/9/9/9/9/9/9/4K4 w");
  bare->PreEvaluate();
  ASSERT_NE(EvalTables(), expected);

  ASSERT_TRUE(tavrin::ponder(20));
  EXPECT_EQ(EvalTables(), expected);
  tavrin::ponderstop();
  auto player = std::make_unique<PositionStruct>(Search.pos);
  player->SumUnderTables();
  EXPECT_EQ(Search.pos.vlWhite, player->vlWhite);
  EXPECT_EQ(Search.pos.vlBlack, player->vlBlack);
}

}  // namespace
