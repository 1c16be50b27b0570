// UTF-8 text, one code point at a time, with invalid bytes told apart instead of guessed at.
#pragma once

#include <string>
#include <string_view>

namespace utf8 {

// The code point starting at text[at], and at moved past it. An invalid, overlong, surrogate
// or truncated sequence gives false and moves at by one byte.
bool next(std::string_view text, size_t &at, char32_t &codePoint);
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
