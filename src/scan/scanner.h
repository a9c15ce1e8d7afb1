#pragma once

// Turns one root path into a filled node store, by reading the master file table where that is
// possible and allowed, and by a parallel folder walk otherwise. One Scanner serves one root:
// it is scanned once, then read by the views, and later used for removals and folder refreshes
// (removal.h).

#include "scan/hard_links.h"
#include "scan/measures.h"
#include "scan/node_store.h"
#include "scan/scan_counters.h"
#include "scan/scan_options.h"
#include "scan/scan_result.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

namespace scan {

class WorkStack;
class CommitQueue;

// The seven timing totals of a walk, in performance-counter ticks.
struct WalkTimings {
    std::int64_t path = 0;
    std::int64_t open = 0;
    std::int64_t list = 0;
    std::int64_t handOver = 0;
    std::int64_t worker = 0;
    std::int64_t commit = 0;
    std::int64_t committer = 0;
};

class Scanner {
  public:
    // Makes the empty store and makes sure the kind table exists.
    explicit Scanner(const ScanOptions& options);
    ~Scanner();
    Scanner(const Scanner&) = delete;
    Scanner& operator=(const Scanner&) = delete;

    // Scans `root` once, on the calling thread (which the scan's own threads join before it
    // returns). A root that does not exist gives at once a result with unreadable 1 and an empty
    // store.
    ScanResult scan(const std::u16string& root);
    // Whether the scan could read its root: one that could not saw nothing, and must not become
    // the previous scan that the next one measures from.
    bool sawRoot() const;
    // Asks a running scan to stop soon; safe from any thread at any time.
    void requestStop();
    // Fills a result from the counters; `startTicks` is when the scan or refresh began.
    ScanResult finishResult(std::int64_t startTicks);

    // Lists the folder `folder` and everything below it into the store (the folder walk).
    // The folder must have no children in the store (a new root, or an emptied folder).
    void walk(NodeId folder);

    // Read access for the views, also while a scan runs.
    const NodeStore& store() const { return *store_; }
    NodeStore& store() { return *store_; }
    // The store for readers that may outlive this Scanner, such as a treemap build.
    std::shared_ptr<const NodeStore> sharedStore() const { return store_; }
    const ScanOptions& options() const { return options_; }
    const std::u16string& rootPath() const { return rootPath_; }
    const std::u16string& longRootPath() const { return longRootPath_; }
    const ScanCounters& counters() const { return counters_; }
    const KindTotals& kindTotals() const { return kindTotals_; }
    std::uint64_t removedRows() const { return removedRows_.get(); }
    void addRemovedRows(std::uint64_t rows) { removedRows_.add(rows); }

    // Clears a stop request left from earlier work, before a folder refresh begins. A scan
    // never clears it itself: a stop asked for at any moment of a scan must end it.
    void clearStopRequest();
    // The identifiers of the files counted under a name in the tree.
    const FileIdSet& fileIds() const { return hardLinks_.counted(); }

  private:
    // The walk and the file table reader fill the state below, and the removals (removal.h)
    // edit it, through ScanWork (scan_work.h), which nothing else includes.
    friend class ScanWork;

    bool stopRequested() const;
    // Records why the file table was not used (fileTableRefused and note).
    void setFileTableRefusal(std::u16string note);
    void clearFileTableRefusal();
    // Adds a walk's timing totals and the commit queue's statistics.
    void addWalkTimings(const WalkTimings& timings);
    void setCommitTimings(std::int64_t commit, std::int64_t committer);
    void setQueueStatistics(std::uint64_t peak, std::uint64_t producerWaits);
    // Registers (or, with nullptr, unregisters) the running walk's work stack so that
    // requestStop can wake it. Answers whether a stop was already requested. The stack is shared
    // so that a stop that took it just before the walk ended still holds a live object.
    bool registerWorkStack(std::shared_ptr<WorkStack> stack);

    void writeRootRow(const std::u16string& path);

    ScanOptions options_;
    std::shared_ptr<NodeStore> store_;
    Counter removedRows_;
    std::u16string rootPath_;
    std::u16string longRootPath_;
    ScanCounters counters_;
    KindTotals kindTotals_;

    mutable std::mutex controlLock_;
    bool stopRequested_ = false;
    std::shared_ptr<WorkStack> registeredStack_;

    std::mutex statisticsLock_;
    WalkTimings timings_;
    std::uint64_t queuePeak_ = 0;
    std::uint64_t producerWaits_ = 0;

    ScanMethod method_ = ScanMethod::FolderWalk;
    bool fileTableRefused_ = false;
    std::u16string note_;
    HardLinks hardLinks_;
    // Folders whose listing counted in unreadable, with how much.
    std::unordered_map<NodeId, std::uint64_t> unreadableFolders_;
};

}  // namespace scan
