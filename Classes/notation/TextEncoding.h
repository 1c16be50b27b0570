// Bytes of another encoding as UTF-8, through the C library's iconv.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// The bytes converted from the named encoding (e.g. "GB18030"); nothing when the converter is
// missing or any byte sequence is not valid in that encoding (no byte is dropped or guessed).
std::optional<std::string> convertToUtf8(std::string_view bytes, const char *encoding);
