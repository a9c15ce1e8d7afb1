#include "panes/duplicate_rows.h"

#include "base/formats.h"
#include "duplicates/keep_rule.h"
#include "scan/volumes.h"

#include <algorithm>

namespace panes {

void DuplicateRows::attach(const scan::NodeStore* store) {
    store_ = store;
    clear();
}

void DuplicateRows::setGroups(std::vector<duplicates::DuplicateGroup> groups) {
    groups_ = std::move(groups);
    open_.assign(groups_.size(), false);
    rebuild();
}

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
    if (group < open_.size() && open_[group] != open) {
        open_[group] = open;
        rebuild();
    }
}

std::size_t DuplicateRows::rowOfGroup(std::size_t group) const {
    const auto found = std::find(rows_.begin(), rows_.end(), DuplicateRow{group});
    return static_cast<std::size_t>(found - rows_.begin());
}

std::size_t DuplicateRows::rowOfFile(scan::NodeId node) {
    for (std::size_t group = 0; group < groups_.size(); ++group) {
        const std::vector<scan::NodeId>& files = groups_[group].files;
        const auto found = std::find(files.begin(), files.end(), node);
        if (found != files.end()) {
            setOpen(group, true);
            const DuplicateRow wanted{group, static_cast<std::size_t>(found - files.begin())};
            return static_cast<std::size_t>(std::find(rows_.begin(), rows_.end(), wanted) -
                                            rows_.begin());
        }
    }
    return rows_.size();
}

std::u16string DuplicateRows::name(std::size_t index) const {
    const DuplicateRow row = rows_[index];
    const duplicates::DuplicateGroup& group = groups_[row.group];
    if (row.isGroup()) {
        return std::u16string(open_[row.group] ? u"\u25BE " : u"\u25B8 ") +
               base::countText(static_cast<std::int64_t>(group.files.size())) + u" copies of " +
               base::sizeText(static_cast<std::int64_t>(group.size));
    }
    return store_ == nullptr ? std::u16string()
                             : store_->pathOf(group.files[row.file], scan::pathSeparator());
}

std::uint64_t DuplicateRows::bytes(std::size_t index) const {
    const DuplicateRow row = rows_[index];
    return row.isGroup() ? groups_[row.group].wasted() : groups_[row.group].size;
}

std::uint32_t DuplicateRows::modified(std::size_t index) const {
    const DuplicateRow row = rows_[index];
    return row.isGroup() || store_ == nullptr
               ? 0
               : store_->modified.get(groups_[row.group].files[row.file]);
}

std::vector<scan::NodeId> DuplicateRows::filesAt(std::size_t index) const {
    const DuplicateRow row = rows_[index];
    const std::vector<scan::NodeId>& files = groups_[row.group].files;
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
    if (store_ == nullptr) {
        return false;
    }
    bool changed = false;
    for (duplicates::DuplicateGroup& group : groups_) {
        const auto gone = std::remove_if(
            group.files.begin(), group.files.end(),
            [this](scan::NodeId node) { return !duplicates::isInTree(*store_, node); });
        changed = changed || gone != group.files.end();
        group.files.erase(gone, group.files.end());
    }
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
    std::stable_sort(order.begin(), order.end(), [this](std::size_t a, std::size_t b) {
        return groups_[a].wasted() > groups_[b].wasted();
    });
    std::vector<duplicates::DuplicateGroup> groups;
    std::vector<bool> open;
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
