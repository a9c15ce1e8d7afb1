/*
 * Runs the CLI program on POSIX with fork and execv. runCli creates or truncates the two capture
 * files, and startCli forks a child that moves them onto its standard output and error before
 * executing the program. runCli then closes its own descriptors, waits, decodes the exit status
 * and reads both files back. utf8Of returns a path's native narrow string unchanged.
 */
#include "cli_process.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace cli::testing {

namespace {

std::string contentOf(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

int startCli(const std::vector<std::string>& arguments, int out, int err) {
    std::string program = ROZOVIZOV_CLI_PROGRAM;
    // execv takes non-const char pointers, so argv points into these copies and into `program`,
    // which stay alive in this frame until the child has called execv.
    std::vector<std::string> copies = arguments;
    std::vector<char*> argv{program.data()};
    for (std::string& argument : copies) {
        argv.push_back(argument.data());
    }
    // execv needs a null-terminated argument vector, and the program path serves as argv[0].
    argv.push_back(nullptr);
    const pid_t child = ::fork();
    // fork returns 0 in the child, and in the parent either the child's pid or -1. If execv
    // returns, the child leaves with status 127 through _exit, so it never runs the parent's
    // cleanup code.
    if (child == 0) {
        // Only async-signal-safe calls between fork and exec.
        ::dup2(out, STDOUT_FILENO);
        ::dup2(err, STDERR_FILENO);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    return child;
}

CliRun runCli(const std::vector<std::string>& arguments, const std::filesystem::path& scratch) {
    const std::filesystem::path outFile = scratch / "stdout.txt";
    const std::filesystem::path errFile = scratch / "stderr.txt";
    // O_TRUNC drops output from an earlier run. O_CLOEXEC stops these descriptors from reaching
    // the program as extra open files, while the dup2 copies on descriptors 1 and 2 do not carry
    // the flag, so the child still writes to them.
    const int out = ::open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const int err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    CliRun run;
    // The parent closes its copies right after the fork, so only the child holds the files open
    // while it runs.
    const pid_t child = startCli(arguments, out, err);
    ::close(out);
    ::close(err);
    int status = 0;
    // Retries waitpid when a signal interrupts it. When fork failed, child is -1 and no wait
    // happens.
    while (child > 0 && ::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // Only a normal exit sets the code, so a child ended by a signal, or one that was never
    // started, leaves exitCode at -1.
    if (child > 0 && WIFEXITED(status)) {
        run.exitCode = WEXITSTATUS(status);
    }
    run.out = contentOf(outFile);
    run.err = contentOf(errFile);
    return run;
}

// On POSIX a path's native string is already the byte sequence the program prints.
std::string utf8Of(const std::filesystem::path& path) {
    return path.string();
}

}  // namespace cli::testing
