#pragma once

#include <cstdint>

namespace scan {

// How a scan reads the tree. Options ask for any of the three; a result tells which of the last
// two was used. The numbers are those the benchmarks print.
enum class ScanMethod : std::uint8_t {
    // The master file table only for a whole NTFS volume the process may read; else the walk.
    Automatic = 0,
    FolderWalk = 1,
    // The master file table for any root on NTFS, saying why when it cannot be read.
    FileTable = 2,
};

}  // namespace scan
