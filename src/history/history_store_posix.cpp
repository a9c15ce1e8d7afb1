/*
 * Keeps the history file on POSIX systems. The folder comes from XDG_DATA_HOME or HOME; a read
 * opens the file without blocking and accepts only a regular file; a write goes to
 * "scan-history.txt.tmp", is flushed and renamed over the history. whileLocked serialises writers
 * of several processes with flock on a separate ".lock" file and runs the work only while holding
 * it; the lock is released when the descriptor closes as whileLocked returns.
 */
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "base/bounded_retry.h"
#include "base/text.h"
#include "base/unique_fd_posix.h"
#include "history/history_store.h"

namespace history {

namespace {

std::string historyPath(const std::u16string& folder) {
    return base::fileNameToBytes(folder) + "/scan-history.txt";
}

bool isAbsolute(const char* path) {
    return path != nullptr && path[0] == '/';
}

// Retries on EINTR and stops at end of file; a file that shrank since fstat leaves bytes cut to
// what arrived, and one that grew is read only up to the earlier size.
bool readAll(int fd, std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t got = ::read(fd, bytes.data() + done, bytes.size() - done);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return false;
        }
        if (got == 0) {
            break;
        }
        done += static_cast<std::size_t>(got);
    }
    bytes.resize(done);
    return true;
}

bool writeAll(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t put = ::write(fd, text.data(), text.size());
        if (put < 0 && errno == EINTR) {
            continue;
        }
        // A write that puts zero bytes counts as failure, so the loop cannot spin.
        if (put <= 0) {
            return false;
        }
        text.remove_prefix(static_cast<std::size_t>(put));
    }
    return true;
}

bool writeFile(const std::string& path, std::string_view text) {
    // Mode 0600 keeps the file to its owner, and O_TRUNC drops any temporary left by an earlier
    // failed write.
    base::UniqueFd file(
        ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0600));
    // Without the flush a crash soon after the rename can leave an empty history on some
    // file systems.
    return file.valid() && writeAll(file.get(), text) && ::fsync(file.get()) == 0 && file.reset();
}

}  // namespace

// Names that differ in case are different folders here, so the path itself is the key.
std::u16string keyOf(std::u16string_view rootPath) {
    return std::u16string(rootPath);
}

std::u16string defaultDataFolder() {
    // A relative XDG_DATA_HOME is invalid and ignored, as the base directory rules ask.
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    std::string base;
    if (isAbsolute(dataHome)) {
        base = dataHome;
    } else if (const char* home = std::getenv("HOME"); isAbsolute(home)) {
        base = std::string(home) + "/.local/share";
    } else {
        return {};
    }
    return base::fileNameFromBytes(base + "/Rozovizov");
}

void createDataFolder(const std::u16string& folder) {
    const std::string path = base::fileNameToBytes(folder);
    // Starting the search at 1 skips a leading slash; each ancestor is made in turn, then the
    // folder, and every mkdir error, an existing folder included, is ignored. For
    // "/home/u/.local/share/X" that makes "/home", "/home/u", "/home/u/.local" and so on.
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos;
         slash = path.find('/', slash + 1)) {
        ::mkdir(path.substr(0, slash).c_str(), 0700);
    }
    ::mkdir(path.c_str(), 0700);
}

HistoryFileRead readHistoryFile(const std::u16string& folder) {
    HistoryFileRead result;
    // Non-blocking, so a FIFO planted there cannot hang the open.
    base::UniqueFd file(
        ::open(historyPath(folder).c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (!file.valid()) {
        result.status =
            errno == ENOENT || errno == ENOTDIR ? ReadStatus::Missing : ReadStatus::Failed;
        return result;
    }
    struct stat facts {};
    // Anything but a regular file there is not ours to replace.
    if (::fstat(file.get(), &facts) != 0 || !S_ISREG(facts.st_mode)) {
        result.status = ReadStatus::Failed;
        return result;
    }
    result.status = ReadStatus::Read;
    // An empty or oversized file still reports Read with no bytes, which parses as an empty
    // history.
    if (facts.st_size <= 0 || static_cast<std::uint64_t>(facts.st_size) >= kHistoryByteLimit) {
        return result;
    }
    result.bytes.resize(static_cast<std::size_t>(facts.st_size));
    if (!readAll(file.get(), result.bytes)) {
        result.status = ReadStatus::Failed;
        result.bytes.clear();
    }
    return result;
}

bool whileLocked(const std::u16string& folder, std::chrono::milliseconds maxWait,
                 const std::function<void()>& work) {
    const std::string path = historyPath(folder) + ".lock";
    base::UniqueFd lockFile(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY, 0600));
    if (!lockFile.valid()) {
        return false;
    }
    // The lock belongs to the open file, so closing it (or the process ending) releases it.
    const bool locked = base::retryFor(maxWait, [&] {
        if (::flock(lockFile.get(), LOCK_EX | LOCK_NB) == 0) {
            return base::Attempt::Done;
        }
        // EWOULDBLOCK means another holder has the lock; any other error ends the wait at once.
        return errno == EWOULDBLOCK || errno == EINTR ? base::Attempt::Again
                                                      : base::Attempt::Failed;
    });
    if (!locked) {
        return false;
    }
    work();
    return true;
}

bool replaceHistoryFile(const std::u16string& folder, std::string_view text) {
    const std::string path = historyPath(folder);
    const std::string temporary = path + ".tmp";
    // rename replaces the history in one step, so readers see the old file or the new; on any
    // failure the temporary is removed and the history stays as it was.
    if (writeFile(temporary, text) && ::rename(temporary.c_str(), path.c_str()) == 0) {
        return true;
    }
    ::unlink(temporary.c_str());
    return false;
}

}  // namespace history
