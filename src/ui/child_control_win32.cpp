/*
 * Makes a standard control as a numbered child window: WS_CHILD is always added, it starts at zero
 * size at the origin, and it gets no creation parameter.
 */
#include "ui/child_control_win32.h"

namespace ui {

HWND createChildControl(HWND parent, const wchar_t* windowClass, const wchar_t* text, DWORD style,
                        int id, DWORD extendedStyle) {
    return CreateWindowExW(extendedStyle, windowClass, text, WS_CHILD | style, 0, 0, 0, 0, parent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                           GetModuleHandleW(nullptr), nullptr);
}

}  // namespace ui
