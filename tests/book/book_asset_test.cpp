// The shipped book Resources/data/book: built from the committed repertoire, sound, and covering
// the main openings.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Classes/engine/book.h"
#include "Classes/engine/iccs.h"
#include "Classes/engine/position.h"
#include "tools/bookgen/repertoire.h"

namespace {

const std::string kBook = std::string(VARNESH_SOURCE_DIR) + "/Resources/data/book";

// Binary mode keeps the bytes as stored, which the comparison with the encoded book depends on. A
// file that cannot be opened reads as an empty string.
std::string ReadFile(const std::string &strPath) {
  std::ifstream in(strPath, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::vector<std::vector<std::string>> OpeningLines() {
  std::vector<std::vector<std::string>> lines;
  std::istringstream in(ReadFile(std::string(VARNESH_SOURCE_DIR) + "/tools/bookgen/openings.txt"));
  std::string row;
  while (std::getline(in, row)) {
    // Without a '#', find returns npos and substr keeps the whole row. Rows holding only a comment
    // or blanks yield no words and are dropped below.
    row = row.substr(0, row.find('#'));
    std::istringstream words(row);
    std::vector<std::string> line;
    for (std::string w; words >> w;) line.push_back(w);
    if (!line.empty()) lines.push_back(line);
  }
  return lines;
}

class BookAsset : public ::testing::Test {
 protected:
  void SetUp() override { PreGenInit(); }
  int Lookup(const PositionStruct &pos, BookStruct *bks) {
    return GetBookMoves(pos, kBook.c_str(), bks);
  }
};

TEST_F(BookAsset, FileIsTheBuildOfTheCommittedRepertoire) {
  bookgen::BuildResult res =
      bookgen::BuildBook(ReadFile(std::string(VARNESH_SOURCE_DIR) + "/tools/bookgen/repertoire.txt"));
  ASSERT_TRUE(res.errors.empty()) << res.errors.front();
  std::string bytes = ReadFile(kBook);
  // Comparing inside EXPECT_TRUE keeps a mismatch from printing the bytes of both books.
  EXPECT_TRUE(bytes == bookgen::EncodeBook(res.records))
      << "Resources/data/book is stale: rebuild it with the target `book`";
  EXPECT_GE(res.nPositions, 2000);
  EXPECT_LE(res.nPositions, 10000);
  EXPECT_GE(res.nMaxPly, 10);

  // Whole records of 8 bytes are what keep the reads up to p[i + 7] inside the buffer.
  ASSERT_EQ(bytes.size() % 8, 0u);
  const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
  uint32_t dwPrev = 0;
  for (size_t i = 0; i < bytes.size(); i += 8) {
    // The lock is little-endian in bytes 0 to 3, so 01 02 03 04 reads as 0x04030201. The top byte
    // is widened to unsigned before the shift, which could otherwise reach the sign bit of an int.
    // Bytes 4 and 5 hold the move and are not checked here.
    uint32_t dwLock = p[i] | (p[i + 1] << 8) | (p[i + 2] << 16) | (uint32_t(p[i + 3]) << 24);
    int nWeight = p[i + 6] | (p[i + 7] << 8);
    // Equal neighbours are allowed because the moves of one position share its lock.
    ASSERT_GE(dwLock, dwPrev) << "record " << i / 8 << " out of order";
    ASSERT_GT(nWeight, 0) << "record " << i / 8;
    dwPrev = dwLock;
  }
}

TEST_F(BookAsset, EveryOpeningLineIsInTheBookToPlyTen) {
  BookStruct bks[MAX_BOOK_MOVES];
  auto pos = std::make_unique<PositionStruct>();
  for (const auto &line : OpeningLines()) {
    std::string strLine;
    pos->FromFen(cszStartFen);
    for (const std::string &m : line) {
      int n = Lookup(*pos, bks);
      int mv = IccsToMove(m);
      bool bFound = false;
      // The move may stand anywhere in the list: a listed opening need not be the heaviest choice.
      for (int i = 0; i < n; i++) bFound = bFound || bks[i].wmv == mv;
      ASSERT_TRUE(bFound) << m << " is not a book move after \"" << strLine << "\"";
      ASSERT_TRUE(pos->MakeMove(mv));
      strLine += m + " ";
    }
    // The strongest continuation stays in the book to ply 10 at least.
    while (pos->nMoveNum - 1 < 10) {
      // nMoveNum is 1 at the start, so nMoveNum - 1 counts the plies made. A line of 4 moves is
      // extended by 6 more, and one of 10 or more is not extended.
      int n = Lookup(*pos, bks);
      ASSERT_GT(n, 0) << "book ends after \"" << strLine << "\"";
      // The lookup returns the heaviest move first, so entry 0 is the strongest continuation.
      ASSERT_TRUE(pos->MakeMove(bks[0].wmv));
      strLine += MoveToIccs(bks[0].wmv) + " ";
    }
  }
}

// Openings are listed for both wings because a book may store just one of two mirrored positions.
// The lookup then has to find the other through its mirror image and turn the moves back.
TEST_F(BookAsset, MainPositionsOfferSeveralMovesInBothMirrorForms) {
  BookStruct bks[MAX_BOOK_MOVES];
  struct Case {
    std::vector<std::string> path;
    int nAtLeast;
  } cases[] = {
      {{}, 4},
      {{"h2e2"}, 3}, {{"b2e2"}, 3},  // central cannon on either wing
      {{"g0e2"}, 2}, {{"c0e2"}, 2},  // elephant
      {{"c3c4"}, 2}, {{"g3g4"}, 2},  // seventh and third pawn
      {{"h0g2"}, 2}, {{"b0c2"}, 2},  // horse
      {{"h2e2", "h9g7"}, 2}, {{"b2e2", "b9c7"}, 2},
  };
  auto pos = std::make_unique<PositionStruct>();
  for (const Case &c : cases) {
    pos->FromFen(cszStartFen);
    std::string strLine;
    for (const std::string &m : c.path) {
      ASSERT_TRUE(pos->MakeMove(IccsToMove(m)));
      strLine += m + " ";
    }
    int n = Lookup(*pos, bks);
    EXPECT_GE(n, c.nAtLeast) << "after \"" << strLine << "\"";
    for (int i = 0; i < n; i++) {
      ASSERT_TRUE(pos->LegalMove(bks[i].wmv) && pos->MakeMove(bks[i].wmv)) << strLine;
      // Undoing the move lets the next one be tried from the same position.
      pos->UndoMakeMove();
    }
  }
}

}  // namespace
