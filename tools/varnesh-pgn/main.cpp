// varnesh-pgn: xiangqi game files for players who keep collections, and for other programs.
//
//   varnesh-pgn check FILE...                          every game: tags, moves read, first refusal
//   varnesh-pgn convert --to chinese|wxf|iccs|algebraic FILE    the games in another notation
//   varnesh-pgn fen FILE                               the final position of each game
//   varnesh-pgn export [--to NOTATION]                 the player's saved games as one file
//   varnesh-pgn analyze [--depth N] FILE               the games reviewed by the engine, annotated
//
// Game files are written to standard output; notes go to standard error. Exit status: 0 when
// everything read, 1 when a file was refused or a game had a refused move (the games are still
// written up to it), 2 for a wrong command line. export reads the store of the writable
// directory ($VARNESH_HOME when set) and never writes it, so it runs beside the game.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Classes/data/InfoUtils.h"
#include "Classes/data/StoreKeys.h"
#include "Classes/engine/facade.h"
#include "Classes/engine/pregen.h"
#include "Classes/notation/Pgn.h"
#include "Classes/notation/SavedGame.h"
#include "Classes/review/ReviewNotes.h"
#include "Classes/review/ReviewRun.h"
#include "platform/base/FileUtils.h"
#include "platform/base/Plist.h"

namespace {

int usage() {
  std::fprintf(stderr,
               "usage: varnesh-pgn check FILE...\n"
               "       varnesh-pgn convert --to chinese|wxf|iccs|algebraic FILE\n"
               "       varnesh-pgn fen FILE\n"
               "       varnesh-pgn export [--to chinese|wxf|iccs|algebraic]\n"
               "       varnesh-pgn analyze [--depth N] FILE\n");
  return 2;
}

// Reads a file; a refused one is said on standard error. False when it was refused.
bool readGames(PgnReader &reader, const std::string &path, PgnFile &file) {
  file = reader.readFile(path);
  if (!file.refusal.empty()) {
    std::fprintf(stderr, "varnesh-pgn: %s: %s\n", path.c_str(), file.refusal.c_str());
    return false;
  }
  if (!file.problem.empty()) std::fprintf(stderr, "varnesh-pgn: %s: %s\n", path.c_str(), file.problem.c_str());
  return true;
}

bool noteRefusal(const std::string &path, size_t index, const PgnGame &game) {
  if (game.refusal) {
    std::fprintf(stderr, "varnesh-pgn: %s game %zu: %s\n", path.c_str(), index + 1,
                 describeRefusal(*game.refusal).c_str());
  }
  if (!game.problem.empty()) {
    std::fprintf(stderr, "varnesh-pgn: %s game %zu: %s\n", path.c_str(), index + 1, game.problem.c_str());
  }
  return game.refusal.has_value() || game.problem.rfind("FEN refused", 0) == 0;
}

int check(const std::vector<std::string> &paths) {
  PgnReader reader;
  int status = 0;
  std::string out;
  for (const std::string &path : paths) {
    PgnFile file;
    if (!readGames(reader, path, file)) {
      status = 1;
      continue;
    }
    if (!file.problem.empty()) status = 1;
    out += path + ": " + std::to_string(file.games.size()) + (file.games.size() == 1 ? " game" : " games") +
           " (" + file.encoding + ")\n";
    for (size_t i = 0; i < file.games.size(); i++) {
      const PgnGame &game = file.games[i];
      out += "game " + std::to_string(i + 1) + "\n";
      for (const PgnTag &tag : game.tags) out += "  " + tag.name + ": " + tag.value + "\n";
      out += "  moves read: " + std::to_string(game.moves.size());
      if (game.notation) out += std::string(" (") + notationName(*game.notation) + ")";
      out += "\n";
      if (game.refusal) {
        out += "  refused: " + describeRefusal(*game.refusal) + "\n";
        status = 1;
      }
      if (!game.problem.empty()) {
        out += "  problem: " + game.problem + "\n";
        if (game.problem.rfind("FEN refused", 0) == 0) status = 1;
      }
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    out.clear();
  }
  return status;
}

// Reads a file and writes what each game gives; 1 when the file or a game was refused.
template <typename Write>
int eachGame(const std::string &path, Write write) {
  PgnReader reader;
  PgnFile file;
  if (!readGames(reader, path, file)) return 1;
  PgnWriter writer;
  int status = file.problem.empty() ? 0 : 1;
  for (size_t i = 0; i < file.games.size(); i++) {
    std::string text = write(writer, file.games[i]);
    std::fwrite(text.data(), 1, text.size(), stdout);
    if (noteRefusal(path, i, file.games[i])) status = 1;
  }
  return status;
}

int convert(Notation notation, const std::string &path) {
  return eachGame(path, [&](PgnWriter &writer, const PgnGame &game) { return writer.write(game, notation); });
}

int fen(const std::string &path) {
  return eachGame(path, [](PgnWriter &writer, const PgnGame &game) {
    std::string text = writer.finalFen(game);
    return (text.empty() ? "-" : text) + "\n";
  });
}

// The saved games as they lie on disk: read once, checked against the token, never written.
int exportGames(Notation notation) {
  auto *files = plat::FileUtils::getInstance();
  const std::string tokenKey = std::string("VarneshInfo") + store::kGroupGame;
  const std::string path = files->getWritablePath() + tokenKey + ".plist";
  if (!files->fileExists(path)) {
    std::fprintf(stderr, "varnesh-pgn: no saved games (%s does not exist)\n", path.c_str());
    return 0;
  }
  std::error_code sizeError;
  const auto size = std::filesystem::file_size(path, sizeError);
  // A file beyond the property-list limit is refused without reading it into memory.
  const std::string bytes = !sizeError && size <= plat::kMaxPlistBytes ? files->readText(path) : std::string();
  plat::ValueMap values;
  if (bytes.empty() || !plat::readValueMapFromPlistData(bytes, values) ||
      InfoUtils::checkGroupBytes(tokenKey, bytes) == InfoUtils::FileCheck::Mismatch) {
    std::fprintf(stderr, "varnesh-pgn: %s failed its check: the game reads no saved games from it\n",
                 path.c_str());
    return 1;
  }
  auto found = values.find(store::kSavedGames);
  if (found == values.end() || found->second.getType() != plat::Value::Type::VECTOR) {
    std::fprintf(stderr, "varnesh-pgn: no saved games\n");
    return 0;
  }
  PgnWriter writer;
  int status = 0;
  const plat::ValueVector &records = found->second.asValueVector();
  for (size_t i = 0; i < records.size(); i++) {
    std::string why;
    std::optional<PgnGame> game = gameOfSavedRecord(records[i], why);
    if (!game) {
      std::fprintf(stderr, "varnesh-pgn: saved game %zu skipped: %s\n", i + 1, why.c_str());
      status = 1;
      continue;
    }
    if (!game->problem.empty()) {
      std::fprintf(stderr, "varnesh-pgn: saved game %zu: %s\n", i + 1, game->problem.c_str());
      status = 1;
    }
    std::string text = writer.write(*game, notation);
    std::fwrite(text.data(), 1, text.size(), stdout);
  }
  return status;
}

// The review of one game, waited for with its progress on standard error; false with why set
// when the game cannot be reviewed.
bool reviewGame(const PgnGame &game, int depth, size_t index, GameReview &review, std::string &why) {
  const std::string *fenTag = findTag(game, "FEN");
  if (game.startFen.empty() && fenTag != nullptr && !fenTag->empty()) {
    why = "its FEN is refused";
    return false;
  }
  std::shared_ptr<ReviewRun> run = ReviewRun::begin(game.startFen, game.moves, depth, why);
  if (!run) return false;
  const bool tty = ::isatty(STDERR_FILENO) != 0;
  for (ReviewProgress progress = run->progress(); !progress.finished;
       progress = run->waitForChange(std::chrono::milliseconds(500))) {
    if (tty) {
      std::fprintf(stderr, "\rgame %zu: %d of %d positions, %.0f s left  ", index + 1, progress.done, progress.total,
                   progress.secondsLeft < 0 ? 0.0 : progress.secondsLeft);
    }
  }
  if (tty) std::fprintf(stderr, "\r\033[K");
  review = run->review();
  return true;
}

// Every game of the file reviewed at depth and written back with its marks and scores. A game
// that cannot be reviewed is written as it reads, with a note on standard error.
int analyze(int depth, const std::string &path) {
  if (tavrin::start("") == 0) {
    std::fprintf(stderr, "varnesh-pgn: the engine does not start\n");
    return 1;
  }
  int status = eachGame(path, [&, index = size_t{0}](PgnWriter &writer, const PgnGame &game) mutable {
    const size_t number = index++;
    PgnGame annotated = game;
    GameReview review;
    std::string why;
    if (reviewGame(game, depth, number, review, why)) {
      const Notation notation = game.notation.value_or(Notation::Chinese);
      annotated.notes = reviewNotes(review, game.startFen, notation);
      return writer.write(annotated, notation);
    }
    std::fprintf(stderr, "varnesh-pgn: %s game %zu not reviewed: %s\n", path.c_str(), number + 1, why.c_str());
    return writer.write(annotated, game.notation.value_or(Notation::Chinese));
  });
  tavrin::end();
  tavrin::waitidle();
  return status;
}

// "--to NAME" at args[at]; the notation, or nothing after saying why.
std::optional<Notation> notationOption(const std::vector<std::string> &args, size_t at) {
  if (at + 1 >= args.size() || args[at] != "--to") return std::nullopt;
  std::optional<Notation> notation = notationFromName(args[at + 1]);
  if (!notation) std::fprintf(stderr, "varnesh-pgn: unknown notation \"%s\"\n", args[at + 1].c_str());
  return notation;
}

}  // namespace

int main(int argc, char **argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) return usage();
  PreGenInit();
  const std::string &command = args[0];
  if (command == "check" && args.size() >= 2) {
    return check(std::vector<std::string>(args.begin() + 1, args.end()));
  }
  if (command == "convert" && args.size() == 4) {
    std::optional<Notation> notation = notationOption(args, 1);
    return notation ? convert(*notation, args[3]) : usage();
  }
  if (command == "fen" && args.size() == 2) return fen(args[1]);
  if (command == "analyze" && (args.size() == 2 || args.size() == 4)) {
    int depth = kReviewDefaultDepth;
    if (args.size() == 4) {
      char *end = nullptr;
      long n = args[1] == "--depth" ? std::strtol(args[2].c_str(), &end, 10) : 0;
      if (end == nullptr || *end != '\0' || n < 1 || n > 64) {
        std::fprintf(stderr, "varnesh-pgn: --depth takes a whole number from 1 to 64\n");
        return usage();
      }
      depth = static_cast<int>(n);
    }
    return analyze(depth, args.back());
  }
  if (command == "export" && args.size() == 1) return exportGames(Notation::Chinese);
  if (command == "export" && args.size() == 3) {
    std::optional<Notation> notation = notationOption(args, 1);
    return notation ? exportGames(*notation) : usage();
  }
  return usage();
}
