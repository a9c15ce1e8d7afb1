/*
 * Totals the bytes that duplicate groups waste, and orders the groups: each group's files
 * ascending, then the groups by waste, then by copy length, then by first row.
 */
#include "duplicates/duplicate_groups.h"

#include <algorithm>

namespace duplicates {

std::uint64_t Findings::wastedBytes() const {
    std::uint64_t total = 0;
    for (const DuplicateGroup& group : groups) {
        total += group.wasted();
    }
    return total;
}

void sortByWaste(std::vector<DuplicateGroup>& groups) {
    for (DuplicateGroup& group : groups) {
        std::sort(group.files.begin(), group.files.end());
    }
    std::sort(groups.begin(), groups.end(), [](const DuplicateGroup& a, const DuplicateGroup& b) {
        if (a.wasted() != b.wasted()) {
            return a.wasted() > b.wasted();
        }
        if (a.size != b.size) {
            return a.size > b.size;
        }
        // Files were sorted just above, so front() is each group's smallest row.
        return a.files.front() < b.files.front();
    });
}

}  // namespace duplicates
