/*
 * Keeps the program's one palette, which is loaded lazily from the theme environment variable and
 * the user's stored light-apps setting, and applies dark or light looks to windows. palette() and
 * loadPalette share a function-local record, and a reload replaces it whole. Brushes are cached
 * per colour for the program's life. Window title bars, control themes and dark menus are switched
 * through system calls looked up by attribute number, ordinal or name, with fallbacks where these
 * are absent.
 */
#include "ui/theme_win32.h"

#include "base/wide_text_win32.h"
#include "ui/registry_win32.h"

#include <dwmapi.h>
#include <uxtheme.h>

#include <map>

namespace ui {

namespace {

// The names of these attributes differ between SDKs, and older headers lack them.
constexpr DWORD kDarkTitleBarAttribute = 20;
constexpr DWORD kDarkTitleBarAttributeBefore20H1 = 19;
constexpr WORD kDarkModeSwitchOrdinal = 135;
// The buffer holds at most 15 characters plus the terminator.
constexpr DWORD kThemeVariableCharacters = 16;

// The record is constructed on first use and shared by palette() and loadPalette.
Palette& record() {
    static Palette palette;
    return palette;
}

}  // namespace

// Later calls return the same record, even after the settings change, until loadPalette runs
// again.
const Palette& palette() {
    if (!record().loaded) {
        loadPalette();
    }
    return record();
}

// The assignment replaces every field, including `loaded`, so the flag must be set after it.
void loadPalette() {
    Palette& current = record();
    current = paletteColours(darkAppearanceChosen(themeVariable(), appsUseLightTheme()));
    current.loaded = true;
}

std::optional<std::u16string> themeVariable() {
    wchar_t buffer[kThemeVariableCharacters] = {};
    const DWORD length =
        GetEnvironmentVariableW(L"ROZOVIZOV_THEME", buffer, kThemeVariableCharacters);
    // A value too long for the buffer answers with the size it would need and is ignored.
    if (length == 0 || length >= kThemeVariableCharacters) {
        return std::nullopt;
    }
    return base::fromWide(buffer, length);
}

StoredNumber appsUseLightTheme() {
    return readStoredNumber(HKEY_CURRENT_USER,
                            L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
                            L"AppsUseLightTheme");
}

// Each colour gets one brush, created on its first request; the map keeps it and callers do not
// own it. A failed creation caches null, and that null is returned again.
HBRUSH brushFor(std::uint32_t colour) {
    static std::map<std::uint32_t, HBRUSH> brushes;
    auto [entry, added] = brushes.try_emplace(colour, nullptr);
    if (added) {
        entry->second = CreateSolidBrush(colour);
    }
    return entry->second;
}

void applyWindowTheme(HWND window) {
    if (window == nullptr) {
        return;
    }
    const bool dark = palette().dark;
    const BOOL value = dark ? TRUE : FALSE;
    // If the call with the newer attribute fails, the older number is tried with the same value.
    if (FAILED(DwmSetWindowAttribute(window, kDarkTitleBarAttribute, &value, sizeof(value)))) {
        DwmSetWindowAttribute(window, kDarkTitleBarAttributeBefore20H1, &value, sizeof(value));
    }
    // A null theme name returns the window to its default theme.
    SetWindowTheme(window, dark ? L"DarkMode_Explorer" : nullptr, nullptr);
}

// Both failure paths answer 0, so callers must treat 0 as an unknown build.
std::uint32_t windowsBuildNumber() {
    using RtlGetVersionFunction = LONG(WINAPI*)(OSVERSIONINFOW*);
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    if (ntdll == nullptr) {
        return 0;
    }
    const auto rtlGetVersion = reinterpret_cast<RtlGetVersionFunction>(
        reinterpret_cast<void*>(GetProcAddress(ntdll, "RtlGetVersion")));
    OSVERSIONINFOW version{};
    version.dwOSVersionInfoSize = sizeof(version);
    if (rtlGetVersion == nullptr || rtlGetVersion(&version) != 0) {
        return 0;
    }
    return version.dwBuildNumber;
}

// There are three outcomes: the build lacks the switch, the library or entry is missing, or the
// switch was called.
DarkMenuOptIn allowDarkMenus(std::uint32_t windowsBuild) {
    if (!darkMenuSwitchExists(windowsBuild)) {
        return DarkMenuOptIn::OlderSystem;
    }
    // Only the system directory is searched for the library.
    const HMODULE library = LoadLibraryExW(L"uxtheme.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (library == nullptr) {
        return DarkMenuOptIn::Unavailable;
    }
    using PreferredAppMode = int(WINAPI*)(int);
    const auto setMode = reinterpret_cast<PreferredAppMode>(
        reinterpret_cast<void*>(GetProcAddress(library, MAKEINTRESOURCEA(kDarkModeSwitchOrdinal))));
    if (setMode == nullptr) {
        return DarkMenuOptIn::Unavailable;
    }
    // 1: allow dark. The library stays loaded; the switch lives in it.
    setMode(1);
    return DarkMenuOptIn::Called;
}

}  // namespace ui
