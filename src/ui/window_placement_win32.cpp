/*
 * Saves a window's normal rectangle as four DWORD values under a key in HKEY_CURRENT_USER, and
 * puts it back on a later run. When restoring, any stored rectangle that is missing, too small or
 * off every monitor is replaced by a DPI-scaled default size offset from the owner's corner. The
 * value names come from a PlacementNames, so several windows can share one key.
 */
#include "ui/window_placement_win32.h"

#include "base/wide_text_win32.h"
#include "ui/drawing_win32.h"
#include "ui/registry_win32.h"

#include <cstdint>

namespace ui {

void saveWindowPlacement(HWND window, const std::u16string& key, const PlacementNames& names) {
    WINDOWPLACEMENT placement{};
    placement.length = sizeof(placement);
    // `length` must be set before GetWindowPlacement; an empty key or a null window stores
    // nothing.
    if (window == nullptr || key.empty() || GetWindowPlacement(window, &placement) == 0) {
        return;
    }
    const RECT& r = placement.rcNormalPosition;
    // A negative left or top is stored as its two's-complement DWORD (-8 becomes 0xFFFFFFF8) and
    // turns back into -8 through the int32 cast when read.
    const DWORD values[] = {static_cast<DWORD>(r.left), static_cast<DWORD>(r.top),
                            static_cast<DWORD>(r.right - r.left),
                            static_cast<DWORD>(r.bottom - r.top)};
    UniqueKey opened;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, base::wide(key), 0, nullptr, 0, KEY_WRITE, nullptr,
                        opened.put(), nullptr) != ERROR_SUCCESS) {
        return;
    }
    // Each value is written on its own, and a failed write is not reported.
    for (std::size_t i = 0; i < 4; ++i) {
        RegSetValueExW(opened.get(), names.values[i], 0, REG_DWORD,
                       reinterpret_cast<const BYTE*>(&values[i]), sizeof(DWORD));
    }
}

void restoreWindowPlacement(HWND window, HWND owner, const std::u16string& key,
                            const PlacementNames& names, SIZE first, SIZE least) {
    std::int32_t values[4] = {};
    bool stored = !key.empty();
    // Reading stops at the first missing or non-DWORD value, which leaves `stored` false.
    for (std::size_t i = 0; i < 4 && stored; ++i) {
        const StoredNumber number =
            readStoredNumber(HKEY_CURRENT_USER, base::wide(key), names.values[i]);
        stored = number.isDword;
        values[i] = static_cast<std::int32_t>(number.value);
    }
    RECT place{values[0], values[1], values[0] + values[2], values[1] + values[3]};
    // If scaled `least.cx` is 600, a stored width under 300 falls back. MONITOR_DEFAULTTONULL
    // gives null when the rectangle touches no monitor.
    if (!stored || values[2] < scaled(owner, least.cx) / 2 ||
        values[3] < scaled(owner, least.cy) / 2 ||
        MonitorFromRect(&place, MONITOR_DEFAULTTONULL) == nullptr) {
        RECT ownerRect{};
        GetWindowRect(owner, &ownerRect);
        // The default place is offset 60 units, scaled like the size, from the owner's top-left
        // corner.
        const int left = ownerRect.left + scaled(owner, 60);
        const int top = ownerRect.top + scaled(owner, 60);
        place = RECT{left, top, left + scaled(owner, first.cx), top + scaled(owner, first.cy)};
    }
    // The window keeps its z-order and does not take activation when it is moved.
    SetWindowPos(window, nullptr, place.left, place.top, place.right - place.left,
                 place.bottom - place.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace ui
