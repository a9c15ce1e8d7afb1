// The Find window: opening it, keeping it on the current scan, and what its results do here.

#include "app/main_window.h"

#include "scan/file_kinds.h"

#include <utility>

namespace app {

void MainWindow::showFind() {
    if (!findWindow_) {
        findWindow_ = std::make_unique<panes::FindWindow>();
        findWindow_->onResultChosen = [this](scan::NodeId node) { selectNode(node); };
        findWindow_->onDeleteResults = [this](const std::vector<scan::NodeId>& nodes) {
            moveToRecycleBin(nodes);
            findWindow_->dropGoneResults();
        };
        findWindow_->onCopy = [this](const std::u16string& text) { copyPath(text); };
        findWindow_->onHighlight = [this](panes::FoundSet found) { highlightFound(found); };
        if (const scan::Scanner* scanner = controller_.scanner()) {
            findWindow_->setStore(scanner->sharedStore());
        }
    }
    findWindow_->setMeasure(measure_, settings_.read(settings::Setting::ShowPhysicalFileSize));
    updateFindKinds();
    // Its place on the screen is kept beside the options, under the program's key.
    findWindow_->show(window_, settings_.key());
}

void MainWindow::highlightFound(const panes::FoundSet& found) {
    if (found) {
        treemapView_->setHighlight([found](scan::NodeId node) { return found->contains(node); });
        kindPane_->setHighlightedKind(std::nullopt);
    } else if (!kindPane_->table().highlighted()) {
        treemapView_->setHighlight(nullptr);
    }
}

void MainWindow::updateFindKinds() {
    if (!findWindow_) {
        return;
    }
    const scan::Scanner* scanner = controller_.scanner();
    std::vector<scan::FileKind> kinds;
    if (scanner != nullptr) {
        // One total per kind that has files.
        for (const scan::KindTotal& total :
             scan::kindTotals(scanner->kindTotals(), scan::MeasureCurrentSize, true)) {
            kinds.push_back(static_cast<scan::FileKind>(total.kind));
        }
    }
    findWindow_->setKinds(kinds);
}

bool MainWindow::keyForFindWindow(MSG& message) {
    return findWindow_ != nullptr && findWindow_->handlesKey(message);
}

}  // namespace app
