/*
 * Reads and writes the history text, one "seconds<TAB>path" line per root in UTF-8, and supplies
 * the key and path checks the stores rely on. parseHistory cuts the bytes into lines and hands
 * each to addLine, which drops a trailing carriage return, splits at the first tab and keeps the
 * entry only when the time is non-zero and the key non-empty. A later line for the same key
 * replaces an earlier one. formatHistory writes the map back in that shape, one line per entry in
 * map order.
 */
#include "history/history_format.h"

#include <limits>

#include "base/text.h"

namespace history {

namespace {

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

void addLine(HistoryMap& map, std::string_view line) {
    if (!line.empty() && line.back() == '\r') {
        line.remove_suffix(1);
    }
    // Only the first tab splits, so any later tab stays part of the key.
    const std::size_t tab = line.find('\t');
    if (tab == std::string_view::npos) {
        return;
    }
    const std::uint32_t seconds = readNumber(line.substr(0, tab));
    std::u16string key = base::fromUtf8(line.substr(tab + 1));
    // A time of 0 means no entry, so "0\tpath" and a malformed number such as "x\tpath"
    // (readNumber answers 0) are both dropped.
    if (seconds != 0 && !key.empty()) {
        map.insert_or_assign(std::move(key), seconds);
    }
}

}  // namespace

// Only A-Z change; every other unit, surrogates included, is copied as it is, so "C:\Ä" becomes
// "c:\Ä".
std::u16string lowerCaseAscii(std::u16string_view path) {
    std::u16string lower(path);
    for (char16_t& unit : lower) {
        if (unit >= u'A' && unit <= u'Z') {
            unit = static_cast<char16_t>(unit - u'A' + u'a');
        }
    }
    return lower;
}

// Rejects C0 controls (tab and newline among them, which would break the line format), DEL, C1
// controls, and any surrogate not in a high-low pair.
bool isRecordable(std::u16string_view rootPath) {
    for (std::size_t at = 0; at < rootPath.size(); ++at) {
        const char16_t unit = rootPath[at];
        if (unit < 0x20 || (unit >= 0x7F && unit <= 0x9F)) {
            return false;
        }
        if (unit >= 0xD800 && unit <= 0xDBFF && at + 1 < rootPath.size() &&
            rootPath[at + 1] >= 0xDC00 && rootPath[at + 1] <= 0xDFFF) {
            ++at;
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            return false;
        }
    }
    return true;
}

// Leading whitespace, an optional sign, then digits up to the first other character: "  42abc"
// gives 42. A minus gives 0, and values above 4294967295 clamp to it.
std::uint32_t readNumber(std::string_view text) {
    constexpr std::uint64_t kMaximum = std::numeric_limits<std::uint32_t>::max();
    std::size_t at = 0;
    while (at < text.size() && isSpace(text[at])) {
        ++at;
    }
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        negative = text[at] == '-';
        ++at;
    }
    std::uint64_t value = 0;
    for (; at < text.size() && isDigit(text[at]); ++at) {
        value = value * 10 + static_cast<std::uint64_t>(text[at] - '0');
        if (value > kMaximum) {
            value = kMaximum + 1;  // stays above the maximum without overflowing
        }
    }
    if (negative) {
        return 0;
    }
    return static_cast<std::uint32_t>(value > kMaximum ? kMaximum : value);
}

HistoryMap parseHistory(std::string_view bytes) {
    HistoryMap map;
    while (!bytes.empty()) {
        // For a last line without a newline find answers npos, and substr then takes the rest.
        const std::size_t end = bytes.find('\n');
        addLine(map, bytes.substr(0, end));
        bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
    }
    return map;
}

std::string formatHistory(const HistoryMap& map) {
    std::string text;
    for (const auto& [key, seconds] : map) {
        text += std::to_string(seconds);
        text += '\t';
        text += base::toUtf8(key);
        text += '\n';
    }
    return text;
}

}  // namespace history
