/*
 * Resolves a root path and the names below it to the identity of the item there on POSIX systems.
 * It walks one folder descriptor down the names, opening each step relative to the last, then
 * reads the final name's status without following it. The file identifier is the inode folded with
 * the device numbers, and only a regular file gets a length and time.
 */
#include "scan/item_identity.h"

#include "base/text.h"
#include "base/unique_fd_posix.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace scan {

namespace {

// Folders below the root are opened without following a symbolic link, so a link standing in place
// of a folder makes openat fail and the answer is not found.
constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

}  // namespace

ItemIdentity identityBelow(const std::u16string& root, const std::vector<std::u16string>& names) {
    ItemIdentity identity;
    if (names.empty()) {
        return identity;
    }
    base::UniqueFd folder(
        ::open(base::fileNameToBytes(root).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder.valid()) {
        return identity;
    }
    for (std::size_t i = 0; i + 1 < names.size(); ++i) {
        base::UniqueFd next(
            ::openat(folder.get(), base::fileNameToBytes(names[i]).c_str(), kFolderFlags));
        if (!next.valid()) {
            return identity;
        }
        folder.reset(next.release());
    }
    struct stat info {};
    if (::fstatat(folder.get(), base::fileNameToBytes(names.back()).c_str(), &info,
                  AT_SYMLINK_NOFOLLOW) != 0) {
        return identity;
    }
    identity.found = true;
    identity.folder = S_ISDIR(info.st_mode);
    identity.link = S_ISLNK(info.st_mode);
    identity.volume = static_cast<std::uint64_t>(info.st_dev);
    // Folded with the device as the walk folds it, so it compares with what a scan recorded.
    identity.fileId = static_cast<std::uint64_t>(info.st_ino) ^
                      (std::uint64_t{major(info.st_dev)} << 56) ^
                      (std::uint64_t{minor(info.st_dev)} << 40);
    if (S_ISREG(info.st_mode)) {
        identity.length = static_cast<std::int64_t>(info.st_size);
        const std::int64_t seconds = info.st_mtim.tv_sec;
        // A time at or before 1970, or beyond what 32 bits hold, is kept as 0, which sameItem
        // treats as unknown.
        identity.modified =
            seconds >= 1 && seconds <= 4'294'967'295 ? static_cast<std::uint32_t>(seconds) : 0;
    }
    return identity;
}

}  // namespace scan
