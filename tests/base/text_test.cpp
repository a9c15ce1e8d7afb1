/*
 * Checks conversions between UTF-8 and UTF-16: well-formed text both ways, ill-formed input turned
 * into replacement characters, and file names whose bytes must come back unchanged even when they
 * are not valid UTF-8.
 */
#include "base/text.h"

#include <gtest/gtest.h>

#include <string>

namespace base {
namespace {

TEST(Text, Utf8AndUtf16ConvertBothWays) {
    const std::u16string text = u"Fotos \u00e9t\u00e9 \u65e5\u672c \U0001F600";
    const std::string utf8 = "Fotos \xc3\xa9t\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac \xf0\x9f\x98\x80";
    EXPECT_EQ(base::toUtf8(text), utf8);
    EXPECT_EQ(base::fromUtf8(utf8), text);
    EXPECT_EQ(base::toUtf8(u""), "");
    EXPECT_EQ(base::fromUtf8(""), u"");
}

TEST(Text, IllFormedTextBecomesReplacementCharacters) {
    EXPECT_EQ(base::toUtf8(std::u16string(1, char16_t{0xD800}) + u"a"),
              "\xef\xbf\xbd"
              "a");
    EXPECT_EQ(base::fromUtf8("a\xff"
                             "b"),
              u"a\ufffdb");
    // Each byte of a refused sequence becomes its own replacement character: two for two bytes,
    // three for three.
    EXPECT_EQ(base::fromUtf8("\xc0\xaf"), u"\ufffd\ufffd") << "overlong forms are refused";
    EXPECT_EQ(base::fromUtf8("\xed\xa0\x80"), u"\ufffd\ufffd\ufffd")
        << "encoded surrogates are refused";
    EXPECT_EQ(base::fromUtf8("\xe6\x97"), u"\ufffd\ufffd") << "a cut sequence";
}

TEST(Text, FileNamesSurviveTheRoundTripToTheirExactBytes) {
    const std::string names[] = {
        "plain.txt",        "caf\xc3\xa9",  "latin1-caf\xe9",
        "\xff\xfe\x80",     "cut-\xe6\x97", "\xed\xa0\x80-encoded-surrogate",
        "\xf0\x9f\x98\x80",
    };
    // Every name, valid or not, must give back its exact bytes.
    for (const std::string& bytes : names) {
        SCOPED_TRACE(bytes);
        const std::u16string name = base::fileNameFromBytes(bytes);
        EXPECT_EQ(base::fileNameToBytes(name), bytes);
    }
    // An undecodable byte becomes a lone code unit equal to 0xDC00 plus the byte, so 0xE9 gives
    // 0xDCE9, and fileNameToBytes turns that unit back into the byte.
    EXPECT_EQ(base::fileNameFromBytes("caf\xe9"), u"caf\xdce9");
    EXPECT_EQ(base::fileNameFromBytes("caf\xc3\xa9"), u"caf\u00e9");
    std::u16string joined = u"folder/";
    base::appendFileNameFromBytes(joined, "ab\xc3\xa9z\xff.txt");
    EXPECT_EQ(joined, u"folder/ab\u00e9z\xdcff.txt") << "appending keeps what was there";
}

}  // namespace
}  // namespace base
