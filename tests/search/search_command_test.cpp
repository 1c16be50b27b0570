// varnesh-engine's search commands driven through its standard input, as a GUI would.
#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "Classes/engine/searchbench.h"
#include "tests/search/engine_pipe.h"

namespace {

class SearchCommands : public ::testing::Test {
 protected:
  // Feeds the text to a fresh engine (without its opening book) and returns its output lines.
  static std::vector<std::string> Run(const std::string &strInput) { return RunEngineWithoutBook(strInput); }
  static std::vector<std::string> Matching(const std::vector<std::string> &lines,
                                           const std::string &strPattern) {
    std::vector<std::string> out;
    std::regex re(strPattern);
    for (const std::string &s : lines) {
      if (std::regex_match(s, re)) out.push_back(s);
    }
    return out;
  }
  static int IndexOf(const std::vector<std::string> &lines, const std::string &strPrefix) {
    for (size_t i = 0; i < lines.size(); i++) {
      if (lines[i].rfind(strPrefix, 0) == 0) return static_cast<int>(i);
    }
    return -1;
  }
};

// A searched move, with the reply its line expects when there is one.
const char *const kBestMove = "bestmove [a-i][0-9][a-i][0-9]( ponder [a-i][0-9][a-i][0-9])?";

const char *const kInfo =
    R"(info depth \d+ score (cp -?\d+|mate -?\d+) nodes \d+ time \d+ nps \d+ pv( [a-i][0-9][a-i][0-9])+)";

TEST_F(SearchCommands, GoDepthReportsEachIterationThenTheMove) {
  std::vector<std::string> out = Run("position startpos\ngo depth 4\n");
  std::vector<std::string> infos = Matching(out, kInfo);
  ASSERT_EQ(infos.size(), 4u);
  for (int d = 1; d <= 4; d++) EXPECT_EQ(infos[d - 1].rfind("info depth " + std::to_string(d) + " ", 0), 0u);
  EXPECT_EQ(Matching(out, kBestMove).size(), 1u);
  EXPECT_GT(IndexOf(out, "bestmove"), IndexOf(out, "info depth 4"));
}

TEST_F(SearchCommands, DecidedScoresAreMateInMoves) {
  struct Case {
    const char *fen, *score, *bestmove;
  };
  const Case cases[] = {
      {"3k5/9/9/9/9/9/9/9/4R4/4K4 w", "mate 1", "bestmove e1d1"},
      {"3k5/9/9/p8/9/9/9/9/4R4/4K4 b", "mate -1", nullptr},
      {"3k5/9/9/9/9/9/9/9/3R5/3RK4 b", "mate 0", "bestmove 0000"},  // mated already
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.fen);
    std::vector<std::string> out = Run(std::string("position fen ") + c.fen + "\ngo depth 5\n");
    std::vector<std::string> infos = Matching(out, "info depth .*");
    ASSERT_FALSE(infos.empty());
    EXPECT_NE(infos.back().find(std::string(" score ") + c.score + " "), std::string::npos)
        << infos.back();
    if (c.bestmove != nullptr) {
      EXPECT_GE(IndexOf(out, c.bestmove), 0);
    }
    EXPECT_EQ(Matching(out, "bestmove .*").size(), 1u);
  }
}

TEST_F(SearchCommands, InfiniteSearchKeepsReadingUntilStop) {
  // "isready" is answered while the search runs; "stop" ends it with one best move.
  std::vector<std::string> out = Run("position startpos\ngo infinite\nisready\nstop\nisready\n");
  int nReady = IndexOf(out, "readyok");
  int nBest = IndexOf(out, "bestmove");
  ASSERT_GE(nReady, 0);
  ASSERT_GE(nBest, 0);
  EXPECT_LT(nReady, nBest);
  EXPECT_EQ(Matching(out, kBestMove).size(), 1u);
  EXPECT_EQ(Matching(out, "readyok").size(), 2u);

  // A decided search still waits for "stop" before its best move.
  out = Run("position fen 3k5/9/9/9/9/9/9/9/4R4/4K4 w\ngo infinite\nisready\nstop\n");
  ASSERT_GE(IndexOf(out, "readyok"), 0);
  EXPECT_LT(IndexOf(out, "readyok"), IndexOf(out, "bestmove "));
  EXPECT_EQ(Matching(out, kBestMove).size(), 1u);
}

TEST_F(SearchCommands, SearchesEndCleanly) {
  struct Case {
    const char *what, *input;
  };
  const Case cases[] = {
      {"movetime ends by itself", "position startpos\ngo movetime 200\n"},
      {"quit during a search", "position startpos\ngo infinite\nquit\n"},
      {"end of input during an infinite search", "position startpos\ngo infinite\n"},
      {"a new search replaces the running one", "go infinite\ngo depth 2\n"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> out = Run(c.input);
    EXPECT_GE(Matching(out, kBestMove).size(), 1u);
  }
}

TEST_F(SearchCommands, EndOfInputLetsADepthSearchFinish) {
  std::vector<std::string> out = Run("position startpos\ngo depth 3\n");
  EXPECT_EQ(Matching(out, kInfo).size(), 3u);
  EXPECT_EQ(Matching(out, kBestMove).size(), 1u);
  // "quit" does not wait: the search is stopped and still answers with a move or 0000.
  out = Run("position startpos\ngo depth 60\nquit\n");
  EXPECT_EQ(Matching(out, kBestMove).size(), 1u);
  EXPECT_LT(Matching(out, kInfo).size(), 60u);
}

TEST_F(SearchCommands, DrawnPositionAfterAStoppedSearchHasNoMove) {
  // The stop of the first search does not carry over: the drawn position (kings and advisors
  // only) is not searched and answers 0000, not a stand-in move.
  std::vector<std::string> out = Run(
      "position startpos\ngo depth 60\nstop\nposition fen 3ak4/9/9/9/9/9/9/9/9/3K1A3 w\n"
      "go depth 3\n");
  std::vector<std::string> best = Matching(out, "bestmove .*");
  ASSERT_EQ(best.size(), 2u);
  EXPECT_EQ(best[1], "bestmove 0000");
  // Nothing is said about the second search: the position is taken and nothing was stopped.
  int nFirst = IndexOf(out, "bestmove");
  for (size_t i = nFirst + 1; i < out.size(); i++) {
    EXPECT_EQ(out[i].rfind("info string", 0), std::string::npos) << out[i];
  }
}

TEST_F(SearchCommands, MalformedCommandsAreAnsweredNotFatal) {
  std::vector<std::string> out = Run(
      "go depth 0\ngo depth x\ngo depth 3 4\ngo movetime -5\ngo infinite now\nbench 99\nbench 2 3\n"
      "stop\nisready\n");
  EXPECT_EQ(Matching(out, "info string .*").size(), 7u);
  EXPECT_TRUE(Matching(out, "bestmove.*").empty());
  EXPECT_EQ(out.back(), "readyok");
}

TEST_F(SearchCommands, BenchNodeCountIsTheSignature) {
  std::vector<std::string> out = Run("bench 3\n");
  BenchResult result = RunBench(3);
  EXPECT_GE(IndexOf(out, "Nodes searched: " + std::to_string(result.nNodes)), 0);
  EXPECT_EQ(Matching(out, R"(Nodes/second: \d+)").size(), 1u);
}

// "Threads": 0 to 2 are taken, anything else is answered and changes nothing; two threads search
// and answer as one does, and bench keeps its one thread and its node count whatever the option.
TEST_F(SearchCommands, TheThreadsOption) {
  // The end of input lets the search finish (a bench command after it would stop it first).
  std::vector<std::string> out = Run(
      "setoption name Threads value 3\nsetoption name Threads value x\nsetoption name Threads value 2\n"
      "setoption name ThinkLimit value 0\nposition startpos moves h2e2 h9g7\ngo depth 5\n");
  EXPECT_EQ(Matching(out, "info string Threads .*").size(), 2u);
  EXPECT_EQ(Matching(out, kBestMove).size(), 1u);
  EXPECT_EQ(Matching(out, "info depth 5 .*").size(), 1u);
  out = Run("setoption name Threads value 2\nbench 3\n");
  EXPECT_GE(IndexOf(out, "Nodes searched: " + std::to_string(RunBench(3).nNodes)), 0);
}

// The nodes of the last "info depth" line before the "bestmove" of one search.
int64_t SearchedNodes(EnginePipe &engine, const std::string &strGo) {
  engine.Send(strGo);
  std::vector<std::string> lines;
  engine.WaitFor("bestmove", &lines);
  static const std::regex re(R"(info depth \d+ .*nodes (\d+) .*)");
  int64_t nNodes = -1;
  for (const std::string &s : lines) {
    std::smatch m;
    if (std::regex_match(s, m, re)) nNodes = std::stoll(m[1]);
  }
  return nNodes;
}

// The table is kept from one search to the next (the same position a second time costs less),
// "ucinewgame" clears it (the count of the first search again: the search is deterministic),
// and with KeepTable false every search starts from a cleared one.
TEST_F(SearchCommands, TheTableIsKeptUntilANewGame) {
  EnginePipe engine;
  engine.Send("setoption name ThinkLimit value 0");
  engine.Send("position startpos moves h2e2 h9g7");
  const int64_t nFirst = SearchedNodes(engine, "go depth 6");
  ASSERT_GT(nFirst, 0);
  EXPECT_LT(SearchedNodes(engine, "go depth 6"), nFirst);
  engine.Send("ucinewgame");
  engine.Send("position startpos moves h2e2 h9g7");
  EXPECT_EQ(SearchedNodes(engine, "go depth 6"), nFirst);
  engine.Send("setoption name KeepTable value false");
  EXPECT_EQ(SearchedNodes(engine, "go depth 6"), nFirst);
  EXPECT_EQ(SearchedNodes(engine, "go depth 6"), nFirst);
}

// "go ponder": no "bestmove" until "ponderhit" (or "stop"), and after "ponderhit" the ThinkLimit
// guard counts from it.
TEST_F(SearchCommands, PonderAnswersOnlyAfterPonderhitOrStop) {
  EnginePipe engine;
  engine.Send("position startpos moves h2e2 h9g7");
  engine.Send("go ponder depth 2");
  std::vector<std::string> lines;
  engine.WaitFor("info depth 2", &lines);
  engine.Send("isready");
  engine.WaitFor("readyok", &lines);
  std::string strLine;
  EXPECT_FALSE(engine.ReadLine(strLine, 300)) << "no answer before ponderhit: " << strLine;
  engine.Send("ponderhit");
  EXPECT_TRUE(std::regex_match(engine.WaitFor("bestmove"), std::regex(kBestMove)));

  // A deep ponder that has run past the guard before the hit is not cut before the hit.
  engine.Send("setoption name ThinkLimit value 300");
  engine.Send("go ponder depth 60");
  engine.WaitFor("info depth 3");
  std::this_thread::sleep_for(std::chrono::milliseconds(900));
  engine.Send("isready");
  lines.clear();
  engine.WaitFor("readyok", &lines);
  for (const std::string &s : lines) EXPECT_NE(s.rfind("bestmove", 0), 0u) << s;
  const auto tHit = std::chrono::steady_clock::now();
  engine.Send("ponderhit");
  lines.clear();
  const std::string strBest = engine.WaitFor("bestmove", &lines);
  const auto nMillis =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - tHit).count();
  EXPECT_TRUE(std::regex_match(strBest, std::regex(kBestMove))) << strBest;
  EXPECT_EQ(Matching(lines, "info string ThinkLimit 300 ms reached.*").size(), 1u);
  EXPECT_GE(nMillis, 300);

  // "stop" ends a ponder with its answer; a stray "ponderhit" is one info line.
  engine.Send("go ponder");
  engine.WaitFor("info depth 2");
  engine.Send("stop");
  EXPECT_TRUE(std::regex_match(engine.WaitFor("bestmove"), std::regex(kBestMove)));
  engine.Send("ponderhit");
  EXPECT_EQ(engine.WaitFor("info string"), "info string ponderhit without a ponder search; ignored");
  engine.Send("go ponder depth x");
  EXPECT_EQ(engine.WaitFor("info string"), "info string go ponder takes depth <n>, movetime <ms>, infinite or nothing");
}

}  // namespace
