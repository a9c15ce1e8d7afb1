#pragma once

// What a list of found rows adds up to, for a summary line under the results.

#include "scan/measures.h"
#include "scan/node_store.h"

#include <cstdint>
#include <span>

namespace find {

struct ResultTotals {
    std::uint64_t files = 0;    // rows that are not folders (links included)
    std::uint64_t folders = 0;  // rows that are folders
    // The rows' values under the measure, each counted once: a row found inside a folder that
    // was found too is part of that folder's value already and adds nothing.
    std::uint64_t value = 0;
};

// Totals of `rows`, ascending and all published (as find::findAll answers them). Takes a pass
// over the store's published rows when a folder is among them, and memory of two bits per row.
ResultTotals totalsOf(const scan::NodeStore& store, std::span<const scan::NodeId> rows,
                      scan::Measure measure, bool physicalSizes);

}  // namespace find
