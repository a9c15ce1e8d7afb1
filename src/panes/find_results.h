#pragma once

// The results of a search as the Find window lists them: the rows found, in the order of the
// column the user chose, their values under the measure, and their count and total. The window
// shows them in an owner-data list, so a million results cost one vector of rows, and asks only
// for the cells it paints. Portable: the window formats the dates; user-interface thread only.

#include "scan/measures.h"
#include "scan/node_store.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace panes {

enum class FindColumn : int { Name = 0, Folder = 1, Size = 2, Modified = 3 };

class FindResults {
  public:
    // The store the rows belong to, or none; forgets every result. Not owned: the owner attaches
    // none before the store goes.
    void attach(const scan::NodeStore* store);
    const scan::NodeStore* store() const { return store_; }
    // Forgets every result, keeping the store, the measure and the order.
    void clear();
    // Rows a running search found; they join in the order chosen.
    void add(const std::vector<scan::NodeId>& rows);

    // The value column follows the measure, as in the file list.
    void setMeasure(scan::Measure measure, bool physicalSizes);
    // A click on a column's caption: that column, in its natural order (names and folders A to
    // Z, sizes and dates largest and newest first), or the other way round when it is already
    // the order.
    void sortBy(FindColumn column);
    FindColumn sortColumn() const { return column_; }
    bool ascending() const { return ascending_; }

    std::size_t size() const { return rows_.size(); }
    bool empty() const { return rows_.empty(); }
    // The row shown at `index` (below size()).
    scan::NodeId nodeAt(std::size_t index) const;
    // The index at which `node` is shown, or none.
    std::ptrdiff_t indexOf(scan::NodeId node) const;
    // The cells of the row at `index`: its name, the path of its folder, its value under the
    // measure (what the size column shows) and when it was last modified (seconds since 1970,
    // 0 when unknown; the window writes it in the user's way).
    std::u16string name(std::size_t index) const;
    std::u16string folder(std::size_t index) const;
    std::int64_t value(std::size_t index) const;
    std::uint32_t modified(std::size_t index) const;

    // Drops the results that are no longer in the tree (sent to the pending deletes, or emptied
    // by a refresh of their folder); true when any went.
    bool dropGone();

    // The sum of the values of the results, each byte once: a result inside a folder that is
    // itself a result is counted with that folder.
    std::int64_t total() const;

  private:
    void sortIfNeeded() const;
    std::int64_t valueOf(scan::NodeId node) const;

    const scan::NodeStore* store_ = nullptr;
    scan::Measure measure_ = scan::MeasureCurrentSize;
    bool physicalSizes_ = true;
    FindColumn column_ = FindColumn::Size;
    bool ascending_ = false;
    // Sorted lazily: batches arrive many times a second while a search runs, and the list asks
    // for cells only when it paints.
    mutable std::vector<scan::NodeId> rows_;
    mutable bool sorted_ = true;
};

}  // namespace panes
