#include "find/result_totals.h"

#include <vector>

namespace find {

ResultTotals totalsOf(const scan::NodeStore& store, std::span<const scan::NodeId> rows,
                      scan::Measure measure, bool physicalSizes) {
    ResultTotals totals;
    for (const scan::NodeId row : rows) {
        (store.hasFlag(row, scan::FlagFolder) ? totals.folders : totals.files) += 1;
    }
    // Without a folder among the rows no row can lie inside another.
    std::vector<bool> found;
    std::vector<bool> inside;
    if (totals.folders > 0) {
        const scan::NodeId last = rows.back();
        found.resize(std::size_t{last} + 1);
        inside.resize(std::size_t{last} + 1);
        for (const scan::NodeId row : rows) {
            found[row] = true;
        }
        // A parent precedes its children, so one pass in row order marks every row below a
        // found folder.
        for (scan::NodeId row = 1; row <= last; ++row) {
            const scan::NodeId parent = store.parent.get(row);
            inside[row] = parent < row && (inside[parent] || found[parent]);
        }
    }
    for (const scan::NodeId row : rows) {
        if (inside.empty() || !inside[row]) {
            const std::int64_t value = scan::measureValue(store, row, measure, physicalSizes);
            totals.value += value > 0 ? static_cast<std::uint64_t>(value) : 0;
        }
    }
    return totals;
}

}  // namespace find
