/*
 * Resolves a root path and the names below it to the identity of the item there on Windows. Each
 * folder is opened relative to the handle of the one before, and any step that is not a plain
 * folder ends the walk. The last name is opened as any kind with attribute access only, and one
 * GetFileInformationByHandle call then gives its volume serial, file index, attributes, length and
 * last write time.
 */
#include "scan/item_identity.h"

#include "base/unique_handle_win32.h"
#include "base/wide_text_win32.h"
#include "scan/relative_open_win32.h"

namespace scan {

ItemIdentity identityBelow(const std::u16string& root, const std::vector<std::u16string>& names) {
    ItemIdentity identity;
    if (names.empty()) {
        return identity;
    }
    base::UniqueHandle folder(CreateFileW(base::wide(root), kFolderAccess, kShareAll, nullptr,
                                          OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    bool known = false;
    // The root is opened as the user named it, following links, but it must still be a directory;
    // a file or a root that cannot be opened answers not found.
    if (!folder.valid() || (attributesOf(folder.get(), known) & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        return identity;
    }
    for (std::size_t i = 0; i + 1 < names.size(); ++i) {
        base::UniqueHandle next(openRelative(folder.get(), names[i], kFolderAccess, kFolderOnly));
        if (!next.valid() || !isPlainFolder(next.get())) {
            return identity;
        }
        folder.reset(next.release());
    }
    const base::UniqueHandle item(
        openRelative(folder.get(), names.back(), FILE_READ_ATTRIBUTES | SYNCHRONIZE, kAnyKind));
    BY_HANDLE_FILE_INFORMATION info{};
    if (!item.valid() || !GetFileInformationByHandle(item.get(), &info)) {
        return identity;
    }
    identity.found = true;
    identity.folder = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    identity.link = (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    identity.volume = info.dwVolumeSerialNumber;
    // The two halves of the file index make the 64-bit identifier that is compared with what a
    // scan recorded.
    identity.fileId = (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow;
    // A folder or reparse point keeps length and time at 0, as scannedIdentity records them, so
    // sameItem never weighs them for those kinds.
    if (!identity.folder && !identity.link) {
        identity.length = static_cast<std::int64_t>((std::uint64_t{info.nFileSizeHigh} << 32) |
                                                    info.nFileSizeLow);
        identity.modified = createdFromFileTime(
            static_cast<std::int64_t>((std::uint64_t{info.ftLastWriteTime.dwHighDateTime} << 32) |
                                      info.ftLastWriteTime.dwLowDateTime));
    }
    return identity;
}

}  // namespace scan
