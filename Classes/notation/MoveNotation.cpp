/*
 * Writes a move as text in one of four notations and reads it back, dispatching on the notation.
 * Chinese and Wxf texts are parsed into a shared description that is then resolved on the board;
 * Iccs and algebraic texts take their own routes. Reading and playing share one path and differ
 * only in a flag. The notation of a text can also be told from its shape, by trying the forms in a
 * fixed order.
 */
#include "Classes/notation/MoveNotation.h"

#include <cctype>
#include <string>

#include "Classes/engine/iccs.h"
#include "Classes/engine/position.h"
#include "Classes/notation/NotationSpellings.h"
#include "Classes/notation/Utf8.h"

using namespace notation_detail;

namespace {

bool equalNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); i++) {
    // The casts matter: tolower is undefined for a negative char other than EOF, and bytes of
    // UTF-8 text can be negative.
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

// The move code of "h2e2", "H2-E2"; 0 when the text is not two points. Both file letters have
// one case: "E4e2" is an algebraic elephant move.
int iccsMove(std::string_view text) {
  if (text.size() == 5 && text[2] == '-') {
    char joined[4] = {text[0], text[1], text[3], text[4]};
    // The joined text has four characters, so this recursion goes only one level deep.
    return iccsMove(std::string_view(joined, 4));
  }
  if (text.size() != 4) return 0;
  bool upper = text[0] >= 'A' && text[0] <= 'I';
  if (upper != (text[2] >= 'A' && text[2] <= 'I')) return 0;
  char lower[4] = {text[0], text[1], text[2], text[3]};
  if (upper) {
    lower[0] = static_cast<char>(lower[0] - 'A' + 'a');
    lower[2] = static_cast<char>(lower[2] - 'A' + 'a');
  }
  return IccsToMove(std::string_view(lower, 4));
}

MoveReading readIccs(PositionStruct &pos, std::string_view text, bool play) {
  int mv = iccsMove(text);
  if (mv == 0) return {0, MoveError::Unreadable};
  int pc = pos.ucpcSquares[SRC(mv)];
  // Catches an empty source square as well as an enemy piece, as neither carries the mover's side
  // bit.
  if ((pc & SIDE_TAG(pos.sdPlayer)) == 0) return {0, MoveError::NoSuchPiece};
  return chooseMove(pos, &mv, 1, play);
}

bool wxfShape(std::string_view text) {
  MoveDescription d;
  return parseWxf(text, d);
}

}  // namespace

const char *notationName(Notation notation) {
  switch (notation) {
    case Notation::Chinese: return "chinese";
    case Notation::Wxf: return "wxf";
    case Notation::Iccs: return "iccs";
    case Notation::Algebraic: return "algebraic";
  }
  return "";
}

std::optional<Notation> notationFromName(std::string_view name) {
  for (Notation notation : kNotations) {
    if (equalNoCase(name, notationName(notation))) return notation;
  }
  return std::nullopt;
}

const char *moveErrorText(MoveError error) {
  switch (error) {
    case MoveError::None: return "";
    case MoveError::Unreadable: return "unreadable";
    case MoveError::NoSuchPiece: return "no such piece";
    case MoveError::Ambiguous: return "ambiguous";
    case MoveError::Illegal: return "illegal";
  }
  return "";
}

// Call this before mv is made on pos: the descriptions read the moving piece from its source
// square and count its neighbours there.
std::string moveText(PositionStruct &pos, int mv, Notation notation) {
  switch (notation) {
    case Notation::Chinese: return spellChinese(describeMove(pos, mv), pos.sdPlayer);
    case Notation::Wxf: return spellWxf(describeMove(pos, mv));
    case Notation::Iccs: return MoveToIccs(mv);
    case Notation::Algebraic: return writeAlgebraic(pos, mv);
  }
  return {};
}

namespace {

MoveReading read(PositionStruct &pos, std::string_view text, Notation notation, bool play) {
  MoveDescription d;
  switch (notation) {
    case Notation::Chinese:
      return parseChinese(text, d) ? resolveMove(pos, d, play) : MoveReading{0, MoveError::Unreadable};
    case Notation::Wxf:
      return parseWxf(text, d) ? resolveMove(pos, d, play) : MoveReading{0, MoveError::Unreadable};
    case Notation::Iccs: return readIccs(pos, text, play);
    case Notation::Algebraic: return readAlgebraic(pos, text, 0, play);
  }
  return {0, MoveError::Unreadable};
}

}  // namespace

MoveReading readMove(PositionStruct &pos, std::string_view text, Notation notation) {
  return read(pos, text, notation, false);
}

MoveReading playMove(PositionStruct &pos, std::string_view text, Notation notation) {
  return read(pos, text, notation, true);
}

std::optional<Notation> notationOfText(std::string_view text) {
  if (text.empty()) return std::nullopt;
  // Anything beyond ASCII that is not a full-width form of it is Chinese.
  size_t at = 0;
  while (at < text.size()) {
    char32_t cp;
    if (!utf8::next(text, at, cp)) return std::nullopt;
    // The first such character settles the answer, so damaged bytes after it go unnoticed, while
    // damage before it gives no notation. A full-width Ｃ２．５ narrows to ASCII and goes on to the
    // tests below.
    if (utf8::narrow(cp) >= 0x80) return Notation::Chinese;
  }
  // The order decides for a text with more than one reading: two points count as Iccs before the
  // algebraic test sees them.
  if (iccsMove(text) != 0) return Notation::Iccs;
  if (wxfShape(text)) return Notation::Wxf;
  if (algebraicShape(text)) return Notation::Algebraic;
  return std::nullopt;
}

std::string traditionalChinese(std::string_view text) {
  static const std::pair<std::string_view, std::string_view> kTraditional[] = {
      {"帅", "帥"}, {"将", "將"}, {"车", "車"}, {"马", "馬"}, {"进", "進"}, {"后", "後"}};
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    bool replaced = false;
    for (const auto &[simplified, traditional] : kTraditional) {
      // Matching at every byte offset works because no UTF-8 character begins inside another. Near
      // the end compare sees fewer bytes and so finds no match.
      if (text.compare(i, simplified.size(), simplified) == 0) {
        out += traditional;
        i += simplified.size();
        replaced = true;
        break;
      }
    }
    // Other characters are copied byte by byte and come through whole.
    if (!replaced) out += text[i++];
  }
  return out;
}
