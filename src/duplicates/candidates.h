#pragma once

// The files of a scan worth comparing: only files of equal length can be equal, and the scan
// knows every length, so most files are ruled out without being read.

#include "scan/node_store.h"

#include <cstdint>
#include <vector>

namespace duplicates {

struct SameSizeFiles {
    std::uint64_t size = 0;
    std::vector<scan::NodeId> files;  // two or more, ascending
};

// The files in the tree (neither removed nor cut out by a refresh) of at least `minSize` bytes
// (and never empty ones) that share their length with another such file, by ascending length.
// Folders, links and the further names of a hard-linked file are never candidates.
std::vector<SameSizeFiles> sameSizeFiles(const scan::NodeStore& store, std::uint64_t minSize);

}  // namespace duplicates
