// selfplay: a match between two settings of varnesh-engine.
//
//   selfplay --a level=10,guard=5000 --b level=10,guard=0 --games 100 --concurrency 6
//            [--minutes M] [--openings FILE] [--engine PATH] [--log FILE]
//
// A setting is a comma-separated list of level=<depth> (the "go depth" of each move), guard=<ms>
// (the ThinkLimit option, 0 = none; default the game's), book=on|off|<file> (default on),
// table=kept|fresh (the KeepTable option: the table kept from move to move as the game does, the
// default, or cleared before every search) and ponder=on|off (default off: with on, the side
// thinks on the opponent's time, "go ponder depth <level>" on the position after the reply its
// "bestmove" expected, then "ponderhit" when that reply comes, or "stop" and a normal search).
// A ponder hit's think time counts from the "ponderhit" to the "bestmove", as the player sees it.
// delay=<ms> holds each answer of the side until that long after its "go": a slow opponent that
// stands in for a person, giving the other side time to ponder. threads=1|2 sets the Threads
// option (default 0: the game's choice, a helper thread from level 9 up).
// Game i plays opening i/2 of the list (each opening twice, the colours swapped: side A is Red
// in the even games), so the games are paired. Every game gets two fresh engine processes; up
// to --concurrency games run at once. The rules are the engine's own (tavrin::play on the
// driver's copy of the game): a mate, a repetition verdict or a draw (repetition, no attacking
// material, the no-capture limit, the full ply list) ends a game. An illegal or missing move
// loses the game for its side; an engine that stops answering voids the game (reported).
// With --minutes no game starts after that time (the games under way are finished), so a match
// fits a time budget; the summary then counts the games played and says how many pairs are whole.
// The log has one line per game: its result, its moves and each move's think time (A or B, seconds,
// "b" for a book move, "g" when the guard ended the search, "n" when it then played a better move
// of the interrupted iteration, "p" for a ponder hit). --reverse takes the games from the last one down, so that a
// second run of the same match can fill in from the other end what a first run's budget left;
// runs given one --claims DIR share out the games (each game number is claimed by one of them, by
// creating DIR/game-N); --summarize LOG... prints the summary of the games in logs (a game number
// seen twice counts once), e.g. of both runs together.
//
// Printed at the end: the score of A with its 95 % error margin and the Elo difference it
// means, how each game ended, how often the guard ended a search, and per side the median, 90th
// percentile and longest think time (from sending "go" to reading "bestmove", over all moves,
// book moves included, and over the searched moves alone).
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Classes/engine/facade.h"
#include "Classes/engine/iccs.h"
#include "Classes/engine/position.h"
#include "Classes/engine/pregen.h"
#include "Classes/engine/thinkguard.h"

extern char **environ;

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kAnswerTimeoutMs = 15 * 60 * 1000;  // a move that takes longer voids the game

struct Setting {
  std::string strText;
  int nLevel = 10;
  int nGuardMs = THINK_LIMIT_MS;
  std::string strBook = "on";  // on, off or a file
  bool bKeepTable = true;
  bool bPonder = false;
  int nDelayMs = 0;  // each answer held until this long after its "go"
  int nThreads = 0;  // the Threads option: 1 or 2, 0 for the game's choice by level
};

bool ParseSetting(const std::string &strText, Setting &setting, std::string &strError) {
  setting.strText = strText;
  std::stringstream ss(strText);
  std::string strItem;
  while (std::getline(ss, strItem, ',')) {
    size_t nEq = strItem.find('=');
    if (nEq == std::string::npos) {
      strError = "expected key=value, got '" + strItem + "'";
      return false;
    }
    std::string strKey = strItem.substr(0, nEq), strValue = strItem.substr(nEq + 1);
    char *lpEnd = nullptr;
    long n = std::strtol(strValue.c_str(), &lpEnd, 10);
    bool bNumber = !strValue.empty() && *lpEnd == '\0';
    if (strKey == "level" && bNumber && n >= 1 && n <= 100) {
      setting.nLevel = static_cast<int>(n);
    } else if (strKey == "guard" && bNumber && n >= 0 && n <= 86400000) {
      setting.nGuardMs = static_cast<int>(n);
    } else if (strKey == "book" && !strValue.empty()) {
      setting.strBook = strValue;
    } else if (strKey == "table" && (strValue == "kept" || strValue == "fresh")) {
      setting.bKeepTable = strValue == "kept";
    } else if (strKey == "ponder" && (strValue == "on" || strValue == "off")) {
      setting.bPonder = strValue == "on";
    } else if (strKey == "delay" && bNumber && n >= 0 && n <= 600000) {
      setting.nDelayMs = static_cast<int>(n);
    } else if (strKey == "threads" && bNumber && n >= 0 && n <= 2) {
      setting.nThreads = static_cast<int>(n);
    } else {
      strError = "bad setting '" + strItem +
                 "' (level=1..100, guard=<ms>, book=on|off|<file>, table=kept|fresh, ponder=on|off, delay=<ms>, threads=0|1|2)";
      return false;
    }
  }
  return true;
}

// One engine process, driven through pipes.
class Engine {
 public:
  ~Engine() { Close(); }

  bool Start(const std::string &strPath) {
    int fdIn[2], fdOut[2];
    if (pipe(fdIn) != 0) return false;
    if (pipe(fdOut) != 0) {
      close(fdIn[0]);
      close(fdIn[1]);
      return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fdIn[0], 0);
    posix_spawn_file_actions_adddup2(&actions, fdOut[1], 1);
    posix_spawn_file_actions_addclose(&actions, fdIn[1]);
    posix_spawn_file_actions_addclose(&actions, fdOut[0]);
    char *argv[] = {const_cast<char *>(strPath.c_str()), nullptr};
    int rc = posix_spawn(&pid_, strPath.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fdIn[0]);
    close(fdOut[1]);
    if (rc != 0) {
      close(fdIn[1]);
      close(fdOut[0]);
      pid_ = -1;
      return false;
    }
    fdWrite_ = fdIn[1];
    fdRead_ = fdOut[0];
    fcntl(fdWrite_, F_SETFD, FD_CLOEXEC);
    fcntl(fdRead_, F_SETFD, FD_CLOEXEC);
    return true;
  }

  bool Send(const std::string &strLine) {
    std::string str = strLine + "\n";
    const char *lp = str.data();
    size_t n = str.size();
    while (n > 0) {
      ssize_t nWritten = write(fdWrite_, lp, n);
      if (nWritten <= 0) return false;
      lp += nWritten;
      n -= static_cast<size_t>(nWritten);
    }
    return true;
  }

  // The next line, without its line break; false at the end of output or after nTimeoutMs.
  bool ReadLine(std::string &strLine, int nTimeoutMs) {
    auto tEnd = Clock::now() + std::chrono::milliseconds(nTimeoutMs);
    for (;;) {
      size_t nEol = buffer_.find('\n');
      if (nEol != std::string::npos) {
        strLine = buffer_.substr(0, nEol);
        buffer_.erase(0, nEol + 1);
        return true;
      }
      int nLeft = static_cast<int>(
          std::chrono::duration_cast<std::chrono::milliseconds>(tEnd - Clock::now()).count());
      if (nLeft <= 0) return false;
      pollfd pfd{fdRead_, POLLIN, 0};
      int rc = poll(&pfd, 1, nLeft);
      if (rc < 0 && errno == EINTR) continue;
      if (rc <= 0) return false;
      char sz[4096];
      ssize_t nRead = read(fdRead_, sz, sizeof(sz));
      if (nRead <= 0) return false;
      buffer_.append(sz, static_cast<size_t>(nRead));
    }
  }

  void Close() {
    if (pid_ <= 0) return;
    Send("quit");
    close(fdWrite_);
    close(fdRead_);
    int status;
    for (int i = 0; i < 200; i++) {  // up to 2 s, then it is ended
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(pid_, SIGKILL);
    waitpid(pid_, &status, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  int fdWrite_ = -1, fdRead_ = -1;
  std::string buffer_;
};

struct Answer {
  bool bOk = false;
  std::string strMove;
  double dSeconds = 0;
  bool bSearched = false;  // at least one "info depth" line: not a book move
  bool bGuardStopped = false;
  bool bGuardBetter = false;  // the guard played a better move that the interrupted iteration found
  bool bPonderHit = false;    // the answer of a ponder search whose expected reply came
  std::string strPonder;      // the reply the answer's line expects, "" for none
};

bool Configure(Engine &engine, const Setting &setting) {
  bool bOk = true;
  if (setting.strBook == "off") {
    bOk &= engine.Send("setoption name OwnBook value false");
  } else {
    bOk &= engine.Send("setoption name OwnBook value true");
    if (setting.strBook != "on") bOk &= engine.Send("setoption name BookFile value " + setting.strBook);
  }
  bOk &= engine.Send("setoption name ThinkLimit value " + std::to_string(setting.nGuardMs));
  bOk &= engine.Send(std::string("setoption name KeepTable value ") + (setting.bKeepTable ? "true" : "false"));
  bOk &= engine.Send("setoption name Threads value " + std::to_string(setting.nThreads));
  bOk &= engine.Send("ucinewgame");
  bOk &= engine.Send("isready");
  std::string strLine;
  while (bOk) {
    if (!engine.ReadLine(strLine, 30000)) return false;
    if (strLine == "readyok") return true;
    if (strLine.rfind("info string", 0) == 0) {
      std::fprintf(stderr, "engine (%s): %s\n", setting.strText.c_str(), strLine.c_str());
    }
  }
  return false;
}

// Reads the engine's answer up to its "bestmove"; the time counts from t0.
Answer ReadAnswer(Engine &engine, Clock::time_point t0) {
  Answer answer;
  std::string strLine;
  while (engine.ReadLine(strLine, kAnswerTimeoutMs)) {
    if (strLine.rfind("bestmove ", 0) == 0) {
      answer.dSeconds = std::chrono::duration<double>(Clock::now() - t0).count();
      std::stringstream ss(strLine.substr(9));
      std::string strWord;
      ss >> answer.strMove;
      if (ss >> strWord && strWord == "ponder") ss >> answer.strPonder;
      answer.bOk = true;
      return answer;
    }
    if (strLine.rfind("info depth ", 0) == 0) answer.bSearched = true;
    if (strLine.rfind("info string ThinkLimit ", 0) == 0) {
      answer.bGuardStopped = true;
      answer.bGuardBetter = strLine.find("a better move found") != std::string::npos;
    }
  }
  return answer;
}

std::string PositionCommand(const std::string &strMoves) {
  return "position startpos" + (strMoves.empty() ? std::string() : " moves" + strMoves);
}

Answer Think(Engine &engine, const Setting &setting, const std::string &strMoves) {
  auto t0 = Clock::now();
  if (!engine.Send(PositionCommand(strMoves)) || !engine.Send("go depth " + std::to_string(setting.nLevel))) {
    return Answer{};
  }
  Answer answer = ReadAnswer(engine, t0);
  if (setting.nDelayMs > 0) {
    std::this_thread::sleep_until(t0 + std::chrono::milliseconds(setting.nDelayMs));
    answer.dSeconds = std::chrono::duration<double>(Clock::now() - t0).count();
  }
  return answer;
}

// A side's ponder: the reply it expects, "" while it does not ponder.
struct Pondering {
  std::string strReply;
};

// Starts a ponder on the game after strMoves followed by the expected reply.
bool StartPonder(Engine &engine, const Setting &setting, const std::string &strMoves, const std::string &strReply,
                 Pondering &ponder) {
  ponder.strReply = strReply;
  return engine.Send(PositionCommand(strMoves + " " + strReply)) &&
         engine.Send("go ponder depth " + std::to_string(setting.nLevel));
}

// The side's move after the opponent played strPlayed: a ponder hit goes on from "ponderhit"; a
// miss is stopped (its answer dropped) and searched anew.
Answer ThinkAfterPonder(Engine &engine, const Setting &setting, const std::string &strMoves,
                        const std::string &strPlayed, Pondering &ponder) {
  std::string strReply = ponder.strReply;
  ponder.strReply.clear();
  if (strReply == strPlayed) {
    auto t0 = Clock::now();
    if (!engine.Send("ponderhit")) return Answer{};
    Answer answer = ReadAnswer(engine, t0);
    answer.bPonderHit = true;
    return answer;
  }
  if (!engine.Send("stop") || !ReadAnswer(engine, Clock::now()).bOk) return Answer{};
  return Think(engine, setting, strMoves);
}

struct MoveRecord {
  int nSide;  // 0 = A, 1 = B
  Answer answer;
};

struct GameResult {
  int nGame = 0;
  bool bVoid = false;
  double dScoreA = 0;        // 1, 0.5 or 0
  std::string strReason;
  std::string strMoves;
  std::vector<MoveRecord> moves;
};

const char *ReasonOf(epresult result, const PositionStruct &pos) {
  switch (result) {
    case ep_mate: return "mate";
    case ep_black_win:
    case ep_red_win: return "repetition verdict";
    case ep_draw:
      if (pos.RepStatus(3) > 0) return "repetition draw";
      if (pos.LastMove().CptDrw <= -NOCAP_LIMIT) return "no-capture limit";
      if (pos.nMoveNum == MAX_MOVE_NUM) return "full ply list";
      return "no attacking material";
    default: return "";
  }
}

GameResult PlayGame(int nGame, const std::vector<std::string> &opening, const Setting settings[2],
                    const std::string &strEngine) {
  GameResult game;
  game.nGame = nGame;
  const int nSideOfRed = nGame % 2;  // A plays Red in the even games
  Engine engines[2];
  for (int i = 0; i < 2; i++) {
    if (!engines[i].Start(strEngine) || !Configure(engines[i], settings[i])) {
      game.bVoid = true;
      game.strReason = "engine " + std::string(i == 0 ? "A" : "B") + " did not start";
      return game;
    }
  }
  auto pos = std::make_unique<PositionStruct>();
  pos->FromFen(cszStartFen);
  for (const std::string &strMove : opening) {
    tavrin::play(*pos, IccsToMove(strMove));
    game.strMoves += " " + strMove;
  }
  Pondering ponders[2];
  std::string strLastMove;
  for (;;) {
    const int sdRed = pos->sdPlayer;  // 0 = Red to move
    const int nSide = sdRed == 0 ? nSideOfRed : 1 - nSideOfRed;
    Answer answer = ponders[nSide].strReply.empty()
                        ? Think(engines[nSide], settings[nSide], game.strMoves)
                        : ThinkAfterPonder(engines[nSide], settings[nSide], game.strMoves, strLastMove,
                                           ponders[nSide]);
    if (!answer.bOk) {
      game.bVoid = true;
      game.strReason = std::string("engine ") + (nSide == 0 ? "A" : "B") + " stopped answering";
      return game;
    }
    game.moves.push_back(MoveRecord{nSide, answer});
    int mv = IccsToMove(answer.strMove);
    epresult result = mv == 0 ? ep_illegal : tavrin::play(*pos, mv);
    if (result == ep_illegal || result == ep_none) {
      game.dScoreA = nSide == 0 ? 0 : 1;
      game.strReason = "illegal move " + answer.strMove + " by " + (nSide == 0 ? "A" : "B");
      return game;
    }
    game.strMoves += " " + answer.strMove;
    strLastMove = answer.strMove;
    if (result < ep_mate || result > ep_draw) {
      if (settings[nSide].bPonder && !answer.strPonder.empty() &&
          !StartPonder(engines[nSide], settings[nSide], game.strMoves, answer.strPonder, ponders[nSide])) {
        game.bVoid = true;
        game.strReason = std::string("engine ") + (nSide == 0 ? "A" : "B") + " stopped answering";
        return game;
      }
    }
    if (result >= ep_mate && result <= ep_draw) {
      game.strReason = ReasonOf(result, *pos);
      int nWinner = -1;  // side (0 = A, 1 = B)
      if (result == ep_mate) nWinner = nSide;
      if (result == ep_red_win) nWinner = nSideOfRed;
      if (result == ep_black_win) nWinner = 1 - nSideOfRed;
      game.dScoreA = nWinner < 0 ? 0.5 : (nWinner == 0 ? 1 : 0);
      return game;
    }
  }
}

std::vector<std::vector<std::string>> ReadOpenings(const std::string &strFile, std::string &strError) {
  std::vector<std::vector<std::string>> openings;
  std::ifstream in(strFile);
  if (!in) {
    strError = "cannot read " + strFile;
    return openings;
  }
  std::string strLine;
  int nLine = 0;
  while (std::getline(in, strLine)) {
    nLine++;
    size_t nHash = strLine.find('#');
    if (nHash != std::string::npos) strLine.erase(nHash);
    std::stringstream ss(strLine);
    std::vector<std::string> moves;
    std::string strMove;
    auto pos = std::make_unique<PositionStruct>();
    pos->FromFen(cszStartFen);
    while (ss >> strMove) {
      epresult result = tavrin::play(*pos, IccsToMove(strMove));
      if (result == ep_none || result == ep_illegal || (result >= ep_mate && result <= ep_draw)) {
        strError = strFile + ":" + std::to_string(nLine) + ": " + strMove + " is not a move that keeps the game going";
        return {};
      }
      moves.push_back(strMove);
    }
    if (!moves.empty()) openings.push_back(moves);
  }
  if (openings.empty()) strError = strFile + " has no openings";
  return openings;
}

double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  size_t i = static_cast<size_t>(std::ceil(p * static_cast<double>(v.size()))) ;
  if (i > 0) i--;
  return v[std::min(i, v.size() - 1)];
}

// Prints the summary of the played games; returns the number of void games.
int PrintSummary(const std::vector<GameResult> &results, const std::vector<bool> &played,
                 const Setting settings[2], int nConcurrency, double dMinutes) {
  const int nGames = static_cast<int>(results.size());
  // Score of A.
  int nWins = 0, nLosses = 0, nDraws = 0, nVoid = 0;
  std::vector<double> scores;
  std::map<std::string, int> reasons;
  int nPairs = 0, nWholePairs = 0;
  for (int i = 0; i < nGames; i += 2) {
    bool bFirst = played[static_cast<size_t>(i)];
    bool bSecond = i + 1 < nGames && played[static_cast<size_t>(i + 1)];
    nPairs += bFirst || bSecond;
    nWholePairs += bFirst && bSecond;
  }
  for (size_t i = 0; i < results.size(); i++) {
    const GameResult &game = results[i];
    if (!played[i]) continue;
    if (game.bVoid) {
      nVoid++;
      reasons["void: " + game.strReason]++;
      continue;
    }
    scores.push_back(game.dScoreA);
    (game.dScoreA == 1 ? nWins : game.dScoreA == 0 ? nLosses : nDraws)++;
    reasons[game.strReason]++;
  }
  const double n = static_cast<double>(scores.size());
  double dMean = 0, dVar = 0;
  for (double s : scores) dMean += s;
  dMean = n > 0 ? dMean / n : 0;
  for (double s : scores) dVar += (s - dMean) * (s - dMean);
  dVar = n > 1 ? dVar / (n - 1) : 0;
  double dMargin = n > 0 ? 1.96 * std::sqrt(dVar / n) : 0;
  auto Elo = [](double s) {
    s = std::clamp(s, 0.001, 0.999);
    return -400 * std::log10(1 / s - 1);
  };

  std::printf("A: %s\nB: %s\n", settings[0].strText.c_str(), settings[1].strText.c_str());
  std::printf("games: %d played of %d asked (%d void), %d openings used (%d with both colours)",
              static_cast<int>(n), nGames, nVoid, nPairs, nWholePairs);
  if (dMinutes > 0) std::printf(", %d at a time, %.1f minutes", nConcurrency, dMinutes);
  std::printf("\n");
  std::printf("score of A: %.1f / %d = %.1f %% +- %.1f %% (95 %%), Elo %+.0f [%+.0f, %+.0f]\n",
              dMean * n, static_cast<int>(n), 100 * dMean, 100 * dMargin, Elo(dMean),
              Elo(dMean - dMargin), Elo(dMean + dMargin));
  std::printf("A won %d, lost %d, drew %d\n", nWins, nLosses, nDraws);
  std::printf("endings:");
  for (const auto &r : reasons) std::printf(" %s %d;", r.first.c_str(), r.second);
  std::printf("\n");
  for (int nSide = 0; nSide < 2; nSide++) {
    std::vector<double> all, searched;
    int nStops = 0, nBetter = 0, nHits = 0;
    for (size_t i = 0; i < results.size(); i++) {
      if (!played[i]) continue;
      const GameResult &game = results[i];
      for (const MoveRecord &m : game.moves) {
        if (m.nSide != nSide) continue;
        all.push_back(m.answer.dSeconds);
        if (m.answer.bSearched) searched.push_back(m.answer.dSeconds);
        nStops += m.answer.bGuardStopped;
        nBetter += m.answer.bGuardBetter;
        nHits += m.answer.bPonderHit;
      }
    }
    std::printf("%s (%s): %zu moves, %zu searched, guard stopped %d (%.1f %% of searched), "
                "%d of them with a better move of the interrupted iteration\n",
                nSide == 0 ? "A" : "B", settings[nSide].strText.c_str(), all.size(), searched.size(),
                nStops, searched.empty() ? 0.0 : 100.0 * nStops / static_cast<double>(searched.size()), nBetter);
    if (settings[nSide].bPonder) {
      std::printf("  ponder hits: %d of %zu moves (%.1f %%)\n", nHits, all.size(),
                  all.empty() ? 0.0 : 100.0 * nHits / static_cast<double>(all.size()));
    }
    std::printf("  think time, all moves:      median %.3f s, 90th percentile %.3f s, longest %.3f s\n",
                Percentile(all, 0.5), Percentile(all, 0.9), all.empty() ? 0 : *std::max_element(all.begin(), all.end()));
    std::printf("  think time, searched moves: median %.3f s, 90th percentile %.3f s, longest %.3f s\n",
                Percentile(searched, 0.5), Percentile(searched, 0.9),
                searched.empty() ? 0 : *std::max_element(searched.begin(), searched.end()));
  }
  return nVoid;
}

// Reads the games of selfplay logs into results (by game number; the first line of a number wins).
bool ReadLogs(const std::vector<std::string> &logs, std::vector<GameResult> &results,
              std::vector<bool> &played, std::string &strError) {
  for (const std::string &strFile : logs) {
    std::ifstream in(strFile);
    if (!in) {
      strError = "cannot read " + strFile;
      return false;
    }
    std::string strLine;
    while (std::getline(in, strLine)) {
      if (strLine.rfind("game ", 0) != 0) continue;
      size_t nResult = strLine.find(" result="), nScore = strLine.find(" A="),
             nMoves = strLine.find(" moves:"), nTimes = strLine.find(" times:");
      if (nResult == std::string::npos || nScore == std::string::npos || nMoves == std::string::npos ||
          nTimes == std::string::npos) {
        strError = strFile + ": not a game line: " + strLine.substr(0, 60);
        return false;
      }
      int nGame = std::atoi(strLine.c_str() + 5) - 1;
      if (nGame < 0) continue;
      if (static_cast<size_t>(nGame) >= results.size()) {
        results.resize(static_cast<size_t>(nGame) + 1);
        played.resize(static_cast<size_t>(nGame) + 1, false);
      }
      if (played[static_cast<size_t>(nGame)]) continue;
      GameResult game;
      game.nGame = nGame;
      game.strReason = strLine.substr(nResult + 8, nScore - nResult - 8);
      game.bVoid = game.strReason == "void";
      game.dScoreA = std::atof(strLine.c_str() + nScore + 3);
      game.strMoves = strLine.substr(nMoves + 7, nTimes - nMoves - 7);
      std::stringstream ss(strLine.substr(nTimes + 7));
      std::string strTime;
      while (ss >> strTime) {
        MoveRecord m;
        m.nSide = strTime[0] == 'A' ? 0 : 1;
        m.answer.bOk = true;
        m.answer.dSeconds = std::atof(strTime.c_str() + 1);
        m.answer.bSearched = strTime.find('b') == std::string::npos;
        m.answer.bGuardStopped = strTime.find('g') != std::string::npos;
        m.answer.bGuardBetter = strTime.find('n') != std::string::npos;
        m.answer.bPonderHit = strTime.find('p') != std::string::npos;
        game.moves.push_back(m);
      }
      results[static_cast<size_t>(nGame)] = std::move(game);
      played[static_cast<size_t>(nGame)] = true;
    }
  }
  return true;
}

void Usage() {
  std::fprintf(stderr,
               "usage: selfplay --a SETTING --b SETTING [--games N] [--concurrency N]\n"
               "                [--minutes M] [--reverse] [--claims DIR] [--openings FILE] [--engine PATH]\n"
               "                [--log FILE]\n"
               "       selfplay --summarize --a SETTING --b SETTING [--games N] LOG...\n"
               "SETTING: level=<depth>,guard=<ms, 0 = none>,book=on|off|<file>,table=kept|fresh,ponder=on|off,\n"
               "         delay=<ms>,threads=0|1|2\n");
}

}  // namespace

int main(int argc, char **argv) {
  Setting settings[2];
  bool bHave[2] = {false, false};
  int nGames = 100, nConcurrency = 6;
  double dBudgetMinutes = 0;  // 0: no time budget
  std::string strOpenings = VARNESH_SELFPLAY_DIR "/openings.txt";
  std::string strEngine = VARNESH_ENGINE;
  std::string strLog;
  bool bReverse = false, bSummarize = false;
  std::string strClaims;
  std::vector<std::string> logs;
  for (int i = 1; i < argc; i++) {
    std::string strArg = argv[i];
    if (strArg == "--reverse" || strArg == "--summarize") {
      (strArg == "--reverse" ? bReverse : bSummarize) = true;
      continue;
    }
    if (bSummarize && strArg.rfind("--", 0) != 0) {
      logs.push_back(strArg);
      continue;
    }
    if (i + 1 >= argc) {
      Usage();
      return 2;
    }
    std::string strValue = argv[++i];
    std::string strError;
    if (strArg == "--a" || strArg == "--b") {
      int n = strArg == "--a" ? 0 : 1;
      if (!ParseSetting(strValue, settings[n], strError)) {
        std::fprintf(stderr, "%s: %s\n", strArg.c_str(), strError.c_str());
        return 2;
      }
      bHave[n] = true;
    } else if (strArg == "--games") {
      nGames = std::atoi(strValue.c_str());
    } else if (strArg == "--minutes") {
      dBudgetMinutes = std::atof(strValue.c_str());
    } else if (strArg == "--concurrency") {
      nConcurrency = std::atoi(strValue.c_str());
    } else if (strArg == "--openings") {
      strOpenings = strValue;
    } else if (strArg == "--engine") {
      strEngine = strValue;
    } else if (strArg == "--log") {
      strLog = strValue;
    } else if (strArg == "--claims") {
      strClaims = strValue;
    } else {
      Usage();
      return 2;
    }
  }
  if (!bHave[0] || !bHave[1] || nGames < 1 || nConcurrency < 1 || (bSummarize && logs.empty())) {
    Usage();
    return 2;
  }
  if (bSummarize) {
    std::vector<GameResult> results(static_cast<size_t>(nGames));
    std::vector<bool> played(static_cast<size_t>(nGames), false);
    std::string strError;
    if (!ReadLogs(logs, results, played, strError)) {
      std::fprintf(stderr, "%s\n", strError.c_str());
      return 2;
    }
    std::printf("summary of:");
    for (const std::string &strLog : logs) std::printf(" %s", strLog.c_str());
    std::printf("\n");
    return PrintSummary(results, played, settings, nConcurrency, 0) > 0 ? 1 : 0;
  }
  signal(SIGPIPE, SIG_IGN);
  PreGenInit();
  std::string strError;
  auto openings = ReadOpenings(strOpenings, strError);
  if (openings.empty()) {
    std::fprintf(stderr, "%s\n", strError.c_str());
    return 2;
  }
  if (static_cast<size_t>((nGames + 1) / 2) > openings.size()) {
    std::fprintf(stderr, "note: %d games need %d openings, the list has %zu; openings repeat\n", nGames,
                 (nGames + 1) / 2, openings.size());
  }

  std::vector<GameResult> results(static_cast<size_t>(nGames));
  std::vector<bool> played(static_cast<size_t>(nGames), false);
  std::atomic<int> nNext{0};
  std::mutex mtxOut;
  std::FILE *fpLog = strLog.empty() ? nullptr : std::fopen(strLog.c_str(), "w");
  auto tStart = Clock::now();
  auto worker = [&] {
    for (;;) {
      if (dBudgetMinutes > 0 &&
          std::chrono::duration<double>(Clock::now() - tStart).count() > 60 * dBudgetMinutes) {
        return;
      }
      int nTaken = nNext++;
      if (nTaken >= nGames) return;
      int nGame = bReverse ? nGames - 1 - nTaken : nTaken;
      if (!strClaims.empty()) {
        std::string strClaim = strClaims + "/game-" + std::to_string(nGame + 1);
        int fd = open(strClaim.c_str(), O_CREAT | O_EXCL | O_WRONLY, 0644);
        if (fd < 0) continue;  // another run has it
        close(fd);
      }
      const auto &opening = openings[static_cast<size_t>(nGame / 2) % openings.size()];
      GameResult game = PlayGame(nGame, opening, settings, strEngine);
      std::lock_guard<std::mutex> lock(mtxOut);
      const char *szRed = nGame % 2 == 0 ? "A" : "B";
      std::fprintf(stderr, "game %3d: A as %s, %s, A scores %.1f (%zu plies)\n", nGame + 1,
                   nGame % 2 == 0 ? "Red" : "Black", game.bVoid ? ("void: " + game.strReason).c_str()
                                                                : game.strReason.c_str(),
                   game.dScoreA, game.moves.size());
      if (fpLog != nullptr) {
        std::string strTimes;
        for (const MoveRecord &m : game.moves) {
          char sz[48];
          std::snprintf(sz, sizeof(sz), " %c%.3f%s%s%s%s", m.nSide == 0 ? 'A' : 'B', m.answer.dSeconds,
                        m.answer.bSearched ? "" : "b", m.answer.bGuardStopped ? "g" : "",
                        m.answer.bGuardBetter ? "n" : "", m.answer.bPonderHit ? "p" : "");
          strTimes += sz;
        }
        std::fprintf(fpLog, "game %d red=%s result=%s A=%.1f moves:%s times:%s\n", nGame + 1, szRed,
                     game.bVoid ? "void" : game.strReason.c_str(), game.dScoreA, game.strMoves.c_str(),
                     strTimes.c_str());
        std::fflush(fpLog);
      }
      results[static_cast<size_t>(nGame)] = std::move(game);
      played[static_cast<size_t>(nGame)] = true;
    }
  };
  std::vector<std::thread> threads;
  for (int i = 0; i < std::min(nConcurrency, nGames); i++) threads.emplace_back(worker);
  for (auto &t : threads) t.join();
  if (fpLog != nullptr) std::fclose(fpLog);
  double dMinutes = std::chrono::duration<double>(Clock::now() - tStart).count() / 60;

  int nVoid = PrintSummary(results, played, settings, nConcurrency, dMinutes);
  return nVoid > 0 ? 1 : 0;
}
