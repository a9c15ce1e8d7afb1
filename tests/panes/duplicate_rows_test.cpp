// The Duplicate Files window's rows without a window: groups that open to their copies, what each
// row shows and stands for, and copies that leave the tree.

#include "panes/duplicate_rows.h"

#include "test_tree.h"

#include <gtest/gtest.h>

namespace panes {
namespace {

using treemap::testing::file;
using treemap::testing::folder;
using treemap::testing::TreeBuilder;

// root(0): a(1) folder, x(2) 500, y(3) 500, z(4) 90; a: x(5) 500, z(6) 90.
class DuplicateRowsTest : public ::testing::Test {
  protected:
    // Node ids follow the order children are added: root's four children take 1 to 4 and a's two
    // take 5 and 6, which is why the groups below name 2, 3, 5 and 4, 6.
    void SetUp() override {
        TreeBuilder tree;
        tree.addChildren(0, {folder(), file(500, 5), file(500, 5), file(90, 5)});
        tree.addChildren(1, {file(500, 5), file(90, 5)});
        const char16_t* names[] = {u"root", u"a", u"x", u"y", u"z", u"x", u"z"};
        for (scan::NodeId row = 0; row < 7; ++row) {
            tree.store().setName(row, names[row]);
            // Each node's time is 1000 plus its id, so node 5 reads 1005 later.
            tree.store().modified.set(row, 1000 + row);
        }
        store_ = tree.finish();
        rows_.attach(store_.get());
        // Wasted bytes count every copy but one per group: 2 × 500 + 1 × 90 = 1090, over 3 + 2 = 5
        // files.
        rows_.setGroups({{500, {2, 3, 5}}, {90, {4, 6}}});
    }

    std::vector<DuplicateRow> shown() const {
        std::vector<DuplicateRow> rows;
        for (std::size_t i = 0; i < rows_.size(); ++i) {
            rows.push_back(rows_.rowAt(i));
        }
        return rows;
    }

    std::shared_ptr<scan::NodeStore> store_;
    DuplicateRows rows_;
};

TEST_F(DuplicateRowsTest, GroupsOpenToTheirCopiesAndEachRowSaysWhatItStandsFor) {
    using Rows = std::vector<DuplicateRow>;
    constexpr std::size_t kGroup = DuplicateRow::kGroupRow;
    // A row is a group index paired with a copy's index in it, or with kGroupRow for the group's
    // own row.
    EXPECT_EQ(shown(), (Rows{{0, kGroup}, {1, kGroup}}));
    EXPECT_EQ(rows_.name(0), u"\u25B8 3 copies of 500 B");
    EXPECT_EQ(rows_.bytes(0), 1000u) << "a group shows what it wastes";
    EXPECT_EQ(rows_.filesAt(0), (std::vector<scan::NodeId>{2, 3, 5}));
    EXPECT_EQ(rows_.fileCount(), 5u);
    EXPECT_EQ(rows_.wastedBytes(), 1090u);

    rows_.setOpen(0, true);
    // Opening group 0 inserts its three copies beneath it, pushing group 1 down to row 4.
    EXPECT_EQ(shown(), (Rows{{0, kGroup}, {0, 0}, {0, 1}, {0, 2}, {1, kGroup}}));
    EXPECT_EQ(rows_.name(0), u"\u25BE 3 copies of 500 B");
    EXPECT_EQ(rows_.name(3), u"root/a/x");
    EXPECT_EQ(rows_.bytes(3), 500u) << "a copy shows its length";
    EXPECT_EQ(rows_.modified(3), 1005u);
    EXPECT_EQ(rows_.filesAt(3), (std::vector<scan::NodeId>{5}));
    EXPECT_EQ(rows_.rowOfGroup(1), 4u);

    // Finding a copy opens its group.
    EXPECT_EQ(rows_.rowOfFile(6), 6u);
    EXPECT_TRUE(rows_.isOpen(1));
    EXPECT_EQ(rows_.rowOfFile(1), rows_.size()) << "a folder is in no group";
}

TEST_F(DuplicateRowsTest, CopiesThatLeftTheTreeLeaveAndSoDoGroupsOfOne) {
    rows_.setOpen(0, true);
    EXPECT_FALSE(rows_.dropGone());
    for (const scan::NodeId gone : {3u, 6u}) {
        // OR keeps the node's other flags while marking it removed.
        store_->flags.set(gone,
                          static_cast<std::uint8_t>(store_->flags.get(gone) | scan::FlagRemoved));
    }
    // The 90 B group falls to one copy, node 4, and goes; the 500 B group keeps 2 and 5, wasting
    // (2 − 1) × 500.
    EXPECT_TRUE(rows_.dropGone());
    ASSERT_EQ(rows_.groups().size(), 1u);
    EXPECT_EQ(rows_.groups()[0].files, (std::vector<scan::NodeId>{2, 5}));
    EXPECT_TRUE(rows_.isOpen(0)) << "an open group stays open";
    EXPECT_EQ(rows_.size(), 3u);
    EXPECT_EQ(rows_.wastedBytes(), 500u);
}

}  // namespace
}  // namespace panes
