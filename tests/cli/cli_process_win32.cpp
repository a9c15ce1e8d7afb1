/*
 * Runs the CLI program on Windows. runCli builds one UTF-16 command line from the program path and
 * the UTF-8 arguments, quoting each token so the child's parser splits it back the same way. It
 * opens the two capture files as inheritable handles and starts the program with them as its
 * standard output and error. It then waits, reads the exit code and reads both files back. utf8Of
 * turns a path into UTF-8 bytes, so tests can compare paths with what the program prints.
 */
#include "cli_process.h"

#include <windows.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace cli::testing {

namespace {

std::string contentOf(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Two passes: the first call, with a null buffer, returns the number of UTF-16 units needed, and
// the second fills a string of exactly that size. An empty input yields length 0 and an empty
// result.
std::wstring wideOf(const std::string& utf8) {
    const int length =
        ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(),
                          length);
    return wide;
}

// Quotes one argument so that the child's command-line parser gives it back unchanged.
void appendQuoted(std::wstring& line, const std::wstring& argument) {
    line.push_back(L'"');
    // Counts a run of backslashes that has not been written yet, because how it must be written
    // depends on the character that follows.
    std::size_t backslashes = 0;
    for (const wchar_t c : argument) {
        if (c == L'\\') {
            backslashes += 1;
            continue;
        }
        // A run before a quote is doubled and given one more backslash to escape the quote, for
        // example a\"b becomes a\\\"b. A run before any other character is written as it stands.
        line.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        line.push_back(c);
    }
    line.append(backslashes * 2, L'\\');
    line.push_back(L'"');
}

// The build names the program by its path on the build machine; under Wine, / is drive Z:.
std::wstring programPath() {
    std::wstring path = wideOf(ROZOVIZOV_CLI_PROGRAM);
    // Only an absolute POSIX-style path is rewritten, for example /build/cli becomes Z:\build\cli.
    // Any other path is used as given.
    if (!path.empty() && path[0] == L'/') {
        for (wchar_t& c : path) {
            c = c == L'/' ? L'\\' : c;
        }
        path = L"Z:" + path;
    }
    return path;
}

HANDLE inheritableFile(const std::filesystem::path& file) {
    // bInheritHandle is TRUE so CreateProcessW can hand these handles to the child. CREATE_ALWAYS
    // truncates a file left by an earlier run, and FILE_SHARE_READ lets it be read while the
    // handle is open.
    SECURITY_ATTRIBUTES security{sizeof(security), nullptr, TRUE};
    return ::CreateFileW(file.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &security, CREATE_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

CliRun runCli(const std::vector<std::string>& arguments, const std::filesystem::path& scratch) {
    const std::filesystem::path outFile = scratch / "stdout.txt";
    const std::filesystem::path errFile = scratch / "stderr.txt";
    const std::wstring program = programPath();
    std::wstring line;
    // The quoted program path is the first token, which the child sees as argv[0].
    appendQuoted(line, program);
    for (const std::string& argument : arguments) {
        line.push_back(L' ');
        appendQuoted(line, wideOf(argument));
    }
    CliRun run;
    const HANDLE out = inheritableFile(outFile);
    const HANDLE err = inheritableFile(errFile);
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    // STARTF_USESTDHANDLES makes the child use the three handles set below. Standard input is this
    // process's own.
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = out;
    startup.hStdError = err;
    PROCESS_INFORMATION process{};
    // The fifth argument, TRUE, lets the inheritable handles reach the child. If creation fails,
    // exitCode stays -1 and the files read back empty because CREATE_ALWAYS truncated them.
    if (::CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                         &startup, &process)) {
        ::WaitForSingleObject(process.hProcess, INFINITE);
        DWORD code = 0;
        if (::GetExitCodeProcess(process.hProcess, &code)) {
            run.exitCode = static_cast<int>(code);
        }
        ::CloseHandle(process.hThread);
        ::CloseHandle(process.hProcess);
    }
    ::CloseHandle(out);
    ::CloseHandle(err);
    // The parent's handles are closed first, so nothing in this process still holds the files open
    // while they are read.
    run.out = contentOf(outFile);
    run.err = contentOf(errFile);
    return run;
}

std::string utf8Of(const std::filesystem::path& path) {
    // u8string gives UTF-8 whatever the code page is. Its char8_t characters do not convert to
    // std::string implicitly, so they are copied one by one.
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

}  // namespace cli::testing
