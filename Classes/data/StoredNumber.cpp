/*
 * Turns the decimal number at the front of a stored text into a value and ignores what follows it,
 * so "12x" gives 12.
 */
#include "Classes/data/StoredNumber.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>

namespace stored_number {

std::optional<long long> leadingInteger(const std::string& text) {
    // strtoll alone would skip leading blanks and accept "+", so the first digit is checked here.
    std::size_t digits = text.size() > 0 && text[0] == '-' ? 1 : 0;
    if (digits >= text.size() || !std::isdigit(static_cast<unsigned char>(text[digits]))) return std::nullopt;
    errno = 0;
    const long long value = std::strtoll(text.c_str(), nullptr, 10);
    if (errno == ERANGE) return std::nullopt;
    return value;
}

std::optional<std::uint32_t> leadingUnsigned32(const std::string& text) {
    std::uint64_t value = 0;
    std::size_t i = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        value = value * 10 + static_cast<unsigned>(text[i] - '0');
        // Testing after each digit keeps value within 32 bits before the next multiplication, so
        // the 64-bit sum cannot overflow.
        if (value > UINT32_MAX) return std::nullopt;
    }
    if (i == 0) return std::nullopt;
    return static_cast<std::uint32_t>(value);
}

}  // namespace stored_number
