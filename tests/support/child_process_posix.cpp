#include "child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

extern char** environ;

namespace support {

namespace {

// The child's end of a status as an exit code; -1 for a signal.
int exitCodeOf(int status) {
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Waits until the process `pid` has ended, at most `limit`; false when it still runs. Where the
// system has no descriptor for a process to wait on, the wait has no limit.
bool awaitEnd(pid_t pid, std::chrono::milliseconds limit) {
    if (limit == kForever) {
        return true;
    }
    const int descriptor = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    if (descriptor < 0) {
        return true;
    }
    pollfd ended{descriptor, POLLIN, 0};
    const auto milliseconds = std::min<long long>(limit.count(), 0x7fffffff);
    int ready = 0;
    while ((ready = ::poll(&ended, 1, static_cast<int>(milliseconds))) < 0 && errno == EINTR) {
    }
    ::close(descriptor);
    return ready > 0;
}

}  // namespace

ChildProcess::ChildProcess(const std::filesystem::path& program,
                           const std::vector<std::string>& arguments, const ChildSetup& setup) {
    std::string name = program.string();
    std::vector<std::string> copies = arguments;
    std::vector<char*> argv{name.data()};
    for (std::string& argument : copies) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    int ends[2] = {-1, -1};
    // Close-on-exec keeps the writing end out of every child: one that held it would never see
    // the end of its input, nor would any other child the pipe is meant for.
    if (setup.inputPipe && ::pipe2(ends, O_CLOEXEC) == 0) {
        ::posix_spawn_file_actions_adddup2(&actions, ends[0], STDIN_FILENO);
        input_ = ends[1];
    }
    // The child opens the files itself, so this process holds none of them. O_NOCTTY: a terminal
    // given as a stream does not become the child's controlling terminal.
    const int flags = O_WRONLY | O_CREAT | O_TRUNC | O_NOCTTY;
    if (!setup.outputFile.empty()) {
        ::posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, setup.outputFile.c_str(), flags,
                                           0600);
    }
    if (!setup.errorFile.empty()) {
        ::posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, setup.errorFile.c_str(), flags,
                                           0600);
    }
    if (!setup.workingFolder.empty()) {
        ::posix_spawn_file_actions_addchdir_np(&actions, setup.workingFolder.c_str());
    }
    pid_t child = 0;
    if (::posix_spawn(&child, name.c_str(), &actions, nullptr, argv.data(), environ) == 0) {
        native_ = child;
        id_ = static_cast<std::uint32_t>(child);
    }
    ::posix_spawn_file_actions_destroy(&actions);
    if (ends[0] >= 0) {
        ::close(ends[0]);
    }
}

ChildProcess::~ChildProcess() {
    closeInput();
    if (running()) {
        ::kill(static_cast<pid_t>(native_), SIGKILL);
    }
    waitForExit();
}

void ChildProcess::closeInput() {
    if (input_ >= 0) {
        ::close(static_cast<int>(input_));
        input_ = -1;
    }
}

bool ChildProcess::running() {
    if (!started() || exitCode_) {
        return false;
    }
    int status = 0;
    const pid_t waited = ::waitpid(static_cast<pid_t>(native_), &status, WNOHANG);
    if (waited == 0) {
        return true;
    }
    exitCode_ = waited == native_ ? exitCodeOf(status) : -1;
    return false;
}

std::optional<int> ChildProcess::waitForExit(std::chrono::milliseconds limit) {
    if (!started() || exitCode_) {
        return exitCode_;
    }
    if (!awaitEnd(static_cast<pid_t>(native_), limit)) {
        return std::nullopt;
    }
    int status = 0;
    pid_t waited = 0;
    while ((waited = ::waitpid(static_cast<pid_t>(native_), &status, 0)) < 0 && errno == EINTR) {
    }
    exitCode_ = waited == native_ ? exitCodeOf(status) : -1;
    return exitCode_;
}

std::filesystem::path runningProgram() {
    return std::filesystem::read_symlink("/proc/self/exe");
}

std::filesystem::path programBeside(std::string_view name) {
    return runningProgram().parent_path() / name;
}

std::filesystem::path builtProgram(const char* buildPath) {
    return buildPath;
}

void setEnvironment(const char* name, const std::filesystem::path& value) {
    ::setenv(name, value.c_str(), 1);
}

}  // namespace support
