// The pending deletes over a real scan of a small tree: the countdown, what reaches the Recycle
// Bin operation and when, what comes back after an undelete or a refusal, and which requests
// are refused.

#include "deleting/pending_deletes.h"

#include "scan_fixture.h"

#include "scan/removal.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace deleting {
namespace {

// Every value a removal touches: all columns of all rows, the per-kind totals and the counters.
std::vector<std::uint64_t> everyTotal(const scan::Scanner& scanner) {
    // Gathers every number that adding or undeleting can change, row by row, so a test can compare
    // a whole snapshot taken before with one taken after, and any change in any column, kind total
    // or counter shows up as a mismatch.
    const scan::NodeStore& store = scanner.store();
    std::vector<std::uint64_t> values;
    // Row 0 is included, so the root's own totals are part of the snapshot too.
    for (scan::NodeId row = 0; row < store.publishedCount(); ++row) {
        for (const std::uint64_t value :
             {std::uint64_t{store.flags.get(row)}, store.size.get(row), store.allocated.get(row),
              std::uint64_t{store.fileCount.get(row)}, std::uint64_t{store.firstChild.get(row)},
              std::uint64_t{store.childCount.get(row)}, store.addedMonth.get(row),
              store.addedHalfYear.get(row), store.addedSinceScan.get(row)}) {
            values.push_back(value);
        }
    }
    const scan::KindTotals& kinds = scanner.kindTotals();
    // Kinds are visited by index up to size(), so a snapshot also differs if the number of kinds
    // changes.
    for (std::size_t kind = 0; kind < kinds.size(); ++kind) {
        for (const std::uint64_t value :
             {kinds.allocated(kind), kinds.logical(kind), kinds.addedMonth(kind),
              kinds.addedHalfYear(kind), kinds.addedSinceScan(kind), kinds.files(kind)}) {
            values.push_back(value);
        }
    }
    const scan::ScanCounters& counters = scanner.counters();
    values.push_back(counters.files.get());
    values.push_back(counters.folders.get());
    // The count of removed rows is included so that a restore which left rows marked as removed
    // still shows a mismatch.
    values.push_back(scanner.removedRows());
    return values;
}

// One call to the recycle callback, kept in call order so tests can check which item was sent, in
// which order, and with which byte count.
struct Recycled {
    std::u16string path;
    std::int64_t bytes = 0;
};

namespace fs = std::filesystem;

// A real tree under "tree" and a Recycle Bin of the test's own beside it: an item that the bin
// takes is moved there, so what the list reads from the disk afterwards is real.
class PendingDeletesTest : public scan::testing::TempFolder {
  public:
    // The files give photos 4700 bytes (1000 + 3000 + 700) and the root 5200 with notes.txt. The
    // bin folder sits beside "tree" rather than inside it, so the scan never sees what was moved
    // there.
    void SetUp() override {
        TempFolder::SetUp();
        writeFile("tree/photos/one.jpg", 1000);
        writeFile("tree/photos/two.jpg", 3000);
        writeFile("tree/photos/deeper/three.jpg", 700);
        writeFile("tree/notes.txt", 500);
        fs::create_directories(root_ / "bin");
        scanner_.scan(treeText());
        pending_.setScanner(&scanner_);
        // Records the call first, so refused calls are counted too. A refusal returns attempted
        // with a reason and no success. Otherwise the item is really moved and both success flags
        // are set, so the list checks the disk after a real move.
        pending_.recycle = [this](const PendingItem& item) {
            recycled_.push_back({item.path, item.bytes});
            ShellAttempt attempt;
            attempt.attempted = true;
            if (refuse_) {
                attempt.reason = u"the test refused it";
                return attempt;
            }
            moveToBin(item.path);
            attempt.succeeded = true;
            attempt.reachedBin = true;
            return attempt;
        };
        // Counts change notices, so tests can check that a batch or a tick sends exactly the
        // notices expected.
        pending_.changed = [this] { ++changes_; };
        // Each call is one step: steps_ keeps the grouping. failures_ flattens every report to
        // "path / reason", which is the exact form checked in the refusal test.
        pending_.reported = [this](const std::vector<DeleteReport>& reports) {
            steps_.push_back(reports);
            for (const DeleteReport& report : reports) {
                failures_.push_back(report.path + u" / " + report.reason);
            }
        };
    }

    std::u16string treeText() const { return rootText() + u"/tree"; }
    fs::path tree() const { return root_ / "tree"; }
    void moveToBin(const std::u16string& path) {
        const fs::path from(path);
        // A running number in front of the name keeps two items with the same file name from
        // colliding in the bin folder.
        fs::rename(from,
                   root_ / "bin" / (std::to_string(binned_++) + "-" + from.filename().string()));
    }
    // Counts what actually reached the bin folder on disk, independent of what the callback
    // recorded.
    std::size_t inBin() const {
        return static_cast<std::size_t>(
            std::distance(fs::directory_iterator(root_ / "bin"), fs::directory_iterator()));
    }
    // Scans rows from 1, skipping the root, and compares full paths built with '/'. A miss is a
    // test failure and returns kNoNode, which add() then refuses.
    scan::NodeId find(const std::u16string& relative) const {
        const scan::NodeStore& store = scanner_.store();
        for (scan::NodeId row = 1; row < store.publishedCount(); ++row) {
            if (store.pathOf(row, u'/') == scanner_.rootPath() + u"/" + relative) {
                return row;
            }
        }
        ADD_FAILURE() << "no row for " << base::toUtf8(relative);
        return scan::kNoNode;
    }
    bool add(scan::NodeId node) {
        // Filters out the root and a failed find() here, so only real rows reach addPending. The
        // tests that check the refusal of row 0 call addPending directly.
        if (node == 0 || node == scan::kNoNode) {
            return false;
        }
        const scan::NodeStore& store = scanner_.store();
        // The logical size passed here becomes the item's value (1000 for one.jpg). The bytes
        // handed to recycle are its allocated size, which the first test checks separately.
        return pending_.addPending(node, store.pathOf(node, u'/'), store.nameOf(node),
                                   static_cast<std::int64_t>(store.size.get(node)));
    }
    std::uint64_t rootSize() const { return scanner_.store().size.get(0); }
    // Each call to tick takes 100 ms off every countdown: 10000 after add, and 100 after 99 ticks.
    void tick(int times) {
        for (int i = 0; i < times; ++i) {
            pending_.tick();
        }
    }

    // Each test scans its own tree with default options in SetUp, before any item is added.
    scan::Scanner scanner_{scan::ScanOptions{}};
    PendingDeletes pending_;
    std::vector<Recycled> recycled_;
    std::vector<std::u16string> failures_;
    std::vector<std::vector<DeleteReport>> steps_;
    bool refuse_ = false;
    int changes_ = 0;
    int binned_ = 0;
};

TEST_F(PendingDeletesTest, AnItemLeavesTheTotalsAtOnceAndReachesTheBinOnTheHundredthTick) {
    const std::uint64_t before = rootSize();
    const scan::NodeId one = find(u"photos/one.jpg");
    const auto allocated = static_cast<std::int64_t>(scanner_.store().allocated.get(one));
    ASSERT_TRUE(add(one));
    // The item leaves the totals as soon as it is added, long before anything touches the disk.
    EXPECT_EQ(rootSize(), before - 1000);
    ASSERT_EQ(pending_.items().size(), 1u);
    EXPECT_EQ(pending_.items()[0].name, u"one.jpg");
    EXPECT_EQ(pending_.items()[0].value, 1000);
    EXPECT_EQ(pending_.items()[0].remaining, 10000);
    EXPECT_EQ(changes_, 1);

    // 99 ticks take 9900 of the 10000 ms, leaving 100, so the next tick is the one that ends the
    // countdown.
    tick(99);
    EXPECT_TRUE(recycled_.empty());
    EXPECT_EQ(pending_.items()[0].remaining, 100);
    EXPECT_EQ(changes_, 1) << "ticks that finish nothing only repaint";
    // tick() returns true on the tick that finishes an item, and false when nothing finished.
    EXPECT_TRUE(pending_.tick());
    ASSERT_EQ(recycled_.size(), 1u);
    EXPECT_EQ(recycled_[0].path, scanner_.rootPath() + u"/photos/one.jpg");
    EXPECT_FALSE(fs::exists(tree() / "photos" / "one.jpg"));
    EXPECT_EQ(inBin(), 1u);
    EXPECT_EQ(recycled_[0].bytes, allocated) << "its size on disk, for the bin's room";
    EXPECT_TRUE(pending_.empty());
    EXPECT_EQ(changes_, 2);
    EXPECT_EQ(rootSize(), before - 1000) << "the space stays freed";
    EXPECT_TRUE(failures_.empty());
    EXPECT_FALSE(pending_.tick()) << "an empty list does not count";
}

TEST_F(PendingDeletesTest, ARefusedItemComesBackWholeAndIsReportedWithTheReason) {
    const std::vector<std::uint64_t> before = everyTotal(scanner_);
    refuse_ = true;
    ASSERT_TRUE(add(find(u"photos")));
    // Adding a folder must change the snapshot, otherwise the equality after the refusal below
    // would prove nothing.
    ASSERT_NE(everyTotal(scanner_), before);
    tick(100);
    EXPECT_EQ(everyTotal(scanner_), before);
    ASSERT_EQ(failures_.size(), 1u);
    EXPECT_EQ(failures_[0], scanner_.rootPath() + u"/photos / the test refused it");
    ASSERT_EQ(steps_.size(), 1u);
    EXPECT_EQ(steps_[0][0].outcome, Outcome::NotMoved);
    EXPECT_TRUE(steps_[0][0].stillThere);
    EXPECT_TRUE(pending_.empty());
}

TEST_F(PendingDeletesTest, UndeletingPutsBackExactlyWhatWasTakenOut) {
    const std::vector<std::uint64_t> before = everyTotal(scanner_);
    const std::uint64_t rootBefore = rootSize();
    const scan::NodeId photos = find(u"photos");
    const scan::NodeId notes = find(u"notes.txt");
    ASSERT_TRUE(add(photos));
    tick(30);
    ASSERT_TRUE(add(notes));
    ASSERT_EQ(pending_.items().size(), 2u);
    EXPECT_EQ(pending_.items()[0].node, notes) << "newest first";
    // The list is newest first, so photos is now at index 1. It had 30 ticks, so 10000 − 30 × 100
    // = 7000 ms remain.
    EXPECT_EQ(pending_.items()[1].remaining, 7000);

    pending_.undelete(1);
    ASSERT_EQ(pending_.items().size(), 1u);
    EXPECT_EQ(pending_.items()[0].node, notes);
    // Undeleting photos restores its 4700 bytes, while notes.txt is still pending, so the root is
    // 500 short.
    EXPECT_EQ(rootSize(), rootBefore - 500) << "only photos came back";
    pending_.undelete(5);
    EXPECT_EQ(pending_.items().size(), 1u) << "a position past the end is ignored";
    pending_.undeleteAll();
    EXPECT_TRUE(pending_.empty());
    EXPECT_EQ(everyTotal(scanner_), before);

    // Undeleting all, newest first, undoes the removals in reverse.
    ASSERT_TRUE(add(find(u"photos/deeper")));
    ASSERT_TRUE(add(find(u"photos/one.jpg")));
    ASSERT_TRUE(add(notes));
    pending_.undeleteAll();
    EXPECT_EQ(everyTotal(scanner_), before);
    EXPECT_TRUE(recycled_.empty());
}

// Every refused request below must leave both the change count and the single pending item
// untouched.
TEST_F(PendingDeletesTest, RequestsThatOverlapAPendingItemOrCannotBeUndoneAreIgnored) {
    const scan::NodeId photos = find(u"photos");
    const scan::NodeId one = find(u"photos/one.jpg");
    const scan::NodeId three = find(u"photos/deeper/three.jpg");
    ASSERT_TRUE(add(three));
    EXPECT_FALSE(add(three)) << "the same node twice";
    pending_.undeleteAll();
    ASSERT_TRUE(add(photos));
    const int changes = changes_;
    EXPECT_FALSE(add(one)) << "a file inside a pending folder";
    EXPECT_FALSE(add(three)) << "deeper inside a pending folder";
    EXPECT_FALSE(pending_.addPending(0, treeText(), u"", 0)) << "the root";
    // publishedCount is the first row index that does not exist yet.
    const auto outside = static_cast<scan::NodeId>(scanner_.store().publishedCount());
    EXPECT_FALSE(pending_.addPending(outside, u"x", u"x", 0)) << "a row past the store";
    EXPECT_FALSE(pending_.addPending(find(u"notes.txt"), u"", u"notes.txt", 0)) << "no path";
    EXPECT_EQ(changes_, changes);
    EXPECT_EQ(pending_.items().size(), 1u);

    // A node that another owner removed already gives no record to put back: never queued.
    PendingDeletes other;
    other.setScanner(&scanner_);
    const scan::NodeId notes = find(u"notes.txt");
    // Removing the node outside the list means the second list has no record of its own to put
    // back, so it must refuse. The restore afterwards returns the scanner to the state the fixture
    // expects.
    scan::RemovalRecord taken = scan::removeNode(scanner_, notes);
    EXPECT_FALSE(other.addPending(notes, u"notes.txt", u"notes.txt", 500));
    scan::restoreNode(scanner_, taken);

    PendingDeletes withoutScanner;
    // A list with no scanner cannot take anything out of the totals, so it refuses every request.
    EXPECT_FALSE(withoutScanner.addPending(notes, u"notes.txt", u"notes.txt", 500));
}

TEST_F(PendingDeletesTest, ASelectionIsQueuedFoldersFirstWithoutRowsThatLeftTheTree) {
    const scan::NodeId photos = find(u"photos");
    const scan::NodeId deeper = find(u"photos/deeper");
    const scan::NodeId one = find(u"photos/one.jpg");
    const scan::NodeId three = find(u"photos/deeper/three.jpg");
    const scan::NodeId notes = find(u"notes.txt");
    const auto past = static_cast<scan::NodeId>(scanner_.store().publishedCount());

    // kNoNode, the root, a row past the store and the repeated photos are all dropped. one and
    // three lie under photos, so only the folder remains.
    EXPECT_EQ(deletionOrder(scanner_, {three, one, photos, scan::kNoNode, 0, past, photos}),
              (std::vector<scan::NodeId>{photos}))
        << "what lies inside a chosen folder goes with it, and counts as nothing of its own";
    // With no folder covering the others, the order in this case runs from the shallowest row to
    // the deepest: notes in the root, one in photos, three in deeper.
    EXPECT_EQ(deletionOrder(scanner_, {three, one, notes}),
              (std::vector<scan::NodeId>{notes, one, three}));
    const int changesBefore = changes_;
    // changeTogether gathers the notices of every add inside it into one. The nested rows are
    // already filtered out by deletionOrder, so only photos is added.
    pending_.changeTogether([&] {
        for (const scan::NodeId node : deletionOrder(scanner_, {three, one, photos})) {
            add(node);
        }
    });
    ASSERT_EQ(pending_.items().size(), 1u) << "the folder only";
    EXPECT_EQ(pending_.items()[0].node, photos);
    EXPECT_EQ(changes_, changesBefore + 1) << "one notice for the whole selection";
    pending_.changeTogether([&] { add(three); });
    // A batch in which every add is refused sends no notice at all.
    EXPECT_EQ(changes_, changesBefore + 1) << "nothing changed, nothing told";

    // Still selected after the delete: the folder itself and what was inside it are gone from
    // the tree and drop out; the rest stays.
    EXPECT_EQ(deletionOrder(scanner_, {photos, deeper, three, notes}),
              (std::vector<scan::NodeId>{notes}));
    pending_.undeleteAll();
    // After undeleteAll, three is back in the tree, so it is kept in the order again.
    EXPECT_EQ(deletionOrder(scanner_, {three, notes}), (std::vector<scan::NodeId>{notes, three}));
}

TEST_F(PendingDeletesTest, TheCountdownHoldsWhilePausedOrBusyAndNothingIsPutBackWhileBusy) {
    const std::uint64_t before = rootSize();
    ASSERT_TRUE(add(find(u"notes.txt")));
    tick(10);
    // While paused a tick returns false and takes nothing off: the 10 earlier ticks left 9000, and
    // that stays.
    pending_.setPaused(true);
    EXPECT_FALSE(pending_.tick());
    EXPECT_EQ(pending_.items()[0].remaining, 9000);
    pending_.setPaused(false);

    // While busy, ticking and all three undo or send calls do nothing: the item, its 9000 ms and
    // the 500 missing bytes all stay as they were.
    bool busy = true;
    pending_.busy = [&busy] { return busy; };
    EXPECT_FALSE(pending_.tick());
    pending_.undelete(0);
    pending_.undeleteAll();
    pending_.deleteAllNow();
    EXPECT_EQ(pending_.items().size(), 1u);
    EXPECT_EQ(pending_.items()[0].remaining, 9000);
    EXPECT_EQ(rootSize(), before - 500);
    busy = false;
    // 90 more ticks use up the last 9000 ms once busy clears, and the item is sent.
    tick(90);
    EXPECT_EQ(recycled_.size(), 1u);
}

TEST_F(PendingDeletesTest, DeleteAllNowSendsNewestFirstAndAFailureInTheMiddleRestoresOnlyThatOne) {
    const scan::NodeId one = find(u"photos/one.jpg");
    const scan::NodeId two = find(u"photos/two.jpg");
    const scan::NodeId notes = find(u"notes.txt");
    const std::uint64_t before = rootSize();
    ASSERT_TRUE(add(one));
    ASSERT_TRUE(add(two));
    ASSERT_TRUE(add(notes));
    // This callback refuses two.jpg and moves the others, but never sets reachedBin.
    pending_.recycle = [this](const PendingItem& item) {
        recycled_.push_back({item.path, item.bytes});
        ShellAttempt attempt;
        attempt.attempted = true;
        if (item.path.ends_with(u"two.jpg")) {
            attempt.reason = u"refused";
        } else {
            moveToBin(item.path);
            attempt.succeeded = true;
        }
        return attempt;
    };
    const int changes = changes_;
    // Newest first, so the sends go notes.txt, two.jpg, one.jpg. Only two.jpg comes back: 1000 +
    // 500 stay out.
    pending_.deleteAllNow();
    ASSERT_EQ(recycled_.size(), 3u);
    EXPECT_TRUE(recycled_[0].path.ends_with(u"notes.txt"));
    EXPECT_TRUE(recycled_[1].path.ends_with(u"two.jpg"));
    EXPECT_TRUE(recycled_[2].path.ends_with(u"one.jpg"));
    EXPECT_EQ(changes_, changes + 1) << "one change for the whole list";
    EXPECT_EQ(rootSize(), before - 1500) << "two.jpg is back";
    EXPECT_EQ(failures_.size(), 1u);
    EXPECT_EQ(steps_.size(), 1u) << "one report for the step";
    EXPECT_TRUE(pending_.empty());

    // Without a Recycle Bin operation nothing may count as recycled.
    pending_.recycle = nullptr;
    ASSERT_TRUE(add(two));
    pending_.deleteAllNow();
    EXPECT_EQ(rootSize(), before - 1500);
    EXPECT_EQ(failures_.size(), 2u);
}

// Whatever stands at an item's place when its countdown ends is handed over only when it is the
// item that was chosen; anything else is left alone, reported, and its folder is read again.
struct Swap {
    const char* name;
    const char* item;
    // False when this system does not let the test make the link the case needs.
    bool (*change)(const fs::path& root);
    const char* survivor;  // below the test's folder: what must still be on disk afterwards
};

// Each case changes the disk after the item was chosen and before its countdown ends. survivor
// names what must still exist afterwards.
const Swap kSwaps[] = {
    {"a new file under the chosen file's name", "notes.txt",
     [](const fs::path& root) {
         fs::rename(root / "tree/notes.txt", root / "tree/notes-old.txt");
         // The new content has a different length from the 500-byte original, so the size no
         // longer matches the scan.
         std::ofstream(root / "tree/notes.txt") << "new content of another length";
         return true;
     },
     "tree/notes.txt"},
    {"a folder of the same name", "photos/deeper",
     [](const fs::path& root) {
         fs::rename(root / "tree/photos/deeper", root / "tree/photos/deeper-old");
         fs::create_directories(root / "tree/photos/deeper/new");
         return true;
     },
     "tree/photos/deeper/new"},
    {"a link to a folder outside the tree", "photos/deeper",
     [](const fs::path& root) {
         fs::rename(root / "tree/photos/deeper", root / "tree/photos/deeper-old");
         std::error_code error;
         // The error_code form turns a failed link into a false return instead of an exception, so
         // the test can skip that case.
         fs::create_directory_symlink(root / "outside", root / "tree/photos/deeper", error);
         return !error;
     },
     "outside/precious.dat"},
    {"a folder above it swapped for a link", "photos/two.jpg",
     [](const fs::path& root) {
         fs::rename(root / "tree/photos", root / "tree/photos-old");
         fs::create_directories(root / "elsewhere");
         std::ofstream(root / "elsewhere/two.jpg") << std::string(3000, 'x');
         std::error_code error;
         fs::create_directory_symlink(root / "elsewhere", root / "tree/photos", error);
         return !error;
     },
     "elsewhere/two.jpg"},
    {"nothing: deleted meanwhile", "notes.txt",
     [](const fs::path& root) { return fs::remove(root / "tree/notes.txt"); }, "tree"},
};

// gtest uses this PrintTo to name the parameter in failure messages instead of dumping its bytes.
void PrintTo(const Swap& swap, std::ostream* out) {
    *out << swap.name;
}

class ChangedOnDisk : public PendingDeletesTest, public ::testing::WithParamInterface<Swap> {};

TEST_P(ChangedOnDisk, TheItemIsLeftAloneAndItsFolderReadAgain) {
    const Swap& swap = GetParam();
    // This file sits outside the tree and is the link target in one case. It is written in every
    // case, and only the link case names it as the survivor.
    writeFile("outside/precious.dat", 900);
    const scan::NodeId node = find(base::fromUtf8(swap.item));
    ASSERT_NE(node, scan::kNoNode);
    ASSERT_GT(node, 0u);
    const scan::NodeId parent = scanner_.store().parent.get(node);
    ASSERT_TRUE(add(node));
    // This reading is taken with the item already out of the totals. It must still hold after the
    // countdown, because the stale record is not put back.
    const std::uint64_t removedSize = rootSize();
    // The change is made only after add succeeded, so the item matched the disk when it was
    // chosen.
    if (!swap.change(root_)) {
        GTEST_SKIP() << "this system does not let the test make a folder link";
    }
    tick(100);
    EXPECT_TRUE(pending_.empty());
    EXPECT_TRUE(recycled_.empty()) << "nothing was handed to the bin";
    EXPECT_EQ(inBin(), 0u);
    EXPECT_TRUE(fs::exists(root_ / swap.survivor));
    ASSERT_EQ(steps_.size(), 1u);
    ASSERT_EQ(steps_[0].size(), 1u);
    EXPECT_EQ(steps_[0][0].outcome, Outcome::Changed);
    EXPECT_EQ(rootSize(), removedSize) << "the old record is not put back over the disk";
    // The parent of the item is queued to be read again. Taking it empties the queue, so the
    // second take returns kNoNode.
    EXPECT_EQ(pending_.takeFolderToRead(), parent);
    EXPECT_EQ(pending_.takeFolderToRead(), scan::kNoNode);
}

INSTANTIATE_TEST_SUITE_P(Swaps, ChangedOnDisk, ::testing::ValuesIn(kSwaps),
                         [](const ::testing::TestParamInfo<Swap>& param) {
                             // gtest parameter names may hold only letters, digits and
                             // underscores, so the spaced names cannot serve and a case index is
                             // used instead.
                             return "Case" + std::to_string(param.index);
                         });

TEST_F(PendingDeletesTest, AnItemThatChangedBeforeItWasChosenIsRefusedAtOnce) {
    // The file grows after the scan, so its size no longer matches the row, and add is refused at
    // once with a Changed report.
    std::ofstream(tree() / "notes.txt", std::ios::app) << "grown since the scan";
    const std::uint64_t before = rootSize();
    EXPECT_FALSE(add(find(u"notes.txt")));
    EXPECT_TRUE(pending_.empty());
    EXPECT_EQ(rootSize(), before);
    ASSERT_EQ(steps_.size(), 1u);
    EXPECT_EQ(steps_[0][0].outcome, Outcome::Changed);
    // Row 0 here is the folder of notes.txt, not a failure value.
    EXPECT_EQ(pending_.takeFolderToRead(), 0u) << "its folder, the root, is read again";
}

TEST_F(PendingDeletesTest, AFolderTakesThePlaceOfThePendingItemsInsideIt) {
    const std::vector<std::uint64_t> before = everyTotal(scanner_);
    ASSERT_TRUE(add(find(u"photos/deeper/three.jpg")));
    ASSERT_TRUE(add(find(u"notes.txt")));
    ASSERT_TRUE(add(find(u"photos/one.jpg")));
    tick(40);
    const scan::NodeId photos = find(u"photos");
    // After 40 ticks the older items have 6000 ms left. The folder replaces the two items inside
    // it and starts a full countdown of its own.
    ASSERT_TRUE(add(photos));
    ASSERT_EQ(pending_.items().size(), 2u) << "the folder and notes.txt";
    EXPECT_EQ(pending_.items()[0].node, photos);
    EXPECT_EQ(pending_.items()[0].remaining, kCountdownMilliseconds);
    // The files count covers all three files in photos, not only the two that were pending.
    EXPECT_EQ(pending_.items()[0].files, 3);
    // photos and notes.txt together make up the whole tree of 5200 bytes, so nothing remains and
    // nothing is taken out twice.
    EXPECT_EQ(rootSize(), 0u) << "everything is out once, nothing twice";
    pending_.undeleteAll();
    EXPECT_EQ(everyTotal(scanner_), before);
}

TEST_F(PendingDeletesTest, RefusalsKnownWhenChosenComeAtOnceInOneReport) {
    // A non-empty reason from refusal rejects an item when it is chosen, so no countdown starts
    // and nothing is taken out of the totals.
    pending_.refusal = [](const std::u16string&, std::int64_t) {
        return std::u16string(u"this drive has no Recycle Bin");
    };
    const std::uint64_t before = rootSize();
    pending_.changeTogether([&] {
        for (const scan::NodeId node :
             deletionOrder(scanner_, {find(u"notes.txt"), find(u"photos")})) {
            add(node);
        }
    });
    EXPECT_TRUE(pending_.empty()) << "no countdown before a refusal";
    EXPECT_EQ(rootSize(), before);
    ASSERT_EQ(steps_.size(), 1u) << "the whole selection in one report";
    ASSERT_EQ(steps_[0].size(), 2u);
    EXPECT_EQ(steps_[0][0].reason, u"this drive has no Recycle Bin");
    EXPECT_TRUE(steps_[0][0].stillThere);
    EXPECT_TRUE(recycled_.empty());
}

TEST_F(PendingDeletesTest, ANameTheShellWouldMisreadIsRefused) {
    // The name holds a control character. Where the scan does not report it, odd stays 0 and the
    // test is skipped.
    writeFile("tree/odd\x01name.txt", 10);
    scan::Scanner scanner{scan::ScanOptions{}};
    scanner.scan(treeText());
    PendingDeletes list;
    list.setScanner(&scanner);
    std::vector<DeleteReport> reports;
    list.reported = [&](const std::vector<DeleteReport>& step) { reports = step; };
    const scan::NodeStore& store = scanner.store();
    scan::NodeId odd = 0;
    for (scan::NodeId row = 1; row < store.publishedCount(); ++row) {
        if (store.nameOf(row) == u"odd\x01name.txt") {
            odd = row;
        }
    }
    if (odd == 0) {
        GTEST_SKIP() << "this system keeps no control character in a name";
    }
    EXPECT_FALSE(list.addPending(odd, store.pathOf(odd, u'/'), store.nameOf(odd), 10));
    EXPECT_TRUE(list.empty());
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].reason, u"its path holds a name that the Recycle Bin would misread");
}

// What the disk shows afterwards, not what the shell said, decides what the user reads and what
// the totals show.
struct Attempt {
    const char* name;
    const char* item;
    // The recycle operation for the case. It gets the fixture so it can move files into the test's
    // bin.
    ShellAttempt (*shell)(PendingDeletesTest& test, const PendingItem& item);
    Outcome outcome;
    bool stillThere;
    std::int64_t filesMoved;
    bool restored;  // back in the totals at once
    bool readAgain;
};

// Builds an attempt that was made, with the given success flag and reason.
ShellAttempt tried(bool succeeded, const char16_t* reason) {
    ShellAttempt attempt;
    attempt.attempted = true;
    attempt.succeeded = succeeded;
    attempt.reason = reason;
    return attempt;
}

// In order: success claimed but the file stayed; one of three files moved with a failure; success
// reported but reachedBin cleared after removing the file; a failure after which the file is gone.
// The expected values list the outcome, stillThere, filesMoved, whether the totals come back at
// once and whether a folder is queued for reading again.
const Attempt kAttempts[] = {
    {"a shell that says it moved a file it left", "notes.txt",
     [](PendingDeletesTest&, const PendingItem&) { return tried(true, u""); }, Outcome::NotMoved,
     true, 0, true, false},
    {"a folder of which one file of three moved", "photos",
     [](PendingDeletesTest& test, const PendingItem& item) {
         test.moveToBin(item.path + u"/one.jpg");
         return tried(false, u"a file is in use");
     },
     Outcome::PartlyMoved, true, 1, false, true},
    {"a shell that destroyed the file", "notes.txt",
     [](PendingDeletesTest&, const PendingItem& item) {
         fs::remove(fs::path(item.path));
         ShellAttempt attempt = tried(true, u"");
         attempt.reachedBin = false;
         return attempt;
     },
     Outcome::Destroyed, true, 0, false, false},
    {"a failure after which the file is gone", "notes.txt",
     [](PendingDeletesTest&, const PendingItem& item) {
         fs::remove(fs::path(item.path));
         return tried(false, u"the Recycle Bin refused it");
     },
     Outcome::NotMoved, false, 0, false, true},
};

void PrintTo(const Attempt& attempt, std::ostream* out) {
    *out << attempt.name;
}

class AfterTheAttempt : public PendingDeletesTest, public ::testing::WithParamInterface<Attempt> {};

TEST_P(AfterTheAttempt, TheDiskDecidesTheReportAndTheTotals) {
    const Attempt& c = GetParam();
    const std::uint64_t before = rootSize();
    // c refers to an element of kAttempts, so the reference stays valid while the callback lives.
    pending_.recycle = [this, &c](const PendingItem& item) { return c.shell(*this, item); };
    ASSERT_TRUE(add(find(base::fromUtf8(c.item))));
    const std::uint64_t removed = rootSize();
    pending_.deleteAllNow();
    ASSERT_EQ(steps_.size(), 1u);
    ASSERT_EQ(steps_[0].size(), 1u);
    const DeleteReport& report = steps_[0][0];
    EXPECT_EQ(report.outcome, c.outcome);
    EXPECT_EQ(report.stillThere, c.stillThere);
    EXPECT_EQ(report.filesMoved, c.filesMoved);
    // The file count of the report is checked only for the partly moved folder, which holds three
    // files.
    if (c.outcome == Outcome::PartlyMoved) {
        EXPECT_EQ(report.files, 3);
    }
    // A restored item brings the totals back to their reading before add; otherwise they stay as
    // they were just after it.
    EXPECT_EQ(rootSize(), c.restored ? before : removed);
    // Whether any folder is queued must match whether the case expects the disk to be read again.
    EXPECT_EQ(pending_.takeFolderToRead() != scan::kNoNode, c.readAgain);
}

INSTANTIATE_TEST_SUITE_P(Shells, AfterTheAttempt, ::testing::ValuesIn(kAttempts),
                         [](const ::testing::TestParamInfo<Attempt>& param) {
                             return "Case" + std::to_string(param.index);
                         });

}  // namespace
}  // namespace deleting
