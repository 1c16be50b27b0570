// The Wxf spelling of a move description (MoveNotation.h gives the forms).
#include "Classes/notation/NotationSpellings.h"

#include "Classes/engine/position.h"

namespace notation_detail {

namespace {


bool directionOf(char ch, int &direction) {
  switch (ch) {
    case '+': direction = 1; return true;
    case '-': direction = -1; return true;
    case '.': direction = 0; return true;
    default: return false;
  }
}

// 0 means "not a digit of the notation", so a written '0' is refused along with letters.
int digitOf(char ch) { return ch >= '1' && ch <= '9' ? ch - '0' : 0; }

// A place marker before the letter: + - for front and rear, 1 to 5 counted from the front.
bool markerOf(char ch, MoveDescription &d) {
  if (ch == '+' || ch == '-') {
    d.place = ch == '+' ? Place::Front : Place::Rear;
    return true;
  }
  if (ch >= '1' && ch <= '5') {
    d.place = Place::Index;
    // The index is kept from 0 at the front, so '1' becomes 0, and spellWxf adds the 1 back.
    d.index = ch - '1';
    return true;
  }
  return false;
}

}  // namespace

std::string spellWxf(const MoveDescription &d) {
  std::string text;
  const char letter = kPieceLetters[d.type];
  const char direction = d.direction > 0 ? '+' : d.direction < 0 ? '-' : '.';
  if (d.place == Place::File) {
    text = {letter, static_cast<char>('0' + d.file)};
  } else {
    // Each place becomes a count from the front: Rear among three pieces is index 2, written '3'.
    int index = d.place == Place::Front ? 0 : d.place == Place::Middle ? 1
              : d.place == Place::Rear ? d.count - 1 : d.index;
    char marker = d.count == 2 ? (index == 0 ? '+' : '-') : static_cast<char>('1' + index);
    // Two pieces on one file put the marker after the letter, as in "C+". With more pieces, or
    // with the file given, the marker leads: "3P", or "-P4".
    if (d.file == 0 && d.count == 2) {
      text = {letter, marker};
    } else {
      text = {marker, letter};
      if (d.file != 0) text += static_cast<char>('0' + d.file);
    }
  }
  text += direction;
  text += static_cast<char>('0' + d.target);
  return text;
}

bool parseWxf(std::string_view text, MoveDescription &d) {
  // Full-width forms, lower case and "=" for "." all read as the standard form.
  char32_t cps[5];
  int length = codePoints(text, cps, 5);
  if (length < 4) return false;
  char buffer[5];
  for (int i = 0; i < length; i++) {
    if (cps[i] >= 0x80) return false;
    char ch = static_cast<char>(cps[i]);
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
    buffer[i] = ch == '=' ? '.' : ch;
  }
  // The last two characters are the direction and target in each form, so they are read first and
  // the rest depends on the length.
  std::string_view s(buffer, static_cast<size_t>(length));
  d.target = digitOf(s.back());
  if (d.target == 0 || !directionOf(s[s.size() - 2], d.direction)) return false;
  // A failed letter leaves d.type negative; the marker form below sets it again from the second
  // character.
  if (s.size() == 4 && (d.type = pieceOfLetter(s[0])) >= 0) {
    if ((d.file = digitOf(s[1])) != 0) {
      d.place = Place::File;
      return true;
    }
    // Digits were taken as a file above, so only + or - may follow the letter here.
    return (s[1] == '+' || s[1] == '-') && markerOf(s[1], d);
  }
  if (!markerOf(s[0], d) || (d.type = pieceOfLetter(s[1])) < 0) return false;
  // Four characters are marker, letter, direction and target, as in "3P+1", and d.file is left
  // untouched. A fifth puts the file in s[2], as in "+P4+1".
  if (s.size() == 4) return true;
  d.file = digitOf(s[2]);
  return d.file != 0;
}

}  // namespace notation_detail
