#include "duplicates/content_file.h"

#include "base/text.h"
#include "scan/long_path_posix.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

namespace duplicates {

namespace {

// O_NOFOLLOW: a link that took the file's place is never read through. O_NONBLOCK: a pipe that
// took it must not hold the reader; a plain file ignores the flag.
constexpr int kReadFlags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK;

std::int64_t stampOf(const struct stat& info) {
    return static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec;
}

int openForReading(const std::string& path) {
    // O_NOATIME is refused (EPERM) for files the user does not own; they are read anyway.
    const int fd = scan::openLongPath(path, kReadFlags | O_NOATIME);
    if (fd >= 0 || errno != EPERM) {
        return fd;
    }
    return scan::openLongPath(path, kReadFlags);
}

}  // namespace

void ContentFile::close() {
    if (handle_ != kClosed) {
        ::close(static_cast<int>(handle_));
        handle_ = kClosed;
    }
}

OpenStatus ContentFile::open(const std::u16string& path, std::uint64_t size,
                             std::uint32_t modified) {
    close();
    const int fd = openForReading(base::fileNameToBytes(path));
    if (fd < 0) {
        // ELOOP: a link stands where the scan found a file.
        return errno == ELOOP ? OpenStatus::Changed : OpenStatus::Unreadable;
    }
    handle_ = fd;
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        close();
        return OpenStatus::Unreadable;
    }
    if (!S_ISREG(info.st_mode) || static_cast<std::uint64_t>(info.st_size) != size ||
        (modified != 0 && info.st_mtim.tv_sec != static_cast<time_t>(modified))) {
        close();
        return OpenStatus::Changed;
    }
    key_ = {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
    size_ = size;
    modifiedStamp_ = stampOf(info);
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    return OpenStatus::Opened;
}

std::int64_t ContentFile::readAt(std::uint64_t offset, std::byte* buffer, std::size_t length) {
    std::size_t done = 0;
    while (done < length) {
        const ssize_t got = ::pread(static_cast<int>(handle_), buffer + done, length - done,
                                    static_cast<off_t>(offset + done));
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            return -1;
        }
        if (got == 0) {
            break;
        }
        done += static_cast<std::size_t>(got);
    }
    return static_cast<std::int64_t>(done);
}

bool ContentFile::unchanged() const {
    struct stat info {};
    return handle_ != kClosed && ::fstat(static_cast<int>(handle_), &info) == 0 &&
           static_cast<std::uint64_t>(info.st_size) == size_ && stampOf(info) == modifiedStamp_;
}

}  // namespace duplicates
