#include "treemap/window_build_notifier_win32.h"

#include <algorithm>

namespace treemap {

bool WindowBuildNotifier::buildFinished(std::uint32_t generation,
                                        std::unique_ptr<BuildResult> result) {
    {
        std::lock_guard guard(lock_);
        waiting_.emplace_back(generation, std::move(result));
    }
    if (PostMessageW(window_, kBuildResultMessage, generation, 0) != 0) {
        return true;
    }
    // Nothing will come for this result: take it back, unless an earlier message already did.
    std::lock_guard guard(lock_);
    std::erase_if(waiting_,
                  [generation](const Delivery& delivery) { return delivery.first == generation; });
    return false;
}

std::vector<WindowBuildNotifier::Delivery> WindowBuildNotifier::takeResults() {
    std::lock_guard guard(lock_);
    return std::exchange(waiting_, {});
}

}  // namespace treemap
