#pragma once

// UTF-16 text at the Win32 boundary: char16_t and wchar_t are the same units there, so the text
// is only viewed through the other type, never converted. Windows only.

#include <string>
#include <string_view>

namespace base {

static_assert(sizeof(wchar_t) == sizeof(char16_t), "Win32 wide text is UTF-16");

// A NUL-terminated wide text, for calls that read up to the terminator. There is deliberately no
// overload for a string view: a view need not end in a NUL.
inline const wchar_t* wide(const std::u16string& text) {
    return reinterpret_cast<const wchar_t*>(text.c_str());
}
inline const wchar_t* wide(const char16_t* text) {
    return reinterpret_cast<const wchar_t*>(text);
}
// The characters of a view without a terminator, for calls that take the length beside them.
inline const wchar_t* wideChars(std::u16string_view text) {
    return reinterpret_cast<const wchar_t*>(text.data());
}
// A writable buffer for calls that fill a string the caller has sized.
inline wchar_t* wideBuffer(std::u16string& text) {
    return reinterpret_cast<wchar_t*>(text.data());
}
// A wide copy, for building paths with wide literals.
inline std::wstring wideString(std::u16string_view text) {
    return std::wstring(wideChars(text), text.size());
}

inline std::u16string_view fromWideView(const wchar_t* text, std::size_t length) {
    return {reinterpret_cast<const char16_t*>(text), length};
}
inline std::u16string fromWide(const wchar_t* text) {
    return reinterpret_cast<const char16_t*>(text);
}
inline std::u16string fromWide(const wchar_t* text, std::size_t length) {
    return std::u16string(fromWideView(text, length));
}

}  // namespace base
