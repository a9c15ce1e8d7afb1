/*
 * Wraps KindTable in a Win32 child window. Size, DPI, scroll bar, wheel, key and click messages
 * are turned into KindTable calls, and after each change the scroll bar is set again from the
 * table's scroll range and the client area is repainted. Painting fills the client area with the
 * striped rows first and draws the header over them, so a row scrolled half under the header is
 * hidden by it. Row data is taken from the scanner's per-kind totals only when reloadRows runs. A
 * row click goes out through onKindClicked, and the owner's answer comes back through
 * setHighlightedKind.
 */
#include "panes/kind_pane_win32.h"

#include "base/formats.h"
#include "scan/file_kinds.h"
#include "ui/theme_win32.h"

#include <windowsx.h>

namespace panes {

namespace {

// Maps a WM_VSCROLL request code to a table action. Both thumb codes become Track, and any other
// code, such as SB_TOP, SB_BOTTOM or SB_ENDSCROLL, becomes None, which KindTable::scroll ignores.
ScrollAction scrollActionOf(WORD code) {
    switch (code) {
        case SB_LINEUP:
            return ScrollAction::LineUp;
        case SB_LINEDOWN:
            return ScrollAction::LineDown;
        case SB_PAGEUP:
            return ScrollAction::PageUp;
        case SB_PAGEDOWN:
            return ScrollAction::PageDown;
        case SB_THUMBPOSITION:
        case SB_THUMBTRACK:
            return ScrollAction::Track;
        default:
            return ScrollAction::None;
    }
}

}  // namespace

bool KindPane::create(HWND parent, int id) {
    return createChild(kKindPaneClass, WS_VISIBLE | WS_VSCROLL, parent, id);
}

LRESULT KindPane::handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        // A new client height changes the page and so the largest scroll position; updateScrollBar
        // clamps the position before the repaint.
        case WM_SIZE:
        // A new DPI changes the row and header heights even where the pane keeps its size.
        case WM_DPICHANGED_AFTERPARENT:
            updateScrollBar();
            InvalidateRect(window(), nullptr, FALSE);
            return 0;
        case WM_PAINT:
            onPaint();
            return 0;
        // onPaint covers the whole client area itself, so skipping the erase avoids a flash of the
        // class background.
        case WM_ERASEBKGND:
            return 1;
        case WM_VSCROLL:
            onVerticalScroll(LOWORD(wParam));
            return 0;
        case WM_MOUSEWHEEL:
            onWheel(GET_WHEEL_DELTA_WPARAM(wParam));
            return 0;
        // Focus is taken first, so the focus frame is painted and later arrow keys arrive as
        // WM_KEYDOWN here.
        case WM_LBUTTONDOWN:
            SetFocus(window());
            onButtonDown(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
            return 0;
        // Without these codes a dialog-style parent would keep the arrow keys for its own
        // navigation.
        case WM_GETDLGCODE:
            return DLGC_WANTARROWS | DLGC_WANTCHARS;
        case WM_KEYDOWN:
            // key returns true only when the position or the order changed, so other keys cause no
            // repaint.
            if (table_.key(static_cast<int>(wParam))) {
                updateScrollBar();
                InvalidateRect(window(), nullptr, FALSE);
            }
            return 0;
        default:
            return DefWindowProcW(window(), message, wParam, lParam);
    }
}

// setRows keeps the sort order and the scroll position, clamped to the new row count; without a
// scanner only the header is left.
void KindPane::reloadRows() {
    if (scanner_ == nullptr) {
        table_.setRows({});
    } else {
        table_.setRows(scan::kindTotals(scanner_->kindTotals(), measure_, useLogicalSize_));
    }
    updateScrollBar();
    InvalidateRect(window(), nullptr, FALSE);
}

void KindPane::updateScrollBar() {
    // Before create there is no window to measure, so the table keeps its last geometry.
    if (window() == nullptr) {
        return;
    }
    RECT client{};
    GetClientRect(window(), &client);
    // The metrics are rebuilt from the window's current DPI and smallFont_ on every call, which is
    // how a DPI or font change reaches the row and header heights.
    table_.setGeometry(client.bottom, KindPaneMetrics::at(ui::windowDpi(window()), smallFont_));
    const ScrollRange range = table_.scrollRange();
    setScrollBar(SB_VERT, range.maximum, range.page, range.position);
}

void KindPane::onVerticalScroll(WORD code) {
    // The track position is read with SIF_TRACKPOS because it holds the full 32-bit value, while
    // the position in the message's high word has only 16 bits.
    SCROLLINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = SIF_TRACKPOS;
    GetScrollInfo(window(), SB_VERT, &info);
    table_.scroll(scrollActionOf(code), info.nTrackPos);
    updateScrollBar();
    InvalidateRect(window(), nullptr, FALSE);
}

void KindPane::onWheel(short delta) {
    // The number of rows per notch is read from the system setting on each turn, and the table
    // clamps the result itself.
    table_.wheel(delta, ui::wheelScrollLines());
    updateScrollBar();
    InvalidateRect(window(), nullptr, FALSE);
}

void KindPane::setHighlightedKind(std::optional<scan::FileKind> kind) {
    // Repaints only on a change; before create there is no window to invalidate, but the kind is
    // still stored.
    if (kind == table_.highlighted()) {
        return;
    }
    table_.setHighlighted(kind);
    if (window() != nullptr) {
        InvalidateRect(window(), nullptr, FALSE);
    }
}

void KindPane::onButtonDown(int x, int y) {
    // Below the header a click picks a row; rowAt gives none under the last row, and nothing is
    // sent when no handler is set.
    if (y >= table_.metrics().headerHeight) {
        if (const std::optional<std::size_t> row = table_.rowAt(y); row && onKindClicked) {
            onKindClicked(table_.rows()[*row].kind);
        }
        return;
    }
    RECT client{};
    GetClientRect(window(), &client);
    // The same column layout as painting is used, so a hit lands on the caption drawn there; the
    // colour column gives no column.
    const std::optional<KindColumn> column =
        KindColumns::forWidth(client.right, table_.metrics()).columnAt(x);
    if (column) {
        // Only the order changes, not the row count, so the scroll bar stays valid and a repaint
        // is enough.
        table_.clickHeader(*column);
        InvalidateRect(window(), nullptr, FALSE);
    }
}

void KindPane::onPaint() {
    paintBuffered([this](HDC buffer, const RECT& client) {
        FillRect(buffer, &client, ui::brushFor(ui::palette().paneBackground));
        // Rows are painted before the header, so the part of a row scrolled up under the header is
        // painted over.
        const KindColumns columns = KindColumns::forWidth(client.right, table_.metrics());
        paintRows(buffer, client.right, client.bottom, columns);
        paintHeader(buffer, client.right, columns);
        // Nothing in the pane is chosen, so the keyboard's presence shows as a frame round it.
        if (GetFocus() == window()) {
            ui::drawFrame(buffer, client, ui::palette().focusMark, 2);
        }
    });
}

void KindPane::paintHeader(HDC dc, int width, const KindColumns& columns) {
    const ui::Palette& colours = ui::palette();
    const KindPaneMetrics& m = table_.metrics();
    const RECT header{0, 0, width, m.headerHeight};
    FillRect(dc, &header, ui::brushFor(colours.headerBackground));
    // A one-pixel line along the header's bottom; the caption cells stop above it.
    const RECT line{0, m.headerHeight - 1, width, m.headerHeight};
    FillRect(dc, &line, ui::brushFor(colours.line));
    const HFONT font = ui::uiFont(window(), ui::FontStyle::Regular);
    const struct {
        KindColumn column;
        int left;
        int right;
        UINT align;
    } captions[] = {
        {KindColumnName, columns.kindLeft, columns.sizeLeft, DT_LEFT},
        {KindColumnSize, columns.sizeLeft, columns.filesLeft, DT_RIGHT},
        {KindColumnFiles, columns.filesLeft, columns.filesRight, DT_RIGHT},
    };
    for (const auto& caption : captions) {
        // Each caption is inset by padding from both cell edges, so it lines up with the row text
        // below it.
        const RECT cell{caption.left + m.padding, 0, caption.right - m.padding, m.headerHeight - 1};
        ui::drawLabel(dc, table_.caption(caption.column), cell, colours.headerText, font,
                      caption.align | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    }
}

void KindPane::paintRows(HDC dc, int width, int height, const KindColumns& columns) {
    const ui::Palette& colours = ui::palette();
    const KindPaneMetrics& m = table_.metrics();
    const HFONT font =
        ui::uiFont(window(), smallFont_ ? ui::FontStyle::Small : ui::FontStyle::Regular);
    const std::vector<KindRow>& rows = table_.rows();
    const KindTable::FirstRow first = table_.firstRow();
    int top = first.top;
    // Starts at the first row that is partly in view and stops at the last row or at the client's
    // bottom, whichever comes first; an index past the end paints nothing.
    for (std::size_t i = first.index; i < rows.size() && top < height; ++i, top += m.rowHeight) {
        const KindRow& row = rows[i];
        const int bottom = top + m.rowHeight;
        const RECT cell{0, top, width, bottom};
        // Stripes follow the row's index in the sorted list, not its place on screen, so they move
        // with the rows while scrolling; the highlighted kind overrides them.
        const std::uint32_t background = row.kind == table_.highlighted()
                                             ? colours.inactiveSelection
                                         : i % 2 == 0 ? colours.paneBackground
                                                      : colours.alternateRow;
        FillRect(dc, &cell, ui::brushFor(background));
        if (colours_ != nullptr) {
            // Centres the square in the row: with 18-pixel rows and a 12-pixel square it starts 3
            // pixels down.
            const int squareTop = top + (m.rowHeight - m.square) / 2;
            const RECT square{m.squareLeft, squareTop, m.squareLeft + m.square,
                              squareTop + m.square};
            FillRect(dc, &square, ui::brushFor(ui::colourWordOf(colours_->colourOf(row.kind))));
        }
        // Only the name is cut with an ellipsis; the numbers are right-aligned padding away from
        // their column's right edge.
        const RECT name{columns.kindLeft + m.kindIndent, top, columns.sizeLeft - m.padding, bottom};
        ui::drawLabel(dc, scan::kindName(row.kind), name, colours.text, font,
                      DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
        const RECT size{columns.sizeLeft, top, columns.filesLeft - m.padding, bottom};
        ui::drawLabel(dc, base::sizeText(row.total), size, colours.text, font,
                      DT_RIGHT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
        const RECT files{columns.filesLeft, top, columns.filesRight - m.padding, bottom};
        ui::drawLabel(dc, base::countText(row.files), files, colours.dimText, font,
                      DT_RIGHT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    }
}

}  // namespace panes
