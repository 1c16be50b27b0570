// UTF-8 text, one code point at a time, with invalid bytes told apart instead of guessed at.
#pragma once

#include <string>
#include <string_view>

namespace utf8 {

// The code point starting at text[at], and at moved past it. An invalid, overlong, surrogate
// or truncated sequence gives false and moves at by one byte.
inline bool next(std::string_view text, size_t &at, char32_t &codePoint) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  unsigned char lead = byte(at);
  if (lead < 0x80) {
    codePoint = lead;
    at++;
    return true;
  }
  int length;
  char32_t cp, minimum;
  if ((lead & 0xE0) == 0xC0) {
    length = 2, cp = lead & 0x1F, minimum = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, cp = lead & 0x0F, minimum = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, cp = lead & 0x07, minimum = 0x10000;
  } else {
    at++;
    return false;
  }
  if (at + length > text.size()) {
    at++;
    return false;
  }
  for (int i = 1; i < length; i++) {
    unsigned char follow = byte(at + i);
    if ((follow & 0xC0) != 0x80) {
      at++;
      return false;
    }
    cp = (cp << 6) | (follow & 0x3F);
  }
  if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    at++;
    return false;
  }
  codePoint = cp;
  at += length;
  return true;
}

// Whether all of text is valid UTF-8.
bool valid(std::string_view text);
void append(std::string &out, char32_t codePoint);
// Full-width ASCII (U+FF01 to U+FF5E) and the ideographic space as their ASCII forms.
inline char32_t narrow(char32_t codePoint) {
  if (codePoint >= 0xFF01 && codePoint <= 0xFF5E) return codePoint - 0xFF01 + 0x21;
  if (codePoint == 0x3000) return U' ';
  return codePoint;
}

}  // namespace utf8
