// "go depth <n>", "go movetime <ms>", "go infinite", "stop" and "bench [depth]".
//
// A search runs on a thread of its own on a copy of the session's position (Search.pos), so
// the command loop keeps reading: "stop" ends it through Stop(), and the search then reports
// the best move found so far. Any new search, "bench" and "quit" first stop and join a running
// one, so there is never more than one search thread. At the end of input a depth or movetime
// search is finished (piped input such as "go depth 6" then EOF gets its full answer); an
// infinite search, which never ends by itself, is stopped.
//
// "go depth <n>" plays what the game plays: the depth is a target that the think-time guard may cut
// short. "setoption name ThinkLimit value <ms>" sets the guard (0 = none; default the game's,
// THINK_LIMIT_MS); once a depth search has run that long it ends with the best root move searched
// so far (the deepest completed iteration's, or a better one the interrupted iteration found) and
// says so in one "info string ThinkLimit ..." line before its "bestmove". "go movetime" and
// "go infinite" are not guarded.
//
// "setoption name Threads value <n>" sets the search threads: 1 or 2 (a helper thread sharing the
// table, search.h), or 0, the default, for the game's choice: two from depth 9 up, one below
// (GameSearchThreads; "go movetime" and "go infinite" count as deep). "bench" always searches with
// one thread.
#include <chrono>
#include <charconv>
#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "Classes/engine/hash.h"
#include "Classes/engine/iccs.h"
#include "Classes/engine/search.h"
#include "Classes/engine/searchbench.h"
#include "Classes/engine/thinkguard.h"
#include "tools/varnesh-engine/uci_dispatch.h"

namespace {

constexpr int kMaxGoDepth = 100;     // deeper than any search finishes; "infinite" uses it
constexpr int kMaxBenchDepth = 20;
constexpr int kHashScale = 25;       // the game's table: 32 MiB
constexpr int kMaxThinkLimit = 24 * 3600 * 1000;

// The think-time guard of "go depth", in milliseconds; 0 = none. Read by StartSearch on the
// command thread only.
int nThinkLimitMs = THINK_LIMIT_MS;
// Whether the searches keep the table of the ones before ("KeepTable"). Command thread only.
bool bKeepTable = true;
// The search threads ("Threads"): 1 or 2, 0 for the game's choice by depth. Command thread only.
int nThreadsOption = 0;

using Clock = std::chrono::steady_clock;

// The one search thread and the stop timer of "go movetime".
struct SearchThread {
  std::thread thread;
  std::mutex mtx;
  std::condition_variable cv;
  bool bFinished = false;   // the search has returned (its result may still wait for "stop")
  bool bStopped = false;    // "stop" (or a stop of the controller) was given
  bool bInfinite = false;   // "go infinite": only "stop" ends it
  bool bPondering = false;  // "go ponder" before its "ponderhit": the answer waits
  std::shared_ptr<PonderGuardStart> guardStart;  // the guard of a ponder, started at ponderhit
  Clock::time_point tStart;  // of the search, or of the ponderhit

  // Ends a running search, if any, and waits for its "bestmove".
  void StopAndJoin() {
    if (!thread.joinable()) return;
    {
      std::lock_guard<std::mutex> lock(mtx);
      bStopped = true;
    }
    Stop();
    cv.notify_all();
    thread.join();
  }
  // Waits for a running search to end by itself.
  void Join() {
    if (thread.joinable()) thread.join();
  }
};

SearchThread &Searcher() {
  static SearchThread searcher;
  return searcher;
}

int64_t MillisSince(Clock::time_point t) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count();
}

// "cp <v>", or "mate <moves>" for a decided score (negative when the side to move is mated).
std::string ScoreText(int vl) {
  if (vl > WIN_VALUE) {
    int nPlies = (vl > BAN_VALUE ? MATE_VALUE : BAN_VALUE) - vl;
    return "mate " + std::to_string((nPlies + 1) / 2);
  }
  if (vl < -WIN_VALUE) {
    int nPlies = (vl < -BAN_VALUE ? MATE_VALUE : BAN_VALUE) + vl;
    return nPlies < 2 ? "mate 0" : "mate -" + std::to_string(nPlies / 2);
  }
  return "cp " + std::to_string(vl);
}

void ReportIteration(void *lpContext, int nDepth, int vl) {
  const SearchThread &searcher = *static_cast<const SearchThread *>(lpContext);
  int64_t nMillis = MillisSince(searcher.tStart);
  int64_t nNodes = SearchNodes();
  std::string strLine = "info depth " + std::to_string(nDepth) + " score " + ScoreText(vl) +
                        " nodes " + std::to_string(nNodes) + " time " + std::to_string(nMillis) +
                        " nps " + std::to_string(nMillis > 0 ? nNodes * 1000 / nMillis : nNodes) +
                        " pv";
  for (int i = 0; SearchRun.wmvBestLine[i] != 0; i++) {
    strLine += ' ';
    strLine += MoveToIccs(SearchRun.wmvBestLine[i]);
  }
  uci::Send(strLine);
}

// A stop that comes before the first root move is scored leaves no result; a GUI still needs a
// legal move then. 0 when there is none.
int FirstLegalMove(PositionStruct &pos) {
  MoveStruct mvs[MAX_GEN_MOVES];
  int nMoves = pos.GenAllMoves(mvs);
  for (int i = 0; i < nMoves; i++) {
    if (pos.MakeMove(mvs[i].wmv)) {
      pos.UndoMakeMove();
      return mvs[i].wmv;
    }
  }
  return 0;
}

bool ParseInt(std::string_view str, int nMin, int nMax, int &n) {
  auto result = std::from_chars(str.data(), str.data() + str.size(), n);
  return result.ec == std::errc() && result.ptr == str.data() + str.size() && n >= nMin &&
         n <= nMax;
}

// "bestmove <move>", with "ponder <reply>" when the search's line goes on from that move.
std::string BestMoveLine(int mv, bool bSearched) {
  if (mv == 0) return "bestmove 0000";
  std::string strLine = "bestmove " + MoveToIccs(mv);
  if (bSearched && SearchRun.wmvBestLine[0] == mv && SearchRun.wmvBestLine[1] != 0) {
    strLine += " ponder " + MoveToIccs(SearchRun.wmvBestLine[1]);
  }
  return strLine;
}

// Starts a search of the session's position. nMillis > 0 stops it after that time; with
// bInfinite the "bestmove" waits for "stop" even when the search ends by itself; nGuardMs > 0
// puts it under the think-time guard. With bPonder it is a ponder: the time and the guard count
// from "ponderhit", and the "bestmove" waits for "ponderhit" or "stop".
void StartSearch(int nDepth, int nMillis, bool bInfinite, int nGuardMs = 0, bool bPonder = false) {
  SearchThread &searcher = Searcher();
  searcher.StopAndJoin();
  uci::RunSearchSetup();
  if (hshItems == nullptr) NewHash(kHashScale);
  Search.pos = uci::CurrentSession().pos;
  Search.pos.PreEvaluate();
  Search.bStopRequest = false;
  Search.nCheckMask = 4095;
  searcher.bFinished = false;
  searcher.bStopped = false;
  searcher.bInfinite = bInfinite;
  searcher.bPondering = bPonder;
  searcher.guardStart = bPonder ? std::make_shared<PonderGuardStart>() : nullptr;
  searcher.tStart = Clock::now();
  SetSearchIterationHook(ReportIteration, &searcher);
  const TableUse use = bKeepTable ? TableUse::kKept : TableUse::kFresh;
  const int nThreads = nThreadsOption > 0 ? nThreadsOption : GameSearchThreads(nDepth);
  searcher.thread = std::thread([&searcher, nDepth, nMillis, bInfinite, nGuardMs, use, nThreads] {
    std::thread timer;
    if (nMillis > 0) {
      timer = std::thread([&searcher, nMillis] {
        std::unique_lock<std::mutex> lock(searcher.mtx);
        // A ponder's time counts from its ponderhit.
        searcher.cv.wait(lock, [&searcher] {
          return !searcher.bPondering || searcher.bFinished || searcher.bStopped;
        });
        auto tEnd = searcher.tStart + std::chrono::milliseconds(nMillis);
        if (!searcher.cv.wait_until(lock, tEnd,
                                    [&searcher] { return searcher.bFinished || searcher.bStopped; })) {
          Stop();
        }
      });
    }
    bool bSearched = true;
    if (nGuardMs > 0 || searcher.guardStart) {
      GuardedSearchResult guarded =
          GuardedSearchMain(nDepth, nGuardMs, use, searcher.guardStart.get(), nThreads);
      bSearched = guarded.nCompletedDepth > 0;
      if (guarded.bStopped) {
        uci::SendInfo("ThinkLimit " + std::to_string(nGuardMs) + " ms reached after depth " +
                      std::to_string(guarded.nCompletedDepth) + "; playing " +
                      (guarded.mv == guarded.mvCompleted ? "its best move"
                                                         : "a better move found at depth " +
                                                               std::to_string(guarded.nCompletedDepth + 1)));
      }
    } else {
      SearchMain(nDepth, use, nThreads);
    }
    {
      std::unique_lock<std::mutex> lock(searcher.mtx);
      searcher.bFinished = true;
      searcher.cv.notify_all();
      if (bInfinite) searcher.cv.wait(lock, [&searcher] { return searcher.bStopped; });
      searcher.cv.wait(lock, [&searcher] { return !searcher.bPondering || searcher.bStopped; });
    }
    if (timer.joinable()) timer.join();
    int mv = Search.mvResult;
    if (mv == 0 && SearchRun.bAborted.load()) {
      mv = FirstLegalMove(Search.pos);
      bSearched = false;
      if (mv != 0) uci::SendInfo("stopped before a move was scored; playing the first legal move");
    }
    uci::Send(BestMoveLine(mv, bSearched));
  });
}

void HandleGoDepth(const uci::Tokens &args) {
  int nDepth;
  if (args.size() != 1 || !ParseInt(args[0], 1, kMaxGoDepth, nDepth)) {
    uci::SendInfo("go depth needs a depth from 1 to " + std::to_string(kMaxGoDepth));
    return;
  }
  StartSearch(nDepth, 0, false, nThinkLimitMs);
}

void HandleThinkLimit(const uci::Tokens &value) {
  int nMillis;
  if (value.size() != 1 || !ParseInt(value[0], 0, kMaxThinkLimit, nMillis)) {
    uci::SendInfo("ThinkLimit takes a time in milliseconds from 0 (no limit) to " +
                  std::to_string(kMaxThinkLimit));
    return;
  }
  nThinkLimitMs = nMillis;
}

void HandleGoMovetime(const uci::Tokens &args) {
  int nMillis;
  if (args.size() != 1 || !ParseInt(args[0], 1, 24 * 3600 * 1000, nMillis)) {
    uci::SendInfo("go movetime needs a time in milliseconds from 1 to 86400000");
    return;
  }
  StartSearch(kMaxGoDepth, nMillis, false);
}

void HandleGoInfinite(const uci::Tokens &args) {
  if (!args.empty()) {
    uci::SendInfo("go infinite takes no arguments");
    return;
  }
  StartSearch(kMaxGoDepth, 0, true);
}

// go ponder [depth <n> | movetime <ms> | infinite]; plain "go ponder" is infinite.
void HandleGoPonder(const uci::Tokens &args) {
  int n;
  if (args.empty() || (args.size() == 1 && args[0] == "infinite")) {
    StartSearch(kMaxGoDepth, 0, true, 0, true);
  } else if (args.size() == 2 && args[0] == "depth" && ParseInt(args[1], 1, kMaxGoDepth, n)) {
    StartSearch(n, 0, false, nThinkLimitMs, true);
  } else if (args.size() == 2 && args[0] == "movetime" && ParseInt(args[1], 1, 24 * 3600 * 1000, n)) {
    StartSearch(kMaxGoDepth, n, false, 0, true);
  } else {
    uci::SendInfo("go ponder takes depth <n>, movetime <ms>, infinite or nothing");
  }
}

void HandlePonderHit(const uci::Tokens &) {
  SearchThread &searcher = Searcher();
  std::shared_ptr<PonderGuardStart> guardStart;
  {
    std::lock_guard<std::mutex> lock(searcher.mtx);
    if (!searcher.thread.joinable() || !searcher.bPondering) {
      uci::SendInfo("ponderhit without a ponder search; ignored");
      return;
    }
    searcher.bPondering = false;
    searcher.tStart = Clock::now();
    guardStart = searcher.guardStart;
  }
  searcher.cv.notify_all();
  if (guardStart) guardStart->Start();
}

void HandleStop(const uci::Tokens &) { Searcher().StopAndJoin(); }

void HandleKeepTable(const uci::Tokens &value) {
  if (value.size() == 1 && (value[0] == "true" || value[0] == "false")) {
    bKeepTable = value[0] == "true";
  } else {
    uci::SendInfo("KeepTable takes the value true or false");
  }
}

void HandleThreads(const uci::Tokens &value) {
  int n;
  if (value.size() == 1 && ParseInt(value[0], 0, MAX_SEARCH_THREADS, n)) {
    nThreadsOption = n;
  } else {
    uci::SendInfo("Threads takes 1 or " + std::to_string(MAX_SEARCH_THREADS) +
                  " threads, or 0 for the game's choice by depth");
  }
}

void HandleNewGame(const uci::Tokens &) {
  Searcher().StopAndJoin();
  uci::CurrentSession().pos.FromFen(cszStartFen);
  ClearHash();
}

void HandleBench(const uci::Tokens &args) {
  int nDepth = BENCH_DEFAULT_DEPTH;
  if (args.size() > 1 || (args.size() == 1 && !ParseInt(args[0], 1, kMaxBenchDepth, nDepth))) {
    uci::SendInfo("bench takes an optional depth from 1 to " + std::to_string(kMaxBenchDepth));
    return;
  }
  Searcher().StopAndJoin();
  SetSearchIterationHook(nullptr, nullptr);
  BenchResult result = RunBench(nDepth);
  uci::Send("Positions: " + std::to_string(nBenchFens) + "  Depth: " + std::to_string(nDepth));
  uci::Send("Total time (ms): " + std::to_string(result.nMillis));
  uci::Send("Nodes searched: " + std::to_string(result.nNodes));
  uci::Send("Nodes/second: " +
            std::to_string(result.nMillis > 0 ? result.nNodes * 1000 / result.nMillis
                                              : result.nNodes));
}

void Register() {
  uci::AddGoMode("depth", HandleGoDepth);
  uci::AddGoMode("movetime", HandleGoMovetime);
  uci::AddGoMode("infinite", HandleGoInfinite);
  uci::AddGoMode("ponder", HandleGoPonder);
  uci::AddCommand("ponderhit", HandlePonderHit);
  uci::AddCommand("ucinewgame", HandleNewGame);
  uci::AddCommand("stop", HandleStop);
  uci::AddCommand("bench", HandleBench);
  uci::AddOption("ThinkLimit",
                 "option name ThinkLimit type spin default " + std::to_string(THINK_LIMIT_MS) +
                     " min 0 max " + std::to_string(kMaxThinkLimit),
                 HandleThinkLimit);
  uci::AddOption("KeepTable", "option name KeepTable type check default true", HandleKeepTable);
  uci::AddOption("Threads",
                 "option name Threads type spin default 0 min 0 max " + std::to_string(MAX_SEARCH_THREADS),
                 HandleThreads);
  uci::AddShutdownHook([] {
    SearchThread &searcher = Searcher();
    if (uci::CurrentSession().bQuit || searcher.bInfinite || searcher.bPondering) {
      searcher.StopAndJoin();
    } else {
      searcher.Join();
    }
  });
}

const uci::Registration kRegistration(Register);

}  // namespace
