// varnesh-engine's book options, run as a separate program the way a GUI would.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Classes/engine/book.h"
#include "Classes/engine/iccs.h"
#include "Classes/engine/position.h"
#include "tools/bookgen/repertoire.h"

namespace {

// Each test gets its own temporary directory for books and engine input. Run starts a new engine
// process each time, so options set in one run do not reach the next, and the static helpers read
// the answer out of the returned lines.
class EngineBook : public ::testing::Test {
 protected:
  void SetUp() override {
    PreGenInit();
    // mkdtemp writes the final name over the X characters, so the template has to be a writable
    // array.
    char szDir[] = "/tmp/varnesh-engine-book-XXXXXX";
    ASSERT_NE(mkdtemp(szDir), nullptr);
    strDir = szDir;
  }
  void TearDown() override {
    // Files go before the directories that hold them, since rmdir removes only empty ones. Where a
    // test did not create a path, the call fails and its result is ignored.
    std::remove((strDir + "/data/book").c_str());
    rmdir((strDir + "/data").c_str());
    std::remove((strDir + "/tiny.book").c_str());
    std::remove((strDir + "/in.txt").c_str());
    rmdir(strDir.c_str());
  }

  // Feeds the lines to a fresh varnesh-engine and returns its output lines.
  std::vector<std::string> Run(const std::string &strInput, const std::string &strEnv = "") {
    std::string strIn = strDir + "/in.txt";
    // The temporary stream closes at the end of this statement, so the input is complete on disk
    // before the shell opens it.
    std::ofstream(strIn) << strInput;
    // strEnv stands in front of the program as a shell assignment and so applies to this one
    // process only.
    std::string strCmd = strEnv + " '" VARNESH_ENGINE "' < '" + strIn + "'";
    FILE *fp = popen(strCmd.c_str(), "r");
    std::vector<std::string> lines;
    // If the shell cannot be started the result is empty, and BestMove then returns an empty
    // string.
    if (fp == nullptr) return lines;
    char szLine[4096];
    // A line longer than 4095 characters would come back as several entries.
    while (std::fgets(szLine, sizeof(szLine), fp) != nullptr) {
      std::string s(szLine);
      while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
      lines.push_back(s);
    }
    pclose(fp);
    return lines;
  }
  static std::string BestMove(const std::vector<std::string> &lines) {
    for (const std::string &s : lines) {
      // For "bestmove h2e2 ponder h9g7" the space is at 13, so 13 - 9 = 4 characters are taken.
      // Without a ponder move find returns npos, and substr cuts the huge count down to the rest
      // of the line.
      if (s.rfind("bestmove ", 0) == 0) return s.substr(9, s.find(' ', 9) - 9);  // without its ponder reply
    }
    return "";
  }
  // Iteration lines are the sign of a search; a move answered from the book comes without them.
  static bool Searched(const std::vector<std::string> &lines) {
    for (const std::string &s : lines) {
      if (s.rfind("info depth ", 0) == 0) return true;
    }
    return false;
  }
  static bool Says(const std::vector<std::string> &lines, const std::string &strPart) {
    for (const std::string &s : lines) {
      if (s.find(strPart) != std::string::npos) return true;
    }
    return false;
  }
  // A book whose only record plays strMove in the start position.
  void WriteTinyBook(const std::string &strPath, const char *szMove) {
    auto pos = std::make_unique<PositionStruct>();
    pos->FromFen(cszStartFen);
    // The weight must be above zero, because ChooseBookMove rejects a list whose weights sum to
    // zero. With a single record the choice is certain, so tests can expect the exact move.
    std::string bytes = bookgen::EncodeBook(
        {BookStruct{pos->zobr.dwLock1, static_cast<uint16_t>(IccsToMove(szMove)), 1}});
    std::ofstream(strPath, std::ios::binary) << bytes;
  }

  std::string strDir;
};

TEST_F(EngineBook, InstalledBookAnswersAtOnceAndVariesOverRuns) {
  auto pos = std::make_unique<PositionStruct>();
  pos->FromFen(cszStartFen);
  BookStruct bks[MAX_BOOK_MOVES];
  int n = GetBookMoves(*pos, VARNESH_SOURCE_DIR "/Resources/data/book", bks);
  // With a single book move the check for variety at the end could not pass.
  ASSERT_GT(n, 1);
  std::set<std::string> bookMoves, played;
  for (int i = 0; i < n; i++) bookMoves.insert(MoveToIccs(bks[i].wmv));

  for (int nRun = 0; nRun < 12; nRun++) {
    // The assignment replaces any value of the variable inherited from the environment the test
    // runs in.
    std::vector<std::string> out = Run("position startpos\ngo depth 6\n", "VARNESH_RESOURCES=");
    std::string strMove = BestMove(out);
    // An engine that printed no bestmove fails here too, since the empty string is not among the
    // book moves.
    EXPECT_EQ(bookMoves.count(strMove), 1u) << "run " << nRun << ": " << strMove;
    EXPECT_FALSE(Searched(out)) << "a book position is answered without a search";
    played.insert(strMove);
    usleep(3000);  // the random stream is seeded from the clock in milliseconds
  }
  // Two different moves in 12 runs are enough, because a weighted random choice is expected to
  // repeat itself.
  EXPECT_GE(played.size(), 2u) << "the first move never varied";
}

// The two books hold different moves, a3a4 and i3i4, so the move played shows which book was used,
// and a search shows that neither was.
TEST_F(EngineBook, OptionsChooseTheBook) {
  WriteTinyBook(strDir + "/tiny.book", "a3a4");
  // The directory has to exist before the book is written, since opening a file for writing does
  // not create it.
  mkdir((strDir + "/data").c_str(), 0700);
  WriteTinyBook(strDir + "/data/book", "i3i4");
  struct Case {
    const char *szWhat;
    std::string strOptions, strEnv, strWant;  // strWant empty: a search answers
    const char *szInfo;
  } cases[] = {
      {"BookFile", "setoption name BookFile value " + strDir + "/tiny.book\n", "", "a3a4", nullptr},
      {"VARNESH_RESOURCES names the installed book", "", "VARNESH_RESOURCES=" + strDir, "i3i4",
       nullptr},
      {"OwnBook false", "setoption name OwnBook value false\n", "VARNESH_RESOURCES=" + strDir, "",
       nullptr},
      {"OwnBook back on", "setoption name OwnBook value false\nsetoption name OwnBook value true\n",
       "VARNESH_RESOURCES=" + strDir, "i3i4", nullptr},
      {"a missing book file", "setoption name BookFile value " + strDir + "/none\n", "", "",
       "cannot be read"},
      {"a malformed OwnBook", "setoption name OwnBook value maybe\n", "VARNESH_RESOURCES=" + strDir,
       "i3i4", "OwnBook takes the value true or false"},
  };
  for (const Case &c : cases) {
    // The options are sent before "go", so they are in force when the engine picks its move.
    std::vector<std::string> out = Run(c.strOptions + "position startpos\ngo depth 2\n", c.strEnv);
    std::string strMove = BestMove(out);
    if (c.strWant.empty()) {
      EXPECT_TRUE(Searched(out)) << c.szWhat;
      // The move a search finds is not fixed, so only the length of an ICCS move such as h2e2 is
      // checked.
      EXPECT_EQ(strMove.size(), 4u) << c.szWhat;
    } else {
      EXPECT_EQ(strMove, c.strWant) << c.szWhat;
      EXPECT_FALSE(Searched(out)) << c.szWhat;
    }
    if (c.szInfo != nullptr) {
      EXPECT_TRUE(Says(out, c.szInfo)) << c.szWhat;
    }
  }
  std::vector<std::string> out = Run("uci\n");
  EXPECT_TRUE(Says(out, "option name OwnBook type check default true"));
  EXPECT_TRUE(Says(out, "option name BookFile type string"));
}

TEST_F(EngineBook, ABookChangedDuringASearchReachesOnlyTheNextSearch) {
  // Commands arrive faster than a search thread starts: each "go" must search with the options
  // given before it, not with a change read while it was starting.
  WriteTinyBook(strDir + "/tiny.book", "a3a4");
  std::string strInput = "position startpos\n";
  // Ten rounds of two "go" commands make 20 searches: those with an even index have the tiny book,
  // those with an odd index name a file that does not exist.
  for (int i = 0; i < 10; i++) {
    strInput += "setoption name BookFile value " + strDir + "/tiny.book\ngo depth 3\n";
    strInput += "setoption name BookFile value " + strDir + "/none\ngo depth 3\n";
  }
  std::vector<std::string> out = Run(strInput);
  // Split the output at each "bestmove": a book answer has no iteration lines before it. A
  // search without the book may be stopped by the next "go" before its first iteration ends.
  int nSearch = 0;
  bool bSearched = false;
  for (const std::string &s : out) {
    // Either message proves that a search ran, so one stopped early still counts.
    if (s.rfind("info depth ", 0) == 0 || s.find("stopped before a move was scored") != s.npos) {
      bSearched = true;
    }
    if (s.rfind("bestmove ", 0) != 0) continue;
    if (nSearch % 2 == 0) {
      // The whole line is compared, so the book answer must also come without a ponder move.
      EXPECT_EQ(s, "bestmove a3a4") << "search " << nSearch;
      EXPECT_FALSE(bSearched) << "search " << nSearch << " had the book";
    } else {
      EXPECT_TRUE(bSearched) << "search " << nSearch << " had no book";
    }
    nSearch++;
    // The flag covers only the lines since the previous bestmove, so it starts afresh for each
    // search.
    bSearched = false;
  }
  // Even and odd stand for the right options only if each "go" got exactly one answer, which this
  // count confirms.
  EXPECT_EQ(nSearch, 20);
}

}  // namespace
