#pragma once

// Finds the files of a finished scan whose contents are equal. Only files that share a length
// are read; of those, a hash of the first and last 4 KiB rules out most, and the rest are read
// whole side by side and compared byte for byte, so a group is never reported on a hash alone.
// Files are read on a bounded pool of threads; the search can be stopped at any moment.

#include "duplicates/duplicate_groups.h"
#include "scan/node_store.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>

namespace duplicates {

struct FinderOptions {
    std::uint64_t minSize = 1;  // smaller files are never compared; 0 counts as 1
    unsigned threads = 0;       // readers; 0: one per hardware thread, at most 8
};

// How far a search has read, updated by its readers and readable from any thread.
class ReadProgress {
  public:
    std::uint64_t bytesRead() const { return read_.load(std::memory_order_relaxed); }
    // What the search expects to read in all: it shrinks as files are ruled out.
    std::uint64_t bytesToRead() const { return toRead_.load(std::memory_order_relaxed); }

    void addRead(std::uint64_t bytes) { read_.fetch_add(bytes, std::memory_order_relaxed); }
    void addToRead(std::uint64_t bytes) { toRead_.fetch_add(bytes, std::memory_order_relaxed); }
    void subtractToRead(std::uint64_t bytes) {
        toRead_.fetch_sub(bytes, std::memory_order_relaxed);
    }

  private:
    std::atomic<std::uint64_t> read_{0};
    std::atomic<std::uint64_t> toRead_{0};
};

// The search itself, run on the calling thread with its own pool of readers. `stop` (may be
// null) is checked between reads: once it holds true the search ends soon with `completed`
// false. `progress` (may be null) is updated as reading goes on, and may be read from any
// thread. The store must not change while the search runs: a finished scan, whose rows are all
// published, with no delete or refresh under way.
Findings findDuplicates(const scan::NodeStore& store, const FinderOptions& options,
                        const std::atomic<bool>* stop = nullptr, ReadProgress* progress = nullptr);

// The same search on a thread of its own, for a window.
class DuplicateFinder {
  public:
    // Called once on the finder's thread when the search ends, stopped or not.
    using FinishedCallback = std::function<void(Findings&& findings)>;

    DuplicateFinder(std::shared_ptr<const scan::NodeStore> store, FinderOptions options,
                    FinishedCallback onFinished);
    // Stops the search and waits for it; the finished callback has run when it returns.
    ~DuplicateFinder();
    DuplicateFinder(const DuplicateFinder&) = delete;
    DuplicateFinder& operator=(const DuplicateFinder&) = delete;

    // Asks the search to stop; returns at once. Safe from any thread and more than once.
    void cancel() { stop_.store(true, std::memory_order_relaxed); }
    // Waits until the search has ended and the finished callback has run. Not from the callback.
    void wait();
    const ReadProgress& progress() const { return progress_; }

  private:
    std::shared_ptr<const scan::NodeStore> store_;
    std::atomic<bool> stop_{false};
    ReadProgress progress_;
    std::thread worker_;
};

}  // namespace duplicates
