/*
 * Checks where the history is stored on POSIX. Each case points XDG_DATA_HOME and HOME into a
 * fresh temporary folder, records one root, and then looks for the expected history file or checks
 * that no file exists at all. The local ScopedEnvironment restores each variable with setenv or
 * unsetenv.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "file_contents.h"
#include "history/scan_history.h"
#include "temporary_folder.h"

namespace history {
namespace {

// Sets or clears an environment variable for the life of the object and then puts it back.
class ScopedEnvironment {
  public:
    ScopedEnvironment(const char* name, std::optional<std::string> value) : name_(name) {
        // The old value is copied into saved_ before set runs, because setenv may invalidate the
        // pointer that getenv returned.
        if (const char* old = std::getenv(name)) {
            saved_ = old;
        }
        set(value);
    }
    ~ScopedEnvironment() { set(saved_); }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

  private:
    void set(const std::optional<std::string>& value) {
        if (value) {
            ::setenv(name_, value->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }

    const char* name_;
    std::optional<std::string> saved_;
};

struct FolderCase {
    const char* what;
    std::optional<std::string> dataHome;  // relative to the temporary folder when not absolute
    std::optional<std::string> home;
    std::string expectedFile;  // empty when no history may be written
};

TEST(DataFolder, ComesFromXdgDataHomeOrTheHomeFolder) {
    const FolderCase cases[] = {
        {"XDG_DATA_HOME, created when missing", "/xdg/data", "/home",
         "xdg/data/Rozovizov/scan-history.txt"},
        {"a relative XDG_DATA_HOME is ignored", "relative", "/home",
         "home/.local/share/Rozovizov/scan-history.txt"},
        {"HOME without XDG_DATA_HOME", std::nullopt, "/home",
         "home/.local/share/Rozovizov/scan-history.txt"},
        {"neither", std::nullopt, std::nullopt, ""},
    };
    for (const FolderCase& test : cases) {
        SCOPED_TRACE(test.what);
        const support::TemporaryFolder temporary("history");
        const std::string base = temporary.path().string();
        const auto under = [&](const std::optional<std::string>& value) {
            // Only absolute values are moved under the temporary folder, so "/home" becomes base
            // plus "/home", while "relative" stays relative and must be ignored by the history.
            return value && value->front() == '/' ? std::optional(base + *value) : value;
        };
        const ScopedEnvironment dataHome("XDG_DATA_HOME", under(test.dataHome));
        const ScopedEnvironment home("HOME", under(test.home));
        const ScanHistory history;

        history.recordScan(u"/data");

        if (test.expectedFile.empty()) {
            EXPECT_EQ(history.lastScanTime(u"/data"), 0u);
            // With neither variable usable there is no data folder, so nothing may be created in
            // the temporary folder.
            EXPECT_TRUE(std::filesystem::is_empty(temporary.path()));
        } else {
            EXPECT_NE(history.lastScanTime(u"/data"), 0u);
            // substr(10) skips the timestamp, which is ten digits for present epoch seconds,
            // leaving the tab and the root.
            EXPECT_EQ(support::readFile(temporary.path() / test.expectedFile).substr(10),
                      "\t/data\n");
        }
    }
}

}  // namespace
}  // namespace history
