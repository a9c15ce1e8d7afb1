// Searches over random stores against the plainest possible answer: each row's liveness by a walk
// up to the root (scan::isAttached), each name by a recursive wildcard match, each filter written
// out again.

#include "find/case_folding.h"
#include "find/search.h"
#include "find_store.h"
#include "scan/removal.h"

#include <gtest/gtest.h>

#include <random>

namespace find {
namespace {

using testing::Item;

// Names and patterns are drawn from a few characters that fold into one another, dots, a digit
// and a character outside the basic plane.
const std::u16string kNameCharacters[] = {u"a",      u"A",      u"b",         u".",      u".",
                                          u"\u00E9", u"\u00C9", u"1",         u"\u0436", u"\u0416",
                                          u"\u03C2", u"\u03A3", u"\U0001F600"};
// Patterns hold other-case forms of name letters, such as B, É and σ, and list the star twice so
// it is drawn more often.
const std::u16string kPatternCharacters[] = {u"a",      u"B", u".", u"\u00C9", u"\u0436",
                                             u"\u03C3", u"*", u"*", u"?",      u"\U0001F600"};
// Sizes and times sit around small bounds such as 100 and 1000 and reach their largest values;
// withinNaive treats a time of 0 as unknown.
const std::uint64_t kSizes[] = {0, 1, 99, 100, 101, 4096, 1'000'000, 1ull << 40};
const std::uint32_t kTimes[] = {0, 1, 1000, 1001, 1'700'000'000, 4'294'967'295u};
const scan::FileKind kFileKinds[] = {scan::KindNoExtension, 4, 5, 18};

// Splits UTF-16 into code points, advancing one or two units as codePointAt reports, optionally
// folding each; a lone surrogate stays a code point of its own.
std::u32string codePoints(std::u16string_view text, bool fold) {
    std::u32string out;
    for (std::size_t at = 0; at < text.size();) {
        char32_t c = 0;
        at += codePointAt(text.data(), text.size(), at, c);
        out.push_back(fold ? foldCase(c) : c);
    }
    return out;
}

// A star either matches nothing or swallows one name character and stays; a question mark takes
// any one character. The time is exponential, which the short names and patterns keep small.
bool wildcardNaive(std::u32string_view pattern, std::u32string_view name) {
    if (pattern.empty()) {
        return name.empty();
    }
    if (pattern[0] == U'*') {
        return wildcardNaive(pattern.substr(1), name) ||
               (!name.empty() && wildcardNaive(pattern, name.substr(1)));
    }
    if (name.empty()) {
        return false;
    }
    return (pattern[0] == U'?' || pattern[0] == name[0]) &&
           wildcardNaive(pattern.substr(1), name.substr(1));
}

// Both sides are folded, so case is ignored. *.* matches every name, even one without a dot; a
// pattern without wildcards matches anywhere, "a" becoming "*a*", and an empty pattern becomes
// "**", matching all.
bool nameMatchesNaive(const std::u16string& pattern, std::u16string_view name) {
    if (pattern == u"*.*") {
        return true;
    }
    std::u32string folded = codePoints(pattern, true);
    if (folded.find_first_of(U"*?") == std::u32string::npos) {
        folded = U"*" + folded + U"*";
    }
    return wildcardNaive(folded, codePoints(name, true));
}

// After is inclusive and before exclusive: with after 1000 a time of 1000 passes, with before 1000
// it fails. A time of 0 fails whenever either bound is set.
bool withinNaive(std::uint32_t time, const std::optional<std::uint32_t>& after,
                 const std::optional<std::uint32_t>& before) {
    if (after && (time == 0 || time < *after)) {
        return false;
    }
    return !before || (time != 0 && time < *before);
}

// Size bounds are strict and never match a folder; a non-empty kinds list must contain the row's
// kind.
bool matchesNaive(const scan::NodeStore& store, scan::NodeId row, const Query& query) {
    const bool folder = store.hasFlag(row, scan::FlagFolder);
    if ((query.only == Query::Only::Files && folder) ||
        (query.only == Query::Only::Folders && !folder)) {
        return false;
    }
    if ((query.largerThan || query.smallerThan) &&
        (folder || (query.largerThan && !(store.size.get(row) > *query.largerThan)) ||
         (query.smallerThan && !(store.size.get(row) < *query.smallerThan)))) {
        return false;
    }
    if (!query.kinds.empty() && std::find(query.kinds.begin(), query.kinds.end(),
                                          store.kind.get(row)) == query.kinds.end()) {
        return false;
    }
    return withinNaive(store.modified.get(row), query.modifiedAfter, query.modifiedBefore) &&
           withinNaive(store.created.get(row), query.createdAfter, query.createdBefore) &&
           nameMatchesNaive(query.pattern, store.nameView(row));
}

// The fixed seed 7 makes each run draw the same stores and queries, so a failure repeats.
class RandomStores : public ::testing::Test {
  protected:
    template <class T, std::size_t N>
    const T& pick(const T (&choices)[N]) {
        return choices[random_() % N];
    }
    bool chance(unsigned percent) { return random_() % 100 < percent; }

    std::u16string randomText(const std::u16string* characters, std::size_t count,
                              std::size_t longest, std::size_t shortest) {
        std::u16string text;
        // Length is drawn in characters, shortest to longest inclusive; an entry may be two UTF-16
        // units, so the text can be longer in units.
        const std::size_t length = shortest + random_() % (longest - shortest + 1);
        for (std::size_t i = 0; i < length; ++i) {
            text += characters[random_() % count];
        }
        return text;
    }

    Item randomItem() {
        Item item;
        item.name = randomText(kNameCharacters, std::size(kNameCharacters), 6, 1);
        // A quarter are folders, a twentieth of those unfollowed; a tenth of the rest are symbolic
        // links; other items are files with a drawn kind and size.
        item.folder = chance(25);
        item.modified = pick(kTimes);
        item.created = pick(kTimes);
        if (item.folder) {
            item.kind = scan::KindFolder;
            item.flags = chance(5) ? scan::FlagUnfollowed : 0;
        } else if (chance(10)) {
            item.kind = scan::KindSymbolicLink;
            item.flags = scan::FlagLink;
        } else {
            item.kind = pick(kFileKinds);
            item.size = pick(kSizes);
        }
        return item;
    }

    // A tree listed folder after folder, then rows removed and folders listed anew at random, as
    // removals and refreshes leave them.
    std::shared_ptr<scan::NodeStore> randomStore(std::size_t rows) {
        testing::StoreBuilder builder;
        std::vector<scan::NodeId> folders{0};
        // Folders are listed breadth first from the root, row 0, until the store reaches the
        // wanted row count, which one last batch may overshoot.
        for (std::size_t next = 0; next < folders.size() && builder.store().rowCount() < rows;
             ++next) {
            // The root lists a few items at least, so that there is something to remove.
            std::vector<Item> items(random_() % 12 + (next == 0 ? 3 : 0));
            for (Item& item : items) {
                item = randomItem();
            }
            // The children take consecutive rows from first, so item i is row first + i.
            const scan::NodeId first = builder.addChildren(folders[next], items);
            for (std::size_t i = 0; i < items.size(); ++i) {
                // Unfollowed folders get no listing of their own.
                if (items[i].folder && (items[i].flags & scan::FlagUnfollowed) == 0) {
                    folders.push_back(static_cast<scan::NodeId>(first + i));
                }
            }
        }
        // Changes pick only rows that existed before them, never the root; the root's three extra
        // items keep count at least 4, so the modulo is never by zero.
        const auto count = static_cast<scan::NodeId>(builder.store().rowCount());
        for (int i = 0; i < 8; ++i) {
            builder.publish();
            const scan::NodeId row = 1 + static_cast<scan::NodeId>(random_() % (count - 1));
            // A removal may hit a row already removed or one under a removed folder.
            if (chance(60)) {
                builder.remove(row);
            } else if (builder.store().hasFlag(row, scan::FlagFolder) &&
                       scan::isAttached(builder.store(), row)) {
                // Only a folder still in the tree is ever refreshed.
                builder.addChildren(row, {randomItem(), randomItem()});
            }
        }
        return builder.publish();
    }

    Query randomQuery() {
        Query query;
        query.pattern = randomText(kPatternCharacters, std::size(kPatternCharacters), 4, 0);
        // nameMatchesNaive treats *.* as matching every name.
        if (chance(5)) {
            query.pattern = u"*.*";
        }
        const auto maybeSize = [&](std::optional<std::uint64_t>& bound) {
            if (chance(20)) {
                bound = pick(kSizes);
            }
        };
        const auto maybeTime = [&](std::optional<std::uint32_t>& bound) {
            if (chance(15)) {
                bound = pick(kTimes);
            }
        };
        maybeSize(query.largerThan);
        maybeSize(query.smallerThan);
        maybeTime(query.modifiedAfter);
        maybeTime(query.modifiedBefore);
        maybeTime(query.createdAfter);
        maybeTime(query.createdBefore);
        if (chance(20)) {
            // A kind list mixes a file kind with the folder or symbolic-link kind.
            query.kinds = {pick(kFileKinds),
                           chance(50) ? scan::KindFolder : scan::KindSymbolicLink};
        }
        // Draws each of the values 0 to 2 of Query::Only.
        query.only = static_cast<Query::Only>(random_() % 3);
        return query;
    }

    std::mt19937 random_{7};
};

TEST_F(RandomStores, SearchesFindWhatANaiveFilterFinds) {
    for (int round = 0; round < 40; ++round) {
        const auto store = randomStore(200 + random_() % 3000);
        for (int q = 0; q < 25; ++q) {
            const Query query = randomQuery();
            std::vector<scan::NodeId> expected;
            // Expected rows are the attached matching rows among the published ones, in ascending
            // order, so findAll must return them in that order whatever the thread count.
            for (scan::NodeId row = 1; row < store->publishedCount(); ++row) {
                if (scan::isAttached(*store, row) && matchesNaive(*store, row, query)) {
                    expected.push_back(row);
                }
            }
            const unsigned threads = 1 + random_() % 4;
            // std::get throws if create returned something other than a Matcher, which fails the
            // test.
            const Matcher matcher = std::get<Matcher>(Matcher::create(query));
            ASSERT_EQ(findAll(store, matcher, threads), expected)
                << "round " << round << ", query " << q << ", " << threads << " threads";
        }
    }
}

}  // namespace
}  // namespace find
