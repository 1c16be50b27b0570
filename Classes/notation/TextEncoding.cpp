/*
 * Converts a whole byte string to UTF-8 in one growing buffer, giving the full text or nothing.
 */
#include "Classes/notation/TextEncoding.h"

#include <iconv.h>

#include <cerrno>

std::optional<std::string> convertToUtf8(std::string_view bytes, const char *encoding) {
  iconv_t converter = iconv_open("UTF-8", encoding);
  if (converter == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  // A first guess only: two-byte characters often become three bytes, so 100 bytes get 166.
  std::string out(bytes.size() * 3 / 2 + 16, '\0');
  char *in = const_cast<char *>(bytes.data());
  size_t inLeft = bytes.size();
  size_t written = 0;
  bool ok = true;
  while (inLeft > 0) {
    char *to = out.data() + written;
    size_t outLeft = out.size() - written;
    size_t status = iconv(converter, &in, &inLeft, &to, &outLeft);
    written = out.size() - outLeft;
    if (status != static_cast<size_t>(-1)) break;
    if (errno != E2BIG) {
      ok = false;  // EILSEQ or EINVAL: a sequence that is not of this encoding
      break;
    }
    // iconv has advanced in and inLeft past what it converted, so the next round resumes there; to
    // is recomputed because resizing may move the buffer.
    out.resize(out.size() * 2);
  }
  iconv_close(converter);
  if (!ok) return std::nullopt;
  out.resize(written);
  return out;
}
