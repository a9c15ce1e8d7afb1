#include "app/main_window.h"

#include "app/commands.h"
#include "base/formats.h"
#include "panes/information_panel_win32.h"
#include "panes/selection_panel_win32.h"
#include "ui/theme_win32.h"

namespace app {

namespace {

struct ToolWindow {
    const wchar_t* windowClass;
    const wchar_t* title;
    int width;  // the window's size in pixels, whatever the DPI: a first size, not a metric
    int height;
};

constexpr ToolWindow kSelectionWindow{panes::kSelectionPanelClass, L"Selection", 440, 320};
constexpr ToolWindow kInformationWindow{panes::kInformationPanelClass, L"Information", 460, 360};

// Hides a shown panel; otherwise makes its window the first time and shows it. True when the
// panel is shown now.
template <typename Panel>
bool togglePanel(Panel& panel, HWND owner, const ToolWindow& tool) {
    if (panel.shown()) {
        ShowWindow(panel.window(), SW_HIDE);
        return false;
    }
    if (!panel.create(owner, tool.windowClass, tool.title, tool.width, tool.height)) {
        return false;
    }
    ShowWindow(panel.window(), SW_SHOW);
    return true;
}

}  // namespace

void MainWindow::createKindPane() {
    kindPane_ = std::make_unique<panes::KindPane>();
    kindPane_->create(window_, ControlKindsPane);
    kindPane_->setColours(&kindColours_);
    kindPane_->onKindClicked = [this](scan::FileKind kind) { toggleKindHighlight(kind); };
}

void MainWindow::toggleKindHighlight(scan::FileKind kind) {
    const scan::Scanner* scanner = controller_.scanner();
    if (scanner == nullptr || kindPane_->table().highlighted() == kind) {
        clearHighlight();
        return;
    }
    // The highlight holds the store, so it may outlive neither more nor less than the picture.
    treemapView_->setHighlight([store = scanner->sharedStore(), kind](scan::NodeId node) {
        return !store->hasFlag(node, scan::FlagFolder) && store->kind.get(node) == kind;
    });
    kindPane_->setHighlightedKind(kind);
    if (findWindow_ != nullptr) {
        findWindow_->uncheckHighlight();
    }
}

void MainWindow::clearHighlight() {
    if (treemapView_ != nullptr) {
        treemapView_->setHighlight(nullptr);
    }
    if (kindPane_ != nullptr) {
        kindPane_->setHighlightedKind(std::nullopt);
    }
}

void MainWindow::toggleSelectionPanel() {
    if (togglePanel(panes::SelectionPanel::instance(), window_, kSelectionWindow)) {
        updatePanels(focusNode());
    }
}

void MainWindow::toggleInformationPanel() {
    if (togglePanel(panes::InformationPanel::instance(), window_, kInformationWindow)) {
        updatePanels(focusNode());
    }
}

void MainWindow::clearPanels() {
    panes::InformationPanel::instance().clearPanel();
    panes::SelectionPanel::instance().clearPanel();
}

void MainWindow::updatePanels(scan::NodeId node) {
    const scan::Scanner* scanner = controller_.scanner();
    if (scanner == nullptr || node >= scanner->store().publishedCount()) {
        return;
    }
    const scan::NodeStore& store = scanner->store();
    panes::InformationPanel& information = panes::InformationPanel::instance();
    if (information.shown()) {
        information.showNode(store, node, base::sizeText(displayedValue(node)));
    }
    panes::SelectionPanel& selection = panes::SelectionPanel::instance();
    if (selection.shown()) {
        selection.showNode(
            store, node, [this](scan::NodeId row) { return base::sizeText(displayedValue(row)); });
    }
}

void MainWindow::selectNode(scan::NodeId node) {
    // The list shows the choice, opening its folders, and its selection notice brings the treemap
    // and the panels along; when the list's selection stays as it was, they are told here.
    if (node == scan::kNoNode && fileList_ != nullptr && fileList_->clearSelection()) {
        return;
    }
    if (fileList_ != nullptr && fileList_->reveal(node)) {
        return;
    }
    treemapView_->setSelectedNode(node);
    updatePanels(node);
}

std::int64_t MainWindow::displayedValue(scan::NodeId node) const {
    const scan::Scanner* scanner = controller_.scanner();
    if (scanner == nullptr || node >= scanner->store().publishedCount()) {
        return 0;
    }
    return scan::measureValue(scanner->store(), node, measure_,
                              settings_.read(settings::Setting::ShowPhysicalFileSize));
}

}  // namespace app
