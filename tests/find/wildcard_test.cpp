// Wildcard patterns against names, dots and case included.

#include "find/wildcard.h"
#include "base/text.h"

#include <gtest/gtest.h>

namespace find {
namespace {

struct Case {
    const char16_t* pattern;
    const char16_t* name;
    bool matches;
};

TEST(Wildcard, PatternsMatchWholeNamesOrContainedText) {
    const Case cases[] = {
        // Everything.
        {u"", u"anything", true},
        {u"*", u"", true},
        {u"**", u"a.b", true},
        {u"*.*", u"README", true},
        {u"*.*", u"a.b", true},
        // A pattern without wildcards is found anywhere in the name.
        {u"port", u"Report.PDF", true},
        {u"PORT", u"report.pdf", true},
        {u"report.pdf", u"report.pdf", true},
        {u"report.pdfx", u"report.pdf", false},
        {u".txt", u"notes.txt.bak", true},
        // Extensions: the dot is an ordinary character.
        {u"*.txt", u"a.txt", true},
        {u"*.txt", u"a.b.txt", true},
        {u"*.txt", u".txt", true},
        {u"*.txt", u"txt", false},
        {u"*.txt", u"a.txt.bak", false},
        {u"*.TXT", u"notes.txt", true},
        {u"*.tar.gz", u"x.tar.gz", true},
        {u"*.tar.gz", u"x.gz", false},
        {u"*.", u"trailing.", true},
        {u"*.", u"none", false},
        // Prefixes, several stars, and pieces that must not overlap.
        {u"img*", u"IMG_0001.jpg", true},
        {u"img*", u"my img", false},
        {u"a*b*c", u"aXbYc", true},
        {u"a*b*c", u"abc", true},
        {u"a*b*c", u"acb", false},
        {u"ab*ba", u"aba", false},
        {u"ab*ba", u"abba", true},
        {u"*a*a*", u"banana", true},
        {u"*aaa*", u"aa", false},
        // ? takes exactly one character, a surrogate pair being one.
        {u"?", u"", false},
        {u"?", u"x", true},
        {u"??", u"x", false},
        {u"img_????.jpg", u"img_0042.jpg", true},
        {u"img_????.jpg", u"img_042.jpg", false},
        {u"?.txt", u"\U0001F600.txt", true},
        {u"??.txt", u"\U0001F600.txt", false},
        {u"*?", u"", false},
        {u"*?x", u"ab\U0001F600x", true},
        {u"a?c*", u"abcabc", true},
        {u"*b?d", u"abcbxd", true},
        // Case folding beyond ASCII.
        {u"*.\u00C9t\u00C9", u"r\u00E9sum\u00E9.\u00E9t\u00E9", true},
        {u"\u0394\u03A9", u"\u03B4\u03C9.doc", true},
        {u"\u041F\u0420\u0418\u0412\u0415\u0422", u"\u043F\u0440\u0438\u0432\u0435\u0442.txt",
         true},
        {u"stra\u00DFe", u"STRA\u1E9EE", true},
        {u"*\u00F6*", u"gr\u00D6\u00DFe", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(base::toUtf8(c.pattern) + " against " + base::toUtf8(c.name));
        EXPECT_EQ(WildcardPattern(c.pattern).matches(c.name), c.matches);
    }
}

}  // namespace
}  // namespace find
