#pragma once

// The tree a regular expression is parsed into: what NameRegex's parser hands to its code
// generator. Not for use outside the two.

#include "find/name_regex.h"
#include "find/query.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace find::regex {

// The most a repeat may take: {m,} and *, +.
inline constexpr std::uint32_t kUnbounded = 0xFFFFFFFF;

// One part of a pattern and where it begins in the pattern. Char holds a folded code point, Set
// and NotSet an index into the pattern's sets, Repeat its bounds and the one part it repeats,
// Concat and Alternate their parts in order.
struct Node {
    enum class Kind { Empty, Char, Set, NotSet, Any, AtStart, AtEnd, Concat, Alternate, Repeat };
    Kind kind = Kind::Empty;
    char32_t c = 0;
    std::uint32_t set = 0;
    std::uint32_t min = 0;
    std::uint32_t max = 0;
    std::size_t position = 0;
    std::vector<Node> children;
};

// " at 12": the end of every message of a mistake.
std::u16string atText(std::size_t position);

// Parses `pattern` into `root`, adding its classes to `sets`; false with `error` filled at the
// first mistake.
bool parse(std::u16string_view pattern, std::vector<CharSet>& sets, Node& root, QueryError& error);

}  // namespace find::regex
