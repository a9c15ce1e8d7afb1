/*
 * Tests drive ScanController end to end. Each test builds a tree under a temporary folder and
 * starts a scan on a worker thread. It waits for a RecordingNotifier to count the end, and joins
 * the worker before reading results. Each controller gets its own ScanHistory, so tests can check
 * which scans are recorded. The cases cover clock injection, replacing a running scan, stopping
 * and discarding, refreshing one folder, and the hook that edits options after the cutoffs are
 * filled. The order every test keeps is: start, wait for the end notice, then joinWorker, then
 * read results.
 */
#include "scan_fixture.h"

#include "history/scan_history.h"
#include "scan/removal.h"
#include "scan/scan_controller.h"
#include "scan/volumes.h"

#include <condition_variable>
#include <mutex>
#include <thread>

namespace scan::testing {
namespace {

// Counts the controller's notices and lets a test wait for the end of a scan.
class RecordingNotifier : public ScanNotifier {
  public:
    // This is the only notice raised on the worker thread. It counts under the lock and wakes
    // every waiter so waitForEnds can recheck its predicate.
    void scanEnded(std::uint32_t) override {
        std::lock_guard guard(lock_);
        ++ended_;
        changed_.notify_all();
    }
    // The tests read these unlocked counters only from the thread that calls startScan,
    // refreshFolder and discardScan.
    void startTicking() override { ++starts_; }
    void stopTicking() override { ++stops_; }

    // Waits until `count` scans have ended; false after 60 seconds.
    bool waitForEnds(int count) {
        std::unique_lock guard(lock_);
        // The predicate form rechecks after spurious wake-ups. It returns false only when 60
        // seconds pass with fewer than `count` ends counted.
        return changed_.wait_for(guard, std::chrono::seconds(60), [&] { return ended_ >= count; });
    }
    int ended() {
        std::lock_guard guard(lock_);
        return ended_;
    }
    int starts_ = 0;
    int stops_ = 0;

  private:
    std::mutex lock_;
    std::condition_variable changed_;
    int ended_ = 0;
};

// Each test gets a fresh temporary root, and the scanned trees are written below it.
class ScanControllerTest : public TempFolder {
  protected:
    // Completed scans record themselves: in a history of the test's own, beside the trees.
    void SetUp() override {
        TempFolder::SetUp();
        // The history lives under the temporary root, so it is removed with the test's folder.
        history_ = history::ScanHistory(rootText() + u"/history");
    }

    // Files are spread over at most 13 top folders, f0..f12, each holding one gN folder per value
    // of f. For example, 30 folders of 4 files make 120 files of 100 bytes each.
    void makeTree(const std::string& top, int folders, int files) {
        for (int f = 0; f < folders; ++f) {
            for (int i = 0; i < files; ++i) {
                writeFile(fs::path(top) / ("f" + std::to_string(f % 13)) /
                              ("g" + std::to_string(f)) / ("x" + std::to_string(i) + ".dat"),
                          100);
            }
        }
    }
    // The path is normalised so it compares equal to the controller's rootPath, which drops
    // trailing separators.
    std::u16string pathOf(const std::string& relative) const {
        return normalisePath(rootText() + u"/" + base::fromUtf8(relative));
    }

    history::ScanHistory history_;
};

// Traced cases: a `now` of 1,641,600 or 2,592,000 is not above 2,592,000, so both cutoffs stay 0.
// At 2,592,001 the month cutoff becomes 1, and the half-year cutoff stays 0 until `now` passes
// 15,724,800. hasPreviousScan follows from previous being nonzero, and the other options keep
// their defaults.
TEST(ScanOptionsAt, CutoffsComeFromOneReadingOfTheClock) {
    struct Case {
        std::uint32_t now;
        std::uint32_t previous;
        std::uint32_t month, halfYear;
        bool hasPrevious;
    };
    const Case cases[] = {
        {1'641'600, 0, 0, 0, false},  // 1970-01-20
        {2'592'000, 0, 0, 0, false},
        {2'592'001, 5, 1, 0, true},
        {1'700'000'000, 1'600'000'000, 1'700'000'000 - 2'592'000, 1'700'000'000 - 15'724'800, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.now);
        const ScanOptions options = scanOptionsAt(c.now, c.previous);
        EXPECT_EQ(options.monthCutoff, c.month);
        EXPECT_EQ(options.halfYearCutoff, c.halfYear);
        EXPECT_EQ(options.hasPreviousScan, c.hasPrevious);
        EXPECT_EQ(options.previousScan, c.previous);
        EXPECT_EQ(options.method, scan::ScanMethod::Automatic);
        EXPECT_EQ(options.threads, 0);
        EXPECT_TRUE(options.detectHardLinks);
        EXPECT_EQ(options.listingBufferBytes, 262'144u);
    }
}

TEST_F(ScanControllerTest, AScanEndsOnceWithItsResultsAndDuration) {
    makeTree("t", 30, 4);
    RecordingNotifier notifier;
    // The injected clock returns 1,641,600, below the month offset, so the month cutoff must come
    // out as 0.
    ScanController controller([] { return std::uint32_t{1'641'600}; });
    controller.setHistory(history_);
    controller.setNotifier(&notifier);
    // The trailing separator is passed on purpose. rootPath must come back without it.
    controller.startScan(rootText() + u"/t/");
    EXPECT_EQ(controller.rootPath(), pathOf("t"));
    EXPECT_EQ(notifier.starts_, 1);
    ASSERT_TRUE(notifier.waitForEnds(1));
    // Joining after the end notice makes the worker's results and state safe to read from this
    // thread.
    controller.joinWorker();
    EXPECT_FALSE(controller.running());
    EXPECT_FALSE(controller.stopped());
    // The Automatic default resolved to a folder walk for this root.
    EXPECT_EQ(controller.method(), scan::ScanMethod::FolderWalk);
    EXPECT_EQ(controller.lastResult().files, 120u);
    EXPECT_EQ(controller.scanner()->store().fileCount.get(0), 120u);
    EXPECT_EQ(controller.generation(), 2u) << "once at the start, once at the end";
    EXPECT_EQ(controller.scanner()->options().monthCutoff, 0u) << "the injected clock was used";
    // A fast scan can record zero seconds, so the check applies only when time was measured. After
    // the end, elapsedSeconds must report the recorded duration.
    if (controller.lastResult().seconds > 0) {
        EXPECT_EQ(controller.elapsedSeconds(), controller.lastResult().seconds);
    }
    EXPECT_FALSE(controller.wholeVolume());
    EXPECT_FALSE(controller.volume().volumeRoot.empty());
    EXPECT_NE(history_.lastScanTime(controller.rootPath()), 0u);

    // The next scan of the same root knows when the previous one was.
    controller.startScan(rootText() + u"/t");
    ASSERT_TRUE(notifier.waitForEnds(2));
    EXPECT_NE(controller.previousScan(), 0u);
    EXPECT_TRUE(controller.scanner()->options().hasPreviousScan);
}

// Neither a missing path nor a plain file can be read as a folder. Both scans still end and report
// a root problem, but neither writes a history entry.
TEST_F(ScanControllerTest, OnlyAScanThatReadItsRootIsRecorded) {
    writeFile("plain.txt", 300);
    RecordingNotifier notifier;
    ScanController controller;
    controller.setHistory(history_);
    controller.setNotifier(&notifier);
    int ends = 0;
    for (const char* root : {"missing", "plain.txt"}) {
        SCOPED_TRACE(root);
        // The first loop scan ends before the second starts, so each wait asks for one more end
        // than before.
        controller.startScan(rootText() + u"/" + base::fromUtf8(root));
        ASSERT_TRUE(notifier.waitForEnds(++ends));
        controller.joinWorker();
        EXPECT_FALSE(controller.stopped());
        EXPECT_FALSE(controller.rootProblem().empty());
        EXPECT_EQ(history_.lastScanTime(pathOf(root)), 0u) << "no previous scan to measure from";
    }
}

// A tree of 1500×2 files is large enough that it is still running when the second start arrives.
TEST_F(ScanControllerTest, StartingAScanWhileOneRunsReplacesIt) {
    makeTree("big", 1500, 2);
    makeTree("small", 3, 3);
    RecordingNotifier notifier;
    ScanController controller;
    controller.setHistory(history_);
    controller.setNotifier(&notifier);
    controller.startScan(rootText() + u"/big");
    // This call stops the running scan and joins its worker before it returns. That is why exactly
    // one end is counted right after it.
    controller.startScan(rootText() + u"/small");
    EXPECT_EQ(notifier.ended(), 1)
        << "the first scan ended, and was joined, before the second began";
    EXPECT_NE(controller.scanner(), nullptr);
    EXPECT_EQ(controller.rootPath(), pathOf("small"));
    ASSERT_TRUE(notifier.waitForEnds(2));
    controller.joinWorker();
    // The small tree holds 3 folders of 3 files, so 9 files.
    EXPECT_EQ(controller.lastResult().files, 9u) << "the last completion is the new scan's";
    EXPECT_EQ(controller.scanner()->rootPath(), pathOf("small"));
    EXPECT_EQ(history_.lastScanTime(pathOf("big")), 0u) << "the stopped scan was not recorded";
}

TEST_F(ScanControllerTest, StoppingKeepsThePartialResultsAndEndsOnce) {
    makeTree("big", 2000, 2);
    RecordingNotifier notifier;
    ScanController controller;
    controller.setHistory(history_);
    controller.setNotifier(&notifier);
    controller.startScan(rootText() + u"/big");
    double previous = 0;
    // Polling continues until 20 rows are published. Along the way, elapsed time is checked never
    // to decrease while the scan runs.
    while (controller.scanner()->store().publishedCount() < 20) {
        const double elapsed = controller.elapsedSeconds();
        ASSERT_GE(elapsed, previous) << "elapsed time never goes back while running";
        previous = elapsed;
        std::this_thread::yield();
    }
    controller.stopScan();
    ASSERT_TRUE(notifier.waitForEnds(1));
    controller.joinWorker();
    // Only the worker tells of an end, and it has been joined: a second end would be counted now.
    EXPECT_EQ(notifier.ended(), 1);
    EXPECT_TRUE(controller.stopped());
    ASSERT_NE(controller.scanner(), nullptr);
    EXPECT_GE(controller.scanner()->store().publishedCount(), 20u);
    // The full tree holds 2000×2 = 4000 files, so fewer than that proves the stop cut the scan
    // short.
    EXPECT_LT(controller.lastResult().files, 4000u);

    // Discarding releases the scanner and issues exactly one stopTicking.
    controller.discardScan();
    EXPECT_EQ(controller.scanner(), nullptr);
    EXPECT_EQ(notifier.stops_, 1);
}

TEST_F(ScanControllerTest, ARefreshCountsOldRowsLeavesTheHistoryAndEndsOnce) {
    makeTree("t", 26, 3);
    RecordingNotifier notifier;
    ScanController controller;
    controller.setHistory(history_);
    controller.setNotifier(&notifier);
    controller.startScan(rootText() + u"/t");
    ASSERT_TRUE(notifier.waitForEnds(1));
    controller.joinWorker();
    const std::uint32_t recorded = history_.lastScanTime(controller.rootPath());
    ASSERT_NE(recorded, 0u);
    const std::vector<std::string> before = describe(*controller.scanner());

    // The test keeps this reference across the refresh, which relies on the refresh working in the
    // same scanner's store.
    const NodeStore& store = controller.scanner()->store();
    NodeId folder = 0;
    // The loop keeps the last row named f4, which exists because 26 folders cover f0..f12.
    for (NodeId row = 1; row < store.publishedCount(); ++row) {
        if (store.nameOf(row) == u"f4") {
            folder = row;
        }
    }
    ASSERT_NE(folder, 0u);
    // The count includes the folder row itself. The refresh keeps that row and replaces only the
    // descendants, hence the "live - 1" below.
    const std::uint64_t live = scan::liveNodeCount(store, folder);
    const std::uint64_t rowsBefore = store.publishedCount();
    controller.refreshFolder(folder);
    EXPECT_EQ(notifier.starts_, 2);
    ASSERT_TRUE(notifier.waitForEnds(2));
    controller.joinWorker();
    EXPECT_EQ(notifier.ended(), 2);
    EXPECT_EQ(controller.scanner()->removedRows(), live - 1);
    // Replacement rows are appended, and the old descendant rows stay behind as removed rows.
    EXPECT_EQ(store.publishedCount(), rowsBefore + live - 1);
    EXPECT_EQ(describe(*controller.scanner()), before);
    // A refresh is not a full scan, so the recorded time stays as it was.
    EXPECT_EQ(history_.lastScanTime(controller.rootPath()), recorded);

    // A row one past the last published row is ignored.
    controller.refreshFolder(static_cast<NodeId>(store.publishedCount()));
    NodeId file = 1;
    // The search walks from row 1 to the first row without the folder flag.
    while (store.hasFlag(file, FlagFolder)) {
        ++file;
    }
    controller.refreshFolder(file);
    EXPECT_EQ(notifier.starts_, 2) << "nothing that is not a folder is refreshed";

    // A folder inside a removed folder is out of the tree: emptying it would take its sums out
    // of the ancestors a second time.
    NodeId inner = 0;
    // The search looks for an attached folder whose parent is neither the root nor the refreshed
    // folder. Removing that parent then takes `inner` out of the tree while leaving its own row
    // intact.
    for (NodeId row = folder + 1; row < store.publishedCount() && inner == 0; ++row) {
        if (store.hasFlag(row, FlagFolder) && store.parent.get(row) != 0 &&
            scan::isAttached(store, row) && store.parent.get(row) != folder) {
            inner = row;
        }
    }
    ASSERT_NE(inner, 0u);
    const NodeId outer = store.parent.get(inner);
    const scan::RemovalRecord removal = scan::removeNode(*controller.scanner(), outer);
    ASSERT_TRUE(removal.valid);
    const std::vector<std::string> removed = describe(*controller.scanner());
    controller.refreshFolder(inner);
    EXPECT_EQ(notifier.starts_, 2) << "a folder out of the tree is not refreshed";
    EXPECT_EQ(describe(*controller.scanner()), removed);
    // The removal is restored so the scanner is left whole when the test ends.
    scan::restoreNode(*controller.scanner(), removal);
}

TEST_F(ScanControllerTest, TheAdjusterChoosesMethodAndThreadsAfterTheCutoffs) {
    writeFile("a/one.bin", 5000);
    writeFile("two.txt", 10);
    // With this clock, the month cutoff is 1,700,000,000 − 2,592,000 = 1,697,408,000. The
    // half-year cutoff is 1,700,000,000 − 15,724,800 = 1,684,275,200.
    constexpr std::uint32_t now = 1'700'000'000;
    // The notifier outlives the controller, whose destructor still tells it the ticks stop.
    RecordingNotifier notifier;
    ScanController controller([] { return now; });
    controller.setHistory(history_);
    controller.setNotifier(&notifier);
    std::uint32_t monthCutoffSeen = 0;
    // The hook runs after scanOptionsAt has filled in the cutoffs. Its edits are what the scanner
    // then uses.
    controller.setOptionsAdjuster([&](ScanOptions& options) {
        monthCutoffSeen = options.monthCutoff;
        options.method = scan::ScanMethod::FolderWalk;
        options.threads = 3;
    });
    controller.startScan(rootText());
    ASSERT_TRUE(notifier.waitForEnds(1));
    controller.joinWorker();

    ASSERT_NE(controller.scanner(), nullptr);
    const ScanOptions& used = controller.scanner()->options();
    EXPECT_EQ(monthCutoffSeen, now - 2'592'000u) << "the adjuster sees the filled-in options";
    EXPECT_EQ(used.method, scan::ScanMethod::FolderWalk);
    EXPECT_EQ(used.threads, 3);
    EXPECT_EQ(used.monthCutoff, now - 2'592'000u);
    EXPECT_EQ(used.halfYearCutoff, now - 15'724'800u);
    // The two written files are a/one.bin and two.txt.
    EXPECT_EQ(controller.scanner()->store().fileCount.get(0), 2u);
    EXPECT_FALSE(controller.stopped());
}

TEST_F(ScanControllerTest, WithoutAnAdjusterTheDefaultsStay) {
    writeFile("one.bin", 1);
    RecordingNotifier notifier;
    ScanController controller([] { return std::uint32_t{1'700'000'000}; });
    controller.setHistory(history_);
    controller.setNotifier(&notifier);
    controller.startScan(rootText());
    ASSERT_TRUE(notifier.waitForEnds(1));
    controller.joinWorker();
    ASSERT_NE(controller.scanner(), nullptr);
    EXPECT_EQ(controller.scanner()->options().method, scan::ScanMethod::Automatic);
    EXPECT_EQ(controller.scanner()->options().threads, 0);
}

}  // namespace
}  // namespace scan::testing
