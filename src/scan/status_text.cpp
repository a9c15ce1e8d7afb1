/*
 * Builds the status line and the treemap notice in two steps: statusFactsOf reads a snapshot of
 * numbers from the controller and its scanner, and statusText and treemapNotice turn that snapshot
 * into text without touching the scan again. Facts that only hold once a scan ends (root problem,
 * root path, stopped, method, unreadable) are read only when running is false. The counts are read
 * only once the store has published at least one row. Both texts put a root problem first, so a
 * root that could not be listed reads the same in each.
 */
#include "scan/status_text.h"

#include "base/formats.h"

namespace scan {

StatusFacts statusFactsOf(const scan::ScanController& controller, scan::Measure measure) {
    StatusFacts facts;
    facts.running = controller.running();
    const scan::Scanner* scanner = controller.scanner();
    // No scanner yet: the facts keep their defaults, which statusText shows as "Starting scan…"
    // while running and as an empty line otherwise.
    if (scanner == nullptr) {
        return facts;
    }
    if (!facts.running) {
        facts.rootProblem = controller.rootProblem();
        facts.rootPath = controller.rootPath();
    }
    const scan::NodeStore& store = scanner->store();
    const std::uint64_t published = store.publishedCount();
    // Nothing published, not even the root row, so hasRows stays false and no counts or end facts
    // are read.
    if (published == 0) {
        return facts;
    }
    facts.hasRows = true;
    if (!facts.running) {
        facts.stopped = controller.stopped();
        facts.method = controller.method();
        facts.unreadable = static_cast<std::int64_t>(scanner->counters().unreadable.get());
    }
    // Row 0 is the root, whose counts are the totals of the whole tree.
    facts.files = store.fileCount.get(0);
    // Further names of a hard-linked file are rows with no file count of their own; they are
    // not folders, so they come off the rows that are not files. The counter holds exactly the
    // further names in the tree, whatever was removed, restored or refreshed since the scan.
    const std::uint64_t notFolders =
        scanner->removedRows() + scanner->counters().duplicateLinks.get();
    // Removed rows are still counted as published, so they come off too; the clamp keeps counters
    // read at slightly different moments from wrapping the unsigned subtraction, e.g. 100
    // published, 3 removed and 2 further links give 95 items.
    const auto items =
        static_cast<std::int64_t>(published > notFolders ? published - notFolders : 0);
    // Items that are not files are folders, clamped again: 95 items with 80 files give 15 folders.
    facts.folders = items > facts.files ? items - facts.files : 0;
    facts.allocated = static_cast<std::int64_t>(store.allocated.get(0));
    facts.elapsedSeconds = controller.elapsedSeconds();
    facts.measure = measure;
    facts.measureTotal = scan::measureValue(store, 0, measure, true);
    return facts;
}

std::u16string cannotScanText(const std::u16string& rootPath, const std::u16string& reason) {
    return u"Cannot scan " + rootPath + u": " + reason;
}

std::u16string unreadableText(std::int64_t folders) {
    // Zero or a negative count gives an empty text, so callers can always append the result.
    if (folders <= 0) {
        return {};
    }
    return u" \u00B7 " + base::countOf(folders, u"folder", u"folders") + u" could not be read";
}

std::u16string treemapNotice(const StatusFacts& facts) {
    if (!facts.running && !facts.rootProblem.empty()) {
        return cannotScanText(facts.rootPath, facts.rootProblem);
    }
    // Only a root whose value is exactly 0 gets a notice; a nonzero total, or no rows at all,
    // leaves the picture to draw.
    if (!facts.hasRows || facts.measureTotal != 0) {
        return {};
    }
    switch (facts.measure) {
        case scan::MeasureAddedMonth:
            return u"Nothing was added in the last month";
        case scan::MeasureAddedHalfYear:
            return u"Nothing was added in the last 6 months";
        case scan::MeasureAddedSinceScan:
            return u"Nothing was added since the last scan";
        // Other measures, current size among them, give no notice even at 0.
        default:
            return {};
    }
}

std::u16string statusText(const StatusFacts& facts) {
    if (!facts.running && !facts.rootProblem.empty()) {
        return cannotScanText(facts.rootPath, facts.rootProblem);
    }
    if (!facts.hasRows) {
        // An ended scan with no rows and no root problem shows an empty line.
        return facts.running ? u"Starting scan\u2026" : u"";
    }
    const std::u16string counts = base::countOf(facts.files, u"file", u"files") + u" \u00B7 " +
                                  base::countOf(facts.folders, u"folder", u"folders") +
                                  u" \u00B7 " + base::sizeText(facts.allocated);
    const std::u16string elapsed = base::secondsText(facts.elapsedSeconds);
    if (facts.running) {
        return u"Scanning\u2026 " + counts + u" \u00B7 " + elapsed;
    }
    std::u16string text = facts.stopped ? u"Scan stopped \u00B7 " : u"Scan complete \u00B7 ";
    // The unreadable part is empty when no folder failed, so it is appended without a check.
    text += counts + u" \u00B7 " + elapsed + unreadableText(facts.unreadable);
    // Current size is already shown as the allocated total in the counts, so only other measures
    // add their own total after a dash.
    if (facts.measure != scan::MeasureCurrentSize) {
        text += u"  \u2014  " + scan::measureName(facts.measure) + u": " +
                base::sizeText(facts.measureTotal);
    }
    if (facts.method == scan::ScanMethod::FileTable) {
        text += u"  \u00B7  read from the file table";
    }
    return text;
}

}  // namespace scan
