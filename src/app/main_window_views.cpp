// Bringing the views up to date: the toolbar's controls, the kind colours, the treemap with its
// space blocks and tooltip, the file list's generation and the status line.

#include "app/main_window.h"

#include "app/treemap_tooltip.h"
#include "scan/status_text.h"
#include "ui/theme_win32.h"

namespace app {

namespace {

void show(HWND control, bool shown) {
    ShowWindow(control, shown ? SW_SHOWNA : SW_HIDE);
}

}  // namespace

void MainWindow::refreshViews(bool fromTimer) {
    if (treemapView_ == nullptr) {
        return;
    }
    if (startPageShown_) {
        for (const HWND control :
             {openButton_, measureBox_, zoomOutButton_, stopButton_, refreshButton_}) {
            show(control, false);
        }
        treemapView_->setNotice({});
        InvalidateRect(window_, nullptr, FALSE);
        keepFocusShown();
        return;
    }
    show(openButton_, true);
    show(measureBox_, true);
    show(refreshButton_, true);
    updateMeasureBox();

    const scan::Scanner* scanner = controller_.scanner();
    if (!settings_.read(settings::Setting::ConsistentKindColours) && scanner != nullptr) {
        kindColours_.rankKinds(scan::kindTotals(scanner->kindTotals(), measure_, false));
    }
    kindPane_->reloadRows();
    // The kinds a search may choose from grow with the scan; a hidden Find window gets them
    // when it is shown.
    if (findWindow_ != nullptr && findWindow_->shown()) {
        updateFindKinds();
    }

    // The blocks follow the drive of this scan and the root as it grows, so they are made anew
    // before every picture.
    treemapView_->options().spaceBlocks = buildSpaceBlocks();
    if (!fromTimer || treemapView_->schedule().claimTimedRebuild(GetTickCount64())) {
        treemapView_->requestPicture();
    }

    fileList_->setGeneration(static_cast<std::int32_t>(controller_.generation()));

    const bool running = controller_.running();
    show(zoomOutButton_, treemapView_->zoomDepth() > 1);
    show(stopButton_, running);
    EnableWindow(refreshButton_, running ? FALSE : TRUE);
    // Stop goes when the scan ends, perhaps with the focus on it.
    keepFocusShown();

    const scan::StatusFacts facts = scan::statusFactsOf(controller_, measure_);
    statusText_ = scan::statusText(facts);
    treemapView_->setNotice(scan::treemapNotice(facts));
    InvalidateRect(window_, nullptr, FALSE);
}

std::vector<treemap::SpaceBlock> MainWindow::buildSpaceBlocks() const {
    if (controller_.scanner() == nullptr) {
        return {};
    }
    treemap::SpaceBlockSwitches switches;
    switches.showFreeSpace = settings_.read(settings::Setting::ShowFreeSpace);
    switches.showOtherSpace = settings_.read(settings::Setting::ShowOtherSpace);
    switches.darkAppearance = ui::palette().dark;
    return treemap::spaceBlocksFor(driveSpaceOf(controller_), switches);
}

bool MainWindow::tooltipText(std::int32_t node, std::int32_t hiddenCount, std::u16string& title,
                             std::u16string& body) const {
    TooltipFacts facts;
    const scan::Scanner* scanner = controller_.scanner();
    facts.store = scanner != nullptr ? &scanner->store() : nullptr;
    facts.space = driveSpaceOf(controller_);
    facts.measure = measure_;
    facts.physicalSizes = settings_.read(settings::Setting::ShowPhysicalFileSize);
    const std::optional<Tooltip> tooltip = treemapTooltip(facts, node, hiddenCount);
    if (!tooltip) {
        return false;
    }
    title = tooltip->title;
    body = tooltip->body;
    return true;
}

}  // namespace app
