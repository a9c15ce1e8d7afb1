// The fold table: chosen pairs from each block, and the rules every entry must keep.

#include "find/case_folding.h"

#include <gtest/gtest.h>

namespace find {
namespace {

TEST(CaseFolding, LettersOfEachBlockFoldToTheirSmallForm) {
    const std::pair<char32_t, char32_t> cases[] = {
        {u'A', u'a'},    {u'Z', u'z'},       {u'a', u'a'},     {u'@', u'@'},     {u'[', u'['},
        {0xC0, 0xE0},    {0xD6, 0xF6},       {0xD7, 0xD7},     {0xDE, 0xFE},     {0xDF, 0xDF},
        {0xB5, 0x3BC},   {0x100, 0x101},     {0x101, 0x101},   {0x130, 0x130},   {0x131, 0x131},
        {0x132, 0x133},  {0x139, 0x13A},     {0x147, 0x148},   {0x14A, 0x14B},   {0x176, 0x177},
        {0x178, 0xFF},   {0x17D, 0x17E},     {0x17F, u's'},    {0x386, 0x3AC},   {0x388, 0x3AD},
        {0x38F, 0x3CE},  {0x391, 0x3B1},     {0x3A3, 0x3C3},   {0x3C2, 0x3C3},   {0x3AB, 0x3CB},
        {0x3D1, 0x3B8},  {0x3F4, 0x3B8},     {0x3E2, 0x3E3},   {0x400, 0x450},   {0x40F, 0x45F},
        {0x410, 0x430},  {0x42F, 0x44F},     {0x460, 0x461},   {0x4C0, 0x4CF},   {0x4C1, 0x4C2},
        {0x4D0, 0x4D1},  {0x52E, 0x52F},     {0x1E9E, 0xDF},   {0x212A, u'k'},   {0x212B, 0xE5},
        {0x2126, 0x3C9}, {0x1F600, 0x1F600}, {0xD83D, 0xD83D}, {0xFF21, 0xFF21},
    };
    for (const auto& [from, to] : cases) {
        EXPECT_EQ(foldCase(from), to) << std::hex << static_cast<std::uint32_t>(from);
    }
}

// Folding is a choice of one character per class: a folded character folds to itself, and a
// character no rule names is left alone, so both sides of a comparison land on the same one.
TEST(CaseFolding, EveryFoldedCharacterIsItsOwnFold) {
    for (char32_t c = 0; c < 0x10000; ++c) {
        const char32_t folded = foldCase(c);
        ASSERT_EQ(foldCase(folded), folded) << std::hex << static_cast<std::uint32_t>(c);
        ASSERT_LT(folded, char32_t{0x10000});
    }
}

TEST(CaseFolding, SurrogatePairsAreOneCodePoint) {
    const std::u16string text = u"a\U0001F600\xD800z";
    char32_t c = 0;
    EXPECT_EQ(codePointAt(text.data(), text.size(), 0, c), 1u);
    EXPECT_EQ(c, u'a');
    EXPECT_EQ(codePointAt(text.data(), text.size(), 1, c), 2u);
    EXPECT_EQ(c, char32_t{0x1F600});
    EXPECT_EQ(codePointAt(text.data(), text.size(), 3, c), 1u) << "a lone high surrogate";
    EXPECT_EQ(c, char32_t{0xD800});
    EXPECT_EQ(codePointAt(text.data(), 2, 1, c), 1u) << "a pair cut by the end of the text";
}

}  // namespace
}  // namespace find
