/*
 * Draws the chain of rows that chainOf builds for a chosen node, one fixed-height row each, with
 * the name indented by depth and the value right-aligned in a fixed column. showNode and
 * clearPanel replace rows_ and repaint. Pointer moves update hovered_, and a left press hands the
 * clicked row's node to onRowClicked. Both pointer handlers map y to a row through chainRowAt with
 * the same scaled rowHeight that paint steps by, so hit testing and drawing agree. windowGone
 * resets the hover so that a new window starts with no row lit.
 */
#include "panes/selection_panel_win32.h"

#include "scan/volumes.h"
#include "ui/theme_win32.h"

#include <windowsx.h>

namespace panes {

namespace {

// Lengths at 96 DPI.
constexpr int kRowHeight = 22;
constexpr int kIndent = 10;
// A row's name starts at kIndent plus this per level; at 96 DPI a row of depth 2 starts at 10 + 24
// = 34.
constexpr int kIndentPerLevel = 12;
// The value column is the last 110 pixels of the row, and its last 10 are margin, so the value
// text is right-aligned within 100 at 96 DPI.
constexpr int kValueWidth = 110;
constexpr int kValueMargin = 10;

}  // namespace

SelectionPanel& SelectionPanel::instance() {
    // A function-local static built on the first call; the private constructor leaves this the
    // only way to get a panel.
    static SelectionPanel panel;
    return panel;
}

int SelectionPanel::rowHeight() const {
    // Scaled by the window's DPI; paint and both pointer handlers use this same height.
    return ui::scaled(window(), kRowHeight);
}

void SelectionPanel::windowGone() {
    // -1 means no row is lit; an index kept from the old window would light a row the pointer
    // never visited.
    hovered_ = -1;
}

// Only the vertical position matters, since every row spans the full width; messages other than
// these two go to DefWindowProcW.
LRESULT SelectionPanel::handleOther(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_MOUSEMOVE:
            onMouseMove(GET_Y_LPARAM(lParam));
            return 0;
        case WM_LBUTTONDOWN:
            onButtonDown(GET_Y_LPARAM(lParam));
            return 0;
        default:
            return DefWindowProcW(window(), message, wParam, lParam);
    }
}

void SelectionPanel::showNode(const scan::NodeStore& store, scan::NodeId node,
                              const std::function<std::u16string(scan::NodeId)>& valueText) {
    // The whole chain is rebuilt on each call rather than edited, and any hover index is kept as
    // it is.
    rows_ = chainOf(store, node, valueText, scan::pathSeparator());
    repaint();
}

void SelectionPanel::clearPanel() {
    rows_.clear();
    repaint();
}

void SelectionPanel::onMouseMove(int y) {
    // No leave tracking: the row stays lit after the pointer has left, until it comes back.
    const std::int32_t hit = chainRowAt(y, rowHeight(), rows_.size());
    // Repaints only when the lit row changes, so moves within one row cost no paint; a hit of -1
    // (below the last row) clears the light.
    if (hit != hovered_) {
        hovered_ = hit;
        repaint();
    }
}

void SelectionPanel::onButtonDown(int y) {
    const std::int32_t hit = chainRowAt(y, rowHeight(), rows_.size());
    // A negative hit is a press below the rows; with no handler set the press does nothing.
    if (hit >= 0 && onRowClicked) {
        // The answer may rebuild the rows, so the node is taken first.
        const scan::NodeId node = rows_[static_cast<std::size_t>(hit)].node;
        onRowClicked(node);
    }
}

void SelectionPanel::paint(HDC buffer, const RECT& client) {
    const ui::Palette& colours = ui::palette();
    const auto s = [this](int length) { return ui::scaled(window(), length); };
    const int width = client.right;
    const int height = rowHeight();
    FillRect(buffer, &client, ui::brushFor(colours.paneBackground));
    const HFONT font = ui::uiFont(window(), ui::FontStyle::Regular);
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        // Rows stack from the top with no gap; with 22-pixel rows at 96 DPI, row 3 starts at 66.
        const int top = height * static_cast<int>(i);
        // Rows starting below the client area are not drawn, and neither is anything after them.
        if (top >= client.bottom) {
            break;
        }
        const ChainRow& row = rows_[i];
        const RECT cell{0, top, width, top + height};
        if (static_cast<std::int32_t>(i) == hovered_) {
            FillRect(buffer, &cell, ui::brushFor(colours.hover));
        }
        // The name runs from its depth indent up to the value column; DT_PATH_ELLIPSIS shortens a
        // long name in the middle.
        const RECT name{s(kIndent + kIndentPerLevel * row.depth), top, width - s(kValueWidth),
                        top + height};
        ui::drawLabel(buffer, row.name, name, colours.text, font,
                      DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_PATH_ELLIPSIS);
        // At 96 DPI the value sits between width - 110 and width - 10, in the dimmer text colour.
        const RECT value{width - s(kValueWidth), top, width - s(kValueMargin), top + height};
        ui::drawLabel(buffer, row.value, value, colours.dimText, font,
                      DT_SINGLELINE | DT_VCENTER | DT_RIGHT);
    }
}

}  // namespace panes
