#pragma once

// What the two panels that follow the selection share: one panel object per process,
// bound to a window made on first use; the close box only hides it; its content is painted
// through a back buffer. Windows only; user-interface thread only.

#include "ui/pane_window_win32.h"
#include "ui/theme_win32.h"

#include <windows.h>

namespace panes {

class ToolPanel : public ui::PaneWindow {
  public:
    // Makes the panel's window of `windowClass` the first time, owned by `owner` so that it
    // stays above it and goes with it; `width` and `height` are pixels whatever the DPI, a first
    // size rather than a metric. True when the window exists. It ends with its owner, and a
    // later call makes a new one.
    bool create(HWND owner, const wchar_t* windowClass, const wchar_t* title, int width,
                int height) {
        if (window() != nullptr) {
            return true;
        }
        if (!createOwned(windowClass, title, WS_EX_TOOLWINDOW,
                         WS_CAPTION | WS_SYSMENU | WS_THICKFRAME, width, height, owner)) {
            return false;
        }
        ui::applyWindowTheme(window());
        return true;
    }
    // Whether the window exists and is visible.
    bool shown() const { return window() != nullptr && IsWindowVisible(window()) != 0; }

  protected:
    // Paints the whole client area into `buffer`.
    virtual void paint(HDC buffer, const RECT& client) = 0;
    // Messages other than painting and closing.
    virtual LRESULT handleOther(UINT message, WPARAM wParam, LPARAM lParam) {
        return DefWindowProcW(window(), message, wParam, lParam);
    }
    void repaint() {
        if (window() != nullptr) {
            InvalidateRect(window(), nullptr, FALSE);
        }
    }

  private:
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam) final {
        switch (message) {
            case WM_PAINT:
                paintBuffered([this](HDC buffer, const RECT& client) { paint(buffer, client); });
                return 0;
            case WM_ERASEBKGND:
                return 1;
            case WM_CLOSE:
                ShowWindow(window(), SW_HIDE);
                return 0;
            default:
                return handleOther(message, wParam, lParam);
        }
    }
};

}  // namespace panes
