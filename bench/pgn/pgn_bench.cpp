// pgn_bench: how fast `varnesh-pgn check` reads game files.
//
//   pgn_bench [GAMES] [FOLDER]     (10000 games, a temporary folder)
//
// Generates GAMES games of random legal moves (a fixed seed; 40 to 200 plies, ending early at a
// position with no legal move), writes them as one file per notation, and times the tool's
// check of each file as a separate process, one core, best of three runs. The reference in the
// same run is the engine alone playing the same moves from their codes (MakeMove), which is the
// part of a check that no text reading can avoid: the ratio says what reading the text costs on
// top of it.
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Classes/engine/position.h"
#include "Classes/notation/Pgn.h"

namespace {

using Clock = std::chrono::steady_clock;

// A small fixed-seed generator (xorshift), so every run plays the same games.
struct Random {
  uint64_t state = 0x9E3779B97F4A7C15ull;
  uint32_t next() {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return static_cast<uint32_t>(state >> 16);
  }
};

std::vector<std::vector<int>> randomGames(int count) {
  Random random;
  auto pos = std::make_unique<PositionStruct>();
  std::vector<std::vector<int>> games;
  for (int g = 0; g < count; g++) {
    pos->FromFen(cszStartFen);
    std::vector<int> moves;
    int length = 40 + static_cast<int>(random.next() % 161);
    while (static_cast<int>(moves.size()) < length) {
      MoveStruct list[MAX_GEN_MOVES];
      int n = pos->GenAllMoves(list);
      std::vector<int> legal;
      for (int i = 0; i < n; i++) {
        if (pos->MakeMove(list[i].wmv)) {
          pos->UndoMakeMove();
          legal.push_back(list[i].wmv);
        }
      }
      if (legal.empty()) break;
      int mv = legal[random.next() % legal.size()];
      pos->MakeMove(mv);
      moves.push_back(mv);
    }
    games.push_back(moves);
  }
  return games;
}

double replaySeconds(const std::vector<std::vector<int>> &games) {
  auto pos = std::make_unique<PositionStruct>();
  double best = 1e9;
  for (int run = 0; run < 3; run++) {
    auto start = Clock::now();
    for (const auto &moves : games) {
      pos->FromFen(cszStartFen);
      for (int mv : moves) {
        if (!pos->LegalMove(mv) || !pos->MakeMove(mv)) std::abort();
      }
    }
    best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
  }
  return best;
}

// Wall time of `varnesh-pgn check path` with its output thrown away; negative when it failed.
double checkSeconds(const std::string &path) {
  double best = 1e9;
  for (int run = 0; run < 3; run++) {
    std::fflush(stdout);
    auto start = Clock::now();
    pid_t pid = fork();
    if (pid == 0) {
      if (!std::freopen("/dev/null", "w", stdout)) _exit(127);
      execl(VARNESH_PGN_TOOL, VARNESH_PGN_TOOL, "check", path.c_str(), static_cast<char *>(nullptr));
      _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
  }
  return best;
}

}  // namespace

int main(int argc, char **argv) {
  int count = argc > 1 ? std::atoi(argv[1]) : 10000;
  std::string folder = argc > 2 ? argv[2] : "";
  if (count <= 0) {
    std::fprintf(stderr, "usage: pgn_bench [GAMES] [FOLDER]\n");
    return 2;
  }
  if (folder.empty()) {
    std::string pattern = (std::filesystem::temp_directory_path() / "pgn-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return 1;
    folder = pattern;
  }
  PreGenInit();
  std::vector<std::vector<int>> games = randomGames(count);
  size_t plies = 0;
  for (const auto &moves : games) plies += moves.size();
  double replay = replaySeconds(games);
  std::printf("%d games, %zu plies (%.1f a game)\n", count, plies, static_cast<double>(plies) / count);
  std::printf("reference: the engine plays the moves from their codes: %.3f s, %.0f games/s\n", replay,
              count / replay);
  PgnWriter writer;
  for (Notation notation : kNotations) {
    std::string path = folder + "/games-" + notationName(notation) + ".pgn";
    std::ofstream out(path, std::ios::binary);
    for (size_t i = 0; i < games.size(); i++) {
      PgnGame game;
      setTag(game, "Event", "pgn_bench");
      setTag(game, "Round", std::to_string(i + 1));
      game.moves = games[i];
      out << writer.write(game, notation);
    }
    out.close();
    double seconds = checkSeconds(path);
    if (seconds < 0) {
      std::printf("%-10s check failed on %s\n", notationName(notation), path.c_str());
      return 1;
    }
    std::printf("%-10s %6.1f MB  check %.3f s  %8.0f games/s  %.2fx the reference's time\n", notationName(notation),
                std::filesystem::file_size(path) / 1e6, seconds, count / seconds, seconds / replay);
  }
  if (argc <= 2) std::filesystem::remove_all(folder);
  return 0;
}
