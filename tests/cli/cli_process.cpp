/*
 * Runs the CLI program as a child process through the shared support helpers, sending its standard
 * output and error to two files in the scratch folder, and reads both files back once it has
 * exited.
 */
#include "cli_process.h"

#include "child_process.h"
#include "file_contents.h"

namespace cli::testing {

std::filesystem::path cliProgram() {
    return support::builtProgram(ROZOVIZOV_CLI_PROGRAM);
}

CliRun runCli(const std::vector<std::string>& arguments, const std::filesystem::path& scratch) {
    support::ChildSetup setup;
    setup.outputFile = scratch / "stdout.txt";
    setup.errorFile = scratch / "stderr.txt";
    CliRun run;
    {
        support::ChildProcess cli(cliProgram(), arguments, setup);
        run.exitCode = cli.waitForExit().value_or(-1);
    }
    // The inner scope has already ended the child object's lifetime, so the capture files are read
    // only after it is gone.
    run.out = support::readFile(setup.outputFile);
    run.err = support::readFile(setup.errorFile);
    return run;
}

}  // namespace cli::testing
