/*
 * Drains standard input first, so the test's pipe is read to its end, then echoes each argument
 * followed by a NUL and exits with their count.
 */
#include "argument_echo.h"

#include <cstdio>

int main(int argc, char** argv) {
    while (std::getchar() != EOF) {
    }
    const std::vector<std::string> arguments = startEcho(argc, argv);
    for (const std::string& argument : arguments) {
        std::fwrite(argument.data(), 1, argument.size(), stdout);
        std::fputc('\0', stdout);
    }
    return static_cast<int>(arguments.size());
}
