/*
 * Shows a task dialog described by a TaskDialogRequest: its UTF-16 texts and buttons are turned
 * into a TASKDIALOGCONFIG, and the dialog function is looked up in the loaded common controls when
 * it is needed. The answer holds the chosen button id and whether the verification box was ticked.
 * It is nullopt when the function cannot be found or the call fails, so callers can fall back.
 */
#include "ui/task_dialog_win32.h"

#include <commctrl.h>
#include "base/wide_text_win32.h"

namespace ui {

namespace {

using TaskDialogIndirectFunction = HRESULT(WINAPI*)(const TASKDIALOGCONFIG*, int*, int*, BOOL*);

// Taken by ordinal from the loaded common controls: only their version 6, which the program's
// manifest asks for, has it, and the older ones must not keep the program from starting.
TaskDialogIndirectFunction taskDialogIndirect() {
    constexpr WORD kOrdinal = 345;
    // The module already in the process comes first; it is loaded only when absent and is never
    // freed here.
    HMODULE controls = GetModuleHandleW(L"comctl32.dll");
    if (controls == nullptr) {
        controls = LoadLibraryW(L"comctl32.dll");
    }
    if (controls == nullptr) {
        return nullptr;
    }
    return reinterpret_cast<TaskDialogIndirectFunction>(
        reinterpret_cast<void*>(GetProcAddress(controls, MAKEINTRESOURCEA(kOrdinal))));
}

// An empty text becomes null, so the dialog leaves that part out rather than showing it empty.
const wchar_t* textOrNull(const std::u16string& text) {
    return text.empty() ? nullptr : base::wide(text);
}

}  // namespace

std::optional<TaskDialogAnswer> showTaskDialog(const TaskDialogRequest& request) {
    const TaskDialogIndirectFunction show = taskDialogIndirect();
    if (show == nullptr) {
        return std::nullopt;
    }
    // `config.pButtons` points into this vector, so it must live until `show` returns.
    std::vector<TASKDIALOG_BUTTON> buttons;
    buttons.reserve(request.buttons.size());
    for (const TaskDialogButton& button : request.buttons) {
        buttons.push_back({button.id, base::wide(button.text)});
    }
    TASKDIALOGCONFIG config{};
    config.cbSize = sizeof config;
    config.hwndParent = request.owner;
    // This lets Esc and the close box cancel the dialog even without a Cancel button.
    config.dwFlags = TDF_ALLOW_DIALOG_CANCELLATION;
    if (request.commandLinks) {
        config.dwFlags |= TDF_USE_COMMAND_LINKS;
    }
    config.dwCommonButtons = (request.closeButton ? TDCBF_CLOSE_BUTTON : 0) |
                             (request.cancelButton ? TDCBF_CANCEL_BUTTON : 0);
    config.pszWindowTitle = textOrNull(request.title);
    config.pszMainIcon = request.icon;
    config.pszMainInstruction = textOrNull(request.instruction);
    config.pszContent = textOrNull(request.content);
    config.pszFooter = textOrNull(request.footer);
    config.pszVerificationText = textOrNull(request.verification);
    config.cButtons = static_cast<UINT>(buttons.size());
    // A zero count with a null array means only the common buttons are shown.
    config.pButtons = buttons.empty() ? nullptr : buttons.data();
    config.nDefaultButton = request.defaultButton;
    int button = 0;
    BOOL verified = FALSE;
    // No radio buttons are offered, so their answer is not asked for. `button` keeps 0 only if the
    // call fails, and that case returns nullopt anyway.
    if (FAILED(show(&config, &button, nullptr, &verified))) {
        return std::nullopt;
    }
    return TaskDialogAnswer{button, verified != FALSE};
}

}  // namespace ui
