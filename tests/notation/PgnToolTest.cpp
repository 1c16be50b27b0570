// varnesh-pgn as a player or another program runs it: check, convert, fen and export, their
// output and exit status, and export beside a running game without touching its store.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include "Classes/data/CommonUtils.h"
#include "Classes/data/Player.h"
#include "Classes/engine/facade.h"
#include "Classes/notation/Pgn.h"
#include "NotationTestUtil.h"
#include "platform/base/InstanceLock.h"
#include "tests/data/StoreFixture.h"

extern char **environ;

namespace notation_test {
namespace {

struct ToolRun {
  int exitCode = -1;  // -1 when the tool did not exit normally
  std::string out, errors;
};

std::string drain(int fd) {
  std::string text;
  char buffer[65536];
  for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<size_t>(n));
  return text;
}

// Runs varnesh-pgn with the test's environment; standard error goes to a file, so that a full
// pipe of one stream cannot hold up the other.
ToolRun runTool(std::vector<std::string> args) {
  ToolRun run;
  int fds[2];
  if (::pipe(fds) != 0) return run;
  char errorsPath[] = "/tmp/varnesh-pgn-errors-XXXXXX";
  int errorsFd = ::mkstemp(errorsPath);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, errorsFd, STDERR_FILENO);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  args.insert(args.begin(), VARNESH_PGN_TOOL);
  std::vector<char *> argv;
  for (auto &a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  const bool spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0;
  posix_spawn_file_actions_destroy(&actions);
  ::close(fds[1]);
  if (spawned) run.out = drain(fds[0]);
  ::close(fds[0]);
  int status = 0;
  if (spawned && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
  ::lseek(errorsFd, 0, SEEK_SET);
  run.errors = drain(errorsFd);
  ::close(errorsFd);
  ::unlink(errorsPath);
  return run;
}

class PgnTool : public StoreTest {
 protected:
  static void SetUpTestSuite() { PreGenInit(); }
  // A file of the test's folder with the given text; its path.
  std::string file(const std::string &name, const std::string &text) {
    writeFile(home() + name, text);
    return home() + name;
  }
};

const char *const kTwoGames =
    "[Event \"first\"]\n1. 炮二平五 马８进７ 2. 炮五进四 马２进３ 1-0\n\n"
    "[Event \"second\"]\n1. h2e2 h9g7 2. e2e9 *\n";

TEST_F(PgnTool, CheckPrintsEachGameAndFailsOnARefusedMove) {
  ToolRun run = runTool({"check", file("two.pgn", kTwoGames)});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.out, home() + "two.pgn: 2 games (UTF-8)\n"
                     "game 1\n  Event: first\n  moves read: 4 (chinese)\n"
                     "game 2\n  Event: second\n  moves read: 2 (iccs)\n"
                     "  refused: move 2 (red) e2e9: illegal\n");
  ToolRun clean = runTool({"check", file("one.pgn", "1. C2.5 H8+7 *\n")});
  EXPECT_EQ(clean.exitCode, 0) << clean.errors;
  ToolRun letter = runTool({"check", file("letter.txt", "Dear friend,\nhow are you?\n"), home() + "one.pgn"});
  EXPECT_EQ(letter.exitCode, 1);
  EXPECT_EQ(letter.errors, "varnesh-pgn: " + home() + "letter.txt: not a game file: nothing in it reads as a tag or a move\n");
  EXPECT_NE(letter.out.find("one.pgn: 1 game"), std::string::npos) << "the other file is still checked";
  EXPECT_EQ(runTool({"check", home() + "missing.pgn"}).exitCode, 1);
}

TEST_F(PgnTool, ConvertAndFen) {
  std::string source = file("two.pgn", kTwoGames);
  ToolRun iccs = runTool({"convert", "--to", "iccs", source});
  EXPECT_EQ(iccs.exitCode, 1) << "the second game has a refused move";
  EXPECT_NE(iccs.out.find("1. h2e2 h9g7 2. e2e6 b9c7 1-0"), std::string::npos) << iccs.out;
  EXPECT_NE(iccs.errors.find("game 2: move 2 (red) e2e9: illegal"), std::string::npos) << iccs.errors;
  ToolRun back = runTool({"convert", "--to", "chinese", file("iccs.pgn", iccs.out)});
  ToolRun direct = runTool({"convert", "--to", "chinese", source});
  EXPECT_EQ(back.out, direct.out);
  EXPECT_NE(direct.out.find("1. 炮二平五 马８进７ 2. 炮五进四 马２进３ 1-0"), std::string::npos) << direct.out;

  ToolRun fen = runTool({"fen", source});
  EXPECT_EQ(fen.out,
            "r1bakab1r/9/1cn3nc1/p1p1C1p1p/9/9/P1P1P1P1P/1C7/9/RNBAKABNR w - - 1 3\n"
            "rnbakab1r/9/1c4nc1/p1p1p1p1p/9/9/P1P1P1P1P/1C2C4/9/RNBAKABNR w - - 2 2\n");

  EXPECT_EQ(runTool({"convert", "--to", "klingon", source}).exitCode, 2);
  EXPECT_EQ(runTool({"convert", source}).exitCode, 2);
  EXPECT_EQ(runTool({"frobnicate"}).exitCode, 2);
  EXPECT_EQ(runTool({}).exitCode, 2);
}


TEST_F(PgnTool, ExportReadsTheSavedGamesBesideARunningGameAndWritesNothing) {
  ToolRun none = runTool({"export"});
  EXPECT_EQ(none.exitCode, 0);
  EXPECT_EQ(none.out, "");

  // A self-played game that ended in mate, saved with its winner.
  std::vector<std::string> mate;
  const char *winner = nullptr;
  for (const std::vector<int> &game : selfPlayedGames()) {
    auto board = std::make_unique<PositionStruct>();
    board->FromFen(cszStartFen);
    epresult last = ep_none;
    for (int mv : game) last = tavrin::play(*board, mv);
    if (last != ep_mate) continue;
    for (int mv : game) mate.push_back(MoveToIccs(mv));
    winner = board->sdPlayer == 1 ? "0" : "1";
    break;
  }
  ASSERT_NE(winner, nullptr);
  Player::recordGame(savedRecord("0|3|1|41.250000|37.500000|2|1766620800", {"h2e2", "h9g7"}));
  Player::recordGame(savedRecord("not|a|header", {"h2e2"}));
  Player::recordGame(savedRecord("1|1|1|10.000000|12.000000|0|1766620900", {"h2e2", "h9g7", "e2e9"}));
  Player::recordGame(savedRecord(std::string("0|5|0|300.000000|280.000000|") + winner + "|1766621000", mate));
  Player::recordGame(savedRecord("0|2|1|99999999999.000000|1.000000|1|1766621100", {"h2e2"}));  // a forged clock
  plat::Value damagedMove = savedRecord("0|2|1|5.000000|6.000000|1|1766621200", {"h2e2"});
  damagedMove.asValueVector()[1].asValueVector().push_back(plat::Value(CommonUtils::encrypt("7,x")));
  Player::recordGame(damagedMove);
  restart();
  const std::string groupBefore = readFile(groupFile(store::kGroupGame));
  const std::string settingsBefore = readFile(home() + "UserDefault.plist");
  auto lock = plat::InstanceLock::tryAcquire(home());  // this process plays the running game
  ASSERT_TRUE(lock);

  ToolRun run = runTool({"export", "--to", "wxf"});
  EXPECT_EQ(run.exitCode, 1) << "one record is damaged";
  EXPECT_EQ(run.errors,
            "varnesh-pgn: saved game 2 skipped: its header is not a finished game's\n"
            "varnesh-pgn: saved game 3: saved move 3 (67,4) is refused by the rules: the moves end before it\n"
            "varnesh-pgn: saved game 5 skipped: its header is not a finished game's\n"
            "varnesh-pgn: saved game 6: saved move 2 is not two board cells: the moves end before it\n");
  const std::string firstTwo =
            "[Event \"Varnesh, against the computer\"]\n[Site \"Varnesh\"]\n[Date \"2025.12.25\"]\n[Round \"-\"]\n"
            "[Red \"Player\"]\n[Black \"Computer (level 3)\"]\n[Result \"1/2-1/2\"]\n[Format \"WXF\"]\n"
            "[VarneshMode \"computer\"]\n[VarneshLevel \"3\"]\n[VarneshRedTime \"37.500000\"]\n"
            "[VarneshBlackTime \"41.250000\"]\n[VarneshEndTime \"1766620800\"]\n\n"
            "1. C2.5 H8+7 {Drawn, as recorded} 1/2-1/2\n\n"
            "[Event \"Varnesh, two players\"]\n[Site \"Varnesh\"]\n[Date \"2025.12.25\"]\n[Round \"-\"]\n"
            "[Red \"Red player\"]\n[Black \"Black player\"]\n[Result \"1-0\"]\n[Format \"WXF\"]\n"
            "[VarneshMode \"two players\"]\n[VarneshLevel \"1\"]\n[VarneshRedTime \"12.000000\"]\n"
            "[VarneshBlackTime \"10.000000\"]\n[VarneshEndTime \"1766620900\"]\n\n"
            "1. C2.5 H8+7 {Red wins, as recorded} 1-0\n\n";
  EXPECT_EQ(run.out.substr(0, firstTwo.size()), firstTwo);
  // The mated game: every move, and the reason in words.
  PgnReader reader;
  PgnFile exported = reader.read(run.out);
  ASSERT_EQ(exported.games.size(), 4u);
  EXPECT_EQ(exported.games[3].moves, std::vector<int>{IccsToMove("h2e2")});
  std::vector<int> mateMoves;
  for (const std::string &move : mate) mateMoves.push_back(IccsToMove(move));
  EXPECT_EQ(exported.games[2].moves, mateMoves);
  EXPECT_EQ(*findTag(exported.games[2], "Red"), "Computer (level 5)");
  const std::string reason = winner[0] == '0' ? "Red wins: Black is checkmated" : "Black wins: Red is checkmated";
  EXPECT_EQ(exported.games[2].endComment, reason);
  EXPECT_TRUE(readFile(groupFile(store::kGroupGame)) == groupBefore);
  EXPECT_TRUE(readFile(home() + "UserDefault.plist") == settingsBefore);

  // A group whose bytes do not match their token gives no games, and one line.
  writeFile(groupFile(store::kGroupGame), groupBefore + " ");
  ToolRun forged = runTool({"export"});
  EXPECT_EQ(forged.exitCode, 1);
  EXPECT_EQ(forged.out, "");
  EXPECT_EQ(std::count(forged.errors.begin(), forged.errors.end(), '\n'), 1) << forged.errors;
}

TEST_F(PgnTool, AnalyzeMarksTheBlunderAndReadsBackAsTheSameGames) {
  // Red's chariot goes where the cannon takes it over the other cannon (2. 俥九平八??), in Chinese;
  // the second game, in ICCS, starts from a FEN; the third has a FEN that does not read.
  const std::string path = file("review.pgn",
                                "[Event \"blunder\"]\n1. 车九进一 马８进７ 2. 车九平八 炮２进６ *\n\n"
                                "[Event \"set up\"]\n[FEN \"4k4/R8/9/9/9/9/9/9/1R7/3K5 w\"]\n1. b1b9 1-0\n\n"
                                "[Event \"broken\"]\n[FEN \"4k4/9 w\"]\n1. b1b9 *\n");
  ToolRun run = runTool({"analyze", "--depth", "4", path});
  EXPECT_EQ(run.exitCode, 1) << run.errors;  // the broken FEN
  EXPECT_NE(run.errors.find("game 3 not reviewed: its FEN is refused"), std::string::npos) << run.errors;
  // The blunder with its glyph and the engine's better move, in the file's notation.
  EXPECT_NE(run.out.find("俥九平八??"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("[%eval "), std::string::npos) << run.out;
  EXPECT_NE(run.out.find(",4]"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("b1b9 {[%eval #0]}"), std::string::npos) << run.out;
  PgnReader reader;
  PgnFile original = reader.readFile(path), annotated = reader.read(run.out);
  ASSERT_EQ(annotated.games.size(), 3u);
  for (size_t i = 0; i < 3; i++) {
    EXPECT_EQ(annotated.games[i].moves, original.games[i].moves) << "game " << i + 1;
    EXPECT_EQ(annotated.games[i].startFen, original.games[i].startFen) << "game " << i + 1;
  }
  EXPECT_EQ(*annotated.games[0].notation, Notation::Chinese);
  EXPECT_EQ(*annotated.games[1].notation, Notation::Iccs);

  for (const std::vector<std::string> &wrong : std::vector<std::vector<std::string>>{
           {"analyze"}, {"analyze", "--depth", "0", path}, {"analyze", "--depth", "x", path},
           {"analyze", "--deep", "4", path}, {"analyze", "--depth", "65", path}}) {
    ToolRun refused = runTool(wrong);
    EXPECT_EQ(refused.exitCode, 2) << wrong.size();
    EXPECT_EQ(refused.out, "");
  }
}

}  // namespace
}  // namespace notation_test
