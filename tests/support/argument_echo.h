#pragma once

// Helper of the support tests: reads its standard input to the end, then writes each of its
// arguments as UTF-8 followed by a NUL to standard output, and exits with their number.
//
//   argument_echo [ARGUMENT...]

#include <string>
#include <vector>

// Makes standard output take bytes as they are, and answers the arguments as the program
// received them, without its own name.
std::vector<std::string> startEcho(int argc, char** argv);
