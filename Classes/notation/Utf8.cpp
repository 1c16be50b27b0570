/*
 * Decodes, checks and encodes UTF-8 one code point at a time. valid walks a text by calling next
 * until a sequence fails, and append writes the byte form that next reads back.
 */
#include "Classes/notation/Utf8.h"

namespace utf8 {

bool next(std::string_view text, size_t &at, char32_t &codePoint) {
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
    // Each following byte adds six bits: E4 B8 AD goes from 0x4 to 0x138 to 0x4E2D.
    cp = (cp << 6) | (follow & 0x3F);
  }
  // The minimum catches overlong forms: C0 80 would decode to 0, which is below 0x80.
  if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    at++;
    return false;
  }
  codePoint = cp;
  at += length;
  return true;
}

bool valid(std::string_view text) {
  size_t at = 0;
  char32_t cp;
  while (at < text.size()) {
    // Plain ASCII runs are the common case of a game file.
    if (static_cast<unsigned char>(text[at]) < 0x80) {
      at++;
      continue;
    }
    // The loop condition keeps at inside the text, which next needs because it reads its first
    // byte without a check.
    if (!next(text, at, cp)) return false;
  }
  return true;
}

// The length follows from the size alone, so 0x4E2D gives E4 B8 AD. Surrogates and values above
// 0x10FFFF are not refused here; the caller must not pass them.
void append(std::string &out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

}  // namespace utf8
