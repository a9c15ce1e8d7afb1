#pragma once

// Runs a compiled query over every row of a store on worker threads, also while a scan still
// appends to the store, and hands the matching rows over in batches as they are found.
//
// The rows searched are those published when the search starts (publishedCount() is read once,
// with acquire, as every reader of the store does); rows appended later are not seen. Only rows
// in the tree are found: a removed row (pending deletes are removed rows), every row inside a
// removed folder, and every row a refresh cut out of its folder's listing are left out, and the
// root itself is never a result, since its name is the path that was scanned. Rows removed,
// restored or refreshed while a search runs may be found or not.

#include "find/liveness_memo.h"
#include "find/matcher.h"
#include "scan/node_store.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace find {

class Search {
  public:
    // Receives matching rows, ascending within one batch. A batch holds up to kBatchRows rows,
    // all from one run of kChunkRows rows, and comes at the latest when the worker ends that run,
    // so the first rows arrive early. Batches arrive in no set order, but never overlap: ordering
    // the batches by their first rows orders every row. Called on a worker thread, never for two
    // batches at once; a callee that shows the rows in a window posts them to its own thread.
    using BatchCallback = std::function<void(std::vector<scan::NodeId>&& rows)>;
    // Called once, on a worker thread, after the last batch: `completed` is true when every row
    // was searched and every batch delivered, false when the search was cancelled.
    using FinishedCallback = std::function<void(bool completed)>;

    static constexpr std::size_t kBatchRows = 4096;
    static constexpr std::uint64_t kChunkRows = 16384;

    // Starts the search at once on `threads` workers (0: one per hardware thread). The store is
    // shared so that it outlives the search. Either callback may be empty.
    Search(std::shared_ptr<const scan::NodeStore> store, Matcher matcher, BatchCallback onBatch,
           FinishedCallback onFinished, unsigned threads = 0);
    // Cancels and joins the workers; the finished callback has run when it returns.
    ~Search();
    Search(const Search&) = delete;
    Search& operator=(const Search&) = delete;

    // Asks the workers to stop; returns at once. Each worker stops before its next 16,384 rows;
    // a batch being delivered when cancel() is called still arrives, and no batch begins after the
    // workers have seen the request. The finished callback follows with false. Safe from any
    // thread, also from the callbacks, and more than once.
    void cancel();
    // Waits until the workers have ended and the finished callback has run. Not from a callback.
    void wait();

    // The rows the search covers: the store's publishedCount when it started.
    std::uint64_t rowsSearched() const { return published_; }

  private:
    void work();
    void deliver(std::vector<scan::NodeId>& rows);

    std::shared_ptr<const scan::NodeStore> store_;
    const Matcher matcher_;
    BatchCallback onBatch_;
    FinishedCallback onFinished_;
    const std::uint64_t published_;
    const LivenessMemo liveness_;
    std::atomic<std::uint64_t> nextChunk_{0};
    std::atomic<bool> cancelled_{false};
    std::atomic<unsigned> running_{0};
    std::mutex deliveryLock_;
    std::vector<std::thread> workers_;
};

// Runs a search to its end on `threads` workers (0: one per hardware thread) and answers every
// matching row in ascending order. For the command line and tests; a window runs a Search.
std::vector<scan::NodeId> findAll(std::shared_ptr<const scan::NodeStore> store,
                                  const Matcher& matcher, unsigned threads = 0);

}  // namespace find
