#pragma once

// What the folder walk and the file table reader fill in while they scan into a Scanner, and what
// the removals (removal.h) edit when rows leave the tree or return: its counters and per-kind
// totals, the hard links, the folders that counted in unreadable, the removed rows, how the scan
// went, and the wiring that lets a stop reach a running walk. Kept apart from the Scanner's
// public surface so that only the code that scans or removes writes it; nothing else includes
// this header.

#include "scan/scanner.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>

namespace scan {

class ScanWork {
  public:
    explicit ScanWork(Scanner& scanner) : scanner_(scanner) {}

    ScanCounters& counters() { return scanner_.counters_; }
    KindTotals& kindTotals() { return scanner_.kindTotals_; }
    // Which name of each hard-linked file is counted (the walk admits every file identifier).
    HardLinks& hardLinks() { return scanner_.hardLinks_; }
    bool stopRequested() const { return scanner_.stopRequested(); }

    void setMethod(ScanMethod method) { scanner_.method_ = method; }
    void setFileTableRefusal(std::u16string note) { scanner_.setFileTableRefusal(std::move(note)); }
    void clearFileTableRefusal() { scanner_.clearFileTableRefusal(); }
    void addWalkTimings(const WalkTimings& timings) { scanner_.addWalkTimings(timings); }
    void setCommitTimings(std::int64_t commit, std::int64_t committer) {
        scanner_.setCommitTimings(commit, committer);
    }
    void setQueueStatistics(std::uint64_t peak, std::uint64_t producerWaits) {
        scanner_.setQueueStatistics(peak, producerWaits);
    }
    bool registerWorkStack(std::shared_ptr<WorkStack> stack) {
        return scanner_.registerWorkStack(std::move(stack));
    }
    // Records that the listing of `folder` counted `count` in unreadable, so that removing or
    // refreshing the folder takes exactly that back out.
    void noteUnreadable(NodeId folder, std::uint64_t count) {
        if (count != 0) {
            scanner_.unreadableFolders_[folder] += count;
        }
    }
    // Folders whose listing counted in unreadable, with how much.
    std::unordered_map<NodeId, std::uint64_t>& unreadableFolders() {
        return scanner_.unreadableFolders_;
    }
    // Rows taken out of the tree (removed, or left behind by an emptied folder).
    Counter& removedRows() { return scanner_.removedRows_; }

  private:
    Scanner& scanner_;
};

}  // namespace scan
