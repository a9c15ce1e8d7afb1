// The real main window following real scans: the status line, the measure box, Stop, and the
// treemap view inside it with its zoom, tooltip and context menu.

#include "app/commands.h"
#include "base/formats.h"
#include "base/text.h"
#include "scan/file_kinds.h"
#include "treemap/treemap_view_win32.h"

#include "main_window_fixture.h"

#include <commctrl.h>

#include <gtest/gtest.h>

namespace app {
namespace {

// Fixture with nothing added: each test in it builds its own MainWindow on the stack from the
// fixture's settings, updates and history, and closes it itself.
class MainWindowScanTest : public windowtest::MainWindowFixture {};

std::wstring textOf(HWND window) {
    return harness::windowText(window);
}

// Reads one item of the combo box into a zeroed 128-character buffer and returns it as a char16_t
// string; this reinterpretation works because wchar_t is 16 bits on Windows. If the index has no
// item, CB_GETLBTEXT writes nothing, so the zeroed buffer yields an empty string.
std::u16string comboItem(HWND box, int index) {
    wchar_t text[128] = {};
    SendMessageW(box, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text));
    return reinterpret_cast<const char16_t*>(text);
}

// The width of `text` in the control's own font.
int textWidth(HWND control, const std::u16string& text) {
    // The control's own font is selected into the device context so the width matches what the box
    // draws, not the default font of the device context.
    const HDC dc = GetDC(control);
    const HGDIOBJ previous =
        SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)));
    SIZE extent{};
    GetTextExtentPoint32W(dc, reinterpret_cast<const wchar_t*>(text.c_str()),
                          static_cast<int>(text.size()), &extent);
    // The previous object goes back in before the device context is released, so the context
    // returns in the state it was handed out in.
    SelectObject(dc, previous);
    ReleaseDC(control, dc);
    return extent.cx;
}

// Scans a generated tree to its end and checks the status line's counts against what makeTree
// reports it wrote, then checks the toolbar and what Open does.
TEST_F(MainWindowScanTest, TheStatusLineCountsWhatTheScanFound) {
    const windowtest::GeneratedTree tree = makeTree("tree", 4, 3, 12);
    MainWindow main(settings_, updates_, history_);
    ASSERT_TRUE(main.create(u""));
    ASSERT_TRUE(scanToTheEnd(main, tree.root.u16string()));

    const scan::NodeStore& store = main.controller().scanner()->store();
    std::int64_t folders = 0;
    // Only rows up to publishedCount are counted, since those are the rows the scanner has made
    // visible; each row that carries FlagFolder adds one.
    for (scan::NodeId row = 0; row < store.publishedCount(); ++row) {
        folders += store.hasFlag(row, scan::FlagFolder) ? 1 : 0;
    }
    EXPECT_EQ(folders, tree.folders);
    // Row 0 is the scanned root, so its fileCount and allocated hold the totals for the whole
    // tree.
    EXPECT_EQ(static_cast<std::int64_t>(store.fileCount.get(0)), tree.files);
    // The expected prefix is built from the same count and size formatters the window uses, so
    // only the layout is tested, not the number formatting.
    const std::u16string expected =
        u"Scan complete \u00B7 " + base::countText(tree.files) + u" files \u00B7 " +
        base::countText(tree.folders) + u" folders \u00B7 " +
        base::sizeText(static_cast<std::int64_t>(store.allocated.get(0))) + u" \u00B7 ";
    // The text after the last separator varies from run to run, so the prefix is compared whole
    // and only the final "s" of the tail is checked.
    EXPECT_TRUE(main.statusText().starts_with(expected)) << base::toUtf8(main.statusText());
    EXPECT_TRUE(main.statusText().ends_with(u"s"));
    EXPECT_EQ(main.statusText().find(u"\u2014"), std::u16string::npos) << "measure 0 adds nothing";

    // The toolbar after the end: no Stop, Refresh enabled, no Zoom Out at the top.
    const HWND window = main.window();
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(window, ControlOpen)));
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(window, ControlMeasureBox)));
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(window, ControlStop)));
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(window, ControlZoomOut)));
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(window, ControlRefresh)));
    // Waits for a built treemap picture, so the Open click below has a real picture to discard and
    // the null check afterwards means something.
    ASSERT_TRUE(pumpUntil(main, [&] { return main.treemapView()->model().picture() != nullptr; }));

    // "Open…" leaves the scan for the start page.
    SendMessageW(GetDlgItem(window, ControlOpen), BM_CLICK, 0, 0);
    EXPECT_TRUE(main.startPageShown());
    EXPECT_EQ(main.controller().scanner(), nullptr);
    EXPECT_EQ(harness::windowText(window), L"Rozovizov");
    EXPECT_FALSE(IsWindowVisible(main.treemapView()->window()));
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(window, ControlOpen)));
    EXPECT_EQ(main.treemapView()->model().picture(), nullptr);
    EXPECT_EQ(closeAndPump(main), std::optional<int>(0));
}

// Item 3 of the measure box needs an earlier scan of the same root in the history; this test
// checks the label and the refusal before a rescan, and the choice after one.
TEST_F(MainWindowScanTest, TheMeasureSinceTheLastScanOpensOnlyOnceTheRootWasScanned) {
    const windowtest::GeneratedTree tree = makeTree("tree", 2, 2, 5);
    MainWindow main(settings_, updates_, history_);
    ASSERT_TRUE(main.create(u""));
    ASSERT_TRUE(scanToTheEnd(main, tree.root.u16string()));
    const HWND box = GetDlgItem(main.window(), ControlMeasureBox);
    EXPECT_EQ(comboItem(box, 3), u"Added Since Last Scan (no previous scan)");
    // The dropped list must be at least as wide as item 3's text, measured in the box's font, or
    // the long label would be cut off when the list opens.
    EXPECT_GE(SendMessageW(box, CB_GETDROPPEDWIDTH, 0, 0), textWidth(box, comboItem(box, 3)))
        << "the opened list shows the long item whole";
    // Choosing item 3 with no earlier scan falls back to measure 0 and moves the box's selection
    // back to 0, so the box never shows a measure the window is not using.
    chooseMeasure(main, 3);
    EXPECT_EQ(main.measure(), scan::MeasureCurrentSize) << "nothing to compare with yet";
    EXPECT_EQ(SendMessageW(box, CB_GETCURSEL, 0, 0), 0) << "the box went back";
    // Index 1 is MeasureAddedMonth; any measure other than 0 adds its own section to the status
    // line.
    chooseMeasure(main, 1);
    EXPECT_EQ(main.measure(), scan::MeasureAddedMonth);
    EXPECT_NE(main.statusText().find(u"  \u2014  Added in Last Month: "), std::u16string::npos);

    // A rescan finds the first one in the history.
    SendMessageW(GetDlgItem(main.window(), ControlRefresh), BM_CLICK, 0, 0);
    ASSERT_TRUE(pumpUntilScanComplete(main));
    EXPECT_NE(main.controller().previousScan(), 0u);
    EXPECT_EQ(comboItem(box, 3), u"Added Since Last Scan");
    // The item is relabelled where it stands: the box still holds four items, and the chosen
    // measure at index 1 keeps its place.
    EXPECT_EQ(SendMessageW(box, CB_GETCOUNT, 0, 0), 4);
    EXPECT_EQ(SendMessageW(box, CB_GETCURSEL, 0, 0), 1) << "the selection stays";
    chooseMeasure(main, 3);
    EXPECT_EQ(main.measure(), scan::MeasureAddedSinceScan);
    EXPECT_NE(main.statusText().find(u"  \u2014  Added Since Last Scan: "), std::u16string::npos);
    EXPECT_EQ(closeAndPump(main), std::optional<int>(0));
}

// Stops a large scan midway and checks the button's two-step state, the toolbar, and that the rows
// found so far and the picture survive the stop.
TEST_F(MainWindowScanTest, StopEndsALargeScanThatKeepsWhatItFound) {
    MainWindow main(settings_, updates_, history_);
    ASSERT_TRUE(main.create(u""));
    const HWND stop = GetDlgItem(main.window(), ControlStop);
    // The progress tick rebuilds the picture while the scan runs.
    ASSERT_TRUE(scanLargeTreeUntil(main, [&] {
        return statusStartsWith(main, u"Scanning\u2026 ") &&
               main.treemapView()->model().picture() != nullptr;
    })) << "no tree outlasted the first picture of its scan";
    EXPECT_TRUE(IsWindowVisible(stop));
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(main.window(), ControlRefresh)));
    // While pictures arrive in quick succession, the model keeps a spare picture for reuse.
    EXPECT_TRUE(main.treemapView()->model().recycling()) << "pictures follow each other closely";

    SendMessageW(stop, BM_CLICK, 0, 0);
    // The click relabels and disables Stop at once; the button stays that way until the scan
    // thread has really ended, so a second click cannot arrive.
    EXPECT_EQ(textOf(stop), L"Stopping\u2026");
    EXPECT_FALSE(IsWindowEnabled(stop));
    // Two waits: the controller stops running first, and the status line reports the stop only
    // after the window has handled the end.
    ASSERT_TRUE(pumpUntil(main, [&] { return !main.controller().running(); }));
    ASSERT_TRUE(pumpUntil(main, [&] { return statusStartsWith(main, u"Scan stopped \u00B7 "); }));
    EXPECT_EQ(textOf(stop), L"Stop");
    EXPECT_TRUE(IsWindowEnabled(stop));
    EXPECT_FALSE(IsWindowVisible(stop));
    // More than one row means the root plus at least one entry found before the stop; a stop keeps
    // the partial tree and does not clear it.
    EXPECT_GT(rowsOf(main), 1u) << "what was found stays";
    EXPECT_FALSE(main.treemapView()->model().recycling()) << "the spare picture went";
    EXPECT_EQ(closeAndPump(main), std::optional<int>(0));
}

// Leaving through closeScan while the scan runs must release the spare picture that the running
// scan's progress pictures created.
TEST_F(MainWindowScanTest, LeavingARunningScanKeepsNoSparePicture) {
    MainWindow main(settings_, updates_, history_);
    ASSERT_TRUE(main.create(u""));
    ASSERT_TRUE(scanLargeTreeUntil(main, [&] {
        return main.treemapView()->model().picture() != nullptr;
    })) << "no tree outlasted the first picture of its scan";
    ASSERT_TRUE(main.treemapView()->model().recycling());
    main.closeScan();
    EXPECT_TRUE(main.startPageShown());
    EXPECT_FALSE(main.treemapView()->model().recycling());
    EXPECT_EQ(closeAndPump(main), std::optional<int>(0));
}

// Records the menu requests that reach the main window's procedure, which would otherwise open
// a modal menu, and passes everything else on.
struct Recorder {
    // The procedure that was installed before, kept so unhandled messages go on to it and the test
    // can put it back afterwards.
    static inline WNDPROC original = nullptr;
    static inline HWND contextFrom = nullptr;
    // For WM_CONTEXTMENU, wParam is the window the request came from; it is recorded, and the
    // message is not passed on, so the real menu never opens and blocks the test in its modal
    // loop.
    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_CONTEXTMENU) {
            contextFrom = reinterpret_cast<HWND>(wParam);
            return 0;
        }
        return CallWindowProcW(original, window, message, wParam, lParam);
    }
};

// Fixture with a finished scan of a small tree in a window of fixed size and the root's picture
// built. Subclasses change settings through chooseSettings, which runs before create, so the
// window starts with them.
class TreemapInMainWindowTest : public windowtest::MainWindowFixture {
  protected:
    void SetUp() override {
        MainWindowFixture::SetUp();
        tree_ = makeTree("tree", 3, 2, 6);
        chooseSettings();
        ASSERT_TRUE(main_.create(u""));
        // A fixed 1200 by 800 window gives the treemap a predictable client area for hit points
        // and zoom rectangles.
        SetWindowPos(main_.window(), HWND_TOP, 0, 0, 1200, 800, SWP_SHOWWINDOW);
        ASSERT_TRUE(scanToTheEnd(main_, tree_.root.u16string()));
        view_ = main_.treemapView();
        ASSERT_TRUE(pumpUntilPicture(0));
    }
    void TearDown() override {
        EXPECT_EQ(closeAndPump(main_), std::optional<int>(0));
        MainWindowFixture::TearDown();
    }

    // Settings the test wants before the window exists.
    virtual void chooseSettings() {}

    const scan::NodeStore& store() const { return main_.controller().scanner()->store(); }
    // A picture counts as ready only when its root is the wanted node, no build is pending and no
    // animation runs; otherwise a later build or animation frame could replace what the test
    // reads.
    bool pumpUntilPicture(scan::NodeId root) {
        return pumpUntil(main_, [&] {
            const treemap::TreemapImage* picture = view_->model().picture();
            return picture != nullptr && picture->root == root && !view_->schedule().building() &&
                   view_->model().animation() == nullptr;
        });
    }
    // The centre of the largest drawn item that `wanted` accepts, in client coordinates.
    POINT centreOf(const std::function<bool(const treemap::TreemapItem&)>& wanted) const {
        // The largest drawn match is chosen so its centre lies well inside the item and hit
        // testing there lands on it. Example: x 100 and w 51 give 100 + 25.5 = 125.5, which the
        // cast truncates to 125.
        const treemap::TreemapImage& picture = *view_->model().picture();
        const treemap::TreemapItem* best = nullptr;
        for (const treemap::TreemapItem& item : picture.items) {
            if (item.drawn && wanted(item) &&
                (best == nullptr || item.rect.area() > best->rect.area())) {
                best = &item;
            }
        }
        // A missing item is a non-fatal failure, so the test goes on and reports more than this
        // one problem.
        if (best == nullptr) {
            ADD_FAILURE() << "no such item in the picture";
            return {-1, -1};
        }
        return {static_cast<LONG>(best->rect.x + best->rect.w / 2),
                static_cast<LONG>(best->rect.y + best->rect.h / 2)};
    }
    // A file here is an item with a positive node id, no hidden count, and no folder flag on its
    // node in the store.
    bool isFile(const treemap::TreemapItem& item) const {
        return item.node > 0 && item.hiddenCount == 0 &&
               !store().hasFlag(static_cast<scan::NodeId>(item.node), scan::FlagFolder);
    }
    // The point is packed into lParam the way the system packs client coordinates for mouse
    // messages, and wParam carries the button flags.
    void send(UINT message, POINT at, WPARAM keys = 0) {
        SendMessageW(view_->window(), message, keys, MAKELPARAM(at.x, at.y));
    }
    // itemAt maps each pixel in row-major order to an index into items. Example: point (10, 2) in
    // a picture 1000 wide reads itemAt[2010]; nodeOfId then turns that item's node into a store
    // id.
    scan::NodeId nodeAt(POINT at) const {
        const treemap::TreemapImage& picture = *view_->model().picture();
        return treemap::nodeOfId(
            picture
                .items[static_cast<std::size_t>(
                    picture.itemAt[static_cast<std::size_t>(at.y * picture.width + at.x)])]
                .node);
    }
    // The last frame of the animation that just ran maps `from` onto `to`.
    void expectLastFrameMaps(const treemap::Rect& from, const treemap::Rect& to) const {
        // The last painted frame places the snapshot with a scale and an offset; applying them to
        // `from` must give `to` within 1e-6 on every edge.
        const std::optional<treemap::AnimationFrame>& frame = view_->lastAnimationFrame();
        ASSERT_TRUE(frame.has_value()) << "the animation was painted";
        EXPECT_TRUE(frame->finished) << "its last frame was painted";
        const treemap::SnapshotPlacement& p = frame->placement;
        EXPECT_NEAR(p.left + p.scaleX * from.x, to.x, 1e-6);
        EXPECT_NEAR(p.top + p.scaleY * from.y, to.y, 1e-6);
        EXPECT_NEAR(p.scaleX * from.w, to.w, 1e-6);
        EXPECT_NEAR(p.scaleY * from.h, to.h, 1e-6);
    }

    windowtest::GeneratedTree tree_;
    // Built from the fixture's members in the member initializer; SetUp creates its window.
    MainWindow main_{settings_, updates_, history_};
    treemap::TreemapView* view_ = nullptr;
};

// Double-clicking a file zooms into the folder that holds it, and each way back (middle button,
// Backspace) returns to the root.
TEST_F(TreemapInMainWindowTest, DoubleClickingAFileZoomsToItsFolderAndZoomingOutReturns) {
    RECT client{};
    GetClientRect(view_->window(), &client);
    const treemap::Rect whole{0, 0, static_cast<double>(client.right),
                              static_cast<double>(client.bottom)};
    const POINT onFile = centreOf([&](const treemap::TreemapItem& i) { return isFile(i); });
    const auto file = nodeAt(onFile);
    // The zoom target is read from the store as the file's parent, independent of what the view
    // computes.
    const scan::NodeId folder = store().parent.get(file);
    ASSERT_NE(folder, 0u) << "the files lie two folders deep";

    // The move comes first, as a real pointer's would, before the double click at the same point.
    send(WM_MOUSEMOVE, onFile);
    send(WM_LBUTTONDBLCLK, onFile, MK_LBUTTON);
    // Depth 2 means the root entry plus the folder just entered.
    ASSERT_EQ(view_->zoomDepth(), 2u);
    const treemap::ZoomEntry entered = view_->model().zoomStack().back();
    EXPECT_EQ(entered.node, folder) << "a file means the folder that holds it";
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(main_.window(), ControlZoomOut)));
    ASSERT_TRUE(pumpUntilPicture(folder));
    // Zooming in ends with the folder's old rectangle stretched over the whole view.
    expectLastFrameMaps(entered.rect, whole);

    // The middle button goes back, shrinking the folder's picture into where it was.
    send(WM_MBUTTONDOWN, onFile, MK_MBUTTON);
    EXPECT_EQ(view_->zoomDepth(), 1u);
    ASSERT_TRUE(pumpUntilPicture(0));
    // Zooming out is the reverse: the whole view shrinks back into the folder's rectangle.
    expectLastFrameMaps(whole, entered.rect);
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(main_.window(), ControlZoomOut)));

    // Backspace goes back too, wherever the focus is.
    send(WM_MOUSEMOVE, onFile);
    send(WM_LBUTTONDBLCLK, onFile, MK_LBUTTON);
    ASSERT_EQ(view_->zoomDepth(), 2u);
    // A real key press only reaches the view when its window is in the foreground and holds the
    // focus.
    SetForegroundWindow(main_.window());
    SetFocus(view_->window());
    harness::pressKey(VK_BACK);
    // pressKey goes through the system's input queue, so the depth changes only after messages are
    // pumped.
    ASSERT_TRUE(pumpUntil(main_, [&] { return view_->zoomDepth() == 1; }));
    ASSERT_TRUE(pumpUntilPicture(0));
}

// Every key a user reaches for to zoom, on the main keyboard and the keypad, pressed for real.
TEST_F(TreemapInMainWindowTest, EveryPlusKeyZoomsInAndEveryMinusKeyZoomsOut) {
    const POINT onFile = centreOf([&](const treemap::TreemapItem& i) { return isFile(i); });
    const auto file = nodeAt(onFile);
    SetForegroundWindow(main_.window());
    SetFocus(view_->window());
    struct Key {
        const char* name;
        WORD key;
        std::initializer_list<WORD> modifiers;
    };
    const Key ins[] = {
        {"Ctrl+=", VK_OEM_PLUS, {VK_CONTROL}},
        {"Ctrl+Shift+= (Ctrl++)", VK_OEM_PLUS, {VK_CONTROL, VK_SHIFT}},
        {"Ctrl+keypad +", VK_ADD, {VK_CONTROL}},
    };
    const Key outs[] = {
        {"Ctrl+-", VK_OEM_MINUS, {VK_CONTROL}},
        {"Ctrl+keypad -", VK_SUBTRACT, {VK_CONTROL}},
        {"Ctrl+keypad - again", VK_SUBTRACT, {VK_CONTROL}},
    };
    // Each zoom-in key is paired with the zoom-out key at the same index; outs repeats keypad
    // minus so the two lists are the same length.
    for (std::size_t i = 0; i < std::size(ins); ++i) {
        SCOPED_TRACE(ins[i].name);
        // The file is selected again before each zoom-in, so the key zooms to that file's folder
        // every time.
        main_.selectNode(file);
        harness::pressKey(ins[i].key, ins[i].modifiers);
        ASSERT_TRUE(pumpUntil(main_, [&] { return view_->zoomDepth() == 2; }));
        ASSERT_TRUE(pumpUntilPicture(store().parent.get(file)));
        SCOPED_TRACE(outs[i].name);
        harness::pressKey(outs[i].key, outs[i].modifiers);
        ASSERT_TRUE(pumpUntil(main_, [&] { return view_->zoomDepth() == 1; }));
        ASSERT_TRUE(pumpUntilPicture(0));
    }
}

// Both space blocks on from the start, so no change of a setting builds them.
class SpaceBlocksInMainWindowTest : public TreemapInMainWindowTest {
  protected:
    // Both settings are written before the window is created, so the first picture already has the
    // blocks.
    void chooseSettings() override {
        settings_.write(settings::Setting::ShowFreeSpace, true);
        settings_.write(settings::Setting::ShowOtherSpace, true);
    }
};

TEST_F(SpaceBlocksInMainWindowTest, TheFirstScanShowsTheDrivesSpaceAndItCannotBeZoomedInto) {
    const scan::VolumeInfo& volume = main_.controller().volume();
    ASSERT_GT(volume.totalBytes, 0u) << "the test needs a drive that tells its size";
    const treemap::TreemapImage& picture = *view_->model().picture();
    ASSERT_TRUE(picture.blockInfo.contains(treemap::FreeSpaceId));
    EXPECT_EQ(picture.blockInfo.at(treemap::FreeSpaceId).size,
              static_cast<std::int64_t>(volume.freeBytes));
    // The other space is what the finished scan left over, not what it had found at its start.
    const auto other =
        static_cast<std::int64_t>(volume.totalBytes - volume.freeBytes - store().allocated.get(0));
    if (other > 0) {
        ASSERT_TRUE(picture.blockInfo.contains(treemap::OtherSpaceId));
        EXPECT_EQ(picture.blockInfo.at(treemap::OtherSpaceId).size, other);
    }

    // Double-clicking the free space block must change nothing: depth stays 1, no build is
    // requested and no animation starts.
    const POINT onBlock =
        centreOf([](const treemap::TreemapItem& i) { return i.node == treemap::FreeSpaceId; });
    send(WM_MOUSEMOVE, onBlock);
    send(WM_LBUTTONDBLCLK, onBlock, MK_LBUTTON);
    EXPECT_EQ(view_->zoomDepth(), 1u);
    EXPECT_FALSE(view_->schedule().building()) << "nothing was asked for";
    EXPECT_EQ(view_->model().animation(), nullptr);
}

TEST_F(TreemapInMainWindowTest, HoveringAFileShowsItsPathSizeAndKindAndClicksSelectAndForward) {
    const POINT onFile = centreOf([&](const treemap::TreemapItem& i) { return isFile(i); });
    const auto file = nodeAt(onFile);
    send(WM_MOUSEMOVE, onFile);

    // The view registers its tool under its own window handle, so hwnd and uId both name the view;
    // 512 in wParam is the size of the buffer the text is copied into.
    TOOLINFOW tool{};
    tool.cbSize = sizeof(tool);
    tool.hwnd = view_->window();
    tool.uId = reinterpret_cast<UINT_PTR>(view_->window());
    wchar_t text[512] = {};
    tool.lpszText = text;
    SendMessageW(view_->tooltip(), TTM_GETTEXTW, 512, reinterpret_cast<LPARAM>(&tool));
    const std::u16string shown = reinterpret_cast<const char16_t*>(text);
    // The tooltip's first line is the path; after the first newline comes size and kind.
    const std::size_t newline = shown.find(u'\n');
    ASSERT_NE(newline, std::u16string::npos) << base::toUtf8(shown);
    const std::u16string title = shown.substr(0, newline);
    const std::u16string body = shown.substr(newline + 1);
    // The file is one that makeTree wrote: its path names the folders it was written in.
    EXPECT_TRUE(title.starts_with(tree_.root.u16string() + u"\\folder")) << base::toUtf8(title);
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(title))) << base::toUtf8(title);
    EXPECT_EQ(body, base::sizeText(static_cast<std::int64_t>(store().allocated.get(file))) +
                        u"  \u00B7  " + scan::kindName(store().kind.get(file)));

    // A left click selects; a right click selects and hands the menu to the main window.
    send(WM_LBUTTONDOWN, onFile, MK_LBUTTON);
    EXPECT_EQ(view_->selectedNode(), file);
    Recorder::original = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(
        main_.window(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Recorder::procedure)));
    // The selection is cleared first, so the check after the right click proves that the right
    // click itself selected the file.
    view_->setSelectedNode(scan::kNoNode);
    send(WM_RBUTTONDOWN, onFile, MK_RBUTTON);
    // The original procedure is put back straight after the one message, so the rest of the test
    // and the close go through the real window.
    SetWindowLongPtrW(main_.window(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Recorder::original));
    EXPECT_EQ(view_->selectedNode(), file);
    EXPECT_EQ(Recorder::contextFrom, view_->window());
}

// The measure box chosen from the keyboard, with real key presses: the choice the box shows is
// the window's measure and stays so; Esc closes the opened list without stopping anything or
// choosing again.
TEST_F(MainWindowScanTest, AMeasureChosenFromTheKeyboardStaysChosen) {
    const windowtest::GeneratedTree tree = makeTree("tree", 2, 2, 5);
    MainWindow main(settings_, updates_, history_);
    ASSERT_TRUE(main.create(u""));
    SetWindowPos(main.window(), HWND_TOP, 0, 0, 1200, 800, SWP_SHOWWINDOW);
    ASSERT_TRUE(scanToTheEnd(main, tree.root.u16string()));
    const HWND box = GetDlgItem(main.window(), ControlMeasureBox);
    SetForegroundWindow(main.window());
    RECT client{};
    GetClientRect(box, &client);
    const POINT middle{client.right / 2, client.bottom / 2};
    // CB_GETDROPPEDSTATE is non-zero while the list is open.
    const auto dropped = [&] { return SendMessageW(box, CB_GETDROPPEDSTATE, 0, 0) != 0; };
    harness::clickAt(box, middle);
    ASSERT_TRUE(pumpUntil(main, dropped));
    // Down moves from item 0 to item 1, and Return closes the list and commits that choice.
    harness::pressKey(VK_DOWN);
    harness::pressKey(VK_RETURN);
    pumpPending(main);
    EXPECT_FALSE(dropped());
    EXPECT_EQ(main.measure(), scan::MeasureAddedMonth);
    // The expected selection index is the measure's value, since the box's items follow the
    // measure order.
    EXPECT_EQ(SendMessageW(box, CB_GETCURSEL, 0, 0), scan::MeasureAddedMonth);

    // Opened again and left with Esc: the list closes and the choice stays.
    harness::clickAt(box, middle);
    ASSERT_TRUE(pumpUntil(main, dropped));
    harness::pressKey(VK_ESCAPE);
    EXPECT_TRUE(pumpUntil(main, [&] { return !dropped(); })) << "Esc closes the opened list";
    EXPECT_EQ(main.measure(), scan::MeasureAddedMonth);
    EXPECT_EQ(SendMessageW(box, CB_GETCURSEL, 0, 0), scan::MeasureAddedMonth);
    EXPECT_EQ(closeAndPump(main), std::optional<int>(0));
}

}  // namespace
}  // namespace app
