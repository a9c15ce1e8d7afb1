/*
 * Draws and drives the pane that lists a PendingDeletes model: a header, a scrollable list of rows
 * (countdown disc, Undelete button, name, size) clipped between header and footer, and a footer
 * with Undelete All and Delete Now. All geometry is recomputed from the client rectangle and DPI
 * on each call, so hit tests match the list as it is now. The buttons share one index space for
 * the keyboard: 0 to n-1 are the row buttons, n is Undelete All and n+1 is Delete Now. Undeletes
 * go straight to the model, and Delete Now goes to the onDeleteNow callback. recount re-clamps
 * offset_ and the scroll bar after the item count or size changes.
 */
#include "deleting/pending_pane_win32.h"

#include "base/unique_gdi_win32.h"

#include "base/formats.h"
#include "base/wide_text_win32.h"
#include "ui/theme_win32.h"

#include <windowsx.h>

#include <algorithm>

namespace deleting {

namespace {

void fill(HDC dc, const Box& box, std::uint32_t colour) {
    const RECT rect = ui::toRect(box);
    FillRect(dc, &rect, ui::brushFor(colour));
}

// The disc is a square of 32-bit pixels from countdownPixels, as wide as the box, copied straight
// to the DC. When countdownPixels gives no pixels, nothing is drawn.
void drawDisc(HDC dc, const Box& box, double fraction, std::uint32_t background,
              std::uint32_t filled, std::uint32_t empty) {
    const int size = box.right - box.left;
    const std::vector<std::uint32_t> pixels =
        countdownPixels(size, fraction, background, filled, empty);
    if (pixels.empty()) {
        return;
    }
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = size;
    info.bmiHeader.biHeight = -size;  // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    SetDIBitsToDevice(dc, box.left, box.top, static_cast<DWORD>(size), static_cast<DWORD>(size), 0,
                      0, 0, static_cast<UINT>(size), pixels.data(), &info, DIB_RGB_COLORS);
}

}  // namespace

bool PendingPane::create(HWND parent, int id, PendingDeletes* model) {
    model_ = model;
    return createChild(kPendingPaneClass, WS_VSCROLL, parent, id);
}

LRESULT PendingPane::handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_PAINT:
            onPaint();
            return 0;
        // Returning 1 reports the background as handled; paintPane fills the whole client area
        // itself.
        case WM_ERASEBKGND:
            return 1;
        // The hand shows only over a button; elsewhere default handling sets the cursor.
        case WM_SETCURSOR:
            if (anyHovered()) {
                SetCursor(LoadCursorW(nullptr, IDC_HAND));
                return TRUE;
            }
            return DefWindowProcW(window(), message, wParam, lParam);
        case WM_VSCROLL:
            onScroll(wParam);
            return 0;
        // A new height changes the page, so offset_ and the scroll bar are clamped again.
        case WM_SIZE:
            recount();
            InvalidateRect(window(), nullptr, FALSE);
            return 0;
        case WM_MOUSEMOVE:
            onMouseMove(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
            return 0;
        // A click hides the keyboard focus ring until a key is used again.
        case WM_LBUTTONDOWN:
            SetFocus(window());
            keyboardCues_ = false;
            onButtonDown(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
            return 0;
        // Asks for arrow keys and characters to be delivered here rather than used for dialog
        // navigation.
        case WM_GETDLGCODE:
            return DLGC_WANTARROWS | DLGC_WANTCHARS;
        case WM_KEYDOWN:
            onKey(wParam);
            return 0;
        case WM_MOUSEWHEEL:
            // One notch (WHEEL_DELTA) moves wheelStep pixels, and a forward turn scrolls up. For
            // example, a delta of 240 with wheelStep 40 lowers the offset by 80; recount clamps
            // it.
            scrollTo(offset_ - metrics().wheelStep * GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA);
            return 0;
        // Clears every hover so that no button or row stays lit after the pointer leaves.
        case WM_MOUSELEAVE:
            hoverRow_ = -1;
            hoverLine_ = -1;
            hoverUndeleteAll_ = false;
            hoverDeleteNow_ = false;
            InvalidateRect(window(), nullptr, FALSE);
            return 0;
        default:
            return DefWindowProcW(window(), message, wParam, lParam);
    }
}

PaneMetrics PendingPane::metrics() const {
    return PaneMetrics::at(ui::windowDpi(window()));
}

// The scroll range is inclusive, so its top is the content height minus one, or 0 below 2. For
// example, 5 rows of 24 pixels give 0 to 119 with the page on top.
void PendingPane::recount() {
    if (window() == nullptr || model_ == nullptr) {
        return;
    }
    const PaneMetrics m = metrics();
    RECT client{};
    GetClientRect(window(), &client);
    const int count = static_cast<int>(model_->items().size());
    contentHeight_ = count * m.row;
    const int page = pageHeight(m, client.bottom);
    offset_ = clampOffset(m, offset_, count, client.bottom);
    setScrollBar(SB_VERT, contentHeight_ < 2 ? 0 : contentHeight_ - 1, page, offset_);
}

// Any offset is accepted; recount clamps it into range.
void PendingPane::scrollTo(int offset) {
    offset_ = offset;
    recount();
    InvalidateRect(window(), nullptr, FALSE);
}

// scrolledPosition turns the scroll-bar request into an offset, using one row as a line and the
// visible list height as a page.
void PendingPane::onScroll(WPARAM request) {
    RECT client{};
    GetClientRect(window(), &client);
    const PaneMetrics m = metrics();
    scrollTo(static_cast<int>(
        scrolledPosition(SB_VERT, LOWORD(request), offset_, m.row, pageHeight(m, client.bottom))));
}

// For a client point, gives the footer button under it, the list line (negative outside the rows)
// and, only when the point is on that line's Undelete button, the line as rowButton.
PendingPane::Hit PendingPane::hitTest(int x, int y) const {
    Hit hit;
    RECT client{};
    GetClientRect(window(), &client);
    const PaneMetrics m = metrics();
    const FooterButtons footer = footerButtonsNow();
    hit.undeleteAll = footer.undeleteAll.contains(x, y);
    hit.deleteNow = footer.deleteNow.contains(x, y);
    const int count = model_ == nullptr ? 0 : static_cast<int>(model_->items().size());
    hit.line = lineAt(m, client.bottom, offset_, count, y);
    if (hit.line >= 0 && rowButtonNow(hit.line).contains(x, y)) {
        hit.rowButton = hit.line;
    }
    return hit;
}

FooterButtons PendingPane::footerButtonsNow() const {
    RECT client{};
    GetClientRect(window(), &client);
    return footerButtons(metrics(), client.right, client.bottom);
}

Box PendingPane::rowButtonNow(int index) const {
    RECT client{};
    GetClientRect(window(), &client);
    const PaneMetrics m = metrics();
    // Row i starts at header + i*row - offset_. For example, with header 30, row 24 and offset 10,
    // row 2 starts at 68.
    return rowBoxes(m, client.right, m.header + index * m.row - offset_).button;
}

void PendingPane::onMouseMove(int x, int y) {
    const Hit hit = hitTest(x, y);
    // The cursor, leave tracking and repaint are redone only when the hovered button changes.
    if (hit.rowButton != hoverRow_ || hit.undeleteAll != hoverUndeleteAll_ ||
        hit.deleteNow != hoverDeleteNow_) {
        hoverRow_ = hit.rowButton;
        hoverUndeleteAll_ = hit.undeleteAll;
        hoverDeleteNow_ = hit.deleteNow;
        SetCursor(LoadCursorW(nullptr, anyHovered() ? IDC_HAND : IDC_ARROW));
        // Asks for WM_MOUSELEAVE, which clears the hover state.
        TRACKMOUSEEVENT track{sizeof(track), TME_LEAVE, window(), 0};
        TrackMouseEvent(&track);
        InvalidateRect(window(), nullptr, FALSE);
    }
    // The row highlight follows the mouse, not only the buttons; a move within one line
    // changes nothing that is drawn.
    if (hit.line != hoverLine_) {
        hoverLine_ = hit.line;
        InvalidateRect(window(), nullptr, FALSE);
    }
}

void PendingPane::onButtonDown(int x, int y) {
    if (model_ == nullptr) {
        return;
    }
    // Against the list as it is now, not as it was last painted: an item that joined or left
    // since moved the rows, and the click belongs to the row that is there now.
    const Hit hit = hitTest(x, y);
    // Footer buttons take the indices after the rows, the same order the keyboard uses.
    const int rows = static_cast<int>(model_->items().size());
    if (hit.undeleteAll) {
        press(rows);
    } else if (hit.deleteNow) {
        press(rows + 1);
    } else if (hit.rowButton >= 0) {
        press(hit.rowButton);
    }
}

// The rows plus the two footer buttons. Without a model this is 0, and press and focusButton then
// return at once.
int PendingPane::buttonCount() const {
    return model_ == nullptr ? 0 : static_cast<int>(model_->items().size()) + 2;
}

void PendingPane::press(int index) {
    const int rows = buttonCount() - 2;
    if (index < 0 || index >= rows + 2) {
        return;
    }
    focusedButton_ = index;
    // Delete Now is left to the owner's callback and returns before any recount.
    if (index == rows + 1) {
        if (onDeleteNow) {
            onDeleteNow();
        }
        return;
    }
    if (index == rows) {
        model_->undeleteAll();
    } else {
        model_->undelete(static_cast<std::size_t>(index));
    }
    // Undeleting shrinks the list. For example, undeleting row 2 of 3 leaves 2 rows, and focus
    // index 2 then falls on Undelete All.
    recount();
    // The keyboard stays where it was: on the next row's button, or on the footer's.
    focusedButton_ = std::min(focusedButton_, buttonCount() - 1);
    InvalidateRect(window(), nullptr, FALSE);
}

// Returns false, changing nothing, when the step would leave the buttons.
bool PendingPane::stepFocus(bool forward) {
    // Capped first, as the list may have shrunk since focus was set.
    const int next = std::min(focusedButton_, buttonCount() - 1) + (forward ? 1 : -1);
    if (next < 0 || next >= buttonCount()) {
        return false;
    }
    keyboardCues_ = true;
    focusButton(next);
    return true;
}

// Focus enters at the first button going forward, or at Delete Now going backward.
void PendingPane::enterFocus(bool forward) {
    keyboardCues_ = true;
    focusButton(forward ? 0 : buttonCount() - 1);
}

void PendingPane::focusButton(int index) {
    if (buttonCount() == 0) {
        return;
    }
    // Clamping keeps Up on the first button and Down on Delete Now in place.
    focusedButton_ = std::clamp(index, 0, buttonCount() - 1);
    const int rows = buttonCount() - 2;
    if (focusedButton_ < rows) {
        // Scrolled so that the row stands wholly between the header and the footer.
        RECT client{};
        GetClientRect(window(), &client);
        const PaneMetrics m = metrics();
        const int top = focusedButton_ * m.row;
        const int page = pageHeight(m, client.bottom);
        // For example, with rows of 24, a page of 100, offset 0 and focus on row 5: top 120 lies
        // below, so offset becomes 120 + 24 - 100 = 44.
        if (top < offset_) {
            offset_ = top;
        } else if (top + m.row > offset_ + page) {
            offset_ = top + m.row - page;
        }
        recount();
    }
    InvalidateRect(window(), nullptr, FALSE);
}

void PendingPane::onKey(WPARAM key) {
    // The button the keyboard is on, kept within a list that may have shrunk since.
    const int current = std::min(focusedButton_, buttonCount() - 1);
    // The buttons form one line, so Up and Left step back and Down and Right step on.
    switch (key) {
        case VK_UP:
        case VK_LEFT:
            focusButton(current - 1);
            break;
        case VK_DOWN:
        case VK_RIGHT:
            focusButton(current + 1);
            break;
        case VK_HOME:
            focusButton(0);
            break;
        case VK_END:
            focusButton(buttonCount() - 1);
            break;
        case VK_RETURN:
        case VK_SPACE:
            press(current);
            break;
        // Other keys return before keyboardCues_ is set, so they do not bring up the focus ring.
        default:
            return;
    }
    keyboardCues_ = true;
}

void PendingPane::onPaint() {
    // Without a model, nothing is drawn into the buffer.
    paintBuffered([this](HDC dc, const RECT& client) {
        if (model_ != nullptr) {
            paintPane(dc, client.right, client.bottom);
        }
    });
}

void PendingPane::paintPane(HDC dc, int width, int height) {
    const ui::Palette& colours = ui::palette();
    const PaneMetrics m = metrics();
    // The whole area is filled here, since WM_ERASEBKGND does no erasing.
    fill(dc, {0, 0, width, height}, colours.paneBackground);

    const HFONT regular = ui::uiFont(window(), ui::FontStyle::Regular);
    ui::drawLabel(dc, u"Pending Deletes", {m.margin, 0, width - m.margin, m.header}, colours.text,
                  regular, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX);
    fill(dc, {0, m.header - 1, width, m.header}, colours.line);

    const int count = static_cast<int>(model_->items().size());
    // Read from the pointer rather than kept from its last move, as a scroll moves the lines
    // under a pointer that stays.
    POINT mouse{};
    GetCursorPos(&mouse);
    ScreenToClient(window(), &mouse);
    // A pointer outside the pane's width lights no line.
    const int hovered =
        mouse.x >= 0 && mouse.x < width ? lineAt(m, height, offset_, count, mouse.y) : -1;
    // Rows are clipped to the band between header and footer, so a partly scrolled row draws over
    // neither. std::max keeps the region from turning inside out when the window is shorter than
    // both.
    const base::UniqueRegion clip(
        CreateRectRgn(0, m.header, width, std::max(m.header, height - m.footer)));
    SelectClipRgn(dc, clip.get());
    // Only the lines visible at this offset are drawn.
    const PaintedRows rows = paintedRows(m, height, offset_, count);
    for (int i = rows.first; i <= rows.last; ++i) {
        paintRow(dc, m, width, i, i == hovered);
    }
    SelectClipRgn(dc, nullptr);

    fill(dc, {0, height - m.footer, width, height - m.footer + 1}, colours.line);
    const FooterButtons footer = footerButtons(m, width, height);
    fill(dc, footer.undeleteAll, hoverUndeleteAll_ ? colours.hover : colours.chromeBackground);
    const RECT undeleteAll = ui::toRect(footer.undeleteAll);
    ui::drawFrame(dc, undeleteAll, colours.line, 1);
    ui::drawLabel(dc, u"Undelete All", undeleteAll, colours.text, regular,
                  DT_SINGLELINE | DT_VCENTER | DT_CENTER | DT_NOPREFIX);
    // Delete Now is drawn in warning red with white text and no frame.
    fill(dc, footer.deleteNow, hoverDeleteNow_ ? kWarningHover : kWarningRed);
    ui::drawLabel(dc, u"Delete Now", ui::toRect(footer.deleteNow), kWhite, regular,
                  DT_SINGLELINE | DT_VCENTER | DT_CENTER | DT_NOPREFIX);
    // Drawn last so that the ring lies over the footer buttons.
    paintFocusMark(dc, m, width, height);
}

void PendingPane::paintFocusMark(HDC dc, const PaneMetrics& m, int width, int height) {
    // The ring shows only after keyboard use, and only while the pane has focus.
    if (!keyboardCues_ || GetFocus() != window() || focusedButton_ < 0) {
        return;
    }
    const int rows = buttonCount() - 2;
    // A focus index left over from a longer list is capped at Delete Now.
    const int index = std::min(focusedButton_, rows + 1);
    const FooterButtons footer = footerButtons(m, width, height);
    const Box button = index == rows       ? footer.undeleteAll
                       : index == rows + 1 ? footer.deleteNow
                                           : rowButtonNow(index);
    // The ring lies outside the button, so that it shows on the red one as well; a row's ring
    // stays between the header and the footer.
    const base::UniqueRegion clip(
        CreateRectRgn(0, m.header, width, index < rows ? height - m.footer : height));
    SelectClipRgn(dc, clip.get());
    ui::drawFocusRing(dc, ui::toRect(button), ui::palette().focusMark, ui::windowDpi(window()));
    SelectClipRgn(dc, nullptr);
}

void PendingPane::paintRow(HDC dc, const PaneMetrics& m, int width, int index, bool hovered) {
    const ui::Palette& colours = ui::palette();
    const PendingItem& item = model_->items()[static_cast<std::size_t>(index)];
    const RowBoxes boxes = rowBoxes(m, width, m.header + index * m.row - offset_);
    std::uint32_t background = colours.paneBackground;
    // Unhovered rows keep the pane fill already painted. The background is passed to the disc so
    // that its corners match the row.
    if (hovered) {
        background = colours.hover;
        fill(dc, boxes.row, background);
    }
    const double fraction = countdownFraction(item.remaining);
    drawDisc(dc, boxes.disc, fraction, background, countdownColour(fraction, colours.accent),
             colours.line);

    // hoverRow_ holds the line whose Undelete button is under the pointer.
    fill(dc, boxes.button, index == hoverRow_ ? colours.hover : colours.chromeBackground);
    const RECT button = ui::toRect(boxes.button);
    ui::drawFrame(dc, button, colours.line, 1);
    const HFONT small = ui::uiFont(window(), ui::FontStyle::Small);
    ui::drawLabel(dc, u"Undelete", button, colours.text, small,
                  DT_SINGLELINE | DT_VCENTER | DT_CENTER | DT_NOPREFIX);
    // An empty name draws no label.
    if (!item.name.empty()) {
        ui::drawLabel(dc, item.name, ui::toRect(boxes.name), colours.text,
                      ui::uiFont(window(), ui::FontStyle::Regular),
                      DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_PATH_ELLIPSIS | DT_NOPREFIX);
    }
    ui::drawLabel(dc, base::sizeText(item.value), ui::toRect(boxes.size), colours.dimText, small,
                  DT_SINGLELINE | DT_VCENTER | DT_RIGHT | DT_NOPREFIX);
}

}  // namespace deleting
