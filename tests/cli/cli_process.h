#pragma once

// Runs the built rozovizov-cli as a user would: a child process with its own standard streams.

#include <filesystem>
#include <string>
#include <vector>

namespace cli::testing {

struct CliRun {
    int exitCode = -1;  // -1 when it could not be started or did not exit normally
    std::string out;    // standard output, as bytes
    std::string err;    // standard error, as bytes (not a terminal)
};

// The built rozovizov-cli, as this process reaches it.
std::filesystem::path cliProgram();

// Runs rozovizov-cli with UTF-8 arguments, its standard output and error captured through files
// in `scratch`, and waits for it.
CliRun runCli(const std::vector<std::string>& arguments, const std::filesystem::path& scratch);

}  // namespace cli::testing
