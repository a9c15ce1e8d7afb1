/*
 * Keeps the flat list of rows that the duplicates list view shows. The rows are built from the
 * finder's groups and from a parallel open flag for each group. Every change to the groups or the
 * flags ends in rebuild(), which lays out each group's row and then, when that group is open, one
 * row per copy. So row indices shift whenever a group opens, closes or loses copies. Paths and
 * dates come from the attached store, which may be null. rowsOfFiles and dropGone change state as
 * well as answering.
 */
#include "panes/duplicate_rows.h"

#include "base/formats.h"
#include "duplicates/keep_rule.h"
#include "scan/volumes.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace panes {

// Clearing here drops groups that named nodes of the previous store. A null store is allowed and
// only blanks paths and dates.
void DuplicateRows::attach(const scan::NodeStore* store) {
    store_ = store;
    clear();
}

void DuplicateRows::setGroups(std::vector<duplicates::DuplicateGroup> groups) {
    groups_ = std::move(groups);
    // Every group starts closed. open_ is kept as long as groups_, so open_[group] is valid for
    // each group index.
    open_.assign(groups_.size(), false);
    rebuild();
}

// For example, an open group 0 with three copies and a closed group 1 give five rows: {0, group},
// {0, 0}, {0, 1}, {0, 2}, {1, group}.
void DuplicateRows::rebuild() {
    rows_.clear();
    for (std::size_t group = 0; group < groups_.size(); ++group) {
        rows_.push_back({group, DuplicateRow::kGroupRow});
        if (open_[group]) {
            for (std::size_t file = 0; file < groups_[group].files.size(); ++file) {
                rows_.push_back({group, file});
            }
        }
    }
}

void DuplicateRows::setOpen(std::size_t group, bool open) {
    // An index past the last group is ignored, and a flag that does not change skips the rebuild.
    if (group < open_.size() && open_[group] != open) {
        open_[group] = open;
        rebuild();
    }
}

std::size_t DuplicateRows::rowOfGroup(std::size_t group) const {
    // DuplicateRow{group} has file equal to kGroupRow, so it matches only the group's own row.
    // When there is no such row the result is rows_.size().
    const auto found = std::find(rows_.begin(), rows_.end(), DuplicateRow{group});
    return static_cast<std::size_t>(found - rows_.begin());
}

std::size_t DuplicateRows::rowOfFile(scan::NodeId node) {
    // Opens the node's group as a side effect, as rowsOfFiles does, and gives size() when the node
    // is in no group.
    return rowsOfFiles(std::span<const scan::NodeId>(&node, 1)).front();
}

std::vector<std::size_t> DuplicateRows::rowsOfFiles(std::span<const scan::NodeId> nodes) {
    const std::unordered_set<scan::NodeId> wanted(nodes.begin(), nodes.end());
    // Groups are only ever opened here, never closed, so groups that were already open stay open.
    for (std::size_t group = 0; group < groups_.size(); ++group) {
        const std::vector<scan::NodeId>& files = groups_[group].files;
        if (std::any_of(files.begin(), files.end(),
                        [&](scan::NodeId node) { return wanted.contains(node); })) {
            open_[group] = true;
        }
    }
    // The rebuild must come before the row search, since opening groups inserts copy rows and
    // moves every later index.
    rebuild();
    std::unordered_map<scan::NodeId, std::size_t> rowOf;
    for (std::size_t row = 0; row < rows_.size(); ++row) {
        const DuplicateRow at = rows_[row];
        if (!at.isGroup()) {
            const scan::NodeId node = groups_[at.group].files[at.file];
            if (wanted.contains(node)) {
                // emplace keeps the first row found if a node appears twice.
                rowOf.emplace(node, row);
            }
        }
    }
    std::vector<std::size_t> rows;
    rows.reserve(nodes.size());
    for (const scan::NodeId node : nodes) {
        const auto found = rowOf.find(node);
        // Results follow the order of nodes, repeats included. A node in no group maps to
        // rows_.size(), one past the last row.
        rows.push_back(found != rowOf.end() ? found->second : rows_.size());
    }
    return rows;
}

std::u16string DuplicateRows::name(std::size_t index) const {
    const DuplicateRow row = rows_[index];
    const duplicates::DuplicateGroup& group = groups_[row.group];
    if (row.isGroup()) {
        return base::countText(static_cast<std::int64_t>(group.files.size())) + u" copies of " +
               base::sizeText(static_cast<std::int64_t>(group.size));
    }
    return store_ == nullptr ? std::u16string()
                             : store_->pathOf(group.files[row.file], scan::pathSeparator());
}

std::uint64_t DuplicateRows::bytes(std::size_t index) const {
    const DuplicateRow row = rows_[index];
    // A group row shows what the group wastes, and a copy row shows the length its group's files
    // share.
    return row.isGroup() ? groups_[row.group].wasted() : groups_[row.group].size;
}

std::uint32_t DuplicateRows::modified(std::size_t index) const {
    const DuplicateRow row = rows_[index];
    // Group rows, and any row when there is no store, give 0.
    return row.isGroup() || store_ == nullptr
               ? 0
               : store_->modified.get(groups_[row.group].files[row.file]);
}

std::vector<scan::NodeId> DuplicateRows::filesAt(std::size_t index) const {
    const DuplicateRow row = rows_[index];
    const std::vector<scan::NodeId>& files = groups_[row.group].files;
    // A group row gives every copy's node in group order, and a copy row gives a vector of one.
    return row.isGroup() ? files : std::vector<scan::NodeId>{files[row.file]};
}

std::uint64_t DuplicateRows::fileCount() const {
    std::uint64_t count = 0;
    for (const duplicates::DuplicateGroup& group : groups_) {
        count += group.files.size();
    }
    return count;
}

std::uint64_t DuplicateRows::wastedBytes() const {
    std::uint64_t wasted = 0;
    for (const duplicates::DuplicateGroup& group : groups_) {
        wasted += group.wasted();
    }
    return wasted;
}

bool DuplicateRows::dropGone() {
    // Without a store there is nothing to test the nodes against, so nothing leaves.
    if (store_ == nullptr) {
        return false;
    }
    bool changed = false;
    for (duplicates::DuplicateGroup& group : groups_) {
        // remove_if keeps the surviving copies in their order. Their indices shift, and the
        // rebuild below brings rows_ back in step.
        const auto gone = std::remove_if(
            group.files.begin(), group.files.end(),
            [this](scan::NodeId node) { return !duplicates::isInTree(*store_, node); });
        changed = changed || gone != group.files.end();
        group.files.erase(gone, group.files.end());
    }
    // When nothing left, the groups, their order and their open flags stay exactly as they were.
    if (!changed) {
        return false;
    }
    // What a group wastes shrank with its copies: groups of one go and the rest are put in
    // order again, each keeping whether it was open.
    std::vector<std::size_t> order;
    for (std::size_t i = 0; i < groups_.size(); ++i) {
        if (groups_[i].files.size() >= 2) {
            order.push_back(i);
        }
    }
    // stable_sort leaves groups of equal waste in their previous order.
    std::stable_sort(order.begin(), order.end(), [this](std::size_t a, std::size_t b) {
        return groups_[a].wasted() > groups_[b].wasted();
    });
    std::vector<duplicates::DuplicateGroup> groups;
    std::vector<bool> open;
    // open is built alongside groups, so each open flag moves with its group.
    for (const std::size_t i : order) {
        groups.push_back(std::move(groups_[i]));
        open.push_back(open_[i]);
    }
    groups_ = std::move(groups);
    open_ = std::move(open);
    rebuild();
    return true;
}

}  // namespace panes
