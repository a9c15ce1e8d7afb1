/*
 * Finds which mounted file system holds a path, and whether that file system is NTFS, by reading
 * /proc/self/mountinfo. readMountTable parses each line into a MountEntry with its mount point and
 * source unescaped. findMountOf rereads the table on every call and keeps the longest mount point
 * that is a whole-component prefix of the path. isNtfsMount accepts the kernel NTFS types outright
 * and checks FUSE mounts of a device path by the device's contents.
 */
#include "base/unique_fd_posix.h"
#include "scan/mount_table.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <sstream>

namespace scan {

namespace {

// Mount points in mountinfo escape space, tab, newline and backslash as \ooo.
std::string unescape(const std::string& field) {
    std::string out;
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size() && field[i + 1] >= '0' &&
            field[i + 1] <= '3') {
            // Three octal digits give the byte: \040 is 0*64 + 4*8 + 0 = 32, a space.
            out.push_back(static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 +
                                            (field[i + 3] - '0')));
            i += 3;
        } else {
            out.push_back(field[i]);
        }
    }
    return out;
}

bool isPrefixPath(const std::string& mountPoint, const std::string& path) {
    if (mountPoint == "/") {
        return !path.empty() && path[0] == '/';
    }
    // A match must end at a component boundary: /mnt matches /mnt and /mnt/a but not /mntx.
    return path.compare(0, mountPoint.size(), mountPoint) == 0 &&
           (path.size() == mountPoint.size() || path[mountPoint.size()] == '/');
}

}  // namespace

std::vector<MountEntry> readMountTable() {
    std::vector<MountEntry> mounts;
    std::ifstream table("/proc/self/mountinfo");
    std::string line;
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string id, parentId, device, root, mountPoint, field;
        // The fields are mount ID, parent ID, major:minor, root and mount point; the loop below
        // also consumes the mount options before the "-".
        fields >> id >> parentId >> device >> root >> mountPoint;
        // Optional fields run up to a lone "-".
        while (fields >> field && field != "-") {
        }
        MountEntry entry;
        fields >> entry.fileSystem >> entry.source;
        // A line cut short leaves these empty and is dropped.
        if (mountPoint.empty() || entry.fileSystem.empty()) {
            continue;
        }
        entry.mountPoint = unescape(mountPoint);
        entry.source = unescape(entry.source);
        mounts.push_back(std::move(entry));
    }
    return mounts;
}

bool findMountOf(const std::string& path, MountEntry& mount) {
    bool found = false;
    // Later lines mount over earlier ones at the same point, so ties go to the later one.
    for (MountEntry& entry : readMountTable()) {
        if (isPrefixPath(entry.mountPoint, path) &&
            (!found || entry.mountPoint.size() >= mount.mountPoint.size())) {
            mount = std::move(entry);
            found = true;
        }
    }
    return found;
}

bool isNtfsMount(const MountEntry& mount) {
    if (mount.fileSystem == "ntfs" || mount.fileSystem == "ntfs3") {
        return true;
    }
    // FUSE mounts report no NTFS type, so a FUSE mount whose source is a device path is judged by
    // the eight bytes at offset 3 of that device. A device that cannot be opened, or a short read,
    // answers false.
    if (mount.fileSystem.rfind("fuse", 0) != 0 || mount.source.empty() || mount.source[0] != '/') {
        return false;
    }
    const base::UniqueFd device(::open(mount.source.c_str(), O_RDONLY | O_CLOEXEC));
    char oem[8] = {};
    const bool read = device.valid() &&
                      ::pread(device.get(), oem, sizeof oem, 3) == static_cast<ssize_t>(sizeof oem);
    return read && std::memcmp(oem, "NTFS    ", 8) == 0;
}

}  // namespace scan
