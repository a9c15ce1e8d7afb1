// Finding files in synthetic drives the way a user asks: a wildcard for an extension and a part of
// a name over 10,000,000 files, a regular expression over 1,000,000, and a size filter alone,
// each on one and two worker threads. Targets on a two-core machine with two threads: under
// 300 ms for the wildcard and the part of a name, under 1 s for the regular expression.
//
// Counters: rows searched, matches, peak (the most memory the search and the gathering of its
// rows held at once beyond what was held before), memo (the part of it that remembers which
// folders are in the tree, two bits per row), and perMatch: what the rest comes to per match,
// which must stay a few bytes whatever the store's size.

#include "allocation_counter.h"
#include "find/search.h"
#include "synthetic_store.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>

namespace {

benchmark::Counter bytes(double value) {
    return benchmark::Counter(value, benchmark::Counter::kDefaults, benchmark::Counter::kIs1024);
}

// The store lives as long as the process (synthetic_store.h), so the search's share owns nothing.
std::shared_ptr<const scan::NodeStore> shareOf(const scan::NodeStore& store) {
    return std::shared_ptr<const scan::NodeStore>(std::shared_ptr<void>(), &store);
}

void searchBenchmark(benchmark::State& state, std::uint64_t files, find::Query query,
                     unsigned threads) {
    const auto store = shareOf(bench::namedStore(files).store);
    const find::Matcher matcher = std::get<find::Matcher>(find::Matcher::create(query));

    const std::size_t before = bench::allocatedNow();
    bench::resetAllocationPeak();
    const std::vector<scan::NodeId> found = find::findAll(store, matcher, threads);
    const double peak = static_cast<double>(bench::allocationPeak() - before);
    const double memo = static_cast<double>((store->publishedCount() + 31) / 32 * 8);

    for (auto _ : state) {
        const std::vector<scan::NodeId> rows = find::findAll(store, matcher, threads);
        benchmark::DoNotOptimize(rows.data());
    }
    const auto matches = static_cast<double>(found.size());
    state.counters["rows"] = static_cast<double>(store->publishedCount());
    state.counters["matches"] = matches;
    state.counters["peak"] = bytes(peak);
    state.counters["memo"] = bytes(memo);
    state.counters["perMatch"] = (peak - memo) / std::max(1.0, matches);
}

find::Query wildcard(std::u16string pattern) {
    find::Query query;
    query.pattern = std::move(pattern);
    return query;
}

find::Query regularExpression(std::u16string pattern) {
    find::Query query = wildcard(std::move(pattern));
    query.regularExpression = true;
    return query;
}

find::Query largerThan(std::uint64_t bytes) {
    find::Query query;
    query.largerThan = bytes;
    return query;
}

void add(const std::string& name, std::uint64_t files, const find::Query& query) {
    for (const unsigned threads : {1u, 2u}) {
        benchmark::RegisterBenchmark((name + "/threads:" + std::to_string(threads)).c_str(),
                                     searchBenchmark, files, query, threads)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
}

// The smaller store first, so the larger is made only when its benchmarks run.
const bool registered = [] {
    add("regex/1M/^img_\\d{4}\\.(jpe?g|png)$", 1'000'000,
        regularExpression(u"^img_\\d{4}\\.(jpe?g|png)$"));
    add("wildcard/1M/*.mp4", 1'000'000, wildcard(u"*.mp4"));
    add("wildcard/10M/*.mp4", 10'000'000, wildcard(u"*.mp4"));
    add("contains/10M/report", 10'000'000, wildcard(u"report"));
    add("wildcard/10M/img_????.jp*g", 10'000'000, wildcard(u"img_????.jp*g"));
    add("largerThan/10M/1GB", 10'000'000, largerThan(1'000'000'000));
    add("everything/10M", 10'000'000, wildcard(u""));
    return true;
}();

}  // namespace
