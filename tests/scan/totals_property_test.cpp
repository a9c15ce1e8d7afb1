// A scan kept up to date by folder refreshes, removals and restorations must describe the tree
// exactly as a fresh scan of it does. Random trees with hard links (within and across folders),
// symbolic links, unreadable folders and, where possible, a folder on another device are changed
// on disk and in the scan step by step, and after every step the kept scan is compared with a
// fresh scan of the same tree with the removed nodes moved out of it.
//
// The seeds are fixed so that every run repeats the same steps; a failure names its seed and the
// steps that led to it. ROZOVIZOV_TOTALS_SEED=<n> runs that one seed instead.

#include "scan_fixture.h"
#include "scan_restrictions.h"
#include "temporary_folder.h"

#include "scan/measures.h"
#include "scan/removal.h"
#include "scan/scan_controller.h"
#include "scan/status_text.h"

#include <condition_variable>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iostream>
#include <map>
#include <mutex>
#include <random>
#include <sstream>

namespace scan::testing {
namespace {

// Counts scanEnded calls under a mutex so a Session can wait for the end of the work it just
// started. Ticking is ignored because nothing here shows progress.
class EndNotifier : public ScanNotifier {
  public:
    void scanEnded(std::uint32_t) override {
        std::lock_guard guard(lock_);
        ++ended_;
        changed_.notify_all();
    }
    void startTicking() override {}
    void stopTicking() override {}
    int ended() {
        std::lock_guard guard(lock_);
        return ended_;
    }
    // Blocks until at least `count` ends have been seen, or 120 seconds pass. It returns false on
    // timeout, which Session turns into a failed assertion.
    bool waitFor(int count) {
        std::unique_lock guard(lock_);
        return changed_.wait_for(guard, std::chrono::seconds(120), [&] { return ended_ >= count; });
    }

  private:
    std::mutex lock_;
    std::condition_variable changed_;
    int ended_ = 0;
};

// The cut-offs and the previous scan every scan of one run uses, so that two scans made at
// different moments measure alike.
struct Cutoffs {
    std::uint32_t month = 0;
    std::uint32_t halfYear = 0;
    std::uint32_t previousScan = 0;
};

// A scan controller and a way to wait for the end of its work. Scans run with several listing
// threads, so which name of a hard-linked file a scan counts varies from run to run.
class Session {
  public:
    // The adjuster runs on the options of every scan this controller starts. It fixes three
    // listing threads and copies in the run's cut-offs. With hasPreviousScan set, the
    // since-last-scan measure is taken against previousScan.
    explicit Session(const Cutoffs& cutoffs) {
        controller_.setNotifier(&notifier_);
        controller_.setOptionsAdjuster([cutoffs](ScanOptions& options) {
            options.threads = 3;
            options.monthCutoff = cutoffs.month;
            options.halfYearCutoff = cutoffs.halfYear;
            options.previousScan = cutoffs.previousScan;
            options.hasPreviousScan = true;
        });
    }
    // The end count is read before the scan starts, so waiting for ended + 1 waits for this scan
    // and not an earlier one. The guard stays alive until that end is seen. A failed ASSERT only
    // returns from this function, so callers check HasFatalFailure.
    void scan(const std::u16string& root) {
        const int ended = notifier_.ended();
        const ScanningAsOrdinaryUser lowered;
        controller_.startScan(root);
        ASSERT_TRUE(notifier_.waitFor(ended + 1));
    }
    // Same pattern as scan: note the end count first, then wait for exactly one more end.
    void refresh(NodeId folder) {
        const int ended = notifier_.ended();
        const ScanningAsOrdinaryUser lowered;
        controller_.refreshFolder(folder);
        ASSERT_TRUE(notifier_.waitFor(ended + 1));
    }
    Scanner& scanner() const { return *controller_.scanner(); }
    const ScanController& controller() const { return controller_; }

  private:
    EndNotifier notifier_;
    ScanController controller_;
};

enum class EntryType { File, Folder, Symlink };

// One name in the test's model of the tree. A locked folder is made unreadable through locks_, and
// a mount entry has another device mounted on it.
struct Entry {
    EntryType type = EntryType::File;
    int identity = 0;  // files: names with the same identity are links of one file
    bool locked = false;
    bool mount = false;
};

// A strict descendant test: isBelow("a/b", "a") is true, while isBelow("a", "a") and isBelow("ab",
// "a") are false, because the character after the prefix must be '/'. The empty folder is the
// root, with every non-empty path below it.
bool isBelow(const std::string& path, const std::string& folder) {
    return folder.empty()
               ? !path.empty()
               : path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
                     path[folder.size()] == '/';
}

// True when the two paths are the same or one lies inside the other. Removals use it so that
// pending removals never overlap.
bool related(const std::string& a, const std::string& b) {
    return a == b || isBelow(a, b) || isBelow(b, a);
}

std::string join(const std::string& folder, const std::string& name) {
    return folder.empty() ? name : folder + "/" + name;
}

// The live rows of a scan by their path below the root ("" is the root).
std::map<std::string, NodeId> livePaths(const Scanner& scanner) {
    // Reading against one published count gives a consistent snapshot of the rows.
    const NodeStore& store = scanner.store();
    const std::uint64_t published = store.publishedCount();
    // Row 0 is the root.
    std::map<std::string, NodeId> paths{{"", 0}};
    // Depth-first walk. A row flagged removed is skipped, and its children are never pushed, so
    // its whole subtree drops out.
    std::vector<std::pair<NodeId, std::string>> stack{{0, ""}};
    while (!stack.empty()) {
        const auto [folder, path] = stack.back();
        stack.pop_back();
        const ChildRange children = publishedChildren(store, folder, published);
        for (NodeId row = children.begin; row < children.end; ++row) {
            if (store.hasFlag(row, FlagRemoved)) {
                continue;
            }
            const std::string child = join(path, base::toUtf8(store.nameOf(row)));
            paths.emplace(child, row);
            if (store.hasFlag(row, FlagFolder)) {
                stack.emplace_back(row, child);
            }
        }
    }
    return paths;
}

// The six quantities each row carries. The defaulted == compares all of them, so any one mismatch
// fails a check.
struct Values {
    std::uint64_t size = 0, allocated = 0, files = 0, month = 0, halfYear = 0, sinceScan = 0;
    bool operator==(const Values&) const = default;
};

Values valuesOf(const NodeStore& store, NodeId row) {
    return {store.size.get(row),       store.allocated.get(row),     store.fileCount.get(row),
            store.addedMonth.get(row), store.addedHalfYear.get(row), store.addedSinceScan.get(row)};
}

Values& operator+=(Values& sum, const Values& more) {
    sum.size += more.size;
    sum.allocated += more.allocated;
    sum.files += more.files;
    sum.month += more.month;
    sum.halfYear += more.halfYear;
    sum.sinceScan += more.sinceScan;
    return sum;
}

std::ostream& operator<<(std::ostream& out, const Values& v) {
    return out << "{size " << v.size << ", allocated " << v.allocated << ", files " << v.files
               << ", added " << v.month << "/" << v.halfYear << "/" << v.sinceScan << "}";
}

// Elapsed time is zeroed so two scans that took different times give the same line.
std::u16string statusLine(const ScanController& controller, Measure measure) {
    scan::StatusFacts facts = scan::statusFactsOf(controller, measure);
    facts.elapsedSeconds = 0;
    return scan::statusText(facts);
}

// Keeps a model of the tree on disk in entries_, keyed by path below the root. The map is ordered,
// and a path sorts before every longer path that begins with it, so parents come before their
// children.
class TotalsProperty : public TempFolder {
  protected:
    // Capabilities are probed in a scratch folder, which is then deleted so it never appears in a
    // scanned tree.
    void SetUp() override {
        TempFolder::SetUp();
        fs::create_directories(root_ / "probe");
        std::string why;
        canLock_ = locks_.available(root_ / "probe", why);
        if (!canLock_) {
            std::cout << "[ note ] no unreadable folders in these trees: " << why << "\n";
        }
        canSymlink_ = makeSymbolicLink("nowhere", root_ / "probe" / "link", why);
        if (!canSymlink_) {
            std::cout << "[ note ] no symbolic links in these trees: " << why << "\n";
        }
        fs::remove_all(root_ / "probe");
        // When creation times cannot be relied on, timesMove_ is set and run leaves the cut-offs
        // at zero.
        if (creationTimesMove(why)) {
            timesMove_ = true;
            std::cout << "[ note ] creation times are compared only for being known, and every "
                         "dated file counts as added: "
                      << why << "\n";
        }
    }
    // Every model path is unlocked and every mount is detached before TempFolder removes the root.
    void TearDown() override {
        for (const auto& [path, entry] : entries_) {
            locks_.unlock(at(path));
            if (entry.mount) {
                unmountOtherDevice(at(path));
            }
        }
        TempFolder::TearDown();
    }

    // The empty path maps to the root itself.
    fs::path at(const std::string& path) const { return path.empty() ? root_ : root_ / path; }

    // --- The tree on disk, and the model of it the checks rely on.

    std::string newName(const char* prefix, bool extension) {
        // The empty extension gives names without one. The counter makes every name unique within
        // a run, for example "f7.jpg".
        static const char* const kExtensions[] = {".txt", ".jpg", ".mkv", ".pdf", "", ".bin"};
        return prefix + std::to_string(++names_) +
               (extension ? kExtensions[random_() % std::size(kExtensions)] : "");
    }
    // Paths come out in map order, so a given seed always sees the same list.
    template <class Pick>
    std::vector<std::string> pathsWhere(Pick pick) const {
        std::vector<std::string> paths;
        for (const auto& [path, entry] : entries_) {
            if (pick(path, entry)) {
                paths.push_back(path);
            }
        }
        return paths;
    }
    // The list must not be empty, since the pick is taken modulo its size.
    std::string anyOf(const std::vector<std::string>& paths) {
        return paths[random_() % paths.size()];
    }
    // A folder to add to: `top` or a folder below it, never a mount point.
    std::string folderAtOrBelow(const std::string& top) {
        // Mount points are left out so nothing is written onto the other device.
        std::vector<std::string> folders = pathsWhere([&](const std::string& path, const Entry& e) {
            return e.type == EntryType::Folder && !e.mount && isBelow(path, top);
        });
        // Adding top means the list is never empty.
        folders.push_back(top);
        return anyOf(folders);
    }
    // True for a mount point or any folder holding one. Such paths are never deleted from disk.
    bool holdsMount(const std::string& path) const {
        for (const auto& [other, entry] : entries_) {
            if (entry.mount && (other == path || isBelow(other, path))) {
                return true;
            }
        }
        return false;
    }

    // A size from the list plus 0 to 2 bytes, for example 4096 + 2 = 4098. Each new file gets a
    // fresh identity. The path is returned so the caller can link to it.
    std::string addFile(const std::string& folder) {
        const std::string path = join(folder, newName("f", true));
        const std::size_t sizes[] = {0, 1, 700, 4096, 5000, 20'000, 150'000};
        writeFile(path, sizes[random_() % std::size(sizes)] + random_() % 3);
        entries_[path] = {EntryType::File, ++identities_};
        log_ << "  file " << path << "\n";
        return path;
    }
    void addFolder(const std::string& folder) {
        const std::string path = join(folder, newName("d", false));
        fs::create_directory(at(path));
        entries_[path] = {EntryType::Folder};
        log_ << "  folder " << path << "\n";
    }
    // A hard link shares the target's identity, so the model knows which names belong to one file.
    void addLink(const std::string& folder, const std::string& target) {
        const std::string path = join(folder, newName("l", true));
        fs::create_hard_link(at(target), at(path));
        entries_[path] = {EntryType::File, entries_[target].identity};
        log_ << "  link " << path << " -> " << target << "\n";
    }
    // The name is replaced by a link to another file. Any other names of its old file keep their
    // old identity.
    void relink(const std::string& path, const std::string& target) {
        fs::remove(at(path));
        fs::create_hard_link(at(target), at(path));
        entries_[path].identity = entries_[target].identity;
        log_ << "  relink " << path << " -> " << target << "\n";
    }
    // Each target lies under "nowhere/" and is distinct per link.
    void addSymlink(const std::string& folder) {
        const std::string path = join(folder, newName("s", false));
        std::string why;
        ASSERT_TRUE(makeSymbolicLink("nowhere/" + path, at(path), why)) << why;
        entries_[path] = {EntryType::Symlink};
        log_ << "  symlink " << path << "\n";
    }
    // Drops the path and everything below it from the model, matching remove_all on disk.
    void removeFromDisk(const std::string& path) {
        fs::remove_all(at(path));
        std::erase_if(entries_, [&](const auto& item) {
            return item.first == path || isBelow(item.first, path);
        });
        log_ << "  delete " << path << "\n";
    }

    // Locked folders are unlocked while the test works in the tree, deepest last, and locked
    // again deepest first, since a locked folder keeps even its owner from locking inside it.
    void unlockAll() {
        // Map order visits parents before children.
        for (const auto& [path, entry] : entries_) {
            if (entry.locked) {
                locks_.unlock(at(path));
            }
        }
    }
    // Reverse map order locks children before their parents. Paths that are not on disk are
    // skipped, such as pending removals moved out to hold_ during freshScan.
    void lockAll() {
        for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
            if (it->second.locked && fs::exists(at(it->first))) {
                ASSERT_TRUE(locks_.lock(at(it->first))) << it->first;
            }
        }
    }

    // One change of the tree at or below `top`, which is then refreshed.
    void changeBelow(const std::string& top) {
        // Link targets come from the whole tree, so a new name below top can share a file with
        // names outside it. Relinked names come only from ownFiles, so only paths the refresh will
        // list are changed. Removable paths exclude any that hold a mount.
        const auto files = pathsWhere(
            [](const std::string&, const Entry& e) { return e.type == EntryType::File; });
        const auto ownFiles = pathsWhere([&](const std::string& path, const Entry& e) {
            return e.type == EntryType::File && isBelow(path, top);
        });
        const auto removable = pathsWhere([&](const std::string& path, const Entry&) {
            return isBelow(path, top) && !holdsMount(path);
        });
        // Eight equally likely changes: adding a file takes two of them, and the last one toggles
        // a lock. A change whose preconditions fail does nothing.
        switch (random_() % 8) {
            case 0:
            case 1:
                addFile(folderAtOrBelow(top));
                break;
            case 2:
                addFolder(folderAtOrBelow(top));
                break;
            case 3:
                if (!removable.empty()) {
                    removeFromDisk(anyOf(removable));
                }
                break;
            case 4:
                if (!files.empty()) {
                    addLink(folderAtOrBelow(top), anyOf(files));
                }
                break;
            case 5:
                // More than one file is needed for a different target to exist. Choosing a target
                // with the same identity also leaves the tree unchanged.
                if (!ownFiles.empty() && files.size() > 1) {
                    const std::string path = anyOf(ownFiles);
                    const std::string target = anyOf(files);
                    if (entries_[target].identity != entries_[path].identity) {
                        relink(path, target);
                    }
                }
                break;
            case 6:
                if (canSymlink_) {
                    addSymlink(folderAtOrBelow(top));
                }
                break;
            default:
                if (canLock_) {
                    // Often the refreshed folder itself, which then opens or fails anew.
                    const std::string folder = random_() % 2 == 0 ? top : folderAtOrBelow(top);
                    // Toggling the refreshed folder itself makes the refresh meet it newly
                    // unreadable or newly readable.
                    entries_[folder].locked = !entries_[folder].locked;
                    log_ << "  " << (entries_[folder].locked ? "lock " : "unlock ") << folder
                         << "\n";
                }
                break;
        }
    }

    void makeTree() {
        // The root is a folder entry, so checks can look it up like any other path.
        entries_[""] = {EntryType::Folder};
        for (const char* folder : {"a", "a/b", "a/b/c", "d", "e", "e/f", "m"}) {
            fs::create_directories(at(folder));
            entries_[folder] = {EntryType::Folder};
        }
        for (int i = 0; i < 4; ++i) {
            addFolder(folderAtOrBelow(""));
        }
        for (int i = 0; i < 24; ++i) {
            addFile(folderAtOrBelow(""));
        }
        for (int i = 0; i < 8; ++i) {
            const auto files = pathsWhere(
                [](const std::string&, const Entry& e) { return e.type == EntryType::File; });
            addLink(folderAtOrBelow(""), anyOf(files));
        }
        if (canSymlink_) {
            addSymlink("a");
            addSymlink("d");
        }
        // The file has names both inside e/f and in a, so one name is hidden by the lock while
        // another stays visible.
        if (canLock_) {
            // A file with a name inside the unreadable folder and one outside it.
            const std::string inside = addFile("e/f");
            addLink("e/f", inside);
            addLink("a", inside);
            entries_["e/f"].locked = true;
        }
        fs::create_directory(at("m/dev"));
        std::string why;
        // unseen.txt is written after mounting, so it lands on the other device. It has no model
        // entry, so a scan that produced a row for it would fail the check that every row is in
        // the model.
        if (mountOtherDevice(at("m/dev"), why)) {
            entries_["m/dev"] = {EntryType::Folder, 0, false, true};
            std::ofstream(at("m/dev") / "unseen.txt") << "on the other device";
        } else {
            entries_["m/dev"] = {EntryType::Folder};
            // Static, so the note is printed once per process rather than once per seed.
            static bool told = false;
            if (!told) {
                std::cout << "[ note ] no folder on another device in these trees: " << why << "\n";
                told = true;
            }
        }
        // Folders are unlocked while the tree is built and locked only at the end.
        lockAll();
    }

    // --- The comparison with a fresh scan.

    // Moves the removed nodes out of the tree, scans it afresh, and puts them back.
    void freshScan(Session& fresh) {
        // Locked folders are unlocked before anything is moved. Pending path i goes to hold_/i,
        // and the same index brings it back, so the fresh scan sees the tree without the nodes the
        // kept scan has flagged removed.
        unlockAll();
        for (std::size_t i = 0; i < pending_.size(); ++i) {
            fs::rename(at(pending_[i].path), hold_ / std::to_string(i));
        }
        lockAll();
        fresh.scan(rootText());
        unlockAll();
        for (std::size_t i = 0; i < pending_.size(); ++i) {
            fs::rename(hold_ / std::to_string(i), at(pending_[i].path));
        }
        lockAll();
    }

    // Both scans must list the same live paths. In each, the published rows minus the removed ones
    // must equal the live count, so no row is lost or left unreachable.
    void expectSameAsFreshScan(const Session& kept, const Session& fresh) {
        const Scanner& mine = kept.scanner();
        const Scanner& theirs = fresh.scanner();
        const NodeStore& store = mine.store();
        const NodeStore& reference = theirs.store();
        const std::map<std::string, NodeId> rows = livePaths(mine);
        const std::map<std::string, NodeId> referenceRows = livePaths(theirs);
        std::vector<std::string> names, referenceNames;
        for (const auto& [path, row] : rows) {
            names.push_back(path);
        }
        for (const auto& [path, row] : referenceRows) {
            referenceNames.push_back(path);
        }
        ASSERT_EQ(names, referenceNames);
        ASSERT_EQ(store.publishedCount() - mine.removedRows(), rows.size());
        ASSERT_EQ(reference.publishedCount() - theirs.removedRows(), rows.size());

        // Every row alike, but for which name of a hard-linked file carries it.
        std::map<int, std::vector<std::string>> namesOf;
        for (const auto& [path, row] : rows) {
            const NodeId other = referenceRows.at(path);
            ASSERT_EQ(store.kind.get(row), reference.kind.get(other)) << path;
            // The duplicate flag is masked because which name is the duplicate varies between
            // scans.
            ASSERT_EQ(store.flags.get(row) & ~FlagDuplicate,
                      reference.flags.get(other) & ~FlagDuplicate)
                << path;
            if (timesMove_) {
                ASSERT_EQ(store.created.get(row) != 0, reference.created.get(other) != 0) << path;
            } else {
                ASSERT_EQ(store.created.get(row), reference.created.get(other)) << path;
            }
            const auto entry = entries_.find(path);
            ASSERT_NE(entry, entries_.end()) << path << " is not in the tree the test made";
            // Model files go to namesOf. Other rows that are not folders, such as symbolic links,
            // are compared directly. Folders are checked below through their sums.
            if (entry->second.type == EntryType::File && !path.empty()) {
                namesOf[entry->second.identity].push_back(path);
            } else if (!store.hasFlag(row, FlagFolder)) {
                ASSERT_EQ(valuesOf(store, row), valuesOf(reference, other)) << path;
            }
        }
        // For each file, both scans must have exactly one carrier name, every duplicate name must
        // hold all-zero values, and the two carriers must hold equal values even if they are
        // different names.
        for (const auto& [identity, paths] : namesOf) {
            const auto carrier = [](const NodeStore& s, const std::map<std::string, NodeId>& r,
                                    const std::vector<std::string>& p) {
                std::vector<NodeId> carriers;
                for (const std::string& path : p) {
                    if (!s.hasFlag(r.at(path), FlagDuplicate)) {
                        carriers.push_back(r.at(path));
                    } else {
                        EXPECT_EQ(valuesOf(s, r.at(path)), Values{}) << path;
                    }
                }
                return carriers;
            };
            const std::vector<NodeId> mineCarry = carrier(store, rows, paths);
            const std::vector<NodeId> theirsCarry = carrier(reference, referenceRows, paths);
            ASSERT_EQ(mineCarry.size(), 1u)
                << "names of one file: " << paths.front() << " and " << paths.size() - 1 << " more";
            ASSERT_EQ(theirsCarry.size(), 1u) << paths.front();
            ASSERT_EQ(valuesOf(store, mineCarry[0]), valuesOf(reference, theirsCarry[0]))
                << paths.front();
        }

        // Every folder holds the sums of its live children, and the root those of a fresh scan.
        for (const auto& [path, row] : rows) {
            if (!store.hasFlag(row, FlagFolder)) {
                continue;
            }
            Values sum;
            const ChildRange children = publishedChildren(store, row, store.publishedCount());
            for (NodeId child = children.begin; child < children.end; ++child) {
                if (!store.hasFlag(child, FlagRemoved)) {
                    sum += valuesOf(store, child);
                }
            }
            ASSERT_EQ(valuesOf(store, row), sum) << "folder " << path;
        }
        // The root must also match the fresh scan for each of the four measures, both as logical
        // and as physical values.
        ASSERT_EQ(valuesOf(store, 0), valuesOf(reference, 0));
        for (Measure measure = 0; measure < 4; ++measure) {
            for (const bool physical : {false, true}) {
                ASSERT_EQ(measureValue(store, 0, measure, physical),
                          measureValue(reference, 0, measure, physical));
            }
        }

        // The per-kind totals are those of the rows that carry their files.
        KindTotals expected(mine.kindTotals().size());
        for (const auto& [path, row] : rows) {
            if (!store.hasFlag(row, FlagFolder) && !store.hasFlag(row, FlagDuplicate)) {
                expected.add(store.kind.get(row), +1, store.allocated.get(row), store.size.get(row),
                             store.addedMonth.get(row), store.addedHalfYear.get(row),
                             store.addedSinceScan.get(row));
            }
        }
        // Every measure and both logical settings must give the same ordered list of kinds, values
        // and file counts.
        for (Measure measure = 0; measure < 4; ++measure) {
            for (const bool logical : {false, true}) {
                const auto actual = kindTotals(mine.kindTotals(), measure, logical);
                const auto wanted = kindTotals(expected, measure, logical);
                ASSERT_EQ(actual.size(), wanted.size());
                for (std::size_t i = 0; i < actual.size(); ++i) {
                    ASSERT_EQ(actual[i].kind, wanted[i].kind);
                    ASSERT_EQ(actual[i].value, wanted[i].value) << "kind " << actual[i].kind;
                    ASSERT_EQ(actual[i].files, wanted[i].files) << "kind " << actual[i].kind;
                }
            }
        }

        // The scan counters, and the number of files known by identity, must agree with a fresh
        // scan.
        const ScanCounters& a = mine.counters();
        const ScanCounters& b = theirs.counters();
        ASSERT_EQ(a.files.get(), b.files.get());
        ASSERT_EQ(a.folders.get(), b.folders.get());
        ASSERT_EQ(a.unreadable.get(), b.unreadable.get());
        ASSERT_EQ(a.duplicateLinks.get(), b.duplicateLinks.get());
        ASSERT_EQ(a.duplicateBytes.get(), b.duplicateBytes.get());
        ASSERT_EQ(a.datedItems.get(), b.datedItems.get());
        ASSERT_EQ(mine.fileIds().size(), theirs.fileIds().size()) << "files known by identity";
        // The status line counts every folder row in the tree, mount points and folder links
        // included, and every file once.
        std::int64_t folderRows = 0;
        for (const auto& [path, row] : rows) {
            // A bool flag adds 0 or 1.
            folderRows += store.hasFlag(row, FlagFolder);
        }
        const scan::StatusFacts facts = scan::statusFactsOf(kept.controller(), 0);
        ASSERT_EQ(facts.folders, folderRows);
        ASSERT_EQ(facts.files, static_cast<std::int64_t>(store.fileCount.get(0)));
        // For every measure, the full status lines of both scans must be the same text.
        for (Measure measure = 0; measure < 4; ++measure) {
            ASSERT_EQ(base::toUtf8(statusLine(kept.controller(), measure)),
                      base::toUtf8(statusLine(fresh.controller(), measure)));
        }
    }

    // A new Session for every check, so the reference never carries earlier state. If freshScan
    // hit a fatal failure, the comparison is skipped.
    void check(const Session& kept, const Cutoffs& cutoffs) {
        Session fresh(cutoffs);
        freshScan(fresh);
        if (!HasFatalFailure()) {
            expectSameAsFreshScan(kept, fresh);
        }
    }

    // --- One run of random steps.

    struct Pending {
        // The record removeNode returned, kept so the removal can be restored later.
        std::string path;
        RemovalRecord record;
    };

    void run(unsigned seed) {
        random_.seed(seed);
        // The log is cleared so a failure shows only this seed's steps.
        log_.str("");
        makeTree();
        Cutoffs cutoffs;
        if (!timesMove_) {
            // Files made from here on are newer than the cut-offs, the tree made above is older.
            const std::time_t made = std::time(nullptr);
            while (std::time(nullptr) == made) {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            cutoffs.halfYear = static_cast<std::uint32_t>(made + 1);
            cutoffs.month = cutoffs.halfYear;
            cutoffs.previousScan = cutoffs.halfYear + 1;
        }

        Session kept(cutoffs);
        log_ << "scan\n";
        kept.scan(rootText());
        check(kept, cutoffs);
        std::vector<RemovalRecord> stale;
        // Forty steps per seed, stopping at the first failure.
        for (int step = 0; step < 40 && !HasFailure(); ++step) {
            const std::map<std::string, NodeId> rows = livePaths(kept.scanner());
            const NodeStore& store = kept.scanner().store();
            // Out of 20: choices 0 to 8 refresh a folder, and 0 and 1 do so with no change.
            // Choices 9 to 14 remove a node, 15 to 18 restore a pending removal, and 19 restores a
            // stale record, or a pending one if there is no stale record.
            const unsigned choice = random_() % 20;
            if (choice < 9) {
                std::vector<std::string> folders;
                for (const auto& [path, row] : rows) {
                    // Rows flagged unfollowed are never offered for refresh.
                    if (store.hasFlag(row, FlagFolder) && !store.hasFlag(row, FlagUnfollowed)) {
                        folders.push_back(path);
                    }
                }
                const std::string folder = anyOf(folders);
                const unsigned changes = choice < 2 ? 0 : 1 + random_() % 4;
                log_ << "refresh '" << folder << "' after " << changes << " changes\n";
                unlockAll();
                for (unsigned i = 0; i < changes; ++i) {
                    changeBelow(folder);
                }
                lockAll();
                // A refresh lists the folder anew, so what was removed below it is back.
                std::erase_if(pending_, [&](const Pending& item) {
                    if (isBelow(item.path, folder)) {
                        stale.push_back(item.record);
                        return true;
                    }
                    return false;
                });
                // The folder's row id is the one read before the changes were made.
                kept.refresh(rows.at(folder));
            } else if (choice < 15) {
                std::vector<std::string> candidates;
                for (const auto& [path, row] : rows) {
                    // Candidates must not equal, contain or lie inside any pending removal. The
                    // root and mount points are never removed.
                    const bool clear =
                        std::none_of(pending_.begin(), pending_.end(),
                                     [&](const Pending& p) { return related(p.path, path); });
                    const auto entry = entries_.find(path);
                    if (!path.empty() && clear && entry != entries_.end() && !entry->second.mount) {
                        candidates.push_back(path);
                    }
                }
                if (candidates.empty()) {
                    continue;
                }
                const std::string path = anyOf(candidates);
                log_ << "remove '" << path << "'\n";
                // The record must be valid, since a later restore relies on it.
                const RemovalRecord record = removeNode(kept.scanner(), rows.at(path));
                ASSERT_TRUE(record.valid) << path;
                pending_.push_back({path, record});
            } else if (choice < 19 || stale.empty()) {
                if (pending_.empty()) {
                    continue;
                }
                const std::size_t index = random_() % pending_.size();
                log_ << "restore '" << pending_[index].path << "'\n";
                restoreNode(kept.scanner(), pending_[index].record);
                pending_.erase(pending_.begin() + static_cast<std::ptrdiff_t>(index));
            } else {
                log_ << "restore a record a refresh made stale\n";
                // A stale record stays in its list and can be restored more than once.
                restoreNode(kept.scanner(), stale[random_() % stale.size()]);
            }
            check(kept, cutoffs);
        }
    }

    LockedFolders locks_;
    bool canLock_ = false;
    bool canSymlink_ = false;
    bool timesMove_ = false;
    // Removed nodes are parked here during freshScan, outside the scanned root.
    support::TemporaryFolder hold_{"hold"};
    std::map<std::string, Entry> entries_;
    std::vector<Pending> pending_;
    // Seeded at the start of each run, so every random choice repeats for a given seed.
    std::mt19937 random_;
    int names_ = 0;
    int identities_ = 0;
    std::ostringstream log_;
};

// The variable is read as a base-10 number, and a value that is not a number parses as 0.
std::vector<unsigned> seeds() {
    if (const char* chosen = std::getenv("ROZOVIZOV_TOTALS_SEED")) {
        return {static_cast<unsigned>(std::strtoul(chosen, nullptr, 10))};
    }
    return {1, 2, 3, 4, 5, 6};
}

TEST_F(TotalsProperty, RefreshesRemovalsAndRestorationsLeaveTheTotalsOfAFreshScan) {
    // On a failure, the seed and its step log are reported and the remaining seeds are skipped.
    for (const unsigned seed : seeds()) {
        run(seed);
        if (HasFailure()) {
            ADD_FAILURE() << "seed " << seed << " (ROZOVIZOV_TOTALS_SEED=" << seed
                          << " repeats it); the steps:\n"
                          << log_.str();
            return;
        }
        // The next seed starts from an empty root.
        unlockAll();
        for (const auto& [path, entry] : entries_) {
            if (entry.mount) {
                unmountOtherDevice(at(path));
            }
        }
        for (const fs::directory_entry& child : fs::directory_iterator(root_)) {
            fs::remove_all(child.path());
        }
        entries_.clear();
        pending_.clear();
    }
}

// The cases measured when the faults were found: four folders, one of them holding the second
// name of a file.
using MeasuredCases = TempFolder;

// The four folders are the root, a, b and c, and b holds a second name of data.bin. Refreshing b,
// removing and restoring b, and removing and restoring data.bin must each keep the counts of one
// file and four folders, and the root's allocated size.
TEST_F(MeasuredCases, AHardLinkKeepsTheCountsThroughRefreshesDeletesAndUndo) {
    writeFile("a/data.bin", 10'000);
    fs::create_directories(root_ / "b");
    fs::create_directories(root_ / "c");
    fs::create_hard_link(root_ / "a/data.bin", root_ / "b/again.bin");
    Session session{Cutoffs{}};
    session.scan(rootText());
    const NodeStore& store = session.scanner().store();
    // Reads the status facts anew on each call, so every expectation sees the current count.
    const auto folders = [&] { return scan::statusFactsOf(session.controller(), 0).folders; };
    const std::map<std::string, NodeId> rows = livePaths(session.scanner());
    const std::uint64_t allocated = store.allocated.get(0);
    ASSERT_EQ(folders(), 4);
    for (int refresh = 1; refresh <= 3; ++refresh) {
        session.refresh(rows.at("b"));
        EXPECT_EQ(folders(), 4) << "after refresh " << refresh;
    }
    const RemovalRecord removed = removeNode(session.scanner(), rows.at("b"));
    // Removing b takes one folder out of the count.
    EXPECT_EQ(folders(), 3);
    restoreNode(session.scanner(), removed);
    EXPECT_EQ(folders(), 4);

    restoreNode(session.scanner(), removeNode(session.scanner(), rows.at("a/data.bin")));
    session.refresh(rows.at("b"));
    EXPECT_EQ(store.fileCount.get(0), 1u);
    EXPECT_EQ(store.allocated.get(0), allocated);
    EXPECT_EQ(session.scanner().counters().folders.get(), 4u);
    EXPECT_EQ(session.scanner().counters().files.get(), 1u);
}

}  // namespace
}  // namespace scan::testing
