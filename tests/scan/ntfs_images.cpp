/*
 * Finds the NTFS images the tests read and runs the file table reader over them. imagePath uses a
 * folder named by an environment variable when one is set; otherwise, on POSIX, it asks a single
 * process-wide ImageFolder, which runs the image script once per recipe into a temporary folder
 * and remembers the exit status. scanImage builds a store whose row 0 is the root, opens the image
 * as a volume, reads its boot geometry and passes a FileTableJob pointing into the ImageScan to
 * readMasterFileTable. rowsByPath flattens the published store into a map keyed by path, and
 * MountedImage mounts through the same script for its lifetime.
 */
#include "ntfs_images.h"

#include "base/text.h"
#include "scan/volume_source.h"

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <optional>

namespace scan::testing {

namespace {

namespace fs = std::filesystem;

#ifndef _WIN32
// The images of one test program, made on first use in a temporary folder removed at exit.
class ImageFolder {
  public:
    std::string image(const std::string& recipe, std::string& why) {
        std::lock_guard lock(mutex_);
        // The temporary folder is made lazily under the lock on the first request, so a test
        // program that never asks for an image never makes one.
        if (!folder_) {
            folder_.emplace("ntfs");
        }
        const std::string path = (*folder_ / (recipe + ".img")).string();
        auto known = made_.find(recipe);
        // The status is stored whether the script succeeded or failed, so each recipe runs the
        // script at most once per program and a failed recipe gives the same skip reason on every
        // later call.
        if (known == made_.end()) {
            const std::string command = std::string("'") + ROZOVIZOV_IMAGE_SCRIPT + "' make " +
                                        recipe + " '" + path + "' >/dev/null";
            const int status = std::system(command.c_str());
            known = made_.emplace(recipe, status).first;
        }
        if (known->second != 0) {
            why = "images cannot be made here (make_ntfs_image.sh needs root, FUSE and ntfs-3g)";
            return {};
        }
        return path;
    }

  private:
    std::mutex mutex_;
    std::optional<support::TemporaryFolder> folder_;
    std::map<std::string, int> made_;
};

ImageFolder& imageFolder() {
    static ImageFolder folder;
    return folder;
}
#endif

}  // namespace

std::string imagePath(const std::string& recipe, std::string& why) {
    // A non-empty value takes precedence over making images; only the image file's existence is
    // checked, not its content.
    if (const char* folder = std::getenv("ROZOVIZOV_NTFS_IMAGES"); folder && *folder) {
        const fs::path path = fs::path(base::fromUtf8(folder)) / (recipe + ".img");
        if (!fs::exists(path)) {
            why = "no image " + recipe + ".img in ROZOVIZOV_NTFS_IMAGES";
            return {};
        }
        return base::toUtf8(path.u16string());
    }
#ifdef _WIN32
    why = "ROZOVIZOV_NTFS_IMAGES does not name a folder of images";
    return {};
#else
    return imageFolder().image(recipe, why);
#endif
}

std::unique_ptr<ImageScan> scanImage(const std::string& image, const ImageScanSettings& settings) {
    auto scan = std::make_unique<ImageScan>();
    scan->store.appendRows(1);
    scan->store.setName(0, u"root");
    scan->store.flags.set(0, FlagFolder);
    scan->store.kind.set(0, KindFolder);
    // Row 0 is published before the reader appends below it, so the early refusals that follow
    // return a store holding only this root row.
    scan->store.publish();

    const std::unique_ptr<VolumeSource> source = openVolumeFile(base::fromUtf8(image));
    if (!source) {
        scan->outcome.refusal = u"the image could not be opened";
        return scan;
    }
    FileTableJob job;
    job.source = source.get();
    if (!readBootGeometry(*source, job.geometry)) {
        scan->outcome.refusal = kRefusalGeometry;
        return scan;
    }
    job.startPieces = settings.startPieces;
    job.options = &settings.options;
    job.store = &scan->store;
    job.kindTotals = &scan->kinds;
    job.counters = &scan->counters;
    job.batchBytes = settings.batchBytes;
    int batches = 0;
    // The lambda counts its own calls: with stopBeforeBatch 3 it answers false, false, then true,
    // so a reader that asks once before each batch reads two batches. It captures settings and
    // batches by reference, and both outlive the call to readMasterFileTable below.
    job.stopRequested = [&] {
        return settings.stopBeforeBatch != 0 && ++batches >= settings.stopBeforeBatch;
    };
    scan->outcome = readMasterFileTable(job);
    return scan;
}

std::map<std::u16string, Row> rowsByPath(const NodeStore& store) {
    std::map<std::u16string, Row> rows;
    // Starts at 1 so the root row itself gets no entry.
    for (NodeId id = 1; id < store.publishedCount(); ++id) {
        Row row;
        row.id = id;
        row.folder = store.hasFlag(id, FlagFolder);
        row.size = store.size.get(id);
        row.allocated = store.allocated.get(id);
        row.fileCount = store.fileCount.get(id);
        row.created = store.created.get(id);
        row.modified = store.modified.get(id);
        // Every path begins with the root's name "root" and a separator; substr(5) drops "root/",
        // so "root/docs/readme.txt" becomes "docs/readme.txt". On a duplicate path, emplace keeps
        // the first row.
        rows.emplace(store.pathOf(id, u'/').substr(5), row);
    }
    return rows;
}

bool canMount(std::string& why) {
#ifdef _WIN32
    why = "images are mounted only on Linux";
    return false;
#else
    std::string imageWhy;
    // Making the basic image needs the same tools and rights as mounting, so success here stands
    // in for the mount check.
    if (imagePath("basic", imageWhy).empty()) {
        why = imageWhy;
        return false;
    }
    return true;
#endif
}

MountedImage::MountedImage(const std::string& image) {
#ifndef _WIN32
    const std::string command =
        std::string("'") + ROZOVIZOV_IMAGE_SCRIPT + "' mount '" + image + "' '" + folder_ + "'";
    // mounted_ is true only when the script exits with 0; otherwise the destructor skips the
    // unmount.
    mounted_ = std::system(command.c_str()) == 0;
#else
    (void)image;
#endif
}

MountedImage::~MountedImage() {
#ifndef _WIN32
    if (mounted_) {
        const std::string command =
            std::string("'") + ROZOVIZOV_IMAGE_SCRIPT + "' unmount '" + folder_ + "'";
        // What stays mounted is left alone, as is the folder it is mounted at.
        if (std::system(command.c_str()) != 0) {
            mountPoint_.keep();
        }
    }
#endif
}

}  // namespace scan::testing
