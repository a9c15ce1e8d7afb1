/*
 * Checks the two texts built from a StatusFacts value: statusText, the status line, and
 * treemapNotice, the message shown when the treemap has no picture. Each test builds a table of
 * named cases, runs every case through the builder, converts the UTF-16 result to UTF-8 and
 * compares it exactly with the expected string. SCOPED_TRACE puts the case name on any failure.
 * Most cases start from finished, so their expected strings share one set of counts and differ
 * only in the fact being tested.
 */
#include "scan/status_text.h"

#include "base/text.h"

#include <gtest/gtest.h>

namespace scan {
namespace {

// Short names for the two scan methods, so the case table stays readable.
constexpr ScanMethod kWalk = ScanMethod::FolderWalk;
constexpr ScanMethod kTable = ScanMethod::FileTable;

StatusFacts finished(bool stopped, scan::Measure measure, ScanMethod method) {
    StatusFacts facts;
    facts.hasRows = true;
    facts.stopped = stopped;
    facts.files = 1234;
    facts.folders = 56;
    facts.allocated = 12'000'000'000;
    facts.elapsedSeconds = 3.4;
    facts.measure = measure;
    facts.measureTotal = 1'500'000'000;
    facts.method = method;
    return facts;
}

// The running case shows that a live scan prints neither measure nor method: 999 bytes stay "999
// B" and 0.04 seconds round to "0.0s".
TEST(StatusText, EveryStateReadsAsTheStatusLineShowsIt) {
    // Running with no rows yet gives the "Starting scan…" text rather than counts.
    StatusFacts starting;
    starting.running = true;
    StatusFacts running = finished(false, 1, kTable);
    running.running = true;
    running.files = 1'000'000;
    running.folders = 0;
    running.allocated = 999;
    running.elapsedSeconds = 0.04;
    // One file, one folder and one unreadable folder check the singular words.
    StatusFacts single = finished(false, 0, kWalk);
    single.files = 1;
    single.folders = 1;
    single.unreadable = 1;
    StatusFacts several = finished(false, 2, kWalk);
    several.unreadable = 3;
    // No rows but a root problem gives only the "Cannot scan" sentence.
    StatusFacts missing;
    missing.rootPath = u"C:\\gone";
    missing.rootProblem = u"it does not exist";
    // Rows exist here, yet the root problem still replaces the whole completed line.
    StatusFacts unlisted = finished(false, 0, kWalk);
    unlisted.rootPath = u"C:\\file.txt";
    unlisted.rootProblem = u"it is not a folder";

    struct Case {
        const char* name;
        StatusFacts facts;
        const char* expected;
    };
    const Case cases[] = {
        {"nothing", StatusFacts{}, ""},
        {"starting", starting, "Starting scan…"},
        {"running, measure and method ignored", running,
         "Scanning… 1,000,000 files · 0 folders · 999 B · 0.0s"},
        {"complete under the current size", finished(false, 0, kWalk),
         "Scan complete · 1,234 files · 56 folders · 12.0 GB · 3.4s"},
        {"stopped", finished(true, 0, kWalk),
         "Scan stopped · 1,234 files · 56 folders · 12.0 GB · 3.4s"},
        {"measure and file table", finished(false, 1, kTable),
         "Scan complete · 1,234 files · 56 folders · 12.0 GB · 3.4s  —  Added in Last Month: "
         "1.5 GB  ·  read from the file table"},
        {"since the last scan", finished(true, 3, kWalk),
         "Scan stopped · 1,234 files · 56 folders · 12.0 GB · 3.4s  —  Added Since Last Scan: "
         "1.5 GB"},
        {"one of each, one folder unread", single,
         "Scan complete · 1 file · 1 folder · 12.0 GB · 3.4s · 1 folder could not be read"},
        {"folders unread before the measure", several,
         "Scan complete · 1,234 files · 56 folders · 12.0 GB · 3.4s · 3 folders could not be "
         "read  —  Added in Last 6 Months: 1.5 GB"},
        {"a root with no rows", missing, "Cannot scan C:\\gone: it does not exist"},
        {"a root row that could not be listed", unlisted,
         "Cannot scan C:\\file.txt: it is not a folder"},
    };
    // Every case runs even after one fails, and the trace names the failing case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(base::toUtf8(statusText(c.facts)), c.expected);
    }
}

// The notice appears for a root problem, or when a dated measure totals zero. The size measure
// with a zero total, and facts with no rows, leave it empty.
TEST(StatusText, TheTreemapSaysWhyItHasNoPicture) {
    StatusFacts missing;
    missing.rootPath = u"C:\\gone";
    missing.rootProblem = u"it does not exist";
    StatusFacts nothingAdded = finished(false, 2, kWalk);
    nothingAdded.measureTotal = 0;
    // Still running, and the notice already says nothing was added since the last scan.
    StatusFacts sinceLastScan = finished(false, 3, kWalk);
    sinceLastScan.measureTotal = 0;
    sinceLastScan.running = true;
    StatusFacts emptyFolder = finished(false, 0, kWalk);
    emptyFolder.measureTotal = 0;
    StatusFacts noRows;
    noRows.measure = 1;
    struct Case {
        const char* name;
        StatusFacts facts;
        const char* expected;
    };
    const Case cases[] = {
        {"a root that could not be listed", missing, "Cannot scan C:\\gone: it does not exist"},
        {"nothing added in the last 6 months", nothingAdded,
         "Nothing was added in the last 6 months"},
        {"nothing added since the last scan, so far", sinceLastScan,
         "Nothing was added since the last scan"},
        {"something added", finished(false, 1, kWalk), ""},
        {"an empty folder under the current size", emptyFolder, ""},
        {"no rows yet", noRows, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(base::toUtf8(treemapNotice(c.facts)), c.expected);
    }
}

}  // namespace
}  // namespace scan
