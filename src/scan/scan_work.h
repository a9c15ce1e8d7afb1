#pragma once

// What the folder walk and the file table reader fill in while they scan into a Scanner: its
// counters and per-kind totals, the hard links, how the scan went, and the wiring that lets a
// stop reach a running walk. Kept apart from the Scanner's public surface so that only the code
// that scans writes it; nothing else includes this header.

#include "scan/scanner.h"

#include <cstdint>
#include <memory>
#include <string>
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
    void noteUnreadable(NodeId folder, std::uint64_t count) {
        scanner_.noteUnreadable(folder, count);
    }

  private:
    Scanner& scanner_;
};

}  // namespace scan
