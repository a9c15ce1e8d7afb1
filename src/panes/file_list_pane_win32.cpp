/*
 * The pane's window procedure turns Windows messages into calls on its FileListModel. Before any
 * call that maps pixels to rows, it refreshes the model's pixel metrics from the 96-DPI constants.
 * After each change, changed() pushes new scroll bar ranges, repaints the whole client area and,
 * when the selection moved, reports the focus through onSelectionChanged. Mouse moves track which
 * header button is hovered, and a left press in the header acts on that button. Right presses and
 * keyboard menu requests both reach the parent as WM_CONTEXTMENU from this window.
 */
#include "panes/file_list_pane_win32.h"

#include <windowsx.h>

#include <algorithm>
#include <utility>

namespace panes {

namespace {

// Metrics at 96 DPI.
constexpr int kHeaderHeight = 24;
constexpr int kRowHeight = 18;
// updateMetrics picks this row height instead of kRowHeight while smallFont_ is set.
constexpr int kSmallRowHeight = 16;
constexpr int kIndent = 13;
constexpr int kMargin = 4;
constexpr int kExpander = 12;
constexpr int kValueColumn = 118;
// The horizontal scroll bar's line step, since columns have no natural unit the way rows do.
constexpr int kHorizontalLine = 24;
// The header buttons' left edges and width.
constexpr int kButtonLeft[] = {5, 5 + 16 + 6};
// The second button's left edge, 27 = 5 + 16 + 6, leaves a 6-pixel gap after the first 16-pixel
// button.
constexpr int kButtonSize = 16;

}  // namespace

bool FileListPane::create(HWND parent, int id) {
    return createChild(kFileListClass, WS_VISIBLE | WS_VSCROLL | WS_HSCROLL, parent, id);
}

LRESULT FileListPane::handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_SIZE:
            // The model gets the current metrics before the new client size, and the bars are then
            // reset from what it reports.
            updateMetrics();
            model_.setClientSize(LOWORD(lParam), HIWORD(lParam));
            updateScrollBars();
            return 0;
        case WM_PAINT:
            onPaint();
            return 0;
        case WM_ERASEBKGND:
            // Reports the background as erased so the system does not clear it first, leaving the
            // whole area to onPaint and avoiding flicker.
            return 1;
        case WM_GETDLGCODE:
            // Without this, dialog navigation would take the arrow keys and model_.key would never
            // see them.
            return DLGC_WANTARROWS;
        case WM_MOUSEMOVE:
            onMouseMove(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
            return 0;
        case WM_MOUSELEAVE:
            // A TME_LEAVE request ends once WM_MOUSELEAVE arrives, so the flag clears and the next
            // hover change re-arms it.
            trackingLeave_ = false;
            if (hoveredButton_ != -1) {
                hoveredButton_ = -1;
                InvalidateRect(window(), nullptr, FALSE);
            }
            return 0;
        case WM_LBUTTONDOWN:
            onLeftDown(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
            return 0;
        case WM_LBUTTONDBLCLK:
            updateMetrics();
            model_.doubleClick(GET_Y_LPARAM(lParam));
            // No selection notice here; the first press of the double click already went through
            // onLeftDown.
            changed(false);
            return 0;
        case WM_RBUTTONDOWN:
            onRightDown(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
            return 0;
        case WM_RBUTTONUP:
            // The press already asked for the menu; the system's own request on release would
            // ask a second time, also over empty space.
            return 0;
        case WM_CONTEXTMENU:
            // Only the keyboard's request (lParam -1) reaches here; the parent places it.
            SendMessageW(GetParent(window()), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(window()),
                         lParam);
            return 0;
        case WM_MOUSEWHEEL:
            onWheel(GET_WHEEL_DELTA_WPARAM(wParam));
            return 0;
        case WM_KEYDOWN:
            updateMetrics();
            // key returns whether the selection changed, and that decides whether the owner is
            // told.
            changed(model_.key(static_cast<int>(wParam)));
            return 0;
        case WM_VSCROLL:
            onScroll(SB_VERT, LOWORD(wParam));
            return 0;
        case WM_HSCROLL:
            onScroll(SB_HORZ, LOWORD(wParam));
            return 0;
        default:
            return DefWindowProcW(window(), message, wParam, lParam);
    }
}

// Converts the 96-DPI constants for the window's current DPI and hands them to the model. Callers
// run it before each model call that measures in pixels, so a DPI or font change takes effect at
// once.
void FileListPane::updateMetrics() {
    ListMetrics metrics;
    metrics.headerHeight = ui::scaled(window(), kHeaderHeight);
    metrics.rowHeight = ui::scaled(window(), smallFont_ ? kSmallRowHeight : kRowHeight);
    metrics.indent = ui::scaled(window(), kIndent);
    metrics.margin = ui::scaled(window(), kMargin);
    metrics.expander = ui::scaled(window(), kExpander);
    metrics.valueColumn = ui::scaled(window(), kValueColumn);
    model_.setMetrics(metrics);
}

// Header button 0 or 1, centred vertically in the header. At 96 DPI with a 24-pixel header, top =
// (24 - 16) / 2 = 4, so button 1 spans x 27..43 and y 4..20.
RECT FileListPane::headerButton(int button) const {
    const int size = ui::scaled(window(), kButtonSize);
    const int left = ui::scaled(window(), kButtonLeft[button]);
    const int top = (model_.metrics().headerHeight - size) / 2;
    return {left, top, left + size, top + size};
}

void FileListPane::updateScrollBars() {
    // Without a window there are no bars to set.
    if (window() == nullptr) {
        return;
    }
    const ScrollBarRange vertical =
        scrollBarRange(model_.contentHeight(), model_.viewHeight(), model_.scrollY());
    const int content = model_.contentWidth();
    // The bar's range is inclusive, so content of 500 pixels gives a maximum of 499, positions
    // 0..499. Content of 0 or 1 pixel gives a maximum of 0.
    const ScrollBarRange horizontal{1, content >= 2 ? content - 1 : 0, model_.viewWidth(),
                                    model_.scrollX()};
    // Setting a bar redraws it at once, which costs a progress tick more than the rows do; a
    // tick rarely changes either bar.
    const auto set = [this](int bar, const ScrollBarRange& range, ScrollBarRange& shown) {
        if (range.maximum == shown.maximum && range.page == shown.page &&
            range.position == shown.position) {
            return;
        }
        // Only a range that differs from the last one shown reaches the system, and it is then
        // remembered as shown.
        setScrollBar(bar, range.maximum, range.page, range.position);
        shown = range;
    };
    set(SB_VERT, vertical, shownVertical_);
    set(SB_HORZ, horizontal, shownHorizontal_);
}

// Scroll bars come first, then a full repaint. The selection notice, when asked for, goes out last
// with the model's new focus.
void FileListPane::changed(bool selectionChanged) {
    updateScrollBars();
    InvalidateRect(window(), nullptr, FALSE);
    if (selectionChanged && onSelectionChanged) {
        onSelectionChanged(model_.focus());
    }
}

void FileListPane::attach(const scan::NodeStore* store, std::u16string rootLabel) {
    rootLabel_ = std::move(rootLabel);
    model_.attach(store);
    // Widths measured for the previous store no longer apply. measuredRows_ gets a value no real
    // row count matches, so the old measurement is not reused.
    nameWidths_.clear();
    measuredRows_ = ~std::uint64_t{0};
    changed(false);
}

void FileListPane::resetView() {
    model_.resetView();
    changed(false);
}

void FileListPane::collapseAll() {
    updateMetrics();
    model_.collapseAll();
    changed(false);
}

void FileListPane::toggleExpanded(scan::NodeId node) {
    updateMetrics();
    model_.toggleExpanded(node);
    changed(false);
}

bool FileListPane::reveal(scan::NodeId node) {
    updateMetrics();
    const bool selectionChanged = model_.reveal(node);
    changed(selectionChanged);
    return selectionChanged;
}

bool FileListPane::clearSelection() {
    const bool selectionChanged = model_.clearSelection();
    changed(selectionChanged);
    return selectionChanged;
}

void FileListPane::selectRow(std::int64_t index, bool centre) {
    updateMetrics();
    changed(model_.selectRow(index, centre));
}

void FileListPane::refresh() {
    updateMetrics();
    model_.refresh();
    changed(false);
}

void FileListPane::setGeneration(std::int32_t generation) {
    model_.setGeneration(generation);
    refresh();
}

void FileListPane::setMeasure(scan::Measure measure) {
    const scan::NodeId focus = model_.focus();
    model_.setMeasure(measure);
    collapseAll();
    // The selection outlives the new order, so its row stays in view rather than vanishing
    // inside a closed folder.
    if (focus != scan::kNoNode) {
        reveal(focus);
    }
}

void FileListPane::setValueHeader(std::u16string caption) {
    valueHeader_ = std::move(caption);
    InvalidateRect(window(), nullptr, FALSE);
}

void FileListPane::setKindsShown(bool shown) {
    if (shown != kindsShown_) {
        kindsShown_ = shown;
        InvalidateRect(window(), nullptr, FALSE);
    }
}

void FileListPane::setSmallFont(bool small) {
    if (small == smallFont_) {
        return;
    }
    smallFont_ = small;
    updateMetrics();
    // Re-applies the current offset so the model reconsiders it under the new row height.
    model_.setScrollY(model_.scrollY());
    changed(false);
}

std::vector<scan::NodeId> FileListPane::selectedNodes() const {
    return {model_.selection().begin(), model_.selection().end()};
}

std::optional<POINT> FileListPane::focusMenuPoint() const {
    // The row is -1 both without a focus and when the model reports no row for it.
    const std::int64_t row = model_.focus() != scan::kNoNode ? model_.rowOf(model_.focus()) : -1;
    if (row < 0 || window() == nullptr) {
        return std::nullopt;
    }
    const ListMetrics& metrics = model_.metrics();
    RECT client{};
    GetClientRect(window(), &client);
    // Computed in 64 bits before clamping, so a large row index times the row height cannot
    // overflow LONG. Example: header 24, row height 18, row 2, scrollY 0 gives 24 + 18 * 3 = 78.
    const std::int64_t bottom =
        metrics.headerHeight + std::int64_t{metrics.rowHeight} * (row + 1) - model_.scrollY();
    POINT point{
        static_cast<LONG>(metrics.margin +
                          metrics.indent * model_.rows()[static_cast<std::size_t>(row)].depth -
                          model_.scrollX()),
        static_cast<LONG>(std::clamp<std::int64_t>(bottom, metrics.headerHeight,
                                                   std::max<LONG>(client.bottom, 0)))};
    // x is the row's indented start, e.g. 4 + 13 * 2 = 30 at depth 2 without horizontal scroll. It
    // is clamped to the client width like y, which stays between the header and the client bottom.
    point.x = std::clamp<LONG>(point.x, 0, std::max<LONG>(client.right, 0));
    ClientToScreen(window(), &point);
    return point;
}

void FileListPane::onMouseMove(int x, int y) {
    int hovered = -1;
    // Inside the header only the x range is tested, so the whole header height above each button
    // counts as hovering it.
    if (y < model_.metrics().headerHeight) {
        for (int button = 0; button < kHeaderButtons; ++button) {
            const RECT box = headerButton(button);
            if (x >= box.left && x < box.right) {
                hovered = button;
            }
        }
    }
    // Same button as before, or still none, so there is nothing to redraw or track.
    if (hovered == hoveredButton_) {
        return;
    }
    hoveredButton_ = hovered;
    // Leave tracking is armed once per hover spell; the flag records whether the system accepted
    // it.
    if (!trackingLeave_) {
        TRACKMOUSEEVENT track{sizeof(track), TME_LEAVE, window(), 0};
        trackingLeave_ = TrackMouseEvent(&track) != 0;
    }
    InvalidateRect(window(), nullptr, FALSE);
}

void FileListPane::onLeftDown(int x, int y) {
    // Taking the focus lets the arrow keys act on the list after a click.
    SetFocus(window());
    updateMetrics();
    if (y < model_.metrics().headerHeight) {
        // The press acts on the button the last move hovered, as the picture showed it.
        if (hoveredButton_ == 0 && onToggleKinds) {
            onToggleKinds();
        } else if (hoveredButton_ == 1 && onCollapseAll) {
            onCollapseAll();
        }
        return;
    }
    // GetKeyState is negative while the key is down, read as of the message being handled.
    const bool control = GetKeyState(VK_CONTROL) < 0;
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    changed(model_.click(x, y, control, shift));
}

void FileListPane::onRightDown(int x, int y) {
    SetFocus(window());
    updateMetrics();
    bool hit = false;
    // rightClick sets `hit`. The selection notice goes out before the menu request, so the owner
    // already has the new focus when it arrives.
    changed(model_.rightClick(y, hit));
    if (!hit) {
        // Nothing under the mouse: no menu, rather than one for an item elsewhere.
        return;
    }
    POINT screen{x, y};
    ClientToScreen(window(), &screen);
    // Screen coordinates are packed as signed 16-bit values, so negative positions on monitors
    // left of or above the primary come back intact through GET_X_LPARAM and GET_Y_LPARAM.
    SendMessageW(GetParent(window()), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(window()),
                 MAKELPARAM(static_cast<WORD>(static_cast<SHORT>(screen.x)),
                            static_cast<WORD>(static_cast<SHORT>(screen.y))));
}

void FileListPane::onWheel(int delta) {
    updateMetrics();
    // The step follows the user's system setting for lines per wheel notch.
    model_.wheel(delta, ui::wheelScrollLines());
    changed(false);
}

void FileListPane::onScroll(int bar, int code) {
    updateMetrics();
    const bool vertical = bar == SB_VERT;
    const std::int64_t line =
        vertical ? model_.metrics().rowHeight : ui::scaled(window(), kHorizontalLine);
    const std::int64_t page = vertical ? model_.viewHeight() : model_.viewWidth();
    const std::int64_t now = vertical ? model_.scrollY() : model_.scrollX();
    // Vertical positions go through the unit that scrollBarRange picks for the content height;
    // horizontal positions are plain pixels.
    const std::int64_t unit =
        vertical ? scrollBarRange(model_.contentHeight(), page, now).unit : std::int64_t{1};
    const std::int64_t next = scrolledPosition(bar, code, now, line, page, unit);
    if (vertical) {
        model_.setScrollY(next);
    } else {
        // Clamped to the int range before narrowing, so the cast cannot wrap.
        model_.setScrollX(static_cast<int>(std::clamp<std::int64_t>(next, 0, 0x7FFFFFFF)));
    }
    changed(false);
}

}  // namespace panes
