#pragma once

// One file opened to read its contents for comparison: as itself (never through a link at its
// place), with a hint that it is read from start to end, and, where the system allows, without
// updating its access time. One back end per platform.

#include <cstddef>
#include <cstdint>
#include <string>

namespace duplicates {

// Which file an open handle reaches: two names with the same key are one file.
struct FileKey {
    std::uint64_t volume = 0;
    std::uint64_t id = 0;
    bool operator==(const FileKey&) const = default;
};

enum class OpenStatus {
    Opened,
    Changed,     // not a plain file of the scanned length and modification time any more
    Unreadable,  // could not be opened
};

class ContentFile {
  public:
    ContentFile() = default;
    ~ContentFile();
    ContentFile(ContentFile&& other) noexcept;
    ContentFile& operator=(ContentFile&& other) noexcept;
    ContentFile(const ContentFile&) = delete;
    ContentFile& operator=(const ContentFile&) = delete;

    // Opens the file at `path` (as the scan spelled it). Changed when it is not a plain file of
    // `size` bytes, or when `modified` (seconds since 1970; 0 when the scan did not know) differs
    // from its modification time.
    OpenStatus open(const std::u16string& path, std::uint64_t size, std::uint32_t modified);
    bool isOpen() const { return handle_ != kClosed; }
    void close();

    // Reads up to `length` bytes at `offset` into `buffer`; answers how many were read, which
    // is fewer only at the end of the file, or -1 when reading failed.
    std::int64_t readAt(std::uint64_t offset, std::byte* buffer, std::size_t length);
    // Whether the open file still has the length and modification time it was opened with, so
    // that nothing wrote to it while it was read.
    bool unchanged() const;
    FileKey key() const { return key_; }

  private:
    static constexpr std::intptr_t kClosed = -1;

    std::intptr_t handle_ = kClosed;  // a descriptor or a HANDLE
    FileKey key_;
    std::uint64_t size_ = 0;
    std::int64_t modifiedStamp_ = 0;  // the system's own modification time, finest unit
};

}  // namespace duplicates
