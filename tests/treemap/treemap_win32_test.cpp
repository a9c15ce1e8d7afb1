/*
 * Drives treemap builds against real windows and GDI. A build started on its own thread posts
 * kBuildResultMessage, with the job's generation in wParam, to the notifier's window. The result
 * itself waits in the notifier until takeResults hands it over. When the window is already
 * destroyed, the build's generation is recorded in the job's LostBuilds and the notifier keeps
 * nothing. presentImage is checked by drawing into a DIB section and reading its pixels back.
 */
#include "treemap/present_image_win32.h"
#include "treemap/treemap_build.h"
#include "treemap/window_build_notifier_win32.h"

#include "test_tree.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <memory>
#include <vector>

namespace treemap {
namespace {

// A message-only window: it receives posted messages without being shown anywhere.
class MessageWindow {
  public:
    // A STATIC window with HWND_MESSAGE as parent is message-only and needs no class of its own.
    // Creation can fail and leave a null handle, which the destructor and the tests check.
    MessageWindow()
        : window_(CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                  GetModuleHandleW(nullptr), nullptr)) {}
    ~MessageWindow() {
        if (window_ != nullptr) {
            DestroyWindow(window_);
        }
    }
    MessageWindow(const MessageWindow&) = delete;
    MessageWindow& operator=(const MessageWindow&) = delete;

    HWND handle() const { return window_; }

  private:
    HWND window_;
};

TEST(TreemapBuildWin32, AFinishedBuildReachesTheViewWindow) {
    MessageWindow window;
    ASSERT_NE(window.handle(), nullptr);
    testing::TreeBuilder tree;
    // Two files give three picture items, so the picture carries one item beyond the files.
    tree.addChildren(0, {testing::file(10, 5), testing::file(20, 6)});
    TreemapJob job;
    job.store = tree.finish();
    job.width = 50;
    job.height = 40;
    job.colours = KindColours();
    job.generation = 77;
    auto notifier = std::make_shared<WindowBuildNotifier>(window.handle());
    job.notifier = notifier;
    startTreemapBuild(std::move(job));

    // Only this window's messages are taken, until the result message appears. If GetMessageW
    // returns 0 or -1, the loop also ends, and the assertion below then fails.
    MSG message{};
    while (GetMessageW(&message, window.handle(), 0, 0) > 0 &&
           message.message != kBuildResultMessage) {
        DispatchMessageW(&message);
    }
    ASSERT_EQ(message.message, kBuildResultMessage);
    EXPECT_EQ(message.wParam, 77u);
    // Each delivery pairs a generation with the result it belongs to.
    std::vector<WindowBuildNotifier::Delivery> results = notifier->takeResults();
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].first, 77u);
    const std::unique_ptr<BuildResult>& result = results[0].second;
    ASSERT_NE(result->image, nullptr);
    EXPECT_EQ(result->image->width, 50);
    EXPECT_EQ(result->image->items.size(), 3u);
    EXPECT_TRUE(notifier->takeResults().empty()) << "each result is taken once";
}

TEST(TreemapBuildWin32, ABuildWhoseWindowIsGoneIsCountedLostAndKeptByNobody) {
    // The window is destroyed when the inner scope ends, so gone is a handle to nothing.
    HWND gone = nullptr;
    {
        MessageWindow window;
        gone = window.handle();
    }
    testing::TreeBuilder tree;
    tree.addChildren(0, {testing::file(10, 5)});
    TreemapJob job;
    job.store = tree.finish();
    job.width = 20;
    job.height = 20;
    job.colours = KindColours();
    job.generation = 5;
    auto notifier = std::make_shared<WindowBuildNotifier>(gone);
    job.notifier = notifier;
    job.lost = std::make_shared<LostBuilds>();
    // runTreemapBuild is called on this thread and its effects are checked right after it returns.
    // Posting to the gone window fails, which marks generation 5 lost.
    runTreemapBuild(job);
    EXPECT_TRUE(job.lost->has(5));
    EXPECT_TRUE(notifier->takeResults().empty());
}

// A bitmap the test can read back after presentImage drew into it.
class DibTarget {
  public:
    // A negative height makes the DIB top-down, so bits row 0 is the top row. Each 32-bit BI_RGB
    // pixel reads as 0x00RRGGBB.
    DibTarget(int width, int height) : dc_(CreateCompatibleDC(nullptr)), width_(width) {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits_, nullptr, 0);
        previous_ = SelectObject(dc_, bitmap_);
    }
    ~DibTarget() {
        // The original bitmap is selected back first, because GDI does not delete a bitmap that is
        // still selected into a DC.
        SelectObject(dc_, previous_);
        DeleteObject(bitmap_);
        DeleteDC(dc_);
    }
    DibTarget(const DibTarget&) = delete;
    DibTarget& operator=(const DibTarget&) = delete;

    HDC dc() const { return dc_; }
    std::uint32_t at(int x, int y) const {
        GdiFlush();
        // GdiFlush makes GDI finish queued drawing before the bits are read; the mask drops the
        // unused top byte.
        return static_cast<const std::uint32_t*>(bits_)[y * width_ + x] & 0xFFFFFF;
    }

  private:
    HDC dc_;
    int width_;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ previous_ = nullptr;
    void* bits_ = nullptr;
};

TEST(PresentImage, StretchesThePictureWithoutSmoothingAndKeepsTheStretchMode) {
    // 2 x 2 picture, top row first: red, green / blue, white.
    const std::uint32_t pixels[] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
    DibTarget target(8, 6);
    SetStretchBltMode(target.dc(), HALFTONE);
    // The destination is 6 × 4 pixels at (2, 2), so each picture pixel covers 3 × 2 target pixels.
    // Red takes columns 2 to 4 and green columns 5 to 7; the top row takes rows 2 and 3, the
    // bottom row rows 4 and 5.
    presentImage(target.dc(), pixels, 2, 2, RECT{2, 2, 8, 6});

    EXPECT_EQ(GetStretchBltMode(target.dc()), HALFTONE);
    EXPECT_EQ(target.at(2, 2), 0xFF0000u);
    // Column 4 is red's last column and column 5 green's first, so any smoothing would mix them
    // here.
    EXPECT_EQ(target.at(4, 3), 0xFF0000u) << "no blending at the seam";
    EXPECT_EQ(target.at(5, 3), 0x00FF00u);
    EXPECT_EQ(target.at(7, 5), 0xFFFFFFu);
    EXPECT_EQ(target.at(2, 5), 0x0000FFu);
    // A new DIB section starts zeroed, so an untouched pixel reads 0.
    EXPECT_EQ(target.at(0, 0), 0u) << "nothing outside the destination";
}

}  // namespace
}  // namespace treemap
