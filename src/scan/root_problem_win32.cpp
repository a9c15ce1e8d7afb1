/*
 * Tells why a root could not be listed: the system's reason when its attributes or a listing
 * handle cannot be had, a note for a path that is no folder, else a general reason.
 */
#include "scan/root_problem.h"

#include "base/system_error.h"
#include "base/text.h"
#include "base/unique_handle_win32.h"
#include "base/wide_text_win32.h"
#include "scan/scanner.h"
#include "scan/volumes.h"

#include <windows.h>

#include <string>

namespace scan {

std::u16string unreachableReason(const std::u16string& path) {
    const std::u16string longPath = longPathOf(path);
    const DWORD attributes = GetFileAttributesW(base::wide(longPath));
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        return base::reasonOfSystemError(GetLastError());
    }
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        return u"it is not a folder";
    }
    // Backup semantics lets CreateFileW open a folder; full sharing keeps other open handles from
    // causing a refusal.
    const base::UniqueHandle folder(
        CreateFileW(base::wide(longPath), FILE_LIST_DIRECTORY,
                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                    FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!folder.valid()) {
        return base::reasonOfSystemError(GetLastError());
    }
    return u"it cannot be read";
}

}  // namespace scan
