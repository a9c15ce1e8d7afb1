#pragma once

// The command line of rozovizov-cli, parsed into options without touching the file system.

#include "find/query.h"
#include "scan/measures.h"
#include "scan/scan_method.h"

#include <cstdint>
#include <string>
#include <vector>

namespace cli {

struct CliOptions {
    std::u16string root;
    scan::Measure measure = scan::MeasureCurrentSize;
    bool logical = false;
    scan::ScanMethod method = scan::ScanMethod::Automatic;
    std::int32_t threads = 0;  // 0: one listing thread per hardware thread
    std::uint32_t top = 20;
    std::u16string csvFile;        // empty: no CSV
    std::u16string treemapFile;    // empty: no picture
    std::u16string historyFolder;  // empty: the user's data folder
    int width = 1920;
    int height = 1080;
    // With `filtered` (any of --find, --regex, --larger-than, --smaller-than, --modified-after,
    // --modified-before, --created-after, --created-before and --kind given), the largest items
    // and the CSV hold only what matches `query`; its regular expression, if any, is valid.
    find::Query query;
    bool filtered = false;
    // With `duplicates`, the files of at least `minSize` bytes whose contents are equal are
    // reported after the scan, and the CSV holds them (group, size, path) instead of the items.
    bool duplicates = false;
    std::uint64_t minSize = 1;
    bool help = false;
    bool version = false;
};

struct ParsedArguments {
    CliOptions options;
    // Empty when the command line is sound; otherwise one line saying what is wrong.
    std::u16string error;
};

// Parses the arguments after the program name. Options take their value as the next argument
// or after "=" (--top=5); "--" ends the options. --help and --version need no PATH.
ParsedArguments parseArguments(const std::vector<std::u16string>& arguments);

// The most listing threads worth starting on a machine with `hardwareThreads` (0 when unknown):
// four per hardware thread, and at least 8. More only wait on one another; hundreds of them on a
// two-core machine made a scan many times slower than two. A larger --threads is lowered to it.
std::int32_t listingThreadCap(unsigned hardwareThreads);

// The text of --help, ending in a newline.
std::u16string helpText();

}  // namespace cli
