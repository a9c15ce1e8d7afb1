/*
 * Drives Win32 message loops and input for window tests, and saves and restores process and
 * registry state around them. The three pump functions share one pattern: they set a steady_clock
 * deadline, call waitForMessages to sleep at most 100 ms so that a condition changed by another
 * thread is checked again, and pass each message to dispatchOne, which uses the caller's Dispatch
 * or the default translate-and-dispatch. The input helpers either build SendInput records or send
 * mouse messages synchronously with SendMessageW. ScopedEnvironment and SavedRegistryValue read
 * the old value in their constructors and write it back in their destructors, while
 * TestRegistryKey builds a unique key path and deletes its whole tree on destruction.
 */
#include "window_harness.h"

#include <tlhelp32.h>

#include <algorithm>
#include <atomic>

namespace harness {

namespace {

using Clock = std::chrono::steady_clock;

// An empty Dispatch takes the default path; a supplied one replaces both TranslateMessage and
// DispatchMessageW, so it must translate key messages itself if it wants WM_CHAR.
void dispatchOne(MSG& message, const Dispatch& dispatch) {
    if (dispatch) {
        dispatch(message);
        return;
    }
    TranslateMessage(&message);
    DispatchMessageW(&message);
}

// Waits for a message for at most 100 ms, or less when the deadline is nearer.
void waitForMessages(Clock::time_point deadline) {
    // A deadline already passed gives a negative count, which is clamped to 0 so the call only
    // polls; 250 ms left waits 100 ms, and 40 ms left waits 40 ms.
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    const DWORD wait = static_cast<DWORD>(std::clamp<long long>(left, 0, 100));
    // MWMO_INPUTAVAILABLE returns at once when input is already queued, even input an earlier peek
    // has seen; with no handles it waits only on the queue or the timeout.
    MsgWaitForMultipleObjectsEx(0, nullptr, wait, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
}

// An unset variable and one set to the empty string both report size 0, so only the last error
// tells them apart: nullopt for not found, an empty string otherwise.
std::optional<std::wstring> environmentValue(const wchar_t* name) {
    const DWORD size = GetEnvironmentVariableW(name, nullptr, 0);
    if (size == 0) {
        return GetLastError() == ERROR_ENVVAR_NOT_FOUND ? std::nullopt
                                                        : std::optional<std::wstring>(L"");
    }
    // The first call's size counts the terminating null and the second returns the length without
    // it, so the resize drops that null; for "abc" the size is 4 and the length is 3.
    std::wstring value(size, L'\0');
    const DWORD length = GetEnvironmentVariableW(name, value.data(), size);
    value.resize(length);
    return value;
}

}  // namespace

bool pumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit,
               const Dispatch& dispatch) {
    const auto deadline = Clock::now() + limit;
    while (!done()) {
        if (Clock::now() >= deadline) {
            // The condition is checked once more at the deadline, so one that became true during
            // the last wait still counts as success.
            return done();
        }
        waitForMessages(deadline);
        MSG message{};
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message != WM_QUIT) {
                dispatchOne(message, dispatch);
            }
            // The condition is checked after every message so the loop stops as soon as it holds,
            // leaving later messages queued for the test.
            if (done()) {
                return true;
            }
        }
    }
    return true;
}

// Unlike pumpUntil, this drains the queue before its first wait, so a WM_QUIT already posted is
// returned without sleeping; wParam carries the code given to PostQuitMessage.
std::optional<int> pumpUntilQuit(std::chrono::milliseconds limit, const Dispatch& dispatch) {
    const auto deadline = Clock::now() + limit;
    while (Clock::now() < deadline) {
        MSG message{};
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) {
                return static_cast<int>(message.wParam);
            }
            dispatchOne(message, dispatch);
        }
        waitForMessages(deadline);
    }
    return std::nullopt;
}

void pumpPending(const Dispatch& dispatch) {
    MSG message{};
    // This never blocks, because PeekMessageW answers false once the queue is empty; messages
    // posted while dispatching are handled in the same loop.
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message != WM_QUIT) {
            dispatchOne(message, dispatch);
        }
    }
}

// Builds one SendInput batch: modifiers down in the given order, the key down and up, then
// modifiers up in reverse. For Ctrl+Shift+S that is Ctrl, Shift, S down, S up, Shift up, Ctrl up,
// and one call keeps other input from coming between them.
void pressKey(WORD key, std::initializer_list<WORD> modifiers) {
    std::vector<INPUT> inputs;
    for (const WORD modifier : modifiers) {
        inputs.push_back(keyboardInput(modifier, false));
    }
    inputs.push_back(keyboardInput(key, false));
    inputs.push_back(keyboardInput(key, true));
    for (auto modifier = std::rbegin(modifiers); modifier != std::rend(modifiers); ++modifier) {
        inputs.push_back(keyboardInput(*modifier, true));
    }
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

// SendMessageW runs the window procedure synchronously, so both messages are handled when this
// returns; the release carries no button flags because the button is up by then.
void clickAt(HWND window, POINT at) {
    SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
    SendMessageW(window, WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
}

void turnWheel(HWND window, int delta) {
    // The delta goes into the high word of wParam as a signed 16-bit value, so -120 becomes 0xFF88
    // there; the key-state word and the lParam position stay 0.
    const auto high = static_cast<WORD>(static_cast<short>(delta));
    SendMessageW(window, WM_MOUSEWHEEL, static_cast<WPARAM>(high) << 16, 0);
}

INPUT keyboardInput(WORD key, bool release) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    // The scan code comes from MapVirtualKeyW, so a receiver reading the scan code from lParam
    // sees one that matches the virtual key.
    input.ki.wScan = static_cast<WORD>(MapVirtualKeyW(key, MAPVK_VK_TO_VSC));
    input.ki.dwFlags = release ? KEYEVENTF_KEYUP : 0;
    return input;
}

INPUT mouseInput(DWORD flags, POINT screen) {
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = flags;
    if ((flags & MOUSEEVENTF_ABSOLUTE) != 0) {
        // Absolute coordinates run from 0 to 65535 across the screen; rounding up lands on the
        // pixel asked for rather than the one before it.
        const int width = GetSystemMetrics(SM_CXSCREEN);
        const int height = GetSystemMetrics(SM_CYSCREEN);
        // 65536LL widens the value before multiplying, since x*65536 overflows a 32-bit int past x
        // 32767. With width 1920 and x 1, (65536 + 1919) / 1920 gives 35, the ceiling of 34.13.
        input.mi.dx = static_cast<LONG>((screen.x * 65536LL + width - 1) / width);
        input.mi.dy = static_cast<LONG>((screen.y * 65536LL + height - 1) / height);
    }
    return input;
}

COLORREF paintedPixel(HWND window, int x, int y) {
    // UpdateWindow sends WM_PAINT only if the update region is non-empty, so a pixel the window
    // never invalidated keeps its old colour; the DC from GetDC uses client coordinates.
    UpdateWindow(window);
    const HDC dc = GetDC(window);
    const COLORREF colour = GetPixel(dc, x, y);
    ReleaseDC(window, dc);
    return colour;
}

COLORREF repaintedPixel(HWND window, int x, int y) {
    // RDW_INVALIDATE marks the whole client area and RDW_UPDATENOW paints it before returning, so
    // the UpdateWindow that follows finds nothing left to paint.
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    return paintedPixel(window, x, y);
}

// saved_ is read before set runs, so the destructor restores the variable as the process had it,
// including being unset.
ScopedEnvironment::ScopedEnvironment(const wchar_t* name, std::optional<std::wstring> value)
    : name_(name), saved_(environmentValue(name)) {
    set(std::move(value));
}

ScopedEnvironment::~ScopedEnvironment() {
    set(saved_);
}

void ScopedEnvironment::set(std::optional<std::wstring> value) {
    // A null value pointer deletes the variable, so nullopt removes it while an empty wstring sets
    // it to empty.
    SetEnvironmentVariableW(name_.c_str(), value ? value->c_str() : nullptr);
}

TestRegistryKey::TestRegistryKey() {
    static std::atomic<int> counter{0};
    // Process id, tick count and a per-process atomic counter keep paths distinct across test
    // processes running in parallel and across keys made in the same tick by one process.
    path_ = L"Software\\RozovizovTests\\" + std::to_wstring(GetCurrentProcessId()) + L"-" +
            std::to_wstring(GetTickCount64()) + L"-" + std::to_wstring(counter++);
}

TestRegistryKey::~TestRegistryKey() {
    // Deletes the key and all its subkeys; the result is not checked, so a key that was never
    // created is no error.
    RegDeleteTreeW(HKEY_CURRENT_USER, path_.c_str());
    // Goes only once no other test's key is left below it.
    RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\RozovizovTests");
}

std::u16string TestRegistryKey::path16() const {
    // Copies each wchar_t into a char16_t unit by unit; both are 16-bit on Windows, so surrogate
    // pairs pass through unchanged.
    return std::u16string(path_.begin(), path_.end());
}

bool TestRegistryKey::exists() const {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, path_.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) {
        return false;
    }
    RegCloseKey(key);
    return true;
}

SavedRegistryValue::SavedRegistryValue(std::wstring subKey, std::wstring name)
    : subKey_(std::move(subKey)), name_(std::move(name)) {
    DWORD size = 0;
    // The first call, with a null buffer, fetches the type and size; the second fills data_ and is
    // trimmed to the size it returned. RRF_NOEXPAND keeps REG_EXPAND_SZ bytes unexpanded for
    // writing back. If either call fails, existed_ stays false and the destructor deletes the
    // value.
    if (RegGetValueW(HKEY_CURRENT_USER, subKey_.c_str(), name_.c_str(), RRF_RT_ANY, &type_, nullptr,
                     &size) == ERROR_SUCCESS) {
        data_.resize(size);
        existed_ =
            RegGetValueW(HKEY_CURRENT_USER, subKey_.c_str(), name_.c_str(),
                         RRF_RT_ANY | RRF_NOEXPAND, &type_, data_.data(), &size) == ERROR_SUCCESS;
        data_.resize(size);
    }
}

SavedRegistryValue::~SavedRegistryValue() {
    // Restores the saved type and bytes, recreating the key if the test deleted it; a value that
    // was absent at construction is deleted instead.
    if (existed_) {
        set(type_, data_);
    } else {
        remove();
    }
}

void SavedRegistryValue::set(DWORD type, const std::vector<BYTE>& data) const {
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, subKey_.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key,
                        nullptr) != ERROR_SUCCESS) {
        return;
    }
    RegSetValueExW(key, name_.c_str(), 0, type, data.data(), static_cast<DWORD>(data.size()));
    RegCloseKey(key);
}

void SavedRegistryValue::setDword(DWORD value) const {
    // Stores the DWORD's in-memory bytes as they are, which on little-endian Windows targets is
    // the layout REG_DWORD expects.
    const auto* bytes = reinterpret_cast<const BYTE*>(&value);
    set(REG_DWORD, std::vector<BYTE>(bytes, bytes + sizeof(value)));
}

void SavedRegistryValue::remove() const {
    RegDeleteKeyValueW(HKEY_CURRENT_USER, subKey_.c_str(), name_.c_str());
}

int threadCount() {
    // The snapshot lists every thread on the system, so each entry is filtered by its owner
    // process id; -1 means the snapshot could not be taken.
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot == INVALID_HANDLE_VALUE) {
        return -1;
    }
    int count = 0;
    THREADENTRY32 entry{};
    // dwSize must be set before Thread32First, or the call fails.
    entry.dwSize = sizeof(entry);
    for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry)) {
        if (entry.th32OwnerProcessID == GetCurrentProcessId()) {
            ++count;
        }
    }
    CloseHandle(snapshot);
    return count;
}

bool waitUntilIdle(const support::ChildProcess& child, std::chrono::milliseconds limit) {
    // started() is checked first, so a child that never started never reaches WaitForInputIdle;
    // only a return of 0 means idle, and WAIT_TIMEOUT or WAIT_FAILED give false.
    return child.started() && WaitForInputIdle(reinterpret_cast<HANDLE>(child.native()),
                                               static_cast<DWORD>(limit.count())) == 0;
}

HWND findWindow(const support::ChildProcess& child, const wchar_t* windowClass) {
    struct Search {
        DWORD id;
        const wchar_t* windowClass;
        HWND found;
    } search{child.id(), windowClass, nullptr};
    // The Search travels through LPARAM, and returning FALSE stops enumeration at the first match,
    // so when several windows match, the first in enumeration order wins.
    EnumWindows(
        [](HWND window, LPARAM parameter) -> BOOL {
            auto* wanted = reinterpret_cast<Search*>(parameter);
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            wchar_t name[256] = {};
            // Class names longer than 255 characters are truncated and so cannot match.
            GetClassNameW(window, name, 256);
            if (owner == wanted->id && lstrcmpW(name, wanted->windowClass) == 0) {
                wanted->found = window;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

RECT placeIn(HWND parent, HWND child) {
    RECT place{};
    GetWindowRect(child, &place);
    // GetWindowRect gives screen coordinates; mapping both corners from the desktop (null) into
    // parent turns them into the parent's client coordinates.
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&place), 2);
    return place;
}

std::wstring windowText(HWND window) {
    // One extra element holds the null that GetWindowTextW writes; the string is then cut to the
    // copied length, which also trims it if the text shrank between the two calls.
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

}  // namespace harness
