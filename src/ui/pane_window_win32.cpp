/*
 * Ties a PaneWindow object to one Win32 window: the create calls pass the object's base pointer as
 * the creation parameter, and the friend window procedure then calls windowBound, routes messages
 * through handleMessage to the derived `handle`, and finally calls windowUnbound. `window_` is the
 * only sign of that binding, so creation success and destruction both read it. Painting goes
 * through `buffer_`, which is released once the window is gone. The scroll helpers wrap
 * SetScrollInfo and GetScrollInfo for the bound window.
 */
#include "ui/pane_window_win32.h"

#include "ui/window_classes_win32.h"

namespace ui {

// Starts from 3 so the fallback matches; on success the system's number is returned unchanged,
// even when it is the "a page" value.
std::uint32_t wheelScrollLines() {
    UINT lines = 3;
    if (SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines, 0) == 0) {
        return 3;
    }
    return lines;
}

// `window_` is cleared before DestroyWindow runs, so the handle is copied first; clearing the user
// data means the last messages find no object, whose derived part no longer exists.
PaneWindow::~PaneWindow() {
    if (window_ != nullptr) {
        const HWND window = window_;
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        window_ = nullptr;
        DestroyWindow(window);
    }
}

// Meant for a derived destructor while `handle` still works; once WM_NCDESTROY has unbound the
// window, `window_` is null and the base destructor does nothing.
void PaneWindow::destroyWindow() {
    if (window_ != nullptr) {
        // Its WM_NCDESTROY unbinds it.
        DestroyWindow(window_);
    }
}

// `window_` is set first so that windowMade can already use window().
void PaneWindow::windowBound(HWND window) {
    window_ = window;
    windowMade();
}

// The buffer is released before windowGone, so the hook finds it already empty.
void PaneWindow::windowUnbound() {
    window_ = nullptr;
    buffer_.release();
    windowGone();
}

// FALSE skips erasing the background, since the buffered paint covers the whole client area; the
// focus messages still go on to `handle`.
LRESULT PaneWindow::handleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_SETFOCUS || message == WM_KILLFOCUS) {
        // Every pane shows whether it has the keyboard, so each repaints as the focus comes and
        // goes; what it does besides is its own.
        InvalidateRect(window, nullptr, FALSE);
    }
    return handle(message, wParam, lParam);
}

// Success is judged by `window_`, not by the returned handle: binding happens during
// CreateWindowExW, so it is set only if the procedure saw the window.
bool PaneWindow::createChild(const wchar_t* windowClass, DWORD style, HWND parent, int id) {
    registerWindowClass(windowClass, &boundWindowProcedure<PaneWindow>, nullptr);
    // The creation parameter is this base, which the procedure reads back as such.
    CreateWindowExW(0, windowClass, L"", WS_CHILD | style, 0, 0, 0, 0, parent,
                    reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr),
                    static_cast<PaneWindow*>(this));
    return window_ != nullptr;
}

// Without WS_CHILD, the `owner` passed as parent makes the window owned rather than a child, and
// CW_USEDEFAULT lets the system choose the position.
bool PaneWindow::createOwned(const wchar_t* windowClass, const wchar_t* title, DWORD extendedStyle,
                             DWORD style, int width, int height, HWND owner) {
    registerWindowClass(windowClass, &boundWindowProcedure<PaneWindow>, nullptr);
    CreateWindowExW(extendedStyle, windowClass, title, style, CW_USEDEFAULT, CW_USEDEFAULT, width,
                    height, owner, nullptr, GetModuleHandleW(nullptr),
                    static_cast<PaneWindow*>(this));
    return window_ != nullptr;
}

// nPage is unsigned, so a negative page becomes 0 instead of wrapping; for example, page -5 gives
// 0. TRUE redraws the bar.
void PaneWindow::setScrollBar(int bar, int maximum, int page, int position) const {
    SCROLLINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMin = 0;
    info.nMax = maximum;
    info.nPage = static_cast<UINT>(page < 0 ? 0 : page);
    info.nPos = position;
    SetScrollInfo(window_, bar, &info, TRUE);
}

std::int64_t PaneWindow::scrolledPosition(int bar, int code, std::int64_t position,
                                          std::int64_t line, std::int64_t page,
                                          std::int64_t trackUnit) const {
    switch (code) {
        case SB_LINEUP:
            return position - line;
        case SB_LINEDOWN:
            return position + line;
        case SB_PAGEUP:
            return position - page;
        case SB_PAGEDOWN:
            return position + page;
        case SB_THUMBPOSITION:
        case SB_THUMBTRACK: {
            SCROLLINFO info{};
            info.cbSize = sizeof(info);
            info.fMask = SIF_TRACKPOS;
            GetScrollInfo(window_, bar, &info);
            return std::int64_t{info.nTrackPos} * trackUnit;
        }
        default:
            return position;
    }
}

// BeginPaint and EndPaint stay paired even when the buffer cannot be prepared, so the update
// region is validated and nothing is drawn. The client rectangle starts at 0,0, so right and
// bottom are its width and height.
void PaneWindow::paintBuffered(const std::function<void(HDC buffer, const RECT& client)>& draw) {
    PAINTSTRUCT paint{};
    const HDC target = BeginPaint(window_, &paint);
    RECT client{};
    GetClientRect(window_, &client);
    if (const HDC buffer = buffer_.prepare(target, client.right, client.bottom)) {
        draw(buffer, client);
        buffer_.present(target, client.right, client.bottom);
    }
    EndPaint(window_, &paint);
}

}  // namespace ui
