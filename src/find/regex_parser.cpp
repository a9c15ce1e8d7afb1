// The parser of NameRegex: a pattern becomes a tree of nodes, checked as it is read so that every
// mistake names its place. Classes are closed under case folding as they are read.

#include "find/case_folding.h"
#include "find/regex_tree.h"

#include <algorithm>

namespace find::regex {

namespace {

// The largest count {m}, {m,} or {m,n} may give. parseCount refuses more, and stops adding digits
// once past it, so a long run of digits cannot overflow.
constexpr std::uint32_t kMaxCount = 1000;
// Deeper nesting than any sensible pattern, low enough that the recursive parser and code
// generator stay far from the end of the stack.
constexpr std::size_t kMaxDepth = 200;
constexpr char32_t kLastCodePoint = 0x10FFFF;
// Below this some characters fold to others; above it every one folds to itself.
constexpr char32_t kFoldingEnd = 0x2200;

using Ranges = std::vector<CharSet::Range>;

bool isDigit(char32_t c) {
    return c >= u'0' && c <= u'9';
}

// readEscape refuses any escape of these it does not know, such as \b or \1; other escaped
// characters stand for themselves.
bool isAsciiLetterOrDigit(char32_t c) {
    return isDigit(c) || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// The value of a hexadecimal digit in either case, or -1, which readHex takes as a missing digit.
int hexValue(char32_t c) {
    if (isDigit(c)) {
        return static_cast<int>(c - u'0');
    }
    if (c >= u'a' && c <= u'f') {
        return static_cast<int>(c - u'a' + 10);
    }
    if (c >= u'A' && c <= u'F') {
        return static_cast<int>(c - u'A' + 10);
    }
    return -1;
}

const Ranges kDigits{{u'0', u'9'}};
// The ranges of \w; addSet closes them under case folding when they are used.
const Ranges kWordCharacters{{u'0', u'9'},   {u'A', u'Z'},   {u'_', u'_'},   {u'a', u'z'},
                             {0xB5, 0xB5},   {0xC0, 0xD6},   {0xD8, 0xF6},   {0xF8, 0x17F},
                             {0x370, 0x373}, {0x376, 0x377}, {0x37B, 0x37D}, {0x37F, 0x37F},
                             {0x386, 0x386}, {0x388, 0x3FF}, {0x400, 0x481}, {0x48A, 0x52F}};
// Tab to carriage return (9 to 13) covers \t \n \v \f \r; then come space and 0xA0.
const Ranges kSpaces{{u'\t', u'\r'}, {u' ', u' '}, {0xA0, 0xA0}};

// Sorted and merged, so that touching or overlapping ranges become one.
Ranges normalised(Ranges ranges) {
    // Sorting by first alone is enough, since merging keeps the larger last. Touching ranges merge
    // too: {a,c} then {d,f} gives {a,f}, because d is c + 1, and {1,5} then {3,4} stays {1,5}.
    std::sort(ranges.begin(), ranges.end(),
              [](const CharSet::Range& a, const CharSet::Range& b) { return a.first < b.first; });
    Ranges out;
    for (const CharSet::Range& range : ranges) {
        if (!out.empty() && range.first <= out.back().last + 1) {
            out.back().last = std::max(out.back().last, range.last);
        } else {
            out.push_back(range);
        }
    }
    return out;
}

Ranges complement(const Ranges& ranges) {
    Ranges out;
    // `next` is the lowest code point not yet covered, and each gap before a range is added. For
    // {'0','9'} the result is {0,'/'} and {':',0x10FFFF}; for no ranges it is all of {0,0x10FFFF}.
    char32_t next = 0;
    for (const CharSet::Range& range : normalised(ranges)) {
        if (range.first > next) {
            out.push_back({next, range.first - 1});
        }
        next = range.last + 1;
    }
    // After a range ending at kLastCodePoint, next is one past it and no final range is added.
    if (next <= kLastCodePoint) {
        out.push_back({next, kLastCodePoint});
    }
    return out;
}

// The folded forms of every character of `ranges`: a name's character, folded, is in the result
// exactly when some character of the same folded form is in `ranges`.
Ranges foldedClosure(const Ranges& ranges) {
    Ranges out;
    for (const CharSet::Range& range : ranges) {
        // Below kFoldingEnd each character is folded one by one, so a range costs at most
        // kFoldingEnd steps. The part at or above kFoldingEnd is copied as one range.
        for (char32_t c = range.first; c <= range.last && c < kFoldingEnd; ++c) {
            const char32_t f = foldCase(c);
            out.push_back({f, f});
        }
        if (range.last >= kFoldingEnd) {
            out.push_back({std::max(range.first, kFoldingEnd), range.last});
        }
    }
    return normalised(out);
}

// Recursive descent over the pattern in UTF-16 units. An alternation holds concatenations, a
// concatenation holds atoms each with an optional repeat, and a group starts a new alternation one
// level deeper. Each method returns false once fail has filled error_, and every caller passes
// that straight up, so the first mistake found is the one reported.
class Parser {
  public:
    Parser(std::u16string_view pattern, std::vector<CharSet>& sets, QueryError& error)
        : pattern_(pattern), sets_(sets), error_(error) {}

    bool parse(Node& root) {
        if (!parseAlternation(root, 0)) {
            return false;
        }
        if (at_ < pattern_.size()) {
            // Only a ) with no ( before it stops the outermost alternation early.
            return fail(u"unmatched )", at_);
        }
        return true;
    }

  private:
    bool fail(std::u16string_view what, std::size_t position) {
        error_.message = std::u16string(what) + atText(position);
        error_.position = position;
        return false;
    }

    bool atEnd() const { return at_ >= pattern_.size(); }
    char32_t peek() const {
        char32_t c = 0;
        codePointAt(pattern_.data(), pattern_.size(), at_, c);
        return c;
    }
    // peek and take both read the code point at at_; only take moves at_, by what codePointAt
    // returns.
    char32_t take() {
        char32_t c = 0;
        at_ += codePointAt(pattern_.data(), pattern_.size(), at_, c);
        return c;
    }

    // The ranges are folded before they are stored; the returned index into sets_ is what a Set or
    // NotSet node keeps.
    std::uint32_t addSet(const Ranges& ranges) {
        sets_.emplace_back(foldedClosure(ranges));
        return static_cast<std::uint32_t>(sets_.size() - 1);
    }

    bool parseAlternation(Node& out, std::size_t depth) {
        // Every group comes back through here with depth + 1, so nesting past kMaxDepth is refused
        // before the recursion goes any deeper.
        if (depth > kMaxDepth) {
            return fail(u"groups nested too deeply", at_);
        }
        Node branch;
        out.position = at_;
        if (!parseConcatenation(branch, depth)) {
            return false;
        }
        if (atEnd() || peek() != u'|') {
            out = std::move(branch);
            return true;
        }
        out.kind = Node::Kind::Alternate;
        out.children.push_back(std::move(branch));
        // Each | starts a further branch, which may be empty: "a|" gives a branch holding a and an
        // empty Concat.
        while (!atEnd() && peek() == u'|') {
            take();
            Node next;
            if (!parseConcatenation(next, depth)) {
                return false;
            }
            out.children.push_back(std::move(next));
        }
        return true;
    }

    // Stops before | or ) without taking it, leaving it to the alternation or group. A branch with
    // no atoms stays an empty Concat, not an Empty node.
    bool parseConcatenation(Node& out, std::size_t depth) {
        out.kind = Node::Kind::Concat;
        out.position = at_;
        while (!atEnd() && peek() != u'|' && peek() != u')') {
            Node atom;
            if (!parseAtom(atom, depth) || !parseRepeats(atom)) {
                return false;
            }
            out.children.push_back(std::move(atom));
        }
        return true;
    }

    // Reads the repeat after an atom, if any, and the `?` that may follow it; a further repeat
    // is a mistake.
    bool parseRepeats(Node& atom) {
        std::uint32_t min = 0;
        std::uint32_t max = 0;
        const std::size_t start = at_;
        const int read = parseRepeat(min, max);
        // 0 means no repeat follows, so the atom stands alone; -1 means a count was refused and
        // error_ is filled already.
        if (read <= 0) {
            return read == 0;
        }
        // "^*" and "a$+" are refused at the operator.
        if (atom.kind == Node::Kind::AtStart || atom.kind == Node::Kind::AtEnd) {
            return fail(u"nothing to repeat", start);
        }
        // The lazy form matches the same names.
        if (!atEnd() && peek() == u'?') {
            take();
        }
        const std::size_t after = at_;
        std::uint32_t ignored = 0;
        const int again = parseRepeat(ignored, ignored);
        if (again != 0) {
            return again < 0 ? false : fail(u"nothing to repeat", after);
        }
        // The atom becomes the only child of a Repeat placed at the operator, so "pattern too
        // large" points at the operator.
        Node repeat;
        repeat.kind = Node::Kind::Repeat;
        repeat.min = min;
        repeat.max = max;
        repeat.position = start;
        repeat.children.push_back(std::move(atom));
        atom = std::move(repeat);
        return true;
    }

    // Reads one of * + ? {m} {m,} {m,n} at at_: 1 when read, 0 (nothing taken) when there is
    // none, -1 for a count that is refused.
    int parseRepeat(std::uint32_t& min, std::uint32_t& max) {
        if (atEnd()) {
            return 0;
        }
        const char32_t c = peek();
        if (c == u'*' || c == u'+' || c == u'?') {
            take();
            // * gives {0, unbounded}, + gives {1, unbounded} and ? gives {0, 1}.
            min = c == u'+' ? 1 : 0;
            max = c == u'?' ? 1 : kUnbounded;
            return 1;
        }
        // A { that does not begin a well-formed count leaves at_ where it is, and parseAtom then
        // reads the { as a literal.
        return c == u'{' ? parseCount(min, max) : 0;
    }

    // Reads {m}, {m,} or {m,n} at at_: 1 when read, 0 (nothing taken) when the text there is no
    // count, which makes the { a literal character, -1 for a count out of bounds.
    int parseCount(std::uint32_t& min, std::uint32_t& max) {
        // Scans with its own index i and moves at_ only once a whole count up to } is seen, so
        // "{a}", "{,5}" and "{3" stay literal text.
        const std::size_t start = at_;
        std::size_t i = at_ + 1;
        const auto number = [&](std::uint32_t& value) {
            const std::size_t first = i;
            value = 0;
            while (i < pattern_.size() && isDigit(pattern_[i])) {
                // Digits past kMaxCount are still read but not added, so the value stays below
                // 10010 and still compares over the bound. "{99999}" reads as 9999 and is refused.
                if (value <= kMaxCount) {
                    value = value * 10 + static_cast<std::uint32_t>(pattern_[i] - u'0');
                }
                ++i;
            }
            return i > first;
        };
        if (!number(min)) {
            return 0;
        }
        // "{3}" gives 3 to 3, "{3,}" gives 3 to unbounded and "{3,5}" gives 3 to 5.
        max = min;
        if (i < pattern_.size() && pattern_[i] == u',') {
            ++i;
            if (!number(max)) {
                max = kUnbounded;
            }
        }
        if (i >= pattern_.size() || pattern_[i] != u'}') {
            return 0;
        }
        // at_ moves past the } before the checks, and a refused count is reported at its {.
        at_ = i + 1;
        if (min > kMaxCount || (max != kUnbounded && max > kMaxCount)) {
            fail(u"repeat count over 1000", start);
            return -1;
        }
        // "{5,2}" is refused; an unbounded max never is, as kUnbounded exceeds any min.
        if (max < min) {
            fail(u"repeat range out of order", start);
            return -1;
        }
        return 1;
    }

    // Called only where a character remains that is neither | nor ), as parseConcatenation checks.
    // ], {, } and any character with no meaning here fall to the default case and match
    // themselves, folded so they compare with folded name characters.
    bool parseAtom(Node& out, std::size_t depth) {
        const std::size_t start = at_;
        out.position = start;
        const char32_t c = take();
        switch (c) {
            case u'*':
            case u'+':
            case u'?':
                return fail(u"nothing to repeat", start);
            case u'(':
                return parseGroup(out, start, depth);
            case u'[':
                return parseClass(out, start);
            case u'.':
                out.kind = Node::Kind::Any;
                return true;
            case u'^':
                out.kind = Node::Kind::AtStart;
                return true;
            case u'$':
                out.kind = Node::Kind::AtEnd;
                return true;
            case u'\\':
                return parseEscape(out, start);
            default:
                out.kind = Node::Kind::Char;
                out.c = foldCase(c);
                return true;
        }
    }

    bool parseGroup(Node& out, std::size_t start, std::size_t depth) {
        // "(?:" is read as a plain group, and any other "(?" is refused at the (. Groups capture
        // nothing and leave no node of their own: out becomes the inner alternation.
        if (!atEnd() && peek() == u'?') {
            if (at_ + 1 >= pattern_.size() || pattern_[at_ + 1] != u':') {
                return fail(u"unknown group (?", start);
            }
            at_ += 2;
        }
        if (!parseAlternation(out, depth + 1)) {
            return false;
        }
        // The group's position is its ( rather than its first part, so a mistake found in it later
        // points at the (.
        out.position = start;
        // The inner alternation stops only at ) or the end, so reaching the end means the ) is
        // missing.
        if (atEnd()) {
            return fail(u"missing ) for (", start);
        }
        take();
        return true;
    }

    // An escape outside a class: a character, or a class of characters.
    bool parseEscape(Node& out, std::size_t start) {
        char32_t c = 0;
        Ranges ranges;
        bool negated = false;
        if (!readEscape(start, c, ranges, negated)) {
            return false;
        }
        // A negated escape keeps its ranges as they are and becomes a NotSet, not a Set of their
        // complement.
        if (ranges.empty()) {
            out.kind = Node::Kind::Char;
            out.c = foldCase(c);
            return true;
        }
        out.kind = negated ? Node::Kind::NotSet : Node::Kind::Set;
        out.set = addSet(ranges);
        return true;
    }

    // Reads what follows a backslash at `start`: either one character (ranges left empty) or a
    // class such as \d (ranges filled, `negated` for \D, \W and \S).
    bool readEscape(std::size_t start, char32_t& c, Ranges& ranges, bool& negated) {
        // Class escapes fill ranges and go on to set negated below, while single characters return
        // at once with ranges left empty. A backslash before any character other than an ASCII
        // letter or digit stands for that character, so "\." is a dot and "\\" a backslash. Every
        // mistake here is reported at the backslash.
        if (atEnd()) {
            return fail(u"\\ at the end of the pattern", start);
        }
        const char32_t e = take();
        switch (e) {
            case u'd':
            case u'D':
                ranges = kDigits;
                break;
            case u'w':
            case u'W':
                ranges = kWordCharacters;
                break;
            case u's':
            case u'S':
                ranges = kSpaces;
                break;
            case u't':
                c = u'\t';
                return true;
            case u'n':
                c = u'\n';
                return true;
            case u'r':
                c = u'\r';
                return true;
            case u'f':
                c = u'\f';
                return true;
            case u'v':
                c = u'\v';
                return true;
            case u'x':
                return readHex(start, 2, c);
            case u'u':
                return readHex(start, 4, c);
            default:
                if (isAsciiLetterOrDigit(e)) {
                    std::u16string what = u"unknown escape \\";
                    what.push_back(static_cast<char16_t>(e));
                    return fail(what, start);
                }
                c = e;
                return true;
        }
        negated = e == u'D' || e == u'W' || e == u'S';
        return true;
    }

    // Reads exactly `digits` hexadecimal units, so "\x41" gives 4 × 16 + 1 = 65. "\x4g", or a
    // pattern that ends after "\x4", is refused at the backslash.
    bool readHex(std::size_t start, int digits, char32_t& c) {
        c = 0;
        for (int i = 0; i < digits; ++i) {
            const int value = atEnd() ? -1 : hexValue(pattern_[at_]);
            if (value < 0) {
                return fail(digits == 2 ? u"\\x needs two hexadecimal digits"
                                        : u"\\u needs four hexadecimal digits",
                            start);
            }
            c = c * 16 + static_cast<char32_t>(value);
            ++at_;
        }
        return true;
    }

    // One member of a class at at_: a character (`single`) or a class escape (`ranges`).
    bool parseClassMember(char32_t& single, Ranges& ranges, bool& isClass) {
        const std::size_t start = at_;
        const char32_t c = take();
        isClass = false;
        if (c != u'\\') {
            single = c;
            return true;
        }
        Ranges escaped;
        bool negated = false;
        if (!readEscape(start, single, escaped, negated)) {
            return false;
        }
        if (!escaped.empty()) {
            isClass = true;
            const Ranges add = negated ? complement(escaped) : escaped;
            ranges.insert(ranges.end(), add.begin(), add.end());
        }
        return true;
    }

    // A ^ right after [ negates the class, and a ] right after [ or [^ is a member, so "[]a]"
    // holds ] and a. All members gather in one list that addSet folds once, and a missing ] is
    // reported at the [.
    bool parseClass(Node& out, std::size_t start) {
        bool negated = false;
        if (!atEnd() && peek() == u'^') {
            take();
            negated = true;
        }
        Ranges ranges;
        bool first = true;
        for (;;) {
            if (atEnd()) {
                return fail(u"missing ] for [", start);
            }
            if (peek() == u']' && !first) {
                take();
                break;
            }
            first = false;
            const std::size_t memberStart = at_;
            char32_t low = 0;
            bool lowIsClass = false;
            if (!parseClassMember(low, ranges, lowIsClass)) {
                return false;
            }
            // A class escape such as \d cannot start a range, so a - after it is read as itself on
            // the next turn.
            if (lowIsClass) {
                continue;
            }
            // A - between two characters makes a range; first, last or beside a class it is
            // itself.
            if (at_ + 1 < pattern_.size() && pattern_[at_] == u'-' && pattern_[at_ + 1] != u']') {
                ++at_;
                char32_t high = 0;
                bool highIsClass = false;
                // A class after the dash has gone into `ranges` already.
                if (!parseClassMember(high, ranges, highIsClass)) {
                    return false;
                }
                // As in "[a-\d]", where a and - count as themselves beside the digits.
                if (highIsClass) {
                    ranges.push_back({low, low});
                    ranges.push_back({u'-', u'-'});
                    continue;
                }
                // The bounds are compared before folding, so "[z-a]" is refused at z.
                if (high < low) {
                    return fail(u"range out of order", memberStart);
                }
                ranges.push_back({low, high});
                continue;
            }
            ranges.push_back({low, low});
        }
        out.kind = negated ? Node::Kind::NotSet : Node::Kind::Set;
        out.set = addSet(ranges);
        return true;
    }

    std::u16string_view pattern_;
    std::size_t at_ = 0;
    std::vector<CharSet>& sets_;
    QueryError& error_;
};

}  // namespace

// Digits are put in front one at a time, and the do loop makes 0 give " at 0".
std::u16string atText(std::size_t position) {
    std::u16string digits;
    do {
        digits.insert(digits.begin(), static_cast<char16_t>(u'0' + position % 10));
        position /= 10;
    } while (position != 0);
    return u" at " + digits;
}

// A new Parser for each pattern. Its classes are appended to `sets`, whose indices the returned
// nodes hold.
bool parse(std::u16string_view pattern, std::vector<CharSet>& sets, Node& root, QueryError& error) {
    return Parser(pattern, sets, error).parse(root);
}

}  // namespace find::regex
