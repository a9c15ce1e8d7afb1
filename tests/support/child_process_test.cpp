// Child processes as the tests start them: every argument reaches the child unchanged, whatever
// quoting the platform's command line needs, and the child's input, output and end are the
// test's to control.

#include "child_process.h"
#include "file_contents.h"
#include "temporary_folder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace support {
namespace {

// The NUL-ended texts of `output`.
std::vector<std::string> partsOf(const std::string& output) {
    std::vector<std::string> parts;
    for (std::size_t start = 0; start < output.size();) {
        const std::size_t end = output.find('\0', start);
        if (end == std::string::npos) {
            parts.push_back(output.substr(start) + "<no end>");
            break;
        }
        parts.push_back(output.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

TEST(ChildProcess, EveryArgumentReachesTheChildAsItWasGiven) {
    const TemporaryFolder folder("child");
    ChildSetup setup;
    setup.outputFile = folder / "output";
    setup.inputPipe = true;
    // Spaces, quotes and backslashes before a quote or at the end are what Windows' rules for
    // splitting a command line treat specially.
    const std::vector<std::string> arguments = {
        "plain",
        "two words",
        "",
        "a \"quoted\" word",
        "\"",
        "back\\slash",
        "trailing\\",
        "two trailing\\\\",
        "\\\\server\\share\\",
        "slash before quote\\\"",
        "tab\tand\nnew line",
        "\xC3\xBC\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80",  // üé € and a character beyond 16 bits
    };
    ChildProcess child(programBeside("argument_echo"), arguments, setup);
    ASSERT_TRUE(child.started());
    // The child first reads its input to the end, which this process holds open.
    EXPECT_TRUE(child.running());
    EXPECT_EQ(child.waitForExit(std::chrono::milliseconds(0)), std::nullopt);
    child.closeInput();
    EXPECT_EQ(child.waitForExit(), std::optional<int>(static_cast<int>(arguments.size())));
    EXPECT_FALSE(child.running());
    EXPECT_EQ(partsOf(readFile(setup.outputFile)), arguments);
}

TEST(ChildProcess, AProgramThatDoesNotExistIsNotStarted) {
    const TemporaryFolder folder("child");
    ChildProcess child(folder / "no such program", {"argument"});
    EXPECT_FALSE(child.started());
    EXPECT_FALSE(child.running());
    EXPECT_EQ(child.waitForExit(), std::nullopt);
}

}  // namespace
}  // namespace support
