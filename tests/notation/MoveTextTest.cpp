// Move texts: hand-written cases of the notation rules, the readings of variant spellings and
// of bad texts, and every move of the self-played games written and read back.
#include "Classes/notation/MoveNotation.h"
#include "NotationTestUtil.h"

namespace notation_test {
namespace {

using MoveTexts = NotationTest;

// One row of the writing test: a position, the side to move, one move, and the texts it must get.
// An empty pieces string stands for the start position, and side then goes unused because the
// start FEN is loaded in its place.
struct WrittenCase {
  const char *what;
  const char *pieces;  // fenOf's list
  char side;
  // This is also the expected ICCS output, so it has to be spelt as the writer spells it, in lower
  // case and without a dash.
  const char *move;    // ICCS
  const char *chinese;
  const char *wxf;
};

// Files are counted from each player's own right, so h2e2 takes Red from file 2 to file 5 (C2.5),
// while the h file is 8 for Black. In tandem the front piece is the one nearer the enemy: i6 of
// red i6 and i2, but a3 of black a7 and a3. For a forward or backward move the last number counts
// ranks for a straight mover (a3a1 ends in 2), but names the file reached for a horse, advisor or
// elephant (c4d6 ends in 6).
const WrittenCase kWritten[] = {
    {"start: Red's cannon to the centre", "", 'w', "h2e2", "炮二平五", "C2.5"},
    {"red chariots in tandem, front sideways", "K e0 k d9 R i6 R i2", 'w', "i6f6", "前俥平四", "R+.4"},
    {"red chariots in tandem, rear back", "K e0 k d9 R i6 R i2", 'w', "i2i1", "后俥退一", "R--1"},
    {"black chariots in tandem, front forward", "K e0 k d9 r a7 r a3", 'b', "a3a1", "前车进２", "R++2"},
    {"black chariots in tandem, rear sideways", "K e0 k d9 r a7 r a3", 'b', "a7c7", "后车平３", "R-.3"},
    {"red horses in tandem, front", "K e0 k d9 N c4 N c2", 'w', "c4d6", "前傌进六", "H++6"},
    {"red horses in tandem, rear back", "K e0 k d9 N c4 N c2", 'w', "c2a1", "后傌退九", "H--9"},
    {"black horses in tandem, front", "K e0 k d9 n g8 n g6", 'b', "g6f4", "前马进６", "H++6"},
    {"black horses in tandem, rear back", "K e0 k d9 n g8 n g6", 'b', "g8e9", "后马退５", "H--5"},
    {"red cannons in tandem, front", "K e0 k d9 C h5 C h2", 'w', "h5e5", "前炮平五", "C+.5"},
    {"red cannons in tandem, rear", "K e0 k d9 C h5 C h2", 'w', "h2h0", "后炮退二", "C--2"},
    {"black cannons in tandem, front", "K e0 k d9 c b7 c b4", 'b', "b4b0", "前砲进４", "C++4"},
    {"black cannons in tandem, rear", "K e0 k d9 c b7 c b4", 'b', "b7e7", "后砲平５", "C-.5"},
    {"three pawns on a file, front", "K e0 k d9 P c7 P c6 P c5", 'w', "c7c8", "前兵进一", "1P+1"},
    {"three pawns on a file, middle", "K e0 k d9 P c7 P c6 P c5", 'w', "c6b6", "中兵平八", "2P.8"},
    {"three pawns on a file, rear", "K e0 k d9 P c7 P c6 P c5", 'w', "c5d5", "后兵平六", "3P.6"},
    {"four black pawns on a file, first", "K e0 k d9 p e2 p e3 p e4 p e5", 'b', "e2f2", "一卒平６", "1P.6"},
    {"four black pawns on a file, second", "K e0 k d9 p e2 p e3 p e4 p e5", 'b', "e3d3", "二卒平４", "2P.4"},
    {"two files of tandem pawns, front of one", "K e0 k d9 P c6 P c5 P g6 P g5", 'w', "c6b6", "前七平八", "+P7.8"},
    {"two files of tandem pawns, rear of the other", "K e0 k d9 P c6 P c5 P g6 P g5", 'w', "g5h5", "后三平二", "-P3.2"},
    {"black pawns on two files, with a lone pawn", "K e0 k d9 p c4 p c3 p g4 p g3 p a3", 'b', "g3g2", "前７进１", "+P7+1"},
    {"lone pawn beside tandem files keeps its file", "K e0 k d9 p c4 p c3 p g4 p g3 p a3", 'b', "a3b3", "卒１平２", "P1.2"},
    {"red general forward", "K e0 k d9", 'w', "e0e1", "帅五进一", "K5+1"},
    {"black general forward", "K e0 k d9", 'b', "d9d8", "将４进１", "K4+1"},
    {"red advisor", "K e0 k d9 A d0 A f0", 'w', "d0e1", "仕六进五", "A6+5"},
    {"red advisors on one file keep the file", "K e0 k d9 A d0 A d2", 'w', "d2e1", "仕六退五", "A6-5"},
    {"black advisor", "K e0 k d9 a e8 a f9", 'b', "e8f7", "士５进６", "A5+6"},
    {"red elephant", "K e0 k d9 B g0", 'w', "g0e2", "相三进五", "E3+5"},
    {"black elephant back", "K e0 k d9 b e7", 'b', "e7g9", "象５退７", "E5-7"},
};

// Checks both directions on one position: the move is written and compared with the row's three
// texts, then the text in each listed notation is read back and must give the same move code with
// no error.
TEST_F(MoveTexts, HandWrittenCasesOfTheRules) {
  for (const WrittenCase &c : kWritten) {
    SCOPED_TRACE(c.what);
    load(c.pieces[0] != 0 ? fenOf(c.pieces, c.side) : std::string(cszStartFen));
    int mv = IccsToMove(c.move);
    // The texts only mean something for a playable move, so a mistyped row stops the test here
    // instead of showing up as a puzzling text mismatch.
    ASSERT_TRUE(pos->LegalMove(mv));
    EXPECT_EQ(moveText(*pos, mv, Notation::Chinese), c.chinese);
    EXPECT_EQ(moveText(*pos, mv, Notation::Wxf), c.wxf);
    EXPECT_EQ(moveText(*pos, mv, Notation::Iccs), c.move);
    for (Notation n : kNotations) {
      // The move has not been played, so the text is read against the position it was written for.
      // A marker such as front or rear depends on where the other piece of the pair stands.
      MoveReading reading = readMove(*pos, moveText(*pos, mv, n), n);
      EXPECT_EQ(reading.error, MoveError::None) << notationName(n);
      EXPECT_EQ(reading.mv, mv) << notationName(n);
    }
  }
}

// One row of the reading test. A row that must read has its move and MoveError::None; a row that
// must fail has an empty move and the error expected.
struct ReadCase {
  const char *what;
  const char *pieces;  // fenOf's list; empty for the start position (after before, if given)
  char side;
  // These moves hand the turn to Black in rows that use the start position: after h2e2 the text
  // 马八进七 is read as Black's h9g7.
  const char *before;  // ICCS moves played first
  const char *text;
  Notation notation;
  const char *move;    // ICCS, or empty for an error
  MoveError error;
};

// The failing rows pin where one error ends and the next begins. Unreadable is a text that does
// not parse, such as file j. NoSuchPiece has nothing of the mover's at the named place, as with
// h7e7 for Red. Ambiguous leaves several candidates: cannons on b2 and h2 both reach e2. Illegal
// names a piece that may not go there: the horse on h0 is blocked by the elephant on g0, and the
// chariot on e5 shields its general from e7. Algebraic Rd5 is Illegal too, since it names no
// source square.
const ReadCase kRead[] = {
    {"traditional and other cannon forms", "", 'w', "", "砲二平五", Notation::Chinese, "h2e2", MoveError::None},
    {"包 for the cannon", "", 'w', "", "包二平五", Notation::Chinese, "h2e2", MoveError::None},
    {"ASCII digits for Red", "", 'w', "", "炮2平5", Notation::Chinese, "h2e2", MoveError::None},
    {"full-width digits for Red", "", 'w', "", "炮２平５", Notation::Chinese, "h2e2", MoveError::None},
    {"black horse in traditional characters", "", 'w', "h2e2", "馬8進7", Notation::Chinese, "h9g7", MoveError::None},
    {"Chinese numerals for Black", "", 'w', "h2e2", "马八进七", Notation::Chinese, "h9g7", MoveError::None},
    {"red piece name for a black move", "", 'w', "h2e2", "傌８进７", Notation::Chinese, "h9g7", MoveError::None},
    {"前/后 for advisors", "K e0 k d9 A d0 A d2", 'w', "", "后仕进五", Notation::Chinese, "d0e1", MoveError::None},
    {"place after the piece", "K e0 k d9 R i6 R i2", 'w', "", "俥前平四", Notation::Chinese, "i6f6", MoveError::None},
    {"two of three pawns by 前/后", "K e0 k d9 P c7 P c6 P c5", 'w', "", "后兵平六", Notation::Chinese, "c5d5", MoveError::None},
    {"lower-case WXF", "", 'w', "", "c2.5", Notation::Wxf, "h2e2", MoveError::None},
    {"= for .", "", 'w', "", "C2=5", Notation::Wxf, "h2e2", MoveError::None},
    {"full-width WXF", "", 'w', "", "Ｃ２．５", Notation::Wxf, "h2e2", MoveError::None},
    {"B for the elephant", "", 'w', "", "B3+5", Notation::Wxf, "g0e2", MoveError::None},
    {"N for the horse", "", 'w', "", "N2+3", Notation::Wxf, "h0g2", MoveError::None},
    {"tandem marker before the letter", "K e0 k d9 C h5 C h2", 'w', "", "+C.5", Notation::Wxf, "h5e5", MoveError::None},
    {"upper-case ICCS", "", 'w', "", "H2E2", Notation::Iccs, "h2e2", MoveError::None},
    {"ICCS with a dash", "", 'w', "", "h2-e2", Notation::Iccs, "h2e2", MoveError::None},
    {"algebraic with the source file", "", 'w', "", "Che2", Notation::Algebraic, "h2e2", MoveError::None},
    {"algebraic capture with a check mark", "", 'w', "", "Cxh9", Notation::Algebraic, "h2h9", MoveError::None},
    {"algebraic pawn", "", 'w', "", "c4", Notation::Algebraic, "c3c4", MoveError::None},
    {"algebraic, two cannons could go", "", 'w', "", "Ce2", Notation::Algebraic, "", MoveError::Ambiguous},

    {"Chinese text cut short", "", 'w', "", "炮二平", Notation::Chinese, "", MoveError::Unreadable},
    {"not Chinese at all", "", 'w', "", "abcd", Notation::Chinese, "", MoveError::Unreadable},
    {"no chariot on that file", "", 'w', "", "车二进一", Notation::Chinese, "", MoveError::NoSuchPiece},
    {"no tandem cannons", "", 'w', "", "前炮平五", Notation::Chinese, "", MoveError::NoSuchPiece},
    {"two pawns fit the file", "K e0 k d9 P c6 P c5", 'w', "", "兵七平六", Notation::Chinese, "", MoveError::Ambiguous},
    {"two files of tandem pawns need the file", "K e0 k d9 P c6 P c5 P g6 P g5", 'w', "", "前兵进一", Notation::Chinese, "", MoveError::Ambiguous},
    {"horse leg blocked", "", 'w', "", "马二进四", Notation::Chinese, "", MoveError::Illegal},
    {"a horse cannot go sideways", "", 'w', "", "马二平三", Notation::Chinese, "", MoveError::Illegal},
    {"a pinned chariot", "K e0 k d9 R e5 r e7", 'w', "", "俥五平四", Notation::Chinese, "", MoveError::Illegal},
    {"WXF of five characters that is not one", "", 'w', "", "C2.55", Notation::Wxf, "", MoveError::Unreadable},
    {"WXF with no piece there", "", 'w', "", "R2+1", Notation::Wxf, "", MoveError::NoSuchPiece},
    {"ICCS from an empty point", "", 'w', "", "e1e2", Notation::Iccs, "", MoveError::NoSuchPiece},
    {"ICCS moving the other side's piece", "", 'w', "", "h7e7", Notation::Iccs, "", MoveError::NoSuchPiece},
    {"ICCS jumping a rook over a pawn", "", 'w', "", "a0a5", Notation::Iccs, "", MoveError::Illegal},
    {"ICCS off the board", "", 'w', "", "j0j1", Notation::Iccs, "", MoveError::Unreadable},
    {"algebraic with no such piece", "", 'w', "", "Rd5", Notation::Algebraic, "", MoveError::Illegal},
};

// Besides the result of each reading, this checks that the position passed in is left as it was,
// for texts that fail as well as for those that read.
TEST_F(MoveTexts, VariantSpellingsAndBadTexts) {
  for (const ReadCase &c : kRead) {
    SCOPED_TRACE(std::string(c.what) + ": " + c.text);
    load(c.pieces[0] != 0 ? fenOf(c.pieces, c.side) : std::string(cszStartFen));
    std::istringstream before(c.before);
    // The earlier moves are separated by spaces, and an empty string plays none. Each must be
    // accepted, or the text would be read for the wrong side.
    for (std::string move; before >> move;) ASSERT_TRUE(pos->MakeMove(IccsToMove(move)));
    char fenBefore[128];
    pos->ToFen(fenBefore);
    MoveReading reading = readMove(*pos, c.text, c.notation);
    EXPECT_EQ(reading.error, c.error) << moveErrorText(reading.error);
    // A failed reading must return move code 0, so that a caller does not pick up a half-resolved
    // move along with the error.
    EXPECT_EQ(reading.mv, c.move[0] != 0 ? IccsToMove(c.move) : 0);
    char fenAfter[128];
    pos->ToFen(fenAfter);
    EXPECT_STREQ(fenBefore, fenAfter) << "reading changed the position";
  }
}

TEST_F(MoveTexts, ShapesTellTheNotations) {
  const std::pair<const char *, std::optional<Notation>> shapes[] = {
      {"炮二平五", Notation::Chinese}, {"C2.5", Notation::Wxf},   {"+C.5", Notation::Wxf},
      {"2P+1", Notation::Wxf},         {"+P7.8", Notation::Wxf},  {"h2e2", Notation::Iccs},
      {"H2-E2", Notation::Iccs},       {"Che2", Notation::Algebraic}, {"Hg2", Notation::Algebraic},
      {"Rb10", Notation::Algebraic},   {"1-0", std::nullopt},     {"hello", std::nullopt},
      {"", std::nullopt},              {"\xff\xfe", std::nullopt}};
  for (const auto &[text, notation] : shapes) EXPECT_EQ(notationOfText(text), notation) << text;
}

// Every move of every self-played game, in every notation, written and read back; at every
// 16th position every legal move too. The position is the same after each reading.
TEST_F(MoveTexts, SelfPlayedGamesRoundTripInEveryNotation) {
  std::vector<std::vector<int>> games = selfPlayedGames();
  // A fixture file that cannot be opened yields an empty list, and the loops below would then pass
  // without testing a move.
  ASSERT_GE(games.size(), 200u);
  // Counts single round trips: one move in one notation is one.
  size_t checked = 0;
  for (size_t g = 0; g < games.size(); g++) {
    pos->FromFen(cszStartFen);
    for (size_t ply = 0; ply < games[g].size(); ply++) {
      // The played move comes first. At plies 0, 16, 32 and so on the legal moves are added behind
      // it, so there it is checked twice.
      std::vector<int> moves = {games[g][ply]};
      if (ply % 16 == 0) {
        MoveStruct list[MAX_GEN_MOVES];
        int n = pos->GenAllMoves(list);
        for (int i = 0; i < n; i++) {
          // The generator's list is filtered by playing each move. Only an accepted move is taken
          // back and kept; after a refused one there is nothing to undo.
          if (pos->MakeMove(list[i].wmv)) {
            pos->UndoMakeMove();
            moves.push_back(list[i].wmv);
          }
        }
      }
      // These round trips must come before the game's own move is made below, because each text
      // describes a move from the current position.
      for (int mv : moves) {
        for (Notation n : kNotations) {
          std::string text = moveText(*pos, mv, n);
          MoveReading reading = readMove(*pos, text, n);
          ASSERT_EQ(reading.mv, mv) << "game " << g + 1 << " ply " << ply + 1 << " " << notationName(n)
                                    << " " << text << ": " << moveErrorText(reading.error);
          // The text must also be recognised without the position, which ties the writer's output
          // to the shape rules tested above.
          ASSERT_EQ(notationOfText(text), n) << text;
          if (n == Notation::Chinese) {
            // The traditional characters a zh-Hant move list shows read back as the same move.
            const std::string traditional = traditionalChinese(text);
            // Searching by bytes is exact here, since the UTF-8 bytes of one character cannot
            // match across the boundary of two others.
            for (const char *simplified : {"帅", "将", "车", "马", "进", "后"})
              ASSERT_EQ(traditional.find(simplified), std::string::npos) << traditional;
            // The converted text is read as Chinese notation against the same position, so the
            // reader must accept both character sets.
            ASSERT_EQ(readMove(*pos, traditional, n).mv, mv) << text << " as " << traditional;
          }
          checked++;
        }
      }
      // Advances to the next ply. A refusal here means that the fixture and the engine's rules
      // disagree, and later plies of the game would have no valid position.
      ASSERT_TRUE(pos->MakeMove(games[g][ply])) << "game " << g + 1 << " ply " << ply + 1;
    }
  }
  // Guards against a run that passes because it did little, for example with games that are
  // present but very short.
  EXPECT_GT(checked, 100000u);
}

}  // namespace
}  // namespace notation_test
