#include "duplicates/keep_rule.h"

#include "scan/volumes.h"

#include <algorithm>
#include <unordered_set>

namespace duplicates {

namespace {

// Whether `candidate` should be kept rather than `kept`, which comes before it in row order.
bool keepsBetter(const scan::NodeStore& store, KeepRule rule, scan::NodeId candidate,
                 scan::NodeId kept) {
    switch (rule) {
        case KeepRule::Oldest:
            return store.modified.get(candidate) < store.modified.get(kept);
        case KeepRule::Newest:
            return store.modified.get(candidate) > store.modified.get(kept);
        case KeepRule::ShortestPath:
            return store.pathOf(candidate, scan::pathSeparator()).size() <
                   store.pathOf(kept, scan::pathSeparator()).size();
    }
    return false;
}

}  // namespace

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
        std::sort(copies.begin(), copies.end());
        scan::NodeId kept = copies.front();
        for (const scan::NodeId node : copies) {
            if (keepsBetter(store, rule, node, kept)) {
                kept = node;
            }
        }
        std::copy_if(copies.begin(), copies.end(), std::back_inserter(extra),
                     [kept](scan::NodeId node) { return node != kept; });
    }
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
        if (touched && !keepsOne) {
            emptied.push_back(i);
        }
    }
    return emptied;
}

}  // namespace duplicates
