// Reading game files (Pgn.h): bytes to text, text to tags and move texts, move texts to moves.
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "Classes/engine/position.h"
#include "Classes/notation/NotationSpellings.h"
#include "Classes/notation/Pgn.h"
#include "Classes/notation/TextEncoding.h"
#include "Classes/notation/Utf8.h"

namespace {

constexpr size_t kMaxKeptText = 64;        // a refused move's text
constexpr size_t kMaxKeptComment = 1024;   // the end comment
// A longer name is not cut: it makes the whole tag line count as damaged.
constexpr size_t kMaxTagName = 64;

// The text as valid UTF-8 of at most limit bytes: bad bytes become U+FFFD, control characters
// other than tab and line feed become "?" (a hostile file cannot steer a terminal), the cut falls
// between code points.
std::string keptText(std::string_view text, size_t limit) {
  std::string out;
  size_t at = 0;
  while (at < text.size()) {
    size_t start = at;
    char32_t cp;
    std::string piece;
    if (utf8::next(text, at, cp)) {
      bool control = (cp < 0x20 && cp != U'\t' && cp != U'\n') || (cp >= 0x7F && cp < 0xA0);
      piece.assign(control ? std::string_view("?") : text.substr(start, at - start));
    } else {
      utf8::append(piece, 0xFFFD);
    }
    // Tested for the whole piece: a three-byte character that would pass the limit by one byte is
    // left out entirely, and the text ends there.
    if (out.size() + piece.size() > limit) break;
    out += piece;
  }
  return out;
}

// What a file's bytes look like when they are not all valid UTF-8: mostly UTF-8 with a few bad
// bytes (read as UTF-8), or another encoding.
bool mostlyUtf8(std::string_view bytes) {
  size_t at = 0, good = 0, bad = 0;
  char32_t cp;
  while (at < bytes.size()) {
    if (static_cast<unsigned char>(bytes[at]) < 0x80) {
      at++;
      continue;
    }
    if (utf8::next(bytes, at, cp)) {
      good++;
    } else {
      bad++;
    }
  }
  // ASCII counts for neither side. Nine good sequences against two bad bytes pass (9 > 8), eight
  // against two do not.
  return good > 4 * bad;
}

bool space(char ch) { return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n' || ch == '\f' || ch == '\v'; }

// The result a token stands for, or nothing.
const char *resultOf(std::string_view token) {
  using namespace std::string_view_literals;
  // Keys match only as a whole token. Sizes are in bytes: 红方胜 takes nine, the longest key, which
  // sets the limit tested below.
  static constexpr std::pair<std::string_view, const char *> results[] = {
      {"1-0"sv, "1-0"}, {"0-1"sv, "0-1"}, {"1/2-1/2"sv, "1/2-1/2"}, {"½-½"sv, "1/2-1/2"}, {"*"sv, "*"},
      {"红胜"sv, "1-0"}, {"红方胜"sv, "1-0"}, {"紅勝"sv, "1-0"}, {"黑胜"sv, "0-1"}, {"黑方胜"sv, "0-1"},
      {"黑勝"sv, "0-1"}, {"和棋"sv, "1/2-1/2"}, {"和局"sv, "1/2-1/2"}};
  // Moves are four characters or more, results at most three (or seven for the draw).
  if (token.size() > 9 || token.empty()) return nullptr;
  for (const auto &[text, result] : results) {
    if (token == text) return result;
  }
  return nullptr;
}

bool markChar(char32_t cp) {
  return cp == U'!' || cp == U'?' || cp == U'+' || cp == U'#' || cp == U'！' || cp == U'？';
}

// A move's text and the notation its shape shows (none when it fits none).
struct ScannedMove {
  // A view into the text given to Scanner, so that text must stay alive until the moves are
  // played.
  std::string_view text;
  std::optional<Notation> notation;
};

// One game as scanned: its tags and the texts of its moves, not yet played.
struct ScannedGame {
  PgnGame game;
  std::vector<ScannedMove> moveTexts;
  // Set at the first move past maxPlies, so the note about it is built once.
  bool droppedMoves = false;
  // finish() discards such a game, so a result standing alone yields none.
  bool empty() const { return game.tags.empty() && moveTexts.empty(); }
};

// Walks the text once. Tags and move texts gather in current_, and finish() hands that over to
// games_ at a result, at a tag line following moves, or at the end of the text. scan() moves the
// games out, so it serves for one call.
class Scanner {
public:
  Scanner(std::string_view text, const PgnLimits &limits) : text_(text), limits_(limits) {}

  std::vector<ScannedGame> scan() {
    bool lineStart = true;
    while (at_ < text_.size() && !full_) {
      char ch = text_[at_];
      if (ch == '\n') {
        lineStart = true;
        at_++;
        continue;
      }
      if (space(ch)) {
        // Blanks leave lineStart as it is, so an indented "[" or "%" still counts as standing at
        // the start of its line.
        at_++;
        continue;
      }
      bool atLineStart = lineStart;
      lineStart = false;
      if (atLineStart && ch == '%') {
        skipLine();
      } else if (ch == '{') {
        // Comes before the test of depth_, so a parenthesis inside a comment neither opens nor
        // closes a variation.
        comment();
      } else if (ch == ';') {
        skipLine();
      } else if (ch == '(') {
        depth_++;
        at_++;
      } else if (ch == ')') {
        if (depth_ > 0) depth_--;
        at_++;
      } else if (depth_ > 0) {
        // Searches from at_ + 1 because the character here may be a separator itself, such as "$",
        // and at_ would then not advance.
        at_ = tokenEnd(at_ + 1);
      } else if (ch == '[' && (atLineStart || current_.moveTexts.empty())) {
        // A tag line after moves starts the next game even when the last one had no result.
        if (!current_.moveTexts.empty()) finish();
        tag();
      } else if (ch == '[') {
        // Brackets inside the moves ("[%clk 0:05:00]") are no tag: skipped to their end.
        while (at_ < text_.size() && text_[at_] != ']' && text_[at_] != '\n') at_++;
        if (at_ < text_.size() && text_[at_] == ']') at_++;
      } else if (ch == '$' || ch == '!' || ch == '?') {
        // Drops move marks and numeric codes: for "$14" the search starts after the "$", itself a
        // separator, and runs over the digits.
        at_ = tokenEnd(at_ + 1);
      } else {
        size_t end = tokenEnd(at_);
        token(text_.substr(at_, end - at_));
        at_ = end;
      }
    }
    // Noted before finish(), which gives current_ away.
    if (depth_ > 0 && !full_) note(GameProblem::OpenVariation, "a variation is not closed");
    finish();
    return std::move(games_);
  }

  // Why the file was read only in part, "" when it was read whole.
  const std::string &problem() const { return problem_; }

private:
  size_t tokenEnd(size_t from) const {
    // Built once, on the first call. "!" and "?" end a token, so "h2e2!?" yields "h2e2" and the
    // marks are skipped by scan(). A dot does not, so "1.h2e2" arrives whole and splitMoves()
    // takes it apart.
    static const auto separators = [] {
      std::array<bool, 256> table{};
      for (unsigned char ch : std::string_view(" \t\r\n\f\v{}();[$!?")) table[ch] = true;
      return table;
    }();
    while (from < text_.size() && !separators[static_cast<unsigned char>(text_[from])]) from++;
    return from;
  }

  void skipLine() {
    while (at_ < text_.size() && text_[at_] != '\n') at_++;
  }

  // Records a kind once per game and joins the texts with "; ". A text already contained in the
  // problem is not added again, so two damaged tag lines read as one.
  void note(GameProblem kind, const std::string &problem) {
    std::vector<GameProblem> &kinds = current_.game.problemKinds;
    if (std::find(kinds.begin(), kinds.end(), kind) == kinds.end()) kinds.push_back(kind);
    std::string &p = current_.game.problem;
    if (p.find(problem) != std::string::npos) return;
    if (!p.empty()) p += "; ";
    p += problem;
  }

  void comment() {
    size_t end = text_.find('}', at_ + 1);
    if (end == std::string_view::npos) {
      note(GameProblem::OpenComment, "a comment is not closed");
      // at_ then ends one past the text's size, which the loop in scan() takes as the end.
      end = text_.size();
    }
    // Kept only outside variations. It becomes the end comment if a result is the next token;
    // token() drops it at other tokens.
    if (depth_ == 0) pendingComment_ = text_.substr(at_ + 1, end - at_ - 1);
    at_ = end + 1;
  }

  // Reads [Name "value"] with a local index and moves at_ only once the outcome is known: past the
  // "]" for a well-formed tag, to the end of the line for a damaged one.
  void tag() {
    size_t i = at_ + 1;
    auto skipSpaces = [&] {
      while (i < text_.size() && (text_[i] == ' ' || text_[i] == '\t')) i++;
    };
    skipSpaces();
    size_t nameStart = i;
    while (i < text_.size() && !space(text_[i]) && text_[i] != '"' && text_[i] != ']') i++;
    std::string_view name = text_.substr(nameStart, i - nameStart);
    skipSpaces();
    std::string value;
    bool ok = !name.empty() && name.size() <= kMaxTagName && i < text_.size() && text_[i] == '"';
    bool cut = false;
    if (ok) {
      i++;
      while (i < text_.size() && text_[i] != '"' && text_[i] != '\n') {
        char ch = text_[i];
        // A backslash escapes only a quote or another backslash; before other characters it stays
        // in the value. This undoes what tagLine() in the writer does.
        if (ch == '\\' && i + 1 < text_.size() && (text_[i + 1] == '"' || text_[i + 1] == '\\')) ch = text_[++i];
        if (value.size() < limits_.maxTagBytes) {
          value += ch;
        } else {
          // Reading goes on past the limit to find the closing quote; only the excess bytes are
          // lost.
          cut = true;
        }
        i++;
      }
      ok = i < text_.size() && text_[i] == '"';
      if (ok) {
        i++;
        skipSpaces();
        ok = i < text_.size() && text_[i] == ']';
      }
    }
    if (!ok) {
      note(GameProblem::DamagedTag, "a damaged tag line");
      skipLine();
      return;
    }
    // Tested after parsing, so that i stands on the "]" and scanning can resume behind the dropped
    // tag.
    if (current_.game.tags.size() >= limits_.maxTags) {
      note(GameProblem::TooManyTags, "more than " + std::to_string(limits_.maxTags) + " tags: the rest is dropped");
      at_ = i + 1;
      return;
    }
    if (cut) note(GameProblem::TagCut, "the value of tag " + keptText(name, kMaxTagName) + " is cut at " +
                  std::to_string(limits_.maxTagBytes) + " bytes");
    // A cut value may end inside a code point; keptText ends it between two.
    current_.game.tags.push_back({keptText(name, kMaxTagName), keptText(value, limits_.maxTagBytes)});
    at_ = i + 1;
  }

  void token(std::string_view token) {
    // Results are tried first, since splitMoves() would take the "1" of "1-0" for a digit run and
    // keep the token as a move text.
    if (const char *result = resultOf(token)) {
      current_.game.result = result;
      // In "{Red resigns} 1-0" the comment is still pending here and becomes the end comment.
      current_.game.endComment = keptText(pendingComment_, kMaxKeptComment);
      finish();
      return;
    }
    pendingComment_ = {};
    splitMoves(token);
  }

  void addMove(std::string_view text, std::optional<Notation> notation) {
    if (static_cast<int>(current_.moveTexts.size()) >= limits_.maxPlies) {
      if (!current_.droppedMoves) {
        note(GameProblem::TooManyMoves, "more than " + std::to_string(limits_.maxPlies) + " moves: the rest is dropped");
        current_.droppedMoves = true;
      }
      return;
    }
    current_.moveTexts.push_back({text, notation});
  }

  // A run of characters may hold move numbers and several moves glued together.
  void splitMoves(std::string_view s) {
    while (!s.empty()) {
      // Digits are a move number only when a stop follows: "12.h2e2" leaves "h2e2", and
      // "12...h9g7" loses all three dots. Without a stop the digits stay and the text is tried as
      // a move below.
      if (s[0] >= '0' && s[0] <= '9') {
        size_t digits = 0;
        while (digits < s.size() && s[digits] >= '0' && s[digits] <= '9') digits++;
        std::string_view rest = s.substr(digits);
        if (rest.empty()) return;  // a number standing alone
        size_t numberEnd = 0;
        while (numberEnd < rest.size() && rest[numberEnd] == '.') numberEnd++;
        for (std::string_view stop : {"…", "。", "、"}) {
          while (rest.substr(numberEnd).substr(0, stop.size()) == stop) numberEnd += stop.size();
        }
        if (numberEnd > 0) {
          s = rest.substr(numberEnd);
          continue;
        }
      }
      // Dots without a number, as in "1. ... h9g7".
      if (s[0] == '.') {
        s.remove_prefix(1);
        continue;
      }
      size_t at = 0;
      char32_t cp;
      bool decoded = utf8::next(s, at, cp);
      // A character that narrow() brings below 0x80 stays on the path for ASCII notations below.
      if (!decoded || utf8::narrow(cp) >= 0x80) {
        // Chinese moves are four characters each.
        size_t end = 0;
        bool readable = decoded;
        // Bad bytes are taken along and only clear readable. The text is then kept without a
        // notation, so play() refuses it at its ply instead of skipping a move unnoticed.
        for (int n = 0; n < 4 && end < s.size(); n++) readable &= utf8::next(s, end, cp);
        addMove(s.substr(0, end), readable ? std::optional<Notation>(Notation::Chinese) : std::nullopt);
        s.remove_prefix(end);
        // Drops marks glued to the move, so the next one starts on its own first character.
        while (!s.empty()) {
          size_t next = 0;
          if (!utf8::next(s, next, cp) || !markChar(cp)) break;
          s.remove_prefix(next);
        }
        continue;
      }
      if (std::optional<Notation> whole = notationOfText(s)) {
        addMove(s, whole);
        return;
      }
      size_t taken = 0;
      std::optional<Notation> notation;
      // Five bytes before four: with "a9a10" at the front, taking four could read "a9a1" and leave
      // a "0" behind. The full length was tried above, hence the strict comparison.
      for (size_t length : {5, 4}) {
        if (length < s.size() && (notation = notationOfText(s.substr(0, length)))) {
          taken = length;
          break;
        }
      }
      if (taken == 0) {
        // The whole remainder becomes one move text without a notation. Moves split off before it
        // stay, and play() stops here with a refusal.
        addMove(s, std::nullopt);
        return;
      }
      addMove(s.substr(0, taken), notation);
      s.remove_prefix(taken);
    }
  }

  // Closes the current game. full_ is set only when a further non-empty game turns up, so a file
  // with exactly maxGames games reports no problem.
  void finish() {
    if (!current_.empty() && !full_) {
      if (games_.size() == limits_.maxGames) {
        full_ = true;
        problem_ = "more than " + std::to_string(limits_.maxGames) + " games: the rest of the file is not read";
      } else {
        games_.push_back(std::move(current_));
      }
    }
    // A moved-from game has no dependable content, so a fresh one takes its place.
    current_ = ScannedGame();
    pendingComment_ = {};
  }

  std::string_view text_;
  // A reference: the limits must outlive the scanner.
  const PgnLimits &limits_;
  size_t at_ = 0;
  int depth_ = 0;
  std::string_view pendingComment_;
  bool full_ = false;  // maxGames games are read
  std::string problem_;
  ScannedGame current_;
  std::vector<ScannedGame> games_;
};

// Where the ranks of a game's algebraic moves start: 0, 1, or -1 when the moves do not say.
int algebraicRankBase(const std::vector<ScannedMove> &moves) {
  bool zero = false;
  for (const ScannedMove &move : moves) {
    if (move.notation != Notation::Algebraic) continue;
    std::string_view text = move.text;
    for (size_t i = 1; i < text.size(); i++) {
      bool afterFile = text[i - 1] >= 'a' && text[i - 1] <= 'i';
      if (!afterFile) continue;
      // A rank of 10 settles it at once, even after a zero was seen. In "h2h10" the "10" follows
      // the second "h" and gives 1; "a0a1" gives 0 unless some move in the game shows a 10.
      if (text.substr(i, 2) == "10") return 1;
      if (text[i] == '0') zero = true;
    }
  }
  return zero ? 0 : -1;
}

}  // namespace

struct PgnReader::Impl {
  PgnLimits limits;
  // One board for all games; start() sets it up anew for each play().
  std::unique_ptr<PositionStruct> pos = std::make_unique<PositionStruct>();

  // Plays the scanned moves on the game's start position; false when the start is refused.
  bool start(PgnGame &game) {
    // An empty FEN tag counts as none and gives the standard start.
    if (const std::string *fen = findTag(game, "FEN"); fen != nullptr && !fen->empty()) {
      std::string error;
      if (!readFen(*fen, *pos, game.startCounters, error)) {
        // The refused FEN goes before the scanner's notes. play() then leaves without a move
        // refusal, so read() makes no second attempt and this text is added once.
        game.problem = "FEN refused: " + error + (game.problem.empty() ? "" : "; " + game.problem);
        game.startRefused = true;
        return false;
      }
      game.startFen = *fen;
    } else {
      pos->FromFen(cszStartFen);
    }
    return true;
  }

  // Plays up to the first move that fails and keeps those before it. The fields reset first are
  // the ones a second call with another rankBase must not inherit.
  void play(ScannedGame &scanned, int rankBase) {
    PgnGame &game = scanned.game;
    game.moves.clear();
    game.refusal.reset();
    game.notation.reset();
    if (!start(game)) return;
    const int firstSide = pos->sdPlayer;
    const int firstNumber = game.startCounters.moveNumber > 0 ? game.startCounters.moveNumber : 1;
    for (size_t i = 0; i < scanned.moveTexts.size(); i++) {
      std::string_view text = scanned.moveTexts[i].text;
      // A game longer than the roll-back list: the history restarts, the position stays.
      if (pos->nMoveNum >= MAX_MOVE_NUM - 1) pos->SetIrrev();
      std::optional<Notation> notation = scanned.moveTexts[i].notation;
      // Stands unchanged for a text without a notation, which is thus refused as unreadable.
      MoveReading reading{0, MoveError::Unreadable};
      if (notation == Notation::Algebraic) {
        // This call and playMove() must also make the move on pos: nothing else here advances the
        // board for the next text.
        reading = notation_detail::readAlgebraic(*pos, text, rankBase, true);
      } else if (notation) {
        reading = playMove(*pos, text, *notation);
      }
      if (reading.error != MoveError::None) {
        MoveRefusal refusal;
        refusal.ply = static_cast<int>(i);
        // Counts half-moves from Red's turn in the first move number. If Black starts at move 5, i
        // = 0 gives 1: Black, move 5; i = 1 gives 2: Red, move 6.
        int plies = firstSide + static_cast<int>(i);
        refusal.black = plies % 2 == 1;
        refusal.moveNumber = firstNumber + plies / 2;
        refusal.text = keptText(text, kMaxKeptText);
        refusal.reason = reading.error;
        game.refusal = refusal;
        return;
      }
      // The game's notation is that of its first accepted move; later moves may use others.
      if (!game.notation) game.notation = notation;
      game.moves.push_back(reading.mv);
    }
  }
};

PgnReader::PgnReader(PgnLimits limits) : impl_(std::make_unique<Impl>()) { impl_->limits = limits; }
PgnReader::~PgnReader() = default;

// Refuses by size and by NUL bytes first, then settles the encoding, scans the whole text and
// plays each game. A move or FEN that fails is recorded in its game and does not refuse the file.
PgnFile PgnReader::read(std::string_view bytes) {
  PgnFile file;
  file.encoding = "UTF-8";
  if (bytes.size() > impl_->limits.maxFileBytes) {
    file.refusal = "not read: larger than " + std::to_string(impl_->limits.maxFileBytes) + " bytes";
    file.refusalKind = FileRefusal::TooLarge;
    return file;
  }
  // UTF-16 text with ASCII characters in it ends here too, as it holds NUL bytes.
  if (bytes.find('\0') != std::string_view::npos) {
    file.refusal = "not a game file: it holds binary data";
    file.refusalKind = FileRefusal::Binary;
    return file;
  }
  // Left in, the byte order mark would reach the scanner as a move text ahead of the first tag.
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
  std::string converted;
  std::string_view text = bytes;
  if (!utf8::valid(bytes) && !mostlyUtf8(bytes)) {
    // If the conversion fails, the bytes are scanned as they are, and keptText() replaces the bad
    // ones in whatever is kept.
    if (std::optional<std::string> gbk = convertToUtf8(bytes, "GB18030")) {
      // Must live to the end of the function: the scanned moves are views into it.
      converted = std::move(*gbk);
      text = converted;
      file.encoding = "GBK";
    }
  }
  Scanner scanner(text, impl_->limits);
  std::vector<ScannedGame> scanned = scanner.scan();
  file.problem = scanner.problem();
  bool anything = false;
  for (ScannedGame &game : scanned) {
    if (!game.game.tags.empty()) anything = true;
    for (const ScannedMove &move : game.moveTexts) {
      // Ordinary prose also yields move texts, so only one with a recognised notation counts.
      if (move.notation) anything = true;
    }
  }
  if (!anything) {
    file.refusal = "not a game file: nothing in it reads as a tag or a move";
    file.refusalKind = FileRefusal::NothingReadable;
    return file;
  }
  for (ScannedGame &game : scanned) {
    int rankBase = algebraicRankBase(game.moveTexts);
    // An unknown base is tried as 0 first.
    impl_->play(game, rankBase < 0 ? 0 : rankBase);
    if (rankBase < 0 && game.game.refusal) {
      // Ranks the moves do not tell: keep the numbering that reads further.
      std::vector<int> moves = game.game.moves;
      std::optional<MoveRefusal> refusal = game.game.refusal;
      std::optional<Notation> notation = game.game.notation;
      impl_->play(game, 1);
      // The second attempt stays only if it has no refusal or a later one: stops at ply 6 and then
      // 10 keep base 1, and a tie keeps base 0. Refused games without algebraic moves come here
      // too; the base does not touch them, so they tie.
      if (game.game.refusal && game.game.refusal->ply <= refusal->ply) {
        game.game.moves = std::move(moves);
        game.game.refusal = refusal;
        game.game.notation = notation;
      }
    }
    file.games.push_back(std::move(game.game));
  }
  return file;
}

PgnFile PgnReader::readFile(const std::string &path) {
  PgnFile file;
  std::error_code error;
  auto size = std::filesystem::file_size(path, error);
  if (error) {
    file.refusal = "cannot read " + path + ": " + error.message();
    file.refusalKind = FileRefusal::Unreadable;
    return file;
  }
  // Checked before the buffer is allocated, so an oversized file costs no memory.
  if (size > impl_->limits.maxFileBytes) {
    file.refusal = "not read: larger than " + std::to_string(impl_->limits.maxFileBytes) + " bytes";
    file.refusalKind = FileRefusal::TooLarge;
    return file;
  }
  std::ifstream in(path, std::ios::binary);
  std::string bytes(size, '\0');
  // A file that shrank since its size was taken gives a short read, which fails here. An empty
  // file passes and is refused by read().
  if (!in || !in.read(bytes.data(), static_cast<std::streamsize>(size))) {
    file.refusal = "cannot read " + path;
    file.refusalKind = FileRefusal::Unreadable;
    return file;
  }
  return read(bytes);
}
