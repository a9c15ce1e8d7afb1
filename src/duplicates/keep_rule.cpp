/*
 * Decides which copies in each group of equal files a keep rule marks as extra, and which groups a
 * chosen set of rows would leave with no copy. Only rows still in the tree count: published, with
 * no removed row on the way to the root, and listed up to it. extraCopies keeps one copy per
 * group, the one with the smallest rank. groupsLeftWithoutCopy checks a selection, such as one
 * made by extraCopies, against the groups.
 */
#include "duplicates/keep_rule.h"

#include "scan/volumes.h"

#include <algorithm>
#include <unordered_set>

namespace duplicates {

namespace {

// What the rule keeps the least of: the copy with the smallest rank stays, the first row among
// equals. Each copy's rank is worked out once (a path is built by walking up the tree).
std::int64_t rankOf(const scan::NodeStore& store, KeepRule rule, scan::NodeId node) {
    switch (rule) {
        case KeepRule::Oldest:
            return store.modified.get(node);
        case KeepRule::Newest:
            // The time is negated so that the newest copy, with the largest time, gets the
            // smallest rank.
            return -static_cast<std::int64_t>(store.modified.get(node));
        case KeepRule::ShortestPath:
            return static_cast<std::int64_t>(store.pathOf(node, scan::pathSeparator()).size());
    }
    return 0;
}

}  // namespace

// A row at or beyond the published count is never in the tree, whatever its flags say.
bool isInTree(const scan::NodeStore& store, scan::NodeId node) {
    const std::uint64_t published = store.publishedCount();
    return node < published &&
           !scan::anyOnPathToRoot(
               store, node,
               [&](scan::NodeId at) { return store.hasFlag(at, scan::FlagRemoved); }) &&
           scan::isListedUpToRoot(store, node, published);
}

std::vector<scan::NodeId> extraCopies(const scan::NodeStore& store,
                                      std::span<const DuplicateGroup> groups, KeepRule rule) {
    std::vector<scan::NodeId> extra;
    for (const DuplicateGroup& group : groups) {
        std::vector<scan::NodeId> copies;
        std::copy_if(group.files.begin(), group.files.end(), std::back_inserter(copies),
                     [&](scan::NodeId node) { return isInTree(store, node); });
        if (copies.size() < 2) {
            continue;
        }
        // The copies are sorted so that the lowest row wins ties: only a strictly smaller rank
        // replaces the kept copy. For example, rows 2, 7 and 9 with ranks 5, 3 and 3 keep row 7.
        std::sort(copies.begin(), copies.end());
        scan::NodeId kept = copies.front();
        std::int64_t keptRank = rankOf(store, rule, kept);
        for (const scan::NodeId node : copies) {
            const std::int64_t rank = rankOf(store, rule, node);
            if (rank < keptRank) {
                kept = node;
                keptRank = rank;
            }
        }
        std::copy_if(copies.begin(), copies.end(), std::back_inserter(extra),
                     [kept](scan::NodeId node) { return node != kept; });
    }
    // Extra copies from all groups come back as one ascending list.
    std::sort(extra.begin(), extra.end());
    return extra;
}

std::vector<std::size_t> groupsLeftWithoutCopy(const scan::NodeStore& store,
                                               std::span<const DuplicateGroup> groups,
                                               std::span<const scan::NodeId> chosen) {
    const std::unordered_set<scan::NodeId> going(chosen.begin(), chosen.end());
    std::vector<std::size_t> emptied;
    for (std::size_t i = 0; i < groups.size(); ++i) {
        const std::vector<scan::NodeId>& files = groups[i].files;
        const bool touched = std::any_of(files.begin(), files.end(),
                                         [&](scan::NodeId node) { return going.contains(node); });
        const bool keepsOne = std::any_of(files.begin(), files.end(), [&](scan::NodeId node) {
            return !going.contains(node) && isInTree(store, node);
        });
        // A group that none of the chosen rows touches is never reported, even when none of its
        // files is still in the tree.
        if (touched && !keepsOne) {
            emptied.push_back(i);
        }
    }
    return emptied;
}

}  // namespace duplicates
