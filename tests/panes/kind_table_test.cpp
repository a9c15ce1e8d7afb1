// The file kinds table without a window: its orders and header clicks, its columns, and how far
// its rows scroll.

#include "panes/kind_table.h"
#include "panes/wheel_scroll.h"

#include "scan/file_kinds.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace panes {
namespace {

// Drives KindTable, the file kinds list, through its public calls alone, with no window. The calls
// cover the header clicks and keys that pick the sort column and direction, the captions with
// their arrows, point-to-row and point-to-column lookups, and the scroll position under line,
// page, track, wheel and key moves. Rows come from KindTotal lists built with kindOf, which
// classifies sample file names, and are read back as display names through namesOf. At 96 DPI the
// header takes 24 and a row 18 in the normal font, 16 in the small one.
scan::FileKind kindOf(std::u16string_view name) {
    scan::ensureKindTable();
    return scan::classify(name);
}

// Reads the rows in their current display order, so an expected list pins the sort order as well
// as the contents.
std::vector<std::u16string> namesOf(const KindTable& table) {
    std::vector<std::u16string> names;
    for (const KindRow& row : table.rows()) {
        names.push_back(scan::kindName(row.kind));
    }
    return names;
}

// Documents: many small files; a JPEG image: one large; Zip archives: in between.
std::vector<scan::KindTotal> threeKinds() {
    return {{kindOf(u"a.zip"), 200'000, 2},
            {kindOf(u"a.txt"), 30'000, 3},
            {kindOf(u"a.jpg"), 400'000, 1}};
}

// Each click either starts a new column or flips the direction of the current one, and only the
// sorted column's caption carries an arrow.
TEST(KindTableTest, HeaderClicksCycleTheThreeOrdersAndTheirArrows) {
    KindTable table;
    table.setRows(threeKinds());
    using Names = std::vector<std::u16string>;
    // By size: JPEG 400'000, Zip 200'000, Documents 30'000.
    EXPECT_EQ(namesOf(table), (Names{u"JPEG image", u"Zip archive", u"Document"}))
        << "a new table is sorted by size, largest first";
    EXPECT_EQ(table.caption(KindColumnSize), u"Size  \u2193");
    EXPECT_EQ(table.caption(KindColumnName), u"Kind");
    EXPECT_EQ(table.caption(KindColumnFiles), u"Files");

    // A text column starts ascending, A to Z; a second click on the same column reverses it.
    table.clickHeader(KindColumnName);
    EXPECT_EQ(namesOf(table), (Names{u"Document", u"JPEG image", u"Zip archive"}));
    EXPECT_EQ(table.caption(KindColumnName), u"Kind  \u2191");
    EXPECT_EQ(table.caption(KindColumnSize), u"Size");
    table.clickHeader(KindColumnName);
    EXPECT_EQ(namesOf(table), (Names{u"Zip archive", u"JPEG image", u"Document"}));
    EXPECT_EQ(table.caption(KindColumnName), u"Kind  \u2193");

    // By file count: Documents 3, Zip 2, JPEG 1.
    table.clickHeader(KindColumnFiles);
    EXPECT_EQ(namesOf(table), (Names{u"Document", u"Zip archive", u"JPEG image"}))
        << "a number column starts with the largest";
    EXPECT_EQ(table.caption(KindColumnFiles), u"Files  \u2193");
    // The first click on Size gives largest first and the second smallest first: 30'000, 200'000,
    // 400'000, which happens to match the Files order above.
    table.clickHeader(KindColumnSize);
    table.clickHeader(KindColumnSize);
    EXPECT_EQ(namesOf(table), (Names{u"Document", u"Zip archive", u"JPEG image"}));
    EXPECT_EQ(table.caption(KindColumnSize), u"Size  \u2191");

    // A reload keeps the order chosen, and rows of nothing under the measure stay.
    std::vector<scan::KindTotal> none = threeKinds();
    for (scan::KindTotal& total : none) {
        total.value = 0;
    }
    // Every value is now zero, so any filter on empty totals would drop all three rows; the sort
    // column and direction must survive the reload.
    table.setRows(none);
    ASSERT_EQ(table.rows().size(), 3u);
    EXPECT_EQ(table.sortColumn(), KindColumnSize);
    EXPECT_TRUE(table.ascending());
    for (const KindRow& row : table.rows()) {
        EXPECT_EQ(row.total, 0);
        EXPECT_GT(row.files, 0);
    }
}

// Row lookups subtract the header and add the scroll offset, and the highlight is held as a kind
// rather than a row index.
TEST(KindTableTest, APointFindsItsRowAndTheHighlightedKindOutlivesSorting) {
    KindTable table;
    table.setRows(threeKinds());
    const KindPaneMetrics m = KindPaneMetrics::at(96, false);
    // Tall enough for the header and two rows, so three rows leave exactly one row to scroll.
    table.setGeometry(m.headerHeight + 2 * m.rowHeight, m);
    EXPECT_EQ(table.rowAt(m.headerHeight - 1), std::nullopt) << "the header";
    EXPECT_EQ(table.rowAt(m.headerHeight), std::optional<std::size_t>(0));
    EXPECT_EQ(table.rowAt(m.headerHeight + m.rowHeight), std::optional<std::size_t>(1));
    // A y three rows below the header would be a fourth row, but only three rows exist.
    EXPECT_EQ(table.rowAt(m.headerHeight + 3 * m.rowHeight), std::nullopt) << "past the last row";
    table.scroll(ScrollAction::LineDown);
    EXPECT_EQ(table.rowAt(m.headerHeight), std::optional<std::size_t>(1)) << "scrolled a row";

    const scan::FileKind zip = kindOf(u"a.zip");
    table.setHighlighted(zip);
    table.clickHeader(KindColumnName);
    // Both the re-sort and the reload move the Zip row, yet the highlighted kind stays Zip.
    table.setRows(threeKinds());
    EXPECT_EQ(table.highlighted(), std::optional<scan::FileKind>(zip));
}

// Size and Files have fixed widths, 74 and 68 at 96 DPI, after a 20 margin, and Kind takes the
// rest: 300 - 20 - 74 - 68 = 138, so Size starts at 158.
TEST(KindTableTest, ColumnsShareTheWidthAndTheHeaderAnswersWhereCaptionsAre) {
    const KindPaneMetrics m = KindPaneMetrics::at(96, false);
    const KindColumns wide = KindColumns::forWidth(300, m);
    EXPECT_EQ(wide.kindLeft, 20);
    EXPECT_EQ(wide.sizeLeft, 158);
    EXPECT_EQ(wide.filesLeft, 232);
    EXPECT_EQ(wide.filesRight, 300);
    // Each column owns a half-open span [left, next left), so the margin and x at or past
    // filesRight hit no column.
    const struct {
        int x;
        std::optional<KindColumn> column;
    } cases[] = {
        {0, std::nullopt},      {19, std::nullopt},     {20, KindColumnName},
        {157, KindColumnName},  {158, KindColumnSize},  {231, KindColumnSize},
        {232, KindColumnFiles}, {299, KindColumnFiles}, {300, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(wide.columnAt(c.x), c.column);
    }
    // A narrow pane keeps the Kind column's minimum; the numbers run past the edge.
    const KindColumns narrow = KindColumns::forWidth(100, m);
    // At 100 wide the rest would be 100 - 162 = -62, so Kind is held at its minimum of 60 and
    // filesRight goes to 222, past the pane.
    EXPECT_EQ(narrow.sizeLeft - narrow.kindLeft, 60);
    EXPECT_EQ(narrow.filesRight, 20 + 60 + 74 + 68);
    // At twice the DPI every length doubles.
    EXPECT_EQ(KindColumns::forWidth(600, KindPaneMetrics::at(192, false)).sizeLeft, 316);
}

// 100 rows of 18 give 1800 pixels of content; a 200-high pane minus the 24 header gives a 176
// page.
TEST(KindTableTest, ScrollingStaysWithinTheRowsAndMovesByRowsPagesAndWheelNotches) {
    std::vector<scan::KindTotal> totals;
    // Each kind gets a distinct size, kind * 10, so the size sort is fixed; every kind has one
    // file.
    for (std::uint64_t kind = 0; kind < 100; ++kind) {
        totals.push_back({kind, kind * 10, 1});
    }
    KindTable table;
    table.setRows(totals);
    table.setGeometry(200, KindPaneMetrics::at(96, false));
    ScrollRange range = table.scrollRange();
    // The range is inclusive, 0 to 1799, so the maximum is the content height less one.
    EXPECT_EQ(range.maximum, 100 * 18 - 1);
    EXPECT_EQ(range.page, 176);
    EXPECT_EQ(range.position, 0);

    table.scroll(ScrollAction::LineDown);
    EXPECT_EQ(table.scrollPos(), 18);
    table.scroll(ScrollAction::PageDown);
    EXPECT_EQ(table.scrollPos(), 18 + 176);
    table.scroll(ScrollAction::LineUp);
    EXPECT_EQ(table.scrollPos(), 176);
    table.scroll(ScrollAction::None);
    EXPECT_EQ(table.scrollPos(), 176);
    // A negative delta scrolls down; one notch of 120 moves 3 lines of 18, so 54 pixels.
    table.wheel(-120, 3);
    EXPECT_EQ(table.scrollPos(), 176 + 54) << "a notch down scrolls three rows of 18";
    // At position 230 the first visible row is 230 / 18 = 12, shifted up by 230 % 18 = 14 from the
    // header's bottom edge at 24, so its top is 10.
    EXPECT_EQ(table.firstRow().index, 230u / 18);
    EXPECT_EQ(table.firstRow().top, 24 - 230 % 18);

    // kWheelPageScroll as the line count makes one notch move a whole page instead of lines.
    table.wheel(-120, kWheelPageScroll);
    EXPECT_EQ(table.scrollPos(), 230 + 176) << "\"one screen at a time\": a page down";

    // A track position past the end is clamped so the last row ends at the bottom: 1800 - 176 =
    // 1624.
    table.scroll(ScrollAction::Track, 1'000'000);
    EXPECT_EQ(table.scrollPos(), 100 * 18 - 176) << "the last row ends at the bottom";
    table.scroll(ScrollAction::PageUp);
    // PageUp leaves 1448; 100 notches up would move 5400, and the clamp stops at 0.
    table.wheel(120 * 100, 3);
    EXPECT_EQ(table.scrollPos(), 0);

    // The small font's rows are 16 high from the next geometry on.
    table.scroll(ScrollAction::Track, 1'000'000);
    // The position 1624 set before the change exceeds the new limit of 1600 - 176 and is pulled
    // back to it.
    table.setGeometry(200, KindPaneMetrics::at(96, true));
    range = table.scrollRange();
    EXPECT_EQ(range.maximum, 100 * 16 - 1);
    EXPECT_EQ(range.position, 100 * 16 - 176) << "the position is clamped to the shorter rows";

    // Fewer rows than fit: nothing to scroll. No rows at all: an empty range.
    table.setRows({totals.begin(), totals.begin() + 5});
    EXPECT_EQ(table.scrollRange().position, 0);
    table.setRows({});
    range = table.scrollRange();
    EXPECT_EQ(range.maximum, 0);
    EXPECT_EQ(range.position, 0);
    // A pane shorter than its header has no page.
    table.setGeometry(10, KindPaneMetrics::at(96, false));
    EXPECT_EQ(table.scrollRange().page, 0);
}

// key returns true only when it changed the position or the order, so a key at a limit reports
// false.
TEST(KindTableTest, KeysScrollAndChooseTheOrderAsTheMouseWould) {
    std::vector<scan::KindTotal> totals;
    for (std::uint64_t kind = 0; kind < 100; ++kind) {
        totals.push_back({kind, kind * 10, 1});
    }
    KindTable table;
    table.setRows(totals);
    table.setGeometry(200, KindPaneMetrics::at(96, false));
    constexpr int kDown = 0x28;
    constexpr int kUp = 0x26;
    constexpr int kEnd = 0x23;
    constexpr int kHome = 0x24;
    constexpr int kPageDown = 0x22;
    constexpr int kLeft = 0x25;
    constexpr int kRight = 0x27;
    constexpr int kSpace = 0x20;

    // Up at position 0 has nowhere to go and reports false.
    EXPECT_FALSE(table.key(kUp)) << "already at the top";
    EXPECT_TRUE(table.key(kDown));
    EXPECT_EQ(table.scrollPos(), 18);
    EXPECT_TRUE(table.key(kPageDown));
    EXPECT_EQ(table.scrollPos(), 18 + 176);
    EXPECT_TRUE(table.key(kEnd));
    EXPECT_EQ(table.scrollPos(), 100 * 18 - 176);
    EXPECT_FALSE(table.key(kDown)) << "already at the bottom";
    EXPECT_TRUE(table.key(kHome));
    EXPECT_EQ(table.scrollPos(), 0);

    // Size, largest first, is where the table starts; Left goes to Kind from A.
    ASSERT_EQ(table.sortColumn(), KindColumnSize);
    // Left moves the sort to the column on the left of Size, and Kind starts ascending as a header
    // click would.
    EXPECT_TRUE(table.key(kLeft));
    EXPECT_EQ(table.sortColumn(), KindColumnName);
    EXPECT_TRUE(table.ascending());
    EXPECT_FALSE(table.key(kLeft)) << "no caption left of Kind";
    EXPECT_TRUE(table.key(kSpace));
    EXPECT_FALSE(table.ascending()) << "Space turns the order round";
    // Two steps right from Kind reach Files, which starts largest first whatever the direction
    // before.
    EXPECT_TRUE(table.key(kRight));
    EXPECT_TRUE(table.key(kRight));
    EXPECT_EQ(table.sortColumn(), KindColumnFiles);
    EXPECT_FALSE(table.ascending()) << "numbers start from the largest";
    EXPECT_FALSE(table.key(kRight));
    EXPECT_FALSE(table.key('A')) << "other keys do nothing";
}

}  // namespace
}  // namespace panes
