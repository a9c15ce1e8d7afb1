// End-to-end tests: the built rozovizov-cli run as a child process over generated trees.

#include "cli_fixture.h"
#include "png_reader.h"

#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <map>
#include <regex>
#include <set>

namespace cli::testing {
namespace {

// The contents of a gzip stream; empty when it is not one.
std::string gunzip(const std::string& packed) {
    // Decompresses a gzip stream in one call. Any failure gives an empty string, and the callers
    // compare that against the expected contents.
    z_stream stream{};
    // Window bits of 15 plus 16 select the gzip wrapper, header and trailer included, instead of a
    // raw zlib stream.
    if (inflateInit2(&stream, 15 + 16) != Z_OK) {
        return {};
    }
    // zlib's next_in is not const, but inflate only reads the input.
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
    stream.avail_in = static_cast<uInt>(packed.size());
    std::string text;
    char buffer[1 << 14];
    int result = Z_OK;
    // Inflates into a 16 KiB buffer and appends whatever each call produced. It stops once inflate
    // returns anything but Z_OK: Z_STREAM_END at the end, or an error such as Z_BUF_ERROR when the
    // input runs out early.
    while (result == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef*>(buffer);
        stream.avail_out = sizeof buffer;
        result = inflate(&stream, Z_NO_FLUSH);
        text.append(buffer, sizeof buffer - stream.avail_out);
    }
    inflateEnd(&stream);
    // Only a stream that reached its end counts, so truncated or corrupt data yields empty text.
    return result == Z_STREAM_END ? text : std::string();
}

// The native separator as a narrow char: a backslash where paths use one, a slash otherwise.
constexpr char kSeparator = fs::path::preferred_separator == L'\\' ? '\\' : '/';

// Six files in five folders (the root, a, a/b, a/b/empty, c), 85,528 bytes long in all.
class GeneratedTree : public CliTest {
  protected:
    // The file lengths sum to 50000+1200+30000+7+4321+0 = 85528 bytes, and a holds 81200 of them.
    // a/b/empty has no file written into it, so it is created directly. The non-ASCII name and the
    // comma in "odd, name" exercise encoding and CSV quoting.
    void SetUp() override {
        CliTest::SetUp();
        writeFile("a/big.bin", 50000);
        writeFile("a/notes.txt", 1200);
        writeFile("a/b/deep.jpg", 30000);
        fs::create_directories(root_ / "a" / "b" / "empty");
        writeFile("c/odd, name.txt", 7);
        writeFile(fs::path(u8"gr\u00F6\u00DFe.dat"), 4321);
        writeFile("top.pdf", 0);
    }

    // Turns a test path written with forward slashes into the form the program prints on this
    // platform.
    static std::string relative(const char* path) {
        std::string text = path;
        std::replace(text.begin(), text.end(), '/', kSeparator);
        return text;
    }
};

TEST_F(GeneratedTree, TheSummaryGivesExactCountsSizesAndLargestItems) {
    // --logical measures file lengths, as the section headers below state, and --top 3 limits the
    // list to three entries.
    const CliRun run = cli({rootText(), "--logical", "--top", "3"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // Standard error is a file here, so the program must print nothing to it.
    EXPECT_EQ(run.err, "") << "no progress when standard error is not a terminal";
    const std::vector<std::string> lines = linesOf(run.out);
    ASSERT_GE(lines.size(), 8u) << run.out;
    // The counts are exact, but the size and the elapsed time vary, so they are matched loosely.
    EXPECT_TRUE(std::regex_match(
        lines[0],
        std::regex("Scan complete · 6 files · 5 folders · [0-9.]+ [kMG]?B · [0-9]+\\.[0-9]s")))
        << lines[0];
    EXPECT_EQ(lines[1], "");
    EXPECT_EQ(lines[2], "Largest items (Current Size, file lengths)");
    // a holds 81,200 bytes; a/b and a/b/deep.jpg tie at 30,000 and the folder comes first.
    EXPECT_TRUE(std::regex_match(lines[3], std::regex("  +81\\.2 kB  Folder +a"))) << lines[3];
    // The kind column between the size and the path varies, so only the two ends of the line are
    // checked.
    EXPECT_TRUE(lines[4].starts_with("     50.0 kB  ")) << lines[4];
    EXPECT_TRUE(lines[4].ends_with("  " + relative("a/big.bin"))) << lines[4];
    // The nested folder is indented two more spaces, and '.' in the pattern accepts either
    // separator.
    EXPECT_TRUE(std::regex_match(lines[5], std::regex("  +30\\.0 kB  Folder +  a.b"))) << lines[5];
    EXPECT_EQ(lines[6], "");
    EXPECT_EQ(lines[7], "File kinds (Current Size, file lengths)");
    // Kinds largest first: the 50,000 bytes of big.bin, then deep.jpg; both .txt files are one.
    ASSERT_GE(lines.size(), 11u) << run.out;
    // Kind names are matched loosely; only the size and the file count of each row are fixed.
    EXPECT_TRUE(std::regex_match(lines[9], std::regex("  \\S.* +50\\.0 kB +1"))) << lines[9];
    EXPECT_TRUE(std::regex_match(lines[10], std::regex("  \\S.* +30\\.0 kB +1"))) << lines[10];
    // Both .txt files fall under one kind: 1200+7 = 1207 bytes, shown as 1.2 kB with a count of 2.
    EXPECT_NE(run.out.find("1.2 kB              2\n"), std::string::npos) << run.out;
}

TEST_F(GeneratedTree, TheCsvHoldsOneRowPerItemAndAddsUpToTheRoot) {
    const std::string csv = outText("items.csv");
    const CliRun run = cli({rootText(), "--csv", csv});
    ASSERT_EQ(run.exitCode, 0) << run.err;

    std::ifstream in(out_ / "items.csv", std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::vector<std::string>> rows;
    ASSERT_TRUE(parseCsv(text, rows)) << text;
    // Twelve rows: the header, the root, four more folders (a, a/b, a/b/empty, c) and six files.
    ASSERT_EQ(rows.size(), 12u) << text;
    EXPECT_EQ(rows[0], (std::vector<std::string>{"path", "kind", "size", "allocated", "files",
                                                 "created", "modified", "flags"}));
    const std::vector<std::string>& root = rows[1];
    ASSERT_EQ(root.size(), 8u);
    EXPECT_EQ(root[0], rootText());
    EXPECT_EQ(root[1], "Folder");
    EXPECT_EQ(root[7], "folder");

    std::set<std::string> paths;
    std::uint64_t size = 0, allocated = 0, files = 0;
    std::map<std::string, std::string> sizeOf;
    for (std::size_t i = 1; i < rows.size(); ++i) {
        const auto& row = rows[i];
        ASSERT_EQ(row.size(), 8u);
        ASSERT_TRUE(row[0].starts_with(root[0])) << row[0];
        // Paths are compared relative to the root, with the root and one separator stripped. The
        // root row itself maps to "".
        const std::string path = i == 1 ? "" : row[0].substr(root[0].size() + 1);
        paths.insert(path);
        sizeOf[path] = row[2];
        // The creation time may be blank, but when present it must be UTC in ISO form, like the
        // modification time.
        const std::regex isoTime("\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\dZ");
        EXPECT_TRUE(row[5].empty() || std::regex_match(row[5], isoTime)) << row[5];
        // Only file rows are summed, because folder rows already include their contents. The sums
        // should then equal the root's totals.
        if (row[7].find("folder") == std::string::npos) {
            EXPECT_TRUE(std::regex_match(row[6], isoTime)) << "a file's modification time";
            size += std::stoull(row[2]);
            allocated += std::stoull(row[3]);
            files += std::stoull(row[4]);
        }
    }
    const std::set<std::string> expected{"",
                                         "a",
                                         relative("a/big.bin"),
                                         relative("a/notes.txt"),
                                         relative("a/b"),
                                         relative("a/b/deep.jpg"),
                                         relative("a/b/empty"),
                                         "c",
                                         relative("c/odd, name.txt"),
                                         "gr\xC3\xB6\xC3\x9F"
                                         "e.dat",
                                         "top.pdf"};
    EXPECT_EQ(paths, expected);
    // 85528 is the sum of the file lengths written in SetUp.
    EXPECT_EQ(root[2], "85528");
    EXPECT_EQ(std::to_string(size), root[2]);
    EXPECT_EQ(std::to_string(allocated), root[3]);
    EXPECT_EQ(std::to_string(files), root[4]);
    EXPECT_EQ(root[4], "6");
    // a holds big.bin, notes.txt and deep.jpg: 50000+1200+30000 = 81200.
    EXPECT_EQ(sizeOf["a"], "81200");
    EXPECT_EQ(sizeOf[relative("c/odd, name.txt")], "7");
}

// The rows of a CSV file below its header.
std::vector<std::vector<std::string>> csvRows(const fs::path& file) {
    // A parse failure is recorded as a non-fatal test failure, and whatever rows were parsed are
    // still returned, without the header row.
    std::ifstream in(file, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::vector<std::string>> rows;
    EXPECT_TRUE(parseCsv(text, rows)) << text;
    if (!rows.empty()) {
        rows.erase(rows.begin());
    }
    return rows;
}

TEST_F(GeneratedTree, FindingListsAndWritesOnlyTheMatchingItems) {
    const CliRun run = cli(
        {rootText(), "--find", "*.TXT", "--logical", "--top", "5", "--csv", outText("found.csv")});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<std::string> lines = linesOf(run.out);
    ASSERT_GE(lines.size(), 7u) << run.out;
    EXPECT_EQ(lines[1], "Matched 2 items · 2 files · 0 folders · 1.2 kB");
    EXPECT_EQ(lines[2], "");
    EXPECT_EQ(lines[3], "Largest matching items (Current Size, file lengths)");
    EXPECT_TRUE(std::regex_match(lines[4], std::regex("  +1\\.2 kB  Document +a.notes\\.txt")))
        << lines[4];
    // Sizes under a kilobyte are shown as whole bytes, with no decimal.
    EXPECT_TRUE(std::regex_match(lines[5], std::regex("  +7 B  Document +c.odd, name\\.txt")))
        << lines[5];
    EXPECT_EQ(lines[6], "");
    EXPECT_NE(run.out.find("File kinds"), std::string::npos) << "the kinds stay those of the scan";

    // Rows come in the order the folders were listed.
    std::map<std::string, std::string> sizes;
    // The rows are collected into a map keyed by path, so the check does not depend on their
    // order.
    for (const auto& row : csvRows(out_ / "found.csv")) {
        sizes[row[0]] = row[2];
    }
    EXPECT_EQ(sizes,
              (std::map<std::string, std::string>{{utf8Of(root_ / "a" / "notes.txt"), "1200"},
                                                  {utf8Of(root_ / "c" / "odd, name.txt"), "7"}}));
}

TEST_F(GeneratedTree, FiltersCombineAndMatchNamesInAnyCase) {
    // 2019-06-01.
    const auto longAgo = std::chrono::file_clock::from_sys(
        std::chrono::sys_seconds(std::chrono::seconds(1'559'347'200)));
    // big.bin and top.pdf get a modification time earlier than the --modified-before cutoff used
    // below. The other files keep the time they were just written.
    fs::last_write_time(root_ / "a" / "big.bin", longAgo);
    fs::last_write_time(root_ / "top.pdf", longAgo);
    struct Case {
        std::vector<std::string> options;
        std::string summary;
        std::set<std::string> paths;
    };
    // Cases: the date filter alone matches both old files; --larger-than 0 drops the 0-byte
    // top.pdf; an upper-case non-ASCII prefix finds the lower-case name, and 4321 bytes is under
    // 5k; the anchored regex matches only the folders a and b, and their total stays 81.2 kB
    // because b sits inside a and is not added twice; two --kind options match either kind,
    // 1200+7+0 bytes; an unmatched text gives zeros.
    const Case cases[] = {
        {{"--modified-before", "2020-01-01"},
         "Matched 2 items · 2 files · 0 folders · 50.0 kB",
         {relative("a/big.bin"), "top.pdf"}},
        {{"--modified-before", "2020-01-01", "--larger-than", "0"},
         "Matched 1 item · 1 file · 0 folders · 50.0 kB",
         {relative("a/big.bin")}},
        {{"--find", "GR\xC3\x96", "--smaller-than", "5k"},
         "Matched 1 item · 1 file · 0 folders · 4.3 kB",
         {"gr\xC3\xB6\xC3\x9F"
          "e.dat"}},
        {{"--find", "^[ab]$", "--regex", "--kind", "folder"},
         "Matched 2 items · 0 files · 2 folders · 81.2 kB",
         {"a", relative("a/b")}},
        {{"--kind", "Document", "--kind", "PDF document"},
         "Matched 3 items · 3 files · 0 folders · 1.2 kB",
         {relative("a/notes.txt"), relative("c/odd, name.txt"), "top.pdf"}},
        {{"--find", "nothing of the sort"}, "Matched 0 items · 0 files · 0 folders · 0 B", {}},
    };
    for (const Case& c : cases) {
        // --top 0 lists no items, and each case rewrites found.csv, so the rows read back belong
        // to that case alone.
        std::vector<std::string> arguments{rootText(), "--logical", "--top",
                                           "0",        "--csv",     outText("found.csv")};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        SCOPED_TRACE(c.summary);
        const CliRun run = cli(arguments);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(linesOf(run.out)[1], c.summary);
        std::set<std::string> paths;
        for (const auto& row : csvRows(out_ / "found.csv")) {
            // The root and one separator are stripped, so the paths match the relative forms in
            // the cases.
            paths.insert(row[0].substr(rootText().size() + 1));
        }
        EXPECT_EQ(paths, c.paths);
    }
}

TEST_F(GeneratedTree, DuplicatesAreListedLargestWasteFirstAndWrittenAsCsv) {
    // Files of one length hold the same bytes here: two more copies of a/big.bin, one of
    // c/odd, name.txt, and a file as long as a/notes.txt with other contents.
    writeFile("d/big copy.bin", 50000);
    writeFile("d/e/big.bin", 50000);
    writeFile("odd, copy.txt", 7);
    support::writeFile(root_ / "notes-like.txt", std::string(1200, 'y'));
    // Two empty files and two 1200-byte files with different contents also exist, yet only two
    // groups are expected, so neither pair may be reported.
    writeFile("also-empty.pdf", 0);

    const CliRun run = cli({rootText(), "--duplicates", "--top", "0", "--csv", outText("d.csv")});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string listed = run.out.substr(run.out.find("Duplicate files:"));
    const std::string big = utf8Of(root_ / "a" / "big.bin");
    const std::string bigCopy = utf8Of(root_ / "d" / "big copy.bin");
    const std::string bigDeep = utf8Of(root_ / "d" / "e" / "big.bin");
    const std::string odd = utf8Of(root_ / "c" / "odd, name.txt");
    const std::string oddCopy = utf8Of(root_ / "odd, copy.txt");
    const std::vector<std::string> lines = linesOf(listed);
    ASSERT_EQ(lines.size(), 10u) << listed;
    // Each group wastes every copy but one: (3-1)×50000 + (2-1)×7 = 100007 bytes, shown as 100.0
    // kB.
    EXPECT_EQ(lines[0], "Duplicate files: 2 groups of 5 files; 100.0 kB could be freed");
    EXPECT_EQ(lines[2], "100.0 kB wasted: 3 copies of 50.0 kB");
    // The order of files within a group is not fixed, so they are compared as a set.
    EXPECT_EQ((std::set<std::string>{lines[3], lines[4], lines[5]}),
              (std::set<std::string>{"  " + big, "  " + bigCopy, "  " + bigDeep}));
    EXPECT_EQ(lines[7], "7 B wasted: 2 copies of 7 B");

    std::set<std::vector<std::string>> rows;
    for (const auto& row : csvRows(out_ / "d.csv")) {
        rows.insert(row);
    }
    // Each CSV row holds a group number, the file length and the path. Group 1 is the group with
    // the larger waste.
    EXPECT_EQ(rows, (std::set<std::vector<std::string>>{{"1", "50000", big},
                                                        {"1", "50000", bigCopy},
                                                        {"1", "50000", bigDeep},
                                                        {"2", "7", odd},
                                                        {"2", "7", oddCopy}}));

    // Above the minimum size only the large copies are compared.
    const CliRun larger = cli({rootText(), "--duplicates", "--min-size", "1k", "--top", "0"});
    ASSERT_EQ(larger.exitCode, 0) << larger.err;
    EXPECT_NE(larger.out.find("Duplicate files: 1 group of 3 files; 100.0 kB could be freed"),
              std::string::npos)
        << larger.out;
}

TEST_F(GeneratedTree, ACsvNamedDotGzIsWrittenCompressed) {
    // The plain and .gz outputs are written by separate runs. "copies.CSV.GZ" checks that the
    // extension is recognised in any case.
    for (const char* name : {"items.csv", "items.csv.gz", "copies.csv", "copies.CSV.GZ"}) {
        const bool copies = std::string_view(name).starts_with("copies");
        std::vector<std::string> arguments{rootText(), "--top", "0", "--csv", outText(name)};
        if (copies) {
            arguments.push_back("--duplicates");
        }
        const CliRun run = cli(arguments);
        ASSERT_EQ(run.exitCode, 0) << run.err;
    }
    const auto contents = [this](const char* name) {
        std::ifstream in(out_ / name, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    for (const auto& [plain, compressed] :
         {std::pair{"items.csv", "items.csv.gz"}, std::pair{"copies.csv", "copies.CSV.GZ"}}) {
        SCOPED_TRACE(compressed);
        const std::string packed = contents(compressed);
        ASSERT_GE(packed.size(), 2u);
        EXPECT_EQ(packed.substr(0, 2), "\x1F\x8B") << "a gzip header";
        // Decompressed, each .gz file must equal the plain file from the run that asked for the
        // same list.
        EXPECT_EQ(gunzip(packed), contents(plain));
    }
}

TEST_F(GeneratedTree, TheTreemapIsAPictureOfTheAskedSize) {
    const std::string picture = outText("map.png");
    const CliRun run = cli({rootText(), "--treemap", picture, "--size", "320x200"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    treemap::testing::DecodedPng decoded;
    ASSERT_TRUE(treemap::testing::readPng(out_ / "map.png", decoded));
    EXPECT_EQ(decoded.width, 320);
    EXPECT_EQ(decoded.height, 200);
    // Pixels of any value other than 0x1C1C1E count as painted.
    const auto painted = std::count_if(decoded.pixels.begin(), decoded.pixels.end(),
                                       [](std::uint32_t pixel) { return pixel != 0x1C1C1E; });
    EXPECT_GT(painted, 320 * 200 / 2) << "the files cover most of the picture";
}

TEST_F(GeneratedTree, AMissingPathFailsAndLeavesTheHistoryAlone) {
    // The first, successful scan writes the test's history file. Its bytes are kept to compare
    // after the failed run.
    ASSERT_EQ(cli({rootText(), "--top", "0"}).exitCode, 0);
    std::ifstream in(historyFile(), std::ios::binary);
    const std::string before((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
    ASSERT_NE(before, "") << "the completed scan was recorded in the test's own history";
    in.close();

    const std::string missing = utf8Of(root_ / "no such folder");
    const CliRun run = cli({missing});
    // Exit code 1 marks a run that failed, as against 2 for a command-line mistake. Nothing
    // reaches standard output, and the history file is unchanged.
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "rozovizov-cli: cannot scan " + missing + ": it does not exist\n");
    std::ifstream again(historyFile(), std::ios::binary);
    const std::string after((std::istreambuf_iterator<char>(again)),
                            std::istreambuf_iterator<char>());
    EXPECT_EQ(after, before);
}

TEST_F(GeneratedTree, AFileAsThePathIsNotAFolderAndIsNotRecorded) {
    const std::string file = utf8Of(root_ / "top.pdf");
    const CliRun run = cli({file});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "rozovizov-cli: cannot scan " + file + ": it is not a folder\n");
    // No scan ran before this one, so the refused path must not create the history file at all.
    EXPECT_FALSE(fs::exists(historyFile()));
}

// The names in `folder` that a writer left behind besides the files it was asked for.
std::vector<std::string> temporaryFilesIn(const fs::path& folder) {
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.find(".tmp") != std::string::npos) {
            left.push_back(name);
        }
    }
    return left;
}

TEST_F(GeneratedTree, OutputFilesReplaceWhatWasThereWhole) {
    // Both output files exist beforehand with unrelated text, and each must be replaced in full
    // rather than added to.
    std::ofstream(out_ / "items.csv") << "an earlier list";
    std::ofstream(out_ / "map.png") << "an earlier picture";
    const CliRun run = cli({rootText(), "--top", "0", "--csv", outText("items.csv"), "--treemap",
                            outText("map.png"), "--size", "64x48"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::ifstream in(out_ / "items.csv", std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The CSV header ends in CRLF.
    EXPECT_TRUE(text.starts_with("path,kind,size,allocated,files,created,modified,flags\r\n"))
        << text;
    treemap::testing::DecodedPng decoded;
    EXPECT_TRUE(treemap::testing::readPng(out_ / "map.png", decoded));
    EXPECT_EQ(decoded.width, 64);
    EXPECT_TRUE(temporaryFilesIn(out_).empty());
}

TEST_F(GeneratedTree, AFolderInTheWayOfAnOutputFileLeavesNothingBehind) {
    for (const char* option : {"--csv", "--treemap"}) {
        SCOPED_TRACE(option);
        const fs::path inTheWay = out_ / "taken";
        fs::create_directories(inTheWay / "inside");
        // The scan completes and its summary is printed. Writing fails with exit code 1, the
        // folder and its contents stay in place, and no temporary file is left behind.
        const CliRun run = cli({rootText(), "--top", "0", option, utf8Of(inTheWay)});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.out.starts_with("Scan complete · 6 files")) << run.out;
        EXPECT_EQ(run.err,
                  "rozovizov-cli: cannot write " + utf8Of(inTheWay) + ": a folder has that name\n");
        EXPECT_TRUE(fs::is_directory(inTheWay / "inside"));
        EXPECT_TRUE(temporaryFilesIn(out_).empty());
    }
}

TEST_F(GeneratedTree, SinceLastScanNeedsAPreviousScan) {
    // The refusal has exit code 2 and comes before any scan, so no history file exists afterwards.
    CliRun run = cli({"--measure", "since-last", rootText()});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("needs a previous scan"), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(historyFile())) << "a refused command scans nothing";

    ASSERT_EQ(cli({rootText()}).exitCode, 0);
    // After one recorded scan the measure is accepted, here in its --measure=value form.
    run = cli({"--measure=since-last", rootText(), "--top", "1"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(std::regex_search(run.out, std::regex("^Scan complete · 6 files · .*  —  Added "
                                                      "Since Last Scan: [0-9.]+ [kMG]?B\n")))
        << run.out;
    EXPECT_NE(run.out.find("Largest items (Added Since Last Scan)"), std::string::npos);
}

TEST_F(GeneratedTree, FilesJustWrittenCountWholeUnderTheAddedMeasureAskedFor) {
    // The program counts only the measure it shows; the one asked for must still be counted.
    const CliRun current = cli({rootText(), "--top", "0"});
    ASSERT_EQ(current.exitCode, 0) << current.err;
    std::smatch found;
    const std::string firstLine = linesOf(current.out).at(0);
    // Takes the size figure from the plain run's summary. Every file was just written, so each
    // time-based added measure must report that same figure.
    ASSERT_TRUE(std::regex_search(firstLine, found, std::regex(" · ([0-9.]+ [kMG]?B) · ")))
        << firstLine;
    const std::string allocated = found[1];

    const std::pair<const char*, const char*> measures[] = {
        {"month", "Added in Last Month"}, {"half-year", "Added in Last 6 Months"}};
    for (const auto& [option, name] : measures) {
        SCOPED_TRACE(option);
        const CliRun run = cli({"--measure", option, rootText(), "--top", "1"});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const std::vector<std::string> lines = linesOf(run.out);
        ASSERT_GE(lines.size(), 4u) << run.out;
        EXPECT_TRUE(lines[0].ends_with(std::string("  —  ") + name + ": " + allocated)) << lines[0];
        EXPECT_EQ(lines[2], std::string("Largest items (") + name + ")");
        // The first listed item must be the folder a with a size above zero under the measure
        // asked for.
        EXPECT_TRUE(std::regex_match(lines[3], std::regex("  +[1-9][0-9.]* [kMG]?B  Folder +a")))
            << lines[3];
    }
}

TEST_F(GeneratedTree, ACommandLineMistakeExitsWithTwoAndAHint) {
    // Among the mistakes are an unknown option, bad values, two paths, no path at all, an option
    // missing its value, and one file named for both outputs, including the same file reached
    // through x/.. .
    const std::vector<std::vector<std::string>> mistakes = {
        {"--bogus", rootText()},
        {"--top", "many", rootText()},
        {"--measure", "weekly", rootText()},
        {"--method", "fast", rootText()},
        {"--threads", "0", rootText()},
        {"--size", "10x10", rootText()},
        {"--treemap", outText("x.png"), "--size", "10by10", rootText()},
        {rootText(), rootText()},
        {},
        {rootText(), "--csv"},
        {rootText(), "--csv", outText("same"), "--treemap", outText("same")},
        {rootText(), "--csv", outText("same"), "--treemap", utf8Of(out_ / "x" / ".." / "same")},
        {rootText(), "--find", "x(((", "--regex"},
        {rootText(), "--larger-than", "lots"},
        {rootText(), "--modified-before", "2024-13-01"},
        {rootText(), "--kind", "Nonsense"},
    };
    for (const auto& arguments : mistakes) {
        std::string shown;
        for (const std::string& argument : arguments) {
            shown += argument + " ";
        }
        SCOPED_TRACE(shown);
        const CliRun run = cli(arguments);
        // Each mistake gives exit code 2, prints nothing to standard output, and writes exactly
        // one error line that starts with the program name and ends with the help hint.
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_TRUE(run.err.starts_with("rozovizov-cli: ")) << run.err;
        EXPECT_TRUE(run.err.ends_with(" (see rozovizov-cli --help)\n")) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    }
    // Because no history file exists, none of these command lines reached a scan.
    EXPECT_FALSE(fs::exists(historyFile())) << "no mistake started a scan";

    const CliRun help = cli({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.starts_with("Usage: rozovizov-cli [options] PATH\n")) << help.out;
    const CliRun version = cli({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_TRUE(std::regex_match(version.out, std::regex("rozovizov-cli \\d+\\.\\d+\\.\\d+\n")))
        << version.out;
}

TEST_F(GeneratedTree, AFileThatCannotBeWrittenFailsAfterTheSummary) {
    // The parent folder does not exist, so the write must fail after the scan and its summary have
    // been printed.
    const std::string unwritable = utf8Of(out_ / "missing folder" / "items");
    const std::vector<std::vector<std::string>> cases = {
        {rootText(), "--csv", unwritable},
        {rootText(), "--treemap", unwritable, "--size", "40x30"},
    };
    for (const auto& arguments : cases) {
        SCOPED_TRACE(arguments[1]);
        const CliRun run = cli(arguments);
        // Exit code 1 marks the write failure, and the error names the path that could not be
        // written.
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.out.starts_with("Scan complete · 6 files")) << run.out;
        EXPECT_TRUE(run.err.starts_with("rozovizov-cli: cannot write " + unwritable)) << run.err;
    }
}

}  // namespace
}  // namespace cli::testing
