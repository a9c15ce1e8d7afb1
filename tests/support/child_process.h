#pragma once

// Programs started as child processes by the tests (a program of the build, a helper beside the
// test program, or the test program itself), each argument reaching the child as it was given,
// and the paths that name them.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace support {

inline constexpr std::chrono::milliseconds kForever = std::chrono::milliseconds::max();

// How a child starts. What is left empty the child has as this process has it.
struct ChildSetup {
    std::filesystem::path workingFolder;
    // Where the child's standard output and error go: files made anew (or replaced), or devices
    // such as a terminal.
    std::filesystem::path outputFile;
    std::filesystem::path errorFile;
    // The child reads its standard input from a pipe that this process holds open until
    // closeInput(), or until the object goes.
    bool inputPipe = false;
};

class ChildProcess {
  public:
    // Starts `program` with `arguments` (UTF-8 text). On Windows each argument is quoted so that
    // the child's command-line parser gives it back unchanged; on POSIX it is passed as it is.
    ChildProcess(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                 const ChildSetup& setup = {});
    // Ends the child when it still runs, and waits for it.
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return id_ != 0; }
    std::uint32_t id() const { return id_; }
    // The process handle on Windows, the process id on POSIX, for a test's own platform calls.
    std::intptr_t native() const { return native_; }

    // Closes this process's end of the input pipe: the child reads the end of its input.
    void closeInput();
    // Whether the child was started and has not ended yet.
    bool running();
    // Waits at most `limit` for the child to end. Answers its exit code (-1 when a POSIX signal
    // ended it), or nothing when it was not started or still runs.
    std::optional<int> waitForExit(std::chrono::milliseconds limit = kForever);

  private:
    std::intptr_t native_ = 0;
    std::intptr_t input_ = -1;
    std::uint32_t id_ = 0;
    std::optional<int> exitCode_;
};

// The running program's own path.
std::filesystem::path runningProgram();

// The program `name` in the folder of the running program (".exe" added on Windows).
std::filesystem::path programBeside(std::string_view name);

// A program of the build named by the path the build gave it, as this process reaches it: under
// Wine the build machine's "/" is drive Z:.
std::filesystem::path builtProgram(const char* buildPath);

// A path as UTF-8 text, the form the arguments take.
std::string utf8Of(const std::filesystem::path& path);

// Sets an environment variable of this process, which the children it starts inherit.
void setEnvironment(const char* name, const std::filesystem::path& value);

}  // namespace support
