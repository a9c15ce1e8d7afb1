/*
 * Runs a Matcher over the rows the store had published when the search began, on worker threads
 * started by the constructor. Workers claim chunks of rows from one shared counter and keep each
 * row that matches and that liveness_ accepts. They hand these rows on in batches to onBatch, one
 * call at a time. cancel stops the workers at their next chunk and stops further batches. The last
 * worker to stop calls onFinished with whether the search ran to its end, and findAll joins one
 * search's batches into one ascending list.
 */
#include "find/search.h"

#include <algorithm>

namespace find {

namespace {

// 0 asks for one worker per hardware thread; hardware_concurrency may answer 0, hence at least 1.
unsigned workerCount(unsigned threads) {
    if (threads != 0) {
        return threads;
    }
    return std::max(1u, std::thread::hardware_concurrency());
}

}  // namespace

// published_ and liveness_ are read through store_, so they must be declared after it. Rows
// published later are not searched.
Search::Search(std::shared_ptr<const scan::NodeStore> store, Matcher matcher, BatchCallback onBatch,
               FinishedCallback onFinished, unsigned threads)
    : store_(std::move(store)),
      matcher_(std::move(matcher)),
      onBatch_(std::move(onBatch)),
      onFinished_(std::move(onFinished)),
      published_(store_->publishedCount()),
      liveness_(*store_, published_) {
    const unsigned count = workerCount(threads);
    // Set to the full count before any thread starts, so a worker that ends at once cannot take it
    // to zero and report the end early.
    running_.store(count, std::memory_order_relaxed);
    workers_.reserve(count);
    for (unsigned i = 0; i < count; ++i) {
        try {
            workers_.emplace_back([this] { work(); });
        } catch (...) {
            // The workers that did start end early; the ones that did not are counted out, and
            // whoever counts last reports the end.
            cancel();
            // When thread i fails to start, count - i workers never started. Counting them out
            // together leaves only the started ones: with 4 workers and the third failing, 2
            // remain.
            if (running_.fetch_sub(count - i, std::memory_order_acq_rel) == count - i &&
                onFinished_) {
                onFinished_(false);
            }
            wait();
            throw;
        }
    }
}

Search::~Search() {
    cancel();
    wait();
}

void Search::cancel() {
    cancelled_.store(true, std::memory_order_relaxed);
}

// joinable skips threads already joined, so wait may run twice, as it does under findAll and then
// the destructor.
void Search::wait() {
    for (std::thread& worker : workers_) {
        if (worker.joinable()) {
            worker.join();
        }
    }
}

// Under the lock, onBatch never runs on two threads at once, and once the search is cancelled no
// batch is handed on. rows is reset to a new vector, since a moved-from one need not be empty.
void Search::deliver(std::vector<scan::NodeId>& rows) {
    {
        std::lock_guard guard(deliveryLock_);
        if (!cancelled_.load(std::memory_order_relaxed) && onBatch_) {
            onBatch_(std::move(rows));
        }
    }
    rows = std::vector<scan::NodeId>();
}

void Search::work() {
    const scan::NodeStore& store = *store_;
    std::vector<scan::NodeId> found;
    std::vector<scan::NodeId> chain;
    while (!cancelled_.load(std::memory_order_relaxed)) {
        // Each fetch_add yields a chunk no other worker gets, so chunks never overlap. Past
        // published_, the counter only tells a worker to stop.
        const std::uint64_t begin = nextChunk_.fetch_add(1, std::memory_order_relaxed) * kChunkRows;
        if (begin >= published_) {
            break;
        }
        const std::uint64_t end = std::min(begin + kChunkRows, published_);
        // The root is never a result.
        for (auto row = static_cast<scan::NodeId>(std::max<std::uint64_t>(begin, 1)); row < end;
             ++row) {
            if (matcher_.matches(store, row) && liveness_.isLive(row, chain)) {
                found.push_back(row);
                if (found.size() == kBatchRows) {
                    deliver(found);
                }
            }
        }
        // Flushing at the end of every chunk keeps each batch within one chunk and ascending,
        // which findAll's sort by first row relies on.
        if (!found.empty()) {
            deliver(found);
        }
    }
    // Only the last worker to finish reports, with true when the search was not cancelled.
    if (running_.fetch_sub(1, std::memory_order_acq_rel) == 1 && onFinished_) {
        onFinished_(!cancelled_.load(std::memory_order_relaxed));
    }
}

std::vector<scan::NodeId> findAll(std::shared_ptr<const scan::NodeStore> store,
                                  const Matcher& matcher, unsigned threads) {
    std::vector<std::vector<scan::NodeId>> batches;
    std::size_t rows = 0;
    // Batches never arrive two at once, and joining the workers makes them visible here.
    Search search(
        std::move(store), matcher,
        [&](std::vector<scan::NodeId>&& batch) {
            rows += batch.size();
            batches.push_back(std::move(batch));
        },
        nullptr, threads);
    search.wait();
    // Batches never overlap, so putting them in order puts every row in order.
    std::sort(batches.begin(), batches.end(),
              [](const auto& a, const auto& b) { return a.front() < b.front(); });
    std::vector<scan::NodeId> all;
    all.reserve(rows);
    for (const std::vector<scan::NodeId>& batch : batches) {
        all.insert(all.end(), batch.begin(), batch.end());
    }
    return all;
}

}  // namespace find
