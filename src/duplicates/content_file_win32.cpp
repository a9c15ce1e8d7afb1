#include "duplicates/content_file.h"

#include "base/wide_text_win32.h"
#include "scan/node_store.h"
#include "scan/volumes.h"

#include <windows.h>

#include <algorithm>

namespace duplicates {

namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
// The reparse point itself is opened, never what it leads to; the cache reads ahead.
constexpr DWORD kOpenFlags = FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_SEQUENTIAL_SCAN;

HANDLE handleOf(std::intptr_t handle) {
    return reinterpret_cast<HANDLE>(handle);
}

std::int64_t stampOf(const FILETIME& time) {
    return static_cast<std::int64_t>((std::uint64_t{time.dwHighDateTime} << 32) |
                                     time.dwLowDateTime);
}

std::uint64_t lengthOf(const BY_HANDLE_FILE_INFORMATION& info) {
    return (std::uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow;
}

HANDLE openForReading(const std::wstring& path) {
    // With the right to write attributes the reads can be kept from updating the access time;
    // files that refuse it are read anyway.
    HANDLE handle = CreateFileW(path.c_str(), GENERIC_READ | FILE_WRITE_ATTRIBUTES, kShareAll,
                                nullptr, OPEN_EXISTING, kOpenFlags, nullptr);
    if (handle != INVALID_HANDLE_VALUE) {
        FILETIME keepAccessTime{0xFFFFFFFF, 0xFFFFFFFF};
        SetFileTime(handle, nullptr, &keepAccessTime, nullptr);
        return handle;
    }
    if (GetLastError() != ERROR_ACCESS_DENIED) {
        return INVALID_HANDLE_VALUE;
    }
    return CreateFileW(path.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING, kOpenFlags,
                       nullptr);
}

}  // namespace

ContentFile::~ContentFile() {
    close();
}

ContentFile::ContentFile(ContentFile&& other) noexcept
    : handle_(other.handle_),
      key_(other.key_),
      size_(other.size_),
      modifiedStamp_(other.modifiedStamp_) {
    other.handle_ = kClosed;
}

ContentFile& ContentFile::operator=(ContentFile&& other) noexcept {
    if (this != &other) {
        close();
        handle_ = other.handle_;
        key_ = other.key_;
        size_ = other.size_;
        modifiedStamp_ = other.modifiedStamp_;
        other.handle_ = kClosed;
    }
    return *this;
}

void ContentFile::close() {
    if (handle_ != kClosed) {
        CloseHandle(handleOf(handle_));
        handle_ = kClosed;
    }
}

OpenStatus ContentFile::open(const std::u16string& path, std::uint64_t size,
                             std::uint32_t modified) {
    close();
    const HANDLE handle = openForReading(base::wideString(scan::longPathOf(path)));
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND
                   ? OpenStatus::Changed
                   : OpenStatus::Unreadable;
    }
    handle_ = reinterpret_cast<std::intptr_t>(handle);
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(handle, &info)) {
        close();
        return OpenStatus::Unreadable;
    }
    constexpr DWORD kNotAPlainFile = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT;
    const std::uint32_t seconds = scan::createdFromFileTime(stampOf(info.ftLastWriteTime));
    if ((info.dwFileAttributes & kNotAPlainFile) != 0 || lengthOf(info) != size ||
        (modified != 0 && seconds != modified)) {
        close();
        return OpenStatus::Changed;
    }
    key_ = {info.dwVolumeSerialNumber,
            (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow};
    size_ = size;
    modifiedStamp_ = stampOf(info.ftLastWriteTime);
    return OpenStatus::Opened;
}

std::int64_t ContentFile::readAt(std::uint64_t offset, std::byte* buffer, std::size_t length) {
    constexpr std::size_t kLargestRead = 1u << 30;
    std::size_t done = 0;
    while (done < length) {
        const std::uint64_t at = offset + done;
        OVERLAPPED position{};
        position.Offset = static_cast<DWORD>(at);
        position.OffsetHigh = static_cast<DWORD>(at >> 32);
        const DWORD wanted = static_cast<DWORD>(std::min(length - done, kLargestRead));
        DWORD got = 0;
        if (!ReadFile(handleOf(handle_), buffer + done, wanted, &got, &position)) {
            if (GetLastError() == ERROR_HANDLE_EOF) {
                break;
            }
            return -1;
        }
        if (got == 0) {
            break;
        }
        done += got;
    }
    return static_cast<std::int64_t>(done);
}

bool ContentFile::unchanged() const {
    BY_HANDLE_FILE_INFORMATION info{};
    return handle_ != kClosed && GetFileInformationByHandle(handleOf(handle_), &info) &&
           lengthOf(info) == size_ && stampOf(info.ftLastWriteTime) == modifiedStamp_;
}

}  // namespace duplicates
