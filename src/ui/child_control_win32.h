#pragma once

// A standard control (a button, a box, a list) made as a child of a window of ours, at the origin
// with no size until the owner lays it out, addressed by its id in WM_COMMAND and WM_NOTIFY.
// Windows only.

#include <windows.h>

namespace ui {

// Creates a child of `parent` of `windowClass` with `text`, `style` (WS_CHILD is added) and the
// extended style, as control `id`. Null when it could not be made.
HWND createChildControl(HWND parent, const wchar_t* windowClass, const wchar_t* text, DWORD style,
                        int id, DWORD extendedStyle = 0);

}  // namespace ui
