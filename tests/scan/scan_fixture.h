#pragma once

// A unique temporary folder per test, removed afterwards, and helpers to read a scan back as
// sorted lines that two scans can be compared by.

#include "base/text.h"
#include "scan/scanner.h"
#include "scan/volumes.h"

#include "file_contents.h"
#include "temporary_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace scan::testing {

namespace fs = std::filesystem;

class TempFolder : public ::testing::Test {
  public:
    // Writes `bytes` bytes to `relative` below the root, creating its folders.
    void writeFile(const fs::path& relative, std::size_t bytes) {
        support::writeFile(root_ / relative, bytes);
    }

    std::u16string rootText() const {
        return std::u16string(reinterpret_cast<const char16_t*>(root_.u16string().c_str()));
    }

    support::TemporaryFolder temporary_{"test"};
    const fs::path root_ = temporary_.path();
};

inline ScanOptions optionsWithThreads(int threads) {
    ScanOptions options;
    options.threads = threads;
    return options;
}

// Every live row reachable from the root as "path|kind|flags|size|allocated|files", sorted.
inline std::vector<std::string> describe(const Scanner& scanner) {
    const NodeStore& store = scanner.store();
    const std::uint64_t published = store.publishedCount();
    std::vector<std::string> lines;
    std::vector<std::pair<NodeId, std::string>> stack{{0, ""}};
    while (!stack.empty()) {
        const auto [folder, prefix] = stack.back();
        stack.pop_back();
        const ChildRange children = publishedChildren(store, folder, published);
        for (NodeId row = children.begin; row < children.end; ++row) {
            if (store.hasFlag(row, FlagRemoved)) {
                continue;
            }
            const std::string path = prefix + "/" + base::toUtf8(store.nameOf(row));
            lines.push_back(path + "|" + std::to_string(store.kind.get(row)) + "|" +
                            std::to_string(store.flags.get(row)) + "|" +
                            std::to_string(store.size.get(row)) + "|" +
                            std::to_string(store.allocated.get(row)) + "|" +
                            std::to_string(store.fileCount.get(row)));
            if (store.hasFlag(row, FlagFolder)) {
                stack.emplace_back(row, path);
            }
        }
    }
    std::sort(lines.begin(), lines.end());
    return lines;
}

}  // namespace scan::testing
