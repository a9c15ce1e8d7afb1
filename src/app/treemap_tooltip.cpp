/*
 * Builds the hover text for treemap cells from a scan's state. driveSpaceOf gathers the volume's
 * totals and the root's allocated bytes into a DriveSpace, which reaches treemapTooltip inside
 * TooltipFacts. The tooltip recognises the free-space and other-space blocks by their ids and
 * treats every other id as a node of the published store. tooltipDisplayText joins title and body
 * for a control that shows a single string.
 */
#include "app/treemap_tooltip.h"

#include "base/formats.h"
#include "panes/panel_rows.h"
#include "scan/file_kinds.h"

#include <algorithm>
#include <limits>

namespace app {

namespace {

// Clamps rather than casts, so an unsigned value above the int64 maximum does not wrap negative:
// 2^64-1 becomes 2^63-1.
std::int64_t asSigned(std::uint64_t value) {
    constexpr auto kLargest = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    return static_cast<std::int64_t>(std::min(value, kLargest));
}

}  // namespace

treemap::DriveSpace driveSpaceOf(const scan::ScanController& controller) {
    treemap::DriveSpace space;
    const scan::Scanner* scanner = controller.scanner();
    if (scanner == nullptr) {
        return space;
    }
    const scan::VolumeInfo& volume = controller.volume();
    space.volumeTotal = asSigned(volume.totalBytes);
    space.volumeFree = asSigned(volume.freeBytes);
    const scan::NodeStore& store = scanner->store();
    // Node 0 is taken as the root, and only once something is published; before that the root
    // counts as zero bytes.
    space.rootAllocated = store.publishedCount() > 0 ? store.allocated.get(0) : 0;
    space.scannedVolumeRoot = controller.wholeVolume();
    return space;
}

std::optional<Tooltip> treemapTooltip(const TooltipFacts& facts, std::int32_t node,
                                      std::int32_t hiddenCount) {
    if (facts.store == nullptr) {
        return std::nullopt;
    }
    const treemap::DriveSpace& space = facts.space;
    if (node == treemap::FreeSpaceId) {
        return Tooltip{u"Free space on this drive", base::sizeText(space.volumeFree)};
    }
    if (node == treemap::OtherSpaceId) {
        // What the volume holds beyond the scanned root and the free bytes, floored at zero: 500
        // GB total, 300 GB under the root and 150 GB free give 50 GB.
        const std::int64_t other = std::max<std::int64_t>(
            0, space.volumeTotal - asSigned(space.rootAllocated) - space.volumeFree);
        if (space.scannedVolumeRoot) {
            return Tooltip{u"Not reached by this scan",
                           base::sizeText(other) +
                               u"  \u00B7  folders that could not be opened, and the file "
                               u"system's own records"};
        }
        return Tooltip{u"Everything else on this drive", base::sizeText(other)};
    }
    const scan::NodeId row = treemap::nodeOfId(node);
    // An id at or past the published count gets no tooltip.
    if (row >= facts.store->publishedCount()) {
        return std::nullopt;
    }
    const scan::NodeStore& store = *facts.store;
    Tooltip tooltip;
    tooltip.title = store.pathOf(row, facts.separator);
    tooltip.body =
        base::sizeText(scan::measureValue(store, row, facts.measure, facts.physicalSizes)) +
        u"  \u00B7  " + scan::kindName(store.kind.get(row));
    if (panes::couldNotBeRead(store, row)) {
        tooltip.body += u"  \u00B7  " + std::u16string(panes::kUnreadableText);
    }
    // The number shown is one less than hiddenCount, so 3 gives "with 2 other items"; 0 adds
    // nothing.
    if (hiddenCount >= 1) {
        tooltip.body += u"  \u00B7  with " + base::countText(hiddenCount - 1) +
                        u" other items too small to draw";
    }
    return tooltip;
}

std::u16string tooltipDisplayText(const Tooltip& tooltip) {
    if (tooltip.body.empty()) {
        return tooltip.title;
    }
    return tooltip.title + u"\n" + tooltip.body;
}

}  // namespace app
