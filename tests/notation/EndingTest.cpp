// Why a saved game ended: the reason stored with the record where it fits its result, the one
// the final position shows for a record of an older version (a mate, a perpetual check told from
// a chase), and the export's end comment for the games the players ended themselves.
#include "Classes/notation/GameEnding.h"
#include "Classes/notation/SavedGame.h"
#include "tests/notation/NotationTestUtil.h"

namespace notation_test {
namespace {

using Endings = NotationTest;

// Red's rook checks the black general up and down the d-file until the rule goes against it.
const std::vector<std::string> kPerpetual = {"a0a1", "e9e8", "a1d1", "a9a8", "d1d8", "e8e7", "d8d7", "e7e8", "d7d8",
                                             "e8e7", "d8d7", "e7e8", "d7d8", "e8e7", "d8d7", "e7e8", "d7d8"};
// The shortest mate: the left cannon to g2, takes on g6, then mates on g9 over the advisor.
const std::vector<std::string> kMate = {"b2g2", "d9e8", "g2g6", "b7g7", "g6g9"};

TEST_F(Endings, TheStoredReasonWhereItFitsTheMovesForOlderRecordsAndTheExportsWords) {
  const struct {
    const char *name;
    std::string header;
    std::vector<std::string> moves;
    EndReason reason;
    const char *comment;
  } cases[] = {
      {"resigned by Red against the computer", "0|3|1|1.000000|2.000000|1|1766620800|resignation", {"h2e2", "h9g7"},
       EndReason::Resignation, "Black wins: Red resigned"},
      {"resigned by Black", "1|1|1|1.000000|2.000000|0|1766620800|resignation", {"h2e2"}, EndReason::Resignation,
       "Red wins: Black resigned"},
      {"drawn by agreement", "1|1|1|1.000000|2.000000|2|1766620800|agreement", {"h2e2", "h9g7"},
       EndReason::Agreement, "Drawn: agreed by the players"},
      {"a stored mate", "1|1|1|1.000000|2.000000|0|1766620800|checkmate", kMate, EndReason::Checkmate,
       "Red wins: Black is checkmated"},
      {"a reason that does not fit the result", "1|1|1|1.000000|2.000000|2|1766620800|checkmate", {"h2e2"},
       EndReason::None, "Drawn, as recorded"},
      {"a word of no version", "1|1|1|1.000000|2.000000|0|1766620800|timeout", {"h2e2"}, EndReason::None,
       "Red wins, as recorded"},
      {"nine fields", "1|1|1|1.000000|2.000000|0|1766620800|resignation|x", {"h2e2"}, EndReason::None, nullptr},
      {"older: the mate its moves show", "1|1|1|1.000000|2.000000|0|1766620800", kMate, EndReason::Checkmate,
       "Red wins: Black is checkmated"},
      {"older: a perpetual check, not a chase", "1|1|1|1.000000|2.000000|1|1766620800", kPerpetual,
       EndReason::PerpetualCheck, "Black wins: Red repeated the position by perpetual check"},
      {"older: the mate recorded as the other side's win", "1|1|1|1.000000|2.000000|1|1766620800", kMate,
       EndReason::None, "Black wins, as recorded"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    const plat::Value record = savedRecord(c.header, c.moves);
    EXPECT_EQ(savedEndReason(record), c.reason);
    std::string why;
    const std::optional<PgnGame> game = gameOfSavedRecord(record, why);
    ASSERT_EQ(game.has_value(), c.comment != nullptr) << why;
    if (game) {
      EXPECT_EQ(game->endComment, c.comment);
    }
  }
}

TEST_F(Endings, EveryWordReadsBackAndGoesWithItsResults) {
  const EndReason decided[] = {EndReason::Checkmate, EndReason::NoMove, EndReason::PerpetualCheck,
                               EndReason::PerpetualChase, EndReason::Resignation};
  const EndReason drawn[] = {EndReason::Repetition, EndReason::NoAttackers, EndReason::NoCapture, EndReason::Length,
                             EndReason::Agreement};
  for (EndReason r : decided) {
    EXPECT_EQ(endReasonOfWord(endReasonWord(r)), r) << endReasonWord(r);
    EXPECT_TRUE(endReasonFits(r, 0) && endReasonFits(r, 1) && !endReasonFits(r, 2)) << endReasonWord(r);
  }
  for (EndReason r : drawn) {
    EXPECT_EQ(endReasonOfWord(endReasonWord(r)), r) << endReasonWord(r);
    EXPECT_TRUE(!endReasonFits(r, 0) && !endReasonFits(r, 1) && endReasonFits(r, 2)) << endReasonWord(r);
  }
  EXPECT_STREQ(endReasonWord(EndReason::None), "");
  EXPECT_EQ(endReasonOfWord(""), EndReason::None);
  EXPECT_FALSE(endReasonFits(EndReason::None, 2));
}

}  // namespace
}  // namespace notation_test
