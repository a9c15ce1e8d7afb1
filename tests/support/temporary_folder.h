#pragma once

// A folder of a test's own under the system's temporary folder: new and empty when made, removed
// with everything in it when the object goes.

#include <filesystem>
#include <string_view>

namespace support {

class TemporaryFolder {
  public:
    // The folder is named "rozovizov-", `purpose` and a random number, so that one left behind by
    // a crashed run says which tests made it. Throws when no folder can be made.
    explicit TemporaryFolder(std::string_view purpose = "test");
    // The same in the folder `base` rather than the system's temporary folder.
    TemporaryFolder(std::string_view purpose, const std::filesystem::path& base);
    // Removes the folder, also when a test took the permissions off something inside it.
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::filesystem::path& relative) const {
        return path_ / relative;
    }
    // Leaves the folder in place when the object goes: for one that still holds what a test
    // could not take away, such as a file system mounted there.
    void keep() { kept_ = true; }

  private:
    std::filesystem::path path_;
    bool kept_ = false;
};

}  // namespace support
