// Each filter of a query at its edges, over a small store of every sort of row.

#include "find/matcher.h"
#include "find_store.h"

#include <gtest/gtest.h>

#include <functional>

namespace find {
namespace {

using testing::fileItem;
using testing::folderItem;
using testing::Item;

// Kind values given to the file rows so that the kind filter has rows to tell apart; no other row
// of the store carries either one.
constexpr scan::FileKind kDocument = 4;
constexpr scan::FileKind kMovie = 18;

// Row 1 a folder, 2 to 4 files (4 a symbolic link), 5 an empty folder of unknown times.
std::shared_ptr<scan::NodeStore> smallStore() {
    // The builder already holds the root at row 0, so the five items added below take rows 1 to 5
    // in the order they are listed.
    testing::StoreBuilder builder;
    // A time of 0 is unknown, and the time filters never take it: with modifiedBefore = 2000, only
    // row 1 (1000) matches, because rows 3 and 5 have 0 and row 2's 2000 is not strictly before.
    Item text = fileItem(u"a.txt", 100, 2000, 0);
    text.kind = kDocument;
    // 1,000,000,001 bytes, exactly the "between" case's smallerThan, so strictness leaves it out.
    // The upper-case extension makes "*.mp4" test case folding.
    Item movie = fileItem(u"big.MP4", 1'000'000'001, 0, 1500);
    movie.kind = kMovie;
    // A link of size 0 is why "smaller than 100" keeps row 4 and "larger than 0" drops it; both of
    // its times are known.
    Item link = fileItem(u"shortcut", 0, 3000, 3000);
    link.kind = scan::KindSymbolicLink;
    link.flags = scan::FlagLink;
    builder.addChildren(
        0, {folderItem(u"Photos", 1000, 500), text, movie, link, folderItem(u"empty")});
    // Only published rows count towards publishedCount, which bounds the loop in matchingRows.
    return builder.publish();
}

// Walks every published row after the root, so the results come out ascending like the expected
// lists. std::get throws if the query did not compile, which fails the test.
std::vector<scan::NodeId> matchingRows(const scan::NodeStore& store, const Query& query) {
    const auto compiled = Matcher::create(query);
    const Matcher& matcher = std::get<Matcher>(compiled);
    std::vector<scan::NodeId> rows;
    for (scan::NodeId row = 1; row < store.publishedCount(); ++row) {
        if (matcher.matches(store, row)) {
            rows.push_back(row);
        }
    }
    return rows;
}

// Every filter a case leaves unset lets all rows through, so the "nothing asked" case yields rows
// 1 to 5.
TEST(Matcher, EachFilterAtItsEdges) {
    const auto store = smallStore();
    struct Case {
        const char* what;
        // Applied to a default Query; the comma expressions in some cases set two fields in one
        // statement.
        std::function<void(Query&)> set;
        std::vector<scan::NodeId> rows;
    };
    const Case cases[] = {
        {"nothing asked", [](Query&) {}, {1, 2, 3, 4, 5}},
        {"files, links among them", [](Query& q) { q.only = Query::Only::Files; }, {2, 3, 4}},
        {"folders", [](Query& q) { q.only = Query::Only::Folders; }, {1, 5}},
        {"larger than is strict", [](Query& q) { q.largerThan = 100; }, {3}},
        {"larger than 99", [](Query& q) { q.largerThan = 99; }, {2, 3}},
        {"larger than 0 leaves out empty files and folders",
         [](Query& q) { q.largerThan = 0; },
         {2, 3}},
        {"smaller than is strict", [](Query& q) { q.smallerThan = 100; }, {4}},
        {"smaller than 101", [](Query& q) { q.smallerThan = 101; }, {2, 4}},
        {"smaller than 0", [](Query& q) { q.smallerThan = 0; }, {}},
        {"between", [](Query& q) { q.largerThan = 0, q.smallerThan = 1'000'000'001; }, {2}},
        {"a size filter and folders",
         [](Query& q) {
             // Folders carry size 0, so any size filter removes both of them, and together with
             // Only::Folders nothing is left.
             q.only = Query::Only::Folders;
             q.largerThan = 0;
         },
         {}},
        {"modified at or after", [](Query& q) { q.modifiedAfter = 2000; }, {2, 4}},
        {"modified before is strict, unknown times never match",
         [](Query& q) { q.modifiedBefore = 2000; },
         {1}},
        {"modified within",
         [](Query& q) { q.modifiedAfter = 1000, q.modifiedBefore = 2001; },
         {1, 2}},
        {"modified after 0 is every known time", [](Query& q) { q.modifiedAfter = 0; }, {1, 2, 4}},
        {"created after 0", [](Query& q) { q.createdAfter = 0; }, {1, 3, 4}},
        {"created before", [](Query& q) { q.createdBefore = 1500; }, {1}},
        {"created and modified",
         [](Query& q) { q.createdAfter = 1000, q.modifiedAfter = 2500; },
         {4}},
        {"kind of folders", [](Query& q) { q.kinds = {scan::KindFolder}; }, {1, 5}},
        {"kinds",
         [](Query& q) {
             // The link counts as a file for Only::Files, yet it is chosen here by its own kind.
             q.kinds = {kMovie, scan::KindSymbolicLink};
         },
         {3, 4}},
        {"a kind outside the table", [](Query& q) { q.kinds = {999}; }, {}},
        {"contained text", [](Query& q) { q.pattern = u"O"; }, {1, 4}},
        {"wildcard", [](Query& q) { q.pattern = u"*.mp4"; }, {3}},
        {"wildcard and size", [](Query& q) { q.pattern = u"*.*", q.largerThan = 100; }, {3}},
        {"regular expression",
         [](Query& q) {
             // Anchored at the start of the name: "a." and "big." match, while "shortcut" and the
             // folders do not.
             q.pattern = u"^(a|big)\\.";
             // This switches the pattern from wildcard to regular-expression syntax. The "empty
             // regular expression" case shows that an empty pattern still takes every row.
             q.regularExpression = true;
         },
         {2, 3}},
        {"empty regular expression", [](Query& q) { q.regularExpression = true; }, {1, 2, 3, 4, 5}},
        {"name and kind", [](Query& q) { q.pattern = u"t", q.kinds = {kDocument}; }, {2}},
    };
    for (const Case& c : cases) {
        // Labels any failure with the case's description.
        SCOPED_TRACE(c.what);
        Query query;
        c.set(query);
        EXPECT_EQ(matchingRows(*store, query), c.rows);
    }
}

// In "x(((", the innermost unclosed ( is at index 3; the message ends with the same position that
// the position field holds.
TEST(Matcher, AnInvalidRegularExpressionGivesItsError) {
    Query query;
    query.pattern = u"x(((";
    query.regularExpression = true;
    const auto compiled = Matcher::create(query);
    ASSERT_TRUE(std::holds_alternative<QueryError>(compiled));
    EXPECT_EQ(std::get<QueryError>(compiled).message, u"missing ) for ( at 3");
    EXPECT_EQ(std::get<QueryError>(compiled).position, 3u);
    // As a wildcard, parentheses are ordinary characters, so the same text compiles.
    query.regularExpression = false;
    EXPECT_TRUE(std::holds_alternative<Matcher>(Matcher::create(query)))
        << "as a wildcard pattern it is only text";
}

}  // namespace
}  // namespace find
