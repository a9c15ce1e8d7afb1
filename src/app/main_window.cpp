#include "app/main_window.h"

#include "base/product.h"
#include "base/wide_text_win32.h"

#include "app/commands.h"
#include "panes/selection_panel_win32.h"
#include "ui/bound_window_win32.h"
#include "ui/window_classes_win32.h"
#include "update/update_worker_win32.h"

namespace app {

MainWindow::MainWindow(settings::SettingsStore& settings, update::UpdateCheck& updates,
                       history::ScanHistory history)
    : settings_(settings), updates_(updates) {
    controller_.setHistory(std::move(history));
}

MainWindow::~MainWindow() {
    *alive_ = false;
    // The panel outlives this window; its rows can no longer be clicked through to it.
    panes::SelectionPanel::instance().onRowClicked = nullptr;
    toolbarBuffer_.release();
    detachScanFromPanes();
    controller_.discardScan();
    if (window_ != nullptr) {
        DestroyWindow(window_);
    }
}

void MainWindow::run(const std::u16string& path) {
    if (create(path)) {
        loop();
    }
}

bool MainWindow::create(const std::u16string& path) {
    ui::registerWindowClass(kMainWindowClass, &ui::boundWindowProcedure<MainWindow>, nullptr);
    // 1400 × 900 physical pixels, whatever the DPI: a first size, not a metric.
    CreateWindowExW(0, kMainWindowClass, base::wide(base::kProductName), WS_OVERLAPPEDWINDOW,
                    CW_USEDEFAULT, CW_USEDEFAULT, 1400, 900, nullptr, nullptr,
                    GetModuleHandleW(nullptr), this);
    if (window_ == nullptr) {
        return false;
    }
    loadIcons();
    buildChrome();
    buildMenu();
    notifier_ = std::make_unique<scan::WindowNotifier>(window_);
    controller_.setNotifier(notifier_.get());
    accelerators_ =
        LoadAcceleratorsW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(kAcceleratorResource));
    applySettings();
    if (startPage_ != nullptr) {
        startPage_->reloadPlaces();
    }
    ShowWindow(window_, SW_SHOW);
    UpdateWindow(window_);
    if (settings_.read(settings::Setting::CheckForUpdates)) {
        update::startUpdateCheck(updates_, window_);
    }
    if (!path.empty()) {
        openScan(path);
    }
    return true;
}

void MainWindow::loop() {
    MSG message{};
    // A modal loop of the system (a menu being tracked, a frame being sized) that runs when the
    // window is destroyed may keep the quit message to itself: the window being gone ends the
    // loop as well, so that the process never lingers without a window.
    while (window_ != nullptr && GetMessageW(&message, nullptr, 0, 0) > 0) {
        processMessage(message);
    }
}

void MainWindow::processMessage(MSG& message) {
    // The Find window takes its own keys first: Del or Backspace typed into its boxes must
    // never reach the accelerators that delete and zoom.
    if (keyForFindWindow(message) || keyForDuplicatesWindow(message)) {
        return;
    }
    if (keyMovesFocus(message)) {
        return;
    }
    // Translated for every window of the thread, so the keys act wherever the focus is; but the
    // measure box's opened list takes its keys itself, or Esc would stop a scan instead of
    // closing the list.
    if (accelerators_ != nullptr && window_ != nullptr && !keyForSettingsWindow(message) &&
        !keyForOpenedMeasureList(message) &&
        TranslateAcceleratorW(window_, accelerators_, &message) != 0) {
        return;
    }
    TranslateMessage(&message);
    DispatchMessageW(&message);
}

void MainWindow::loadIcons() {
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    const struct {
        int width;
        int height;
        WPARAM which;
    } icons[] = {
        {GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), ICON_SMALL},
        {GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON), ICON_BIG},
    };
    for (const auto& icon : icons) {
        const HANDLE image = LoadImageW(instance, MAKEINTRESOURCEW(kIconResource), IMAGE_ICON,
                                        icon.width, icon.height, 0);
        if (image != nullptr) {
            SendMessageW(window_, WM_SETICON, icon.which, reinterpret_cast<LPARAM>(image));
        }
    }
}

}  // namespace app
