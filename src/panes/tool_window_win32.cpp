/*
 * Holds what the tool windows share. On first use, showOwnedBy makes the window, has the subclass
 * create its controls, gives them the UI font and theme, restores the kept placement and lays them
 * out. Later calls only show the window again and hand the keyboard to takeFocus. handle answers
 * sizing, DPI, colour, command, notify and close messages, calls the subclass's hooks for layout,
 * commands and notices, and passes everything else to handleOther. The placement is saved under
 * the key from the latest showOwnedBy whenever the window is closed or destroyed.
 */
#include "panes/tool_window_win32.h"

#include "base/wide_text_win32.h"
#include "ui/child_control_win32.h"
#include "ui/drawing_win32.h"
#include "ui/theme_win32.h"

#include <commctrl.h>

#include <algorithm>

namespace panes {

bool ToolWindow::showOwnedBy(HWND owner, const std::u16string& placementKey) {
    // The key is stored even when the window already exists, so the next save uses the newest key.
    placementKey_ = placementKey;
    if (window() == nullptr) {
        // The first and least sizes are scaled with the owner's DPI, because the window doesn't
        // exist yet.
        if (!createOwned(shape_.windowClass, shape_.title, 0,
                         WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_CLIPCHILDREN,
                         ui::scaled(owner, shape_.first.cx), ui::scaled(owner, shape_.first.cy),
                         owner)) {
            return false;
        }
        ui::applyWindowTheme(window());
        // Controls must exist before the font reaches them, and both must be in place before the
        // placement and layout size them.
        createControls();
        applyFonts();
        ui::restoreWindowPlacement(window(), owner, placementKey_, shape_.placement, shape_.first,
                                   shape_.least);
        layout();
        updateStatus();
    }
    ShowWindow(window(), SW_SHOW);
    SetForegroundWindow(window());
    takeFocus();
    return true;
}

bool ToolWindow::ownsMessage(const MSG& message) const {
    return window() != nullptr &&
           (message.hwnd == window() || IsChild(window(), message.hwnd) != 0);
}

bool ToolWindow::handlesKey(MSG& message) {
    // A message for another window is left alone. IsDialogMessageW gives Tab, Enter and Esc their
    // dialog meaning inside this one.
    return ownsMessage(message) && IsDialogMessageW(window(), &message) != 0;
}

HWND ToolWindow::makeControl(const wchar_t* windowClass, const wchar_t* text, DWORD style, int id,
                             DWORD extendedStyle) {
    return ui::createChildControl(window(), windowClass, text, WS_VISIBLE | style, id,
                                  extendedStyle);
}

HWND ToolWindow::makeLabel(const wchar_t* text) {
    // SS_NOPREFIX shows an ampersand as itself, and SS_CENTERIMAGE centres the text vertically in
    // the label.
    return makeControl(L"STATIC", text, SS_LEFT | SS_CENTERIMAGE | SS_NOPREFIX, 0);
}

void ToolWindow::colourList(HWND list) {
    const ui::Palette& colours = ui::palette();
    ui::applyWindowTheme(list);
    // The header takes the theme on its own. Text, its background and the list share the pane
    // colour, so rows blend into the list.
    ui::applyWindowTheme(ListView_GetHeader(list));
    ListView_SetBkColor(list, colours.paneBackground);
    ListView_SetTextBkColor(list, colours.paneBackground);
    ListView_SetTextColor(list, colours.text);
}

void ToolWindow::applyFonts() {
    const HFONT font = ui::uiFont(window(), ui::FontStyle::Regular);
    // Only direct children get the font, each without a redraw. The subclass then themes them, and
    // one invalidation with erase redraws everything.
    for (HWND child = GetWindow(window(), GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
        SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    }
    themeControls();
    InvalidateRect(window(), nullptr, TRUE);
}

void ToolWindow::followAppearance() {
    // Does nothing before the window exists, since showOwnedBy applies the current colours when it
    // makes the window.
    if (window() != nullptr) {
        ui::applyWindowTheme(window());
        applyFonts();
    }
}

LRESULT ToolWindow::colours(HDC dc, HWND control, UINT message) const {
    const ui::Palette& palette = ui::palette();
    // Edit boxes and list boxes get the pane background, and labels and buttons get the chrome
    // background. The returned brush paints the rest of the control.
    const bool field = message == WM_CTLCOLOREDIT || message == WM_CTLCOLORLISTBOX;
    const std::uint32_t background = field ? palette.paneBackground : palette.chromeBackground;
    SetTextColor(dc, dimmed(control) ? palette.dimText : palette.text);
    SetBkColor(dc, background);
    return reinterpret_cast<LRESULT>(ui::brushFor(background));
}

LRESULT ToolWindow::handleOther(UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcW(window(), message, wParam, lParam);
}

LRESULT ToolWindow::handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_SIZE:
            layout();
            return 0;
        case WM_ERASEBKGND: {
            RECT client{};
            GetClientRect(window(), &client);
            FillRect(reinterpret_cast<HDC>(wParam), &client,
                     ui::brushFor(ui::palette().chromeBackground));
            return 1;
        }
        case WM_GETMINMAXINFO: {
            auto& limits = *reinterpret_cast<MINMAXINFO*>(lParam);
            // Only the minimum track size is set, scaled for the window's current DPI.
            limits.ptMinTrackSize = {ui::scaled(window(), shape_.least.cx),
                                     ui::scaled(window(), shape_.least.cy)};
            return 0;
        }
        case WM_DPICHANGED: {
            // lParam carries the rectangle Windows suggests for the new DPI. Fonts are applied
            // again before the layout measures with them.
            const RECT& suggested = *reinterpret_cast<const RECT*>(lParam);
            SetWindowPos(window(), nullptr, suggested.left, suggested.top,
                         suggested.right - suggested.left, suggested.bottom - suggested.top,
                         SWP_NOZORDER | SWP_NOACTIVATE);
            applyFonts();
            layout();
            return 0;
        }
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORLISTBOX:
        case WM_CTLCOLORBTN:
            return colours(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam), message);
        case WM_COMMAND:
            onCommand(LOWORD(wParam), HIWORD(wParam));
            return 0;
        case WM_NOTIFY:
            return onNotify(*reinterpret_cast<const NMHDR*>(lParam));
        case DM_GETDEFID:
            // Tells the dialog manager which control Enter presses.
            return MAKELRESULT(shape_.defaultButton, DC_HASDEFID);
        case WM_CLOSE:
            // Closing hides: what the window shows and holds stays for the next time.
            ui::saveWindowPlacement(window(), placementKey_, shape_.placement);
            ShowWindow(window(), SW_HIDE);
            return 0;
        case WM_DESTROY:
            // An owned window ends with its owner without receiving WM_CLOSE, so its place is
            // saved here as well.
            ui::saveWindowPlacement(window(), placementKey_, shape_.placement);
            return 0;
        default:
            return handleOther(message, wParam, lParam);
    }
}

std::u16string controlText(HWND control) {
    const int length = GetWindowTextLengthW(control);
    // One extra character leaves room for the terminator that GetWindowTextW writes, and the
    // string is then cut back to the length. An empty control gives an empty string.
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    GetWindowTextW(control, text.data(), length + 1);
    text.resize(static_cast<std::size_t>(length));
    return base::fromWide(text.data(), text.size());
}

FILETIME fileTimeOfSeconds(std::uint32_t seconds) {
    // Adds the seconds from 1601 to 1970 and converts to 100-nanosecond ticks. For example, 1
    // gives (1 + 11,644,473,600) × 10,000,000 ticks. Zero skips the offset, so an unknown time
    // stays a zero FILETIME.
    const std::uint64_t ticks =
        seconds == 0 ? 0 : (std::uint64_t{seconds} + 11'644'473'600ULL) * 10'000'000ULL;
    // Splits the tick count into the low and high 32-bit halves that FILETIME stores.
    return FILETIME{static_cast<DWORD>(ticks & 0xFFFFFFFF), static_cast<DWORD>(ticks >> 32)};
}

}  // namespace panes
