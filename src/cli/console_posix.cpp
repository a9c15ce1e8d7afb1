/*
 * POSIX back end of the console layer: output goes in UTF-8 straight to descriptors 1 and 2, and
 * each file name goes through base::fileNameToBytes before its system call. Ctrl+C is routed
 * through a pipe: the SIGINT handler writes one byte, and a watcher thread blocks on the read end
 * and runs the stored callback outside signal context. installInterruptHandler comes before
 * restoreInterruptDefault, which sends a quit byte, joins the watcher and closes the pipe. File
 * helpers turn errno into a lower-case phrase.
 */
#include "cli/console.h"

#include "base/system_error.h"
#include "base/text.h"
#include "scan/scanner.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace cli {

namespace {

// The signal handler only writes one byte to this pipe, which is async-signal-safe; a watcher
// thread reads it and calls the owner's function.
int interruptPipe[2] = {-1, -1};
// Runs watchInterrupts; joinable only between a successful installInterruptHandler and
// restoreInterruptDefault.
std::thread watcher;
// Set before the watcher starts and cleared only after it is joined, so the watcher never sees it
// change.
std::function<void()> interruptCallback;

// The two bytes the pipe carries: kInterrupt from the signal handler, kQuit from
// restoreInterruptDefault to end the watcher.
constexpr char kInterrupt = 'i';
constexpr char kQuit = 'q';

extern "C" void onInterrupt(int) {
    // errno is saved and restored because write may change it while the interrupted code is
    // between a call and its errno check.
    const int saved = errno;
    const char byte = kInterrupt;
    // A failed write is ignored: nothing else async-signal-safe can be done from here.
    [[maybe_unused]] const ssize_t ignored = ::write(interruptPipe[1], &byte, 1);
    errno = saved;
}

void watchInterrupts() {
    for (;;) {
        char byte = 0;
        const ssize_t got = ::read(interruptPipe[0], &byte, 1);
        // A read cut short by a signal is retried; any other error or end of file ends the
        // watcher.
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got != 1 || byte == kQuit) {
            return;
        }
        // Each kInterrupt byte read runs the callback once.
        interruptCallback();
    }
}

// Affects SIGINT alone; the empty mask blocks no other signal while the handler runs. The result
// of sigaction is not checked.
void setAction(void (*handler)(int), int flags) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = flags;
    ::sigaction(SIGINT, &action, nullptr);
}

// Loops because write may take fewer bytes than asked; EINTR is retried, and any other error drops
// the rest.
void writeAll(int descriptor, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

std::u16string reasonOf(int error) {
    return base::reasonOfSystemError(static_cast<unsigned long>(error));
}

}  // namespace

// UTF-8 bytes pass through unchanged here, so there is nothing to set up.
void prepareConsole() {}

bool standardErrorIsTerminal() {
    return ::isatty(STDERR_FILENO) == 1;
}

void writeStandardOutput(std::string_view utf8) {
    writeAll(STDOUT_FILENO, utf8);
}

void writeStandardError(std::string_view utf8) {
    writeAll(STDERR_FILENO, utf8);
}

void installInterruptHandler(std::function<void()> onInterrupt) {
    // O_CLOEXEC keeps the pipe out of child processes. If pipe2 fails nothing is installed and
    // Ctrl+C keeps its default action.
    if (::pipe2(interruptPipe, O_CLOEXEC) != 0) {
        return;
    }
    interruptCallback = std::move(onInterrupt);
    // The callback is stored before the thread starts, and both before the handler is installed,
    // so the first signal finds a reader and a callback. SA_RESTART lets system calls the signal
    // interrupts resume instead of failing with EINTR.
    watcher = std::thread(watchInterrupts);
    // One-shot: a second Ctrl+C finds the default action again.
    setAction(cli::onInterrupt, SA_RESETHAND | SA_RESTART);
}

void restoreInterruptDefault() {
    // The default action comes back first, so the handler writes no new byte while the watcher is
    // being stopped.
    setAction(SIG_DFL, 0);
    if (!watcher.joinable()) {
        return;
    }
    const char byte = kQuit;
    // kQuit queues behind any pending kInterrupt bytes, so their callbacks run before the watcher
    // returns and join completes.
    while (::write(interruptPipe[1], &byte, 1) < 0 && errno == EINTR) {
    }
    watcher.join();
    ::close(interruptPipe[0]);
    ::close(interruptPipe[1]);
    // Reset so that a later installInterruptHandler starts from the same state as the first.
    interruptPipe[0] = interruptPipe[1] = -1;
    interruptCallback = nullptr;
}

std::FILE* openForWriting(const std::u16string& path, std::u16string& reason) {
    std::FILE* file = std::fopen(base::fileNameToBytes(path).c_str(), "wb");
    if (file == nullptr) {
        const int error = errno;
        // With "wb" the file itself would be created, so ENOENT means a missing folder.
        reason = error == ENOENT ? u"its folder does not exist" : reasonOf(error);
    }
    return file;
}

bool isReplaceableFile(const std::u16string& path) {
    struct stat facts {};
    // When stat fails, whether nothing is there or the path cannot be reached, the path counts as
    // replaceable.
    if (::stat(base::fileNameToBytes(path).c_str(), &facts) != 0) {
        return true;
    }
    // Regular files and folders count; devices, pipes and sockets do not.
    return S_ISREG(facts.st_mode) || S_ISDIR(facts.st_mode);
}

std::FILE* createNewFile(const std::u16string& path, bool& taken, std::u16string& reason) {
    taken = false;
    // O_EXCL makes the call fail with EEXIST when anything is already at the path, so nothing is
    // overwritten; the 0666 mode is narrowed by the process umask.
    const int made = ::open(base::fileNameToBytes(path).c_str(),
                            O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
    if (made < 0) {
        const int error = errno;
        taken = error == EEXIST;
        reason = error == ENOENT ? u"its folder does not exist" : reasonOf(error);
        return nullptr;
    }
    // If fdopen fails, the descriptor is closed and the empty file just made is removed, leaving
    // nothing behind.
    std::FILE* file = ::fdopen(made, "wb");
    if (file == nullptr) {
        reason = reasonOf(errno);
        ::close(made);
        ::unlink(base::fileNameToBytes(path).c_str());
    }
    return file;
}

bool syncToDisk(std::FILE* stream) {
    return ::fsync(::fileno(stream)) == 0;
}

bool syncFileToDisk(const std::u16string& path) {
    const int file = ::open(base::fileNameToBytes(path).c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    if (file < 0) {
        return false;
    }
    // errno is taken right after fsync and restored after close, so a caller sees the fsync error,
    // not one from close.
    const bool synced = ::fsync(file) == 0;
    const int error = errno;
    ::close(file);
    errno = error;
    return synced;
}

bool replaceFile(const std::u16string& from, const std::u16string& to, std::u16string& reason) {
    // rename replaces an existing target in one step; EISDIR means a folder has the target's name.
    if (::rename(base::fileNameToBytes(from).c_str(), base::fileNameToBytes(to).c_str()) != 0) {
        const int error = errno;
        reason = error == EISDIR ? u"a folder has that name" : reasonOf(error);
        return false;
    }
    return true;
}

void removeFile(const std::u16string& path) {
    ::unlink(base::fileNameToBytes(path).c_str());
}

std::u16string reasonOfError(int error) {
    return reasonOf(error);
}

std::filesystem::path fileSystemPath(const std::u16string& path) {
    return std::filesystem::path(base::fileNameToBytes(path));
}

}  // namespace cli
