#pragma once

// Finished treemap builds as a window receives them. The build thread leaves each result here and
// posts kBuildResultMessage to the window, which takes the results out when the message arrives.
// A result never travels inside a message, so one whose message is never handled (the window
// went first) is freed with the notifier, which the window and every build share. Windows only.

#include "treemap/treemap_build.h"

#include <windows.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace treemap {

// The private message of a finished build (WM_APP + 10): wParam the build's generation.
inline constexpr UINT kBuildResultMessage = WM_APP + 10;

class WindowBuildNotifier : public BuildNotifier {
  public:
    explicit WindowBuildNotifier(HWND window) : window_(window) {}

    using Delivery = std::pair<std::uint32_t, std::unique_ptr<BuildResult>>;

    // On the build thread: keeps the result and posts the message. False, keeping nothing, when
    // the window's queue did not take the message (the window is gone, or its queue is full).
    bool buildFinished(std::uint32_t generation, std::unique_ptr<BuildResult> result) override;
    // On the window's thread: the results kept since the last call, oldest first.
    std::vector<Delivery> takeResults();

  private:
    HWND window_;
    std::mutex lock_;
    std::vector<Delivery> waiting_;
};

}  // namespace treemap
