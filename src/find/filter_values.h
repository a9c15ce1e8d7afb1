#pragma once

// Sizes and dates as users type them into a search box or onto a command line, turned into the
// values a find::Query holds. Both answer nothing for text they cannot read whole.

#include <cstdint>
#include <optional>
#include <string_view>

namespace find {

// A size in bytes: digits, optionally a decimal point and up to six decimals, then optionally a
// unit, with spaces allowed around the number and before the unit. Units, in any case: none or B
// for bytes; k, M, G, T (with or without B) for powers of 1000, as the program's size texts
// count; KiB, MiB, GiB, TiB (or Ki, Mi, Gi, Ti) for powers of 1024. "1.5 GB", "700k", "2GiB".
// A fraction of a byte is rounded to the nearest byte. Nothing for signs, exponents, other units,
// or a size past 2^64 - 1 bytes.
std::optional<std::uint64_t> parseSize(std::string_view text);

// A moment as seconds since 1970 (UTC), from ISO 8601: YYYY-MM-DD for the start of that day, or
// YYYY-MM-DDTHH:MM or YYYY-MM-DDTHH:MM:SS (a space or lower-case t may stand for the T), then
// optionally Z or an offset ±HH:MM (or ±HHMM, ±HH). The time is UTC unless an offset says
// otherwise. Nothing for days that do not exist (February 30), hours past 23, leap seconds, or a
// moment before 1970 or after 2106-02-07T06:28:15Z, which 32 bits cannot hold.
std::optional<std::uint32_t> parseDate(std::string_view text);

}  // namespace find
