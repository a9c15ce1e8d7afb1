/*
 * Registers each window class name once per process. A set of the names already asked for, hashed
 * by a small 64-bit FNV-1a, decides whether a call still needs to register anything.
 */
#include "ui/window_classes_win32.h"

#include <cstdint>
#include <string>
#include <unordered_set>

namespace ui {

namespace {

// 64-bit FNV-1a over the name's UTF-16 bytes: short names, few of them, no need for more.
struct NameHash {
    // Each UTF-16 unit is fed low byte first; for example, L"A" mixes in 0x41 and then 0x00, each
    // by XOR followed by multiplication by the prime.
    std::size_t operator()(const std::wstring& name) const {
        std::uint64_t hash = 0xCBF29CE484222325ULL;
        for (const wchar_t unit : name) {
            for (int shift = 0; shift < 16; shift += 8) {
                hash ^= (static_cast<std::uint64_t>(unit) >> shift) & 0xFF;
                hash *= 0x100000001B3ULL;
            }
        }
        return static_cast<std::size_t>(hash);
    }
};

}  // namespace

void registerWindowClass(const wchar_t* name, WNDPROC procedure, HCURSOR cursor) {
    static std::unordered_set<std::wstring, NameHash> registered;
    // The name is recorded before registering, so a failed RegisterClassExW is never retried for
    // it.
    if (!registered.insert(name).second) {
        return;
    }
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.style = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    // hbrBackground stays null, so the system erases nothing and windows paint their whole client
    // area.
    windowClass.hCursor = cursor != nullptr ? cursor : LoadCursorW(nullptr, IDC_ARROW);
    windowClass.lpszClassName = name;
    RegisterClassExW(&windowClass);
}

}  // namespace ui
