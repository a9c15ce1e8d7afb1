/*
 * Keeps the history file on Windows. The folder lies under the local application data folder and
 * keys are the paths with A-Z folded to lower case. Reads share delete so a writer's rename can
 * replace the file mid-read; writes go to a flushed ".tmp" file that moveOver puts over the
 * history, retrying while a reader holds it open. whileLocked serialises writers of several
 * processes with a one-byte LockFileEx lock on a separate ".lock" file and runs the work only
 * while holding it.
 */
#include <windows.h>
// After windows.h, which they need.
#include <knownfolders.h>
#include <objbase.h>
#include <shlobj.h>

#include <limits>

#include "base/bounded_retry.h"
#include "base/unique_handle_win32.h"
#include "base/wide_text_win32.h"
#include "history/history_format.h"
#include "history/history_store.h"

namespace history {

namespace {

// Another process reading the history holds it open for a moment, which makes the rename
// over it fail until it closes.
constexpr std::chrono::milliseconds kRenameWait{2'000};

std::wstring historyPath(const std::u16string& folder) {
    return base::wideString(folder) + L"\\scan-history.txt";
}

bool isNotFound(DWORD error) {
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

bool writeFile(const std::wstring& path, std::string_view text) {
    // WriteFile takes a DWORD length, so longer text is refused rather than cut.
    if (text.size() > std::numeric_limits<DWORD>::max()) {
        return false;
    }
    // Share mode 0 keeps other opens off the temporary while it is written, and CREATE_ALWAYS
    // truncates one left by an earlier failure.
    base::UniqueHandle file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                        FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) {
        return false;
    }
    const auto size = static_cast<DWORD>(text.size());
    DWORD written = 0;
    // A short write renamed over the history would lose entries, and without the flush a crash
    // soon after the rename can leave an empty file.
    return (size == 0 || WriteFile(file.get(), text.data(), size, &written, nullptr) != 0) &&
           written == size && FlushFileBuffers(file.get()) != 0 && file.reset();
}

bool moveOver(const std::wstring& from, const std::wstring& to) {
    // Access denied and sharing violations mean a reader still has the target open and are retried
    // for up to kRenameWait; any other error fails at once.
    return base::retryFor(kRenameWait, [&] {
        if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING) != 0) {
            return base::Attempt::Done;
        }
        const DWORD error = GetLastError();
        return error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION
                   ? base::Attempt::Again
                   : base::Attempt::Failed;
    });
}

}  // namespace

std::u16string keyOf(std::u16string_view rootPath) {
    // Only ASCII letters are folded, so "C:\Data" and "c:\DATA" share one entry.
    return lowerCaseAscii(rootPath);
}

std::u16string defaultDataFolder() {
    PWSTR base = nullptr;
    const HRESULT result = SHGetKnownFolderPath(FOLDERID_LocalAppData, 0, nullptr, &base);
    std::u16string folder;
    if (SUCCEEDED(result) && base != nullptr) {
        const std::wstring_view text(base);
        folder.assign(text.begin(), text.end());
        folder += u"\\Rozovizov";
    }
    // Freed whether or not the call succeeded; CoTaskMemFree accepts null.
    CoTaskMemFree(base);
    return folder;
}

void createDataFolder(const std::u16string& folder) {
    // Only the last folder is made; when its parent is missing this fails silently and the later
    // opens fail in turn.
    CreateDirectoryW(base::wideString(folder).c_str(), nullptr);
}

HistoryFileRead readHistoryFile(const std::u16string& folder) {
    HistoryFileRead result;
    // Sharing delete lets a writer's rename replace the file while it is read here.
    base::UniqueHandle file(CreateFileW(historyPath(folder).c_str(), GENERIC_READ,
                                        FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                        FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) {
        result.status = isNotFound(GetLastError()) ? ReadStatus::Missing : ReadStatus::Failed;
        return result;
    }
    LARGE_INTEGER size{};
    if (GetFileSizeEx(file.get(), &size) == 0) {
        result.status = ReadStatus::Failed;
        return result;
    }
    result.status = ReadStatus::Read;
    // An empty or oversized file still reports Read with no bytes, which parses as an empty
    // history.
    if (size.QuadPart <= 0 || static_cast<std::uint64_t>(size.QuadPart) >= kHistoryByteLimit) {
        return result;
    }
    result.bytes.resize(static_cast<std::size_t>(size.QuadPart));
    DWORD read = 0;
    // A single ReadFile is issued; the bytes are then cut to what it returned, so a short read
    // yields shorter text rather than failure.
    if (ReadFile(file.get(), result.bytes.data(), static_cast<DWORD>(result.bytes.size()), &read,
                 nullptr) == 0) {
        result.status = ReadStatus::Failed;
        read = 0;
    }
    result.bytes.resize(read);
    return result;
}

bool whileLocked(const std::u16string& folder, std::chrono::milliseconds maxWait,
                 const std::function<void()>& work) {
    const std::wstring path = historyPath(folder) + L".lock";
    // OPEN_ALWAYS creates the lock file on first use; the wide sharing lets every process open it,
    // so only the byte-range lock excludes.
    base::UniqueHandle lockFile(CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE,
                                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                            nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!lockFile.valid()) {
        return false;
    }
    // A byte-range lock ends with its handle or its process, so a crashed holder frees it.
    const bool locked = base::retryFor(maxWait, [&] {
        OVERLAPPED start{};
        if (LockFileEx(lockFile.get(), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0,
                       &start) != 0) {
            return base::Attempt::Done;
        }
        // A lock violation means another holder; any other error ends the wait at once.
        return GetLastError() == ERROR_LOCK_VIOLATION ? base::Attempt::Again
                                                      : base::Attempt::Failed;
    });
    if (!locked) {
        return false;
    }
    work();
    OVERLAPPED start{};
    // Releases the byte right after the work, before the handle closes.
    UnlockFileEx(lockFile.get(), 0, 1, 0, &start);
    return true;
}

bool replaceHistoryFile(const std::u16string& folder, std::string_view text) {
    const std::wstring path = historyPath(folder);
    const std::wstring temporary = path + L".tmp";
    // The move replaces the history whole, so readers see the old file or the new; on any failure
    // the temporary is deleted and the history stays as it was.
    if (writeFile(temporary, text) && moveOver(temporary, path)) {
        return true;
    }
    DeleteFileW(temporary.c_str());
    return false;
}

}  // namespace history
