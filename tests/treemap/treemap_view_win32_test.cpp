// The treemap view's window with real builds: pictures arrive as posted messages from real build
// threads, and the view accepts only the newest, however the requests and stores interleave.

#include "treemap/treemap_view_win32.h"

#include "test_tree.h"
#include "window_harness.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>

namespace treemap {
namespace {

using testing::file;
using testing::folder;
using testing::TreeBuilder;

// A store of `folders` folders of `files` files each, with sizes that differ.
std::shared_ptr<scan::NodeStore> storeOf(int folders, int files) {
    TreeBuilder tree;
    // addChildren returns the id of the first row it adds, and the loop below addresses folder f
    // as first + f, so the folders' ids are taken to run consecutively from it.
    const scan::NodeId first = tree.addChildren(
        0, std::vector<testing::ChildRow>(static_cast<std::size_t>(folders), folder()));
    for (int f = 0; f < folders; ++f) {
        std::vector<testing::ChildRow> rows;
        for (int i = 0; i < files; ++i) {
            // Sizes grow by 37 per file and 501 per folder, so no two files are alike. For
            // example, folder 1's third file is 1000 + 74 + 501 = 1575 bytes. Kinds cycle through
            // 4 to 10 with i % 7.
            rows.push_back(file(static_cast<std::uint64_t>(1000 + 37 * i + 501 * f),
                                static_cast<scan::FileKind>(4 + i % 7)));
        }
        tree.addChildren(static_cast<scan::NodeId>(first + static_cast<scan::NodeId>(f)), rows);
    }
    return tree.finish();
}

// Every message goes to the default procedure; the host exists only to parent the view.
LRESULT CALLBACK hostProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcW(window, message, wParam, lParam);
}

class TreemapViewWindowTest : public ::testing::Test {
  protected:
    // Runs once for the whole suite, so the host class is registered a single time; the return
    // value of RegisterClassExW is not checked.
    static void SetUpTestSuite() {
        // The view registers its own class when it makes its first window.
        WNDCLASSEXW host{};
        host.cbSize = sizeof(host);
        host.style = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS;
        host.lpfnWndProc = &hostProcedure;
        host.hInstance = GetModuleHandleW(nullptr);
        host.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        host.lpszClassName = L"RozovizovTreemapHost";
        RegisterClassExW(&host);
    }

    void SetUp() override {
        // The host is never shown here, so a test that needs painted pixels shows it itself.
        host_ = CreateWindowExW(0, L"RozovizovTreemapHost", L"host", WS_OVERLAPPEDWINDOW, 0, 0, 700,
                                500, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(host_, nullptr);
        ASSERT_TRUE(view_.create(host_, 312));
        // The view keeps the address of colours_. The fields are destroyed in reverse order, so
        // view_ goes before colours_ and never outlives it.
        view_.setColours(&colours_);
    }
    void TearDown() override {
        // Builds still running end in a message to a window that is gone, and are freed there.
        DestroyWindow(host_);
        harness::pumpPending();
    }

    // This moves the view's own window, not the host. With a store set, the resize starts a build,
    // as the first test asserts.
    void resize(int width, int height) { MoveWindow(view_.window(), 0, 0, width, height, TRUE); }
    // Idle means no build is running and none is queued behind it. The result is false when the
    // harness stops waiting before that holds.
    bool pumpUntilIdle() {
        return harness::pumpUntil(
            [this] { return !view_.schedule().building() && !view_.schedule().buildPending(); });
    }

    KindColours colours_;
    HWND host_ = nullptr;
    TreemapView view_;
};

TEST_F(TreemapViewWindowTest, APictureOfThePreviousStoreIsDroppedWhenItArrivesLate) {
    const auto first = storeOf(5, 40);
    view_.setStore(first);
    resize(300, 200);
    ASSERT_TRUE(view_.schedule().building()) << "a resize with a store starts a build";
    // The generation that the running build was started with; its result will carry this value.
    const std::uint32_t before = view_.schedule().generation();

    // The new store comes while the first store's build runs; its message is still unhandled.
    const auto second = storeOf(2, 3);
    view_.setStore(second);
    EXPECT_NE(view_.schedule().generation(), before) << "the running build is stale at once";
    ASSERT_TRUE(pumpUntilIdle());
    // After the second setStore, no build was started for the new store, and the first build's
    // result was discarded, so no picture is left at all.
    EXPECT_EQ(view_.model().picture(), nullptr) << "the late picture names the old store's rows";

    view_.requestPicture();
    ASSERT_TRUE(pumpUntilIdle());
    ASSERT_NE(view_.model().picture(), nullptr);
    for (const TreemapItem& item : view_.model().picture()->items) {
        // The bound is the second store's published row count, far smaller than the first store's
        // (2 folders of 3 files against 5 of 40), so items laid out from the first store's rows
        // would mostly fall outside it.
        EXPECT_LT(static_cast<std::uint64_t>(item.node), second->publishedCount());
    }
}

TEST_F(TreemapViewWindowTest, ARequestDuringABuildIsServedAtTheNewSizeAfterIt) {
    view_.setStore(storeOf(8, 60));
    resize(200, 150);
    const std::uint32_t first = view_.schedule().generation();
    ASSERT_TRUE(view_.schedule().building());
    resize(400, 300);
    resize(420, 310);
    // Both later resizes arrive while the first build runs. They collapse into one pending
    // request, and the generation stays where the first build left it.
    EXPECT_TRUE(view_.schedule().buildPending()) << "one build at a time";
    EXPECT_EQ(view_.schedule().generation(), first) << "no second thread was started";

    ASSERT_TRUE(pumpUntilIdle());
    const TreemapImage* picture = view_.model().picture();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->width, 420);
    EXPECT_EQ(picture->height, 310);
    // The pending build ran once, with the next generation, at the last size requested (420 ×
    // 310). The 200 × 150 result did not remain as the picture.
    EXPECT_EQ(view_.schedule().generation(), first + 1) << "both requests, one build";

    // The accepted builds' times steer the interval between rebuilds during a scan.
    const BuildSchedule& schedule = view_.schedule();
    EXPECT_GT(schedule.averageBuildSeconds(), 0.0);
    // Above 0.85 of the shortest interval, the interval is the average divided by 0.65, capped at
    // one second. For example, an average of 0.39 s gives 0.6 s, and 0.8 s gives the cap of 1.0 s.
    // Below the threshold, the shortest interval is used.
    const double expected = schedule.averageBuildSeconds() > 0.85 * kShortestRebuildInterval
                                ? std::min(1.0, schedule.averageBuildSeconds() / 0.65)
                                : kShortestRebuildInterval;
    EXPECT_DOUBLE_EQ(schedule.minRebuildInterval(), expected);
}

TEST_F(TreemapViewWindowTest, ThePictureIsPaintedWithTheHoverAndSelectionFrames) {
    const auto store = storeOf(3, 4);
    view_.setStore(store);
    // SW_SHOWNA shows the host without activating it, so the view gets real paints.
    ShowWindow(host_, SW_SHOWNA);
    resize(300, 200);
    ASSERT_TRUE(pumpUntilIdle());
    const TreemapImage& picture = *view_.model().picture();

    // Hover the largest drawn file and select its folder.
    const TreemapItem* hovered = nullptr;
    // Items with node 0 or a negative node are skipped. The largest one leaves its centre well
    // away from any frame edge.
    for (const TreemapItem& item : picture.items) {
        if (item.drawn && item.node > 0 &&
            (hovered == nullptr || item.rect.area() > hovered->rect.area())) {
            hovered = &item;
        }
    }
    ASSERT_NE(hovered, nullptr);
    const int x = static_cast<int>(hovered->rect.x + hovered->rect.w / 2);
    const int y = static_cast<int>(hovered->rect.y + hovered->rect.h / 2);
    // SendMessageW is synchronous, so the hover is set before the selection and the paint that
    // follow.
    SendMessageW(view_.window(), WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
    // The hovered file's parent row is its folder, which becomes the selection.
    const scan::NodeId folderNode = store->parent.get(treemap::nodeOfId(hovered->node));
    view_.setSelectedNode(folderNode);
    // UpdateWindow paints now, so GetPixel below reads the frames drawn over the picture.
    UpdateWindow(view_.window());

    const HDC dc = GetDC(view_.window());
    // GetPixel answers a COLORREF; the mask drops its top byte, leaving 0x00BBGGRR.
    const auto pixel = [dc](int px, int py) { return GetPixel(dc, px, py) & 0xFFFFFF; };
    const PixelRect hover = *view_.model().hoverFrame();
    // The hover frame's left edge at mid-height, and the selection's outer frame one row below its
    // top, are white. The inner frame's top row is RGB(20, 20, 20).
    EXPECT_EQ(pixel(hover.left, (hover.top + hover.bottom) / 2), 0xFFFFFFu);
    const SelectionFrame selection = *view_.model().selectionFrame();
    EXPECT_EQ(pixel((selection.outer.left + selection.outer.right) / 2, selection.outer.top + 1),
              0xFFFFFFu);
    ASSERT_TRUE(selection.inner.has_value());
    EXPECT_EQ(pixel((selection.inner->left + selection.inner->right) / 2, selection.inner->top),
              static_cast<COLORREF>(RGB(20, 20, 20)));
    // Inside the frames the picture shows through, as built.
    const std::uint32_t built = picture.pixels[static_cast<std::size_t>(y * picture.width + x)];
    // The client is 300 × 200, the same size the picture was built at, so client point (x, y) is
    // picture pixel y × width + x. The built value holds red in bits 16 to 23, so it is rebuilt
    // with RGB to compare against GetPixel.
    EXPECT_EQ(pixel(x, y), RGB((built >> 16) & 0xFF, (built >> 8) & 0xFF, built & 0xFF));
    ReleaseDC(view_.window(), dc);
}

}  // namespace
}  // namespace treemap
