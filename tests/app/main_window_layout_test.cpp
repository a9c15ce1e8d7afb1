// Where the real main window puts its toolbar and panes, and its splitters moved by real mouse
// input.

#include "app/commands.h"
#include "ui/theme_win32.h"

#include "main_window_fixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <utility>

namespace app {
namespace {

// Real mouse input only reaches this window while it is on top and has the focus, so the drag
// tests raise it before they move the pointer; every helper here pumps the window's own loop, so
// the window handles the input while the test waits.
class MainWindowLayoutTest : public windowtest::MainWindowFixture {
  protected:
    // Opens a scan of a small tree, so the panes are laid out instead of the start page.
    void open(MainWindow& main) {
        ASSERT_TRUE(main.create(u""));
        const windowtest::GeneratedTree tree = makeTree("tree", 2, 1, 3);
        // The layout checks read the pane children. These are laid out only once a finished scan
        // has replaced the start page, which the next line confirms.
        ASSERT_TRUE(scanToTheEnd(main, tree.root.u16string()));
        ASSERT_FALSE(main.startPageShown());
    }

    // Real mouse input: the events go through the system's input queue to whatever window is under
    // the pointer or holds the capture.
    static void sendMouse(DWORD flags, POINT screen = {}) {
        // A press or release carries no point of its own and acts where the pointer already is, so
        // moveMouse must put the pointer in place first.
        INPUT input = harness::mouseInput(flags, screen);
        SendInput(1, &input, sizeof(input));
    }

    // Moves the pointer to client point (x, y) of `window` and answers where it landed, in client
    // coordinates, once the window has seen it.
    static POINT moveMouse(MainWindow& main, int x, int y) {
        POINT screen{x, y};
        ClientToScreen(main.window(), &screen);
        sendMouse(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, screen);
        POINT now{};
        // Waits until the pointer is within one pixel of the target on each axis, because absolute
        // coordinates may not land exactly. For example, aiming at (500, 300) and landing at (501,
        // 300) passes.
        harness::pumpUntil(
            [&] {
                GetCursorPos(&now);
                return std::abs(now.x - screen.x) <= 1 && std::abs(now.y - screen.y) <= 1;
            },
            harness::kPatience, loopOf(main));
        // Lets the window handle the move, including the cursor it sets and any drag step, before
        // the caller looks at either.
        pumpPending(main);
        // Answers where the pointer actually landed rather than the point asked for, so callers
        // measure from the real position.
        ScreenToClient(main.window(), &now);
        return now;
    }

    // Presses or releases the left button and pumps until the thread has taken the click.
    static void pressAndPump(MainWindow& main, DWORD flag) {
        sendMouse(flag);
        const bool down = flag == MOUSEEVENTF_LEFTDOWN;
        // The high bit of GetKeyState changes only as this thread takes the button message from
        // its queue. Waiting for it therefore means the window has received the click, not merely
        // that it was sent.
        harness::pumpUntil([down] { return ((GetKeyState(VK_LBUTTON) & 0x8000) != 0) == down; },
                           std::chrono::seconds(10), loopOf(main));
        pumpPending(main);
    }
};

RECT childRect(HWND main, int id) {
    return harness::placeIn(main, GetDlgItem(main, id));
}

// Runs 3 sizes, with and without the kinds pane, in both arrangements: 12 layouts in all.
TEST_F(MainWindowLayoutTest, EverySizeKeepsThePanesMinimumsWithoutOverlap) {
    MainWindow main(settings_, updates_, history_);
    open(main);
    const HWND window = main.window();
    // The band height of 42, the splitter gap of 6 and the pane minimums of 140, 200 and 120 are
    // all pixels at 96 DPI.
    ASSERT_EQ(ui::windowDpi(window), 96) << "the metrics below are at 96 DPI";
    const int top = 42;
    const int gap = 6;
    const COLORREF line = ui::palette().line;
    struct Size {
        int width;
        int height;
    };
    // The window refuses to be narrower than its minimum, where every pane keeps its own.
    const Size sizes[] = {{1400, 900}, {800, 600}, {330, 400}};
    for (const Size& size : sizes) {
        for (const bool kinds : {true, false}) {
            for (const bool stacked : {false, true}) {
                SCOPED_TRACE(::testing::Message()
                             << size.width << "x" << size.height << (kinds ? " kinds" : "")
                             << (stacked ? " stacked" : " side by side"));
                // The settings' listener lays the window out again, as a menu toggle would.
                settings_.write(settings::Setting::ShowFileKindStatistics, kinds);
                settings_.write(settings::Setting::SplitHorizontally, stacked);
                // The settings are written first, so the resize lays out with the arrangement just
                // chosen.
                SetWindowPos(window, nullptr, 0, 0, size.width, size.height,
                             SWP_NOZORDER | SWP_NOACTIVATE);
                RECT client{};
                GetClientRect(window, &client);
                const MainLayout& layout = main.mainLayout();

                // This is the left edge of everything right of the kinds pane. With the kinds pane
                // 300 wide, x0 is 300 + 6 = 306.
                const int x0 = kinds ? layout.kindsWidth() + gap : 0;
                if (kinds) {
                    EXPECT_GE(layout.kindsWidth(), 140);
                }
                EXPECT_GE(layout.listSize(), stacked ? 120 : 200);

                const HWND treemap = GetDlgItem(window, ControlTreemap);
                ASSERT_NE(treemap, nullptr);
                EXPECT_TRUE(IsWindowVisible(treemap));
                const RECT t = childRect(window, ControlTreemap);
                // A zero-width treemap skips the right-edge check, but the check further down
                // still fails such a case on its own line.
                const bool vanished = t.right == t.left;
                EXPECT_GE(t.right - t.left, 0);
                if (!vanished) {
                    EXPECT_LE(t.right, client.right);
                }
                EXPECT_EQ(t.bottom, client.bottom);
                // The treemap starts after the file list's place and its splitter.
                if (stacked) {
                    EXPECT_EQ(t.left, x0);
                    EXPECT_EQ(t.top, top + layout.listSize() + gap);
                } else {
                    // Side by side with x0 306 and a list of 360, the treemap's left edge is 306 +
                    // 360 + 6 = 672, and its top is the band's bottom at 42.
                    EXPECT_EQ(t.left, x0 + layout.listSize() + gap);
                    EXPECT_EQ(t.top, top);
                }
                EXPECT_FALSE(vanished);

                // The buttons sit in the band, and nothing of the content covers it.
                for (const int id : {ControlOpen, ControlRefresh, ControlStop, ControlZoomOut}) {
                    const RECT b = childRect(window, id);
                    EXPECT_GE(b.top, 0);
                    EXPECT_LE(b.bottom, top);
                }
                // The places of panes that do not exist yet, and the splitters, show the line
                // colour.
                if (kinds) {
                    // This point lies midway across the gap after the kinds pane and 20 pixels
                    // below the band.
                    EXPECT_EQ(
                        harness::paintedPixel(window, layout.kindsWidth() + gap / 2, top + 20),
                        line);
                }
                const POINT splitter = stacked ? POINT{x0 + 5, top + layout.listSize() + gap / 2}
                                               : POINT{x0 + layout.listSize() + gap / 2, top + 20};
                // At the smallest size the splitter's middle can fall outside the client area, so
                // the colour check is skipped there.
                if (splitter.x < client.right && splitter.y < client.bottom) {
                    EXPECT_EQ(harness::paintedPixel(window, splitter.x, splitter.y), line);
                }
            }
        }
    }
    EXPECT_EQ(closeAndPump(main), std::optional<int>(0));
}

TEST_F(MainWindowLayoutTest, ThePanesGetTheirWidthsBackAfterTheWindowWasMinimisedOrSmall) {
    MainWindow main(settings_, updates_, history_);
    open(main);
    const HWND window = main.window();
    settings_.write(settings::Setting::ShowFileKindStatistics, true);
    settings_.write(settings::Setting::SplitHorizontally, false);
    const auto resize = [&](int width, int height) {
        SetWindowPos(window, nullptr, 0, 0, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    };
    struct Case {
        const char* name;
        std::function<void()> squeeze;
    };
    const Case cases[] = {
        {"minimised",
         [&] {
             ShowWindow(window, SW_MINIMIZE);
             // Pumps until the window is really iconic, so the layout has seen the minimised size
             // before restoring.
             pumpUntil(main, [&] { return IsIconic(window) != FALSE; });
         }},
        {"made small", [&] { resize(420, 300); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Restoring first undoes whatever the previous case left behind.
        ShowWindow(window, SW_RESTORE);
        resize(1200, 800);
        pumpPending(main);
        const auto widths = [&] {
            const RECT kinds = childRect(window, ControlKindsPane);
            const RECT list = childRect(window, ControlFileList);
            return std::pair<int, int>(kinds.right - kinds.left, list.right - list.left);
        };
        // At 1200 by 800 the kinds pane is 300 wide and the file list 360. Asserting this start
        // keeps a wrong start from passing as a restored width.
        ASSERT_EQ(widths(), (std::pair{300, 360}));
        c.squeeze();
        pumpPending(main);
        ShowWindow(window, SW_RESTORE);
        resize(1200, 800);
        // Waits until the restore has taken effect before the widths are read again.
        ASSERT_TRUE(pumpUntil(main, [&] { return IsIconic(window) == FALSE; }));
        pumpPending(main);
        EXPECT_EQ(widths(), (std::pair{300, 360}));
    }
    EXPECT_EQ(closeAndPump(main), std::optional<int>(0));
}

// Sizes asked for below the smallest give the smallest; at each, the toolbar's buttons stay apart
// and the status line takes the room of the buttons that are hidden after a scan.
TEST_F(MainWindowLayoutTest, TheWindowKeepsAMinimumSizeAtWhichTheToolbarFits) {
    MainWindow main(settings_, updates_, history_);
    open(main);
    const HWND window = main.window();
    ASSERT_EQ(ui::windowDpi(window), 96) << "the metrics below are at 96 DPI";
    // This is the smallest client area at 96 DPI; a window asked to be smaller must come out
    // exactly this wide.
    const ClientSize smallest = minimumClientSize(96);
    struct Size {
        int width;
        int height;
        bool belowTheMinimum;
    };
    // The 600 by 800 size is below the minimum only in width, which is why only the width is
    // compared for equality.
    const Size sizes[] = {{800, 600, false}, {260, 190, true}, {600, 800, true}};
    for (const Size& size : sizes) {
        SCOPED_TRACE(::testing::Message() << size.width << "x" << size.height);
        SetWindowPos(window, nullptr, 0, 0, size.width, size.height, SWP_NOZORDER | SWP_NOACTIVATE);
        pumpPending(main);
        RECT client{};
        GetClientRect(window, &client);
        EXPECT_GE(client.right, smallest.width);
        EXPECT_GE(client.bottom, smallest.height);
        if (size.belowTheMinimum) {
            EXPECT_EQ(client.right, smallest.width);
        }
        const RECT open = childRect(window, ControlOpen);
        const RECT measure = childRect(window, ControlMeasureBox);
        const RECT zoomOut = childRect(window, ControlZoomOut);
        const RECT stop = childRect(window, ControlStop);
        const RECT refresh = childRect(window, ControlRefresh);
        // The buttons are checked in order from left to right. The strict checks demand at least a
        // pixel of space around Stop; the others allow neighbours to touch.
        EXPECT_LE(open.right, measure.left);
        EXPECT_LE(measure.right, zoomOut.left);
        EXPECT_LT(zoomOut.right, stop.left);
        EXPECT_LT(stop.right, refresh.left);
        EXPECT_LE(refresh.right, client.right);

        ASSERT_FALSE(IsWindowVisible(GetDlgItem(window, ControlStop)));
        ASSERT_FALSE(IsWindowVisible(GetDlgItem(window, ControlZoomOut)));
        const StatusArea status = main.statusArea();
        // The status line begins 14 pixels past the measure box and ends 10 before Refresh, so it
        // spans the room of the hidden Stop and Zoom out.
        EXPECT_EQ(status.left, measure.right + 14);
        EXPECT_EQ(status.right, refresh.left - 10) << "the hidden buttons leave their room";
    }
    EXPECT_EQ(closeAndPump(main), std::optional<int>(0));
}

TEST_F(MainWindowLayoutTest, ASplitterDraggedPastItsLimitStopsThereAndIsGrabbedAgainWhereDrawn) {
    MainWindow main(settings_, updates_, history_);
    open(main);
    const HWND window = main.window();
    settings_.write(settings::Setting::ShowFileKindStatistics, true);
    // The window is shown, brought to the top and given the focus, so the input sent below reaches
    // it and not a window in front.
    SetWindowPos(window, HWND_TOP, 0, 0, 1000, 700, SWP_SHOWWINDOW);
    SetForegroundWindow(window);
    RECT client{};
    GetClientRect(window, &client);
    const int top = 42;
    const int gap = 6;
    // Cursors loaded with no instance are the system's shared ones, so comparing their handles
    // with GetCursor works.
    const HCURSOR westEast = LoadCursorW(nullptr, IDC_SIZEWE);
    const HCURSOR northSouth = LoadCursorW(nullptr, IDC_SIZENS);

    for (const bool stacked : {false, true}) {
        SCOPED_TRACE(stacked ? "stacked" : "side by side");
        settings_.write(settings::Setting::SplitHorizontally, stacked);
        const MainLayout& layout = main.mainLayout();
        const int x0 = layout.kindsWidth() + gap;
        // The list splitter's middle, and the far end and the limit in the drag direction.
        const auto splitterAt = [&] {
            return stacked ? POINT{x0 + 100, top + layout.listSize() + gap / 2}
                           : POINT{x0 + layout.listSize() + gap / 2, top + 100};
        };
        // The list may grow only until the treemap keeps 140 pixels below it when stacked, or 200
        // beside it. For example, a client 984 wide with x0 306 gives 984 - 306 - 200 = 478.
        const int limit = stacked ? client.bottom - top - 140 : client.right - x0 - 200;

        POINT grab = splitterAt();
        grab = moveMouse(main, grab.x, grab.y);
        EXPECT_EQ(GetCursor(), stacked ? northSouth : westEast) << "the sizing arrow shows";
        pressAndPump(main, MOUSEEVENTF_LEFTDOWN);
        ASSERT_TRUE(layout.dragging());
        // The window holds the capture, so the moves below still reach it once the pointer leaves
        // the window.
        EXPECT_EQ(GetCapture(), window);
        // Far past the limit, beyond the window's edge.
        if (stacked) {
            moveMouse(main, grab.x, client.bottom + 150);
        } else {
            moveMouse(main, client.right + 150, grab.y);
        }
        pressAndPump(main, MOUSEEVENTF_LEFTUP);
        EXPECT_FALSE(layout.dragging());
        EXPECT_EQ(GetCapture(), nullptr);
        // The pane is held at the limit, however far the pointer went.
        EXPECT_EQ(layout.listSize(), limit) << "the pane stops at its limit";

        // Grabbed again where it is drawn now, and moved back by 50 pixels.
        const POINT drawn = splitterAt();
        // Grabbing the splitter at its newly drawn place proves that its hit area follows the
        // drawing and not the first press.
        const POINT regrab = moveMouse(main, drawn.x, drawn.y);
        pressAndPump(main, MOUSEEVENTF_LEFTDOWN);
        ASSERT_TRUE(layout.dragging()) << "the splitter answers where it is drawn";
        const POINT back = stacked ? moveMouse(main, regrab.x, regrab.y - 50)
                                   : moveMouse(main, regrab.x - 50, regrab.y);
        pressAndPump(main, MOUSEEVENTF_LEFTUP);
        // This is the movement measured on the pointer, close to -50. With a limit of 478 and a
        // movement of -50, the list becomes 428.
        const int moved = stacked ? back.y - regrab.y : back.x - regrab.x;
        EXPECT_EQ(layout.listSize(), limit + moved);
        // The strict check confirms that the second drag moved the splitter back and not further.
        EXPECT_LT(layout.listSize(), limit);
    }
    EXPECT_EQ(closeAndPump(main), std::optional<int>(0));
}

TEST_F(MainWindowLayoutTest, AWindowTakingTheMouseMidDragEndsTheDrag) {
    MainWindow main(settings_, updates_, history_);
    open(main);
    const HWND window = main.window();
    settings_.write(settings::Setting::ShowFileKindStatistics, false);
    settings_.write(settings::Setting::SplitHorizontally, false);
    SetWindowPos(window, HWND_TOP, 0, 0, 1000, 700, SWP_SHOWWINDOW);
    SetForegroundWindow(window);
    const MainLayout& layout = main.mainLayout();
    const int before = layout.listSize();
    // With no kinds pane x0 is 0, so the splitter's middle is at the list size plus 3; 142 is 100
    // pixels below the band.
    const POINT grab = moveMouse(main, before + 3, 142);
    pressAndPump(main, MOUSEEVENTF_LEFTDOWN);
    ASSERT_TRUE(layout.dragging());

    // A dialog appears and takes the mouse, as a message box would.
    const HWND dialog =
        CreateWindowExW(WS_EX_TOPMOST, L"STATIC", L"dialog", WS_POPUP | WS_VISIBLE, 600, 400, 100,
                        60, window, nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(dialog, nullptr);
    // Taking the capture away from the window is what should end its drag, as it would when a real
    // message box opens.
    SetCapture(dialog);
    pumpPending(main);
    EXPECT_FALSE(layout.dragging()) << "losing the capture ends the drag";

    // The move and release after the drag ended must leave the list size alone.
    moveMouse(main, grab.x + 120, grab.y);
    pressAndPump(main, MOUSEEVENTF_LEFTUP);
    ReleaseCapture();
    DestroyWindow(dialog);
    // A move after the dialog is gone shows that the drag did not resume once the capture came
    // back.
    moveMouse(main, grab.x + 200, grab.y);
    EXPECT_EQ(layout.listSize(), before) << "the splitter does not follow the mouse";
    EXPECT_EQ(closeAndPump(main), std::optional<int>(0));
}

}  // namespace
}  // namespace app
