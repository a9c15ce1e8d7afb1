#pragma once

// Every window of the program belongs to one object: the object given as the creation parameter
// is bound at WM_NCCREATE (its pointer in the window's user data), every later message goes to
// the object, and the binding ends at WM_NCDESTROY, so that nothing reaches an object through a
// handle that is gone (objects may end before the process does; tests make several). Windows
// only; user-interface thread only.

#include <windows.h>

namespace ui {

// The window procedure of a class whose windows belong to objects of `Owner`, which provides
//   void windowBound(HWND window);   at WM_NCCREATE, before any other message reaches it
//   void windowUnbound();            at WM_NCDESTROY, after which it gets no message
//   LRESULT handleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// A class befriends the procedure to keep these private. Messages of a window with no object
// bound (made without a creation parameter and not bound yet, or already unbound) take the
// default course.
template <typename Owner>
LRESULT CALLBACK boundWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        const auto* creation = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        if (auto* made = static_cast<Owner*>(creation->lpCreateParams)) {
            SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(made));
            made->windowBound(window);
        }
    }
    auto* self = reinterpret_cast<Owner*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self == nullptr) {
        return DefWindowProcW(window, message, wParam, lParam);
    }
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        self->windowUnbound();
        return DefWindowProcW(window, message, wParam, lParam);
    }
    return self->handleMessage(window, message, wParam, lParam);
}

// Binds a window made elsewhere, without a creation parameter, to `owner`, as WM_NCCREATE would.
template <typename Owner>
void bindWindow(HWND window, Owner* owner) {
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(owner));
    owner->windowBound(window);
}

}  // namespace ui
