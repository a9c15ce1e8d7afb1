/*
 * Gives the app its two shell actions as plain function pointers: one starts a program through the
 * "runas" verb, which asks Windows to run it elevated, and the other opens an address with its
 * default handler.
 */
#include "app/shell_launchers_win32.h"

#include <shellapi.h>
#include "base/wide_text_win32.h"

namespace app {

namespace {

bool runElevated(const std::u16string& program, const std::u16string& parameters) {
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof info;
    info.lpVerb = L"runas";
    info.lpFile = base::wide(program);
    info.lpParameters = parameters.empty() ? nullptr : base::wide(parameters);
    info.nShow = SW_SHOWNORMAL;
    // True only when the shell reports the launch began; declining the elevation prompt makes
    // ShellExecuteExW fail.
    return ShellExecuteExW(&info) != FALSE;
}

void openAddress(HWND owner, const std::u16string& address) {
    ShellExecuteW(owner, L"open", base::wide(address), nullptr, nullptr, SW_SHOWNORMAL);
}

}  // namespace

ShellLaunchers systemLaunchers() {
    return ShellLaunchers{&runElevated, &openAddress};
}

}  // namespace app
