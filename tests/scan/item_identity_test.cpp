// Which item stands at a place of a scanned tree: what a scan recorded against what the disk
// shows, through real folders, and the comparison as a table.

#include "scan/item_identity.h"
#include "scan/file_id_set.h"

#include "scan_fixture.h"

#include <gtest/gtest.h>

#include <unordered_map>

namespace scan::testing {
namespace {

// Each case pairs what a scan recorded with what the disk shows; the table requires a zero volume
// or file identifier before, a zero time now, a folder's length and an unknown link state to be
// passed over, while either side not found or any known field that differs means another item.
TEST(SameItem, EveryKnownFieldMustAgree) {
    ItemIdentity file;
    file.found = true;
    file.volume = 7;
    file.fileId = 42;
    file.length = 100;
    file.modified = 1'700'000'000;
    // The folder keeps the file's volume and identifier, so "a folder now" differs from the file
    // only in the folder flag, length and time.
    ItemIdentity folder = file;
    folder.folder = true;
    folder.length = 0;
    folder.modified = 0;
    // Takes the identity by value and returns the changed copy, so each case alters one field
    // while `file` and `folder` stay as they are.
    const auto with = [](ItemIdentity identity, auto change) {
        change(identity);
        return identity;
    };
    const struct {
        const char* name;
        ItemIdentity before;
        ItemIdentity now;
        bool same;
    } cases[] = {
        {"the same file", file, file, true},
        {"nothing there now", file, ItemIdentity{}, false},
        {"nothing recorded", ItemIdentity{}, file, false},
        {"another file", file, with(file, [](ItemIdentity& i) { i.fileId = 43; }), false},
        {"another volume", file, with(file, [](ItemIdentity& i) { i.volume = 8; }), false},
        {"grown", file, with(file, [](ItemIdentity& i) { i.length = 101; }), false},
        {"written since, same length", file, with(file, [](ItemIdentity& i) { i.modified += 1; }),
         false},
        {"time unknown now", file, with(file, [](ItemIdentity& i) { i.modified = 0; }), true},
        {"a folder now", file, folder, false},
        {"a link now", folder, with(folder, [](ItemIdentity& i) { i.link = true; }), false},
        {"identifier unknown before", with(file, [](ItemIdentity& i) { i.fileId = 0; }), file,
         true},
        {"volume unknown before", with(file, [](ItemIdentity& i) { i.volume = 0; }), file, true},
        {"a folder with other contents", folder,
         with(folder, [](ItemIdentity& i) { i.length = 5; }), true},
        {"a mount point or a link: unknown",
         with(folder, [](ItemIdentity& i) { i.linkKnown = false; }),
         with(folder, [](ItemIdentity& i) { i.link = true; }), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(sameItem(c.before, c.now), c.same);
    }
}

class ItemIdentityTest : public TempFolder {};

TEST_F(ItemIdentityTest, TheDiskAgreesWithTheScanUntilSomethingTakesTheItemsPlace) {
    // Case.txt and case.txt differ only in case; outside/a.txt has the length of tree/docs/a.txt,
    // so once the link below makes it reachable at the same place only identity fields tell them
    // apart.
    writeFile("tree/docs/a.txt", 300);
    writeFile("tree/docs/Case.txt", 10);
    writeFile("tree/docs/case.txt", 20);
    writeFile("outside/a.txt", 300);
    Scanner scanner{ScanOptions{}};
    scanner.scan(rootText() + u"/tree");
    const NodeStore& store = scanner.store();
    // Keyed by bare name, enough here since every name in the tree is distinct; row 0 is left out.
    std::unordered_map<std::u16string, NodeId> rows;
    for (NodeId row = 1; row < store.publishedCount(); ++row) {
        rows[store.nameOf(row)] = row;
    }
    // Looks the item up again from the scan's long root path through the names below it, so each
    // call reads the disk as it stands at that moment.
    const auto onDisk = [&](NodeId row) {
        return identityBelow(scanner.longRootPath(), namesBelowRoot(store, row));
    };
    EXPECT_EQ(namesBelowRoot(store, rows[u"a.txt"]),
              (std::vector<std::u16string>{u"docs", u"a.txt"}));
    // A system that finds names without regard to case keeps only one of the two.
    const bool bothCases = rows.contains(u"Case.txt") && rows.contains(u"case.txt");
    for (const char16_t* name : {u"docs", u"a.txt", u"Case.txt", u"case.txt"}) {
        SCOPED_TRACE(base::toUtf8(name));
        if (!rows.contains(name)) {
            continue;
        }
        EXPECT_TRUE(
            sameItem(scannedIdentity(store, scanner.fileIds(), rows[name]), onDisk(rows[name])));
    }
    // Taken before anything changes, so it still holds the identity from before the write below.
    const ItemIdentity chosen = onDisk(rows[u"a.txt"]);
    if (bothCases) {
        fs::remove(root_ / "tree/docs/Case.txt");
        // A system that looks names up without regard to case may find the sibling at the
        // place; it is never taken for the item.
        EXPECT_FALSE(sameItem(scannedIdentity(store, scanner.fileIds(), rows[u"Case.txt"]),
                              onDisk(rows[u"Case.txt"])));
    }
    // Written again with the same length: no longer the contents that were scanned or chosen.
    const fs::path aText = root_ / "tree/docs/a.txt";
    // Moves the write time an hour on without touching the length, so only the time differs, as in
    // the table's same-length case.
    fs::last_write_time(aText, fs::last_write_time(aText) + std::chrono::hours(1));
    EXPECT_FALSE(sameItem(scannedIdentity(store, scanner.fileIds(), rows[u"a.txt"]),
                          onDisk(rows[u"a.txt"])));
    EXPECT_FALSE(sameItem(chosen, onDisk(rows[u"a.txt"])));
    // A folder link to outside now stands where docs was, so docs/a.txt leads to outside/a.txt of
    // the same length.
    fs::rename(root_ / "tree/docs", root_ / "tree/docs-old");
    std::error_code linkError;
    fs::create_directory_symlink(root_ / "outside", root_ / "tree/docs", linkError);
    if (linkError) {
        GTEST_SKIP() << "this system does not let the test make a folder link";
    }
    EXPECT_FALSE(onDisk(rows[u"a.txt"]).found) << "never through a link above it";
    EXPECT_FALSE(onDisk(rows[u"docs"]).folder && !onDisk(rows[u"docs"]).link);
    EXPECT_FALSE(sameItem(chosen, onDisk(rows[u"a.txt"])));
    // An empty list of names must not report a found item either.
    EXPECT_FALSE(identityBelow(scanner.longRootPath(), {}).found);
}

}  // namespace
}  // namespace scan::testing
