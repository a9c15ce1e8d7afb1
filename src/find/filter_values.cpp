/*
 * Parses size and date filter text by hand: small readers advance a shared index `at` and report
 * failure, and parseSize and parseDate chain them, refusing any text not read whole. A size is a
 * whole part plus at most six decimals, kept as an integer over a power of ten, so no floating
 * point enters. A date is checked field by field against the calendar before it becomes seconds.
 */
#include "find/filter_values.h"

#include "base/civil_dates.h"

#include <array>
#include <limits>

namespace find {

namespace {

constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
// A seventh decimal makes parseSize refuse the text; with the largest multiplier this keeps the
// fraction product inside 64 bits.
constexpr std::size_t kMaxDecimals = 6;

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

void skipSpaces(std::string_view text, std::size_t& at) {
    while (at < text.size() && text[at] == ' ') {
        ++at;
    }
}

// The multiplier a unit stands for, or 0 for a unit that is not one.
std::uint64_t unitMultiplier(std::string_view unit) {
    // An optional k, m, g or t sets the power, an i after it turns base 1000 into 1024, and one b
    // may end it; anything left over makes the unit unknown. "KiB" gives 1024, "mb" 1000000, ""
    // and "b" give 1, and "kbit" gives 0.
    std::string_view rest = unit;
    std::uint64_t base = 1000;
    int power = 0;
    if (!rest.empty()) {
        switch (lower(rest.front())) {
            case 'k':
                power = 1;
                break;
            case 'm':
                power = 2;
                break;
            case 'g':
                power = 3;
                break;
            case 't':
                power = 4;
                break;
            default:
                break;
        }
        if (power > 0) {
            rest.remove_prefix(1);
            if (!rest.empty() && lower(rest.front()) == 'i') {
                base = 1024;
                rest.remove_prefix(1);
            }
        }
    }
    if (!rest.empty() && lower(rest.front()) == 'b') {
        rest.remove_prefix(1);
    }
    if (!rest.empty()) {
        return 0;
    }
    std::uint64_t multiplier = 1;
    for (int i = 0; i < power; ++i) {
        multiplier *= base;
    }
    return multiplier;
}

// Reads exactly `digits` digits at `at` into `value`.
bool readFixed(std::string_view text, std::size_t& at, std::size_t digits, int& value) {
    // On failure `at` is left unchanged, though `value` may hold the digits read so far.
    if (at + digits > text.size()) {
        return false;
    }
    value = 0;
    for (std::size_t i = 0; i < digits; ++i) {
        if (!isDigit(text[at + i])) {
            return false;
        }
        value = value * 10 + (text[at + i] - '0');
    }
    at += digits;
    return true;
}

bool readSeparator(std::string_view text, std::size_t& at, char separator) {
    if (at < text.size() && text[at] == separator) {
        ++at;
        return true;
    }
    return false;
}

bool isLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int daysInMonth(int year, int month) {
    constexpr std::array<int, 12> kDays{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // `month` must be 1 to 12 since it indexes the table; parseDate checks that earlier in the
    // same condition, before this is called.
    return month == 2 && isLeapYear(year) ? 29 : kDays[static_cast<std::size_t>(month - 1)];
}

// Reads Z, ±HH:MM, ±HHMM or ±HH at `at` into seconds east of UTC; nothing there is UTC.
bool readOffset(std::string_view text, std::size_t& at, std::int64_t& offset) {
    offset = 0;
    if (at == text.size()) {
        return true;
    }
    if (text[at] == 'Z' || text[at] == 'z') {
        ++at;
        return true;
    }
    if (text[at] != '+' && text[at] != '-') {
        return false;
    }
    const int sign = text[at] == '-' ? -1 : 1;
    ++at;
    int hours = 0;
    int minutes = 0;
    if (!readFixed(text, at, 2, hours)) {
        return false;
    }
    // Minutes follow only when text remains, with an optional colon before exactly two digits, so
    // +05, +0530 and +05:30 are read while +5 and +05:3 are refused.
    if (at < text.size()) {
        readSeparator(text, at, ':');
        if (!readFixed(text, at, 2, minutes)) {
            return false;
        }
    }
    if (hours > 23 || minutes > 59) {
        return false;
    }
    // East of UTC is positive and parseDate subtracts it: 10:00+02:00 is 08:00 UTC.
    offset = sign * (std::int64_t{hours} * 3600 + std::int64_t{minutes} * 60);
    return true;
}

}  // namespace

std::optional<std::uint64_t> parseSize(std::string_view text) {
    std::size_t at = 0;
    skipSpaces(text, at);
    std::uint64_t whole = 0;
    const std::size_t digitsStart = at;
    for (; at < text.size() && isDigit(text[at]); ++at) {
        const auto digit = static_cast<std::uint64_t>(text[at] - '0');
        // Refuses a whole part that would pass 2^64 - 1 once this digit is added.
        if (whole > (kMax - digit) / 10) {
            return std::nullopt;
        }
        whole = whole * 10 + digit;
    }
    if (at == digitsStart) {
        return std::nullopt;
    }
    std::uint64_t fraction = 0;
    std::uint64_t fractionScale = 1;
    if (at < text.size() && text[at] == '.') {
        ++at;
        const std::size_t fractionStart = at;
        for (; at < text.size() && isDigit(text[at]); ++at) {
            if (at - fractionStart == kMaxDecimals) {
                return std::nullopt;
            }
            fraction = fraction * 10 + static_cast<std::uint64_t>(text[at] - '0');
            fractionScale *= 10;
        }
        // A point needs digits after it, so "1." is refused, as ".5" already was for having none
        // before it.
        if (at == fractionStart) {
            return std::nullopt;
        }
    }
    skipSpaces(text, at);
    std::size_t end = text.size();
    while (end > at && text[end - 1] == ' ') {
        --end;
    }
    const std::uint64_t multiplier = unitMultiplier(text.substr(at, end - at));
    if (multiplier == 0 || whole > kMax / multiplier) {
        return std::nullopt;
    }
    // At most six decimals and a multiplier of at most 2^40 keep this product far below 2^64.
    const std::uint64_t fractionBytes = (fraction * multiplier + fractionScale / 2) / fractionScale;
    // The fraction above was rounded half up: "1.5k" gives (5 × 1000 + 5) / 10 = 500 bytes, 1500
    // in all, and "0.3" with no unit gives 0.
    const std::uint64_t wholeBytes = whole * multiplier;
    if (fractionBytes > kMax - wholeBytes) {
        return std::nullopt;
    }
    return wholeBytes + fractionBytes;
}

std::optional<std::uint32_t> parseDate(std::string_view text) {
    std::size_t at = 0;
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    if (!readFixed(text, at, 4, year) || !readSeparator(text, at, '-') ||
        !readFixed(text, at, 2, month) || !readSeparator(text, at, '-') ||
        !readFixed(text, at, 2, day)) {
        return std::nullopt;
    }
    if (month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month)) {
        return std::nullopt;
    }
    std::int64_t offset = 0;
    if (at < text.size()) {
        // Text after the date must begin a time; with none the moment is midnight UTC and no
        // offset is read.
        if (text[at] != 'T' && text[at] != 't' && text[at] != ' ') {
            return std::nullopt;
        }
        ++at;
        if (!readFixed(text, at, 2, hour) || !readSeparator(text, at, ':') ||
            !readFixed(text, at, 2, minute)) {
            return std::nullopt;
        }
        // Seconds are optional, but a colon after the minutes must be followed by two digits.
        if (readSeparator(text, at, ':') && !readFixed(text, at, 2, second)) {
            return std::nullopt;
        }
        if (hour > 23 || minute > 59 || second > 59 || !readOffset(text, at, offset) ||
            at != text.size()) {
            return std::nullopt;
        }
    }
    // Local time less the offset gives UTC; a moment before 1970 makes this negative and is
    // refused below.
    const std::int64_t seconds =
        base::daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) *
            86400 +
        hour * 3600 + minute * 60 + second - offset;
    if (seconds < 0 || seconds > std::numeric_limits<std::uint32_t>::max()) {
        return std::nullopt;
    }
    return static_cast<std::uint32_t>(seconds);
}

}  // namespace find
