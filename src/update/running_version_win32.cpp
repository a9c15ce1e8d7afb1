/*
 * Finds the running program's file version for the update check. programPath asks Windows for the
 * executable's full path and grows its buffer until the path fits. runningVersion reads the fixed
 * version resource of that file and turns it into "major.minor.build" text. A failure at any step
 * gives an empty path or the text "0.0.0", so runningVersion never answers an empty string.
 */
#include "update/running_version_win32.h"

#include "base/wide_text_win32.h"

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

namespace update {

std::u16string programPath(std::size_t initialCapacity) {
    // A path in a long-path folder does not fit the classic 260 characters; a cut path would
    // name another file, so the buffer grows until the whole path and its terminator fit.
    constexpr std::size_t kLongest = 32768;
    // A capacity of 0 still gets one character, so the call always has a buffer to write into.
    std::wstring path(std::max<std::size_t>(initialCapacity, 1), L'\0');
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) {
            return {};
        }
        // When the path is cut, the call fills the whole buffer and answers its size. Only a
        // length shorter than the buffer is taken as the complete path.
        if (length < path.size()) {
            return base::fromWide(path.data(), length);
        }
        if (path.size() >= kLongest) {
            return {};
        }
        // The buffer doubles up to kLongest. A start of 260 runs 520, 1040 and so on to 16640,
        // then 32768. A cut at 32768 makes the check above give up.
        path.resize(std::min(path.size() * 2, kLongest));
    }
}

std::u16string runningVersion() {
    const std::u16string fallback = u"0.0.0";
    const std::u16string path = programPath();
    if (path.empty()) {
        return fallback;
    }
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(base::wide(path), &ignored);
    if (size == 0) {
        return fallback;
    }
    std::vector<unsigned char> block(size);
    if (!GetFileVersionInfoW(base::wide(path), 0, size, block.data())) {
        return fallback;
    }
    VS_FIXEDFILEINFO* info = nullptr;
    UINT infoSize = 0;
    if (!VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&info), &infoSize) ||
        info == nullptr || infoSize < sizeof(VS_FIXEDFILEINFO)) {
        return fallback;
    }
    // Only three of the four version words are used: major and minor from the high double word,
    // and the build from the high half of the low one. For example, 0x00020005 and 0x00030000 give
    // "2.5.3".
    const std::string text = std::to_string(HIWORD(info->dwFileVersionMS)) + "." +
                             std::to_string(LOWORD(info->dwFileVersionMS)) + "." +
                             std::to_string(HIWORD(info->dwFileVersionLS));
    // Digits and dots are ASCII, so widening each byte to one UTF-16 unit converts the text
    // exactly.
    return std::u16string(text.begin(), text.end());
}

}  // namespace update
