#include "child_process.h"

#include "base/text.h"

#include <windows.h>

namespace support {

namespace {

std::wstring wideOf(std::string_view utf8) {
    const std::u16string text = base::fromUtf8(utf8);
    return std::wstring(text.begin(), text.end());
}

// Quotes one argument so that the child's command-line parser gives it back unchanged:
// backslashes are literal except before a quote, where each is doubled.
void appendQuoted(std::wstring& line, const std::wstring& argument) {
    line.push_back(L'"');
    std::size_t backslashes = 0;
    for (const wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        line.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        line.push_back(c);
    }
    line.append(backslashes * 2, L'\\');
    line.push_back(L'"');
}

// A file the child inherits as a standard stream, or this process's own stream when none is
// named; null when the file cannot be made.
HANDLE streamFor(const std::filesystem::path& file, DWORD own) {
    if (file.empty()) {
        return GetStdHandle(own);
    }
    SECURITY_ATTRIBUTES inherited{sizeof(inherited), nullptr, TRUE};
    const HANDLE handle = CreateFileW(file.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherited,
                                      CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    return handle == INVALID_HANDLE_VALUE ? nullptr : handle;
}

HANDLE handleOf(std::intptr_t native) {
    return reinterpret_cast<HANDLE>(native);
}

}  // namespace

ChildProcess::ChildProcess(const std::filesystem::path& program,
                           const std::vector<std::string>& arguments, const ChildSetup& setup) {
    std::wstring line;
    appendQuoted(line, program.wstring());
    for (const std::string& argument : arguments) {
        line.push_back(L' ');
        appendQuoted(line, wideOf(argument));
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    // Handles are inherited only when the child is given streams, so that a child started plainly
    // holds nothing of this process open.
    const bool streams = setup.inputPipe || !setup.outputFile.empty() || !setup.errorFile.empty();
    HANDLE readEnd = nullptr;
    if (streams) {
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
        if (setup.inputPipe) {
            SECURITY_ATTRIBUTES inherited{sizeof(inherited), nullptr, TRUE};
            HANDLE writeEnd = nullptr;
            if (CreatePipe(&readEnd, &writeEnd, &inherited, 0) != 0) {
                // Only the reading end is inherited: a child that held any writing end would
                // never see the end of its input, nor would any other child the pipe is meant for.
                SetHandleInformation(writeEnd, HANDLE_FLAG_INHERIT, 0);
                startup.hStdInput = readEnd;
                input_ = reinterpret_cast<std::intptr_t>(writeEnd);
            }
        }
        startup.hStdOutput = streamFor(setup.outputFile, STD_OUTPUT_HANDLE);
        startup.hStdError = streamFor(setup.errorFile, STD_ERROR_HANDLE);
    }
    const std::wstring folder = setup.workingFolder.wstring();
    PROCESS_INFORMATION process{};
    if (CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, streams ? TRUE : FALSE, 0,
                       nullptr, folder.empty() ? nullptr : folder.c_str(), &startup,
                       &process) != 0) {
        CloseHandle(process.hThread);
        native_ = reinterpret_cast<std::intptr_t>(process.hProcess);
        id_ = process.dwProcessId;
    }
    if (readEnd != nullptr) {
        CloseHandle(readEnd);
    }
    if (!setup.outputFile.empty() && startup.hStdOutput != nullptr) {
        CloseHandle(startup.hStdOutput);
    }
    if (!setup.errorFile.empty() && startup.hStdError != nullptr) {
        CloseHandle(startup.hStdError);
    }
}

ChildProcess::~ChildProcess() {
    closeInput();
    if (running()) {
        TerminateProcess(handleOf(native_), 1);
    }
    waitForExit();
    if (started()) {
        CloseHandle(handleOf(native_));
    }
}

void ChildProcess::closeInput() {
    if (input_ != -1) {
        CloseHandle(handleOf(input_));
        input_ = -1;
    }
}

bool ChildProcess::running() {
    return started() && WaitForSingleObject(handleOf(native_), 0) == WAIT_TIMEOUT;
}

std::optional<int> ChildProcess::waitForExit(std::chrono::milliseconds limit) {
    if (!started()) {
        return std::nullopt;
    }
    const DWORD wait =
        limit >= std::chrono::milliseconds(INFINITE) ? INFINITE : static_cast<DWORD>(limit.count());
    DWORD code = 0;
    if (WaitForSingleObject(handleOf(native_), wait) != WAIT_OBJECT_0 ||
        GetExitCodeProcess(handleOf(native_), &code) == 0) {
        return std::nullopt;
    }
    return static_cast<int>(code);
}

std::filesystem::path runningProgram() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

std::filesystem::path programBeside(std::string_view name) {
    return runningProgram().parent_path() / (wideOf(name) + L".exe");
}

std::filesystem::path builtProgram(const char* buildPath) {
    std::wstring path = wideOf(buildPath);
    for (wchar_t& c : path) {
        c = c == L'/' ? L'\\' : c;
    }
    if (!path.empty() && path[0] == L'\\') {
        path = L"Z:" + path;
    }
    return path;
}

void setEnvironment(const char* name, const std::filesystem::path& value) {
    SetEnvironmentVariableW(wideOf(name).c_str(), value.c_str());
}

}  // namespace support
