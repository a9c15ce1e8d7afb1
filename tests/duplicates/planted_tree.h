/*
 * Test fixture that writes files into a temporary folder, scans that folder with scan::Scanner,
 * and maps the scan's rows back to relative paths. Tests call plant, link and touch first, then
 * scanTree, and only afterwards relativePath, rowOf or groupsOf, which read through scanner_;
 * planting after the scan changes the disk but not the store. Each scanTree replaces the scanner,
 * which invalidates any store reference taken before.
 */
#pragma once

// Real folders with planted copies, scanned with the real scanner, and the groups a search
// found, spelled as paths below the root so that tests read like the trees they plant.

#include "base/text.h"
#include "duplicates/duplicate_groups.h"
#include "scan/scanner.h"
#include "scan/volumes.h"

#include "temporary_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <set>
#include <string>

namespace duplicates::testing {

namespace fs = std::filesystem;

using Groups = std::set<std::set<std::string>>;

// `length` bytes that differ for every `seed`.
inline std::string contents(std::size_t length, unsigned seed) {
    // A fixed seed gives the same bytes every time, so equal seeds plant equal files; each byte is
    // the low byte of one draw and may be zero.
    std::mt19937 random(seed);
    std::string text(length, '\0');
    for (char& c : text) {
        c = static_cast<char>(random());
    }
    return text;
}

class PlantedTree : public ::testing::Test {
  public:
    void plant(const fs::path& relative, const std::string& text) {
        const fs::path path = root_ / relative;
        fs::create_directories(path.parent_path());
        // Binary mode keeps bytes untranslated; the default mode truncates, so planting an
        // existing name rewrites it. The stream closes at the end of the statement.
        std::ofstream(path, std::ios::binary).write(text.data(), std::streamsize(text.size()));
    }
    void link(const fs::path& existing, const fs::path& relative) {
        fs::create_directories((root_ / relative).parent_path());
        // Both names then refer to one file.
        fs::create_hard_link(root_ / existing, root_ / relative);
    }
    // Moves a file's modification time by `seconds`.
    void touch(const fs::path& relative, int seconds) {
        const fs::path path = root_ / relative;
        // Positive seconds move the time later, negative ones earlier.
        fs::last_write_time(path, fs::last_write_time(path) + std::chrono::seconds(seconds));
    }

    const scan::NodeStore& scanTree() {
        scanner_ = std::make_unique<scan::Scanner>(scan::ScanOptions{});
        scanner_->scan(rootText());
        return scanner_->store();
    }
    std::shared_ptr<const scan::NodeStore> sharedStore() const { return scanner_->sharedStore(); }

    std::u16string rootText() const {
        return std::u16string(reinterpret_cast<const char16_t*>(root_.u16string().c_str()));
    }

    // A row's path below the root, with "/" between names on every platform.
    std::string relativePath(scan::NodeId row) const {
        const scan::NodeStore& store = scanner_->store();
        std::string path;
        // Walks parents up to row 0, the root, whose name is left out; prepending builds the path
        // from the top down.
        for (scan::NodeId at = row; at != 0; at = store.parent.get(at)) {
            path = base::toUtf8(store.nameOf(at)) + (path.empty() ? "" : "/") + path;
        }
        return path;
    }
    scan::NodeId rowOf(const std::string& relative) const {
        const scan::NodeStore& store = scanner_->store();
        // Linear search over published rows; ADD_FAILURE does not stop the test, so callers then
        // get kNoNode.
        for (scan::NodeId row = 1; row < store.publishedCount(); ++row) {
            if (relativePath(row) == relative) {
                return row;
            }
        }
        ADD_FAILURE() << relative << " is not in the scan";
        return scan::kNoNode;
    }
    // Sets ignore the order of groups and of files within them, so results compare by contents
    // alone.
    Groups groupsOf(const std::vector<DuplicateGroup>& groups) const {
        Groups named;
        for (const DuplicateGroup& group : groups) {
            std::set<std::string> paths;
            for (const scan::NodeId row : group.files) {
                paths.insert(relativePath(row));
            }
            named.insert(paths);
        }
        return named;
    }

    // Declared before root_, which is initialized from its path, since members initialize in
    // declaration order.
    support::TemporaryFolder temporary_{"duplicates"};
    const fs::path root_ = temporary_.path();
    std::unique_ptr<scan::Scanner> scanner_;
};

}  // namespace duplicates::testing
