// The Windows entry point: wmain (built with -municode) receives the arguments as UTF-16.

#include "cli/cli_app.h"

#include <string>
#include <vector>
#include "base/wide_text_win32.h"

int wmain(int argc, wchar_t** argv) {
    std::vector<std::u16string> arguments;
    for (int i = 1; i < argc; ++i) {
        arguments.push_back(base::fromWide(argv[i]));
    }
    return cli::runCli(arguments);
}
