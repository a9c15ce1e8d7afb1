#include "find/wildcard.h"

#include "find/case_folding.h"

#include <algorithm>

namespace find {

namespace {

// Outside the range of UTF-16 units, so no unit of a pattern can be mistaken for them.
constexpr char32_t kStar = 0x10000;
constexpr char32_t kOne = 0x10001;

char16_t foldUnit(char16_t unit) {
    return static_cast<char16_t>(foldCase(unit));
}

std::u16string folded(std::u16string_view text) {
    std::u16string out(text);
    for (char16_t& unit : out) {
        unit = foldUnit(unit);
    }
    return out;
}

// Whether the folded `part` stands in `name` at `at` (which leaves room for it).
bool standsAt(std::u16string_view name, std::size_t at, std::u16string_view part) {
    for (std::size_t i = 0; i < part.size(); ++i) {
        if (foldUnit(name[at + i]) != part[i]) {
            return false;
        }
    }
    return true;
}

// The first place at or after `from` where the folded `part` stands in `name`, or npos.
std::size_t findFolded(std::u16string_view name, std::size_t from, std::u16string_view part) {
    if (part.empty()) {
        return from;
    }
    if (name.size() < part.size()) {
        return std::u16string_view::npos;
    }
    const char16_t first = part[0];
    for (std::size_t at = from; at + part.size() <= name.size(); ++at) {
        if (foldUnit(name[at]) == first && standsAt(name, at + 1, part.substr(1))) {
            return at;
        }
    }
    return std::u16string_view::npos;
}

}  // namespace

WildcardPattern::WildcardPattern(std::u16string_view pattern) {
    const bool hasStar = pattern.find(u'*') != std::u16string_view::npos;
    const bool hasOne = pattern.find(u'?') != std::u16string_view::npos;
    if (pattern.find_first_not_of(u'*') == std::u16string_view::npos || pattern == u"*.*") {
        shape_ = Shape::Everything;
    } else if (!hasStar && !hasOne) {
        shape_ = Shape::Contains;
        segments_.push_back(folded(pattern));
    } else if (!hasOne) {
        shape_ = Shape::Segments;
        std::size_t start = 0;
        while (start <= pattern.size()) {
            const std::size_t star = std::min(pattern.find(u'*', start), pattern.size());
            segments_.push_back(folded(pattern.substr(start, star - start)));
            start = star + 1;
        }
    } else {
        shape_ = Shape::General;
        for (const char16_t unit : pattern) {
            tokens_.push_back(unit == u'*' ? kStar : unit == u'?' ? kOne : foldUnit(unit));
        }
    }
}

bool WildcardPattern::matches(std::u16string_view name) const {
    switch (shape_) {
        case Shape::Everything:
            return true;
        case Shape::Contains:
            return findFolded(name, 0, segments_.front()) != std::u16string_view::npos;
        case Shape::Segments:
            return matchesSegments(name);
        case Shape::General:
            return matchesGeneral(name);
    }
    return false;
}

// Split at the stars, the first piece must begin the name and the last end it (either is empty
// when a star stands there), and the pieces between may stand anywhere in order. Taking each
// middle piece at its first place leaves the most room for the rest, so one pass decides.
bool WildcardPattern::matchesSegments(std::u16string_view name) const {
    const std::u16string_view first = segments_.front();
    const std::u16string_view last = segments_.back();
    if (name.size() < first.size() + last.size()) {
        return false;
    }
    if (!standsAt(name, 0, first)) {
        return false;
    }
    const std::size_t lastAt = name.size() - last.size();
    if (!standsAt(name, lastAt, last)) {
        return false;
    }
    std::size_t at = first.size();
    for (std::size_t i = 1; i + 1 < segments_.size(); ++i) {
        at = findFolded(name.substr(0, lastAt), at, segments_[i]);
        if (at == std::u16string_view::npos) {
            return false;
        }
        at += segments_[i].size();
    }
    return true;
}

// The usual matching with one remembered star: on a mismatch the last star takes one more
// character and the rest is tried again from there. A `?` takes a whole surrogate pair.
bool WildcardPattern::matchesGeneral(std::u16string_view name) const {
    const std::size_t n = name.size();
    const std::size_t m = tokens_.size();
    std::size_t p = 0;
    std::size_t s = 0;
    std::size_t starP = std::u32string::npos;
    std::size_t starS = 0;
    char32_t ignored = 0;
    while (s < n) {
        if (p < m) {
            const char32_t token = tokens_[p];
            if (token == kStar) {
                starP = p++;
                starS = s;
                continue;
            }
            if (token == kOne) {
                s += codePointAt(name.data(), n, s, ignored);
                ++p;
                continue;
            }
            if (token == foldUnit(name[s])) {
                ++s;
                ++p;
                continue;
            }
        }
        if (starP == std::u32string::npos) {
            return false;
        }
        p = starP + 1;
        starS += codePointAt(name.data(), n, starS, ignored);
        s = starS;
    }
    while (p < m && tokens_[p] == kStar) {
        ++p;
    }
    return p == m;
}

}  // namespace find
