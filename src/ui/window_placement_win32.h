#pragma once

// Where a tool window beside the main window stood when it was last closed, kept under a
// registry key in four values (left, top, width, height) named by the window. Windows only.

#include <windows.h>

#include <array>
#include <string>

namespace ui {

struct PlacementNames {
    std::array<const wchar_t*, 4> values;  // left, top, width, height
};

// Stores the window's normal place (as it would be restored, also when it is minimised).
void saveWindowPlacement(HWND window, const std::u16string& key, const PlacementNames& names);

// Puts the window where it was kept; a place that was never kept, is smaller than half of
// `least`, or lies on no monitor any more gives way to `first` (both at 96 DPI) a little below
// and right of the owner's corner.
void restoreWindowPlacement(HWND window, HWND owner, const std::u16string& key,
                            const PlacementNames& names, SIZE first, SIZE least);

}  // namespace ui
