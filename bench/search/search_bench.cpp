// search_bench [max depth] [reference engine]
//
// For each depth 1..max (default 10) searches every position of the bench suite from a cleared
// table, as the game does for one computer move, and prints the median and the longest time
// per move, the nodes and the nodes per second. Then the reference engine (default
// /usr/games/fairy-stockfish, xiangqi variant, one thread, the same 32 MiB table) searches the
// same positions, and the ratio of the two speeds in nodes per second is printed. The trees of
// the two engines differ, so only the speed per node is compared; the time per move is ours.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Classes/engine/hash.h"
#include "Classes/engine/search.h"
#include "Classes/engine/searchbench.h"

namespace {

using Clock = std::chrono::steady_clock;

struct DepthFigures {
  double dMedianMs = 0, dMaxMs = 0, dTotalMs = 0;
  int64_t nNodes = 0;
};

DepthFigures MeasureDepth(int nDepth) {
  std::vector<double> times;
  DepthFigures fig;
  for (int i = 0; i < nBenchFens; i++) {
    LoadBenchPosition(i);
    auto t0 = Clock::now();
    SearchMain(nDepth);
    double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    times.push_back(ms);
    fig.nNodes += SearchNodes();
    fig.dTotalMs += ms;
  }
  std::sort(times.begin(), times.end());
  size_t n = times.size();
  fig.dMedianMs = n % 2 == 1 ? times[n / 2] : (times[n / 2 - 1] + times[n / 2]) / 2;
  fig.dMaxMs = times.back();
  return fig;
}

// A UCI engine on two pipes.
class UciProcess {
 public:
  bool Start(const char *szPath) {
    int toChild[2], fromChild[2];
    if (access(szPath, X_OK) != 0 || pipe(toChild) != 0 || pipe(fromChild) != 0) return false;
    pid_ = fork();
    if (pid_ < 0) return false;
    if (pid_ == 0) {
      dup2(toChild[0], 0);
      dup2(fromChild[1], 1);
      close(toChild[1]);
      close(fromChild[0]);
      execl(szPath, szPath, static_cast<char *>(nullptr));
      _exit(127);
    }
    close(toChild[0]);
    close(fromChild[1]);
    in_ = fdopen(toChild[1], "w");
    out_ = fdopen(fromChild[0], "r");
    return in_ != nullptr && out_ != nullptr;
  }
  void Send(const std::string &str) {
    std::fprintf(in_, "%s\n", str.c_str());
    std::fflush(in_);
  }
  // Reads lines until one starts with strPrefix; returns it ("" at the end of output).
  std::string WaitFor(const std::string &strPrefix, std::string *lpstrLastInfo = nullptr) {
    char sz[4096];
    while (std::fgets(sz, sizeof(sz), out_) != nullptr) {
      std::string str(sz);
      if (lpstrLastInfo != nullptr && str.rfind("info depth", 0) == 0 &&
          str.find(" nodes ") != std::string::npos) {
        *lpstrLastInfo = str;
      }
      if (str.rfind(strPrefix, 0) == 0) return str;
    }
    return "";
  }
  ~UciProcess() {
    if (in_ != nullptr) {
      Send("quit");
      std::fclose(in_);
    }
    if (out_ != nullptr) std::fclose(out_);
    if (pid_ > 0) waitpid(pid_, nullptr, 0);
  }

 private:
  pid_t pid_ = -1;
  FILE *in_ = nullptr;
  FILE *out_ = nullptr;
};

int64_t Field(const std::string &strLine, const char *szName) {
  std::string strKey = std::string(" ") + szName + " ";
  size_t n = strLine.find(strKey);
  return n == std::string::npos ? -1 : std::atoll(strLine.c_str() + n + strKey.size());
}

// Searches the suite with the reference engine to nDepth; nodes and milliseconds it reports.
bool MeasureReference(const char *szPath, int nDepth, int64_t &nNodes, int64_t &nMillis) {
  UciProcess uci;
  if (!uci.Start(szPath)) return false;
  uci.Send("uci");
  if (uci.WaitFor("uciok").empty()) return false;
  uci.Send("setoption name UCI_Variant value xiangqi");
  uci.Send("setoption name Threads value 1");
  uci.Send("setoption name Hash value 32");
  nNodes = nMillis = 0;
  for (int i = 0; i < nBenchFens; i++) {
    uci.Send("ucinewgame");
    uci.Send("isready");
    uci.WaitFor("readyok");
    uci.Send(std::string("position fen ") + cszBenchFens[i] + " - - 0 1");
    uci.Send("go depth " + std::to_string(nDepth));
    std::string strInfo;
    if (uci.WaitFor("bestmove", &strInfo).empty()) return false;
    int64_t n = Field(strInfo, "nodes"), t = Field(strInfo, "time");
    if (n < 0 || t < 0) continue;  // a position decided at once reports no search
    nNodes += n;
    nMillis += t;
  }
  return true;
}

}  // namespace

int main(int argc, char **argv) {
  int nMaxDepth = argc > 1 ? std::atoi(argv[1]) : 10;
  const char *szReference = argc > 2 ? argv[2] : "/usr/games/fairy-stockfish";
  if (nMaxDepth < 1 || nMaxDepth > 20) {
    std::fprintf(stderr, "usage: search_bench [max depth 1..20] [reference engine]\n");
    return 2;
  }
  PreGenInit();
  NewHash(BENCH_HASH_SCALE);
  Search.szBookPath[0] = '\0';
  Search.nCheckMask = 4095;
  Search.bStopRequest = false;

  std::printf("bench suite: %d positions, one search per position from a cleared table\n",
              nBenchFens);
  std::printf("%5s %12s %12s %12s %14s %12s\n", "depth", "median ms", "max ms", "total ms",
              "nodes", "nodes/s");
  int64_t nAllNodes = 0;
  double dAllMs = 0;
  for (int nDepth = 1; nDepth <= nMaxDepth; nDepth++) {
    DepthFigures fig = MeasureDepth(nDepth);
    nAllNodes += fig.nNodes;
    dAllMs += fig.dTotalMs;
    std::printf("%5d %12.2f %12.2f %12.1f %14lld %12.0f\n", nDepth, fig.dMedianMs, fig.dMaxMs,
                fig.dTotalMs, static_cast<long long>(fig.nNodes),
                fig.dTotalMs > 0 ? fig.nNodes * 1000.0 / fig.dTotalMs : 0.0);
    std::fflush(stdout);
  }
  double dOurNps = dAllMs > 0 ? nAllNodes * 1000.0 / dAllMs : 0;
  std::printf("varnesh: %lld nodes in %.0f ms, %.0f nodes/s\n",
              static_cast<long long>(nAllNodes), dAllMs, dOurNps);

  // The reference searches deeper per move for a comparable amount of work; its depth is
  // chosen so that its run takes a few seconds.
  const int nReferenceDepth = 12;
  int64_t nRefNodes = 0, nRefMillis = 0;
  if (!MeasureReference(szReference, nReferenceDepth, nRefNodes, nRefMillis) || nRefMillis <= 0) {
    std::printf("reference %s not available: no ratio\n", szReference);
    return 0;
  }
  double dRefNps = nRefNodes * 1000.0 / nRefMillis;
  std::printf("reference %s (depth %d): %lld nodes in %lld ms, %.0f nodes/s\n", szReference,
              nReferenceDepth, static_cast<long long>(nRefNodes),
              static_cast<long long>(nRefMillis), dRefNps);
  std::printf("speed ratio varnesh / reference (nodes per second): %.2f\n", dOurNps / dRefNps);
  return 0;
}
