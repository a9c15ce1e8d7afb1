/*
 * Tests MainLayout, which turns a LayoutRequest (client size, DPI, which panes show, and whether
 * list and treemap are stacked) into a MainLayoutResult of pane rectangles, toolbar buttons and a
 * status area. The same MainLayout object also keeps the splitter sizes the user dragged
 * (kindsWidth and listSize) from one layout call to the next. The tests check DPI scaling, pane
 * minimums, exact placements at 96 DPI, splitter hit testing, and the drag sequence beginDrag,
 * dragTo, layout, endDrag. They also check that sizes a user chose come back after the window
 * shrinks and grows again.
 */
#include "app/main_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace app {
namespace {

// Builds a request for the ordinary content view with the start page hidden; pendingShown is not
// set here, so the cases that want the pending pane set it on the returned request.
LayoutRequest content(int width, int height, bool showKinds, bool stacked, int dpi = 96) {
    LayoutRequest request;
    request.clientWidth = width;
    request.clientHeight = height;
    request.dpi = dpi;
    request.startPageShown = false;
    request.showKinds = showKinds;
    request.splitHorizontally = stacked;
    return request;
}

bool overlap(const PanePlace& a, const PanePlace& b) {
    // A hidden pane, or one squeezed to zero width or height, cannot collide with anything, so a
    // treemap clamped to width 0 beside a full list does not count as overlap.
    if (!a.shown || !b.shown || a.rect.width == 0 || a.rect.height == 0 || b.rect.width == 0 ||
        b.rect.height == 0) {
        return false;
    }
    // Edges are half-open: right() and bottom() are one past the last pixel, so a list ending at
    // 666 and a treemap starting at 672 do not overlap, and neither would panes that merely touch.
    return a.rect.x < b.rect.right() && b.rect.x < a.rect.right() && a.rect.y < b.rect.bottom() &&
           b.rect.y < a.rect.bottom();
}

TEST(MainLayout, ScalesLikeTheSystemRoundingHalfAwayFromZero) {
    // DPI 0 leaves the length unscaled; otherwise the length is multiplied by dpi/96, so 42 at 144
    // DPI gives 63.
    EXPECT_EQ(scaledLength(42, 0), 42);
    EXPECT_EQ(scaledLength(42, 144), 63);
    EXPECT_EQ(scaledLength(1, 144), 2);  // 1.5 rounds up
    // Rounding is symmetric about zero: -1.5 becomes -2, not -1.
    EXPECT_EQ(scaledLength(-1, 144), -2);
    EXPECT_EQ(scaledLength(26, 120), 33);  // 32.5
}

TEST(MainLayout, EveryWindowSizeKeepsTheMinimumsWithoutOverlap) {
    const std::vector<std::pair<int, int>> sizes = {
        {200, 100}, {420, 300}, {540, 360}, {700, 400}, {1000, 700}, {1600, 1000}, {3000, 2000}};
    for (const int dpi : {96, 144}) {
        for (const auto& [width, height] : sizes) {
            for (const bool showKinds : {true, false}) {
                for (const bool stacked : {false, true}) {
                    SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height) + " dpi " +
                                 std::to_string(dpi) + (showKinds ? " kinds" : "") +
                                 (stacked ? " stacked" : " side by side"));
                    MainLayout layout;
                    const LayoutRequest request = content(width, height, showKinds, stacked, dpi);
                    const MainLayoutResult r = layout.layout(request);
                    // The content starts below the toolbar band (42 at 96 DPI) and panes are
                    // separated by a 6-pixel gap, both scaled with the DPI.
                    const int top = scaledLength(42, dpi);
                    const int gap = scaledLength(6, dpi);
                    const int contentHeight = height - top;
                    EXPECT_FALSE(r.startPage.shown);
                    EXPECT_FALSE(r.pending.shown);
                    ASSERT_TRUE(r.list.shown);
                    ASSERT_TRUE(r.treemap.shown);
                    EXPECT_EQ(r.kinds.shown, showKinds);

                    int x0 = 0;
                    if (showKinds) {
                        EXPECT_EQ(r.kinds.rect.x, 0);
                        EXPECT_EQ(r.kinds.rect.y, top);
                        EXPECT_GE(r.kinds.rect.width, scaledLength(140, dpi));
                        EXPECT_EQ(r.kinds.rect.width, layout.kindsWidth());
                        // The kinds pane is capped so that 400 scaled pixels remain for the rest;
                        // this only holds when the window is wide enough that the cap does not
                        // fall below the 140 minimum.
                        if (width - scaledLength(400, dpi) >= scaledLength(140, dpi)) {
                            EXPECT_LE(r.kinds.rect.width, width - scaledLength(400, dpi));
                        }
                        x0 = r.kinds.rect.right() + gap;
                    }
                    EXPECT_EQ(r.list.rect.x, x0);
                    EXPECT_EQ(r.list.rect.y, top);
                    EXPECT_GE(r.treemap.rect.width, 0);
                    EXPECT_GE(r.treemap.rect.height, 0);
                    if (stacked) {
                        EXPECT_GE(r.list.rect.height, scaledLength(120, dpi));
                        EXPECT_EQ(r.list.rect.height, layout.listSize());
                        EXPECT_EQ(r.treemap.rect.x, x0);
                        EXPECT_EQ(r.treemap.rect.y, r.list.rect.bottom() + gap);
                        EXPECT_EQ(r.list.rect.width, std::max(0, width - x0));
                        EXPECT_EQ(r.treemap.rect.width, std::max(0, width - x0));
                        // A treemap squeezed to zero height has no meaningful bottom edge, so only
                        // a visible one must reach the window's bottom.
                        if (r.treemap.rect.height > 0) {
                            EXPECT_EQ(r.treemap.rect.bottom(), height);
                        }
                    } else {
                        EXPECT_GE(r.list.rect.width, scaledLength(200, dpi));
                        EXPECT_EQ(r.list.rect.width, layout.listSize());
                        EXPECT_EQ(r.treemap.rect.x, r.list.rect.right() + gap);
                        EXPECT_EQ(r.list.rect.height, contentHeight);
                        EXPECT_EQ(r.treemap.rect.height, contentHeight);
                        if (r.treemap.rect.width > 0) {
                            EXPECT_EQ(r.treemap.rect.right(), width);
                        }
                    }
                    EXPECT_FALSE(overlap(r.kinds, r.list));
                    EXPECT_FALSE(overlap(r.kinds, r.treemap));
                    EXPECT_FALSE(overlap(r.list, r.treemap));
                }
            }
        }
    }
}

TEST(MainLayout, PlacesEachPieceAtItsMetrics) {
    struct Case {
        const char* name;
        LayoutRequest request;
        PaneRect kinds, list, treemap, pending;
    };
    // The pending pane is switched on after content() builds the request, because the helper never
    // sets it.
    LayoutRequest pending = content(1200, 700, true, false);
    pending.pendingShown = true;
    LayoutRequest narrowPending = content(600, 700, false, true);
    narrowPending.pendingShown = true;
    // At 96 DPI, 1000x700 side by side: kinds 0..300, gap, list at 306 with width 360, gap,
    // treemap at 672 with width 1000-672=328, every pane 700-42=658 high. Stacked, the list is 360
    // high and the treemap starts at 42+360+6=408 with 700-408=292 left. With 300 wide, kinds 140
    // and list 200 leave the treemap at 352 with width 0. The pending pane takes 320 of 1200, or a
    // third (200) of 600.
    const Case cases[] = {
        {"side by side",
         content(1000, 700, true, false),
         {0, 42, 300, 658},
         {306, 42, 360, 658},
         {672, 42, 328, 658},
         {}},
        {"stacked",
         content(1000, 700, true, true),
         {0, 42, 300, 658},
         {306, 42, 694, 360},
         {306, 408, 694, 292},
         {}},
        {"no kinds",
         content(1000, 700, false, false),
         {},
         {0, 42, 360, 658},
         {366, 42, 634, 658},
         {}},
        // The treemap is squeezed to nothing before a pane gives up its minimum.
        {"too narrow",
         content(300, 400, true, false),
         {0, 42, 140, 358},
         {146, 42, 200, 358},
         {352, 42, 0, 358},
         {}},
        {"pending at most 320",
         pending,
         {0, 42, 300, 658},
         {306, 42, 360, 658},
         {672, 42, 208, 658},
         {880, 42, 320, 658}},
        {"pending at most a third",
         narrowPending,
         {},
         {0, 42, 400, 360},
         {0, 408, 400, 292},
         {400, 42, 200, 658}},
    };
    // Kinds rectangles are compared only when the pane is requested, since the "no kinds" cases
    // leave that expectation empty.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MainLayout layout;
        const MainLayoutResult r = layout.layout(c.request);
        if (c.request.showKinds) {
            EXPECT_EQ(r.kinds.rect, c.kinds);
        }
        EXPECT_EQ(r.list.rect, c.list);
        EXPECT_EQ(r.treemap.rect, c.treemap);
        EXPECT_EQ(r.pending.shown, c.request.pendingShown);
        if (c.request.pendingShown) {
            EXPECT_EQ(r.pending.rect, c.pending);
        }
    }
}

TEST(MainLayout, ToolbarAndStatusFollowTheWidthAndDpi) {
    MainLayout layout;
    MainLayoutResult r = layout.layout(content(1000, 700, true, false));
    // At 96 DPI the buttons sit 10 from each side and 8 from the top: Open spans 10..84, the
    // measure box starts 10 further at 94, and Refresh ends at 990. Stop and Zoom Out follow
    // leftwards, each 8 before the next. The status line begins at 318 and ends 10 before Zoom Out
    // at 732.
    EXPECT_EQ(r.toolbar.open, (PaneRect{10, 8, 74, 26}));
    EXPECT_EQ(r.toolbar.measureBox, (PaneRect{94, 8, 210, 240}));
    EXPECT_EQ(r.toolbar.refresh, (PaneRect{908, 8, 82, 26}));
    EXPECT_EQ(r.toolbar.stop, (PaneRect{832, 8, 68, 26}));
    EXPECT_EQ(r.toolbar.zoomOut, (PaneRect{732, 8, 92, 26}));
    EXPECT_EQ(r.status.left, 318);
    EXPECT_EQ(r.status.right, 722);
    EXPECT_EQ(r.status.bottom, 41);
    EXPECT_TRUE(r.status.drawn());

    r = layout.layout(content(1000, 700, true, false, 144));
    // At 144 DPI every metric scales by 1.5: the margin 10 becomes 15, and Open's 74 plus the 10
    // gap becomes 126.
    EXPECT_EQ(r.metrics.toolbarHeight, 63);
    EXPECT_EQ(r.toolbar.open, (PaneRect{15, 12, 111, 39}));
    EXPECT_EQ(r.toolbar.measureBox.x, 15 + 126);
    EXPECT_EQ(r.toolbar.refresh.right(), 1000 - 15);
    EXPECT_EQ(r.list.rect.y, 63);
    // The dragged sizes are physical pixels: a new DPI does not rescale them.
    EXPECT_EQ(layout.kindsWidth(), 300);

    // The status line disappears once "Zoom Out" reaches the measure box.
    r = layout.layout(content(450, 700, true, false));
    EXPECT_FALSE(r.status.drawn());
}

// While the start page shows, it alone fills the content area under the toolbar, even though kinds
// and pending were requested, and no point can start a drag.
TEST(MainLayout, StartPageTakesTheContentAndHasNoSplitters) {
    MainLayout layout;
    LayoutRequest request = content(1000, 700, true, false);
    request.startPageShown = true;
    request.pendingShown = true;
    const MainLayoutResult r = layout.layout(request);
    EXPECT_TRUE(r.startPage.shown);
    EXPECT_EQ(r.startPage.rect, (PaneRect{0, 42, 1000, 658}));
    EXPECT_FALSE(r.kinds.shown);
    EXPECT_FALSE(r.list.shown);
    EXPECT_FALSE(r.treemap.shown);
    EXPECT_FALSE(r.pending.shown);
    // Sweeps the whole width at heights in the toolbar band, in the content and at the last row,
    // so no stray splitter remains anywhere while the start page is shown.
    for (int x = 0; x < 1000; ++x) {
        for (const int y : {0, 50, 300, 401, 699}) {
            ASSERT_EQ(layout.hitSplitter(x, y), Splitter::None) << x << "," << y;
            ASSERT_EQ(layout.cursorAt(x, y), SplitterCursor::None);
        }
    }
    EXPECT_FALSE(layout.beginDrag(300, 300));
}

TEST(MainLayout, SplittersAreHitExactlyOnTheirGaps) {
    MainLayout side;
    side.layout(content(1000, 700, true, false));
    MainLayout stacked;
    stacked.layout(content(1000, 700, true, true));
    MainLayout noKinds;
    noKinds.layout(content(1000, 700, false, false));
    struct Case {
        const MainLayout* layout;
        int x, y;
        Splitter expected;
        SplitterCursor cursor;
    };
    // A splitter's hit zone is exactly the 6-pixel gap after its pane: kinds ends at 300, so
    // 300..305 hits and 299 and 306 do not; the list ends at 666, so 666..671. Stacked, the list
    // splitter is the horizontal band 402..407 and starts only at x 306, so x 200 in that band
    // lies over the kinds pane. Row 41 belongs to the toolbar, not the splitter.
    const Case cases[] = {
        {&side, 299, 300, Splitter::None, SplitterCursor::None},
        {&side, 300, 300, Splitter::Kinds, SplitterCursor::SizeWestEast},
        {&side, 305, 300, Splitter::Kinds, SplitterCursor::SizeWestEast},
        {&side, 306, 300, Splitter::None, SplitterCursor::None},
        {&side, 300, 41, Splitter::None, SplitterCursor::None},  // the toolbar band
        {&side, 666, 42, Splitter::List, SplitterCursor::SizeWestEast},
        {&side, 671, 699, Splitter::List, SplitterCursor::SizeWestEast},
        {&side, 672, 300, Splitter::None, SplitterCursor::None},
        {&stacked, 302, 500, Splitter::Kinds, SplitterCursor::SizeWestEast},
        {&stacked, 306, 402, Splitter::List, SplitterCursor::SizeNorthSouth},
        {&stacked, 999, 407, Splitter::List, SplitterCursor::SizeNorthSouth},
        {&stacked, 500, 408, Splitter::None, SplitterCursor::None},
        {&stacked, 200, 404, Splitter::None, SplitterCursor::None},  // over the kinds pane
        {&noKinds, 300, 300, Splitter::None, SplitterCursor::None},
        {&noKinds, 360, 300, Splitter::List, SplitterCursor::SizeWestEast},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        EXPECT_EQ(c.layout->hitSplitter(c.x, c.y), c.expected);
        EXPECT_EQ(c.layout->cursorAt(c.x, c.y), c.cursor);
    }
    // A layout that has never been computed has no splitters to hit.
    EXPECT_EQ(MainLayout().hitSplitter(300, 300), Splitter::None);
}

// Drags a splitter from where it is drawn by `distance` along its axis, lays out, and lets go.
MainLayoutResult drag(MainLayout& layout, const LayoutRequest& request, int x, int y, int dx,
                      int dy) {
    // The move takes effect only in the layout call between dragTo and endDrag; each step must
    // report success for the helper to pass.
    EXPECT_TRUE(layout.beginDrag(x, y));
    EXPECT_TRUE(layout.dragTo(x + dx, y + dy));
    const MainLayoutResult r = layout.layout(request);
    EXPECT_TRUE(layout.endDrag());
    return r;
}

TEST(MainLayout, ASplitterDraggedPastItsLimitIsGrabbedAgainWhereItIsDrawn) {
    for (const bool stacked : {false, true}) {
        SCOPED_TRACE(stacked ? "stacked" : "side by side");
        const LayoutRequest request = content(1000, 700, true, stacked);
        MainLayout layout;
        MainLayoutResult r = layout.layout(request);
        auto splitterAt = [&](const MainLayoutResult& now) {
            return stacked ? std::pair{now.list.rect.x + 50, now.list.rect.bottom()}
                           : std::pair{now.list.rect.right(), 300};
        };

        for (const int far : {5000, -5000}) {
            const auto [x, y] = splitterAt(r);
            r = drag(layout, request, x, y, stacked ? 0 : far, stacked ? far : 0);
            // The far limits leave room for the gap plus the treemap's minimum: side by side, 694
            // (1000 less the kinds and its gap) minus 200 gives 494; stacked, 658 minus 140 gives
            // 518. The near limits are the list's own minimums, 200 wide or 120 high.
            const int limit = far > 0 ? (stacked ? 658 - 140 : 694 - 200) : (stacked ? 120 : 200);
            EXPECT_EQ(layout.listSize(), limit);
            EXPECT_EQ(stacked ? r.list.rect.height : r.list.rect.width, limit);

            // Grabbed where it is drawn now, it follows the mouse again at once.
            const auto [nx, ny] = splitterAt(r);
            ASSERT_EQ(layout.hitSplitter(nx, ny), Splitter::List);
            const int back = far > 0 ? -30 : 30;
            r = drag(layout, request, nx, ny, stacked ? 0 : back, stacked ? back : 0);
            // Grabbing again where the splitter is drawn moves it by the mouse's new offset at
            // once, so the 5000-pixel overshoot of the earlier drag is not remembered.
            EXPECT_EQ(layout.listSize(), limit + back);
        }

        // The kinds splitter, dragged off the left edge, stops at its minimum.
        r = drag(layout, request, r.kinds.rect.right(), 300, -5000, 0);
        EXPECT_EQ(layout.kindsWidth(), 140);
        // At the 140 minimum, the kinds splitter's gap starts at x 140, so that point hits it.
        EXPECT_EQ(layout.hitSplitter(140, 300), Splitter::Kinds);
    }
}

TEST(MainLayout, LosingTheCaptureEndsTheDrag) {
    const LayoutRequest request = content(1000, 700, true, false);
    MainLayout layout;
    layout.layout(request);
    // Grabbed at 668 inside the list splitter's 666..671 gap and moved by 32, the list grows from
    // 360 to 392 even though the drag ended before the next layout.
    ASSERT_TRUE(layout.beginDrag(668, 300));
    EXPECT_TRUE(layout.dragTo(700, 300));
    EXPECT_TRUE(layout.endDrag());  // capture taken by a dialog
    EXPECT_FALSE(layout.dragging());
    EXPECT_FALSE(layout.dragTo(900, 300));
    layout.layout(request);
    EXPECT_EQ(layout.listSize(), 392);
    // Once the drag has ended, further dragTo and endDrag calls fail, and beginDrag at 500, inside
    // the list pane, starts nothing.
    EXPECT_FALSE(layout.endDrag());
    EXPECT_FALSE(layout.beginDrag(500, 300));
}

// The sizes the user chose survive every size the window passes through: only the placing is
// clamped, so the panes come back when the window does.
TEST(MainLayout, TheChosenWidthsComeBackWhenTheWindowGrowsAgain) {
    struct Step {
        int width;
        int height;
        // A Step lays out at its size first and then drags; zero means no drag in that step.
        int dragKindsBy = 0;  // a drag of the kinds splitter, in this window
        int dragListBy = 0;   // a drag of the list splitter, in this window
    };
    struct Case {
        const char* name;
        bool stacked;
        std::vector<Step> steps;
        int kinds;  // as placed after the last step
        int list;
    };
    // Expectations use the default 300 kinds and 360 list unless a drag changed them. In "dragged,
    // then shrunk and grown", kinds +40 and list -60 give 340 and 300. Past the limit in a
    // 1000-wide window, the list stops at 1000-306-200=494 and keeps that when the window grows to
    // 1400. In 700x500, kinds dragged -100 from 300 stays at 200 once the window grows.
    const Case cases[] = {
        {"minimised and restored", false, {{1000, 700}, {0, 0}, {1000, 700}}, 300, 360},
        {"minimised and restored, stacked", true, {{1000, 700}, {0, 0}, {1000, 700}}, 300, 360},
        {"shrunk and grown", false, {{1000, 700}, {500, 300}, {1000, 700}}, 300, 360},
        {"shrunk and grown, stacked", true, {{1000, 700}, {500, 250}, {1000, 700}}, 300, 360},
        {"a narrow start", false, {{330, 400}, {1000, 700}}, 300, 360},
        {"dragged, then shrunk and grown",
         false,
         {{1000, 700, 40, -60}, {600, 400}, {1000, 700}},
         340,
         300},
        // Dropped past its limit, a splitter stays where it stopped, not where the mouse went.
        {"dragged past the limit, then grown",
         false,
         {{1000, 700, 0, 900}, {1400, 700}},
         300,
         1000 - 306 - 200},
        {"dragged in a small window", false, {{700, 500, -100, 0}, {1000, 700}}, 200, 360},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MainLayout layout;
        MainLayoutResult r;
        for (const Step& step : c.steps) {
            const LayoutRequest request = content(step.width, step.height, true, c.stacked);
            r = layout.layout(request);
            if (step.dragKindsBy != 0) {
                // The kinds splitter is grabbed at its pane's right edge, the first pixel of its
                // gap, at mid-height.
                r = drag(layout, request, r.kinds.rect.right(), 300, step.dragKindsBy, 0);
            }
            if (step.dragListBy != 0) {
                const bool down = c.stacked;
                const int x = down ? r.list.rect.x + 20 : r.list.rect.right();
                const int y = down ? r.list.rect.bottom() : 300;
                r = drag(layout, request, x, y, down ? 0 : step.dragListBy,
                         down ? step.dragListBy : 0);
            }
        }
        EXPECT_EQ(r.kinds.rect.width, c.kinds);
        EXPECT_EQ(c.stacked ? r.list.rect.height : r.list.rect.width, c.list);
        EXPECT_EQ(layout.kindsWidth(), c.kinds);
        EXPECT_EQ(layout.listSize(), c.list);
    }
}

// Hidden buttons leave their room to the status line.
TEST(MainLayout, TheStatusLineRunsToTheLeftmostButtonShown) {
    MainLayout layout;
    // The toolbar from a 1000-wide layout supplies real button rectangles, which statusAreaOf then
    // combines with different sets of visible buttons.
    const Toolbar bar = layout.layout(content(1000, 700, true, false)).toolbar;
    struct Case {
        const char* name;
        std::vector<PaneRect> shown;
        int right;
    };
    // The status line ends 10 before the leftmost shown button: Zoom Out at 732 gives 722, Stop at
    // 832 gives 822, Refresh at 908 gives 898. With no button it ends at 1000-10=990. The order of
    // the shown list does not matter, as "Zoom Out without Stop" checks.
    const Case cases[] = {
        {"all three", {bar.zoomOut, bar.stop, bar.refresh}, 722},
        {"no Zoom Out", {bar.stop, bar.refresh}, 822},
        {"no Zoom Out, no Stop", {bar.refresh}, 898},
        {"Zoom Out without Stop", {bar.refresh, bar.zoomOut}, 722},
        {"none", {}, 990},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Left and bottom depend only on the measure box and the toolbar height, so they stay 318
        // and 41 in every case.
        const StatusArea area = statusAreaOf(bar.measureBox, c.shown, 1000, 96);
        EXPECT_EQ(area.left, 318);
        EXPECT_EQ(area.right, c.right);
        EXPECT_EQ(area.bottom, 41);
    }
}

// At its smallest, the window keeps the toolbar's pieces apart with a status line between them,
// and every pane at its minimum beside a treemap.
TEST(MainLayout, TheSmallestWindowStillFitsEverything) {
    for (const int dpi : {96, 120, 144}) {
        SCOPED_TRACE(dpi);
        // The smallest client size must leave a status line at least 160 scaled pixels wide
        // between the measure box and Zoom Out, and every pane at its minimum.
        const ClientSize smallest = minimumClientSize(dpi);
        for (const bool stacked : {false, true}) {
            MainLayout layout;
            const MainLayoutResult r =
                layout.layout(content(smallest.width, smallest.height, true, stacked, dpi));
            const Toolbar& bar = r.toolbar;
            EXPECT_LE(bar.open.right(), bar.measureBox.x);
            EXPECT_GE(r.status.right - r.status.left, scaledLength(160, dpi));
            EXPECT_LE(bar.measureBox.right(), r.status.left);
            EXPECT_LE(r.status.right, bar.zoomOut.x);
            EXPECT_LT(bar.zoomOut.right(), bar.stop.x);
            EXPECT_LT(bar.stop.right(), bar.refresh.x);
            EXPECT_GE(r.kinds.rect.width, scaledLength(140, dpi));
            if (stacked) {
                EXPECT_GE(r.list.rect.height, scaledLength(120, dpi));
                // The treemap's floor is the 140 or 200 that the list's far limit reserves, less
                // the 6-pixel gap that reserve also covers.
                EXPECT_GE(r.treemap.rect.height, scaledLength(140, dpi) - scaledLength(6, dpi));
            } else {
                EXPECT_GE(r.list.rect.width, scaledLength(200, dpi));
                EXPECT_GE(r.treemap.rect.width, scaledLength(200, dpi) - scaledLength(6, dpi));
            }
        }
    }
    // At 96 DPI the minimum client size is exactly 756x302.
    EXPECT_EQ(minimumClientSize(96).width, 756);
    EXPECT_EQ(minimumClientSize(96).height, 302);
}

}  // namespace
}  // namespace app
