// Game files: xiangqi games in PGN form, written and read.
//
// Written (writePgn): the seven tags Event, Site, Date, Round, Red, Black, Result ("?" for an
// unknown one), FEN and SetUp "1" when the game does not start from the start position, Format naming the
// notation of the moves ("Chinese", "WXF", "ICCS", "Algebraic"), then the game's other tags in
// their order; a blank line; the moves numbered as in chess PGN ("1." before Red's move,
// "1..." when a game starts with Black's), each followed by its note when the game has one
// (a glyph glued to the move, a comment in braces), the end comment in braces and the result. UTF-8,
// lines of at most 80 bytes, a blank line after each game.
//
// Read (readPgn): files of other programs too. Moves in any notation of MoveNotation.h, told
// apart move by move by their shape (a Format tag is not needed); numbers with "." or "..." or
// none; moves glued to their numbers or to each other; comments in braces and after ";",
// "%" lines, NAGs, "!" and "?" marks and variations in parentheses are skipped; results 1-0 0-1
// 1/2-1/2 * and 红胜 黑胜 和棋 (also 红方胜 黑方胜 和局); tags in any order; CRLF; a byte-order
// mark. A file that is not valid UTF-8 is read as GBK (GB18030) when it converts, else as UTF-8
// with the bad bytes standing in the texts where they are. Algebraic moves take ranks 0 to 9, or
// 1 to 10 when a game writes rank 10 or reads only so.
//
// What is kept when a game is damaged: a game whose move does not read is kept up to that move,
// with the move and its reason in refusal; the moves after it in that game are dropped and the
// next game reads as usual. A game whose FEN is refused keeps no move and says why in problem.
// A file is refused as a whole, with one line in refusal and no games, when it is larger than
// the limit, holds a zero byte, or holds nothing that reads as a tag or a move.
//
// Bounds against hostile input (PgnLimits): the file size; the games of a file (the rest of the
// file is not read, and the file's problem says so); the moves and the tags of one game (further
// ones are dropped, and the game's problem says so); the length of a tag value (cut, and
// problem says so) and of a kept text (a refused move's text, the end comment). A result with
// neither tags nor moves before it is no game. Comments and
// variations are skipped without being kept and nest without recursion, however deep.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Classes/notation/Fen.h"
#include "Classes/notation/MoveNotation.h"

struct PgnTag {
  std::string name, value;
};

struct MoveRefusal {
  int ply = 0;             // index of the refused move among the game's moves (0 = the first)
  int moveNumber = 1;      // its number as the game numbers it
  bool black = false;      // Black's move
  std::string text;        // the move as written (cut at 64 bytes)
  MoveError reason = MoveError::None;
};

// What a writer adds after one move: a mark glyph ("?!", "?", "??") glued to the move and a
// comment in braces. The reader skips both, as it skips the marks and comments of other programs.
struct MoveNote {
  std::string glyph;
  std::string comment;
};

// What the reader noted of a game beyond a refused move, as kinds (problem holds the same in words).
enum class GameProblem { OpenVariation, OpenComment, DamagedTag, TooManyTags, TagCut, TooManyMoves };

struct PgnGame {
  std::vector<PgnTag> tags;       // in file order, FEN and Format included
  std::string startFen;           // empty: the start position
  FenCounters startCounters;      // of startFen, when it has them
  std::vector<int> moves;         // from the start, as read
  std::string result = "*";       // "1-0", "0-1", "1/2-1/2" or "*"
  std::string endComment;         // the comment right before the result, if any
  std::optional<Notation> notation;     // of the first move read
  std::optional<MoveRefusal> refusal;   // the first move that did not read
  std::string problem;            // what else was wrong with the game ("" when nothing)
  std::vector<GameProblem> problemKinds;  // the same, each kind once, in the order found
  bool startRefused = false;      // its FEN did not read: no moves were played (problem says why)
  std::vector<MoveNote> notes;    // written after the moves of the same index (a reader fills none)
};

// The value of a tag (names compare exactly); nothing when the game has none.
const std::string *findTag(const PgnGame &game, std::string_view name);
// Sets a tag, replacing the first of that name or adding it at the end.
void setTag(PgnGame &game, std::string_view name, std::string_view value);
// "move 12 (black) 马８进７: illegal".
std::string describeRefusal(const MoveRefusal &refusal);

struct PgnLimits {
  size_t maxFileBytes = size_t{256} << 20;
  size_t maxTagBytes = 4096;
  size_t maxTags = 256;       // tags of one game; further ones are dropped
  int maxPlies = 10000;       // moves of one game; further ones are dropped
  size_t maxGames = 1000000;  // games of one file; the rest of the file is not read
};

// Why a file as a whole is refused, for words of the reader's own.
enum class FileRefusal { None, Unreadable, TooLarge, Binary, NothingReadable };

struct PgnFile {
  std::vector<PgnGame> games;
  std::string refusal;   // the file as a whole is refused: one line, and no games
  FileRefusal refusalKind = FileRefusal::None;  // the same, as a kind
  std::string problem;   // the file was read only in part: why ("" when it was read whole)
  std::string encoding;  // "UTF-8" or "GBK"
};

// Reads games from positions built on one board record, which lives as long as the reader.
// PreGen must be filled (PreGenInit) first.
class PgnReader {
public:
  explicit PgnReader(PgnLimits limits = {});
  ~PgnReader();
  PgnFile read(std::string_view bytes);
  // The file at path; a file that cannot be opened or is beyond the size limit is refused.
  PgnFile readFile(const std::string &path);

private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Writes games; like the reader, it keeps one board record.
class PgnWriter {
public:
  PgnWriter();
  ~PgnWriter();
  // The game up to its refusal, if any, with its moves in the given notation.
  std::string write(const PgnGame &game, Notation notation);
  // The position after every move of the game, with its counters.
  std::string finalFen(const PgnGame &game);

private:
  std::unique_ptr<PositionStruct> pos_;
};

// The value of the Format tag for a notation: "Chinese", "WXF", "ICCS", "Algebraic".
const char *formatTagValue(Notation notation);
