// Each of the operations costs one pass up the ancestors and one walk over the subtree
// concerned, plus one pass up the ancestors of every other name of a hard-linked file that takes
// over or gives back its sizes.

#include "scan/removal.h"

#include "scan/live_nodes.h"
#include "scan/node_sums.h"
#include "scan/scan_work.h"

#include <optional>
#include <unordered_map>
#include <vector>

namespace scan {

namespace {

std::uint64_t signedAmount(std::uint64_t amount, int sign) {
    return sign < 0 ? ~amount + 1 : amount;
}

// The summed columns of the children a reader may touch.
NodeSums childrenSums(const NodeStore& store, NodeId folder) {
    NodeSums sums;
    const ChildRange range = publishedChildren(store, folder, store.publishedCount());
    for (NodeId child = range.begin; child < range.end; ++child) {
        sums += NodeSums::of(store, child);
    }
    return sums;
}

void addSigned(Counter& counter, std::uint64_t amount, int sign) {
    counter.set(counter.get() + signedAmount(amount, sign));
}

void setFlag(NodeStore& store, NodeId row, NodeFlag flag, bool on) {
    const std::uint8_t flags = store.flags.get(row);
    store.flags.set(row, static_cast<std::uint8_t>(on ? flags | flag : flags & ~flag));
}

// The rows of a subtree whose file identifiers need attention when it leaves or returns.
struct SubtreeRows {
    std::vector<NodeId> counted;
    std::vector<NodeId> duplicates;
    std::vector<NodeId> unreadable;
    std::uint64_t visited = 0;
};

// Edits one Scanner's totals, which only the code that scans may write, as rows leave the tree
// or return to it.
class TotalsEditor {
  public:
    explicit TotalsEditor(Scanner& scanner)
        : scanner_(scanner),
          work_(scanner),
          counters_(work_.counters()),
          kindTotals_(work_.kindTotals()),
          hardLinks_(work_.hardLinks()),
          unreadableFolders_(work_.unreadableFolders()),
          removedRows_(work_.removedRows()) {}

    void emptyFolder(NodeId folder);
    RemovalRecord removeNode(NodeId node);
    void restoreNode(const RemovalRecord& record);

  private:
    // Adds (sign +1) or subtracts (-1) the counters and per-kind totals of the live rows below
    // `top` (and of `top` itself with `includeTop`), and collects the rows of `rows`.
    void applyRows(NodeId top, bool includeTop, int sign, SubtreeRows& rows);
    // Names that left the tree hand their files over to names still in it.
    void releaseLinks(const SubtreeRows& rows, bool forever);
    // Names that returned to the tree count their files once again.
    void reclaimLinks(const SubtreeRows& rows);
    // A duplicate that carries its file from now on, with the sizes it was listed with.
    void promote(NodeId row, const HardLinks::Listed& listed);
    // A counted name whose file is counted under another name from now on.
    void demote(NodeId row);

    Scanner& scanner_;
    ScanWork work_;
    ScanCounters& counters_;
    KindTotals& kindTotals_;
    HardLinks& hardLinks_;
    std::unordered_map<NodeId, std::uint64_t>& unreadableFolders_;
    Counter& removedRows_;
};

void TotalsEditor::applyRows(NodeId top, bool includeTop, int sign, SubtreeRows& rows) {
    NodeStore& store = scanner_.store();
    std::uint64_t files = 0, folders = 0, dated = 0, duplicates = 0, duplicateBytes = 0;
    std::uint64_t unreadable = 0;
    auto visit = [&](NodeId row) {
        ++rows.visited;
        const std::uint8_t flags = store.flags.get(row);
        dated += store.created.get(row) != 0;
        if ((flags & FlagFolder) != 0) {
            // Only folders the walk descends into count as folders; a mount point or folder link
            // is a row without being one.
            folders += (flags & FlagUnfollowed) == 0;
            if (!unreadableFolders_.empty()) {
                const auto found = unreadableFolders_.find(row);
                if (found != unreadableFolders_.end()) {
                    unreadable += found->second;
                    rows.unreadable.push_back(row);
                }
            }
            return;
        }
        if ((flags & FlagDuplicate) != 0) {
            ++duplicates;
            if (const HardLinks::Listed* listed = hardLinks_.duplicate(row)) {
                duplicateBytes += listed->allocated;
            }
            rows.duplicates.push_back(row);
            return;
        }
        files += store.fileCount.get(row);
        kindTotals_.add(store.kind.get(row), sign, store.allocated.get(row), store.size.get(row),
                        store.addedMonth.get(row), store.addedHalfYear.get(row),
                        store.addedSinceScan.get(row));
        if (hardLinks_.idOf(row) != 0) {
            rows.counted.push_back(row);
        }
    };
    visitLiveNodes(store, top, [&](NodeId row, std::uint32_t depth) {
        if (depth > 0 || includeTop) {
            visit(row);
        }
    });
    addSigned(counters_.files, files, sign);
    addSigned(counters_.folders, folders, sign);
    addSigned(counters_.datedItems, dated, sign);
    addSigned(counters_.duplicateLinks, duplicates, sign);
    addSigned(counters_.duplicateBytes, duplicateBytes, sign);
    addSigned(counters_.unreadable, unreadable, sign);
}

void TotalsEditor::promote(NodeId row, const HardLinks::Listed& listed) {
    NodeStore& store = scanner_.store();
    const AddedValues added =
        addedValuesOf(scanner_.options(), store.created.get(row), listed.allocated);
    const NodeSums sums{listed.size, listed.allocated, 1,
                        added.month, added.halfYear,   added.sinceScan};
    // The row holds zeros as a duplicate, so adding along its chain also sets its own values.
    sums.applyUpToRoot(store, row, +1);
    setFlag(store, row, FlagDuplicate, false);
    kindTotals_.add(store.kind.get(row), +1, listed.allocated, listed.size, added.month,
                    added.halfYear, added.sinceScan);
    counters_.files.add(1);
    counters_.duplicateLinks.subtract(1);
    counters_.duplicateBytes.subtract(listed.allocated);
}

void TotalsEditor::demote(NodeId row) {
    NodeStore& store = scanner_.store();
    const NodeSums own = NodeSums::of(store, row);
    own.applyUpToRoot(store, row, -1);
    setFlag(store, row, FlagDuplicate, true);
    kindTotals_.add(store.kind.get(row), -1, own.allocated, own.size, own.month, own.halfYear,
                    own.sinceScan);
    counters_.files.subtract(own.files);
    counters_.duplicateLinks.add(1);
    counters_.duplicateBytes.add(own.allocated);
    hardLinks_.addDuplicate(row, {own.size, own.allocated});
}

void TotalsEditor::releaseLinks(const SubtreeRows& rows, bool forever) {
    // The duplicates leave first, so that none of them is chosen to take over a file.
    for (const NodeId row : rows.duplicates) {
        hardLinks_.dropDuplicate(row, forever);
    }
    for (const NodeId row : rows.counted) {
        if (const std::optional<HardLinks::Heir> heir = hardLinks_.handOver(hardLinks_.idOf(row))) {
            promote(heir->row, heir->listed);
        }
    }
}

void TotalsEditor::reclaimLinks(const SubtreeRows& rows) {
    // The names that were counted when they left are counted again, so that a removal undone
    // right away gives every row back its own values; a name that carried the file meanwhile
    // becomes a duplicate again.
    for (const NodeId row : rows.counted) {
        const NodeId previous = hardLinks_.reclaim(row);
        if (previous != 0) {
            demote(previous);
        }
    }
    for (const NodeId row : rows.duplicates) {
        if (const std::optional<HardLinks::Listed> listed = hardLinks_.rejoin(row)) {
            promote(row, *listed);
        }
    }
}

void TotalsEditor::emptyFolder(NodeId folder) {
    NodeStore& store = scanner_.store();
    SubtreeRows rows;
    applyRows(folder, false, -1, rows);
    childrenSums(store, folder).applyUpToRoot(store, folder, -1);
    store.firstChild.set(folder, 0);
    store.childCount.set(folder, 0);
    releaseLinks(rows, true);
    for (const NodeId row : rows.unreadable) {
        unreadableFolders_.erase(row);
    }
    const auto own = unreadableFolders_.find(folder);
    if (own != unreadableFolders_.end()) {
        counters_.unreadable.subtract(own->second);
        unreadableFolders_.erase(own);
    }
    setFlag(store, folder, FlagUnopened, false);
    store.publish();
}

RemovalRecord TotalsEditor::removeNode(NodeId node) {
    NodeStore& store = scanner_.store();
    RemovalRecord record;
    if (!isAttached(store, node)) {
        return record;
    }
    // The counters and kinds are read from the rows before their values are taken out.
    SubtreeRows rows;
    applyRows(node, true, -1, rows);
    record.node = node;
    record.firstChild = store.firstChild.get(node);
    record.childCount = store.childCount.get(node);
    record.subtreeNodes = rows.visited;
    childrenSums(store, node).applyUpToRoot(store, node, -1);
    const NodeSums own = NodeSums::of(store, node);
    record.size = static_cast<std::int64_t>(own.size);
    record.allocated = static_cast<std::int64_t>(own.allocated);
    record.addedMonth = static_cast<std::int64_t>(own.month);
    record.addedHalfYear = static_cast<std::int64_t>(own.halfYear);
    record.addedSinceScan = static_cast<std::int64_t>(own.sinceScan);
    record.fileCount = static_cast<std::int32_t>(own.files);
    record.kind = store.kind.get(node);
    record.isFolder = store.hasFlag(node, FlagFolder);
    own.applyUpToRoot(store, node, -1);
    store.firstChild.set(node, 0);
    store.childCount.set(node, 0);
    setFlag(store, node, FlagRemoved, true);
    releaseLinks(rows, false);
    removedRows_.add(record.subtreeNodes);
    store.publish();
    record.valid = true;
    return record;
}

void TotalsEditor::restoreNode(const RemovalRecord& record) {
    NodeStore& store = scanner_.store();
    if (!record.valid || record.node >= store.publishedCount() ||
        !store.hasFlag(record.node, FlagRemoved) ||
        !isListedUpToRoot(store, record.node, store.publishedCount())) {
        return;
    }
    setFlag(store, record.node, FlagRemoved, false);
    NodeSums own;
    own.size = static_cast<std::uint64_t>(record.size);
    own.allocated = static_cast<std::uint64_t>(record.allocated);
    own.files = static_cast<std::uint64_t>(static_cast<std::int64_t>(record.fileCount));
    own.month = static_cast<std::uint64_t>(record.addedMonth);
    own.halfYear = static_cast<std::uint64_t>(record.addedHalfYear);
    own.sinceScan = static_cast<std::uint64_t>(record.addedSinceScan);
    own.applyUpToRoot(store, record.node, +1);
    removedRows_.subtract(record.subtreeNodes);
    store.firstChild.set(record.node, record.firstChild);
    store.childCount.set(record.node, record.childCount);
    childrenSums(store, record.node).applyUpToRoot(store, record.node, +1);
    SubtreeRows rows;
    applyRows(record.node, true, +1, rows);
    reclaimLinks(rows);
    store.publish();
}

}  // namespace

std::uint64_t liveNodeCount(const NodeStore& store, NodeId node) {
    std::uint64_t count = 0;
    visitLiveNodes(store, node, [&count](NodeId, std::uint32_t) { ++count; });
    return count;
}

bool isAttached(const NodeStore& store, NodeId node) {
    return node < store.publishedCount() && !store.hasFlag(node, FlagRemoved) &&
           isListedUpToRoot(store, node, store.publishedCount());
}

RemovalRecord removeNode(Scanner& scanner, NodeId node) {
    return TotalsEditor(scanner).removeNode(node);
}

void restoreNode(Scanner& scanner, const RemovalRecord& record) {
    TotalsEditor(scanner).restoreNode(record);
}

void emptyFolder(Scanner& scanner, NodeId folder) {
    TotalsEditor(scanner).emptyFolder(folder);
}

}  // namespace scan
