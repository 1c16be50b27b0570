// Durations and large numbers as the screens show them.
#include "Classes/data/CommonUtils.h"

#include <cstdio>

namespace {

void appendTwoDigits(std::string& out, int value) {
    if (value <= 9) out += '0';
    out += std::to_string(value);
}

}  // namespace

std::string CommonUtils::formatTime(std::int32_t seconds) {
    // Clock readings are never negative; a negative value (a clock set back) shows as zero
    // instead of a text with minus signs inside the fields.
    if (seconds < 0) seconds = 0;
    int h = seconds / 3600, rest = seconds % 3600;
    int m = rest / 60, s = rest % 60;
    std::string out;
    if (h > 0) {
        appendTwoDigits(out, h);
        out += ':';
    }
    appendTwoDigits(out, m);
    out += ':';
    appendTwoDigits(out, s);
    return out;
}

std::string CommonUtils::formatNumber(std::uint64_t n) {
    constexpr unsigned long long kMillion = 1000000ULL, kBillion = 1000000000ULL,
                                 kTrillion = 1000000000000ULL, kQuadrillion = 1000000000000000ULL;
    char text[32];
    unsigned long long v = n;
    if (v < kMillion) std::snprintf(text, sizeof text, "%llu", v);
    else if (v < kBillion) std::snprintf(text, sizeof text, "%llum", v / kMillion);
    else if (v < kTrillion) std::snprintf(text, sizeof text, "%llub", v / kBillion);
    else if (v < kQuadrillion) std::snprintf(text, sizeof text, "%llut", v / kTrillion);
    else return "...";
    return text;
}
