// bookgen's reading of the repertoire text: what it stores, and every row it refuses.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Classes/engine/position.h"
#include "tools/bookgen/repertoire.h"

namespace {

class BookGen : public ::testing::Test {
 protected:
  void SetUp() override { PreGenInit(); }
};

// The start row gives 3 records, the h2e2 row 2 and the two-move path 1, which makes 6 records for
// 3 positions. The b2e2 row adds only to the count of skipped mirrors, and the longest path sets
// nMaxPly to 2.
TEST_F(BookGen, StoresEachPositionOnceHeaviestFirstSortedByLock) {
  bookgen::BuildResult res = bookgen::BuildBook(
      "# comment\n"
      " -> h2e2 5  b2e2 5  h0g2 9\n"
      "h2e2 -> h9g7 3  b7e7 8   # a comment after a row\n"
      "b2e2 -> b9c7 7\n"  // the mirror image of the row above: left out
      "\n"
      "h2e2 h9g7 -> h0g2 1\n");
  ASSERT_TRUE(res.errors.empty()) << res.errors.front();
  EXPECT_EQ(res.nPositions, 3);
  EXPECT_EQ(res.nMirrorSkipped, 1);
  EXPECT_EQ(res.nMaxPly, 2);
  ASSERT_EQ(res.records.size(), 6u);
  for (size_t i = 1; i < res.records.size(); i++) {
    EXPECT_LE(res.records[i - 1].dwLock, res.records[i].dwLock);
    // Checking neighbours is enough: locks rise through the list, and weights may only fall while
    // the lock stays the same.
    if (res.records[i - 1].dwLock == res.records[i].dwLock) {
      EXPECT_GE(res.records[i - 1].wvl, res.records[i].wvl);
    }
  }
  auto pos = std::make_unique<PositionStruct>();
  pos->FromFen(cszStartFen);
  int nStart = 0;
  // Each comparison adds 0 or 1. All three moves of the start row must survive, including the two
  // that tie at weight 5.
  for (const BookStruct &bk : res.records) nStart += bk.dwLock == pos->zobr.dwLock1;
  EXPECT_EQ(nStart, 3);
  // Little-endian bytes: lock, move, weight.
  std::string bytes = bookgen::EncodeBook({BookStruct{0x04030201u, 0x0605, 0x0807}});
  // The lock 0x04030201 goes out as 01 02 03 04, the move 0x0605 as 05 06 and the weight 0x0807 as
  // 07 08.
  EXPECT_EQ(bytes, std::string("\x01\x02\x03\x04\x05\x06\x07\x08", 8));
}

TEST_F(BookGen, RefusesUnsoundRows) {
  // Weights 0 and 65536 sit just outside the accepted range, whose upper end is the largest value
  // the 16-bit weight field can hold.
  struct Case {
    const char *szRow, *szMessage;
  } cases[] = {
      {"h2e2 h9g7", "no \"->\""},
      {"h2e5 -> h9g7 1", "illegal move h2e5 in the path"},
      {"h2e2 h2e3 -> h9g7 1", "illegal move h2e3 in the path"},  // Red twice
      {"zz -> h2e2 1", "illegal move zz in the path"},
      {" -> e3e5 1", "illegal book move e3e5"},
      {" -> h9g7 1", "illegal book move h9g7"},                     // Black's move, Red to move
      {"4k4 -> h2e2 1", "illegal move 4k4 in the path"},
      {" -> h2e2 0", "weight of h2e2 outside 1..65535"},
      {" -> h2e2 65536", "weight of h2e2 outside 1..65535"},
      {" -> h2e2 -3", "weight of h2e2 outside 1..65535"},
      {" -> h2e2", "book move h2e2 has no weight"},
      {" -> h2e2 x", "book move h2e2 has no weight"},
      {" -> h2e2 1 h2e2 2", "book move h2e2 listed twice"},
      {"h2e2 -> ", "no book moves"},
  };
  for (const Case &c : cases) {
    bookgen::BuildResult res = bookgen::BuildBook(std::string(c.szRow) + "\n");
    ASSERT_EQ(res.errors.size(), 1u) << c.szRow;
    EXPECT_NE(res.errors[0].find(c.szMessage), std::string::npos) << c.szRow << ": " << res.errors[0];
    // rfind with start 0 can match only at the beginning, which makes this a prefix test.
    EXPECT_EQ(res.errors[0].rfind("line 1: ", 0), 0u) << res.errors[0];
    EXPECT_TRUE(res.records.empty()) << c.szRow;
  }
  // A position listed twice names the first row.
  bookgen::BuildResult res = bookgen::BuildBook(" -> h2e2 1\nh0g2 h9g7 g2h0 g7h9 -> b2e2 1\n");
  // In the second row both horses move out and back, so its path ends in the start position with
  // Red to move. A repeat is thus recognised by the position reached, not by the text of the path.
  ASSERT_EQ(res.errors.size(), 1u);
  EXPECT_NE(res.errors[0].find("line 2: position already listed at line 1"), std::string::npos)
      << res.errors[0];
}

}  // namespace
