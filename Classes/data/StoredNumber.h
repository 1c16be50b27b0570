// Reading the decimal numbers the profile keeps as texts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace stored_number {

// The leading decimal integer of a text ("-" allowed), or nothing when the text does not begin
// with one or it does not fit in 64 bits.
std::optional<long long> leadingInteger(const std::string& text);

// The leading unsigned decimal number of a text (it must begin with a digit), or nothing when
// there is none or it does not fit in 32 bits.
std::optional<std::uint32_t> leadingUnsigned32(const std::string& text);

}  // namespace stored_number
