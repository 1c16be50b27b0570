// Games of a file kept in the history: the record keptRecordOfGame builds reads back through the
// store's record reader and gameOfSavedRecord as the same moves, result and tags; a refused move
// ends the kept moves; a kept record that was tampered with is refused or reads neutral names.
#include <string>
#include <vector>

#include "Classes/data/CommonUtils.h"
#include "Classes/data/StoredRecord.h"
#include "Classes/notation/SavedGame.h"
#include "tests/notation/NotationTestUtil.h"

using notation_test::NotationTest;

namespace {

PgnGame readOne(const std::string &text) {
  PgnReader reader;
  PgnFile file = reader.read(text);
  EXPECT_EQ(file.games.size(), 1u) << text;
  return file.games.empty() ? PgnGame{} : file.games.front();
}

}  // namespace

TEST_F(NotationTest, AKeptGameReadsBackWithItsMovesResultAndTags) {
  struct Case {
    const char *name;
    std::string text;
    const char *storedResult;  // header field 6
    size_t moves;
  } cases[] = {
      {"red won", "[Red \"Li\"]\n[Black \"Chen\"]\n[Event \"Club\"]\n\n1. b2g2 d9e8 2. g2g6 b7g7 3. g6g9 1-0", "0", 5},
      {"black won", "[Red \"Li\"]\n[Black \"Chen\"]\n\n1. h2e2 h9g7 0-1", "1", 2},
      {"drawn", "[Red \"Li\"]\n[Black \"Chen\"]\n\n1. h2e2 h9g7 1/2-1/2", "2", 2},
      {"no result", "[Red \"Li\"]\n[Black \"Chen\"]\n\n1. h2e2 *", "-1", 1},
      {"a refused move ends the moves", "[Red \"Li\"]\n[Black \"Chen\"]\n\n1. h2e2 h9g7 2. h0g2 a9a1 3. b0c2 *", "-1", 3},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const PgnGame game = readOne(c.text);
    const plat::Value record = keptRecordOfGame(game, 1800000000);
    const stored_record::Header h = stored_record::readHeader(record);
    ASSERT_TRUE(h.complete());
    EXPECT_EQ(h.mode, stored_record::kModeKept);
    EXPECT_EQ(h.sixth, c.storedResult);
    EXPECT_EQ(h.seventhNumber, 1800000000);
    EXPECT_EQ(record.asValueVector()[1].asValueVector().size(), c.moves);
    EXPECT_EQ(stored_record::keptTag(record, "Red"), "Li");
    EXPECT_EQ(stored_record::keptTag(record, "Site"), "");  // the file had none

    std::string why;
    const auto back = gameOfSavedRecord(record, why);
    ASSERT_TRUE(back) << why;
    EXPECT_EQ(back->moves, std::vector<int>(game.moves.begin(), game.moves.begin() + c.moves));
    EXPECT_EQ(back->result, game.result);
    EXPECT_EQ(*findTag(*back, "Black"), "Chen");
    EXPECT_EQ(*findTag(*back, "Site"), "?");
    EXPECT_EQ(*findTag(*back, "VarneshMode"), "kept");
    EXPECT_EQ(findTag(*back, "VarneshLevel"), nullptr);
    EXPECT_TRUE(back->problem.empty()) << back->problem;
  }
}

TEST_F(NotationTest, AKeptGameKeepsShortTagsAndATamperedOneReadsSafely) {
  const std::string longName(500, 'x');
  const PgnGame game = readOne("[Red \"" + longName + "\"]\n\n1. h2e2 *");
  const plat::Value record = keptRecordOfGame(game, 1800000000);
  EXPECT_EQ(stored_record::keptTag(record, "Red"), longName.substr(0, 200));

  // Tags that are not a dict: neutral names; a result only a kept game may have, on a played
  // game: refused.
  plat::ValueVector noTags = record.asValueVector();
  noTags[2] = plat::Value("not a dict");
  std::string why;
  auto read = gameOfSavedRecord(plat::Value(noTags), why);
  ASSERT_TRUE(read) << why;
  EXPECT_EQ(*findTag(*read, "Red"), "?");
  plat::ValueVector played = record.asValueVector();
  played[0] = plat::Value(CommonUtils::encrypt("1|1|1|0.000000|0.000000|-1|1800000000"));
  EXPECT_FALSE(gameOfSavedRecord(plat::Value(played), why));
  EXPECT_EQ(why, "its header is not a finished game's");
}
