/*
 * Tries to fill the scanner's store from the volume's master file table instead of walking
 * folders. readFileTable gathers facts about the root, lets decideFileTable rule, and opens the
 * mounted volume. It then hands readMasterFileTable a job that points into the scanner and its
 * ScanWork. Any step that declines returns false and leaves its reason, if it has one, as the
 * work's refusal.
 */
#include "scan/file_table_reader.h"

#include "scan/scan_work.h"

#include "scan/file_table_decision.h"
#include "scan/mft_reader.h"
#include "scan/scanner.h"
#include "scan/volume_source.h"
#include "scan/volumes.h"

namespace scan {

namespace {

FileTableFacts gatherFacts(const Scanner& scanner, const std::u16string& root) {
    FileTableFacts facts;
    facts.method = scanner.options().method;
    // A folder walk is declined before any volume is queried, so every other fact keeps its false
    // default.
    if (facts.method == ScanMethod::FolderWalk) {
        return facts;
    }
    const std::u16string volumeRoot = volumeRootOf(root);
    facts.volumeKnown = !volumeRoot.empty() && readVolumeInfo(volumeRoot, facts.volume);
    if (!facts.volumeKnown) {
        return facts;
    }
    facts.ntfs = facts.volume.isNtfs;
    facts.elevated = isElevated();
    facts.wholeVolume = isRootOf(facts.volume, root);
    return facts;
}

bool refuse(ScanWork& work, const std::u16string& refusal) {
    if (!refusal.empty()) {
        work.setFileTableRefusal(refusal);
    }
    return false;
}

}  // namespace

bool readFileTable(Scanner& scanner, const std::u16string& root, std::int64_t startTicks,
                   ScanResult& result) {
    ScanWork work(scanner);
    // Cleared first, so a refusal left by an earlier scan is not shown for this one.
    work.clearFileTableRefusal();
    const FileTableFacts facts = gatherFacts(scanner, root);
    const FileTableDecision decision = decideFileTable(facts);
    if (!decision.open) {
        return refuse(work, decision.refusal);
    }
    OpenedVolume volume = openMountedVolume(facts.volume);
    if (!volume.source) {
        return refuse(work, volume.refusal);
    }

    FileTableJob job;
    job.source = volume.source.get();
    job.geometry = volume.geometry;
    job.startPieces = piecesBelowRoot(facts.volume.volumeRoot, root, pathSeparator());
    job.options = &scanner.options();
    job.store = &scanner.store();
    job.kindTotals = &work.kindTotals();
    job.counters = &work.counters();
    // Captures work by reference, which holds because readMasterFileTable runs to its end before
    // work leaves scope.
    job.stopRequested = [&work] { return work.stopRequested(); };
    const FileTableOutcome outcome = readMasterFileTable(job);
    volume.source.reset();
    if (!outcome.filled) {
        return refuse(work, outcome.refusal);
    }
    work.setMethod(ScanMethod::FileTable);
    result = scanner.finishResult(startTicks);
    return true;
}

}  // namespace scan
