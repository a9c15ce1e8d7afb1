#include "duplicates/content_file.h"

#include "base/wide_text_win32.h"
#include "scan/node_store.h"
#include "scan/volumes.h"

#include <windows.h>

#include <algorithm>
#include <cstring>

namespace duplicates {

namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
// The reparse point itself is opened, never what it leads to; the cache reads ahead.
constexpr DWORD kOpenFlags = FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_SEQUENTIAL_SCAN;

HANDLE handleOf(std::intptr_t handle) {
    return reinterpret_cast<HANDLE>(handle);
}

// What the reader checks of an open file. Queried by class rather than with
// GetFileInformationByHandle, which also asks for the volume's label and serial number: Wine
// answers that by opening the drive itself, for every file, which made the comparison of a few
// thousand small files take seconds.
struct OpenFacts {
    DWORD attributes = 0;
    std::uint64_t length = 0;
    std::int64_t modified = 0;  // a FILETIME's 100 ns intervals
};

bool factsOf(HANDLE handle, OpenFacts& facts) {
    FILE_BASIC_INFO basic{};
    FILE_STANDARD_INFO standard{};
    if (!GetFileInformationByHandleEx(handle, FileBasicInfo, &basic, sizeof(basic)) ||
        !GetFileInformationByHandleEx(handle, FileStandardInfo, &standard, sizeof(standard))) {
        return false;
    }
    facts.attributes = basic.FileAttributes;
    facts.length = static_cast<std::uint64_t>(standard.EndOfFile.QuadPart);
    facts.modified = basic.LastWriteTime.QuadPart;
    return true;
}

// The volume and the file's identifier on it; a 128-bit identifier (ReFS) is folded to 64 bits.
FileKey keyOf(HANDLE handle) {
    FILE_ID_INFO id{};
    if (!GetFileInformationByHandleEx(handle, FileIdInfo, &id, sizeof(id))) {
        return {};
    }
    std::uint64_t low = 0;
    std::uint64_t high = 0;
    std::memcpy(&low, id.FileId.Identifier, sizeof(low));
    std::memcpy(&high, id.FileId.Identifier + sizeof(low), sizeof(high));
    return {id.VolumeSerialNumber, low ^ high};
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
    OpenFacts facts;
    if (!factsOf(handle, facts)) {
        close();
        return OpenStatus::Unreadable;
    }
    constexpr DWORD kNotAPlainFile = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT;
    if ((facts.attributes & kNotAPlainFile) != 0 || facts.length != size ||
        (modified != 0 && scan::createdFromFileTime(facts.modified) != modified)) {
        close();
        return OpenStatus::Changed;
    }
    key_ = keyOf(handle);
    size_ = size;
    modifiedStamp_ = facts.modified;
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
    OpenFacts facts;
    return handle_ != kClosed && factsOf(handleOf(handle_), facts) && facts.length == size_ &&
           facts.modified == modifiedStamp_;
}

}  // namespace duplicates
