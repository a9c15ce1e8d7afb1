/*
 * Keeps the search hits as one vector of node ids. add() appends to it unsorted, and the vector is
 * sorted only when a row is read: nodeAt and indexOf call sortIfNeeded, which orders rows by the
 * chosen column with the name and then the node id breaking ties. Changing the column or
 * direction, or the measure while sizes are the column, only marks the vector unsorted. The cell
 * accessors read names, folder paths, values and dates from the attached store. dropGone prunes
 * rows that are no longer attached, and total sums a separately sorted copy.
 */
#include "panes/find_results.h"

#include "find/case_folding.h"
#include "find/result_totals.h"
#include "scan/removal.h"
#include "scan/volumes.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>

namespace panes {

namespace {

// Orders names as a reader expects in a list: letters without regard to case, folded as the
// search folds them.
int compareNames(std::u16string_view a, std::u16string_view b) {
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        const char32_t left = find::foldCase(a[i]);
        const char32_t right = find::foldCase(b[i]);
        // Compares code unit by code unit after folding, so "Abc" and "abd" differ first at the
        // third unit.
        if (left != right) {
            return left < right ? -1 : 1;
        }
    }
    // A common prefix puts the shorter name first, e.g. "ab" before "abc".
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

}  // namespace

void FindResults::attach(const scan::NodeStore* store) {
    store_ = store;
    // Results never outlive the store they index into.
    clear();
}

void FindResults::clear() {
    rows_.clear();
    // An empty vector counts as sorted.
    sorted_ = true;
}

void FindResults::add(const std::vector<scan::NodeId>& rows) {
    if (rows.empty()) {
        return;
    }
    rows_.insert(rows_.end(), rows.begin(), rows.end());
    // A batch appended at the end breaks the order until the next read sorts again.
    sorted_ = false;
}

void FindResults::setMeasure(scan::Measure measure, bool physicalSizes) {
    if (measure == measure_ && physicalSizes == physicalSizes_) {
        return;
    }
    measure_ = measure;
    physicalSizes_ = physicalSizes;
    // Only the size column's order depends on the measure.
    if (column_ == FindColumn::Size) {
        sorted_ = false;
    }
}

void FindResults::sortBy(FindColumn column) {
    if (column == column_) {
        ascending_ = !ascending_;
    } else {
        column_ = column;
        // A new column starts in its natural direction. Clicking Size shows the largest first, and
        // clicking it again flips to the smallest first.
        ascending_ = column == FindColumn::Name || column == FindColumn::Folder;
    }
    sorted_ = false;
}

std::int64_t FindResults::valueOf(scan::NodeId node) const {
    return scan::measureValue(*store_, node, measure_, physicalSizes_);
}

void FindResults::sortIfNeeded() const {
    if (sorted_ || store_ == nullptr) {
        sorted_ = true;
        return;
    }
    const scan::NodeStore& store = *store_;
    // Each distinct folder's path is made once, not once per comparison.
    std::unordered_map<scan::NodeId, std::u16string> folders;
    // Every row's parent is entered before sorting, so the at() lookups in the comparison always
    // find it.
    if (column_ == FindColumn::Folder) {
        for (const scan::NodeId row : rows_) {
            const scan::NodeId parent = store.parent.get(row);
            if (!folders.contains(parent)) {
                folders.emplace(parent, store.pathOf(parent, scan::pathSeparator()));
            }
        }
    }
    // Every order ends in the name and then the row, so equal keys keep one order.
    const auto byName = [&store](scan::NodeId a, scan::NodeId b) {
        const int names = compareNames(store.nameView(a), store.nameView(b));
        // Ties on name fall back to the node id, so distinct rows never compare equal.
        return names != 0 ? names < 0 : a < b;
    };
    const auto natural = [&](scan::NodeId a, scan::NodeId b) {
        switch (column_) {
            case FindColumn::Name:
                return byName(a, b);
            case FindColumn::Folder: {
                const int paths =
                    compareNames(folders.at(store.parent.get(a)), folders.at(store.parent.get(b)));
                return paths != 0 ? paths < 0 : byName(a, b);
            }
            case FindColumn::Size: {
                const std::int64_t left = valueOf(a);
                const std::int64_t right = valueOf(b);
                // Larger values come first in the natural order.
                return left != right ? left > right : byName(a, b);
            }
            case FindColumn::Modified: {
                const std::uint32_t left = store.modified.get(a);
                const std::uint32_t right = store.modified.get(b);
                return left != right ? left > right : byName(a, b);
            }
        }
        // Reached only by a column value outside the four listed.
        return a < b;
    };
    // Names and folders read A to Z when ascending; sizes and dates read largest first when not.
    const bool reversed =
        (column_ == FindColumn::Name || column_ == FindColumn::Folder) ? !ascending_ : ascending_;
    if (reversed) {
        // Swapping the arguments reverses the tie-breaks by name and id as well, keeping one
        // strict order.
        std::sort(rows_.begin(), rows_.end(),
                  [&](scan::NodeId a, scan::NodeId b) { return natural(b, a); });
    } else {
        std::sort(rows_.begin(), rows_.end(), natural);
    }
    sorted_ = true;
}

scan::NodeId FindResults::nodeAt(std::size_t index) const {
    sortIfNeeded();
    return rows_[index];
}

std::ptrdiff_t FindResults::indexOf(scan::NodeId node) const {
    sortIfNeeded();
    const auto at = std::find(rows_.begin(), rows_.end(), node);
    // A linear search over the sorted rows; -1 when the node is not a result.
    return at == rows_.end() ? -1 : at - rows_.begin();
}

std::u16string FindResults::name(std::size_t index) const {
    return store_->nameOf(nodeAt(index));
}

std::u16string FindResults::folder(std::size_t index) const {
    const scan::NodeId node = nodeAt(index);
    // Node 0 gets an empty folder instead of its parent's path.
    return node == 0 ? std::u16string()
                     : store_->pathOf(store_->parent.get(node), scan::pathSeparator());
}

std::int64_t FindResults::value(std::size_t index) const {
    return valueOf(nodeAt(index));
}

std::uint32_t FindResults::modified(std::size_t index) const {
    return store_->modified.get(nodeAt(index));
}

bool FindResults::dropGone() {
    if (store_ == nullptr) {
        return false;
    }
    const std::size_t before = rows_.size();
    // erase_if keeps the survivors in their order, so a sorted list stays sorted.
    std::erase_if(rows_, [this](scan::NodeId node) { return !scan::isAttached(*store_, node); });
    return rows_.size() != before;
}

std::int64_t FindResults::total() const {
    if (store_ == nullptr) {
        return 0;
    }
    // The totals want the rows in ascending order, whatever column the list is sorted by.
    std::vector<scan::NodeId> ascending = rows_;
    std::sort(ascending.begin(), ascending.end());
    return static_cast<std::int64_t>(
        find::totalsOf(*store_, ascending, measure_, physicalSizes_).value);
}

}  // namespace panes
