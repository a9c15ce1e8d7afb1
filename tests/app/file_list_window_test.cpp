// The file list inside the real main window: its rows under each measure, selection with real
// mouse and keyboard input, the selection shared with the treemap, the right-click menu, the
// commands on the focus (Copy Path with the real clipboard, Show in Explorer through the opener,
// Refresh This Folder after the disk changed), the wheel, and what it paints.

#include "app/commands.h"
#include "base/text.h"
#include "treemap/treemap_view_win32.h"
#include "ui/drawing_win32.h"
#include "ui/theme_win32.h"

#include "child_process.h"
#include "dialog_answerer.h"
#include "main_window_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace app {
namespace {

using panes::ListRow;

// Opens the clipboard with no owner window and copies its Unicode text. A clipboard that cannot be
// opened, or one without text, gives an empty string.
std::u16string clipboardText() {
    std::u16string text;
    if (OpenClipboard(nullptr) == 0) {
        return text;
    }
    if (const HANDLE data = GetClipboardData(CF_UNICODETEXT); data != nullptr) {
        if (const auto* units = static_cast<const char16_t*>(GlobalLock(data))) {
            // The copy stops at the first null unit, which ends the clipboard's text.
            text = units;
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return text;
}

void emptyClipboard() {
    if (OpenClipboard(nullptr) != 0) {
        EmptyClipboard();
        CloseClipboard();
    }
}

// What a popup menu held when it opened, and where it stood on the screen. The main window's
// procedure is replaced while a test watches: the menu is read when it is initialised and closed
// from a timer that fires inside the menu's own loop.
struct MenuWatch {
    static constexpr UINT_PTR kCloseTimer = 0x4D57;
    // All state is static because the replacement procedure is a plain function with no object to
    // reach. So only one watch can be active at a time.
    static inline WNDPROC original = nullptr;
    static inline int opened = 0;
    static inline std::vector<std::wstring> items;
    static inline std::vector<bool> greyed;
    static inline RECT placed{};

    // WM_INITMENUPOPUP arrives before the menu shows, so the items and their greyed states are
    // recorded then. A 50 ms timer is also set, because the menu's modal loop would otherwise hold
    // the test until someone closed it.
    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_INITMENUPOPUP) {
            const auto menu = reinterpret_cast<HMENU>(wParam);
            ++opened;
            items.clear();
            greyed.clear();
            // Items are read by position. A separator reads as an empty string, which the expected
            // lists include.
            for (int i = 0; i < GetMenuItemCount(menu); ++i) {
                wchar_t text[128] = {};
                GetMenuStringW(menu, static_cast<UINT>(i), text, 128, MF_BYPOSITION);
                items.emplace_back(text);
                greyed.push_back(
                    (GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION) & MF_GRAYED) != 0);
            }
            SetTimer(window, kCloseTimer, 50, nullptr);
        } else if (message == WM_TIMER && wParam == kCloseTimer) {
            KillTimer(window, kCloseTimer);
            // The system's popup menu window is looked up so that its screen rectangle can be
            // compared with where the menu should open.
            if (const HWND popup = FindWindowW(L"#32768", nullptr); popup != nullptr) {
                GetWindowRect(popup, &placed);
            }
            // EndMenu leaves the menu loop, so the message that opened the menu returns to the
            // test.
            EndMenu();
            return 0;
        }
        // Every other message, and the menu message after it was recorded, still reaches the
        // window's own procedure.
        return CallWindowProcW(original, window, message, wParam, lParam);
    }

    explicit MenuWatch(HWND window) : window_(window) {
        opened = 0;
        items.clear();
        placed = {};
        // SetWindowLongPtrW answers the procedure it replaced. It is kept both for forwarding and
        // for the destructor to put back.
        original = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(
            window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&MenuWatch::procedure)));
    }
    ~MenuWatch() { SetWindowLongPtrW(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original)); }
    MenuWatch(const MenuWatch&) = delete;
    MenuWatch& operator=(const MenuWatch&) = delete;

  private:
    HWND window_;
};

// Real mouse input through the system's queue, with modifier keys held around the click.
void clickWithKeys(POINT screen, std::initializer_list<WORD> keys,
                   DWORD down = MOUSEEVENTF_LEFTDOWN, DWORD up = MOUSEEVENTF_LEFTUP) {
    // All inputs go into one SendInput call so that no other input can interleave. The order is:
    // move, keys down, button down and up, then keys up in reverse order.
    std::vector<INPUT> inputs;
    inputs.push_back(harness::mouseInput(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, screen));
    for (const WORD k : keys) {
        inputs.push_back(harness::keyboardInput(k, false));
    }
    inputs.push_back(harness::mouseInput(down));
    inputs.push_back(harness::mouseInput(up));
    for (auto k = std::rbegin(keys); k != std::rend(keys); ++k) {
        inputs.push_back(harness::keyboardInput(*k, true));
    }
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

class FileListInMainWindowTest : public windowtest::MainWindowFixture {
  protected:
    // Settings are chosen before the window is created so that a subclass's change is read at
    // creation. The window is set to 1200 by 560, brought to the front so real input reaches it,
    // and scanned to the end before any test runs.
    void SetUp() override {
        MainWindowFixture::SetUp();
        tree_ = makeTree("tree", 4, 3, 12);
        // A hook for subclasses. It is called after the tree is made and before create.
        chooseSettings();
        ASSERT_TRUE(main_.create(u""));
        SetWindowPos(main_.window(), HWND_TOP, 0, 0, 1200, 560, SWP_SHOWWINDOW);
        SetForegroundWindow(main_.window());
        ASSERT_TRUE(scanToTheEnd(main_, tree_.root.u16string()));
        list_ = main_.fileList();
        ASSERT_NE(list_, nullptr);
        ASSERT_TRUE(IsWindowVisible(list_->window()));
    }
    void TearDown() override {
        // Closing must pump the window to an exit code of 0.
        EXPECT_EQ(closeAndPump(main_), std::optional<int>(0));
        MainWindowFixture::TearDown();
    }
    virtual void chooseSettings() {}

    const scan::NodeStore& store() const { return main_.controller().scanner()->store(); }
    const panes::FileListModel& model() const { return list_->model(); }
    const std::vector<ListRow>& rows() const { return model().rows(); }
    bool pump(const std::function<bool()>& done) { return pumpUntil(main_, done); }

    // The middle of the name column of row `index` in the list's client coordinates.
    POINT rowPoint(std::int64_t index) const {
        const panes::ListMetrics& m = model().metrics();
        return {150, static_cast<LONG>(m.headerHeight + m.rowHeight * index - model().scrollY() +
                                       m.rowHeight / 2)};
    }
    POINT onScreen(POINT client) const {
        ClientToScreen(list_->window(), &client);
        return client;
    }
    // SendMessageW runs the list's handler before it returns and bypasses the input queue, so no
    // pumping is needed afterwards.
    void send(UINT message, POINT at, WPARAM keys = 0) {
        SendMessageW(list_->window(), message, keys, MAKELPARAM(at.x, at.y));
    }
    scan::NodeId nodeOfRow(std::int64_t index) const {
        return rows()[static_cast<std::size_t>(index)].node;
    }
    // Answers -1 when every row is a folder.
    std::int64_t firstFileRow() const {
        for (std::size_t i = 0; i < rows().size(); ++i) {
            if (!store().hasFlag(rows()[i].node, scan::FlagFolder)) {
                return static_cast<std::int64_t>(i);
            }
        }
        return -1;
    }
    // Opens the first folder chain down to its files and answers the row of the largest file,
    // which eleven more files of the same folder follow.
    std::int64_t revealAFile() {
        // Revealing the first child of sub opens sub. The row right after sub's is then sub's
        // first listed child, which is selected as a single row.
        const scan::NodeId sub = store().firstChild.get(1);
        list_->reveal(store().firstChild.get(sub));
        const std::int64_t row = model().rowOf(sub) + 1;
        list_->selectRow(row, false);
        return row;
    }
    void focusList() {
        SetForegroundWindow(main_.window());
        SetFocus(list_->window());
        // The wait's result is not checked; later waits fail instead if the focus never arrives.
        pump([&] { return GetFocus() == list_->window(); });
    }
    // Presses a key on the list and waits until the focus is `expected`.
    bool key(WORD virtualKey, scan::NodeId expected) {
        // pressKey goes through the system's input queue, so the list needs the keyboard focus,
        // and the new focus is polled for.
        harness::pressKey(virtualKey);
        return pump([&] { return list_->focus() == expected; });
    }
    // Each row's measure must be at least that of the next row, from `from` up to just before
    // `to`.
    void expectSortedBy(scan::Measure measure, std::size_t from, std::size_t to) {
        for (std::size_t i = from + 1; i < to; ++i) {
            EXPECT_GE(static_cast<std::int64_t>(
                          scan::measureColumn(store(), measure, true).get(rows()[i - 1].node)),
                      static_cast<std::int64_t>(
                          scan::measureColumn(store(), measure, true).get(rows()[i].node)))
                << "row " << i;
        }
    }

    windowtest::GeneratedTree tree_;
    // Built from settings_, updates_ and history_ of the base fixture, which is constructed before
    // any member of this class.
    MainWindow main_{settings_, updates_, history_};
    panes::FileListPane* list_ = nullptr;
};

TEST_F(FileListInMainWindowTest, RowsOpenAndSortUnderEachMeasure) {
    // The root opened by itself: its four folders, largest first.
    ASSERT_EQ(rows().size(), 5u);
    EXPECT_EQ(rows()[0].node, 0u);
    EXPECT_TRUE(model().isExpanded(0));
    for (std::size_t i = 1; i < 5; ++i) {
        EXPECT_EQ(rows()[i].depth, 1);
        EXPECT_TRUE(rows()[i].expandable);
    }
    expectSortedBy(scan::MeasureCurrentSize, 1, 5);
    EXPECT_EQ(list_->valueHeader(), u"Size");

    // A double click opens a folder; a click on the root's chevron closes the root, and it
    // stays closed through refreshes until Collapse All.
    send(WM_LBUTTONDBLCLK, rowPoint(1), MK_LBUTTON);
    ASSERT_EQ(rows().size(), 8u);
    EXPECT_EQ(rows()[2].depth, 2);
    expectSortedBy(scan::MeasureCurrentSize, 2, 5);
    const panes::ListMetrics& m = model().metrics();
    // margin + 3 on the root row's height lands on its chevron.
    send(WM_LBUTTONDOWN, POINT{m.margin + 3, rowPoint(0).y}, MK_LBUTTON);
    EXPECT_EQ(rows().size(), 1u);
    EXPECT_EQ(list_->focus(), scan::kNoNode) << "the chevron selects nothing";
    main_.refreshViews(false);
    EXPECT_EQ(rows().size(), 1u);
    main_.command(CommandCollapseAll);
    EXPECT_EQ(rows().size(), 5u);

    // The order 1, 2, 0 ends on the default measure. Each round opens row 2 first, so the collapse
    // caused by a new measure can be seen.
    for (const int measure : {1, 2, 0}) {
        SCOPED_TRACE(measure);
        send(WM_LBUTTONDBLCLK, rowPoint(2), MK_LBUTTON);
        ASSERT_GT(rows().size(), 5u);
        chooseMeasure(main_, measure);
        EXPECT_EQ(main_.measure(), static_cast<scan::Measure>(measure));
        EXPECT_EQ(rows().size(), 5u) << "a new measure collapses every folder";
        expectSortedBy(static_cast<scan::Measure>(measure), 1, 5);
        // Measure 0 heads its column "Size"; the others use the measure's own name.
        EXPECT_EQ(list_->valueHeader(),
                  measure == 0 ? u"Size" : scan::measureName(static_cast<scan::Measure>(measure)));
    }
}

TEST_F(FileListInMainWindowTest, ANewMeasureKeepsTheSelectedRowInView) {
    // A file two folders down, selected from the treemap as a click there would.
    const scan::NodeId folder = store().firstChild.get(0);
    const scan::NodeId sub = store().firstChild.get(folder);
    const auto file = store().firstChild.get(sub);
    main_.selectNode(file);
    ASSERT_EQ(list_->focus(), file);
    for (const int measure : {1, 2, 0}) {
        SCOPED_TRACE(measure);
        chooseMeasure(main_, measure);
        ASSERT_EQ(main_.measure(), static_cast<scan::Measure>(measure));
        EXPECT_EQ(list_->focus(), file);
        const std::int64_t row = model().rowOf(file);
        ASSERT_GE(row, 0) << "the selected file's folders stay open";
        const panes::ListMetrics& m = model().metrics();
        // The row's top in client pixels: the same sum rowPoint makes, without the half row.
        const std::int64_t top = m.headerHeight + m.rowHeight * row - model().scrollY();
        RECT client{};
        GetClientRect(list_->window(), &client);
        // The row must be neither under the header nor below the client area.
        EXPECT_GE(top, m.headerHeight);
        EXPECT_LE(top + m.rowHeight, client.bottom) << "the row is scrolled into view";
        EXPECT_EQ(main_.treemapView()->selectedNode(), file);
    }
}

// The root row names the root as the title, the status line and the history do, whatever was
// typed to reach it.
TEST_F(FileListInMainWindowTest, TheRootRowShowsTheNormalisedRoot) {
    const std::u16string typed = tree_.root.u16string() + u"\\folder0\\..\\";
    ASSERT_TRUE(scanToTheEnd(main_, typed));
    // The controller's root differs from the typed text, so the label's match proves the
    // normalised path is shown.
    ASSERT_NE(main_.controller().rootPath(), typed);
    EXPECT_EQ(list_->rootLabel(), main_.controller().rootPath());
    EXPECT_EQ(list_->rootLabel(), tree_.root.u16string());
}

TEST_F(FileListInMainWindowTest, ControlAndShiftClicksWithRealInputShareTheSelection) {
    SetForegroundWindow(main_.window());
    // An empty key list makes a plain click, which selects one row and makes it the anchor.
    clickWithKeys(onScreen(rowPoint(1)), {});
    ASSERT_TRUE(pump([&] { return list_->focus() == nodeOfRow(1); }));
    EXPECT_EQ(main_.treemapView()->selectedNode(), nodeOfRow(1)) << "the treemap follows";

    clickWithKeys(onScreen(rowPoint(3)), {VK_CONTROL});
    ASSERT_TRUE(pump([&] { return list_->focus() == nodeOfRow(3); }));
    // selectedNodes compares as sorted node ids, hence min and max.
    EXPECT_EQ(list_->selectedNodes(),
              (std::vector<scan::NodeId>{std::min(nodeOfRow(1), nodeOfRow(3)),
                                         std::max(nodeOfRow(1), nodeOfRow(3))}));
    EXPECT_EQ(main_.treemapView()->selectedNode(), nodeOfRow(3));

    // The range runs from the anchor (the Ctrl-clicked row) to the Shift-clicked one.
    clickWithKeys(onScreen(rowPoint(4)), {VK_SHIFT});
    ASSERT_TRUE(pump([&] { return list_->focus() == nodeOfRow(4); }));
    std::vector<scan::NodeId> expected{nodeOfRow(3), nodeOfRow(4)};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(list_->selectedNodes(), expected);
    EXPECT_EQ(model().anchor(), nodeOfRow(3));

    // The focus is painted in the accent colour, the row below it striped.
    UpdateWindow(list_->window());
    const HDC dc = GetDC(list_->window());
    const int x = 120;
    // At x 120: row 4, the focus, shows the accent; row 1, no longer selected, is striped; row 2
    // has the plain background.
    EXPECT_EQ(GetPixel(dc, x, rowPoint(4).y), ui::palette().accent);
    EXPECT_EQ(GetPixel(dc, x, rowPoint(1).y), ui::palette().alternateRow);
    EXPECT_EQ(GetPixel(dc, x, rowPoint(2).y), ui::palette().paneBackground);
    ReleaseDC(list_->window(), dc);
}

TEST_F(FileListInMainWindowTest, TheKeyboardWalksTheTree) {
    focusList();
    // Down with nothing selected lands on row 0, the root, whose node is 0.
    ASSERT_TRUE(key(VK_DOWN, 0)) << "nothing selected: the first row";
    ASSERT_TRUE(key(VK_END, nodeOfRow(4)));
    ASSERT_TRUE(key(VK_HOME, 0));
    // Page Down from the root stops at the fifth and last row.
    ASSERT_TRUE(key(VK_NEXT, nodeOfRow(4))) << "a page down, stopped at the last row";
    ASSERT_TRUE(key(VK_PRIOR, 0));
    ASSERT_TRUE(key(VK_DOWN, nodeOfRow(1)));
    const scan::NodeId folder = nodeOfRow(1);

    // Right opens the folder without moving; Down enters it; Left on a closed child selects the
    // folder again, and Left on the open folder closes it.
    harness::pressKey(VK_RIGHT);
    ASSERT_TRUE(pump([&] { return model().isExpanded(folder); }));
    EXPECT_EQ(list_->focus(), folder);
    ASSERT_TRUE(key(VK_DOWN, nodeOfRow(2)));
    EXPECT_EQ(store().parent.get(list_->focus()), folder);
    ASSERT_TRUE(key(VK_LEFT, folder));
    harness::pressKey(VK_LEFT);
    ASSERT_TRUE(pump([&] { return !model().isExpanded(folder); }));
    EXPECT_EQ(list_->focus(), folder);
    // Up from row 1 reaches the root; a second Up stays there.
    ASSERT_TRUE(key(VK_UP, 0));
    harness::pressKey(VK_UP);
    // pumpPending handles the queued key without waiting for a change, since none is expected.
    pumpPending(main_);
    EXPECT_EQ(list_->focus(), 0u) << "nothing above the first row";

    // Select Parent Folder goes up from a file; on the root it does nothing.
    const std::int64_t fileRow = revealAFile();
    const scan::NodeId file = nodeOfRow(fileRow);
    main_.command(CommandSelectParent);
    EXPECT_EQ(list_->focus(), store().parent.get(file));
    EXPECT_EQ(main_.treemapView()->selectedNode(), list_->focus());
    // The root row is selected again, so Select Parent Folder on it must leave the focus on node
    // 0.
    list_->selectRow(0, false);
    main_.command(CommandSelectParent);
    EXPECT_EQ(list_->focus(), 0u);
}

TEST_F(FileListInMainWindowTest, ATreemapClickRevealsAndCentresTheRowAndTheListFramesTheTreemap) {
    // A short window, so that the revealed row has to be scrolled to.
    SetWindowPos(main_.window(), HWND_TOP, 0, 0, 1200, 400, SWP_SHOWWINDOW);
    treemap::TreemapView* view = main_.treemapView();
    RECT area{};
    GetClientRect(view->window(), &area);
    // Waits for a picture as tall as the view's new client area, with no build running, so the
    // item rectangles match the window.
    ASSERT_TRUE(pump([&] {
        const treemap::TreemapImage* picture = view->model().picture();
        return picture != nullptr && !view->schedule().building() && picture->height == area.bottom;
    }));
    // The largest single file of the picture, deep in the tree.
    const treemap::TreemapImage& picture = *view->model().picture();
    const treemap::TreemapItem* best = nullptr;
    for (const treemap::TreemapItem& item : picture.items) {
        // Only drawn items whose node is above 0 and that hide nothing qualify, which leaves out
        // the root; folders are left out too. The largest area makes the easiest target for the
        // click.
        if (item.drawn && item.node > 0 && item.hiddenCount == 0 &&
            !store().hasFlag(static_cast<scan::NodeId>(item.node), scan::FlagFolder) &&
            (best == nullptr || item.rect.area() > best->rect.area())) {
            best = &item;
        }
    }
    ASSERT_NE(best, nullptr);
    const auto file = static_cast<scan::NodeId>(best->node);
    const LPARAM at = MAKELPARAM(static_cast<int>(best->rect.x + best->rect.w / 2),
                                 static_cast<int>(best->rect.y + best->rect.h / 2));
    // A move comes before the press, as real input would send it, so the view knows where the
    // pointer is.
    SendMessageW(view->window(), WM_MOUSEMOVE, 0, at);
    SendMessageW(view->window(), WM_LBUTTONDOWN, MK_LBUTTON, at);

    EXPECT_EQ(list_->focus(), file);
    EXPECT_TRUE(model().isExpanded(store().parent.get(file)));
    const std::int64_t row = model().rowOf(file);
    ASSERT_GE(row, 0);
    const std::int64_t rowHeight = model().metrics().rowHeight;
    const std::int64_t view_ = model().viewHeight();
    // Centred scroll is half a row plus row * rowHeight minus half the view, clamped to between 0
    // and the rows' total height minus the view. For example, row 40, rows of 18 and a view of 300
    // give 9 + 720 - 150 = 579.
    const std::int64_t centred = std::clamp<std::int64_t>(
        rowHeight / 2 + row * rowHeight - view_ / 2, 0,
        std::max<std::int64_t>(0, rowHeight * static_cast<std::int64_t>(rows().size()) - view_));
    EXPECT_GT(model().contentHeight(), view_) << "the list must be able to scroll";
    EXPECT_EQ(model().scrollY(), centred);

    // A click in the list selects in the treemap, which frames the item.
    const std::int64_t other = model().rowOf(store().parent.get(file));
    // The click lands on the file's folder, which the treemap must then select and frame.
    send(WM_LBUTTONDOWN, rowPoint(other), MK_LBUTTON);
    EXPECT_EQ(view->selectedNode(), nodeOfRow(other));
    EXPECT_TRUE(view->model().selectionFrame().has_value());
}

TEST_F(FileListInMainWindowTest, CopyPathReachesTheClipboardFromAnyWindowOfTheProgram) {
    const std::int64_t fileRow = revealAFile();
    const auto file = nodeOfRow(fileRow);
    const std::u16string path = store().pathOf(file, u'\\');
    ASSERT_TRUE(path.starts_with(tree_.root.u16string())) << base::toUtf8(path);

    // The clipboard is emptied first so that an old path cannot pass the check.
    emptyClipboard();
    main_.command(CommandCopyPath);
    EXPECT_EQ(clipboardText(), path);

    // Ctrl+C while another window of the process has the keyboard.
    const HWND other =
        CreateWindowExW(0, L"STATIC", L"other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 300,
                        200, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(other, nullptr);
    SetForegroundWindow(other);
    SetFocus(other);
    ASSERT_TRUE(pump([&] { return GetFocus() == other; }));
    emptyClipboard();
    list_->selectRow(0, false);
    harness::pressKey('C', {VK_CONTROL});
    // Polled, because the key goes through the queue and the copy happens later.
    EXPECT_TRUE(pump([&] { return clipboardText() == store().pathOf(0, u'\\'); }))
        << base::toUtf8(clipboardText());
    DestroyWindow(other);
}

TEST_F(FileListInMainWindowTest, ShowInExplorerSelectsTheFocusInTheFileManager) {
    std::vector<std::wstring> opened;
    // The opener is replaced, so no file manager starts; its owner and parameters are recorded
    // instead.
    main_.openFileManager = [&](HWND owner, const std::wstring& parameters) {
        EXPECT_EQ(owner, main_.window());
        opened.push_back(parameters);
    };
    main_.command(CommandShowInExplorer);
    EXPECT_TRUE(opened.empty()) << "no focus, nothing to show";
    const auto file = static_cast<scan::NodeId>(nodeOfRow(revealAFile()));
    main_.command(CommandShowInExplorer);
    const std::u16string path = store().pathOf(file, u'\\');
    ASSERT_EQ(opened.size(), 1u);
    // The parameters are "/select," and the quoted path. The unit-for-unit copy works because
    // char16_t and wchar_t are both UTF-16 on Windows.
    EXPECT_EQ(opened[0], L"/select,\"" + std::wstring(path.begin(), path.end()) + L"\"");
}

TEST_F(FileListInMainWindowTest, TheRightClickMenuNamesWhatItActsOn) {
    const HWND window = main_.window();
    MenuWatch watch(window);
    // The right press and release go straight to the list. A menu, if any, opens and is closed by
    // the watch's timer while pumpPending runs. A rise in the open count shows that a menu
    // appeared.
    const auto menuAt = [&](POINT client) {
        const int before = MenuWatch::opened;
        send(WM_RBUTTONDOWN, client, MK_RBUTTON);
        send(WM_RBUTTONUP, client);
        pumpPending(main_);
        return MenuWatch::opened > before;
    };
    const std::wstring ellipsis = L"\u2026";

    // One file.
    const std::int64_t fileRow = revealAFile();
    ASSERT_TRUE(menuAt(rowPoint(fileRow)));
    // The empty string is the separator before the Recycle Bin item.
    EXPECT_EQ(MenuWatch::items, (std::vector<std::wstring>{L"Show in Explorer", L"Copy Path", L"",
                                                           L"Move to Recycle Bin" + ellipsis}));
    EXPECT_EQ(list_->focus(), nodeOfRow(fileRow)) << "the press selected the row";

    // One folder.
    const std::int64_t folderRow = model().rowOf(store().parent.get(nodeOfRow(fileRow)));
    ASSERT_TRUE(menuAt(rowPoint(folderRow)));
    EXPECT_EQ(MenuWatch::items,
              (std::vector<std::wstring>{L"Show in Explorer", L"Copy Path", L"Zoom Treemap Here",
                                         L"Refresh This Folder", L"",
                                         L"Move to Recycle Bin" + ellipsis}));
    // Index 3 is Refresh This Folder.
    EXPECT_FALSE(MenuWatch::greyed[3]) << "no scan runs";

    // Three selected files: one item, and the selection survives the right press.
    list_->selectRow(fileRow, false);
    SetForegroundWindow(main_.window());
    clickWithKeys(onScreen(rowPoint(fileRow + 1)), {VK_CONTROL});
    clickWithKeys(onScreen(rowPoint(fileRow + 2)), {VK_CONTROL});
    ASSERT_TRUE(pump([&] { return list_->selectedNodes().size() == 3; }));
    // A right press on a row that is already selected keeps all three rows selected.
    ASSERT_TRUE(menuAt(rowPoint(fileRow + 1)));
    EXPECT_EQ(MenuWatch::items,
              (std::vector<std::wstring>{L"Move 3 Items to Recycle Bin" + ellipsis}));
    EXPECT_EQ(list_->selectedNodes().size(), 3u);

    // Empty space below the rows: no menu, and the selection stays.
    RECT client{};
    GetClientRect(list_->window(), &client);
    // rowPoint of the row one past the end gives where that row would be, proving empty space
    // remains above the bottom.
    ASSERT_LT(rowPoint(static_cast<std::int64_t>(rows().size())).y, client.bottom - 5)
        << "the list must end above the bottom";
    EXPECT_FALSE(menuAt(POINT{150, client.bottom - 5}));
    EXPECT_EQ(list_->selectedNodes().size(), 3u);

    // The keyboard's request (Shift+F10) opens the menu of the focus at its row.
    list_->selectRow(fileRow, false);
    focusList();
    const int before = MenuWatch::opened;
    harness::pressKey(VK_F10, {VK_SHIFT});
    // Waits for both the opening and the rectangle, because placed is filled only when the timer
    // fires.
    ASSERT_TRUE(pump([&] { return MenuWatch::opened > before && MenuWatch::placed.right != 0; }));
    EXPECT_EQ(MenuWatch::items.size(), 4u);
    // The menu's corner is expected at the bottom edge of the focus row (its middle plus half a
    // row), and at x margin + indent * depth, where the row's name starts, within 2 pixels.
    POINT corner = rowPoint(fileRow);
    corner.y += model().metrics().rowHeight / 2;
    corner = onScreen(corner);
    EXPECT_NEAR(MenuWatch::placed.top, corner.y, 2);
    EXPECT_NEAR(MenuWatch::placed.left,
                onScreen(POINT{model().metrics().margin +
                                   model().metrics().indent *
                                       rows()[static_cast<std::size_t>(fileRow)].depth,
                               0})
                    .x,
                2);
}

// The free space block on, so a right press can land on it.
class FileListWithSpaceBlocksTest : public FileListInMainWindowTest {
  protected:
    // Written before the window is created, so the treemap shows the free-space block from the
    // first picture.
    void chooseSettings() override { settings_.write(settings::Setting::ShowFreeSpace, true); }
};

TEST_F(FileListWithSpaceBlocksTest, AClickOnASpaceBlockOpensNoMenuAndChoosesNothing) {
    treemap::TreemapView* view = main_.treemapView();
    // Waits until the picture carries the free-space block's info and no build is running.
    ASSERT_TRUE(pump([&] {
        const treemap::TreemapImage* picture = view->model().picture();
        return picture != nullptr && !view->schedule().building() &&
               picture->blockInfo.contains(treemap::FreeSpaceId);
    }));
    const treemap::TreemapImage& picture = *view->model().picture();
    const treemap::TreemapItem* block = nullptr;
    // The last drawn free-space item is taken. block points into the picture, which must not be
    // rebuilt before the clicks.
    for (const treemap::TreemapItem& item : picture.items) {
        if (item.drawn && item.node == treemap::FreeSpaceId) {
            block = &item;
        }
    }
    ASSERT_NE(block, nullptr);
    // A folder is revealed first, so there is a selection for the click on the block to clear.
    list_->reveal(1);
    MenuWatch watch(main_.window());
    const LPARAM at = MAKELPARAM(static_cast<int>(block->rect.x + block->rect.w / 2),
                                 static_cast<int>(block->rect.y + block->rect.h / 2));
    SendMessageW(view->window(), WM_MOUSEMOVE, 0, at);
    SendMessageW(view->window(), WM_RBUTTONDOWN, MK_RBUTTON, at);
    SendMessageW(view->window(), WM_RBUTTONUP, 0, at);
    pumpPending(main_);
    EXPECT_EQ(MenuWatch::opened, 0) << "no menu for the folder selected before";
    // The space block chooses nothing: the folder chosen before, no longer framed anywhere, must
    // not stay for Del to send to the Recycle Bin.
    EXPECT_EQ(list_->focus(), scan::kNoNode);
    EXPECT_TRUE(main_.selectedNodes().empty());
    EXPECT_EQ(main_.deletableCount(), 0u);
}

TEST_F(FileListInMainWindowTest, TheWheelScrollsLinesOrPages) {
    // The system-wide wheel setting is saved here and put back before the last part. 3 is the
    // value kept if the read fails.
    UINT saved = 3;
    SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &saved, 0);
    // Every folder open, so the list is several screens tall.
    for (bool opened = true; opened;) {
        opened = false;
        for (const ListRow& row : rows()) {
            if (row.expandable && !model().isExpanded(row.node)) {
                list_->toggleExpanded(row.node);
                opened = true;
                break;
            }
        }
    }
    ASSERT_GT(model().contentHeight(), 3 * model().viewHeight());
    const std::int64_t rowHeight = model().metrics().rowHeight;
    const auto wheel = [&](int delta) { harness::turnWheel(list_->window(), delta); };

    SystemParametersInfoW(SPI_SETWHEELSCROLLLINES, 3, nullptr, 0);
    // -120 is one notch down: with three lines per notch, the scroll moves by three rows.
    wheel(-120);
    EXPECT_EQ(model().scrollY(), 3 * rowHeight);
    wheel(120);
    // Two notches up from three rows would reach -3 rows; the scroll stops at 0 instead.
    wheel(120);
    EXPECT_EQ(model().scrollY(), 0) << "clamped at the top";

    // WHEEL_PAGESCROLL makes each notch worth one view height.
    SystemParametersInfoW(SPI_SETWHEELSCROLLLINES, WHEEL_PAGESCROLL, nullptr, 0);
    UINT lines = 0;
    SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
    EXPECT_EQ(lines, WHEEL_PAGESCROLL);
    wheel(-120);
    EXPECT_EQ(model().scrollY(), model().viewHeight()) << "one screen down, not one row up";
    // -240 is two notches, from one view height to three.
    wheel(-240);
    EXPECT_EQ(model().scrollY(), 3 * static_cast<std::int64_t>(model().viewHeight()));
    wheel(120);
    EXPECT_EQ(model().scrollY(), 2 * static_cast<std::int64_t>(model().viewHeight()));
    SystemParametersInfoW(SPI_SETWHEELSCROLLLINES, saved, nullptr, 0);

    // At the very end the top row shows only in part, and that part stays under the header: a
    // window height that is no whole number of rows makes it so.
    RECT frame{};
    GetWindowRect(main_.window(), &frame);
    // The window grows a pixel at a time, up to rowHeight - 1 times, until scrolling to the bottom
    // leaves a scroll that is not a whole number of rows, so the top row is cut.
    for (int taller = 1; taller < rowHeight; ++taller) {
        SendMessageW(list_->window(), WM_VSCROLL, SB_BOTTOM, 0);
        if (model().scrollY() % rowHeight != 0) {
            break;
        }
        SetWindowPos(main_.window(), nullptr, 0, 0, frame.right - frame.left,
                     frame.bottom - frame.top + taller, SWP_NOMOVE | SWP_NOZORDER);
    }
    ASSERT_NE(model().scrollY() % rowHeight, 0);
    RedrawWindow(list_->window(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    const HDC dc = GetDC(list_->window());
    const int headerHeight = model().metrics().headerHeight;
    // Pixel headerHeight - 3 is still header background and headerHeight - 1 is the line, so the
    // partly shown row does not paint over the header.
    EXPECT_EQ(GetPixel(dc, 150, headerHeight - 3), ui::palette().headerBackground);
    EXPECT_EQ(GetPixel(dc, 150, headerHeight - 1), ui::palette().line) << "the header's line";
    ReleaseDC(list_->window(), dc);
}

TEST_F(FileListInMainWindowTest, RefreshThisFolderShowsWhatChangedOnDiskAndLeavesTheZoom) {
    const std::int64_t fileRow = revealAFile();
    const auto sub = store().parent.get(nodeOfRow(fileRow));
    const auto folder = store().parent.get(sub);
    const std::uint32_t filesBefore = store().fileCount.get(0);
    const std::uint64_t sizeBefore = store().size.get(0);
    const std::filesystem::path onDisk(store().pathOf(folder, u'\\'));
    // Three files of 5000 bytes each are written straight to disk after the scan, into the first
    // folder of the revealed chain.
    for (int i = 0; i < 3; ++i) {
        std::ofstream out(onDisk / ("added" + std::to_string(i) + ".bin"), std::ios::binary);
        out << std::string(5000, 'n');
    }

    list_->reveal(folder);
    // Zooming into that folder makes the zoom stack two deep.
    main_.command(CommandZoomIn);
    ASSERT_EQ(main_.treemapView()->zoomDepth(), 2u);
    main_.command(CommandRefreshFolder);
    EXPECT_EQ(main_.treemapView()->zoomDepth(), 1u) << "back to the top of the zoom stack";
    EXPECT_EQ(list_->focus(), scan::kNoNode);
    ASSERT_TRUE(pumpUntilScanComplete(main_));
    // The root's totals grow by 3 files and 3 × 5000 = 15000 bytes.
    EXPECT_EQ(store().fileCount.get(0), filesBefore + 3);
    EXPECT_EQ(store().size.get(0), sizeBefore + 3 * 5000);

    // The folder's new listing: its rows are new, and the added files are among them.
    list_->reveal(folder);
    list_->toggleExpanded(folder);
    std::vector<std::u16string> names;
    for (const ListRow& row : rows()) {
        if (row.node != 0 && store().parent.get(row.node) == folder) {
            names.push_back(store().nameOf(row.node));
        }
    }
    EXPECT_NE(std::find(names.begin(), names.end(), u"added0.bin"), names.end());
    EXPECT_EQ(names.size(), 3u + 3u) << "three subfolders and three new files";
    // The test waits until the treemap has been rebuilt at the root with no build running, so the
    // window closes with no build in progress.
    ASSERT_TRUE(pump([&] {
        const treemap::TreemapImage* picture = main_.treemapView()->model().picture();
        return picture != nullptr && picture->root == 0 &&
               !main_.treemapView()->schedule().building();
    }));
}

TEST_F(FileListInMainWindowTest, TheHeaderShowsTintedPicturesAndItsButtonsAct) {
    // The pointer away from the buttons, which it would paint hovered.
    SetCursorPos(GetSystemMetrics(SM_CXSCREEN) - 1, GetSystemMetrics(SM_CYSCREEN) - 1);
    InvalidateRect(list_->window(), nullptr, FALSE);
    UpdateWindow(list_->window());
    const HDC dc = GetDC(list_->window());
    const ui::Palette& colours = ui::palette();
    // Each button's 16-pixel square holds the picture in the header text colour.
    for (const int left : {5, 27}) {
        int inked = 0;
        for (int y = 4; y < 20; ++y) {
            for (int x = left; x < left + 16; ++x) {
                const COLORREF pixel = GetPixel(dc, x, y);
                if (pixel != colours.headerBackground) {
                    ++inked;
                    // A pixel counts as tinted toward the text colour when, in each channel, it
                    // lies between the background and the text colour. For example, background
                    // 240, text 40 and pixel 120 give (-120)(-200) ≥ 0 and 120 ≤ 200.
                    const auto towardsText = [&](int shift) {
                        const int p = static_cast<int>((pixel >> shift) & 0xFF);
                        const int b = static_cast<int>((colours.headerBackground >> shift) & 0xFF);
                        const int t = static_cast<int>((colours.headerText >> shift) & 0xFF);
                        return (p - b) * (t - b) >= 0 && std::abs(p - b) <= std::abs(t - b);
                    };
                    EXPECT_TRUE(towardsText(0) && towardsText(8) && towardsText(16))
                        << std::hex << pixel << " at " << std::dec << x << "," << y;
                }
            }
        }
        // More than 20 inked pixels show that a picture was drawn at all.
        EXPECT_GT(inked, 20) << "button at " << left;
    }
    EXPECT_EQ(GetPixel(dc, 100, 23), colours.line) << "the header's bottom line";
    ReleaseDC(list_->window(), dc);

    // The first button hides the kinds pane (and its picture turns), the second collapses all.
    const bool kinds = settings_.read(settings::Setting::ShowFileKindStatistics);
    // The move makes button 0 the hovered one before the press.
    send(WM_MOUSEMOVE, POINT{10, 10});
    EXPECT_EQ(list_->hoveredButton(), 0);
    send(WM_LBUTTONDOWN, POINT{10, 10}, MK_LBUTTON);
    EXPECT_EQ(settings_.read(settings::Setting::ShowFileKindStatistics), !kinds);
    EXPECT_EQ(list_->kindsShown(), !kinds);
    // A folder is opened first, so the second button has something to collapse; the list goes back
    // to five rows.
    list_->toggleExpanded(nodeOfRow(1));
    ASSERT_GT(rows().size(), 5u);
    send(WM_MOUSEMOVE, POINT{30, 10});
    send(WM_LBUTTONDOWN, POINT{30, 10}, MK_LBUTTON);
    EXPECT_EQ(rows().size(), 5u);
}

TEST_F(FileListInMainWindowTest, EscapeStopsAScan) {
    // The list follows the scan while it runs.
    ASSERT_TRUE(scanLargeTreeUntil(main_, [&] { return rows().size() > 1; }))
        << "no tree outlasted the first rows of its scan";
    focusList();
    harness::pressKey(VK_ESCAPE);
    // Esc on the list ends the scan, which the controller then reports as stopped.
    ASSERT_TRUE(pump([&] { return !main_.controller().running(); }));
    EXPECT_TRUE(main_.controller().stopped());
    ASSERT_TRUE(pump([&] { return main_.statusText().starts_with(u"Scan stopped"); }));
    EXPECT_GT(rows().size(), 1u) << "the list keeps what was found";
}

TEST_F(FileListInMainWindowTest, TheFolderPickerScansTheFolderChosen) {
    // Cancelled: nothing changes.
    const std::u16string before = main_.controller().rootPath();
    {
        // The answerer closes the picker with Cancel; exactly one dialog must have appeared.
        harness::DialogAnswerer answerer([](const harness::SeenDialog&) { return IDCANCEL; });
        main_.chooseFolder();
        EXPECT_EQ(answerer.seen().size(), 1u);
    }
    EXPECT_EQ(main_.controller().rootPath(), before);

    // A folder typed into the picker's name box and confirmed.
    const windowtest::GeneratedTree other = makeTree("other", 1, 1, 2);
    {
        bool typed = false;
        harness::DialogAnswerer answerer([&](const harness::SeenDialog& picker) {
            // The path of the small tree is typed into the picker's name box before OK; typed
            // reports whether a box was found.
            typed = harness::typeIntoEditBox(picker, other.root.wstring());
            return IDOK;
        });
        main_.chooseFolder();
        ASSERT_EQ(answerer.seen().size(), 1u);
        EXPECT_EQ(answerer.seen()[0].caption, L"Choose a folder or drive to scan");
        EXPECT_TRUE(typed) << "the picker has a name box";
    }
    ASSERT_TRUE(pumpUntilScanComplete(main_));
    EXPECT_TRUE(main_.controller().rootPath().ends_with(u"\\other"))
        << base::toUtf8(main_.controller().rootPath());
    // The small tree gives two files at the root, and the list shows the root and its one folder.
    EXPECT_EQ(store().fileCount.get(0), 2u);
    EXPECT_EQ(rows().size(), 2u) << "the list shows the new scan: the root and its folder";
}

// Runs only in the child process that the next test starts at 144 DPI.
TEST_F(FileListInMainWindowTest, TheSmallFontSettingShortensTheRowsAtOnce) {
    // Normal rows are 18 pixels high; the small-font command must change the height at once, with
    // no new scan.
    ASSERT_EQ(model().metrics().rowHeight, 18);
    const std::int64_t contentHeight = model().contentHeight();
    SendMessageW(main_.window(), WM_COMMAND, CommandSmallFontFiles, 0);
    EXPECT_TRUE(settings_.read(settings::Setting::SmallFontFiles));
    EXPECT_EQ(model().metrics().rowHeight, 16);
    // The heights are compared cross-multiplied: content * 18 == before * 16 holds when every row
    // shrank from 18 to 16, for example five rows going from 90 to 80.
    EXPECT_EQ(model().contentHeight() * 18, contentHeight * 16) << "every row is 16 high";
    // The same command switches the setting back.
    SendMessageW(main_.window(), WM_COMMAND, CommandSmallFontFiles, 0);
    EXPECT_FALSE(settings_.read(settings::Setting::SmallFontFiles));
    EXPECT_EQ(model().metrics().rowHeight, 18);
    EXPECT_EQ(model().contentHeight(), contentHeight);
}

TEST_F(FileListInMainWindowTest, DpiChildHeaderAndColumnScale) {
    wchar_t expected[8] = {};
    // GetEnvironmentVariableW answers 0 when the variable is unset, which is the case outside the
    // child process.
    if (GetEnvironmentVariableW(L"ROZOVIZOV_TEST_CHILD_DPI", expected, 8) == 0) {
        GTEST_SKIP() << "runs in a child process started by TheListScalesAt144Dpi";
    }
    ASSERT_EQ(ui::windowDpi(list_->window()), 144);
    // 144 DPI is 1.5 times 96: a 24-pixel header becomes 36, a 118-pixel value column becomes 177,
    // and 18-pixel rows become 27.
    EXPECT_EQ(model().metrics().headerHeight, 36);
    EXPECT_EQ(model().metrics().valueColumn, 177);
    EXPECT_EQ(model().metrics().rowHeight, 27);
    UpdateWindow(list_->window());
    const HDC dc = GetDC(list_->window());
    // The header's line is its last pixel row, 35; row 36 already belongs to the list.
    EXPECT_EQ(GetPixel(dc, 100, 35), ui::palette().line) << "the header ends at 36 pixels";
    EXPECT_NE(GetPixel(dc, 100, 36), ui::palette().headerBackground);
    RECT client{};
    GetClientRect(list_->window(), &client);
    // The 6-pixel gap scales to 9, so the column line sits at width - 177 - 9.
    EXPECT_EQ(GetPixel(dc, client.right - 177 - 9, 60), ui::palette().line)
        << "the column line at width - (118 + 6) x 1.5";
    ReleaseDC(list_->window(), dc);
}

TEST(FileListDpi, TheListScalesAt144Dpi) {
    // In the child the variable is set, so this test skips itself there, and the child runs only
    // the test its filter names.
    if (GetEnvironmentVariableW(L"ROZOVIZOV_TEST_CHILD_DPI", nullptr, 0) != 0) {
        GTEST_SKIP() << "the child only runs the scaled test";
    }
    harness::SavedRegistryValue dpi(L"Control Panel\\Desktop", L"LogPixels");
    // LogPixels is set to 144 and the child variable is set before the child process starts; the
    // child runs only the DPI test.
    dpi.setDword(144);
    harness::ScopedEnvironment child(L"ROZOVIZOV_TEST_CHILD_DPI", L"144");
    support::ChildProcess process(
        support::runningProgram(),
        {"--gtest_filter=FileListInMainWindowTest.DpiChildHeaderAndColumnScale"});
    ASSERT_TRUE(process.started());
    // The child exits with 0 only when its tests passed.
    EXPECT_EQ(process.waitForExit(harness::kPatience), std::optional<int>(0))
        << "the child's own output above says which expectation failed";
}

}  // namespace
}  // namespace app
