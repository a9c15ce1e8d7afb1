/*
 * Checks the duplicate search against a scanned tree of planted files: which files end up grouped,
 * how groups are ordered by wasted bytes, and how changed, unreadable or cancelled reads are
 * reported. Each test plants files first, scans once, may then alter the disk, and only then
 * searches, so the search is judged against what the scan recorded. The options passed to
 * findDuplicates and DuplicateFinder are a minimum size followed by a number of readers, as the
 * minimum-size test and the reader loop show.
 */
#include "duplicates/duplicate_finder.h"

#include "planted_tree.h"
#include "scan_restrictions.h"

#include <thread>

namespace duplicates::testing {
namespace {

class DuplicateFinderTest : public PlantedTree {
  protected:
    // A tree where each kind of near miss stands beside a real group.
    void plantMixedTree() {
        // Equal seeds give equal bytes, so planting one string under several names makes true
        // copies.
        const std::string shared = contents(100'000, 1);
        plant("a/photo.jpg", shared);
        plant("b/photo copy.jpg", shared);
        plant("c/deep/er/photo.jpg", shared);
        // A hard link: both names are one file, so a group must not list both, which
        // withOneNamePerFile checks.
        link("a/photo.jpg", "a/photo-link.jpg");     // one file with two names
        plant("d/other.jpg", contents(100'000, 2));  // the same length, other contents

        plant("notes.txt", contents(5000, 3));
        plant("e/notes.txt", contents(5000, 3));

        // The same length and the same first and last 64 KiB; one byte differs in the middle.
        std::string lookAlike = contents(300'000, 4);
        plant("f/look.bin", lookAlike);
        plant("f/look copy.bin", lookAlike);
        // Flipping one bit after the first two copies are planted leaves g/look.bin matching them
        // in length, head and tail, so only reading the middle can set it apart.
        lookAlike[150'000] ^= 1;
        plant("g/look.bin", lookAlike);

        // With a minimum size of 1 the two empty files never form a group.
        plant("empty-1", "");
        plant("empty-2", "");
        plant("h/unique.dat", contents(70'000, 5));
        // The unique file and its link are one file under two names, not a group.
        link("h/unique.dat", "i/unique-link.dat");

        // More copies than are read side by side, among files of their length.
        const std::string many = contents(3000, 6);
        // 35 copies against 5 others of the same 3000 bytes; only the copies make a group.
        for (int i = 0; i < 35; ++i) {
            plant("many/copy-" + std::to_string(i), many);
        }
        for (int i = 0; i < 5; ++i) {
            plant("many/other-" + std::to_string(i), contents(3000, 100 + i));
        }
    }

    // Either name of the hard-linked photo may be the one the scan counts; the test names it
    // by the first.
    static Groups withOneNamePerFile(Groups groups) {
        Groups named;
        // Each group is copied, so erase and insert touch only what goes into named; if the link
        // name was present the photo name must be absent, and the link is then listed under it.
        for (std::set<std::string> group : groups) {
            if (group.erase("a/photo-link.jpg") != 0) {
                EXPECT_EQ(group.count("a/photo.jpg"), 0u) << "two names of one file grouped";
                group.insert("a/photo.jpg");
            }
            named.insert(group);
        }
        return named;
    }

    // g/look.bin, d/other.jpg, the empties and the unique file belong to no group.
    Groups expectedMixedGroups() const {
        std::set<std::string> many;
        for (int i = 0; i < 35; ++i) {
            many.insert("many/copy-" + std::to_string(i));
        }
        return {{"a/photo.jpg", "b/photo copy.jpg", "c/deep/er/photo.jpg"},
                {"notes.txt", "e/notes.txt"},
                {"f/look.bin", "f/look copy.bin"},
                many};
    }
};

TEST_F(DuplicateFinderTest, FindsEqualFilesOnlyWhateverTheNumberOfReaders) {
    plantMixedTree();
    const scan::NodeStore& store = scanTree();
    // The same store is searched with 1, 2 and 4 readers and must give equal findings each time.
    for (const unsigned threads : {1u, 2u, 4u}) {
        SCOPED_TRACE(threads);
        ReadProgress progress;
        const Findings findings = findDuplicates(store, {1, threads}, nullptr, &progress);
        EXPECT_TRUE(findings.completed);
        EXPECT_EQ(withOneNamePerFile(groupsOf(findings.groups)), expectedMixedGroups());
        EXPECT_EQ(findings.changedFiles, 0u);
        EXPECT_EQ(findings.unreadableFiles, 0u);
        // A completed search reports what progress counted and has read every byte it planned to
        // read.
        EXPECT_EQ(progress.bytesRead(), findings.bytesRead);
        EXPECT_EQ(progress.bytesRead(), progress.bytesToRead());

        // Largest waste first: one look-alike copy of 300,000 bytes, two photos of 100,000...
        ASSERT_EQ(findings.groups.size(), 4u);
        EXPECT_EQ(findings.groups[0].wasted(), 300'000u);
        EXPECT_EQ(findings.groups[1].wasted(), 2 * 100'000u);
        EXPECT_EQ(findings.groups[2].wasted(), 34 * 3000u);
        EXPECT_EQ(findings.groups[3].wasted(), 5000u);
        // 200,000 + 102,000 + 300,000 + 5,000 = 607,000, each group's waste being its length times
        // its copies beyond the first.
        EXPECT_EQ(findings.wastedBytes(), 200'000u + 102'000u + 300'000u + 5000u);
    }
}

TEST_F(DuplicateFinderTest, SmallerFilesThanTheMinimumAreNeverRead) {
    plantMixedTree();
    const scan::NodeStore& store = scanTree();
    // A minimum of 10,000 bytes drops the notes (5000) and the many copies (3000); the photos
    // (100,000) and look-alikes (300,000) stay.
    const Findings findings = findDuplicates(store, {10'000, 2});
    EXPECT_EQ(withOneNamePerFile(groupsOf(findings.groups)),
              (Groups{{"a/photo.jpg", "b/photo copy.jpg", "c/deep/er/photo.jpg"},
                      {"f/look.bin", "f/look copy.bin"}}));
}

TEST_F(DuplicateFinderTest, FilesChangedSinceTheScanAreLeftOutAndCounted) {
    const std::string shared = contents(20'000, 7);
    for (const char* name : {"one", "two", "three", "four", "five"}) {
        plant(name, shared);
    }
    plant("pair-1", contents(9000, 8));
    plant("pair-2", contents(9000, 8));
    const scan::NodeStore& store = scanTree();

    // Only the time moves and the bytes stay equal to the others, so the change is seen from what
    // the scan recorded, not from the contents.
    touch("two", 120);                   // rewritten with the same length
    // Growing pair-2 also leaves pair-1 without a partner, so neither is grouped.
    plant("pair-2", contents(9001, 8));  // grown
    fs::remove(root_ / "three");         // gone
    plant("three", shared);              // and back, as a new file, later
    // Moving the time makes the new file's time differ from the one scanned.
    touch("three", 240);
    const Findings findings = findDuplicates(store, {1, 2});
    EXPECT_EQ(groupsOf(findings.groups), (Groups{{"one", "four", "five"}}));
    // two, three and pair-2.
    EXPECT_EQ(findings.changedFiles, 3u);
    EXPECT_EQ(findings.unreadableFiles, 0u);
}

TEST_F(DuplicateFinderTest, AFileThatCannotBeReadIsLeftOutAndCounted) {
    const std::string shared = contents(50'000, 9);
    plant("kept-1", shared);
    plant("kept-2", shared);
    plant("locked", shared);
    const scan::NodeStore& store = scanTree();

    // Held open without sharing on Windows, without permissions elsewhere.
    scan::testing::LockedFolders locked;
    // The lock must hold while the search runs.
    ASSERT_TRUE(locked.lock(root_ / "locked"));
    Findings findings;
    {
        const scan::testing::ScanningAsOrdinaryUser lowered;
        // If an ordinary user can still open the file the test proves nothing; GTEST_SKIP returns
        // at once, so the lock is released first.
        if (std::ifstream(root_ / "locked").is_open()) {
            locked.unlock(root_ / "locked");
            GTEST_SKIP() << "a locked file could still be read here";
        }
        // The search runs inside the lowered scope, so its reads meet the lock.
        findings = findDuplicates(store, {1, 2});
    }
    locked.unlock(root_ / "locked");
    EXPECT_EQ(groupsOf(findings.groups), (Groups{{"kept-1", "kept-2"}}));
    EXPECT_EQ(findings.unreadableFiles, 1u);
    EXPECT_EQ(findings.changedFiles, 0u);
}

TEST_F(DuplicateFinderTest, StopsMidReadAndReportsNothing) {
    // Enough to read that the stop lands long before the end.
    for (unsigned pair = 0; pair < 8; ++pair) {
        // Eight pairs of 8 MiB, 128 MiB in all, read by a single reader.
        const std::string big = contents(std::size_t{8} << 20, 20 + pair);
        plant("big-" + std::to_string(pair) + "-a", big);
        plant("big-" + std::to_string(pair) + "-b", big);
    }
    // The comma operator runs scanTree for its effect and keeps the shared store that
    // DuplicateFinder takes.
    const std::shared_ptr<const scan::NodeStore> store = (scanTree(), sharedStore());

    std::atomic<bool> finished{false};
    Findings reported;
    // The test shows the callback runs even when the finder is cancelled.
    DuplicateFinder finder(store, {1, 1}, [&](Findings&& findings) {
        reported = std::move(findings);
        finished = true;
    });
    // Waits until reading has begun so the cancel lands mid-read; finished ends the wait if the
    // finder is done before any bytes are seen.
    while (finder.progress().bytesRead() == 0 && !finished) {
        std::this_thread::yield();
    }
    finder.cancel();
    // reported is read only after wait returns.
    finder.wait();
    ASSERT_TRUE(finished);
    EXPECT_FALSE(reported.completed);
    EXPECT_TRUE(reported.groups.empty());
    // A cancelled search still reports the bytes it read: some, but fewer than planned.
    EXPECT_GT(reported.bytesRead, 0u);
    EXPECT_LT(reported.bytesRead, finder.progress().bytesToRead());
}

}  // namespace
}  // namespace duplicates::testing
