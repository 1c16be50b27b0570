#include "Classes/notation/MoveNotation.h"

#include <cctype>

#include "Classes/engine/iccs.h"
#include "Classes/engine/position.h"
#include "Classes/notation/NotationSpellings.h"
#include "Classes/notation/Utf8.h"

using namespace notation_detail;

namespace {

bool equalNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); i++) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

// "h2e2", "H2-E2" as the engine's lower-case form; empty when it is not two points. Both file
// letters have one case: "E4e2" is an algebraic elephant move.
std::string iccsForm(std::string_view text) {
  if (text.size() >= 4 && (std::isupper(static_cast<unsigned char>(text[0])) != 0) !=
                              (std::isupper(static_cast<unsigned char>(text[text.size() - 2])) != 0))
    return {};
  std::string s;
  for (char ch : text) {
    if (ch == '-' && s.size() == 2) continue;
    s += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  }
  return s.size() == 4 && IccsToMove(s) != 0 ? s : std::string();
}

MoveReading readIccs(PositionStruct &pos, std::string_view text) {
  std::string s = iccsForm(text);
  if (s.empty()) return {0, MoveError::Unreadable};
  int mv = IccsToMove(s);
  int pc = pos.ucpcSquares[SRC(mv)];
  if ((pc & SIDE_TAG(pos.sdPlayer)) == 0) return {0, MoveError::NoSuchPiece};
  if (!isLegalMove(pos, mv)) return {0, MoveError::Illegal};
  return {mv, MoveError::None};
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

std::string moveText(PositionStruct &pos, int mv, Notation notation) {
  switch (notation) {
    case Notation::Chinese: return spellChinese(describeMove(pos, mv), pos.sdPlayer);
    case Notation::Wxf: return spellWxf(describeMove(pos, mv));
    case Notation::Iccs: return MoveToIccs(mv);
    case Notation::Algebraic: return writeAlgebraic(pos, mv);
  }
  return {};
}

MoveReading readMove(PositionStruct &pos, std::string_view text, Notation notation) {
  MoveDescription d;
  switch (notation) {
    case Notation::Chinese:
      return parseChinese(text, d) ? resolveMove(pos, d) : MoveReading{0, MoveError::Unreadable};
    case Notation::Wxf:
      return parseWxf(text, d) ? resolveMove(pos, d) : MoveReading{0, MoveError::Unreadable};
    case Notation::Iccs: return readIccs(pos, text);
    case Notation::Algebraic: return readAlgebraic(pos, text, 0);
  }
  return {0, MoveError::Unreadable};
}

std::optional<Notation> notationOfText(std::string_view text) {
  if (text.empty()) return std::nullopt;
  // Anything beyond ASCII that is not a full-width form of it is Chinese.
  size_t at = 0;
  while (at < text.size()) {
    char32_t cp;
    if (!utf8::next(text, at, cp)) return std::nullopt;
    if (utf8::narrow(cp) >= 0x80) return Notation::Chinese;
  }
  if (!iccsForm(text).empty()) return Notation::Iccs;
  if (wxfShape(text)) return Notation::Wxf;
  if (algebraicShape(text)) return Notation::Algebraic;
  return std::nullopt;
}
