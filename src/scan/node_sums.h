#pragma once

// The summed columns of a NodeStore: a folder holds its own value plus those of its children that
// are not removed. Every place that moves a row's values into the folders above it goes through
// NodeSums, so that a column is summed everywhere or nowhere.

#include "scan/node_store.h"

#include <cstdint>

namespace scan {

struct NodeSums {
    std::uint64_t size = 0;
    std::uint64_t allocated = 0;
    std::uint64_t files = 0;
    std::uint64_t month = 0;      // addedMonth
    std::uint64_t halfYear = 0;   // addedHalfYear
    std::uint64_t sinceScan = 0;  // addedSinceScan

    // The summed columns of `row` as they stand.
    static NodeSums of(const NodeStore& store, NodeId row) {
        return {store.size.get(row),          store.allocated.get(row),
                store.fileCount.get(row),     store.addedMonth.get(row),
                store.addedHalfYear.get(row), store.addedSinceScan.get(row)};
    }

    NodeSums& operator+=(const NodeSums& other) {
        size += other.size;
        allocated += other.allocated;
        files += other.files;
        month += other.month;
        halfYear += other.halfYear;
        sinceScan += other.sinceScan;
        return *this;
    }

    // Adds these values to `row` (sign +1) or takes them off (-1). Only the store's writer calls
    // this. The columns are unsigned and wrap, so adding the two's complement subtracts exactly;
    // a value of 0 writes nothing.
    void applyTo(NodeStore& store, NodeId row, int sign) const {
        store.size.add(row, withSign(size, sign));
        store.allocated.add(row, withSign(allocated, sign));
        store.fileCount.add(row, static_cast<std::uint32_t>(withSign(files, sign)));
        store.addedMonth.add(row, withSign(month, sign));
        store.addedHalfYear.add(row, withSign(halfYear, sign));
        store.addedSinceScan.add(row, withSign(sinceScan, sign));
    }

    // The same for `row` and every folder above it up to the root.
    void applyUpToRoot(NodeStore& store, NodeId row, int sign) const {
        for (NodeId at = row;; at = store.parent.get(at)) {
            applyTo(store, at, sign);
            if (at == 0) {
                break;
            }
        }
    }

  private:
    static std::uint64_t withSign(std::uint64_t amount, int sign) {
        return sign < 0 ? ~amount + 1 : amount;
    }
};

}  // namespace scan
