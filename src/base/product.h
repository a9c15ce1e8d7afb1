#pragma once

// The product's name and web site: the name every window, message box and data folder carries,
// the version service's host, and the page opened when an answer names no usable download
// address.

namespace base {

inline constexpr char16_t kProductName[] = u"Rozovizov";
inline constexpr char16_t kProductHost[] = u"rozovizov.app";
inline constexpr char16_t kProductAddress[] = u"https://rozovizov.app/";

}  // namespace base
