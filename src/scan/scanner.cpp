/*
 * Drives one scan into its NodeStore: scan checks that the root exists, writes root row 0, tries
 * the file table and falls back to the folder walk, and finishResult gathers counters, timings and
 * method into a ScanResult. The stop flag and the registered work stack share controlLock_, so a
 * stop reaches a running walk; timings and queue statistics share statisticsLock_.
 */
#include "scan/scanner.h"

#include "base/clock.h"
#include "scan/file_kinds.h"
#include "scan/file_table_reader.h"
#include "scan/folder_walk.h"
#include "scan/volumes.h"

#include <utility>

namespace scan {

// The comma expression calls ensureKindTable() before kindCount(), so the per-kind totals are
// sized from a filled table.
Scanner::Scanner(const ScanOptions& options)
    : options_(options),
      store_(std::make_shared<NodeStore>()),
      kindTotals_((ensureKindTable(), kindCount())) {}

Scanner::~Scanner() = default;

ScanResult Scanner::scan(const std::u16string& root) {
    const std::int64_t start = base::performanceTicks();
    std::u16string path = normalisePath(root);
    if (path.empty()) {
        path = root;
    }
    // A missing root gives one unreadable item and writes no rows, leaving rootPath_ unset.
    if (!pathExists(longPathOf(path))) {
        ScanResult result;
        result.unreadable = 1;
        result.method = ScanMethod::FolderWalk;
        result.seconds = base::ticksToSeconds(base::performanceTicks() - start);
        return result;
    }
    rootPath_ = path;
    longRootPath_ = longPathOf(path);
    writeRootRow(path);

    ScanResult result;
    // A false return means the file table was not used, so the walk from row 0 fills the result
    // instead.
    if (!readFileTable(*this, path, start, result)) {
        method_ = ScanMethod::FolderWalk;
        walk(0);
        result = finishResult(start);
    }
    return result;
}

// True once the root row is published and its listing did not fail to open.
bool Scanner::sawRoot() const {
    return store_->publishedCount() > 0 && !store_->hasFlag(0, FlagUnopened);
}

void Scanner::writeRootRow(const std::u16string& path) {
    NodeStore& store = *store_;
    store.appendRows(1);
    store.setName(0, path);
    // The root is its own parent.
    store.parent.set(0, 0);
    store.kind.set(0, KindFolder);
    store.flags.set(0, FlagFolder);
    store.publish();
    // Starts the removed-row count at zero for this scan.
    removedRows_.set(0);
}

// The stack is copied under the lock and marked done after it, so markDone runs without holding
// controlLock_.
void Scanner::requestStop() {
    std::shared_ptr<WorkStack> stack;
    {
        std::lock_guard guard(controlLock_);
        stopRequested_ = true;
        stack = registeredStack_;
    }
    if (stack != nullptr) {
        stack->markDone();
    }
}

bool Scanner::stopRequested() const {
    std::lock_guard guard(controlLock_);
    return stopRequested_;
}

void Scanner::clearStopRequest() {
    std::lock_guard guard(controlLock_);
    stopRequested_ = false;
}

// Returns the flag read under the same lock as the registration, so a stop that came earlier is
// reported to the caller and a later one reaches the stack through requestStop.
bool Scanner::registerWorkStack(std::shared_ptr<WorkStack> stack) {
    std::lock_guard guard(controlLock_);
    registeredStack_ = std::move(stack);
    return stopRequested_;
}

void Scanner::setFileTableRefusal(std::u16string note) {
    fileTableRefused_ = true;
    note_ = std::move(note);
}

void Scanner::clearFileTableRefusal() {
    fileTableRefused_ = false;
    note_.clear();
}

void Scanner::addWalkTimings(const WalkTimings& timings) {
    std::lock_guard guard(statisticsLock_);
    timings_.path += timings.path;
    timings_.open += timings.open;
    timings_.list += timings.list;
    timings_.handOver += timings.handOver;
    timings_.worker += timings.worker;
}

void Scanner::setCommitTimings(std::int64_t commit, std::int64_t committer) {
    std::lock_guard guard(statisticsLock_);
    timings_.commit = commit;
    timings_.committer = committer;
}

void Scanner::setQueueStatistics(std::uint64_t peak, std::uint64_t producerWaits) {
    std::lock_guard guard(statisticsLock_);
    queuePeak_ = peak;
    producerWaits_ = producerWaits;
}

ScanResult Scanner::finishResult(std::int64_t startTicks) {
    ScanResult result;
    // Reads the flag now, so a stop asked after the walk ended still counts as stopped.
    result.stopped = stopRequested();
    result.files = counters_.files.get();
    result.folders = counters_.folders.get();
    result.unreadable = counters_.unreadable.get();
    result.duplicateLinks = counters_.duplicateLinks.get();
    result.duplicateBytes = counters_.duplicateBytes.get();
    result.reads = counters_.reads.get();
    result.previousScan = options_.hasPreviousScan ? options_.previousScan : 0;
    result.datedItems = counters_.datedItems.get();
    {
        // Copied under statisticsLock_, the lock that addWalkTimings and the setters write under.
        std::lock_guard guard(statisticsLock_);
        result.queuePeak = queuePeak_;
        result.producerWaits = producerWaits_;
        result.pathSeconds = base::ticksToSeconds(timings_.path);
        result.openSeconds = base::ticksToSeconds(timings_.open);
        result.listSeconds = base::ticksToSeconds(timings_.list);
        result.handOverSeconds = base::ticksToSeconds(timings_.handOver);
        result.workerSeconds = base::ticksToSeconds(timings_.worker);
        result.commitSeconds = base::ticksToSeconds(timings_.commit);
        result.committerSeconds = base::ticksToSeconds(timings_.committer);
    }
    result.seconds = base::ticksToSeconds(base::performanceTicks() - startTicks);
    result.method = method_;
    result.fileTableRefused = fileTableRefused_;
    result.note = note_;
    return result;
}

}  // namespace scan
