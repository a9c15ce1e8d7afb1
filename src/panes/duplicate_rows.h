#pragma once

// The rows of the Duplicate Files window: one per group of equal files, largest waste first, and
// below an open group one per copy. Portable: the window asks it what each row shows and which
// files a row stands for.

#include "duplicates/duplicate_groups.h"
#include "scan/node_store.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace panes {

struct DuplicateRow {
    static constexpr std::size_t kGroupRow = static_cast<std::size_t>(-1);

    std::size_t group = 0;
    std::size_t file = kGroupRow;  // the copy's place in its group, or kGroupRow

    bool isGroup() const { return file == kGroupRow; }
    bool operator==(const DuplicateRow&) const = default;
};

class DuplicateRows {
  public:
    // The store whose rows the groups name; the groups go.
    void attach(const scan::NodeStore* store);
    // Groups as the finder answers them, largest waste first; all start closed.
    void setGroups(std::vector<duplicates::DuplicateGroup> groups);
    void clear() { setGroups({}); }

    const std::vector<duplicates::DuplicateGroup>& groups() const { return groups_; }
    std::size_t size() const { return rows_.size(); }
    DuplicateRow rowAt(std::size_t index) const { return rows_[index]; }

    bool isOpen(std::size_t group) const { return open_[group]; }
    void setOpen(std::size_t group, bool open);
    // The row showing `group`, and the row showing the copy `node` (its group opened), if any.
    std::size_t rowOfGroup(std::size_t group) const;
    std::size_t rowOfFile(scan::NodeId node);
    // The rows showing each of `nodes`, their groups opened, in one pass over the groups and one
    // over the rows; size() for a node in no group.
    std::vector<std::size_t> rowsOfFiles(std::span<const scan::NodeId> nodes);

    // What a row shows: a group's count and length, or a copy's full path; what the group wastes or
    // the copy's length; the copy's modification time (seconds since 1970, 0 for a group).
    std::u16string name(std::size_t index) const;
    std::uint64_t bytes(std::size_t index) const;
    std::uint32_t modified(std::size_t index) const;
    // The files a row stands for: every copy of a group, or the one copy.
    std::vector<scan::NodeId> filesAt(std::size_t index) const;

    std::uint64_t fileCount() const;
    std::uint64_t wastedBytes() const;

    // Copies that left the tree (deleted, or gone in a refresh) leave the list, and so do groups
    // with fewer than two copies left. True when anything left.
    bool dropGone();

  private:
    void rebuild();

    const scan::NodeStore* store_ = nullptr;
    std::vector<duplicates::DuplicateGroup> groups_;
    std::vector<bool> open_;
    std::vector<DuplicateRow> rows_;
};

}  // namespace panes
