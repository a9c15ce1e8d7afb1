// What needs POSIX to set up: Ctrl+C with standard error on a pseudo-terminal, and a comparison
// with find over a real tree.

#include "cli_fixture.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <regex>
#include <set>
#include <utility>

namespace cli::testing {
namespace {

// `folders` folders of 1,000 empty files each below `root`.
void makeWideTree(const fs::path& root, int folders) {
    for (int f = 0; f < folders; ++f) {
        const fs::path folder = root / ("f" + std::to_string(f));
        fs::create_directories(folder);
        for (int i = 0; i < 1000; ++i) {
            const std::string file = (folder / (std::to_string(i) + ".txt")).string();
            // Each file is created empty and closed at once, so no more than one descriptor is
            // open at a time.
            const int made = ::open(file.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
            // ASSERT only returns from this helper; the caller wraps it in ASSERT_NO_FATAL_FAILURE
            // so that the test stops too.
            ASSERT_GE(made, 0);
            ::close(made);
        }
    }
}

// The result of one interrupted run: the exit code, standard output read back from a file, and the
// pseudo-terminal text.
struct Interrupted {
    int exitCode = -1;
    std::string out;
    std::string terminal;  // what reached standard error, a pseudo-terminal
};

// Runs rozovizov-cli with standard error on a pseudo-terminal and sends SIGINT as soon as
// `trigger` arrives there (by default, the first progress line).
Interrupted runAndInterrupt(const std::vector<std::string>& arguments, const fs::path& scratch,
                            const std::string& trigger = "\r") {
    Interrupted result;
    // The master side is read here. grantpt and unlockpt must succeed before the child can open
    // the slave device named by ptsname.
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) {
        ADD_FAILURE() << "no pseudo-terminal";
        return result;
    }
    support::ChildSetup setup;
    setup.outputFile = scratch / "stdout.txt";
    // The child's standard error goes to the slave device, so the program sees a terminal and
    // writes its progress lines there.
    setup.errorFile = ::ptsname(master);
    support::ChildProcess cli(cliProgram(), arguments, setup);
    const auto pid = static_cast<pid_t>(cli.native());
    bool sent = false;
    while (cli.started()) {
        pollfd wanted{master, POLLIN, 0};
        // Waits at most 10,000 ms for output; a signal that interrupts poll is retried rather than
        // counted as a timeout.
        const int ready = ::poll(&wanted, 1, 10'000);
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        // A timeout or a poll error kills the child, so waitForExit below cannot hang.
        if (ready <= 0) {
            ADD_FAILURE() << "no progress within ten seconds";
            ::kill(pid, SIGKILL);
            break;
        }
        char buffer[4096];
        const ssize_t got = ::read(master, buffer, sizeof buffer);
        if (got <= 0) {
            break;  // the child has gone and closed the terminal
        }
        result.terminal.append(buffer, static_cast<std::size_t>(got));
        // The trigger is searched for in everything read so far, since it may arrive split across
        // reads; SIGINT is sent only once.
        if (!sent && result.terminal.find(trigger) != std::string::npos) {
            ::kill(pid, SIGINT);
            sent = true;
        }
    }
    ::close(master);
    // An unknown exit status becomes -1.
    result.exitCode = cli.waitForExit().value_or(-1);
    result.out = support::readFile(setup.outputFile);
    return result;
}

TEST_F(CliTest, CtrlCStopsTheScanAndReportsWhatWasFound) {
    // Memory-backed when there is such a folder, so the tree is quick to make.
    const fs::path shared = "/dev/shm";
    // The temporary folder goes under shared memory when that folder exists, and otherwise under
    // the test's own folder.
    const support::TemporaryFolder bigFolder("cli-big",
                                             fs::is_directory(shared) ? shared : base_.path());
    const fs::path& big = bigFolder.path();

    // The scan must outlast the first progress line; a fast machine gets a larger tree.
    Interrupted run;
    int folders = 0;
    // Each round adds a subfolder and rescans the whole of big, so the tree holds 40, then 120,
    // then 280 thousand files. The loop ends once a run exits non-zero, which means the signal
    // arrived before the scan ended.
    for (int grow : {40, 80, 160}) {
        ASSERT_NO_FATAL_FAILURE(makeWideTree(big / std::to_string(grow), grow));
        folders += grow;
        // A run that completed recorded itself; only the stopped one counts.
        std::error_code ignored;
        // Removing the history before each run lets the final check see only the last run.
        fs::remove(historyFile(), ignored);
        run = runAndInterrupt(
            {"--history-folder", utf8Of(history_), utf8Of(big), "--threads", "1", "--top", "3"},
            out_);
        if (run.exitCode != 0) {
            break;
        }
    }
    // 130 is 128 plus 2, the number of SIGINT, which is the usual exit code for a run stopped by
    // Ctrl+C.
    EXPECT_EQ(run.exitCode, 130) << run.out;
    EXPECT_TRUE(run.out.starts_with("Scan stopped · ")) << run.out;
    EXPECT_NE(run.out.find("\nFile kinds"), std::string::npos) << run.out;
    // With 280 folders, a complete count would read "280,000 files"; a stopped scan must report
    // fewer.
    EXPECT_EQ(run.out.find(std::to_string(folders) + ",000 files"), std::string::npos)
        << "the stop came before the end";
    // The first terminal output is a progress line, which starts with a carriage return.
    EXPECT_TRUE(run.terminal.starts_with("\r")) << run.terminal;
    EXPECT_TRUE(run.terminal.find("\rScanning… ") != std::string::npos ||
                run.terminal.find("\rStarting scan…") != std::string::npos)
        << run.terminal;
    EXPECT_FALSE(fs::exists(historyFile())) << "a stopped scan is not recorded";
}

TEST_F(CliTest, CtrlCStopsTheComparisonOfDuplicatesAndWritesNothing) {
    const fs::path shared = "/dev/shm";
    const support::TemporaryFolder bigFolder("cli-copies",
                                             fs::is_directory(shared) ? shared : base_.path());
    // Pairs of equal files, far more to read than one progress tick allows.
    const std::string block(std::size_t{1} << 20, 'c');
    // Pair n holds two files of 32 + n MiB of the same byte, 568 MiB across 16 files in all, so
    // the comparison lasts over several progress ticks.
    for (int pair = 0; pair < 8; ++pair) {
        for (const char* side : {"a", "b"}) {
            std::ofstream file(bigFolder.path() / (std::to_string(pair) + side), std::ios::binary);
            for (int mebibyte = 0; mebibyte < 32 + pair; ++mebibyte) {
                file.write(block.data(), static_cast<std::streamsize>(block.size()));
            }
        }
    }
    // The signal waits for the comparison's progress line, so the scan itself has finished by
    // then.
    const Interrupted run =
        runAndInterrupt({"--history-folder", utf8Of(history_), utf8Of(bigFolder.path()),
                         "--duplicates", "--csv", utf8Of(out_ / "copies.csv")},
                        out_, "\rComparing files: ");
    EXPECT_EQ(run.exitCode, 130) << run.out;
    // The scan's own summary is printed, but there is no duplicate section and no CSV file.
    EXPECT_TRUE(run.out.starts_with("Scan complete · 16 files")) << run.out;
    EXPECT_EQ(run.out.find("Duplicate files"), std::string::npos) << run.out;
    EXPECT_FALSE(fs::exists(out_ / "copies.csv"));
}

TEST_F(CliTest, AFurtherNameOfAHardLinkedFileIsNeitherAFileNorAFolder) {
    writeFile("data.bin", 3000);
    fs::create_directories(root_ / "sub");
    // again.bin is a second name for the file behind data.bin.
    fs::create_hard_link(root_ / "data.bin", root_ / "sub" / "again.bin");
    const CliRun run = cli({rootText(), "--top", "0", "--csv", outText("links.csv")});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // One file and two folders: the root and sub.
    EXPECT_TRUE(run.out.starts_with("Scan complete · 1 file · 2 folders · ")) << run.out;
    std::ifstream in(out_ / "links.csv", std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The further name's row has three zero fields, then two other fields, then the flag word
    // duplicate, ending in CR LF.
    EXPECT_TRUE(std::regex_search(text, std::regex(",0,0,0,[^,]*,[^,]*,duplicate\r\n"))) << text;
}

TEST_F(CliTest, NamesThatCouldRewriteTheTerminalAreShownEscaped) {
    // The name holds escape, bell, carriage return and line feed characters.
    const std::string hostile = "a\x1b[2J\x1b]0;owned\x07\rb\nc.txt";
    writeFile(hostile, 9000);
    writeFile("plain.txt", 10);
    const CliRun run = cli({rootText(), "--top", "5", "--csv", outText("items.csv")});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // No raw escape, bell or carriage return may reach standard output.
    EXPECT_EQ(run.out.find_first_of("\x1b\x07\r"), std::string::npos) << run.out;
    // The shown line holds the name with each control character written as an escape.
    EXPECT_NE(run.out.find("  a\\x1B[2J\\x1B]0;owned\\x07\\rb\\nc.txt\n"), std::string::npos)
        << run.out;

    std::ifstream in(out_ / "items.csv", std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::vector<std::string>> rows;
    // parseCsv must accept the quoted line feed inside the name field.
    ASSERT_TRUE(parseCsv(text, rows)) << text;
    bool kept = false;
    for (const auto& row : rows) {
        // The first column holds the full path with its raw bytes.
        kept = kept || row[0] == rootText() + "/" + hostile;
    }
    EXPECT_TRUE(kept) << "the CSV keeps the name as it is";

    const std::string missing = rootText() + "/\x1b[31mmissing";
    const CliRun failed = cli({missing});
    EXPECT_EQ(failed.exitCode, 1);
    // The error message escapes the path too.
    EXPECT_EQ(failed.err, "rozovizov-cli: cannot scan " + rootText() +
                              "/\\x1B[31mmissing: it does not exist\n");
}

// Runs rozovizov-cli with files it writes limited to `bytes`: a write past that fails part-way
// as on a full disk. The child inherits the limit, and SIGXFSZ ignored, from this process, which
// keeps them only while it starts the child.
CliRun runWithFileLimit(const std::vector<std::string>& arguments, const fs::path& scratch,
                        rlim_t bytes) {
    support::ChildSetup setup;
    setup.outputFile = scratch / "stdout.txt";
    setup.errorFile = scratch / "stderr.txt";
    // The optional lets the child be started inside the block and waited for after it.
    std::optional<support::ChildProcess> cli;
    {
        // Both the limit and the signal disposition are saved first, so they can be restored once
        // the child is running.
        struct rlimit saved {};
        ::getrlimit(RLIMIT_FSIZE, &saved);
        // The soft limit alone, so that this process can raise it back.
        const struct rlimit limit = {bytes, saved.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        // A write past the limit fails with EFBIG instead of ending the process.
        const auto previous = ::signal(SIGXFSZ, SIG_IGN);
        // The child starts while the limit and the ignored SIGXFSZ are in force; both a resource
        // limit and an ignored signal carry across exec.
        cli.emplace(cliProgram(), arguments, setup);
        ::signal(SIGXFSZ, previous);
        ::setrlimit(RLIMIT_FSIZE, &saved);
    }
    CliRun run;
    run.exitCode = cli->waitForExit().value_or(-1);
    run.out = support::readFile(setup.outputFile);
    run.err = support::readFile(setup.errorFile);
    return run;
}

TEST_F(CliTest, AFileCutOffPartWayLeavesTheEarlierOneWhole) {
    // Enough items that the list and the picture both outgrow the limit.
    for (int i = 0; i < 400; ++i) {
        // 400 files spread over 20 folders, of 100 + 37 × i bytes each, so file 399 has 14,863
        // bytes.
        writeFile("folder" + std::to_string(i % 20) + "/a-long-name-for-a-long-line-" +
                      std::to_string(i) + ".bin",
                  static_cast<std::size_t>(100 + i * 37));
    }
    const std::pair<const char*, const char*> cases[] = {{"--csv", "items.csv"},
                                                         {"--treemap", "map.png"}};
    for (const auto& [option, name] : cases) {
        SCOPED_TRACE(option);
        // A file already at the output path must survive a failed write unchanged.
        std::ofstream(out_ / name) << "the earlier file";
        const CliRun run =
            runWithFileLimit({rootText(), "--top", "0", option, outText(name)}, out_, 8192);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.out.starts_with("Scan complete · 400 files")) << run.out;
        EXPECT_EQ(run.err,
                  "rozovizov-cli: cannot write " + outText(name) + ": the file grew too large\n");
        std::ifstream in(out_ / name, std::ios::binary);
        const std::string left((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
        EXPECT_EQ(left, "the earlier file");
        // No .tmp file may remain in the output folder after the failure.
        for (const auto& entry : fs::directory_iterator(out_)) {
            EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos)
                << entry.path();
        }
    }
}

TEST_F(CliTest, ADeviceIsWrittenDirectlyAndItsFailureNamed) {
    writeFile("a.txt", 10);
    if (!fs::exists("/dev/full")) {
        GTEST_SKIP() << "no /dev/full here";
    }
    const CliRun full = cli({rootText(), "--top", "0", "--csv", "/dev/full"});
    EXPECT_EQ(full.exitCode, 1);
    // Every write to /dev/full fails for lack of space, and the error names this as a full disk.
    EXPECT_EQ(full.err, "rozovizov-cli: cannot write /dev/full: the disk is full\n");
    const CliRun null = cli({rootText(), "--top", "0", "--csv", "/dev/null"});
    EXPECT_EQ(null.exitCode, 0) << null.err;
    // /dev/null is still a character device, so the output was written into it rather than
    // replacing it with a regular file.
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

struct Totals {
    std::uint64_t files = 0;
    std::uint64_t size = 0;
    std::uint64_t allocated = 0;
};

// What find reports for `root` under the scanner's rules: every non-folder counts once; a
// symbolic link counts as a file of no size; further names of a hard-linked file count nothing;
// other file systems mounted below are not entered.
Totals findTotals(const std::string& root) {
    Totals totals;
    // -xdev keeps find on the tree's file system, and ! -type d lists only non-folders, each with
    // its device, inode, link count, byte size, 512-byte block count and type letter.
    const std::string command =
        "find '" + root + "' -xdev ! -type d -printf '%D %i %n %s %b %y\\n'";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        ADD_FAILURE() << "cannot run find";
        return totals;
    }
    // Holds the (device, inode) pairs of files with more than one link that have already been
    // counted.
    std::set<std::pair<unsigned long long, unsigned long long>> linked;
    unsigned long long device = 0, inode = 0, links = 0, size = 0, blocks = 0;
    char type = 0;
    while (std::fscanf(pipe, "%llu %llu %llu %llu %llu %c", &device, &inode, &links, &size, &blocks,
                       &type) == 6) {
        // A symbolic link counts as one file with no size and no blocks.
        if (type == 'l') {
            totals.files += 1;
            continue;
        }
        // A file with several links counts only under its first name; later names add nothing.
        if (links > 1 && !linked.insert({device, inode}).second) {
            continue;
        }
        totals.files += 1;
        totals.size += size;
        // %b counts 512-byte blocks.
        totals.allocated += blocks * 512;
    }
    ::pclose(pipe);
    return totals;
}

TEST_F(CliTest, UsrAddsUpAsFindCountsIt) {
    const std::string root = "/usr";
    if (!fs::is_directory(root)) {
        GTEST_SKIP() << "no /usr here";
    }
    const CliRun run = cli({root, "--top", "0", "--csv", outText("usr.csv")});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const Totals expected = findTotals(root);

    std::ifstream in(out_ / "usr.csv", std::ios::binary);
    std::string header, first;
    std::getline(in, header);
    std::getline(in, first);
    std::vector<std::vector<std::string>> rows;
    // getline drops the line feed but keeps the CR; adding the line feed back gives the CR LF
    // ending that parseCsv needs.
    ASSERT_TRUE(parseCsv(first + "\n", rows));
    ASSERT_EQ(rows.size(), 1u);
    // The first data row is the scanned root, whose totals cover the whole tree.
    ASSERT_EQ(rows[0][0], root);
    // Columns 4, 2 and 3 hold the file count, the size and the allocated size, in the order that
    // Totals lists them.
    const Totals ours{std::stoull(rows[0][4]), std::stoull(rows[0][2]), std::stoull(rows[0][3])};
    // Both sums are printed, so a mismatch can be compared by eye.
    std::printf(
        "/usr  rozovizov-cli: %llu files, %llu bytes long, %llu bytes on disk\n"
        "/usr  find:          %llu files, %llu bytes long, %llu bytes on disk\n",
        static_cast<unsigned long long>(ours.files), static_cast<unsigned long long>(ours.size),
        static_cast<unsigned long long>(ours.allocated),
        static_cast<unsigned long long>(expected.files),
        static_cast<unsigned long long>(expected.size),
        static_cast<unsigned long long>(expected.allocated));
    EXPECT_EQ(ours.files, expected.files);
    EXPECT_EQ(ours.size, expected.size);
    EXPECT_EQ(ours.allocated, expected.allocated);
    EXPECT_TRUE(run.out.starts_with("Scan complete · ")) << run.out;
}

}  // namespace
}  // namespace cli::testing
