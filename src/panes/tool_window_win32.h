#pragma once

// What the program's tool windows share (the Find window, the Duplicate Files window): a
// non-modal window owned by the main window, made the first time it is shown and kept at the
// place it had when it was last closed; closing hides it. Its standard controls take the UI font
// and the palette's colours in both appearances and follow DPI changes, and the keyboard moves
// among them as in a dialog. A tool window supplies its controls, their layout, its status line
// and what its commands and notices do. Windows only; user-interface thread only.

#include "ui/pane_window_win32.h"
#include "ui/window_placement_win32.h"

#include <windows.h>

#include <cstdint>
#include <string>

namespace panes {

class ToolWindow : public ui::PaneWindow {
  public:
    bool shown() const { return window() != nullptr && IsWindowVisible(window()) != 0; }
    // The light or dark appearance changed: the window and its controls take the new colours.
    void followAppearance();
    // Keys for the window's own handling before the program's accelerators see them: Tab, Enter
    // and Esc as in a dialog, and every key typed into its boxes. True when handled.
    virtual bool handlesKey(MSG& message);

  protected:
    struct Shape {
        const wchar_t* windowClass;
        const wchar_t* title;
        SIZE first;  // at 96 DPI, when no place was kept
        SIZE least;  // at 96 DPI
        ui::PlacementNames placement;
        int defaultButton;  // the control Enter presses
    };

    explicit ToolWindow(const Shape& shape) : shape_(shape) {}

    // Makes the window the first time, owned by `owner` at its kept place (kept under the
    // registry key `placementKey` below HKEY_CURRENT_USER), shows it and gives it the keyboard.
    bool showOwnedBy(HWND owner, const std::u16string& placementKey);
    // Whether `message` is for this window or one of its controls.
    bool ownsMessage(const MSG& message) const;

    // A standard control as a visible child; a label that names the control beside it.
    HWND makeControl(const wchar_t* windowClass, const wchar_t* text, DWORD style, int id,
                     DWORD extendedStyle = 0);
    HWND makeLabel(const wchar_t* text);
    // A report list in the palette's colours.
    static void colourList(HWND list);

    virtual void createControls() = 0;
    virtual void layout() = 0;
    virtual void updateStatus() = 0;
    // Puts the keyboard where the window starts each time it is shown.
    virtual void takeFocus() = 0;
    // Applies the theme to the window's own controls; called after they took the font.
    virtual void themeControls() = 0;
    virtual void onCommand(int id, int code) = 0;
    virtual LRESULT onNotify(const NMHDR& header) = 0;
    // Whether a label or box draws its text in the dim colour (a status line with nothing to say).
    virtual bool dimmed(HWND /*control*/) const { return false; }
    // Every message the tool window does not answer itself.
    virtual LRESULT handleOther(UINT message, WPARAM wParam, LPARAM lParam);

  private:
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam) final;
    void applyFonts();
    LRESULT colours(HDC dc, HWND control, UINT message) const;

    const Shape shape_;
    std::u16string placementKey_;
};

// The text a control holds.
std::u16string controlText(HWND control);
// Seconds since 1970 as a FILETIME, for dates written in the user's locale; 0 stays 0.
FILETIME fileTimeOfSeconds(std::uint32_t seconds);

}  // namespace panes
