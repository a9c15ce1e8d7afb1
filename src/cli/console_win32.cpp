/*
 * Windows back end of the console layer: console handles get UTF-16 through WriteConsoleW, while
 * redirected handles get the UTF-8 bytes through WriteFile. Ctrl+C and Ctrl+Break reach a console
 * control handler that Windows runs on a thread of its own, so the callback is called from it
 * directly while callbackLock is held. restoreInterruptDefault unregisters the handler and then
 * takes the same lock, so it returns only after a running callback ends. File helpers pass wide
 * paths to Win32 or the C runtime and report failures as lower-case phrases.
 */
#include "cli/console.h"

#include "base/system_error.h"
#include "base/text.h"
#include "base/unique_handle_win32.h"
#include "base/wide_text_win32.h"
#include "scan/scanner.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

namespace cli {

namespace {

// The console's control handler runs on a thread of its own, so it may call the owner's
// function directly; the lock keeps restoreInterruptDefault from returning while it runs.
std::mutex callbackLock;
// Null outside an installation; onControl reads it only under callbackLock.
std::function<void()> interruptCallback;
// Set by the first handled event and cleared only by installInterruptHandler, so each installation
// handles one event.
bool interruptSeen = false;

BOOL WINAPI onControl(DWORD event) {
    // Returning FALSE for other events, such as the console closing, passes them to the next
    // handler.
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) {
        return FALSE;
    }
    // The lock is held while the callback runs; std::mutex is not recursive, so the callback must
    // not call installInterruptHandler or restoreInterruptDefault.
    std::lock_guard guard(callbackLock);
    if (interruptSeen || !interruptCallback) {
        // A second Ctrl+C falls through to the default handler, which ends the process.
        return FALSE;
    }
    interruptSeen = true;
    // TRUE tells Windows the event is handled, so the process keeps running.
    interruptCallback();
    return TRUE;
}

void writeAll(DWORD which, std::string_view bytes) {
    const HANDLE handle = ::GetStdHandle(which);
    // A process without this stream writes nothing.
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE) {
        return;
    }
    DWORD mode = 0;
    // GetConsoleMode succeeds only for a console handle, which tells a console apart from a file
    // or pipe.
    if (::GetConsoleMode(handle, &mode)) {
        // A console takes UTF-16 whatever its code page.
        const std::u16string text = base::fromUtf8(bytes);
        // The whole text goes in one call; the count written is not checked.
        DWORD written = 0;
        ::WriteConsoleW(handle, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
        return;
    }
    while (!bytes.empty()) {
        DWORD written = 0;
        // Repeats for partial writes; a write of zero bytes also stops the loop so it cannot spin.
        if (!::WriteFile(handle, bytes.data(), static_cast<DWORD>(bytes.size()), &written,
                         nullptr) ||
            written == 0) {
            return;
        }
        bytes.remove_prefix(written);
    }
}

std::u16string reasonOf(DWORD error) {
    return base::reasonOfSystemError(error);
}

}  // namespace

// Sets the byte encoding the console expects from anything that writes bytes to it; writeAll's own
// console path uses UTF-16 and does not depend on it.
void prepareConsole() {
    ::SetConsoleOutputCP(CP_UTF8);
}

bool standardErrorIsTerminal() {
    // True only for a console; stderr redirected to a file or pipe fails GetConsoleMode.
    DWORD mode = 0;
    return ::GetConsoleMode(::GetStdHandle(STD_ERROR_HANDLE), &mode) != 0;
}

void writeStandardOutput(std::string_view utf8) {
    writeAll(STD_OUTPUT_HANDLE, utf8);
}

void writeStandardError(std::string_view utf8) {
    writeAll(STD_ERROR_HANDLE, utf8);
}

void installInterruptHandler(std::function<void()> onInterrupt) {
    {
        std::lock_guard guard(callbackLock);
        interruptCallback = std::move(onInterrupt);
        // Cleared so the new installation handles one more Ctrl+C.
        interruptSeen = false;
    }
    ::SetConsoleCtrlHandler(onControl, TRUE);
}

void restoreInterruptDefault() {
    ::SetConsoleCtrlHandler(onControl, FALSE);
    // Taken after unregistering: once acquired, any onControl in progress has finished, and a
    // later one sees a null callback and returns FALSE.
    std::lock_guard guard(callbackLock);
    interruptCallback = nullptr;
}

std::FILE* openForWriting(const std::u16string& path, std::u16string& reason) {
    std::FILE* file = ::_wfopen(base::wide(path), L"wb");
    if (file == nullptr) {
        const int error = errno;
        // _wfopen sets errno, so the errno phrases of reasonOfError apply; ENOENT here means a
        // missing folder.
        reason = error == ENOENT ? u"its folder does not exist" : reasonOfError(error);
    }
    return file;
}

bool isReplaceableFile(const std::u16string& path) {
    // FILE_FLAG_BACKUP_SEMANTICS lets CreateFileW open folders too, and attribute-only access with
    // every sharing mode asks for nothing that would disturb other openers.
    base::UniqueHandle existing(
        ::CreateFileW(base::wide(path), FILE_READ_ATTRIBUTES,
                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    // If the path cannot be opened it counts as replaceable; otherwise only a disk file or folder
    // does, not a character device or pipe.
    return !existing.valid() || ::GetFileType(existing.get()) == FILE_TYPE_DISK;
}

std::FILE* createNewFile(const std::u16string& path, bool& taken, std::u16string& reason) {
    taken = false;
    // CREATE_NEW fails when anything already has the name; share mode 0 keeps others out while the
    // handle is open.
    base::UniqueHandle made(::CreateFileW(base::wide(path), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                          FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!made.valid()) {
        const DWORD error = ::GetLastError();
        // Either code counts as taken; any other failure gets a reason instead.
        taken = error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS;
        reason = error == ERROR_PATH_NOT_FOUND ? u"its folder does not exist" : reasonOf(error);
        return nullptr;
    }
    // _open_osfhandle wraps the handle in a C runtime descriptor whose close also closes the
    // handle.
    const int descriptor =
        ::_open_osfhandle(reinterpret_cast<std::intptr_t>(made.get()), _O_WRONLY | _O_BINARY);
    if (descriptor < 0) {
        reason = reasonOfError(errno);
        // The handle is closed first, because a file opened without sharing cannot be deleted
        // while it is open.
        made.reset();
        ::DeleteFileW(base::wide(path));
        return nullptr;
    }
    // The descriptor owns the handle now.
    made.release();
    // If _fdopen fails, _close releases the descriptor and its handle together before the file is
    // deleted.
    std::FILE* file = ::_fdopen(descriptor, "wb");
    if (file == nullptr) {
        reason = reasonOfError(errno);
        ::_close(descriptor);
        ::DeleteFileW(base::wide(path));
    }
    return file;
}

bool syncToDisk(std::FILE* stream) {
    // _commit writes the descriptor's operating-system buffers to the disk.
    return ::_commit(::_fileno(stream)) == 0;
}

bool syncFileToDisk(const std::u16string& path) {
    // FlushFileBuffers needs write access; share mode 0 makes the open fail while another opener
    // holds the file.
    base::UniqueHandle file(::CreateFileW(base::wide(path), GENERIC_WRITE, 0, nullptr,
                                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    return file.valid() && ::FlushFileBuffers(file.get()) != 0;
}

bool replaceFile(const std::u16string& from, const std::u16string& to, std::u16string& reason) {
    // MOVEFILE_WRITE_THROUGH returns only once the move has reached the disk.
    if (::MoveFileExW(base::wide(from), base::wide(to),
                      MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) == 0) {
        // Saved before GetFileAttributesW, which can replace the last error.
        const DWORD error = ::GetLastError();
        // A folder of that name refuses the rename as denied access.
        const DWORD attributes = ::GetFileAttributesW(base::wide(to));
        reason = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)
                     ? u"a folder has that name"
                     : reasonOf(error);
        return false;
    }
    return true;
}

void removeFile(const std::u16string& path) {
    ::DeleteFileW(base::wide(path));
}

std::u16string reasonOfError(int error) {
    // Common errno values get fixed phrases; any other takes the strerror text with its first
    // letter lowered, so "Too many open files" becomes "too many open files".
    switch (error) {
        case EACCES:
            return u"access is denied";
        case ENOENT:
            return u"it does not exist";
        case ENOSPC:
            return u"the disk is full";
        case EFBIG:
            return u"the file grew too large";
        default: {
            std::string text = std::strerror(error);
            if (!text.empty() && text[0] >= 'A' && text[0] <= 'Z') {
                text[0] = static_cast<char>(text[0] - 'A' + 'a');
            }
            return base::fromUtf8(text);
        }
    }
}

std::filesystem::path fileSystemPath(const std::u16string& path) {
    return std::filesystem::path(base::wide(path));
}

}  // namespace cli
