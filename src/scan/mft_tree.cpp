/*
 * Builds the scanned tree from a filled RecordTable. ChildIndex groups named records by parent so
 * each record's children form one contiguous span. findStartRecord walks that index down the path
 * pieces from the root record, buildTree appends rows breadth first from the start record, and
 * addTotals fills added values, kind totals and folder sums.
 */
#include "scan/mft_tree.h"

#include "scan/file_kinds.h"
#include "scan/measures.h"
#include "scan/node_store.h"
#include "scan/node_sums.h"
#include "scan/scan_counters.h"
#include "scan/scan_options.h"
#include "scan/volumes.h"

#include <utility>

namespace scan {

namespace {

bool isChild(const RecordTable& table, std::uint32_t record) {
    // The root record is never a child, even when named, so it appears only as the start of a
    // walk.
    return table.has(record, RecordNamed) && record != kRootRecord;
}

}  // namespace

ChildIndex::ChildIndex(const RecordTable& table)
    : start_(std::uint64_t{table.count()} + 1), order_() {
    const std::uint32_t count = table.count();
    for (std::uint32_t j = 0; j < count; ++j) {
        if (isChild(table, j)) {
            ++start_[table.parentRecord[j] + 1];
        }
    }
    for (std::uint32_t p = 0; p < count; ++p) {
        start_[p + 1] += start_[p];
    }
    order_.resize(start_[count]);
    std::vector<std::uint32_t> next(start_.begin(), start_.end() - 1);
    for (std::uint32_t j = 0; j < count; ++j) {
        if (isChild(table, j)) {
            order_[next[table.parentRecord[j]]++] = j;
        }
    }
}

bool findStartRecord(const RecordTable& table, const ChildIndex& children,
                     const std::vector<std::u16string>& pieces, std::uint32_t& record) {
    if (table.count() <= kRootRecord) {
        return false;
    }
    std::uint32_t current = kRootRecord;
    for (const std::u16string& piece : pieces) {
        // An exact match wins at once; otherwise the first directory equal ignoring case is taken,
        // and no match fails the whole search.
        std::uint32_t exact = UINT32_MAX;
        std::uint32_t folded = UINT32_MAX;
        for (const std::uint32_t child : children.childrenOf(current)) {
            if (!table.has(child, RecordDirectory)) {
                continue;
            }
            const std::u16string_view name = table.nameOf(child);
            if (name == piece) {
                exact = child;
                break;
            }
            if (folded == UINT32_MAX && equalIgnoringCase(name, piece)) {
                folded = child;
            }
        }
        current = exact != UINT32_MAX ? exact : folded;
        if (current == UINT32_MAX) {
            return false;
        }
    }
    record = current;
    return true;
}

void buildTree(const RecordTable& table, const ChildIndex& children, std::uint32_t startRecord,
               NodeStore& store, ScanCounters& counters) {
    // Each queue entry pairs a record with its row, row 0 being the start record; one record's
    // children are appended as one block so firstChild and childCount describe them.
    std::vector<std::pair<std::uint32_t, NodeId>> queue{{startRecord, 0}};
    for (std::size_t head = 0; head < queue.size(); ++head) {
        const auto [record, row] = queue[head];
        const std::span<const std::uint32_t> list = children.childrenOf(record);
        if (list.empty()) {
            continue;
        }
        const auto first = static_cast<NodeId>(store.appendRows(list.size()));
        store.firstChild.set(row, first);
        store.childCount.set(row, static_cast<std::uint32_t>(list.size()));
        for (std::size_t k = 0; k < list.size(); ++k) {
            const std::uint32_t child = list[k];
            const auto r = static_cast<NodeId>(first + k);
            const std::u16string_view name = table.nameOf(child);
            const bool directory = table.has(child, RecordDirectory);
            store.setName(r, name);
            store.parent.set(r, row);
            store.kind.set(r, directory ? KindFolder : classify(name));
            store.flags.set(r, directory ? FlagFolder : 0);
            store.allocated.set(r, table.allocated[child]);
            store.size.set(r, directory ? 0 : table.size[child]);
            store.fileCount.set(r, directory ? 0 : 1);
            store.created.set(r, table.created[child]);
            store.modified.set(r, table.modified[child]);
            if (directory) {
                queue.emplace_back(child, r);
                counters.folders.add(1);
            } else {
                counters.files.add(1);
            }
        }
        // Publishing after each block lets readers see the rows so far while deeper folders are
        // still appended.
        store.publish();
    }
}

void addTotals(NodeStore& store, const ScanOptions& options, KindTotals& kindTotals,
               ScanCounters& counters) {
    const std::uint64_t rows = store.rowCount();
    for (std::uint64_t k = 1; k < rows; ++k) {
        const std::uint32_t created = store.created.get(k);
        const std::uint64_t allocated = store.allocated.get(k);
        AddedValues added;
        if (created != 0) {
            counters.datedItems.add(1);
            added = addedValuesOf(options, created, allocated);
            setAddedValues(store, static_cast<NodeId>(k), added);
        }
        if ((store.flags.get(k) & (FlagFolder | FlagDuplicate)) == 0) {
            kindTotals.add(store.kind.get(k), 1, allocated, store.size.get(k), added.month,
                           added.halfYear, added.sinceScan);
        }
    }
    // Children are always appended after their parent, so walking rows downward completes a row's
    // sums before they are added to its parent.
    for (std::uint64_t j = rows; j-- > 1;) {
        NodeSums::of(store, j).applyTo(store, store.parent.get(j), +1);
    }
    store.publish();
}

}  // namespace scan
