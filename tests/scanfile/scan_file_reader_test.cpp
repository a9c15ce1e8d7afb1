/*
 * Tests the scan-file reader against the scanner and the command line's CSV writer. A real folder
 * tree is scanned, written as plain or gzip CSV through cli::writeCsv, unpacked with gunzipText
 * when compressed, and read with readScanText, and its rows must match the scan's field by field.
 * Hand-written texts check that folders the file leaves out are implied, that each kind of
 * malformed file is refused with the line and message at fault, and that a gzip stream cut short
 * is refused. rowsOf flattens a store into sorted strings so that two stores can be compared with
 * a single equality.
 */
#include "scanfile/scan_file_reader.h"

#include "base/text.h"
#include "cli/csv_writer.h"
#include "cli/text_sink.h"
#include "scan/file_kinds.h"
#include "scan/live_nodes.h"
#include "scan/volumes.h"

#include "scan_fixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace scanfile {
namespace {

namespace fs = std::filesystem;

// Every live row as "path|kind|flags|size|allocated|files|created|modified", in walk order.
std::vector<std::string> rowsOf(const scan::NodeStore& store, char16_t separator) {
    // Paths are relative to row 0, so the root's own string starts with an empty path, as the
    // expected "|..." row of the second test shows.
    std::vector<std::string> rows;
    scan::visitLiveNodesWithPaths(
        store, 0, separator, [&](scan::NodeId row, std::u16string_view path) {
            rows.push_back(base::toUtf8(path) + "|" + std::to_string(store.kind.get(row)) + "|" +
                           std::to_string(store.flags.get(row)) + "|" +
                           std::to_string(store.size.get(row)) + "|" +
                           std::to_string(store.allocated.get(row)) + "|" +
                           std::to_string(store.fileCount.get(row)) + "|" +
                           std::to_string(store.created.get(row)) + "|" +
                           std::to_string(store.modified.get(row)));
        });
    // Sorting makes the comparison independent of the order in which rows were published; the path
    // leads each string, so the result is in path order.
    std::sort(rows.begin(), rows.end());
    return rows;
}

// The command line's CSV of a store, written through its own writer to a file and read back.
std::string csvOf(const scan::NodeStore& store, const fs::path& file, bool compressed) {
    std::FILE* out = std::fopen(file.string().c_str(), "wb");
    EXPECT_NE(out, nullptr);
    const auto sink = cli::sinkInto(out, compressed);
    EXPECT_TRUE(cli::writeCsv(store, scan::pathSeparator(), *sink));
    // Closing flushes the stdio buffers before the file is read back, so the returned text holds
    // everything the sink wrote.
    std::fclose(out);
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The fixture supplies root_, writeFile and rootText, a temporary folder for each test.
class ScanFileTest : public scan::testing::TempFolder {};

TEST_F(ScanFileTest, AScanWrittenAndReadBackHasTheSameRowsAndTotalsPlainOrCompressed) {
    // The names cover a comma and quotes that the CSV must quote, non-ASCII UTF-8 bytes, a
    // zero-byte file, an empty folder and a hard link, each of which must survive the round trip.
    writeFile("tree/a/big.bin", 50000);
    writeFile("tree/a/b/deep.jpg", 30000);
    writeFile("tree/c/odd, \"name\".txt", 7);
    writeFile(
        "tree/gr\xC3\xB6\xC3\x9F"
        "e.dat",
        4321);
    writeFile("tree/empty.pdf", 0);
    fs::create_directories(root_ / "tree" / "a" / "nothing");
    // The hard link puts one file under two paths; both must come back as separate rows.
    fs::create_hard_link(root_ / "tree/a/big.bin", root_ / "tree/c/again.bin");
    scan::Scanner scanner{scan::ScanOptions{}};
    scanner.scan(rootText() + u"/tree");
    const std::vector<std::string> scanned = rowsOf(scanner.store(), scan::pathSeparator());

    for (const bool compressed : {false, true}) {
        SCOPED_TRACE(compressed);
        const std::string written =
            csvOf(scanner.store(), root_ / (compressed ? "scan.csv.gz" : "scan.csv"), compressed);
        // readScanText takes only plain text, so the gzip output is unpacked first.
        std::string text = written;
        if (compressed) {
            auto unpacked = gunzipText(written);
            ASSERT_TRUE(std::holds_alternative<std::string>(unpacked));
            text = std::get<std::string>(unpacked);
        }
        const auto opened = readScanText(text);
        ASSERT_TRUE(std::holds_alternative<OpenedScan>(opened))
            << base::toUtf8(std::get<ScanFileError>(opened).message);
        const OpenedScan& scan = std::get<OpenedScan>(opened);
        EXPECT_EQ(scan.separator, scan::pathSeparator());
        // The file lists every live row including the root, so the count of rows read equals the
        // count of rows scanned.
        EXPECT_EQ(scan.rowsRead, scanned.size());
        EXPECT_EQ(rowsOf(*scan.store, scan.separator), scanned);
        // Written again, the rows are the same, in the same order.
        EXPECT_EQ(csvOf(*scan.store, root_ / "again.csv", false),
                  csvOf(scanner.store(), root_ / "first.csv", false));
    }
}

// The header has no modified column, the rows are out of order, and /data/x/y is never listed: the
// reader must imply it, giving it its one child's totals (100, 4096, 1). The folder x, listed
// after its children, keeps its own 300/4300/2 rather than sums. Files land at rows 2, 4 and 5, so
// their kinds are read back from those rows and only the folders' kind is pinned. The created time
// parses to Unix seconds, 1709251200 here; empty or absent times read as 0. rowsRead is 5, the
// listed rows, while the store holds 6.
TEST(ScanFileText, FoldersTheFileLeavesOutAreImpliedAndAFolderListedLateTakesItsRow) {
    const std::string text =
        "path,kind,size,allocated,files,created,flags\r\n"
        "/data,Folder,310,4406,3,,folder\r\n"
        "/data/x/y/one.txt,Document,100,4096,1,2024-03-01T00:00:00Z,\r\n"
        "/data/x/two.txt,Document,200,200,1,,\r\n"
        "/data/x,Folder,300,4300,2,,folder\r\n"
        "/data/three,No extension,10,10,1,,\r\n";
    const auto opened = readScanText(text);
    ASSERT_TRUE(std::holds_alternative<OpenedScan>(opened))
        << base::toUtf8(std::get<ScanFileError>(opened).message);
    const scan::NodeStore& store = *std::get<OpenedScan>(opened).store;
    std::vector<std::string> expected{
        "|" + std::to_string(scan::KindFolder) + "|1|310|4406|3|0|0",
        "three|" + std::to_string(store.kind.get(2)) + "|0|10|10|1|0|0",
        "x|" + std::to_string(scan::KindFolder) + "|1|300|4300|2|0|0",
        "x/two.txt|" + std::to_string(store.kind.get(4)) + "|0|200|200|1|0|0",
        "x/y|" + std::to_string(scan::KindFolder) + "|1|100|4096|1|0|0",
        "x/y/one.txt|" + std::to_string(store.kind.get(5)) + "|0|100|4096|1|1709251200|0",
    };
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(rowsOf(store, u'/'), expected);
    EXPECT_EQ(std::get<OpenedScan>(opened).rowsRead, 5u);
}

TEST(ScanFileText, ABadFileIsRefusedWithItsLine) {
    const std::string header = "path,kind,size,allocated,files,created,modified,flags\r\n";
    const std::string root = "/r,Folder,1,1,1,,,folder\r\n";
    const struct {
        const char* name;
        std::string text;
        std::uint64_t line;
        const char16_t* starts;
    } cases[] = {
        {"empty", "", 1, u"The file is empty."},
        {"a wrong header", "name,size\r\n/r,1\r\n", 1, u"This is not a scan file"},
        {"no root", header, 2, u"The file has a header but no scanned folder."},
        {"a file first", header + "/r,Document,1,1,1,,,\r\n", 2, u"The first row is not a folder"},
        {"a broken quote", header + root + "\"/r/a,Document,1,1,1,,,\r\n", 3,
         u"A quoted field is never closed."},
        {"a quote inside", header + root + "/r/a\"b,Document,1,1,1,,,\r\n", 3,
         u"A quote stands inside"},
        {"outside the root", header + root + "/elsewhere/a,Document,1,1,1,,,\r\n", 3,
         u"\u201C/elsewhere/a\u201D is not inside the scanned folder \u201C/r\u201D."},
        {"twice", header + root + "/r/a,Document,1,1,1,,,\r\n/r/a,Document,1,1,1,,,\r\n", 4,
         u"\u201C/r/a\u201D is listed twice (also on line 3)."},
        {"a negative size", header + root + "/r/a,Document,-5,1,1,,,\r\n", 3,
         u"The size or allocated column is not a whole number of bytes."},
        {"a word for a size", header + root + "/r/a,Document,big,1,1,,,\r\n", 3,
         u"The size or allocated column"},
        {"not UTF-8", header + root + "/r/\xC3(,Document,1,1,1,,,\r\n", 3,
         u"The row is not UTF-8 text."},
        {"a bad time", header + root + "/r/a,Document,1,1,1,yesterday,,\r\n", 3,
         u"A time is not written as"},
        {"an unknown flag", header + root + "/r/a,Document,1,1,1,,,shiny\r\n", 3,
         u"The flags column holds a word that is not a flag."},
        {"too few fields", header + root + "/r/a,Document,1\r\n", 3, u"The row has 3 fields"},
        {"inside a file", header + root + "/r/a,Document,1,1,1,,,\r\n/r/a/b,Document,1,1,1,,,\r\n",
         4, u"\u201C/r/a/b\u201D lies inside a file."},
    };
    // Every case must be refused; a case that were accepted would stop the whole test at the
    // ASSERT.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto opened = readScanText(c.text);
        ASSERT_TRUE(std::holds_alternative<ScanFileError>(opened));
        const ScanFileError& error = std::get<ScanFileError>(opened);
        EXPECT_EQ(error.line, c.line) << base::toUtf8(error.message);
        EXPECT_TRUE(error.message.starts_with(c.starts)) << base::toUtf8(error.message);
    }
}

// Cutting 9 bytes from the end removes the gzip trailer of CRC and length, 8 bytes, plus the last
// byte of compressed data.
TEST_F(ScanFileTest, ACompressedFileCutShortIsRefused) {
    writeFile("tree/a.txt", 3000);
    scan::Scanner scanner{scan::ScanOptions{}};
    scanner.scan(rootText() + u"/tree");
    const std::string packed = csvOf(scanner.store(), root_ / "scan.csv.gz", true);
    // With more than 20 bytes, at least 12 remain after the cut: the 10-byte gzip header and some
    // data, so the refusal comes from a stream cut short rather than from an empty input.
    ASSERT_GT(packed.size(), 20u);
    const auto cut = gunzipText(std::string_view(packed).substr(0, packed.size() - 9));
    ASSERT_TRUE(std::holds_alternative<ScanFileError>(cut));
    EXPECT_EQ(std::get<ScanFileError>(cut).message,
              u"The compressed file is cut short or damaged.");
    // Plain text is not a gzip stream and is refused, not passed through unchanged.
    EXPECT_TRUE(std::holds_alternative<ScanFileError>(gunzipText("path,kind\r\n")));
}

}  // namespace
}  // namespace scanfile
