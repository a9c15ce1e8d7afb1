#pragma once

// What a search for duplicate files answers: sets of files whose contents are equal byte for
// byte, and the files it had to leave out.

#include "scan/node_store.h"

#include <cstdint>
#include <vector>

namespace duplicates {

// Files of one length whose contents were compared and found equal. Each is a separate file: a
// further name of a hard-linked file is never a copy of it.
struct DuplicateGroup {
    std::uint64_t size = 0;           // the length of each copy, in bytes
    std::vector<scan::NodeId> files;  // two or more, ascending

    // What deleting every copy but one would free.
    std::uint64_t wasted() const { return files.empty() ? 0 : size * (files.size() - 1); }
};

struct Findings {
    // Largest waste first; then larger files first; then in the order of their first rows.
    std::vector<DuplicateGroup> groups;
    // Files that shared a length with another: the ones that may have needed reading.
    std::uint64_t candidateFiles = 0;
    // Files whose length or modification time differed from the scan's when they were read, or
    // that changed while they were read: left out rather than trusted.
    std::uint64_t changedFiles = 0;
    // Files that could not be opened or read: left out.
    std::uint64_t unreadableFiles = 0;
    std::uint64_t bytesRead = 0;
    // False when the search was stopped; `groups` then holds nothing.
    bool completed = false;

    std::uint64_t wastedBytes() const;
};

// Puts groups in the order Findings::groups keeps, and each group's files in ascending order.
void sortByWaste(std::vector<DuplicateGroup>& groups);

}  // namespace duplicates
