// GetBookMoves and ChooseBookMove on small book files written by each test.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Classes/engine/book.h"
#include "Classes/engine/iccs.h"
#include "Classes/engine/position.h"
#include "tools/bookgen/repertoire.h"

namespace {


class BookLookup : public ::testing::Test {
 protected:
  void SetUp() override {
    PreGenInit();
    char szTemplate[] = "/tmp/varnesh-book-XXXXXX";
    int fd = mkstemp(szTemplate);
    ASSERT_GE(fd, 0);
    close(fd);
    strPath = szTemplate;
  }
  void TearDown() override { std::remove(strPath.c_str()); }

  void WriteBytes(const std::string &bytes) {
    FILE *fp = std::fopen(strPath.c_str(), "wb");
    ASSERT_NE(fp, nullptr);
    ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), fp), bytes.size());
    std::fclose(fp);
  }
  // Writes the records sorted by lock (stable), as the file format requires.
  void WriteBook(std::vector<BookStruct> records) {
    std::stable_sort(records.begin(), records.end(),
                     [](const BookStruct &a, const BookStruct &b) { return a.dwLock < b.dwLock; });
    WriteBytes(bookgen::EncodeBook(records));
  }
  // The position after the given ICCS moves from the start.
  std::unique_ptr<PositionStruct> After(const std::vector<std::string> &moves) {
    auto pos = std::make_unique<PositionStruct>();
    pos->FromFen(cszStartFen);
    for (const std::string &m : moves) {
      int mv = IccsToMove(m);
      EXPECT_TRUE(pos->LegalMove(mv) && pos->MakeMove(mv)) << m;
    }
    return pos;
  }
  static BookStruct Rec(const PositionStruct &pos, const char *szMove, int nWeight) {
    return BookStruct{pos.zobr.dwLock1, static_cast<uint16_t>(IccsToMove(szMove)),
                      static_cast<uint16_t>(nWeight)};
  }
  // The looked-up moves as "move:weight" texts, in the returned order.
  std::vector<std::string> Lookup(const PositionStruct &pos) {
    BookStruct bks[MAX_BOOK_MOVES];
    int n = GetBookMoves(pos, strPath.c_str(), bks);
    std::vector<std::string> out;
    for (int i = 0; i < n; i++) out.push_back(MoveToIccs(bks[i].wmv) + ":" + std::to_string(bks[i].wvl));
    return out;
  }

  std::string strPath;
};

using Moves = std::vector<std::string>;

TEST_F(BookLookup, HeaviestFirstAndEqualWeightsKeepFileOrder) {
  auto start = After({});
  auto other = After({"h2e2"});
  WriteBook({Rec(*start, "h2e2", 10), Rec(*start, "h0g2", 30), Rec(*start, "c3c4", 30),
             Rec(*start, "g0e2", 50), Rec(*other, "h9g7", 99)});
  EXPECT_EQ(Lookup(*start), (Moves{"g0e2:50", "h0g2:30", "c3c4:30", "h2e2:10"}));
  EXPECT_EQ(Lookup(*other), (Moves{"h9g7:99"}));
  // A position not in the book, nor its mirror image.
  EXPECT_TRUE(Lookup(*After({"h0g2"})).empty());
}

TEST_F(BookLookup, MirrorOnlyPositionReturnsMovesMirroredBack) {
  // Stored: the position after b2e2. Asked: its mirror image, the position after h2e2.
  auto stored = After({"b2e2"});
  WriteBook({Rec(*stored, "b9c7", 20), Rec(*stored, "b7e7", 10)});
  auto asked = After({"h2e2"});
  ASSERT_NE(asked->zobr.dwLock1, stored->zobr.dwLock1);
  Moves got = Lookup(*asked);
  EXPECT_EQ(got, (Moves{"h9g7:20", "h7e7:10"}));
  BookStruct bks[MAX_BOOK_MOVES];
  int n = GetBookMoves(*asked, strPath.c_str(), bks);
  for (int i = 0; i < n; i++) EXPECT_TRUE(asked->LegalMove(bks[i].wmv));
  // The lookup works on a copy: the caller's position is unchanged.
  EXPECT_EQ(asked->zobr.dwLock1, After({"h2e2"})->zobr.dwLock1);
  EXPECT_EQ(asked->nMoveNum, 2);
}

TEST_F(BookLookup, BothFormsPresentUsesOnlyTheUnmirroredForm) {
  auto left = After({"b2e2"});
  auto right = After({"h2e2"});
  WriteBook({Rec(*left, "b9c7", 20), Rec(*right, "b7e7", 7), Rec(*right, "h9g7", 3)});
  EXPECT_EQ(Lookup(*right), (Moves{"b7e7:7", "h9g7:3"}));
  EXPECT_EQ(Lookup(*left), (Moves{"b9c7:20"}));
}

TEST_F(BookLookup, IllegalRecordsAreSkipped) {
  auto start = After({});
  BookStruct bad[] = {
      Rec(*start, "e3e5", 40),                  // a pawn's double step
      Rec(*start, "a0a5", 40),                  // a rook through its own pawn
      Rec(*start, "h7h0", 40),                  // the opponent's piece
      {start->zobr.dwLock1, 0, 40},             // no move
      {start->zobr.dwLock1, 0xFFFF, 40},        // off the board
      {start->zobr.dwLock1, static_cast<uint16_t>(MOVE(COORD_XY(3, 9), COORD_XY(2, 9))), 40},
  };
  std::vector<BookStruct> records(std::begin(bad), std::end(bad));
  records.insert(records.begin() + 3, Rec(*start, "h2e2", 5));
  records.push_back(Rec(*start, "b0c2", 6));
  WriteBook(records);
  EXPECT_EQ(Lookup(*start), (Moves{"b0c2:6", "h2e2:5"}));
}

TEST_F(BookLookup, MoreThan128RecordsGiveTheFirst128InFileOrder) {
  auto start = After({});
  MoveStruct mvs[MAX_GEN_MOVES];
  int nMoves = start->GenAllMoves(mvs);
  ASSERT_EQ(nMoves, 44);
  std::vector<BookStruct> records;
  for (int i = 0; i < 150; i++) {
    // Weights 1..7 repeating, so the sort has many ties to keep in file order.
    records.push_back(BookStruct{start->zobr.dwLock1, mvs[i % nMoves].wmv,
                                 static_cast<uint16_t>(1 + (i * 5) % 7)});
  }
  auto other = After({"h2e2"});
  records.push_back(Rec(*other, "h9g7", 1));
  WriteBook(records);

  BookStruct bks[MAX_BOOK_MOVES + 8];
  for (BookStruct &bk : bks) bk = BookStruct{0xDEADBEEF, 0xBEEF, 0xBEEF};
  int n = GetBookMoves(*start, strPath.c_str(), bks);
  ASSERT_EQ(n, 128);
  EXPECT_EQ(bks[128].dwLock, 0xDEADBEEFu) << "wrote past 128 entries";
  // The start position's records are contiguous; find where they begin in the file.
  uint32_t nFirst = 0;
  {
    std::vector<BookStruct> sorted = records;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const BookStruct &a, const BookStruct &b) { return a.dwLock < b.dwLock; });
    while (sorted[nFirst].dwLock != start->zobr.dwLock1) nFirst++;
  }
  std::set<uint32_t> indices;
  for (int i = 0; i < n; i++) {
    uint32_t k = bks[i].dwLock - nFirst;  // index within the position's records
    ASSERT_LT(k, 128u);
    indices.insert(k);
    EXPECT_EQ(bks[i].wmv, records[k].wmv);
    EXPECT_EQ(bks[i].wvl, records[k].wvl);
    if (i > 0) {
      EXPECT_GE(bks[i - 1].wvl, bks[i].wvl);
      if (bks[i - 1].wvl == bks[i].wvl) {
        EXPECT_LT(bks[i - 1].dwLock, bks[i].dwLock);
      }
    }
  }
  EXPECT_EQ(indices.size(), 128u);
}

TEST_F(BookLookup, ShortEmptyMissingOrOddFilesFindNothing) {
  auto start = After({});
  BookStruct bks[MAX_BOOK_MOVES];
  std::string one = bookgen::EncodeBook({Rec(*start, "h2e2", 5)});
  struct Case {
    const char *szName;
    std::string bytes;
  } cases[] = {
      {"empty file", ""},
      {"shorter than one record", one.substr(0, 7)},
  };
  for (const Case &c : cases) {
    WriteBytes(c.bytes);
    EXPECT_EQ(GetBookMoves(*start, strPath.c_str(), bks), 0) << c.szName;
  }
  EXPECT_EQ(GetBookMoves(*start, "/nonexistent/varnesh/book", bks), 0);
  EXPECT_EQ(GetBookMoves(*start, "/tmp", bks), 0) << "a directory";
  EXPECT_EQ(GetBookMoves(*start, "", bks), 0);
  EXPECT_EQ(GetBookMoves(*start, nullptr, bks), 0);

  // A trailing partial record is ignored; the whole records before it are found.
  WriteBytes(one + one.substr(0, 5));
  EXPECT_EQ(GetBookMoves(*start, strPath.c_str(), bks), 1);
}

TEST_F(BookLookup, BinarySearchFindsEveryPositionOfALargerBook) {
  // Every position one ply from the start, three records each, plus the start itself.
  auto start = After({});
  MoveStruct mvs[MAX_GEN_MOVES];
  int nMoves = start->GenAllMoves(mvs);
  std::vector<BookStruct> records;
  std::vector<std::pair<std::unique_ptr<PositionStruct>, Moves>> expected;
  bool bHighLock = false, bLowLock = false;
  for (int i = 0; i < nMoves; i++) {
    auto pos = After({MoveToIccs(mvs[i].wmv)});
    MoveStruct replies[MAX_GEN_MOVES];
    int nReplies = pos->GenAllMoves(replies);
    Moves want;
    for (int k = 0; k < 3 && k < nReplies; k++) {
      records.push_back(BookStruct{pos->zobr.dwLock1, replies[k].wmv, static_cast<uint16_t>(9 - k)});
      want.push_back(MoveToIccs(replies[k].wmv) + ":" + std::to_string(9 - k));
    }
    (pos->zobr.dwLock1 & 0x80000000u ? bHighLock : bLowLock) = true;
    expected.emplace_back(std::move(pos), want);
  }
  // Both halves of the unsigned range occur, so a signed comparison would go astray.
  ASSERT_TRUE(bHighLock && bLowLock);
  WriteBook(records);
  for (auto &[pos, want] : expected) {
    // Positions whose mirror image is in the book too answer with their own records.
    EXPECT_EQ(Lookup(*pos), want);
  }
  EXPECT_TRUE(Lookup(*start).empty());
}

TEST(BookChoice, EachEntryIsChosenInProportionToItsWeight) {
  const BookStruct bks[] = {{0, 1, 5}, {1, 2, 0}, {2, 3, 3}, {3, 4, 1}};
  int nChosen[4] = {0, 0, 0, 0};
  // r = random % 9 walks through every residue exactly once over 0..8 (and again above).
  for (uint32_t r = 0; r < 18; r++) nChosen[ChooseBookMove(bks, 4, r)]++;
  EXPECT_EQ(nChosen[0], 10);
  EXPECT_EQ(nChosen[1], 0) << "a zero weight is never chosen";
  EXPECT_EQ(nChosen[2], 6);
  EXPECT_EQ(nChosen[3], 2);
  // Large random numbers reduce modulo the sum as unsigned values: 0xFFFFFFF9 % 9 = 6.
  EXPECT_EQ(ChooseBookMove(bks, 4, 0xFFFFFFF9u), 2);
}

TEST(BookChoice, ZeroWeightSumOrNoEntriesIsNotABookPosition) {
  const BookStruct bks[] = {{0, 1, 0}, {1, 2, 0}};
  for (uint32_t r : {0u, 1u, 12345u, 0xFFFFFFFFu}) {
    EXPECT_EQ(ChooseBookMove(bks, 2, r), -1);
    EXPECT_EQ(ChooseBookMove(bks, 0, r), -1);
  }
}

}  // namespace
