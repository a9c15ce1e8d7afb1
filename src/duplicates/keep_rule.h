#pragma once

// Which copies of each group to let go: all but one, the one kept chosen by a rule, and never
// every copy of a group.

#include "duplicates/duplicate_groups.h"
#include "scan/node_store.h"

#include <cstddef>
#include <span>
#include <vector>

namespace duplicates {

enum class KeepRule {
    Oldest,        // the copy modified longest ago
    Newest,        // the copy modified last
    ShortestPath,  // the copy with the shortest full path
};

// Every copy of every group but the one `rule` keeps; of copies that tie, the first row is kept.
// Copies no longer in the tree (already deleted) are neither kept nor chosen. Ascending.
std::vector<scan::NodeId> extraCopies(const scan::NodeStore& store,
                                      std::span<const DuplicateGroup> groups, KeepRule rule);

// The groups (their indices, ascending) that would keep no copy in the tree if `chosen` went:
// the copies left are those not chosen and not deleted already. Empty when every group keeps one.
std::vector<std::size_t> groupsLeftWithoutCopy(const scan::NodeStore& store,
                                               std::span<const DuplicateGroup> groups,
                                               std::span<const scan::NodeId> chosen);

// Whether `node` is still in the tree: neither it nor a folder above it is removed, and a
// refresh has not cut it out of its folder's listing.
bool isInTree(const scan::NodeStore& store, scan::NodeId node);

}  // namespace duplicates
