// The Find window's results without a window: the order of each column either way, the cells,
// a total that counts each byte once, and results that leave the tree.

#include "panes/find_results.h"

#include "scan/volumes.h"
#include "test_tree.h"

#include <gtest/gtest.h>

#include <vector>

namespace panes {
namespace {

using treemap::testing::file;
using treemap::testing::folder;
using treemap::testing::TreeBuilder;

// root(0): Docs(1) folder, b.txt(2) 50, Zed(3) folder; Docs: a.TXT(4) 10, c.txt(5) 300;
// Zed: B.txt(6) 20.
class FindResultsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        TreeBuilder tree;
        tree.addChildren(0, {folder(), file(50, 5), folder()});
        tree.addChildren(1, {file(10, 5), file(300, 5)});
        tree.addChildren(3, {file(20, 5)});
        const char16_t* names[] = {u"root",  u"Docs",  u"b.txt", u"Zed",
                                   u"a.TXT", u"c.txt", u"B.txt"};
        const std::uint32_t modified[] = {0, 0, 3000, 0, 1000, 2000, 3000};
        for (scan::NodeId row = 0; row < 7; ++row) {
            tree.store().setName(row, names[row]);
            tree.store().modified.set(row, modified[row]);
        }
        store_ = tree.finish();
        results_.attach(store_.get());
    }

    std::vector<scan::NodeId> shown() const {
        std::vector<scan::NodeId> rows;
        for (std::size_t i = 0; i < results_.size(); ++i) {
            rows.push_back(results_.nodeAt(i));
        }
        return rows;
    }

    std::shared_ptr<scan::NodeStore> store_;
    FindResults results_;
};

TEST_F(FindResultsTest, EachColumnSortsItsNaturalWayFirstAndTheOtherOnASecondClick) {
    results_.add({2, 4});
    results_.add({5, 6});
    using Rows = std::vector<scan::NodeId>;
    EXPECT_EQ(shown(), (Rows{5, 2, 6, 4})) << "largest first at the start";
    struct Case {
        FindColumn column;
        Rows natural;
    };
    const Case cases[] = {
        // Names without regard to case; equal names by row.
        {FindColumn::Name, Rows{4, 2, 6, 5}},
        // Folders A to Z (root, root/Docs, root/Zed), then names.
        {FindColumn::Folder, Rows{2, 4, 5, 6}},
        {FindColumn::Size, Rows{5, 2, 6, 4}},
        // Newest first; the same time by name.
        {FindColumn::Modified, Rows{2, 6, 5, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.column));
        if (results_.sortColumn() == c.column) {
            results_.sortBy(FindColumn::Name == c.column ? FindColumn::Size : FindColumn::Name);
        }
        results_.sortBy(c.column);
        EXPECT_EQ(shown(), c.natural);
        results_.sortBy(c.column);
        EXPECT_EQ(shown(), Rows(c.natural.rbegin(), c.natural.rend()));
    }
    EXPECT_EQ(results_.indexOf(6), 2) << "in the last order, oldest first";
    EXPECT_EQ(results_.indexOf(1), -1);
}

TEST_F(FindResultsTest, CellsAndATotalThatCountsEveryByteOnce) {
    results_.add({1, 4, 6});
    results_.sortBy(FindColumn::Name);
    ASSERT_EQ(results_.size(), 3u);
    EXPECT_EQ(results_.name(1), u"B.txt");
    EXPECT_EQ(results_.name(2), u"Docs");
    EXPECT_EQ(results_.folder(0), std::u16string(u"root") + scan::pathSeparator() + u"Docs");
    EXPECT_EQ(results_.value(0), 10);
    EXPECT_EQ(results_.modified(0), 1000u);
    // Docs holds a.TXT, so that file counts with its folder: 310 + 20.
    EXPECT_EQ(results_.total(), 330);
    results_.setMeasure(scan::MeasureAddedSinceScan, true);
    EXPECT_EQ(results_.total(), 0) << "nothing was added since a scan that has no previous one";
}

TEST_F(FindResultsTest, ResultsThatLeaveTheTreeLeaveTheList) {
    results_.add({2, 4, 5, 6});
    // Docs as a removal leaves it: marked, and its files no longer listed under it.
    store_->flags.set(1, static_cast<std::uint8_t>(store_->flags.get(1) | scan::FlagRemoved));
    store_->firstChild.set(1, 0);
    store_->childCount.set(1, 0);
    EXPECT_TRUE(results_.dropGone());
    EXPECT_EQ(results_.size(), 2u) << "the files inside the removed folder went with it";
    EXPECT_EQ(results_.indexOf(4), -1);
    EXPECT_FALSE(results_.dropGone()) << "nothing more to drop";
}

}  // namespace
}  // namespace panes
