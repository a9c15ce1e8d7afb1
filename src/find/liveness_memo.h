#pragma once

// Whether rows are in the tree, asked for many rows from several threads at once. A row is in the
// tree when it is not removed, lies within its folder's published children, and its folder is in
// the tree, up to the root. Walking up for each of ten million rows costs too much, and a pass over
// every row costs time for searches that match few; so the answer for each folder is remembered
// the first time a row below it asks, and a row then costs one look at its folder. A parent always
// precedes its children in the store, so every walk up ends.

#include "scan/node_store.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace find {

class LivenessMemo {
  public:
    // For rows below `published`; takes two bits per row.
    LivenessMemo(const scan::NodeStore& store, std::uint64_t published);

    // Whether `row` (below published) is in the tree. `chain` is scratch space of the calling
    // thread. Safe from any number of threads: two that work out the same folder at once come to
    // the same answer.
    bool isLive(scan::NodeId row, std::vector<scan::NodeId>& chain) const;

  private:
    // Not removed, and within its folder's children; the root needs only the first.
    bool isListed(scan::NodeId row) const;
    bool folderIsLive(scan::NodeId folder, std::vector<scan::NodeId>& chain) const;

    const scan::NodeStore& store_;
    std::uint64_t published_;
    // Two bits per row, at 2 * (row % 32) of word row / 32: whether the answer is known, and it.
    std::unique_ptr<std::atomic<std::uint64_t>[]> memo_;
};

}  // namespace find
