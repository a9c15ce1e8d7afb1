#pragma once

// Case-insensitive comparison of names that gives the same answer on every platform: a table of
// our own rather than the C library's locale or the width of wchar_t. It holds Unicode's simple
// case folding (one character to one character) for ASCII, Latin-1, Latin Extended-A, Greek,
// Cyrillic with its supplement, and the few signs elsewhere that fold into those blocks (ẞ, the
// Kelvin, Ångström and Ohm signs). Every other character folds to itself.

#include <array>
#include <cstddef>

namespace find {

namespace detail {
// Below kFoldTableEnd characters fold by kFoldTable; above it only a few signs fold, by
// foldAboveTable. Inline, since names are folded unit by unit in the innermost loops.
inline constexpr char32_t kFoldTableEnd = 0x530;
extern const std::array<char16_t, kFoldTableEnd> kFoldTable;
char32_t foldAboveTable(char32_t c);
}  // namespace detail

// The folded form of a code point: lower case for the letters above, and always a character whose
// own folded form is itself. Surrogates and characters outside the basic plane are unchanged, so a
// string may also be folded unit by unit in UTF-16.
inline char32_t foldCase(char32_t c) {
    return c < detail::kFoldTableEnd ? detail::kFoldTable[c] : detail::foldAboveTable(c);
}

// The code point of a UTF-16 string at `at` (below `length`) and how many units it takes: 2 for a
// surrogate pair, 1 for anything else, a lone surrogate included.
inline std::size_t codePointAt(const char16_t* text, std::size_t length, std::size_t at,
                               char32_t& c) {
    const char32_t unit = text[at];
    if (unit >= 0xD800 && unit <= 0xDBFF && at + 1 < length && text[at + 1] >= 0xDC00 &&
        text[at + 1] <= 0xDFFF) {
        c = 0x10000 + ((unit - 0xD800) << 10) + (char32_t{text[at + 1]} - 0xDC00);
        return 2;
    }
    c = unit;
    return 1;
}

}  // namespace find
