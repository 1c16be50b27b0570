// Writing game files (Pgn.h).
#include "Classes/engine/position.h"
#include "Classes/notation/Pgn.h"

namespace {

// Counted in bytes, so a Chinese character in UTF-8 uses three.
constexpr size_t kLineBytes = 80;
// Written first and in this order, with a placeholder when the game lacks the tag.
const char *const kRoster[] = {"Event", "Site", "Date", "Round", "Red", "Black"};

std::string tagLine(std::string_view name, std::string_view value) {
  std::string line = "[" + std::string(name) + " \"";
  for (char ch : value) {
    if (ch == '"' || ch == '\\') line += '\\';
    // The reader ends a value at a line feed and would call the tag damaged, so line breaks become
    // spaces.
    if (ch == '\n' || ch == '\r') ch = ' ';
    line += ch;
  }
  return line + "\"]\n";
}

// Names write() puts out itself; the loop over the remaining tags skips them, or they would appear
// twice.
bool writtenApart(const std::string &name) {
  for (const char *roster : kRoster) {
    if (name == roster) return true;
  }
  return name == "Result" || name == "FEN" || name == "SetUp" || name == "Format";
}

// Words joined by spaces into lines of at most kLineBytes (a longer word stands alone).
class Lines {
public:
  void add(const std::string &word) {
    // The 1 is the joining space. A comment is passed as one word, so it is not broken at its own
    // spaces.
    if (!line_.empty() && line_.size() + 1 + word.size() > kLineBytes) {
      text_ += line_ + "\n";
      line_.clear();
    }
    if (!line_.empty()) line_ += ' ';
    line_ += word;
  }
  std::string done() { return line_.empty() ? text_ : text_ + line_ + "\n"; }

private:
  std::string text_, line_;
};

// A comment in braces; a closing brace inside it would end it early and stands as ")".
std::string commentText(const std::string &text) {
  std::string comment;
  for (char ch : text) comment += ch == '}' ? ')' : ch;
  return "{" + comment + "}";
}

}  // namespace

PgnWriter::PgnWriter() : pos_(std::make_unique<PositionStruct>()) {}
PgnWriter::~PgnWriter() = default;

// The start of the game on pos; false when its FEN does not read (then it has no moves to write).
static bool startGame(PositionStruct &pos, const PgnGame &game) {
  const std::string *fenTag = findTag(game, "FEN");
  // startFen is empty although a FEN tag exists: playing on the standard start instead would give
  // the moves a wrong board.
  if (game.startFen.empty() && fenTag != nullptr && !fenTag->empty()) return false;
  if (game.startFen.empty()) {
    pos.FromFen(cszStartFen);
    return true;
  }
  FenCounters counters;
  std::string error;
  return readFen(game.startFen, pos, counters, error);
}

std::string PgnWriter::write(const PgnGame &game, Notation notation) {
  std::string out;
  for (const char *name : kRoster) {
    const std::string *value = findTag(game, name);
    out += tagLine(name, value != nullptr ? *value : std::string(name) == "Date" ? "????.??.??" : "?");
  }
  out += tagLine("Result", game.result);
  // A FEN that did not read is written as it stood, so that converting keeps it.
  const std::string *fenTag = findTag(game, "FEN");
  if (!game.startFen.empty()) {
    out += tagLine("FEN", game.startFen);
    out += tagLine("SetUp", "1");
  } else if (fenTag != nullptr && !fenTag->empty()) {
    out += tagLine("FEN", *fenTag);
    out += tagLine("SetUp", "1");
  }
  // Names the notation written now; the game's own Format tag is skipped below.
  out += tagLine("Format", formatTagValue(notation));
  for (const PgnTag &tag : game.tags) {
    if (!writtenApart(tag.name)) out += tagLine(tag.name, tag.value);
  }
  out += "\n";
  Lines lines;
  if (startGame(*pos_, game)) {
    int number = game.startCounters.moveNumber > 0 ? game.startCounters.moveNumber : 1;
    bool first = true;
    for (size_t ply = 0; ply < game.moves.size(); ply++) {
      const int mv = game.moves[ply];
      if (pos_->sdPlayer == 0) {
        lines.add(std::to_string(number) + ".");
      } else if (first) {
        // Only for a game that starts with Black: from move 5 it reads "5... move 6. move move".
        lines.add(std::to_string(number) + "...");
      }
      first = false;
      if (pos_->nMoveNum >= MAX_MOVE_NUM - 1) pos_->SetIrrev();
      // notes may be shorter than moves; the moves beyond it have no glyph or comment.
      const MoveNote *note = ply < game.notes.size() ? &game.notes[ply] : nullptr;
      // Must precede MakeMove(), because the text is formed on the position before the move.
      lines.add(moveText(*pos_, mv, notation) + (note != nullptr ? note->glyph : std::string()));
      if (note != nullptr && !note->comment.empty()) lines.add(commentText(note->comment));
      // Raised after Black's move, while sdPlayer still names the mover.
      if (pos_->sdPlayer == 1) number++;
      pos_->MakeMove(mv);
    }
  }
  // Right before the result, where the reader looks for the end comment.
  if (!game.endComment.empty()) lines.add(commentText(game.endComment));
  lines.add(game.result);
  return out + lines.done() + "\n";
}

std::string PgnWriter::finalFen(const PgnGame &game) {
  if (!startGame(*pos_, game)) return {};
  FenCounters counters;
  // A counter the FEN did not give falls back to 0 quiet plies and move 1.
  counters.quietPlies = game.startCounters.quietPlies >= 0 ? game.startCounters.quietPlies : 0;
  counters.moveNumber = game.startCounters.moveNumber > 0 ? game.startCounters.moveNumber : 1;
  for (int mv : game.moves) {
    if (pos_->nMoveNum >= MAX_MOVE_NUM - 1) pos_->SetIrrev();
    // Read before MakeMove(), after which the target square holds the moving piece. A capture
    // resets the quiet count to 0; other moves add one.
    bool capture = pos_->ucpcSquares[DST(mv)] != 0;
    if (pos_->sdPlayer == 1) counters.moveNumber++;
    pos_->MakeMove(mv);
    counters.quietPlies = capture ? 0 : counters.quietPlies + 1;
  }
  return writeFen(*pos_, counters);
}
