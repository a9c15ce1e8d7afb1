/*
 * Offers, at most once per scan, to restart the program as administrator, and does the restart.
 * offerElevation gathers the facts into ElevationFacts and asks shouldOfferElevation before
 * showing a task dialog. Choosing restart calls restartElevated, which launches an elevated copy
 * on the same root and then closes this window the usual way.
 */
#include "app/main_window.h"

#include "base/product.h"

#include "app/elevation.h"
#include "ui/task_dialog_win32.h"
#include "update/running_version_win32.h"

#include <commctrl.h>

namespace app {

namespace {

// Ids of the two command links, compared with the button the dialog reports.
constexpr int kRestartButton = 6;
constexpr int kKeepButton = 7;

}  // namespace

void MainWindow::offerElevation() {
    ElevationFacts facts;
    facts.offeredForThisScan = elevationOffered_;
    facts.offerSetting = settings_.read(settings::Setting::OfferElevation);
    facts.fileTableRefused = controller_.fileTableRefused();
    facts.wholeVolume = controller_.wholeVolume();
    if (!shouldOfferElevation(facts)) {
        return;
    }
    // Set before the dialog, so dismissing it without a choice still counts as the offer for this
    // scan.
    elevationOffered_ = true;

    ui::TaskDialogRequest request;
    request.owner = window_;
    request.title = base::kProductName;
    request.icon = TD_INFORMATION_ICON;
    request.instruction = u"This drive can be scanned much faster";
    request.content =
        u"Running as administrator lets Rozovizov read the drive's file table directly, which "
        u"scans a whole drive in seconds rather than minutes. The figures are the same either "
        u"way.";
    request.verification = u"Don't offer this again";
    request.commandLinks = true;
    request.buttons = {
        {kRestartButton,
         u"Restart as administrator\nThe same folder is scanned again straight away."},
        {kKeepButton, u"Keep the results\nNothing is rescanned."},
    };
    request.defaultButton = kKeepButton;
    const std::optional<ui::TaskDialogAnswer> answer = ui::showTaskDialog(request);
    if (!answer) {
        return;
    }
    // The checkbox is honoured whichever button was chosen.
    if (answer->verified) {
        settings_.write(settings::Setting::OfferElevation, false);
    }
    if (answer->button == kRestartButton) {
        restartElevated();
    }
}

void MainWindow::restartElevated() {
    const std::u16string program = update::programPath();
    // The controller keeps the last root after the results are closed; from the start page the
    // new instance opens on its start page too.
    const std::u16string root = startPageShown_ ? std::u16string() : controller_.rootPath();
    // This instance closes only once the elevated copy was launched: no program path, no launcher,
    // or a refused launch leave it running.
    if (program.empty() || !launchers_.runElevated ||
        !launchers_.runElevated(program, restartParameters(root))) {
        return;
    }
    PostMessageW(window_, WM_CLOSE, 0, 0);
}

}  // namespace app
