// Game files: the forms other programs write, damaged and hostile files, the written form, and
// the self-played games through every notation and back.
#include <fstream>

#include "Classes/notation/Pgn.h"
#include "NotationTestUtil.h"
#include "Classes/notation/Utf8.h"

namespace notation_test {
namespace {

using GameFiles = NotationTest;

// Joins the moves as ICCS with single spaces and none at the ends, so a whole game compares as one
// string such as "h2e2 h9g7". No moves give an empty string.
std::string iccsOf(const std::vector<int> &moves) {
  std::string out;
  for (int mv : moves) out += (out.empty() ? "" : " ") + MoveToIccs(mv);
  return out;
}

// The start position after h2e2, with Black to move. In the row 1C2C4 the cannons stand on b and
// e: one empty point, C, two empty, C, four empty.
const char *const kAfterCentralCannon =
    "rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C2C4/9/RNBAKABNR b - - 0 1";

// One file text with the moves and result its only game must have. A file without a result is
// expected to give "*".
struct FormCase {
  const char *what;
  std::string file;
  const char *moves;   // ICCS of the first game's moves
  const char *result;
};

// The rows on ranks turn on one ambiguity: algebraic ranks may run from 0 to 9 or from 1 to 10.
// From h2 a cannon can slide to e2 but not to e3, so Che3 only makes sense counted from 1 and
// means h2e2; Rh10 likewise means i9h9. Capture and check marks do not decide a move: in Cxh2+ the
// point h2 is already empty, and the text still reads as h7h2.
TEST_F(GameFiles, ReadsTheFormsOfOtherPrograms) {
  const FormCase cases[] = {
      {"moves glued to their numbers and to each other", "1.炮二平五马８进７2.马二进三车９平８",
       "h2e2 h9g7 h0g2 i9h9", "*"},
      {"numbers with ... and a Chinese result", "1. C2.5 1... H8+7 2. H2+3 和棋", "h2e2 h9g7 h0g2",
       "1/2-1/2"},
      {"no numbers, glued WXF", "C2.5H8+7 H2+3 R9.8 黑胜", "h2e2 h9g7 h0g2 i9h9", "0-1"},
      {"comments, ; lines, NAGs, marks and nested variations",
       "1. h2e2 {a (comment) 1. b0c2} h9g7 $1 ; 2. b0c2\n2. h0g2!? (2. b0c2 (2. c3c4) h7h0) i9h9 ?! *",
       "h2e2 h9g7 h0g2 i9h9", "*"},
      {"brackets among the moves", "[Event \"x\"] [Site \"y\"]\n1. h2e2 [%clk 0:10:00] h9g7 *", "h2e2 h9g7", "*"},
      {"CRLF and a byte-order mark", "\xEF\xBB\xBF[Event \"x\"]\r\n\r\n1. h2e2 h9g7\r\n1-0\r\n", "h2e2 h9g7",
       "1-0"},
      {"a FEN with Black to move, tags in any order",
       std::string("[Result \"0-1\"]\n[FEN \"") + kAfterCentralCannon + "\"]\n[Event \"e\"]\n1... 马８进７ 2. 马二进三 0-1",
       "h9g7 h0g2", "0-1"},
      {"the chess-program style", "[Variant \"xiangqi\"]\n1. Che2 Hg7 2. Hg2 Rh9 3. Ri1 Cxh2+ *",
       "h2e2 h9g7 h0g2 i9h9 i0i1 h7h2", "*"},
      {"the chess-program style with ranks 1 to 10", "[Variant \"xiangqi\"]\n1. Che3 Hg8 2. Hg3 Rh10 *",
       "h2e2 h9g7 h0g2 i9h9", "*"},
      {"ranks 1 to 10 found from the moves alone", "1. Che3 Hg8 2. Hg3 *", "h2e2 h9g7 h0g2", "*"},
  };
  // One reader serves all the rows, so nothing learnt from one file, such as its rank numbering,
  // may carry over into the next.
  PgnReader reader;
  for (const FormCase &c : cases) {
    SCOPED_TRACE(c.what);
    PgnFile file = reader.read(c.file);
    ASSERT_EQ(file.refusal, "");
    ASSERT_EQ(file.games.size(), 1u);
    const PgnGame &game = file.games[0];
    // The message is built only when the check fails, which is when refusal holds a value to
    // dereference.
    EXPECT_FALSE(game.refusal) << describeRefusal(*game.refusal);
    EXPECT_EQ(iccsOf(game.moves), c.moves);
    EXPECT_EQ(game.result, c.result);
    // These forms count as ordinary input, so reading them must leave no note on the game.
    EXPECT_EQ(game.problem, "");
  }
}

// The file's bytes are not UTF-8, so the reader has to detect the encoding and convert. The event
// name is compared with a UTF-8 literal, and the moves show that the movetext came through as
// well.
TEST_F(GameFiles, AGbkFileReadsAsItsText) {
  PgnReader reader;
  PgnFile file = reader.readFile(NOTATION_TEST_DATA "/gbk_game.pgn");
  ASSERT_EQ(file.refusal, "");
  EXPECT_EQ(file.encoding, "GBK");
  ASSERT_EQ(file.games.size(), 1u);
  ASSERT_NE(findTag(file.games[0], "Event"), nullptr);
  EXPECT_EQ(*findTag(file.games[0], "Event"), "全国象棋锦标赛");
  EXPECT_EQ(iccsOf(file.games[0].moves), "h2e2 h9g7 h0g2 i9h9 i0h0 b9c7 c3c4 g6g5");
  EXPECT_EQ(file.games[0].result, "1-0");
}

// One damaged file, the limits to read it under, and the outcome at two levels: a refusal of the
// whole file, or a first game with the moves kept, a refused move or a noted problem.
struct DamageCase {
  const char *what;
  std::string file;
  PgnLimits limits;
  const char *fileRefusal;  // start of the file's refusal, "" when it reads
  size_t games;
  const char *moves;        // ICCS moves read of the first game
  // Counted from 0, so it equals the number of moves kept: in "炮二平五 foo" one move is read and ply
  // 1 is refused.
  int refusedPly;           // -1 for none
  // Compared only when refusedPly is not negative.
  MoveError reason;
  const char *problem;      // a part of the first game's problem, "" for none
};

// Builds long inputs from a short piece, which may be several bytes: 马 takes three in UTF-8, so 1
// << 18 of them make 786,432 bytes.
std::string repeated(const std::string &piece, size_t times) {
  std::string out;
  for (size_t i = 0; i < times; i++) out += piece;
  return out;
}

// Damage must stay local: moves before the bad spot are kept, a later game still reads, and
// whatever is reported back is short, valid text. Reaching the move bound is noted as a problem
// and not as a refused move, so the row with five moves and a bound of three keeps three and has
// no refusal.
TEST_F(GameFiles, DamagedAndHostileInputGetsAClearBoundedOutcome) {
  PgnLimits small;
  small.maxFileBytes = 1000;
  PgnLimits fewMoves;
  fewMoves.maxPlies = 3;
  PgnLimits shortTags;
  shortTags.maxTagBytes = 8;
  // The ELF row is built with an explicit length of 8 because it contains NUL bytes, which would
  // end a plain C string early. Its literal is split after \x7f because E is a hex digit and would
  // be taken into the escape.
  const DamageCase cases[] = {
      {"an illegal move keeps the game up to it; the next game reads",
       "[Event \"a\"]\n1. h2e2 h9g7 2. e2e9 *\n\n[Event \"b\"]\n1. h2e2 *", {}, "", 2, "h2e2 h9g7", 2,
       MoveError::Illegal, ""},
      {"an unreadable move", "1. 炮二平五 foo 2. 马二进三 *", {}, "", 1, "h2e2", 1, MoveError::Unreadable, ""},
      {"a piece that is not there", "1. 车二进一 *", {}, "", 1, "", 0, MoveError::NoSuchPiece, ""},
      {"not a game file", "Dear friend, this is a letter.\nBest wishes\n", {}, "not a game file", 0, "", -1,
       MoveError::None, ""},
      {"binary data", std::string("\x7f" "ELF\x02\x01\x00\x00", 8), {}, "not a game file", 0, "", -1,
       MoveError::None, ""},
      {"a file beyond the size limit", "1. h2e2 h9g7 " + repeated(" ", 2000), small, "not read: larger", 0, "",
       -1, MoveError::None, ""},
      {"a very long line", "1. h2e2 " + repeated("a", 1 << 20) + " *", {}, "", 1, "h2e2", 1,
       MoveError::Unreadable, ""},
      {"a very long comment", "1. h2e2 {" + repeated("马", 1 << 18) + "} h9g7 *", {}, "", 1, "h2e2 h9g7", -1,
       MoveError::None, ""},
      {"a comment not closed", "1. h2e2 h9g7 {and then", {}, "", 1, "h2e2 h9g7", -1, MoveError::None,
       "comment is not closed"},
      {"parentheses nested thousands deep", "1. h2e2 " + repeated("(", 5000) + "1. b0c2" + repeated(")", 5000) +
       " h9g7 *", {}, "", 1, "h2e2 h9g7", -1, MoveError::None, ""},
      {"parentheses never closed", "1. h2e2 h9g7 " + repeated("(", 5000) + "2. b0c2", {}, "", 1, "h2e2 h9g7",
       -1, MoveError::None, "variation is not closed"},
      {"invalid UTF-8", "[Event \"\xff\xfe\"]\n1. h2e2 \xff\xfe\xfd\xfc 1-0", {}, "", 1, "h2e2", 1,
       MoveError::Unreadable, ""},
      {"a FEN with impossible counts", "[FEN \"rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNR w - - -3 1\"]\n"
       "1. h2e2 *\n\n[Event \"next\"]\n1. h2e2 *", {}, "", 2, "", -1, MoveError::None, "FEN refused: impossible move counters"},
      {"a FEN with three red chariots", "[FEN \"rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/4R4/RNBAKABNR w\"]\n1. h2e2 *",
       {}, "", 1, "", -1, MoveError::None, "too many red rooks"},
      {"more moves than the bound", "1. h2e2 h9g7 2. h0g2 i9h9 3. i0h0 *", fewMoves, "", 1, "h2e2 h9g7 h0g2", -1,
       MoveError::None, "more than 3 moves"},
      {"a tag value beyond the bound", "[Event \"a very long event name\"]\n1. h2e2 *", shortTags, "", 1, "h2e2",
       -1, MoveError::None, "cut at 8 bytes"},
      {"control characters in a tag", "[Event \"\x1b[2Jgone\r\"]\n1. h2e2 *", {}, "", 1, "h2e2", -1, MoveError::None, ""},
      {"a damaged tag line", "[Event \"no end\n1. h2e2 *", {}, "", 1, "h2e2", -1, MoveError::None,
       "damaged tag line"},
  };
  for (const DamageCase &c : cases) {
    SCOPED_TRACE(c.what);
    // The limits differ by row and are given at construction, so each row needs its own reader.
    PgnReader reader(c.limits);
    PgnFile file = reader.read(c.file);
    // rfind from position 0 can only match at the start, which makes this a prefix test. The rest
    // of the wording is left free.
    EXPECT_EQ(file.refusal.rfind(c.fileRefusal, 0), 0u) << file.refusal;
    EXPECT_EQ(file.refusal.find('\n'), std::string::npos);
    // Must stop the test on a mismatch, since games[0] and games[1] are indexed below on the
    // strength of this count.
    ASSERT_EQ(file.games.size(), c.games);
    if (c.games == 0) continue;
    const PgnGame &game = file.games[0];
    EXPECT_EQ(iccsOf(game.moves), c.moves);
    if (c.refusedPly < 0) {
      EXPECT_FALSE(game.refusal) << describeRefusal(*game.refusal);
    } else {
      ASSERT_TRUE(game.refusal);
      EXPECT_EQ(game.refusal->ply, c.refusedPly);
      EXPECT_EQ(game.refusal->reason, c.reason);
      // The quoted text is bounded even when the bad token is not: the long-line row has a token
      // of 1,048,576 letters. The cut must also fall between characters, which the UTF-8 check
      // covers.
      EXPECT_LE(game.refusal->text.size(), 64u);
      EXPECT_TRUE(utf8::valid(game.refusal->text));
    }
    // Every line the reader noted has its kind, but for a refused start, which says so itself.
    EXPECT_EQ(game.problemKinds.empty(), game.problem.empty() || game.startRefused) << game.problem;
    // With no problem expected the text must be exactly empty; otherwise a fragment is enough,
    // since other notes may stand beside it.
    if (c.problem[0] == 0) {
      EXPECT_EQ(game.problem, "");
    } else {
      EXPECT_NE(game.problem.find(c.problem), std::string::npos) << game.problem;
    }
    // Runs over the games after the first too. Escape and carriage return would act on a terminal
    // or break a line when the tag is printed, so neither may survive in a value.
    for (const PgnGame &each : file.games) {
      for (const PgnTag &tag : each.tags) {
        EXPECT_TRUE(utf8::valid(tag.value));
        EXPECT_EQ(tag.value.find_first_of("\x1b\r"), std::string::npos) << tag.value;
      }
    }
    // The second game must read from its own start position, unaffected by the refused move or FEN
    // of the first.
    if (c.games == 2) {
      EXPECT_EQ(iccsOf(file.games[1].moves), "h2e2");
    }
  }
}

// The FEN has three rows instead of ten, so no position can be set up. Writing must still carry
// the original FEN text along and give an empty movetext, since no move can be spelt without a
// position, and there is no final FEN to return.
TEST_F(GameFiles, AGameWhoseFenIsRefusedKeepsItWhenConverted) {
  PgnReader reader;
  PgnFile file = reader.read("[FEN \"9/9/9 w\"]\n1. h2e2 *\n");
  ASSERT_EQ(file.games.size(), 1u);
  PgnWriter writer;
  std::string text = writer.write(file.games[0], Notation::Wxf);
  EXPECT_NE(text.find("[FEN \"9/9/9 w\"]"), std::string::npos) << text;
  // A blank line followed directly by the result shows that nothing was written between the tags
  // and the end of the game.
  EXPECT_NE(text.find("\n\n*\n"), std::string::npos) << "no moves from a start that does not read: " << text;
  EXPECT_EQ(writer.finalFen(file.games[0]), "");
}

// Longer than the engine's roll-back list of 1024 plies: the history restarts, the game goes on.
TEST_F(GameFiles, AGameLongerThanThePlyListWritesAndReadsWhole) {
  // Both horses go out and back, so the position returns every four plies: 300 rounds give 1200
  // plies without a capture.
  PgnGame game;
  for (int i = 0; i < 300; i++) {
    for (const char *move : {"h0g2", "h9g7", "g2h0", "g7h9"}) game.moves.push_back(IccsToMove(move));
  }
  PgnWriter writer;
  PgnReader reader;
  for (Notation n : kNotations) {
    PgnFile file = reader.read(writer.write(game, n));
    ASSERT_EQ(file.games.size(), 1u);
    EXPECT_FALSE(file.games[0].refusal) << notationName(n);
    EXPECT_EQ(file.games[0].moves, game.moves) << notationName(n);
  }
  std::string fen = writer.finalFen(game);
  // The side to move and board are those of the start. The counters are 1200 quiet plies and move
  // number 1200 / 2 + 1 = 601.
  EXPECT_EQ(fen, std::string(cszStartFen) + " - - 1200 601");
  FenCounters counters;
  std::string error;
  // Counters this large must also be accepted on reading, or the writer could produce a FEN its
  // own reader refuses.
  EXPECT_TRUE(readFen(fen, *pos, counters, error)) << error;
}

// Each bound drops only the excess and says so. Results standing alone do not use up the game
// count, so the game tagged "2" is still the second one and the game tagged "3" is the one left
// out.
TEST_F(GameFiles, ManyGamesAndTagsAreBounded) {
  PgnLimits limits;
  limits.maxGames = 2;
  limits.maxTags = 2;
  PgnReader reader(limits);
  PgnFile file = reader.read("[A \"1\"]\n[B \"2\"]\n[C \"3\"]\n1. h2e2 *\n\n* * * 1-0\n[Event \"2\"]\n*\n[Event \"3\"]\n*\n");
  ASSERT_EQ(file.games.size(), 2u) << "lone results are no games";
  EXPECT_EQ(file.problem, "more than 2 games: the rest of the file is not read");
  EXPECT_EQ(file.games[0].tags.size(), 2u);
  EXPECT_EQ(file.games[0].problem, "more than 2 tags: the rest is dropped");
  EXPECT_EQ(iccsOf(file.games[0].moves), "h2e2");
  EXPECT_EQ(*findTag(file.games[1], "Event"), "2");
  EXPECT_EQ(reader.read("Dear friend, 1-0").refusal, "not a game file: nothing in it reads as a tag or a move");
  EXPECT_EQ(reader.read("Dear friend, 1-0").refusalKind, FileRefusal::NothingReadable);
  // The reader built above keeps its own limits: it still accepts the nine bytes of "1. h2e2 *" at
  // the end of this test, although this sets the bound to 8.
  limits.maxFileBytes = 8;
  EXPECT_EQ(PgnReader(limits).read("1. h2e2 h9g7 *").refusalKind, FileRefusal::TooLarge);
  // Length 9 takes in the written NUL and the terminator of the literal, so the reader really sees
  // NUL bytes.
  EXPECT_EQ(reader.read(std::string("1. h2e2\0", 9)).refusalKind, FileRefusal::Binary);
  EXPECT_EQ(reader.readFile("/no/such/file.pgn").refusalKind, FileRefusal::Unreadable);
  EXPECT_EQ(reader.read("1. h2e2 *").refusalKind, FileRefusal::None);
}

// The printed number depends on the start as well as the ply. With Black to move at move 1, plies
// 0 to 3 are Black 1, Red 2, Black 2 and Red 3, so the fourth move is reported as move 3 (red).
// From the normal start the fourth move is move 2 (black).
TEST_F(GameFiles, ARefusedMoveIsNumberedAsTheGameNumbersIt) {
  PgnReader reader;
  PgnFile file = reader.read(std::string("[FEN \"") + kAfterCentralCannon +
                             "\"]\n1... 马８进７ 2. 马二进三 马２进１ 3. 车九进九 *");
  ASSERT_EQ(file.games.size(), 1u);
  ASSERT_TRUE(file.games[0].refusal);
  EXPECT_EQ(describeRefusal(*file.games[0].refusal), "move 3 (red) 车九进九: illegal");
  file = reader.read("1. h2e2 h9g7 2. h0g2 i9i9 *");
  ASSERT_TRUE(file.games[0].refusal);
  EXPECT_EQ(describeRefusal(*file.games[0].refusal), "move 2 (black) i9i9: illegal");
}

TEST_F(GameFiles, WritesTheRosterFenFormatNumbersAndEnd) {
  PgnGame game;
  // The tags are set out of order on purpose of the expected text below: the roster comes first in
  // its fixed order with placeholders for what is missing, then the start and format tags, then
  // others such as Annotator.
  setTag(game, "Black", "Lin");
  setTag(game, "Annotator", "a \"quoted\" name");
  setTag(game, "Event", "Club");
  game.startFen = kAfterCentralCannon;
  game.startCounters = {0, 1};
  pos->FromFen(kAfterCentralCannon);
  for (const char *move : {"h9g7", "h0g2", "i9h9", "i0h0"}) game.moves.push_back(IccsToMove(move));
  game.result = "0-1";
  // A closing brace inside the text would end the comment early, so it is written as a
  // parenthesis; the opening brace may stay.
  game.endComment = "Red resigns {really}";
  PgnWriter writer;
  EXPECT_EQ(writer.write(game, Notation::Chinese),
            "[Event \"Club\"]\n[Site \"?\"]\n[Date \"????.??.??\"]\n[Round \"?\"]\n[Red \"?\"]\n[Black \"Lin\"]\n"
            "[Result \"0-1\"]\n[FEN \"" + std::string(kAfterCentralCannon) + "\"]\n[SetUp \"1\"]\n[Format \"Chinese\"]\n"
            "[Annotator \"a \\\"quoted\\\" name\"]\n\n"
            "1... 马８进７ 2. 傌二进三 车９平８ 3. 俥一平二\n{Red resigns {really)} 0-1\n\n");
  // None of the four plies captures, so the quiet count is 4. The move number rises after each of
  // Black's two moves, from 1 to 3, and Black is to move again.
  EXPECT_EQ(writer.finalFen(game), "rnbakabr1/9/1c4nc1/p1p1p1p1p/9/9/P1P1P1P1P/1C2C1N2/9/RNBAKABR1 b - - 4 3");
  // A long game wraps at 80 bytes.
  PgnGame longGame;
  for (int i = 0; i < 20; i++) {
    for (const char *move : {"h0g2", "h9g7", "g2h0", "g7h9"}) longGame.moves.push_back(IccsToMove(move));
  }
  // The limit is tested on each line of the output, tag lines included. The game has 80 plies, far
  // more than one line can hold.
  std::string text = writer.write(longGame, Notation::Wxf);
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 80u) << line;
}

// Walks the self-played games and at each ply writes a FEN, reads it into a second position and
// writes it again. The rest covers refusals, which must name their cause, and a shorter form that
// is accepted.
TEST_F(GameFiles, FenRoundTripsAndRefusesImpossibleCounters) {
  std::vector<std::vector<int>> games = selfPlayedGames();
  auto other = std::make_unique<PositionStruct>();
  for (const auto &moves : games) {
    pos->FromFen(cszStartFen);
    int quiet = 0;
    for (size_t ply = 0; ply < moves.size(); ply++) {
      // Both players' plies share a move number: plies 0 and 1 give 1, plies 2 and 3 give 2.
      FenCounters counters{quiet, static_cast<int>(ply / 2 + 1)};
      std::string fen = writeFen(*pos, counters);
      FenCounters read;
      std::string error;
      ASSERT_TRUE(readFen(fen, *other, read, error)) << fen << ": " << error;
      EXPECT_EQ(writeFen(*other, read), fen);
      // One position was reached by playing moves and the other by reading text, so equal keys
      // show that both ways keep the engine's hash in step.
      EXPECT_EQ(other->zobr.dwLock1, pos->zobr.dwLock1);
      // This has to run before the move is made. The destination still shows whether a piece is
      // being captured; afterwards it would hold the piece that moved.
      quiet = pos->ucpcSquares[DST(moves[ply])] != 0 ? 0 : quiet + 1;
      ASSERT_TRUE(pos->MakeMove(moves[ply]));
    }
  }
  const std::pair<const char *, const char *> refused[] = {
      {"rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNR w - - 0 0", "impossible move counters"},
      {"rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNR w - - 99999999999 1", "impossible move counters"},
      {"rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNR w - - 5", "the move counters must be two numbers"},
      {"rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNR w - - 0 1 x", "more fields than"},
      {"rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNRR w", "too many red rooks"},
      {"", "no board"},
  };
  for (const auto &[fen, why] : refused) {
    // Starts from a recognisable value so that the check below can tell whether a refused FEN has
    // overwritten the caller's counter.
    FenCounters counters{7, 7};
    std::string error;
    EXPECT_FALSE(readFen(fen, *pos, counters, error)) << fen;
    EXPECT_EQ(error.rfind(why, 0), 0u) << fen << ": " << error;
    EXPECT_EQ(counters.quietPlies, 7);
  }
  FenCounters counters;
  std::string error;
  // The two dash fields are left out here, and the counters may then follow the side directly.
  ASSERT_TRUE(readFen("rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNR b 3 12", *pos, counters, error));
  EXPECT_EQ(pos->sdPlayer, 1);
  EXPECT_EQ(counters.quietPlies, 3);
  EXPECT_EQ(counters.moveNumber, 12);
}

// The self-played games as one file in each notation: every game reads back to its moves, and
// converting from each notation to each other and back gives the same file.
TEST_F(GameFiles, SelfPlayedGamesThroughEveryNotationAndBack) {
  // The fixture must hold at least 50 games, because the conversions below take the first 50.
  std::vector<std::vector<int>> games = selfPlayedGames();
  PgnWriter writer;
  PgnReader reader;
  // Writes the games one after another into a single text, so reading it back also tests where one
  // game ends and the next begins.
  auto fileIn = [&](const std::vector<PgnGame> &source, Notation n) {
    std::string text;
    for (const PgnGame &game : source) text += writer.write(game, n);
    return text;
  };
  std::vector<PgnGame> originals;
  for (size_t i = 0; i < games.size(); i++) {
    PgnGame game;
    setTag(game, "Round", std::to_string(i + 1));
    game.moves = games[i];
    // Cycles the three decided results over the games, so that a result attached to the wrong
    // neighbour shows up.
    game.result = i % 3 == 0 ? "1-0" : i % 3 == 1 ? "0-1" : "1/2-1/2";
    originals.push_back(game);
  }
  for (Notation from : kNotations) {
    std::string text = fileIn(originals, from);
    PgnFile file = reader.read(text);
    ASSERT_EQ(file.refusal, "");
    ASSERT_EQ(file.games.size(), games.size());
    for (size_t i = 0; i < games.size(); i++) {
      ASSERT_FALSE(file.games[i].refusal) << notationName(from) << " game " << i + 1 << ": "
                                          << describeRefusal(*file.games[i].refusal);
      ASSERT_EQ(file.games[i].moves, games[i]);
      EXPECT_EQ(file.games[i].result, originals[i].result);
    }
    // Each conversion over the first 50 games, to keep the test short.
    std::vector<PgnGame> some(file.games.begin(), file.games.begin() + 50);
    // Written afresh from the games as read, which makes it the reference for the comparison
    // below.
    std::string someText = fileIn(some, from);
    for (Notation to : kNotations) {
      PgnFile converted = reader.read(fileIn(some, to));
      // Comparing whole files covers tags and results as well as moves. The Format tag names the
      // notation in use, so it too must return to its first value after the detour.
      EXPECT_EQ(fileIn(converted.games, from), someText) << notationName(from) << " to " << notationName(to);
    }
  }
}

}  // namespace
}  // namespace notation_test
