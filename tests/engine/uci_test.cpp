// varnesh-engine driven through pipes like another program would: answers, bad input and
// the rule that a refused "position" leaves the current position as it was.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Runs the program on the given input and returns its output lines.
std::vector<std::string> RunEngine(const std::string &strInput) {
  // mkstemp replaces the six X's in place, so this must be a writable array; afterwards it holds
  // the real file name.
  char szIn[] = "/tmp/varnesh-uci-in-XXXXXX";
  int fd = mkstemp(szIn);
  EXPECT_GE(fd, 0);
  // The whole input is on disk before the program starts, so it meets end of file after the last
  // byte even without "quit".
  EXPECT_EQ(write(fd, strInput.data(), strInput.size()), static_cast<ssize_t>(strInput.size()));
  close(fd);
  // Error output joins the same pipe, so the tests see and count those lines too.
  std::string strCommand = std::string(VARNESH_ENGINE_PATH) + " < " + szIn + " 2>&1";
  FILE *fp = popen(strCommand.c_str(), "r");
  EXPECT_NE(fp, nullptr);
  std::string strOut;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof(buf), fp)) > 0) strOut.append(buf, n);
  // pclose waits for the command to end, so the input file may be removed only after it.
  int nStatus = pclose(fp);
  unlink(szIn);
  // EXPECT rather than ASSERT, since a fatal assertion cannot be used in a function that returns a
  // value.
  EXPECT_TRUE(WIFEXITED(nStatus) && WEXITSTATUS(nStatus) == 0) << strOut;
  std::vector<std::string> lines;
  std::istringstream is(strOut);
  // getline also yields a last line without a newline, and a final newline adds no empty line.
  for (std::string line; std::getline(is, line);) lines.push_back(line);
  return lines;
}

int Count(const std::vector<std::string> &lines, const std::string &strPrefix) {
  int n = 0;
  // rfind from position 0 can match only at the start, so text further along a line does not
  // count.
  for (const std::string &line : lines) n += line.rfind(strPrefix, 0) == 0 ? 1 : 0;
  return n;
}

std::string FenLine(const std::vector<std::string> &lines, int nIndex) {
  int n = 0;
  for (const std::string &line : lines) {
    // nIndex counts from 0; n++ runs only for lines with the prefix, so other output does not
    // shift the index. Too few such lines give "".
    if (line.rfind("Fen: ", 0) == 0 && n++ == nIndex) return line.substr(5);
  }
  return "";
}

TEST(UciCommandLine, HandshakeAndPerft) {
  auto lines = RunEngine("uci\nisready\nposition startpos\ngo perft 2\nquit\n");
  ASSERT_GE(lines.size(), 5u);
  EXPECT_EQ(lines[0].rfind("id name ", 0), 0u);
  EXPECT_EQ(Count(lines, "id author "), 1);
  EXPECT_EQ(Count(lines, "uciok"), 1);
  EXPECT_EQ(Count(lines, "readyok"), 1);
  // One line per legal root move, then the total.
  int nMoveLines = 0;
  long long nSum = 0;
  for (const std::string &line : lines) {
    // A move line is four characters, a colon, a space and the count from index 6. The size check
    // comes first to keep line[4] in range and give stoll some text; the total starts with 'N' and
    // is left out.
    if (line.size() > 6 && line[4] == ':' && line[0] >= 'a' && line[0] <= 'i') {
      nMoveLines++;
      nSum += std::stoll(line.substr(6));
    }
  }
  EXPECT_EQ(lines.back(), "Nodes searched: " + std::to_string(nSum));
  EXPECT_EQ(nMoveLines, 44);
  EXPECT_EQ(nSum, 1920);
  EXPECT_EQ(Count(lines, "info string"), 0);
}

constexpr int MAX_PLIES = 1023;  // plies the position record holds after its start

// The first byte is NUL, so the string must be built with an explicit length; as a plain C string
// it would be empty.
const char kGarbage[] = "\x00\x01\x02\xff\xfe garbage\x1b[2J";

TEST(UciCommandLine, BadInputGetsOneLineAndChangesNothing) {
  struct Case {
    std::string strLine;
    const char *szWhy;
  };
  const std::string strStart = "rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNR w";
  std::vector<Case> cases = {
      {"", "empty line"},
      {"   ", "blank line"},
      {"frobnicate now", "unknown command"},
      {std::string(kGarbage, sizeof(kGarbage) - 1), "binary garbage"},
      {std::string(1 << 20, 'x'), "a line of a megabyte"},
      {"position", "position without arguments"},
      {"position fen", "FEN missing"},
      {"position fen rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9 w", "nine rows"},
      {"position fen 4k4/9/9/9/9/9/9/9/9/4K4 w", "kings facing"},
      {"position startpos moves h2e2 h9g7 e2e9", "a move through the screen"},
      {"position startpos moves h2e2 e6e4", "a pawn moving two points"},
      {"position startpos moves e0e1 h9g7 e1e2 g7h9 e2e3", "king leaving the palace"},
      {"position startpos moves h2e2 xx", "not a move"},
      {"position startpos moves h2e2 h2e2", "a move of an empty point"},
      {"position startpos blah", "a stray word"},
      {"position sideways", "unknown position kind"},
      {"go", "go without mode"},
      {"go perft", "perft without depth"},
      {"go perft 0", "depth 0"},
      {"go perft -3", "negative depth"},
      {"go perft 99", "depth beyond the limit"},
      {"go perft 2x", "depth with junk"},
      {"go sideways", "unknown go mode"},
      {"setoption name NoSuchOption value 1", "unknown option"},
      {"setoption", "setoption without name"},
  };
  std::string strLongGame = "position fen 3k5/9/9/9/9/9/9/9/9/R3K4 w moves";
  const char *szCycle[4] = {" a0a1", " d9d8", " a1a0", " d8d9"};
  // Four moves bring rook and king back to where they began, so the cycle can repeat. 1024 moves
  // are 256 cycles, one ply more than MAX_PLIES.
  for (int i = 0; i < MAX_PLIES + 1; i++) strLongGame += szCycle[i % 4];
  cases.push_back({strLongGame, "more moves than the ply list holds"});
  for (const Case &c : cases) {
    // Set a known position, send the bad line, show the position, then check the engine lives.
    std::string strInput = "position startpos moves h2e2\n" + c.strLine + "\nd\nisready\n";
    auto lines = RunEngine(strInput);
    // The valid "position", "d" and "isready" must add no info string, so the single one belongs
    // to the bad line, even an empty one.
    EXPECT_EQ(Count(lines, "info string"), 1) << c.szWhy;
    EXPECT_EQ(Count(lines, "readyok"), 1) << c.szWhy;
    // This is the board after h2e2 with Black to move; a refused list such as h2e2 h9g7 e2e9 must
    // not leave its first moves played.
    EXPECT_EQ(FenLine(lines, 0),
              "rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C2C4/9/RNBAKABNR b")
        << c.szWhy;
    for (const std::string &line : lines) {
      // A refusal must not echo its input at length, which the megabyte line and the long game
      // would show.
      EXPECT_LT(line.size(), 200u) << c.szWhy;
    }
  }
}

TEST(UciCommandLine, PositionCommands) {
  auto lines = RunEngine(
      "position fen 3k5/9/9/9/9/9/9/9/9/R3K4 w - - 0 1 moves a0a1 d9d8\nd\n"
      "position fen 3k5/9/9/9/9/9/9/9/9/4K4 b\nd\n"
      "ucinewgame\nd\n"
      "position startpos moves h2e2 h9g7 h0g2\nd\n");
  // a0a1 turns the second-last row into R8 and d9d8 moves the king down one row; after two plies
  // Red is to move again.
  EXPECT_EQ(FenLine(lines, 0), "9/3k5/9/9/9/9/9/9/R8/4K4 w");
  EXPECT_EQ(FenLine(lines, 1), "3k5/9/9/9/9/9/9/9/9/4K4 b");
  // ucinewgame alone brings back the starting position, replacing the Black-to-move one set before
  // it.
  EXPECT_EQ(FenLine(lines, 2), "rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNR w");
  EXPECT_EQ(FenLine(lines, 3), "rnbakab1r/9/1c4nc1/p1p1p1p1p/9/9/P1P1P1P1P/1C2C1N2/9/RNBAKAB1R b");
  EXPECT_EQ(Count(lines, "info string"), 0);
}

TEST(UciCommandLine, EndOfInputWithoutQuit) {
  // Input that ends in the middle of a line, with no "quit": the line is handled, then exit.
  auto lines = RunEngine("isready\nisready");
  // A count of 1 would mean the unterminated second line was dropped.
  EXPECT_EQ(Count(lines, "readyok"), 2);
}

}  // namespace
