/*
 * Lays out the main window's toolbar and panes and runs the splitter drag. layout() packs the
 * client size, DPI, start-page state and the relevant settings into a LayoutRequest. It asks
 * layout_ for every rectangle, moves each child into place, then repaints the gaps and keeps the
 * focus visible. The mouse handlers pass left-button presses, moves and releases to layout_, which
 * owns the drag state; this file only captures the mouse and lays out again. onDpiChanged resizes
 * the window, gives the toolbar controls new fonts and refits the measure list before laying out.
 */
#include "app/main_window.h"

#include "app/commands.h"

#include <windowsx.h>

namespace app {

namespace {

void place(HWND window, const PaneRect& r) {
    // The last argument repaints the control at its new place.
    MoveWindow(window, r.x, r.y, r.width, r.height, TRUE);
}

// Skips panes whose window was never made; SW_SHOWNA shows without activating, so the keyboard
// focus stays where it is.
void placeOrHide(HWND window, const PanePlace& where) {
    if (window == nullptr) {
        return;
    }
    if (where.shown) {
        place(window, where.rect);
        ShowWindow(window, SW_SHOWNA);
    } else {
        ShowWindow(window, SW_HIDE);
    }
}

}  // namespace

void MainWindow::layout() {
    // A minimised window has no client area to share out; its panes keep their places until it
    // comes back.
    if (treemapView_ == nullptr || treemapView_->window() == nullptr || IsIconic(window_)) {
        return;
    }
    RECT client{};
    GetClientRect(window_, &client);
    LayoutRequest request;
    // GetClientRect always gives left and top as zero, so right and bottom are the client width
    // and height.
    request.clientWidth = client.right;
    request.clientHeight = client.bottom;
    request.dpi = ui::windowDpi(window_);
    request.startPageShown = startPageShown_;
    request.showKinds = settings_.read(settings::Setting::ShowFileKindStatistics);
    request.splitHorizontally = settings_.read(settings::Setting::SplitHorizontally);
    // The pending pane gets room only while pending_ holds entries.
    request.pendingShown = !pending_.empty();
    const MainLayoutResult result = layout_.layout(request);

    place(openButton_, result.toolbar.open);
    place(measureBox_, result.toolbar.measureBox);
    place(refreshButton_, result.toolbar.refresh);
    place(stopButton_, result.toolbar.stop);
    place(zoomOutButton_, result.toolbar.zoomOut);
    placeOrHide(kindPane_->window(), result.kinds);
    placeOrHide(treemapView_->window(), result.treemap);
    if (pendingPane_ != nullptr) {
        placeOrHide(pendingPane_->window(), result.pending);
    }
    if (fileList_ != nullptr) {
        placeOrHide(fileList_->window(), result.list);
    }
    if (startPage_ != nullptr) {
        placeOrHide(startPage_->window(), result.startPage);
    }
    // The gaps moved with the panes; the band's status line may have another width.
    InvalidateRect(window_, nullptr, FALSE);
    // A pane hidden just now (the pending deletes emptied, the kinds pane switched off) may
    // have had the keyboard.
    keepFocusShown();
}

// Returns true only when it has set a sizing cursor itself; it gives false for child windows and
// for points off the splitters.
bool MainWindow::onSetCursor(HWND over) {
    if (over != window_) {
        return false;
    }
    POINT point{};
    GetCursorPos(&point);
    ScreenToClient(window_, &point);
    // layout_ works in client coordinates, while GetCursorPos gives screen ones.
    switch (layout_.cursorAt(point.x, point.y)) {
        case SplitterCursor::None:
            return false;
        case SplitterCursor::SizeNorthSouth:
            SetCursor(LoadCursorW(nullptr, IDC_SIZENS));
            return true;
        case SplitterCursor::SizeWestEast:
            SetCursor(LoadCursorW(nullptr, IDC_SIZEWE));
            return true;
    }
    return false;
}

void MainWindow::onMouse(UINT message, int x, int y) {
    switch (message) {
        case WM_LBUTTONDOWN:
            // The mouse is captured only once layout_ has accepted a drag start, so moves outside
            // the window still reach the drag.
            if (layout_.beginDrag(x, y)) {
                SetCapture(window_);
            }
            break;
        case WM_MOUSEMOVE:
            // The panes are laid out again only when dragTo reports that the split moved.
            if (layout_.dragTo(x, y)) {
                layout();
            }
            break;
        case WM_LBUTTONUP:
            if (layout_.endDrag()) {
                ReleaseCapture();
            }
            break;
        default:
            break;
    }
}

// suggested is in screen coordinates; for example, left 100 and right 1300 give a width of 1200.
void MainWindow::onDpiChanged(const RECT& suggested) {
    SetWindowPos(window_, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                 suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
    const HFONT font = ui::uiFont(window_, ui::FontStyle::Regular);
    for (const HWND control :
         {openButton_, measureBox_, zoomOutButton_, stopButton_, refreshButton_}) {
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    }
    // The new font changes the text widths, so the opened list is measured again before the
    // layout.
    fitMeasureListToItems();
    layout();
}

}  // namespace app
