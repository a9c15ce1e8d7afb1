// The search for duplicate files on a real tree, timed inside one process so that
// bench/duplicates-vs-peers can set it beside other tools:
//   duplicates_bench PATH [--runs N] [--threads N] [--min-size BYTES] [--csv FILE]
// scans PATH once with the real Scanner, then searches the finished scan N times (5 by default)
// with N reader threads (0, the default: the automatic count). Each search starts from the same
// store, so only the search itself is timed; the scan's time is printed beside it. With --csv,
// the groups of the last search go to FILE as group,size,path.

#include "base/clock.h"
#include "base/text.h"
#include "cli/csv_writer.h"
#include "duplicates/duplicate_finder.h"
#include "scan/scanner.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct BenchOptions {
    std::string root;
    unsigned runs = 5;
    unsigned threads = 0;
    std::uint64_t minSize = 1;
    std::string csvFile;  // empty: no CSV
};

int usage() {
    std::fputs(
        "usage: duplicates_bench PATH [--runs N] [--threads N] [--min-size BYTES] [--csv FILE]\n",
        stderr);
    return 2;
}

bool parseCount(const char* text, std::uint64_t limit, std::uint64_t& value) {
    char* end = nullptr;
    errno = 0;
    const unsigned long long parsed = std::strtoull(text, &end, 10);
    if (end == text || *end != '\0' || errno != 0 || text[0] == '-' || parsed > limit) {
        return false;
    }
    value = parsed;
    return true;
}

bool parseArguments(int argc, char** argv, BenchOptions& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (!argument.starts_with("--")) {
            if (!options.root.empty()) {
                return false;
            }
            options.root = argument;
            continue;
        }
        if (i + 1 == argc) {
            return false;
        }
        const char* value = argv[++i];
        std::uint64_t number = 0;
        if (argument == "--runs" && parseCount(value, 1000, number) && number > 0) {
            options.runs = static_cast<unsigned>(number);
        } else if (argument == "--threads" && parseCount(value, 64, number)) {
            options.threads = static_cast<unsigned>(number);
        } else if (argument == "--min-size" && parseCount(value, UINT64_MAX, number)) {
            options.minSize = number;
        } else if (argument == "--csv" && value[0] != '\0') {
            options.csvFile = value;
        } else {
            return false;
        }
    }
    return !options.root.empty();
}

// Paths go out as the bytes the system named them with, so that they compare equal to what
// other tools print for the same files.
bool writeGroups(const scan::NodeStore& store, const duplicates::Findings& findings,
                 const std::string& file) {
    std::FILE* out = std::fopen(file.c_str(), "wb");
    if (out == nullptr) {
        return false;
    }
    std::string text = "group,size,path\r\n";
    std::size_t number = 0;
    for (const duplicates::DuplicateGroup& group : findings.groups) {
        ++number;
        for (const scan::NodeId row : group.files) {
            text += std::to_string(number);
            text += ',';
            text += std::to_string(group.size);
            text += ',';
            cli::appendCsvField(text, base::fileNameToBytes(store.pathOf(row, u'/')));
            text += "\r\n";
        }
    }
    const bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
    return std::fclose(out) == 0 && written;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 != 0 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
    BenchOptions options;
    if (!parseArguments(argc, argv, options)) {
        return usage();
    }

    scan::ScanOptions scanOptions;
    scanOptions.method = scan::ScanMethod::FolderWalk;
    scan::Scanner scanner(scanOptions);
    const scan::ScanResult scanned = scanner.scan(base::fileNameFromBytes(options.root));
    const scan::NodeStore& store = scanner.store();
    std::printf("scan: %llu files, %llu folders, %llu bytes, %llu unreadable in %.3f s\n",
                static_cast<unsigned long long>(scanned.files),
                static_cast<unsigned long long>(scanned.folders),
                static_cast<unsigned long long>(store.size.get(0)),
                static_cast<unsigned long long>(scanned.unreadable), scanned.seconds);
    if (scanned.unreadable != 0) {
        std::fputs("duplicates_bench: parts of the tree could not be read\n", stderr);
        return 3;
    }

    duplicates::FinderOptions finderOptions;
    finderOptions.threads = options.threads;
    finderOptions.minSize = options.minSize;
    std::vector<double> seconds;
    duplicates::Findings findings;
    for (unsigned run = 1; run <= options.runs; ++run) {
        // The last search's answer is freed before the next one starts, so that the peak memory
        // holds one answer at a time, as a program would.
        findings = {};
        const std::int64_t start = base::performanceTicks();
        findings = duplicates::findDuplicates(store, finderOptions);
        seconds.push_back(base::ticksToSeconds(base::performanceTicks() - start));
        std::printf("find %u: %.3f s\n", run, seconds.back());
    }

    std::uint64_t filesInGroups = 0;
    for (const duplicates::DuplicateGroup& group : findings.groups) {
        filesInGroups += group.files.size();
    }
    std::printf(
        "groups %zu, files in groups %llu, wasted %llu bytes; candidates %llu, read %llu bytes, "
        "changed %llu, unreadable %llu\n",
        findings.groups.size(), static_cast<unsigned long long>(filesInGroups),
        static_cast<unsigned long long>(findings.wastedBytes()),
        static_cast<unsigned long long>(findings.candidateFiles),
        static_cast<unsigned long long>(findings.bytesRead),
        static_cast<unsigned long long>(findings.changedFiles),
        static_cast<unsigned long long>(findings.unreadableFiles));
    // One line for scripts, of names and values.
    std::printf(
        "result median_seconds %.6f runs %u scan_seconds %.6f groups %zu files_in_groups %llu "
        "wasted_bytes %llu bytes_read %llu\n",
        median(seconds), options.runs, scanned.seconds, findings.groups.size(),
        static_cast<unsigned long long>(filesInGroups),
        static_cast<unsigned long long>(findings.wastedBytes()),
        static_cast<unsigned long long>(findings.bytesRead));

    if (!options.csvFile.empty() && !writeGroups(store, findings, options.csvFile)) {
        std::fprintf(stderr, "duplicates_bench: cannot write %s\n", options.csvFile.c_str());
        return 1;
    }
    // Files that changed or could not be read leave the groups incomplete: the comparison with
    // other tools would then mean nothing.
    if (!findings.completed || findings.changedFiles != 0 || findings.unreadableFiles != 0) {
        std::fputs("duplicates_bench: the search did not see every file whole\n", stderr);
        return 3;
    }
    return 0;
}
