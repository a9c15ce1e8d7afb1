/*
 * Builds treemap pictures away from the user-interface thread. startTreemapBuild moves the job
 * into a detached thread, which draws into a recycled picture when one waits, times the work and
 * hands the result to the notifier. When the result is not taken, its generation is recorded as
 * lost.
 */
#include "treemap/treemap_build.h"

#include <chrono>
#include <thread>
#include <utility>

namespace treemap {

TreemapImage renderTreemap(const TreemapJob& job) {
    if (!job.store) {
        TreemapImage empty;
        empty.root = job.root;
        return empty;
    }
    return renderTreemap(*job.store, job.root, job.width, job.height, job.colours, job.options);
}

namespace {

std::unique_ptr<TreemapImage> renderIntoSpare(const TreemapJob& job) {
    std::unique_ptr<TreemapImage> image = job.recycler ? job.recycler->take() : nullptr;
    // A spare taken with no store to draw from is freed here, and renderTreemap gives an empty
    // picture instead.
    if (!image || !job.store) {
        return std::make_unique<TreemapImage>(renderTreemap(job));
    }
    renderTreemapInto(*image, *job.store, job.root, job.width, job.height, job.colours,
                      job.options);
    return image;
}

}  // namespace

void runTreemapBuild(const TreemapJob& job) {
    const auto start = std::chrono::steady_clock::now();
    auto result = std::make_unique<BuildResult>();
    result->image = renderIntoSpare(job);
    const std::chrono::duration<double, std::milli> elapsed =
        std::chrono::steady_clock::now() - start;
    result->milliseconds = elapsed.count();

    // The result is moved into the call, so a refused picture is freed once the call returns.
    if (job.notifier && job.notifier->buildFinished(job.generation, std::move(result))) {
        return;
    }
    if (job.lost) {
        job.lost->record(job.generation);
    }
}

void startTreemapBuild(TreemapJob job) {
    std::thread([job = std::move(job)] { runTreemapBuild(job); }).detach();
}

}  // namespace treemap
