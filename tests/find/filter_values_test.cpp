// Sizes and dates as users type them.

#include "find/filter_values.h"

#include <gtest/gtest.h>

namespace find {
namespace {

// Surrounding spaces and one space before the unit are allowed; k, M, G and T are powers of 1000
// in either case, with an optional B, and an added i makes them powers of 1024. Fractions round to
// the nearest byte: 0.0005k is 0.5, rounded up to 1, and 16777215.999999TiB is 2^64 - 2^40 plus
// 1,099,510,528,264.372, rounded down to the listed value.
TEST(FilterValues, SizesReadTheWaysUsersWriteThem) {
    const std::pair<const char*, std::optional<std::uint64_t>> cases[] = {
        {"0", 0},
        {"1234", 1234},
        {"  1234  ", 1234},
        {"12B", 12},
        {"700k", 700'000},
        {"700K", 700'000},
        {"700 kB", 700'000},
        {"1.5 GB", 1'500'000'000},
        {"1.5G", 1'500'000'000},
        {"2 M", 2'000'000},
        {"3tb", 3'000'000'000'000},
        {"2GiB", 2ull << 30},
        {"2 gib", 2ull << 30},
        {"1Ki", 1024},
        {"1.5KiB", 1536},
        {"1TiB", 1ull << 40},
        {"0.0005k", 1},
        {"0.0004k", 0},
        {"1.000001M", 1'000'001},
        {"18446744073709551615", 18'446'744'073'709'551'615ull},
        {"18446744073709551615B", 18'446'744'073'709'551'615ull},
        {"16777215.999999TiB", 18'446'744'073'708'452'104ull},
        // Refused.
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"-1", std::nullopt},
        {"+1", std::nullopt},
        {"k", std::nullopt},
        {"1.", std::nullopt},
        {".5", std::nullopt},
        {"1.2.3", std::nullopt},
        {"1,5G", std::nullopt},
        {"1e9", std::nullopt},
        {"1 2", std::nullopt},
        {"1kk", std::nullopt},
        {"1PB", std::nullopt},
        {"1 bytes", std::nullopt},
        {"1i", std::nullopt},
        {"1.1234567k", std::nullopt},
        {"18446744073709551616", std::nullopt},
        {"99999999999999999999999", std::nullopt},
        {"18446745T", std::nullopt},
        {"16777216TiB", std::nullopt},
        {"18446744073709551615.6", std::nullopt},
    };
    // Refusals cover signs, a point without digits on either side, more than six decimals, units
    // beyond T, and any value past 2^64 - 1, even when only rounding pushes it there, as with
    // 18446744073709551615.6.
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(parseSize(text), expected);
    }
}

// Dates are seconds since 1970 in 32 bits, so 2106-02-07T06:28:15Z, 4,294,967,295, is the last
// accepted and nothing before 1970 is. An offset is subtracted to reach UTC: 12:30:15+02:00 gives
// 1,709,296,215 - 7,200 = 1,709,289,015, and -0530 adds 19,800; so 00:00-00:01 on the first day
// gives 60, while +00:01 would fall below zero.
TEST(FilterValues, DatesReadIso8601InUtcUnlessAnOffsetIsGiven) {
    const std::pair<const char*, std::optional<std::uint32_t>> cases[] = {
        {"1970-01-01", 0},
        {"1970-01-02", 86'400},
        {"2024-03-01", 1'709'251'200},
        {"2024-02-29", 1'709'164'800},
        {"2000-02-29", 951'782'400},
        {"2024-03-01T12:30", 1'709'296'200},
        {"2024-03-01t12:30:15", 1'709'296'215},
        {"2024-03-01 12:30:15Z", 1'709'296'215},
        {"2024-03-01T12:30:15z", 1'709'296'215},
        {"2024-03-01T12:30:15+02:00", 1'709'289'015},
        {"2024-03-01T12:30:15-0530", 1'709'316'015},
        {"2024-03-01T12:30+01", 1'709'292'600},
        {"2024-03-01T00:00+01:00", 1'709'247'600},
        {"2106-02-07T06:28:15Z", 4'294'967'295u},
        {"2106-02-07T07:28:15+01:00", 4'294'967'295u},
        {"1970-01-01T00:00-00:01", 60},
        // Refused.
        {"", std::nullopt},
        {"2024-3-01", std::nullopt},
        {"24-03-01", std::nullopt},
        {"2024/03/01", std::nullopt},
        {"2024-02-30", std::nullopt},
        {"2023-02-29", std::nullopt},
        {"1900-02-29", std::nullopt},
        {"2024-04-31", std::nullopt},
        {"2024-13-01", std::nullopt},
        {"2024-00-10", std::nullopt},
        {"2024-01-00", std::nullopt},
        {"2024-03-01T24:00", std::nullopt},
        {"2024-03-01T12:60", std::nullopt},
        {"2024-03-01T12:30:60", std::nullopt},
        {"2024-03-01T12", std::nullopt},
        {"2024-03-01T12:30:", std::nullopt},
        {"2024-03-01T12:30+2", std::nullopt},
        {"2024-03-01T12:30+24:00", std::nullopt},
        {"2024-03-01T12:30 ", std::nullopt},
        {"2024-03-01Z", std::nullopt},
        {"2024-03-01x", std::nullopt},
        {"1969-12-31", std::nullopt},
        {"1970-01-01T00:00+00:01", std::nullopt},
        {"2106-02-07T06:28:16Z", std::nullopt},
        {"2106-02-08", std::nullopt},
        {"9999-12-31", std::nullopt},
    };
    // The date needs four, two and two digits checked against leap years; a time takes T, t or a
    // space, needs hours and minutes, may add seconds, then Z, z or an offset of two-digit hours
    // with optional minutes, and nothing may follow.
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(parseDate(text), expected);
    }
}

}  // namespace
}  // namespace find
