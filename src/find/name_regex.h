#pragma once

// Regular expressions over names, compiled by the program's own small engine: std::regex names
// no position for a mistake and is slow, and no library serves every build. A pattern is parsed
// (every mistake reported with its position), compiled to a program of a few instructions per
// character and run as a Pike machine, which follows every way through the pattern at once:
// time grows with the name's length times the program's, never exponentially.
//
// The language: literal characters; `.` any character; classes `[a-z]`, `[^…]` (a `]` first in
// the class is literal, a `-` first or last too); escapes \d \w \s and their opposites \D \W \S
// (\w: ASCII letters and digits, `_`, and the letters of Latin-1, Latin Extended-A, Greek and
// Cyrillic; \s: space, tab, the line breaks and no-break space), \t \n \r \f \v, \xHH, \uHHHH and
// a backslash before any other character that is not a letter or a digit; repeats * + ? {m}
// {m,} {m,n} (up to 1000, a `?` after one is accepted and changes nothing, as only whether a
// name matches is asked; a `{` that begins no count stands for itself); alternatives `|`; groups
// ( ) and (?: ); anchors ^ and $ for the start and end of the name. A pattern whose program would
// pass kMaxInstructions, such as (a{1000}){1000}, is refused. Matching ignores case
// (find::foldCase) and looks for the pattern anywhere in the name unless anchored. Characters are
// code points: a surrogate pair is one character.

#include "find/query.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace find {

// Code points in sorted, disjoint, inclusive ranges, with a bitmap for ASCII.
class CharSet {
  public:
    struct Range {
        char32_t first;
        char32_t last;
    };

    explicit CharSet(std::vector<Range> ranges);
    bool contains(char32_t c) const;

  private:
    std::uint64_t ascii_[2] = {0, 0};
    std::vector<Range> ranges_;
};

class NameRegex {
  public:
    enum class Op : std::uint8_t { Char, Set, NotSet, Any, Split, Jump, AtStart, AtEnd, Match };
    // Char: x is the folded code point. Set, NotSet: x indexes sets. Split: go on at x and y.
    // Jump: go on at x.
    struct Instruction {
        Op op;
        std::uint32_t x;
        std::uint32_t y;
    };

    // No program is longer than this; a pattern that needs more is refused.
    static constexpr std::size_t kMaxInstructions = 20000;

    // Compiles `pattern`; false with `error` filled when it is not a valid pattern.
    static bool compile(std::u16string_view pattern, NameRegex& regex, QueryError& error);

    // Whether the pattern matches anywhere in `name`. Safe to call from any number of threads:
    // each keeps its own scratch lists.
    bool search(std::u16string_view name) const;

  private:
    friend class RegexCompiler;

    std::vector<Instruction> code_;
    std::vector<CharSet> sets_;
    // Every way through the pattern begins with ^, so only the first position can start a match.
    bool anchoredAtStart_ = false;
};

}  // namespace find
