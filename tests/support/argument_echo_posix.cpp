/*
 * On POSIX argv already holds the arguments as bytes; only the program name is dropped.
 */
#include "argument_echo.h"

std::vector<std::string> startEcho(int argc, char** argv) {
    return std::vector<std::string>(argv + 1, argv + argc);
}
