// Regular expressions over names: what they match, what they refuse and where, and agreement with
// std::regex on random ASCII patterns and names, where the two languages coincide.

#include "find/name_regex.h"
#include "base/text.h"

#include <gtest/gtest.h>

#include <random>
#include <regex>

namespace find {
namespace {

// EXPECT rather than ASSERT, so that a pattern that does not compile fails only its own case and
// the loop goes on; the error message is converted to UTF-8 for the report.
bool searches(std::u16string_view pattern, std::u16string_view name) {
    NameRegex regex;
    QueryError error;
    EXPECT_TRUE(NameRegex::compile(pattern, regex, error)) << base::toUtf8(error.message);
    return regex.search(name);
}

struct Case {
    const char16_t* pattern;
    const char16_t* name;
    bool matches;
};

// A match is found anywhere in the name unless ^ or $ anchor it, and case is ignored beyond ASCII
// too, as the É/é and Σ/ς cases show. A surrogate pair counts as one character for ., [^a] and
// repeats.
TEST(NameRegex, PatternsMatchAnywhereInTheNameIgnoringCase) {
    // Braces that do not form a valid repeat, such as a{, a{x}, a{,3} and a lone }, are read
    // literally. The nested repeats over long names of a's must simply come out false.
    const Case cases[] = {
        {u"^img_\\d{4}\\.(jpe?g|png)$", u"IMG_0042.JPG", true},
        {u"^img_\\d{4}\\.(jpe?g|png)$", u"img_0042.jpeg", true},
        {u"^img_\\d{4}\\.(jpe?g|png)$", u"img_0042.png", true},
        {u"^img_\\d{4}\\.(jpe?g|png)$", u"img_042.png", false},
        {u"^img_\\d{4}\\.(jpe?g|png)$", u"img_00420.png", false},
        {u"^img_\\d{4}\\.(jpe?g|png)$", u"x_img_0042.png", false},
        {u"^img_\\d{4}\\.(jpe?g|png)$", u"img_0042.gif", false},
        {u"b", u"abc", true},
        {u"^b", u"abc", false},
        {u"c$", u"abc", true},
        {u"b$", u"abc", false},
        {u"^$", u"", true},
        {u"^$", u"a", false},
        {u"", u"x", true},
        {u"a|", u"zzz", true},
        {u"()", u"zzz", true},
        {u"[^a-c]", u"abc", false},
        {u"[^a-c]", u"abd", true},
        {u"[^A-C]", u"abc", false},
        {u"[A-Z]+\\d", u"x9", true},
        {u"[a-z]", u"Q", true},
        {u"\\w+", u"\u00E9t\u00E9", true},
        {u"^\\w+$", u"a b", false},
        {u"\\s", u"a b", true},
        {u"\\S", u" ", false},
        {u"\\D", u"123", false},
        {u"[\\D]", u"12a", true},
        {u"\\W", u"ab_9\u0436", false},
        {u".", u"", false},
        {u"^.$", u"\U0001F600", true},
        {u"^..$", u"\U0001F600", false},
        {u"^[^a]$", u"\U0001F600", true},
        {u"\u00C9", u"\u00E9", true},
        {u"[\u0410-\u042F]+", u"\u043F\u0440\u0438", true},
        {u"\u03A3", u"\u03C2", true},
        {u"\\x41", u"a", true},
        {u"\\u00e9", u"\u00C9", true},
        {u"[]a]", u"]", true},
        {u"[a-]", u"-", true},
        {u"[\\d-z]", u"-", true},
        {u"[\\d-z]", u"y", false},
        {u"(a|b)*c", u"ababc", true},
        {u"a{2,3}", u"a", false},
        {u"a{2,3}", u"aa", true},
        {u"^a{2,3}$", u"aaaa", false},
        {u"^a{2,}$", u"aaaa", true},
        {u"^a{0}$", u"", true},
        {u"x*", u"", true},
        {u"(?:ab)+$", u"xabab", true},
        {u"(a*)*b", u"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", false},
        {u"(a|aa)+$", u"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaab", false},
        {u"\\.", u"a.b", true},
        {u"\\.", u"ab", false},
        {u"a*?b+?c??", u"aabb", true},
        {u"a{", u"a{", true},
        {u"a{x}", u"a{x}", true},
        {u"a{,3}", u"a{,3}", true},
        {u"}", u"}", true},
        {u"\\t", u"a\tb", true},
    };
    for (const Case& c : cases) {
        // Names the pattern and the name in any failure, both converted to UTF-8.
        SCOPED_TRACE(base::toUtf8(c.pattern) + " against " + base::toUtf8(c.name));
        EXPECT_EQ(searches(c.pattern, c.name), c.matches);
    }
}

// Every compile error carries a message that ends in " at N", where N is the position counted from
// 0. In "ééx(" style cases, each accented letter counts as one, which places the ( at 2.
TEST(NameRegex, MistakesAreNamedWithTheirPosition) {
    const std::pair<const char16_t*, const char*> cases[] = {
        {u"(ab", "missing ) for ( at 0"},
        {u"ab(c|d", "missing ) for ( at 2"},
        {u"x(((", "missing ) for ( at 3"},
        {u"a)", "unmatched ) at 1"},
        {u"(a))", "unmatched ) at 3"},
        {u"*a", "nothing to repeat at 0"},
        {u"a|*", "nothing to repeat at 2"},
        {u"(+)", "nothing to repeat at 1"},
        {u"a**", "nothing to repeat at 2"},
        {u"a+?+", "nothing to repeat at 3"},
        {u"a{2}{3}", "nothing to repeat at 4"},
        {u"^*", "nothing to repeat at 1"},
        {u"$+", "nothing to repeat at 1"},
        {u"[abc", "missing ] for [ at 0"},
        {u"x[]", "missing ] for [ at 1"},
        {u"[z-a]", "range out of order at 1"},
        {u"a\\", "\\ at the end of the pattern at 1"},
        {u"\\q", "unknown escape \\q at 0"},
        {u"ab\\1", "unknown escape \\1 at 2"},
        {u"[\\b]", "unknown escape \\b at 1"},
        {u"(?=a)", "unknown group (? at 0"},
        {u"a{3,2}", "repeat range out of order at 1"},
        {u"a{1001}", "repeat count over 1000 at 1"},
        {u"a{1,99999999999}", "repeat count over 1000 at 1"},
        {u"\\xZ1", "\\x needs two hexadecimal digits at 0"},
        {u"\\u12", "\\u needs four hexadecimal digits at 0"},
        {u"(a{1000}){1000}", "pattern too large at 9"},
        {u"\u00E9\u00E9(", "missing ) for ( at 2"},
    };
    for (const auto& [pattern, message] : cases) {
        SCOPED_TRACE(base::toUtf8(pattern));
        NameRegex regex;
        QueryError error;
        ASSERT_FALSE(NameRegex::compile(pattern, regex, error));
        EXPECT_EQ(base::toUtf8(error.message), message);
        // The position field must equal the number after the message's last space; "missing ] for
        // [ at 1" gives "1".
        EXPECT_EQ(std::to_string(error.position),
                  std::string(message).substr(std::string(message).rfind(' ') + 1));
    }
    // Three hundred opening parentheses. The refusal names the ( at index 201, the 202nd nested
    // one, rather than a missing ), which is what an unclosed group reports otherwise.
    std::u16string deep(300, u'(');
    NameRegex regex;
    QueryError error;
    EXPECT_FALSE(NameRegex::compile(deep, regex, error));
    EXPECT_EQ(base::toUtf8(error.message), "groups nested too deeply at 201");
}

// A random pattern of the language both engines read alike, over a small alphabet.
std::string randomPattern(std::mt19937& random, int depth) {
    static const char* const kAtoms[] = {"a",    "b",   ".",   "\\.",    "1", "[ab]",
                                         "[^a]", "\\d", "\\w", "[a-c1]", "A", "B"};
    // Three of the nine choices are empty, so about a third of the atoms stand without a repeat.
    static const char* const kRepeats[] = {"", "", "", "*", "+", "?", "{2}", "{1,2}", "{0,}"};
    std::string pattern;
    // Between 1 and 4 pieces.
    const int pieces = 1 + static_cast<int>(random() % 4);
    for (int i = 0; i < pieces; ++i) {
        std::string atom;
        // A pick of 0 makes a capturing group and 1 a non-capturing alternation of two
        // subpatterns; every other pick, and every pick at depth 2, takes a plain atom.
        const unsigned pick = random() % 10;
        if (pick == 0 && depth < 2) {
            atom = "(" + randomPattern(random, depth + 1) + ")";
        } else if (pick == 1 && depth < 2) {
            atom = "(?:" + randomPattern(random, depth + 1) + "|" +
                   randomPattern(random, depth + 1) + ")";
        } else {
            atom = kAtoms[random() % std::size(kAtoms)];
        }
        pattern += atom + kRepeats[random() % std::size(kRepeats)];
    }
    // ^ and $ are each added with a one-in-four chance, independently of each other.
    if (random() % 4 == 0) {
        pattern = "^" + pattern;
    }
    if (random() % 4 == 0) {
        pattern += "$";
    }
    return pattern;
}

TEST(NameRegex, AgreesWithStdRegexOnRandomAsciiPatterns) {
    // A fixed seed makes every run produce the same patterns and names, so a failure reproduces.
    std::mt19937 random(20240611);
    const char kAlphabet[] = "abAB1.c";
    for (int round = 0; round < 3000; ++round) {
        const std::string pattern = randomPattern(random, 0);
        // ECMAScript with icase is the reference: like NameRegex::search, std::regex_search looks
        // for a case-insensitive match anywhere in the name.
        const std::regex reference(pattern, std::regex::ECMAScript | std::regex::icase);
        NameRegex regex;
        QueryError error;
        // ASSERT stops at the first generated pattern that NameRegex refuses and prints that
        // pattern.
        ASSERT_TRUE(NameRegex::compile(base::fromUtf8(pattern), regex, error)) << pattern;
        for (int n = 0; n < 8; ++n) {
            std::string name;
            // Lengths run from 0 to 6, so empty names are tried as well.
            const std::size_t length = random() % 7;
            for (std::size_t i = 0; i < length; ++i) {
                // Subtracting 1 from sizeof leaves out the terminating null, leaving the seven
                // characters. 'c' and '.' test classes such as [a-c1] and the difference between .
                // and \. .
                name.push_back(kAlphabet[random() % (sizeof kAlphabet - 1)]);
            }
            // Both sides search rather than match the whole name; a disagreement prints the
            // pattern and the name.
            ASSERT_EQ(regex.search(base::fromUtf8(name)), std::regex_search(name, reference))
                << pattern << " against " << name;
        }
    }
}

}  // namespace
}  // namespace find
