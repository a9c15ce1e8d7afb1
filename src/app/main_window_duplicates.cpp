// The Duplicate Files window: opening it, keeping it on the current scan, and what its copies do
// here.

#include "app/main_window.h"

#include <memory>
#include <unordered_set>

namespace app {

void MainWindow::showDuplicates() {
    if (!duplicatesWindow_) {
        duplicatesWindow_ = std::make_unique<panes::DuplicatesWindow>();
        // Files are compared only while nothing adds to the scan or takes from it.
        duplicatesWindow_->canCompare = [this] {
            return controller_.scanner() != nullptr && !controller_.running();
        };
        duplicatesWindow_->onFilesChosen = [this](const std::vector<scan::NodeId>& files,
                                                  scan::NodeId shown) {
            showDuplicateFiles(files, shown);
        };
        duplicatesWindow_->onDeleteFiles = [this](const std::vector<scan::NodeId>& files) {
            moveToRecycleBin(files);
        };
        duplicatesWindow_->onCopy = [this](const std::u16string& text) { copyPath(text); };
        if (const scan::Scanner* scanner = controller_.scanner()) {
            duplicatesWindow_->setStore(scanner->sharedStore());
        }
    }
    duplicatesWindow_->show(window_, settings_.key());
}

void MainWindow::showDuplicateFiles(const std::vector<scan::NodeId>& files, scan::NodeId shown) {
    if (files.empty() || controller_.scanner() == nullptr) {
        clearHighlight();
        return;
    }
    // The same highlight as the Find window's results, which give way to it.
    highlightFound(
        std::make_shared<const std::unordered_set<scan::NodeId>>(files.begin(), files.end()));
    if (findWindow_ != nullptr) {
        findWindow_->uncheckHighlight();
    }
    if (shown != scan::kNoNode) {
        selectNode(shown);
    }
}

bool MainWindow::keyForDuplicatesWindow(MSG& message) {
    return duplicatesWindow_ != nullptr && duplicatesWindow_->handlesKey(message);
}

}  // namespace app
