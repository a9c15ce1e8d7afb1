/*
 * Builds report text: the largest items by a measure, totals for a search's matches, and a table
 * per file kind. largestItems and largestItemsAmong differ only in the rows they offer to
 * largestOf, which keeps a bounded heap of the best count items, sorts them and cuts the root's
 * name from their paths. Columns are padded with spaces to fixed widths, with the kind column as
 * wide as its longest name. `logical` picks file lengths over bytes on disk and reaches
 * measureValue and totalsOf negated.
 */
#include "cli/report.h"

#include "base/formats.h"
#include "cli/terminal_text.h"
#include "find/result_totals.h"
#include "scan/file_kinds.h"
#include "scan/live_nodes.h"

#include <algorithm>

namespace cli {

namespace {

// Text already as wide is kept whole, so a wide value pushes later columns rather than being cut:
// padLeft("5", 3) gives "  5".
std::u16string padLeft(const std::u16string& text, std::size_t width) {
    return text.size() >= width ? text : std::u16string(width - text.size(), u' ') + text;
}

std::u16string padRight(const std::u16string& text, std::size_t width) {
    return text.size() >= width ? text : text + std::u16string(width - text.size(), u' ');
}

std::u16string measureHeading(scan::Measure measure, bool logical) {
    std::u16string heading = scan::measureName(measure);
    // Only the current-size measure says whether it counts file lengths or bytes on disk.
    if (measure == scan::MeasureCurrentSize) {
        heading += logical ? u", file lengths" : u", bytes on disk";
    }
    return heading;
}

// Larger values first, then lower rows.
bool ranksBefore(const LargestItem& a, const LargestItem& b) {
    // Ties go to the lower row, so equal values always list in the same order.
    return a.value != b.value ? a.value > b.value : a.row < b.row;
}

// Keeps the `count` largest of the rows `forEachRow` offers, and gives them their paths.
template <class ForEachRow>
std::vector<LargestItem> largestOf(const scan::NodeStore& store, ForEachRow forEachRow,
                                   scan::Measure measure, bool logical, std::size_t count,
                                   char16_t separator) {
    std::vector<LargestItem> heap;
    if (count == 0) {
        return heap;
    }
    heap.reserve(count + 1);
    // A heap whose front is the item that ranks last, so it is the one replaced.
    forEachRow([&](scan::NodeId row) {
        // Row 0, the root, is never listed.
        if (row == 0) {
            return;
        }
        const std::int64_t value = scan::measureValue(store, row, measure, !logical);
        // Items with no positive value are skipped, so fewer than count may come back.
        if (value <= 0) {
            return;
        }
        const LargestItem item{row, value, {}};
        // When full, an item enters only if it ranks before the worst, at the front; pop_heap
        // moves that worst to the back, it is overwritten, and push_heap restores the heap.
        if (heap.size() == count) {
            if (!ranksBefore(item, heap.front())) {
                return;
            }
            std::pop_heap(heap.begin(), heap.end(), ranksBefore);
            heap.back() = item;
        } else {
            heap.push_back(item);
        }
        std::push_heap(heap.begin(), heap.end(), ranksBefore);
    });
    // Sorted best first for printing.
    std::sort(heap.begin(), heap.end(), ranksBefore);
    const std::u16string root = store.nameOf(0);
    for (LargestItem& item : heap) {
        std::u16string full = store.pathOf(item.row, separator);
        // Skips the root's name and one separator after it: root "/data" and "/data/a/b" give
        // "a/b", while root "/" and "/x" give "x", since the character after "/" is no separator.
        std::size_t skip = root.size();
        if (skip < full.size() && full[skip] == separator) {
            skip += 1;
        }
        // std::min keeps substr in range when a path is no longer than the root's name.
        item.relativePath = full.substr(std::min(skip, full.size()));
    }
    return heap;
}

}  // namespace

std::vector<LargestItem> largestItems(const scan::NodeStore& store, scan::Measure measure,
                                      bool logical, std::size_t count, char16_t separator) {
    const auto everyLiveRow = [&store](auto offer) {
        // The second argument the visitor passes is ignored; only the row is offered.
        scan::visitLiveNodes(store, 0, [&offer](scan::NodeId row, std::uint32_t) { offer(row); });
    };
    return largestOf(store, everyLiveRow, measure, logical, count, separator);
}

std::vector<LargestItem> largestItemsAmong(const scan::NodeStore& store,
                                           const std::vector<scan::NodeId>& rows,
                                           scan::Measure measure, bool logical, std::size_t count,
                                           char16_t separator) {
    const auto eachOfRows = [&rows](auto offer) {
        for (const scan::NodeId row : rows) {
            offer(row);
        }
    };
    return largestOf(store, eachOfRows, measure, logical, count, separator);
}

std::u16string largestItemsText(const scan::NodeStore& store, const std::vector<LargestItem>& items,
                                scan::Measure measure, bool logical, bool matching) {
    std::u16string text = (matching ? u"Largest matching items (" : u"Largest items (") +
                          measureHeading(measure, logical) + u")\n";
    // The widest kind name among the listed items sets the column, so paths line up.
    std::size_t kindWidth = 0;
    for (const LargestItem& item : items) {
        kindWidth = std::max(kindWidth, scan::kindName(store.kind.get(item.row)).size());
    }
    for (const LargestItem& item : items) {
        text += u"  " + padLeft(base::sizeText(item.value), 10) + u"  " +
                padRight(scan::kindName(store.kind.get(item.row)), kindWidth) + u"  " +
                terminalSafe(item.relativePath) + u"\n";
    }
    if (items.empty()) {
        text += u"  (none)\n";
    }
    return text;
}

std::u16string matchesText(const scan::NodeStore& store, const std::vector<scan::NodeId>& rows,
                           scan::Measure measure, bool logical) {
    // The totals use the same measure and bytes-on-disk choice as the rest of the report.
    const find::ResultTotals totals = find::totalsOf(store, rows, measure, !logical);
    return u"Matched " + base::countOf(static_cast<std::int64_t>(rows.size()), u"item", u"items") +
           u" · " + base::countOf(static_cast<std::int64_t>(totals.files), u"file", u"files") +
           u" · " +
           base::countOf(static_cast<std::int64_t>(totals.folders), u"folder", u"folders") +
           u" · " + base::sizeText(static_cast<std::int64_t>(totals.value)) + u"\n";
}

std::u16string kindsText(const scan::KindTotals& totals, scan::Measure measure, bool logical) {
    std::vector<scan::KindTotal> kinds = scan::kindTotals(totals, measure, logical);
    // stable_sort keeps kindTotals' order among kinds with equal values.
    std::stable_sort(
        kinds.begin(), kinds.end(),
        [](const scan::KindTotal& a, const scan::KindTotal& b) { return a.value > b.value; });
    // Starts at 4 so the column is at least as wide as the "Kind" heading.
    std::size_t kindWidth = 4;
    for (const scan::KindTotal& kind : kinds) {
        kindWidth =
            std::max(kindWidth, scan::kindName(static_cast<scan::FileKind>(kind.kind)).size());
    }
    std::u16string text = u"File kinds (" + measureHeading(measure, logical) + u")\n";
    // Total and Files take fixed widths of 10 and 13; a longer value shifts the rest of its line.
    text += u"  " + padRight(u"Kind", kindWidth) + u"  " + padLeft(u"Total", 10) + u"  " +
            padLeft(u"Files", 13) + u"\n";
    for (const scan::KindTotal& kind : kinds) {
        text += u"  " +
                padRight(scan::kindName(static_cast<scan::FileKind>(kind.kind)), kindWidth) +
                u"  " + padLeft(base::sizeText(static_cast<std::int64_t>(kind.value)), 10) + u"  " +
                padLeft(base::countText(static_cast<std::int64_t>(kind.files)), 13) + u"\n";
    }
    if (kinds.empty()) {
        text += u"  (none)\n";
    }
    return text;
}

}  // namespace cli
