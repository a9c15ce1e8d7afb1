// Opening a scan, following it to its end and leaving it for the start page.

#include "app/main_window.h"

#include "base/product.h"
#include "base/unique_handle_win32.h"
#include "base/wide_text_win32.h"
#include "scan/folder_walk.h"

#include <thread>

namespace app {

namespace {

// Script support: when ROZOVIZOV_SCAN_END_FILE names a file that does not exist, it is made once
// a scan has ended and the window has been painted, so a script that shows the window can tell
// when to take its picture. A file already there is left alone: the variable must never become
// a way to empty a file of the user's.
void announceScanEnd(HWND window) {
    wchar_t path[MAX_PATH] = {};
    const DWORD length = GetEnvironmentVariableW(L"ROZOVIZOV_SCAN_END_FILE", path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) {
        return;
    }
    RedrawWindow(window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    // Made and closed at once: its existence is the announcement.
    const base::UniqueHandle file(
        CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
}

// A scan lists with all but two hardware threads and commits on one more; on a machine of one
// or two hardware threads that leaves the pictures no core of their own.
bool scanTakesEveryCore() {
    const unsigned hardware = std::thread::hardware_concurrency();
    return scan::listingThreadCount(0, hardware) + 1 >= hardware;
}

}  // namespace

void MainWindow::openScan(const std::u16string& path) {
    clearPanels();
    SetWindowTextW(window_, base::wide(base::kProductName + (u" \u2014 " + path)));
    startPageShown_ = false;
    elevationOffered_ = false;
    treemapView_->setStore(nullptr);
    detachScanFromPanes();
    treemapView_->schedule().resetForScan(scanTakesEveryCore());
    treemapView_->setRecycling(true);
    EnableWindow(stopButton_, TRUE);
    SetWindowTextW(stopButton_, L"Stop");
    controller_.startScan(path);
    kindPane_->setScanner(controller_.scanner());
    treemapView_->setStore(controller_.scanner()->sharedStore());
    if (findWindow_ != nullptr) {
        findWindow_->setStore(controller_.scanner()->sharedStore());
    }
    if (duplicatesWindow_ != nullptr) {
        duplicatesWindow_->setStore(controller_.scanner()->sharedStore());
    }
    // The root row names the root as the rest of the program does, not as it was typed.
    fileList_->attach(&controller_.scanner()->store(), controller_.rootPath());
    layout();
    refreshViews(false);
    giveFocusTo(fileList_->window());
}

void MainWindow::closeScan() {
    if (startPageShown_) {
        return;
    }
    detachScanFromPanes();
    controller_.discardScan();
    // A scan left while it ran never reports its end: the spare picture goes here.
    treemapView_->setRecycling(false);
    treemapView_->setStore(nullptr);
    clearPanels();
    SetWindowTextW(window_, base::wide(base::kProductName));
    startPageShown_ = true;
    if (startPage_ != nullptr) {
        startPage_->reloadPlaces();
    }
    layout();
    refreshViews(false);
    giveFocusTo(defaultFocus());
}

void MainWindow::detachScanFromPanes() {
    // The folders a delete found changed belong to this scan; a later scanner may even take the
    // same address, so the list forgets it here rather than compare pointers later.
    pending_.setScanner(nullptr);
    clearHighlight();
    if (findWindow_ != nullptr) {
        findWindow_->setStore(nullptr);
    }
    if (duplicatesWindow_ != nullptr) {
        duplicatesWindow_->setStore(nullptr);
    }
    if (kindPane_ != nullptr) {
        kindPane_->setScanner(nullptr);
    }
    if (fileList_ != nullptr) {
        fileList_->attach(nullptr, u"");
    }
}

void MainWindow::onProgressTick() {
    if (controller_.running()) {
        controller_.bumpGeneration();
        refreshViews(true);
    }
}

void MainWindow::onScanEnded(std::uint32_t work) {
    if (work != controller_.work() || controller_.running() || controller_.scanner() == nullptr) {
        return;
    }
    // Pictures no longer follow each other closely: the spare one goes.
    treemapView_->setRecycling(false);
    refreshViews(false);
    // A folder read again has new rows; the results that pointed into its old ones go.
    if (findWindow_ != nullptr) {
        findWindow_->dropGoneResults();
    }
    if (duplicatesWindow_ != nullptr) {
        duplicatesWindow_->dropGoneFiles();
    }
    SetWindowTextW(stopButton_, L"Stop");
    EnableWindow(stopButton_, TRUE);
    announceScanEnd(window_);
    offerElevation();
    // A delete that found the disk changed may wait for more than one folder to be read again.
    readFoldersFromDisk();
}

}  // namespace app
