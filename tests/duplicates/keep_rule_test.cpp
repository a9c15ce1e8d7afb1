/*
 * Checks the keep rules on two planted groups: extraCopies picks the copies to remove so that each
 * group keeps the one a rule prefers, and groupsLeftWithoutCopy names the groups a selection would
 * empty. SetUp plants both groups with set times and path lengths, scans, and searches with
 * default options.
 */
#include "duplicates/keep_rule.h"

#include "duplicates/duplicate_finder.h"
#include "planted_tree.h"
#include "scan/removal.h"

namespace duplicates::testing {
namespace {

class KeepRuleTest : public PlantedTree {
  protected:
    void SetUp() override {
        const std::string a = contents(4000, 1);
        plant("new/a", a);
        plant("older/a", a);
        plant("oldest/deeper/a", a);
        // new/a stays at now, older/a goes an hour back, oldest/deeper/a two hours back; x/b is
        // ten minutes ahead of y/b-longer-name.
        touch("older/a", -3600);
        touch("oldest/deeper/a", -7200);
        const std::string b = contents(6000, 2);
        plant("x/b", b);
        plant("y/b-longer-name", b);
        touch("x/b", 600);
        const scan::NodeStore& store = scanTree();
        groups_ = findDuplicates(store, {}).groups;
        ASSERT_EQ(groups_.size(), 2u);
    }

    std::set<std::string> pathsOf(const std::vector<scan::NodeId>& rows) const {
        std::set<std::string> paths;
        for (const scan::NodeId row : rows) {
            paths.insert(relativePath(row));
        }
        return paths;
    }

    std::vector<DuplicateGroup> groups_;
};

TEST_F(KeepRuleTest, EachRuleKeepsOneCopyOfEveryGroup) {
    // chosen lists the copies removed, not kept: Oldest keeps oldest/deeper/a and y/b-longer-name,
    // while Newest and ShortestPath both keep new/a and x/b, so those two choose alike here.
    const struct {
        KeepRule rule;
        std::set<std::string> chosen;
    } cases[] = {
        {KeepRule::Oldest, {"new/a", "older/a", "x/b"}},
        {KeepRule::Newest, {"older/a", "oldest/deeper/a", "y/b-longer-name"}},
        {KeepRule::ShortestPath, {"older/a", "oldest/deeper/a", "y/b-longer-name"}},
    };
    const scan::NodeStore& store = scanner_->store();
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.rule));
        const std::vector<scan::NodeId> chosen = extraCopies(store, groups_, c.rule);
        EXPECT_EQ(pathsOf(chosen), c.chosen);
        // Every group still keeps a copy outside the chosen rows.
        EXPECT_TRUE(groupsLeftWithoutCopy(store, groups_, chosen).empty());
    }
}

TEST_F(KeepRuleTest, ASelectionThatTakesEveryCopyOfAGroupIsRefused) {
    const scan::NodeStore& store = scanner_->store();
    // Group order is not relied on; the group of a is the one with three files.
    const std::size_t groupOfA = groups_[0].files.size() == 3 ? 0 : 1;
    EXPECT_EQ(groupsLeftWithoutCopy(store, groups_, groups_[groupOfA].files),
              std::vector<std::size_t>{groupOfA});
    const std::vector<scan::NodeId> oneOfEach{groups_[0].files[0], groups_[1].files[0]};
    EXPECT_TRUE(groupsLeftWithoutCopy(store, groups_, oneOfEach).empty());

    // A copy already deleted keeps nothing: taking the last one left is refused too, and the
    // rules neither keep nor choose the deleted copy.
    scan::removeNode(*scanner_, rowOf("x/b"));
    EXPECT_EQ(
        groupsLeftWithoutCopy(store, groups_, std::vector<scan::NodeId>{rowOf("y/b-longer-name")}),
        std::vector<std::size_t>{1 - groupOfA});
    EXPECT_EQ(pathsOf(extraCopies(store, groups_, KeepRule::Oldest)),
              (std::set<std::string>{"new/a", "older/a"}));
}

}  // namespace
}  // namespace duplicates::testing
