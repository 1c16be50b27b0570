// Durations and large numbers as the screens show them.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>

#include "Classes/data/CommonUtils.h"

namespace {

// Pins the texts that CommonUtils::formatTime and formatNumber give for tables of inputs; a wrong
// row fails on its own and the rest are still checked. In the first table 3599 is 59 * 60 + 59 and
// gives "59:59", while one second more brings in the hour part.
TEST(FormatTime, HourPartOnlyWhenThereAreHours) {
    const std::pair<std::int32_t, const char*> cases[] = {
        {0, "00:00"},       {9, "00:09"},         {59, "00:59"},       {75, "01:15"},
        {600, "10:00"},     {3599, "59:59"},      {3600, "01:00:00"},  {3661, "01:01:01"},
        {36000, "10:00:00"}, {359999, "99:59:59"}, {360000, "100:00:00"},
    };
    for (const auto& [seconds, text] : cases) EXPECT_EQ(CommonUtils::formatTime(seconds), text) << seconds;
}

TEST(FormatTime, NegativeDurationsShowAsZero) {
    // INT_MIN has no positive counterpart in 32 bits, so negating it is no way to handle this
    // input.
    for (std::int32_t seconds : {-1, -75, -3600, INT_MIN}) EXPECT_EQ(CommonUtils::formatTime(seconds), "00:00");
}

TEST(FormatNumber, UnitsTruncateAtEachBoundary) {
    // Values are cut, not rounded: 1500000 stays "1m".
    const std::pair<std::uint64_t, const char*> cases[] = {
        {0, "0"},
        {999999, "999999"},
        {1000000, "1m"},
        {1500000, "1m"},
        {999999999, "999m"},
        {1000000000, "1b"},
        {2000000000, "2b"},
        {999999999999ULL, "999b"},
        {1000000000000ULL, "1t"},
        {999999999999999ULL, "999t"},
        {1000000000000000ULL, "..."},
        {UINT64_MAX, "..."},
    };
    for (const auto& [n, text] : cases) EXPECT_EQ(CommonUtils::formatNumber(n), text) << n;
}

}  // namespace
