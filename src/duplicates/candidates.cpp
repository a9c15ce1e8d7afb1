/*
 * Collects each live node that is a plain file of at least the minimum size, sorts them by size,
 * and turns each run of equal sizes holding two or more files into one SameSizeFiles set.
 */
#include "duplicates/candidates.h"

#include "scan/live_nodes.h"

#include <algorithm>
#include <utility>

namespace duplicates {

namespace {

bool isCandidate(const scan::NodeStore& store, scan::NodeId row) {
    constexpr std::uint8_t kNotAFile = scan::FlagFolder | scan::FlagLink | scan::FlagDuplicate;
    return (store.flags.get(row) & kNotAFile) == 0;
}

}  // namespace

std::vector<SameSizeFiles> sameSizeFiles(const scan::NodeStore& store, std::uint64_t minSize) {
    // Raising 0 to 1 keeps empty files out.
    minSize = std::max<std::uint64_t>(minSize, 1);
    std::vector<std::pair<std::uint64_t, scan::NodeId>> bySize;
    scan::visitLiveNodes(store, 0, [&](scan::NodeId row, std::uint32_t) {
        if (row == 0 || !isCandidate(store, row)) {
            return;
        }
        const std::uint64_t size = store.size.get(row);
        if (size >= minSize) {
            bySize.emplace_back(size, row);
        }
    });
    // Pairs sort by size, then by row, so each set's files come out ascending.
    std::sort(bySize.begin(), bySize.end());

    std::vector<SameSizeFiles> sets;
    // Each pass takes one run of equal sizes: sizes 5, 5, 7 give one set of size 5 and drop the
    // lone 7.
    for (std::size_t begin = 0; begin < bySize.size();) {
        std::size_t end = begin + 1;
        while (end < bySize.size() && bySize[end].first == bySize[begin].first) {
            ++end;
        }
        if (end - begin >= 2) {
            SameSizeFiles& set = sets.emplace_back();
            set.size = bySize[begin].first;
            for (std::size_t at = begin; at < end; ++at) {
                set.files.push_back(bySize[at].second);
            }
        }
        begin = end;
    }
    return sets;
}

}  // namespace duplicates
