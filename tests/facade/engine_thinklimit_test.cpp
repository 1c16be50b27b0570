// varnesh-engine's ThinkLimit option: "go depth" under the game's think-time guard, driven through
// standard input as another program would.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "Classes/engine/thinkguard.h"
#include "tests/search/engine_pipe.h"

namespace {

const char *const kSlowFen = "2b1Ca3/3R5/1r2k2r1/6R1p/6c2/P1B1p4/2P4nP/8B/3NA4/4KA3 b - - 3 50";

std::vector<std::string> RunEngine(const std::string &strInput) { return RunEngineWithoutBook(strInput); }

// Depth and first move of the last "info depth" line; -1 when there is none.
int LastDepth(const std::vector<std::string> &lines, std::string &strFirstMove) {
  static const std::regex re(R"(info depth (\d+) .* pv ([a-i][0-9][a-i][0-9]).*)");
  int nDepth = -1;
  for (const std::string &s : lines) {
    std::smatch m;
    if (std::regex_match(s, m, re)) {
      nDepth = std::stoi(m[1]);
      strFirstMove = m[2];
    }
  }
  return nDepth;
}

// The move of a "bestmove <move> [ponder <reply>]" line, "" for another line.
std::string BestMove(const std::string &strLine) {
  static const std::regex re(R"(bestmove ([a-i][0-9][a-i][0-9])( ponder [a-i][0-9][a-i][0-9])?)");
  std::smatch m;
  return std::regex_match(strLine, m, re) ? std::string(m[1]) : std::string();
}

int CountPrefix(const std::vector<std::string> &lines, const std::string &strPrefix) {
  int n = 0;
  for (const std::string &s : lines) n += s.rfind(strPrefix, 0) == 0;
  return n;
}

TEST(EngineThinkLimit, GoDepthEndsUnderTheGuardWithTheBestMoveSearchedSoFar) {
  std::vector<std::string> out = RunEngine("setoption name ThinkLimit value 300\nposition fen " +
                                     std::string(kSlowFen) + "\ngo depth 10\n");
  ASSERT_EQ(CountPrefix(out, "info string ThinkLimit 300 ms reached"), 1);
  std::string strMove;
  int nDepth = LastDepth(out, strMove);
  ASSERT_GE(nDepth, 1);
  EXPECT_LT(nDepth, 10);
  ASSERT_GE(out.size(), 2u);
  // The last "info depth" line is the completed iteration's; its move is played unless the
  // interrupted iteration found a better one, which the info line says.
  const std::string strReached = "info string ThinkLimit 300 ms reached after depth " + std::to_string(nDepth);
  const std::string &strInfo = out[out.size() - 2];
  if (strInfo == strReached + "; playing its best move") {
    EXPECT_EQ(BestMove(out.back()), strMove);
  } else {
    EXPECT_EQ(strInfo, strReached + "; playing a better move found at depth " + std::to_string(nDepth + 1));
    EXPECT_NE(BestMove(out.back()), strMove);
    EXPECT_NE(BestMove(out.back()), "");
  }
}

TEST(EngineThinkLimit, ZeroMeansNoGuardAndTheDefaultIsTheGames) {
  std::vector<std::string> out = RunEngine("uci\nsetoption name ThinkLimit value 0\nposition fen " +
                                     std::string(kSlowFen) + "\ngo depth 4\n");
  EXPECT_EQ(CountPrefix(out, "option name ThinkLimit type spin default " +
                                 std::to_string(THINK_LIMIT_MS) + " min 0 max "),
            1);
  EXPECT_EQ(CountPrefix(out, "info string ThinkLimit"), 0);
  std::string strMove;
  EXPECT_EQ(LastDepth(out, strMove), 4);
  EXPECT_EQ(BestMove(out.back()), strMove);
}

TEST(EngineThinkLimit, MalformedValuesAreRefusedInOneLine) {
  for (const char *szValue : {"-1", "abc", "1 2", "", "86400001"}) {
    SCOPED_TRACE(szValue);
    std::vector<std::string> out = RunEngine(std::string("setoption name ThinkLimit value ") + szValue + "\n");
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].rfind("info string ThinkLimit takes a time in milliseconds", 0), 0u) << out[0];
  }
}

}  // namespace
