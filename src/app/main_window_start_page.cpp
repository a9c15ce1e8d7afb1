// The main window's start page, its folder picker and its settings window.

#include "app/main_window.h"

#include "app/commands.h"
#include "base/wide_text_win32.h"
#include "settings/settings_window_win32.h"
#include "ui/com_pointer_win32.h"
#include "ui/theme_win32.h"

#include <objbase.h>
#include <shobjidl.h>

namespace app {

// Makes the start page and, once its window exists, gives it the icon, the window theme and
// callbacks that send each of its choices back to this window; if creation fails, none of these
// are set.
void MainWindow::createStartPage() {
    startPage_ = std::make_unique<panes::StartPage>();
    if (!startPage_->create(window_, ControlStartPage)) {
        return;
    }
    // 44 pixels at 96 DPI, scaled to the start page's own DPI.
    const int iconSize = ui::scaled(startPage_->window(), 44);
    startPage_->setApplicationIcon(
        static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(kIconResource),
                                      IMAGE_ICON, iconSize, iconSize, LR_DEFAULTCOLOR)));
    ui::applyWindowTheme(startPage_->window());

    startPage_->onOpenPath = [this](const std::u16string& path) { openScan(path); };
    startPage_->onChooseFolder = [this] { chooseFolder(); };
    startPage_->onRestartElevated = [this] { command(CommandRestartElevated); };
    startPage_->onDownload = [this](const std::u16string& address) { openDownload(address); };
}

// Shows the shell's folder picker. Each failed step, including a cancelled dialog, returns
// quietly, and a scan opens only for a non-empty file-system path.
void MainWindow::chooseFolder() {
    ui::ComPointer<IFileOpenDialog> dialog;
    if (FAILED(CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER,
                                IID_IFileOpenDialog, dialog.putVoid()))) {
        return;
    }
    FILEOPENDIALOGOPTIONS options = 0;
    dialog->GetOptions(&options);
    // Keeps the dialog's default options and adds folders only, file-system items only and hidden
    // items shown.
    dialog->SetOptions(options | FOS_PICKFOLDERS | FOS_FORCEFILESYSTEM | FOS_FORCESHOWHIDDEN);
    dialog->SetTitle(L"Choose a folder or drive to scan");
    if (FAILED(dialog->Show(window_))) {
        return;
    }
    ui::ComPointer<IShellItem> chosen;
    if (FAILED(dialog->GetResult(chosen.put()))) {
        return;
    }
    PWSTR name = nullptr;
    std::u16string path;
    // Items without a file-system path fail here, which leaves path empty.
    if (SUCCEEDED(chosen->GetDisplayName(SIGDN_FILESYSPATH, &name)) && name != nullptr) {
        path = base::fromWide(name);
    }
    // CoTaskMemFree accepts null, so this also runs when GetDisplayName failed.
    CoTaskMemFree(name);
    if (!path.empty()) {
        openScan(path);
    }
}

void MainWindow::showSettings() {
    settings::settingsWindow().show(window_, settings_);
}

void MainWindow::followAppearanceInSettings() {
    // The settings window has its own title bar and paints from the palette, which this window
    // has just reloaded.
    const HWND settingsWindow = settings::settingsWindow().window();
    // The window is null until the settings window has first been made.
    if (settingsWindow != nullptr) {
        ui::applyWindowTheme(settingsWindow);
        InvalidateRect(settingsWindow, nullptr, FALSE);
    }
}

bool MainWindow::keyForSettingsWindow(const MSG& message) const {
    // The settings window hides on Esc, which elsewhere stops a scan: the key goes to it
    // untranslated.
    const HWND settingsWindow = settings::settingsWindow().window();
    // True only for an Esc key-down aimed at the settings window or one of its children.
    return settingsWindow != nullptr && message.message == WM_KEYDOWN &&
           message.wParam == VK_ESCAPE &&
           (message.hwnd == settingsWindow || IsChild(settingsWindow, message.hwnd));
}

}  // namespace app
