// Searches on worker threads: the same rows for any number of workers, an early and single end
// when cancelled, nothing published after the start, and nothing a removal or refresh took away.

#include "find/search.h"
#include "find_store.h"
#include "scan/removal.h"
#include "scan/scanner.h"

#include "file_contents.h"
#include "temporary_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <filesystem>
#include <mutex>

namespace find {
namespace {

using testing::fileItem;
using testing::folderItem;

// Builds a wildcard matcher; std::get throws if the pattern does not compile.
Matcher matcherFor(std::u16string pattern) {
    Query query;
    query.pattern = std::move(pattern);
    return std::get<Matcher>(Matcher::create(query));
}

// `folders` folders of `files` files each under the root; every file's name ends in .txt and
// every third one's in .dat as well; one folder in ten is removed, one in seven is listed
// anew with a single file, so that the first listing's rows are cut off.
std::shared_ptr<scan::NodeStore> wideStore(std::uint32_t folders, std::uint32_t files) {
    // The root is row 0. The folders are appended first, at first to first + folders - 1, and each
    // folder's files after all of them.
    testing::StoreBuilder builder;
    std::vector<testing::Item> top;
    for (std::uint32_t f = 0; f < folders; ++f) {
        // Names cycle through a to z, so they repeat; rows are told apart only by their numbers.
        top.push_back(
            folderItem(u"folder" + std::u16string(1, static_cast<char16_t>(u'a' + f % 26))));
    }
    const scan::NodeId first = builder.addChildren(0, top);
    for (std::uint32_t f = 0; f < folders; ++f) {
        std::vector<testing::Item> items;
        for (std::uint32_t i = 0; i < files; ++i) {
            // Each file's size is its index. Indices with i % 3 == 0 get "file.dat.txt": with 400
            // files, that is 134 per folder.
            items.push_back(fileItem(i % 3 == 0 ? u"file.dat.txt" : u"file.txt", i));
        }
        builder.addChildren(first + f, items);
    }
    // Because of the else, a folder such as 33 (33 % 10 == 3 and 33 % 7 == 5) is only removed,
    // never listed anew.
    for (std::uint32_t f = 0; f < folders; ++f) {
        if (f % 10 == 3) {
            builder.remove(first + f);
        } else if (f % 7 == 5) {
            // The folder now points at one new row. Its 400 earlier rows stay in the store with
            // this folder as their parent, and the matcher would still take them.
            builder.addChildren(first + f, {fileItem(u"listed anew.txt")});
        }
    }
    return builder.publish();
}

// What a search must find: every row the matcher takes that is still in the tree.
std::vector<scan::NodeId> expectedRows(const scan::NodeStore& store, const Matcher& matcher) {
    std::vector<scan::NodeId> rows;
    for (scan::NodeId row = 1; row < store.publishedCount(); ++row) {
        // The matcher alone would also take the files of removed folders and the rows cut off by a
        // refresh; isAttached is the filter the search is expected to agree with.
        if (matcher.matches(store, row) && scan::isAttached(store, row)) {
            rows.push_back(row);
        }
    }
    return rows;
}

TEST(Search, AnyNumberOfWorkersFindsTheSameRows) {
    const auto store = wideStore(300, 400);
    // "*.dat.*" takes only the file.dat.txt rows, "anew" only the rows added by the refreshes, and
    // "" every row.
    for (const char16_t* pattern : {u"*.dat.*", u"anew", u""}) {
        // Narrows each UTF-16 unit to a char, which is enough for these ASCII patterns.
        SCOPED_TRACE(std::string(pattern, pattern + std::char_traits<char16_t>::length(pattern)));
        const Matcher matcher = matcherFor(pattern);
        const std::vector<scan::NodeId> expected = expectedRows(*store, matcher);
        // Guards against two empty lists agreeing by accident.
        ASSERT_FALSE(expected.empty());
        for (unsigned threads = 1; threads <= 4; ++threads) {
            SCOPED_TRACE(threads);
            std::vector<scan::NodeId> found;
            bool batchesInOrder = true;
            bool batchesSmall = true;
            int finished = 0;
            Search search(
                store, matcher,
                [&](std::vector<scan::NodeId>&& rows) {
                    // Each batch must be ascending and at most kBatchRows long. Batches from
                    // different workers may interleave, which is why found is sorted before it is
                    // compared.
                    batchesInOrder = batchesInOrder && std::is_sorted(rows.begin(), rows.end());
                    batchesSmall = batchesSmall && rows.size() <= Search::kBatchRows;
                    // A batch after the end callback has run fails here.
                    EXPECT_EQ(finished, 0) << "a batch after the end";
                    found.insert(found.end(), rows.begin(), rows.end());
                },
                [&](bool completed) {
                    EXPECT_TRUE(completed);
                    ++finished;
                },
                threads);
            // After wait returns, the end callback must have run exactly once, reporting
            // completion.
            search.wait();
            EXPECT_EQ(finished, 1);
            EXPECT_TRUE(batchesInOrder);
            EXPECT_TRUE(batchesSmall);
            std::sort(found.begin(), found.end());
            EXPECT_EQ(found, expected);
            // findAll, the blocking form, must return the same sorted rows.
            EXPECT_EQ(findAll(store, matcher, threads), expected);
        }
    }
}

TEST(Search, CancelStopsEarlyAndEndsOnce) {
    const auto store = wideStore(200, 5000);
    const Matcher everything = matcherFor(u"");
    for (unsigned threads : {1u, 3u}) {
        SCOPED_TRACE(threads);
        std::atomic<std::uint64_t> delivered{0};
        std::atomic<int> finished{0};
        std::atomic<bool> completed{true};
        // Workers may deliver a batch before `running` is set. The test holds startLock through
        // construction, so the first batch callback blocks until `running` points at the search.
        Search* running = nullptr;
        std::mutex startLock;
        {
            std::unique_lock start(startLock);
            Search search(
                store, everything,
                [&](std::vector<scan::NodeId>&& rows) {
                    delivered += rows.size();
                    std::lock_guard started(startLock);
                    // The first batch cancels the search from inside a worker's callback.
                    running->cancel();
                },
                [&](bool done) {
                    completed = done;
                    ++finished;
                },
                threads);
            running = &search;
            start.unlock();
            search.wait();
            // A cancel after the end must not cause a second end call.
            search.cancel();
        }
        EXPECT_EQ(finished.load(), 1);
        EXPECT_FALSE(completed.load());
        EXPECT_GT(delivered.load(), 0u);
        // Each worker stops only after the chunk it was searching, so at most one chunk per worker
        // is delivered.
        EXPECT_LE(delivered.load(), threads * Search::kChunkRows)
            << "each worker ends the rows it was searching, and no more";
    }

    // Cancelled before a row is seen, and ended by the destructor alone.
    for (bool waitFirst : {true, false}) {
        // waitFirst chooses whether the search ends through wait or through its destructor alone.
        int finished = 0;
        std::uint64_t delivered = 0;
        {
            Search search(
                store, everything,
                [&](std::vector<scan::NodeId>&& rows) { delivered += rows.size(); },
                [&](bool done) {
                    // Cancelled right after the start, the search may still report completion only
                    // if it delivered its rows; a completed end with fewer than 100,000 of the
                    // store's million rows delivered fails.
                    EXPECT_FALSE(done && delivered < 100'000);
                    ++finished;
                },
                2);
            search.cancel();
            if (waitFirst) {
                search.wait();
            }
        }
        // The end callback runs exactly once on either path.
        EXPECT_EQ(finished, 1);
    }
}

// A scan appends and publishes while the search runs: the search keeps to what it saw at first.
TEST(Search, RowsPublishedAfterTheStartAreNotSeen) {
    testing::StoreBuilder builder;
    std::vector<testing::Item> items(50'000, fileItem(u"old.txt"));
    items.push_back(folderItem(u"listed later"));
    // With first at 1, the 50,000 files take rows 1 to 50,000, and the folder takes row 50,001,
    // which is `later`.
    const scan::NodeId first = builder.addChildren(0, items);
    const scan::NodeId later = first + 50'000;
    const auto store = builder.publish();
    const std::uint64_t published = store->publishedCount();

    std::mutex lock;
    std::condition_variable appended;
    bool released = false;
    std::vector<scan::NodeId> found;
    // The batch callback blocks until `released`, which holds the search inside its first batch
    // while the test appends and publishes.
    Search search(
        store, matcherFor(u"*.txt"),
        [&](std::vector<scan::NodeId>&& rows) {
            std::unique_lock guard(lock);
            appended.wait(guard, [&] { return released; });
            found.insert(found.end(), rows.begin(), rows.end());
        },
        nullptr, 1);
    // The search's range was fixed at construction: it equals the count published before it
    // started.
    EXPECT_EQ(search.rowsSearched(), published);
    // 70,000 new rows that also match *.txt, appended after every published row and then
    // published.
    builder.addChildren(later, std::vector<testing::Item>(70'000, fileItem(u"new.txt")));
    builder.publish();
    {
        std::lock_guard guard(lock);
        released = true;
    }
    appended.notify_all();
    search.wait();
    ASSERT_FALSE(found.empty());
    // No row at or beyond the count published at the start was delivered, even though the new rows
    // match.
    EXPECT_LT(*std::max_element(found.begin(), found.end()), published);
}

namespace fs = std::filesystem;

// Returns the first attached row whose path ends in "/relative", or kNoNode if there is none; each
// call is a linear scan over all rows.
scan::NodeId rowAt(const scan::NodeStore& store, const std::u16string& relative) {
    for (scan::NodeId row = 1; row < store.publishedCount(); ++row) {
        const std::u16string path = store.pathOf(row, u'/');
        if (path.ends_with(u"/" + relative) && scan::isAttached(store, row)) {
            return row;
        }
    }
    return scan::kNoNode;
}

// The scanner's own removals and refreshes, on a real folder.
TEST(Search, RowsRemovedOrCutOffByARefreshAreNotFound) {
    support::TemporaryFolder folder("find");
    for (const char* name : {"keep.txt", "gone.txt", "a/x.txt", "a/deeper/y.txt", "b/y.txt",
                             "c/z.txt", "c/d/old.txt"}) {
        support::writeFile(folder / name, 10);
    }
    scan::Scanner scanner(scan::ScanOptions{});
    const std::u16string root = folder.path().u16string();
    scanner.scan(root);
    const scan::NodeStore& store = scanner.store();
    // Removing a takes x.txt and deeper/y.txt out of the tree with it; b/y.txt stays.
    scan::removeNode(scanner, rowAt(store, u"a"));
    scan::removeNode(scanner, rowAt(store, u"gone.txt"));
    // c's row is looked up before the refresh. On disk, c is then replaced by a folder holding
    // only w.txt, and emptying and walking the folder cuts off z.txt and d/old.txt.
    const scan::NodeId c = rowAt(store, u"c");
    fs::remove_all(folder / "c");
    support::writeFile(folder / "c" / "w.txt", 5);
    scan::emptyFolder(scanner, c);
    scanner.walk(c);

    std::vector<std::u16string> paths;
    for (const scan::NodeId row : findAll(scanner.sharedStore(), matcherFor(u"*.txt"), 2)) {
        // pathOf starts with the root's name, so its length is stripped, leaving each path
        // relative and beginning with '/'.
        paths.push_back(store.pathOf(row, u'/').substr(store.nameOf(0).size()));
    }
    std::sort(paths.begin(), paths.end());
    // The only matches left are the kept file, b's file, and the file the refresh listed.
    EXPECT_EQ(paths, (std::vector<std::u16string>{u"/b/y.txt", u"/c/w.txt", u"/keep.txt"}));
}

}  // namespace
}  // namespace find
