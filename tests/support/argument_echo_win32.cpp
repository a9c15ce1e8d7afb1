#include "argument_echo.h"

#include "base/text.h"
#include "base/wide_text_win32.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

#include <cstdio>

std::vector<std::string> startEcho(int, char**) {
    // Text mode would write a line feed in an argument as CR LF.
    _setmode(_fileno(stdout), _O_BINARY);
    // The narrow argv is in the system's code page; the wide command line, split as every
    // program's start-up code splits it, keeps any text.
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> arguments;
    for (int i = 1; i < count; ++i) {
        arguments.push_back(base::toUtf8(base::fromWide(wide[i])));
    }
    LocalFree(wide);
    return arguments;
}
