/*
 * Opens a mounted volume or an image file on POSIX for raw reading of its bytes. openMountedVolume
 * finds the mount entry whose mount point is exactly the volume's root, opens its source when that
 * is an absolute path, checks the file-system name in the boot sector and then reads the boot
 * geometry. Each failed step leaves the source empty and sets a refusal text instead. FileSource
 * reads by absolute offset with pread, so it keeps no file position between calls.
 */
#include "base/text.h"
#include "base/unique_fd_posix.h"
#include "scan/mount_table.h"
#include "scan/volume_source.h"
#include "scan/volumes.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <string>

namespace scan {

namespace {

class FileSource final : public VolumeSource {
  public:
    explicit FileSource(int fd) : fd_(fd) {}
    bool read(std::uint64_t offset, void* buffer, std::size_t length) override {
        auto* bytes = static_cast<unsigned char*>(buffer);
        while (length > 0) {
            // Checked on each pass because the offset grows; an offset past INT64_MAX cannot be
            // passed as a signed file offset.
            if (offset > static_cast<std::uint64_t>(INT64_MAX)) {
                return false;
            }
            const ssize_t got = ::pread(fd_.get(), bytes, length, static_cast<off_t>(offset));
            // A read interrupted by a signal is retried; any other error, or 0 bytes at end of
            // file, fails the whole read instead of leaving a short buffer.
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got <= 0) {
                return false;
            }
            // pread may return fewer bytes than asked, so the loop advances and asks for the rest.
            bytes += got;
            offset += static_cast<std::uint64_t>(got);
            length -= static_cast<std::size_t>(got);
        }
        return true;
    }

  private:
    base::UniqueFd fd_;
};

std::string mountPointOf(const VolumeInfo& volume) {
    std::string point = base::fileNameToBytes(volume.volumeRoot);
    // Trailing slashes are dropped but a lone "/" is kept, e.g. "/mnt/x/" becomes "/mnt/x" and "/"
    // stays "/".
    while (point.size() > 1 && point.back() == '/') {
        point.pop_back();
    }
    return point;
}

std::unique_ptr<VolumeSource> openPath(const std::string& path) {
    // O_CLOEXEC keeps the descriptor out of child processes.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return nullptr;
    }
    return std::make_unique<FileSource>(fd);
}

bool isBootSectorOfNtfs(VolumeSource& source) {
    std::array<std::uint8_t, 11> start{};
    return source.read(0, start.data(), start.size()) &&
           std::string(start.begin() + 3, start.end()) == "NTFS    ";
}

}  // namespace

std::unique_ptr<VolumeSource> openVolumeFile(const std::u16string& path) {
    return openPath(base::fileNameToBytes(path));
}

OpenedVolume openMountedVolume(const VolumeInfo& volume) {
    OpenedVolume opened;
    MountEntry mount;
    std::unique_ptr<VolumeSource> source;
    // Only a device or image file named by an absolute path can be read; a FUSE source such as
    // "/dev/fuse" or a network name cannot.
    if (findMountOf(mountPointOf(volume), mount) && mount.mountPoint == mountPointOf(volume) &&
        !mount.source.empty() && mount.source.front() == '/') {
        source = openPath(mount.source);
    }
    if (!source) {
        opened.refusal = u"the volume could not be opened for raw reading";
        return opened;
    }
    if (!isBootSectorOfNtfs(*source)) {
        opened.refusal = u"the volume did not report its master file table";
        return opened;
    }
    if (!readBootGeometry(*source, opened.geometry)) {
        opened.refusal = u"the volume reported an unusable geometry";
        return opened;
    }
    opened.source = std::move(source);
    return opened;
}

}  // namespace scan
