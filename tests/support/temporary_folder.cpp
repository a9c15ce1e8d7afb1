#include "temporary_folder.h"

#include <mutex>
#include <random>
#include <string>
#include <system_error>

namespace support {

namespace fs = std::filesystem;

namespace {

// Gives the owner every permission on `path` and, below a folder, on everything inside it, so
// that the folder can be removed. A read-only file on Windows loses its read-only attribute.
// Links are not followed: what they point at is not the test's.
void allowEverything(const fs::path& path) {
    std::error_code ignored;
    const fs::file_status status = fs::symlink_status(path, ignored);
    if (fs::is_symlink(status)) {
        return;
    }
    fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, ignored);
    if (!fs::is_directory(status)) {
        return;
    }
    for (fs::directory_iterator entry(path, ignored), end; !ignored && entry != end;
         entry.increment(ignored)) {
        allowEverything(entry->path());
    }
}

}  // namespace

TemporaryFolder::TemporaryFolder(std::string_view purpose)
    : TemporaryFolder(purpose, fs::temp_directory_path()) {}

TemporaryFolder::TemporaryFolder(std::string_view purpose, const fs::path& base) {
    static std::mutex mutex;
    static std::mt19937_64 random{std::random_device{}()};
    const std::string prefix = "rozovizov-" + std::string(purpose) + "-";
    // create_directory answers false for a name that exists, so a name is never shared.
    do {
        const std::lock_guard lock(mutex);
        path_ = base / (prefix + std::to_string(random()));
    } while (!fs::create_directory(path_));
}

TemporaryFolder::~TemporaryFolder() {
    if (kept_) {
        return;
    }
    std::error_code failed;
    fs::remove_all(path_, failed);
    if (failed) {
        allowEverything(path_);
        fs::remove_all(path_, failed);
    }
}

}  // namespace support
