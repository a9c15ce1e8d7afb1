/*
 * Runs treemap builds and checks what reaches their BuildNotifier. Each result carries its job's
 * generation and size. A job without a store still delivers an image, with no pixels. A result the
 * receiver refuses is recorded in the job's LostBuilds. Collector keeps results by generation and
 * lets the test block until enough have arrived.
 */
#include "treemap/treemap_build.h"

#include "test_tree.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <map>
#include <mutex>

namespace treemap {
namespace {

using testing::file;
using testing::folder;
using testing::TreeBuilder;

// buildFinished can be called while the test thread waits, so results_ is guarded by mutex_, and
// arrived_ wakes waitFor.
class Collector : public BuildNotifier {
  public:
    bool buildFinished(std::uint32_t generation, std::unique_ptr<BuildResult> result) override {
        std::lock_guard lock(mutex_);
        results_[generation] = std::move(result);
        arrived_.notify_all();
        // True accepts the result. Refuser below returns false to take the refused path.
        return true;
    }

    std::map<std::uint32_t, std::unique_ptr<BuildResult>> waitFor(std::size_t count) {
        std::unique_lock lock(mutex_);
        arrived_.wait(lock, [&] { return results_.size() >= count; });
        // The results move to the caller.
        return std::move(results_);
    }

    std::size_t received() {
        std::lock_guard lock(mutex_);
        return results_.size();
    }

  private:
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::map<std::uint32_t, std::unique_ptr<BuildResult>> results_;
};

std::shared_ptr<scan::NodeStore> sampleStore() {
    TreeBuilder tree;
    // The root gets a folder and two files, and that folder gets three files: seven nodes counting
    // the root, the item count each result is checked for.
    const scan::NodeId first = tree.addChildren(0, {folder(), file(300, 5), file(200, 6)});
    tree.addChildren(first, {file(100, 7), file(50, 8), file(25, 5)});
    return tree.finish();
}

TreemapJob jobFor(std::shared_ptr<const scan::NodeStore> store, std::uint32_t generation, int width,
                  int height, std::shared_ptr<BuildNotifier> notifier) {
    TreemapJob job;
    job.store = std::move(store);
    job.width = width;
    job.height = height;
    job.colours = KindColours();
    job.generation = generation;
    job.notifier = std::move(notifier);
    return job;
}

TEST(TreemapBuild, EachBuildReportsItsPictureWithItsGenerationAndKeepsTheStoreAlive) {
    auto collector = std::make_shared<Collector>();
    std::shared_ptr<scan::NodeStore> store = sampleStore();
    // Generation 2 asks for 40 * 3 by 30 * 3, which is 120 by 90, so its pixels must match this
    // picture rendered directly from root 0.
    const TreemapImage expected = renderTreemap(*store, 0, 120, 90, KindColours(), {});
    for (std::uint32_t generation = 1; generation <= 3; ++generation) {
        startTreemapBuild(
            jobFor(store, generation, 40 * (generation + 1), 30 * (generation + 1), collector));
    }
    // The builds alone hold the store now; each must still be able to read it.
    store.reset();

    const auto results = collector->waitFor(3);
    ASSERT_EQ(results.size(), 3u);
    for (const auto& [generation, result] : results) {
        SCOPED_TRACE(generation);
        ASSERT_NE(result->image, nullptr);
        EXPECT_EQ(result->image->width, 40 * static_cast<int>(generation + 1));
        EXPECT_EQ(result->image->height, 30 * static_cast<int>(generation + 1));
        EXPECT_GE(result->milliseconds, 0.0);
        EXPECT_EQ(result->image->items.size(), 7u);
    }
    EXPECT_EQ(results.at(2)->image->pixels, expected.pixels);
}

TEST(TreemapBuild, AJobWithoutStoreGivesAnEmptyPicture) {
    auto collector = std::make_shared<Collector>();
    runTreemapBuild(jobFor(nullptr, 9, 100, 100, collector));
    const auto results = collector->waitFor(1);
    ASSERT_EQ(results.count(9), 1u);
    // Without a store an image still arrives, not a null, and it has no pixels.
    EXPECT_TRUE(results.at(9)->image->pixels.empty());
}

// A receiver that cannot take the result (its window is gone) leaves it to the build, which frees
// it, as the leak checker of the sanitizer build would report otherwise, and counts it lost.
TEST(TreemapBuild, AResultNobodyTakesIsFreedAndCountedLost) {
    class Refuser : public BuildNotifier {
      public:
        bool buildFinished(std::uint32_t, std::unique_ptr<BuildResult>) override { return false; }
    };
    TreemapJob job = jobFor(sampleStore(), 4, 64, 48, std::make_shared<Refuser>());
    job.lost = std::make_shared<LostBuilds>();
    runTreemapBuild(job);
    // The refused result is recorded under its job's generation, 4.
    EXPECT_TRUE(job.lost->has(4));
}

}  // namespace
}  // namespace treemap
