#include "find/case_folding.h"

#include <array>
#include <cstdint>

namespace find {

namespace {

using detail::kFoldTableEnd;

// A run of characters that fold alike: every one by `delta`, or (with `alternate`) every other one
// from the first, as in the capital and small pairs of the extended Latin, Greek and Cyrillic
// blocks, where the capital comes first.
struct Run {
    char32_t first;
    char32_t last;
    std::int32_t delta;
    bool alternate;
};

constexpr Run kRuns[] = {
    {0x41, 0x5A, 32, false},   {0xC0, 0xD6, 32, false},   {0xD8, 0xDE, 32, false},
    {0x100, 0x12F, 1, true},   {0x132, 0x137, 1, true},   {0x139, 0x148, 1, true},
    {0x14A, 0x177, 1, true},   {0x179, 0x17E, 1, true},   {0x370, 0x373, 1, true},
    {0x376, 0x376, 1, false},  {0x388, 0x38A, 37, false}, {0x38E, 0x38F, 63, false},
    {0x391, 0x3A1, 32, false}, {0x3A3, 0x3AB, 32, false}, {0x3D8, 0x3EF, 1, true},
    {0x400, 0x40F, 80, false}, {0x410, 0x42F, 32, false}, {0x460, 0x481, 1, true},
    {0x48A, 0x4BF, 1, true},   {0x4C1, 0x4CE, 1, true},   {0x4D0, 0x52F, 1, true},
};

// Single characters that fold to a character of another run.
struct Pair {
    char32_t from;
    char32_t to;
};

constexpr Pair kPairs[] = {
    {0xB5, 0x3BC},  {0x178, 0xFF},  {0x17F, 0x73},  {0x345, 0x3B9}, {0x37F, 0x3F3}, {0x386, 0x3AC},
    {0x38C, 0x3CC}, {0x3C2, 0x3C3}, {0x3CF, 0x3D7}, {0x3D0, 0x3B2}, {0x3D1, 0x3B8}, {0x3D5, 0x3C6},
    {0x3D6, 0x3C0}, {0x3F0, 0x3BA}, {0x3F1, 0x3C1}, {0x3F4, 0x3B8}, {0x3F5, 0x3B5}, {0x3F7, 0x3F8},
    {0x3F9, 0x3F2}, {0x3FA, 0x3FB}, {0x3FD, 0x37B}, {0x3FE, 0x37C}, {0x3FF, 0x37D}, {0x4C0, 0x4CF},
};

constexpr Pair kSigns[] = {{0x1E9E, 0xDF}, {0x2126, 0x3C9}, {0x212A, 0x6B}, {0x212B, 0xE5}};

constexpr std::array<char16_t, kFoldTableEnd> makeTable() {
    std::array<char16_t, kFoldTableEnd> table{};
    for (char32_t c = 0; c < kFoldTableEnd; ++c) {
        table[c] = static_cast<char16_t>(c);
    }
    for (const Run& run : kRuns) {
        for (char32_t c = run.first; c <= run.last; ++c) {
            if (!run.alternate || (c - run.first) % 2 == 0) {
                table[c] = static_cast<char16_t>(static_cast<std::int32_t>(c) + run.delta);
            }
        }
    }
    for (const Pair& pair : kPairs) {
        table[pair.from] = static_cast<char16_t>(pair.to);
    }
    return table;
}

}  // namespace

namespace detail {

// Made while compiling, so no thread can see it half filled.
constinit const std::array<char16_t, kFoldTableEnd> kFoldTable = makeTable();

char32_t foldAboveTable(char32_t c) {
    if (c >= 0x1E9E && c <= 0x212B) {
        for (const Pair& sign : kSigns) {
            if (sign.from == c) {
                return sign.to;
            }
        }
    }
    return c;
}

}  // namespace detail

}  // namespace find
