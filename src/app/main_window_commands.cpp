/*
 * Routes the main window's messages to its handlers and carries out menu and toolbar commands. The
 * window procedure dispatches Win32 and the program's own scan and update messages. WM_COMMAND ids
 * go to command(), which flips a setting when the id is in the toggle table and otherwise runs the
 * matching action. Commands that would leave the current scan (opening, refreshing everything or
 * one folder, closing) go through leaveThen, which runs the given step only once pending deletions
 * are settled. If the user cancels, or items stay pending, nothing happens.
 */
#include "app/main_window.h"

#include "app/commands.h"
#include "update/update_worker_win32.h"

#include <windowsx.h>

namespace app {

namespace {

// The menu items that switch a setting: each writes the opposite of what it reads, and the
// settings listener then applies it.
struct Toggle {
    // The command id, compared in command() with the low word of WM_COMMAND's wParam; the same
    // table serves menu items and any control sending that id.
    int id;
    settings::Setting setting;
};

// Searched before the switch in command(), so an id listed here never reaches the switch.
constexpr Toggle kToggles[] = {
    {CommandFileKindsPanel, settings::Setting::ShowFileKindStatistics},
    {CommandShowFreeSpace, settings::Setting::ShowFreeSpace},
    {CommandShowOtherSpace, settings::Setting::ShowOtherSpace},
    {CommandShowLogicalSize, settings::Setting::ShowPhysicalFileSize},
    {CommandConsistentKindColours, settings::Setting::ConsistentKindColours},
    {CommandAnimatedZooming, settings::Setting::AnimatedZooming},
    {CommandSplitHorizontally, settings::Setting::SplitHorizontally},
    {CommandSmallFontFiles, settings::Setting::SmallFontFiles},
    {CommandSmallFontKinds, settings::Setting::SmallFontKinds},
};

}  // namespace

// Each handled message returns what its Win32 convention expects (0, or TRUE for a handled cursor
// or owner-drawn item); anything else goes to DefWindowProcW.
LRESULT MainWindow::handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
        case WM_SIZE:
            layout();
            return 0;
        case WM_GETMINMAXINFO:
            // lParam points to the system's MINMAXINFO, which limitTracking fills in place to
            // bound the window's size while it is dragged.
            limitTracking(*reinterpret_cast<MINMAXINFO*>(lParam));
            return 0;
        case WM_PAINT:
            paint();
            return 0;
        case WM_ERASEBKGND:
            // Returning nonzero reports the background as erased, so the default handler never
            // fills it and all drawing is left to paint().
            return 1;
        case WM_CLOSE:
            onClose();
            return 0;
        case WM_SETTINGCHANGE:
            followAppearance();
            return 0;
        case WM_SETCURSOR:
            // wParam is the window under the cursor; when onSetCursor has chosen a cursor, TRUE
            // stops the default handler from setting the class cursor over it.
            if (onSetCursor(reinterpret_cast<HWND>(wParam))) {
                return TRUE;
            }
            return DefWindowProcW(window_, message, wParam, lParam);
        case WM_DRAWITEM:
            // Items drawButton does not draw fall through to the default handler.
            if (drawButton(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam))) {
                return TRUE;
            }
            return DefWindowProcW(window_, message, wParam, lParam);
        case WM_CONTEXTMENU:
            // lParam is passed on unchanged: screen coordinates, or -1,-1 when the menu was asked
            // for from the keyboard.
            onContextMenu(reinterpret_cast<HWND>(wParam), lParam);
            return 0;
        case WM_ACTIVATE:
            onActivate(wParam);
            return 0;
        case WM_SETFOCUS:
            // The frame itself takes no keys: they belong to a pane.
            SetFocus(defaultFocus());
            return 0;
        case WM_COMMAND:
            // The measure box's notifications arrive here too. Only a selection change is acted
            // on; its other notifications are swallowed, not run as commands.
            if (LOWORD(wParam) == ControlMeasureBox) {
                if (HIWORD(wParam) == CBN_SELCHANGE) {
                    onMeasureChanged();
                }
                return 0;
            }
            command(LOWORD(wParam));
            return 0;
        case WM_TIMER:
            // Both timers share this message and are told apart by id; any other id is ignored.
            if (wParam == scan::kProgressTimer) {
                onProgressTick();
            } else if (wParam == kPendingTimer) {
                onPendingTick();
            }
            return 0;
        case WM_INITMENUPOPUP:
            onInitMenuPopup(reinterpret_cast<HMENU>(wParam));
            return 0;
        case WM_MOUSEMOVE:
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
            // GET_X_LPARAM and GET_Y_LPARAM sign-extend, so while the mouse is captured a point
            // left of or above the client area arrives as a negative number.
            onMouse(message, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
            return 0;
        case WM_CAPTURECHANGED:
            // A window that takes the mouse mid-drag (a dialog, say) ends the drag, so the
            // splitter does not stay glued to the mouse.
            if (reinterpret_cast<HWND>(lParam) != window_) {
                layout_.endDrag();
            }
            return 0;
        case WM_DPICHANGED:
            // lParam points to the window rectangle the system suggests for the new DPI.
            onDpiChanged(*reinterpret_cast<const RECT*>(lParam));
            return 0;
        case scan::kScanEndedMessage:
            onScanEnded(static_cast<std::uint32_t>(wParam));
            return 0;
        case update::kUpdateFoundMessage:
            onUpdateFound();
            return 0;
        case update::kUpdateCheckedMessage:
            onUpdateChecked();
            return 0;
        default:
            return DefWindowProcW(window_, message, wParam, lParam);
    }
}

// A toggle writes the opposite of what it reads: if ShowFreeSpace reads true, false is written.
void MainWindow::command(int id) {
    for (const Toggle& toggle : kToggles) {
        if (toggle.id == id) {
            settings_.write(toggle.setting, !settings_.read(toggle.setting));
            return;
        }
    }
    switch (id) {
        case CommandOpen:
        case ControlOpen:
            leaveThen([this] { closeScan(); });
            break;
        case CommandRefreshEverything:
        case ControlRefresh:
            // Pending records point into the scan that this replaces, so they are settled first.
            if (!controller_.running() && !controller_.rootPath().empty()) {
                leaveThen([this] {
                    const std::u16string root = controller_.rootPath();
                    openScan(root);
                });
            }
            break;
        case CommandRefreshFolder:
            // A folder refresh rebuilds rows that pending records may point into.
            if (!controller_.running()) {
                leaveThen([this] { refreshFolder(); });
            }
            break;
        case CommandMoveToRecycleBin:
            moveSelectionToRecycleBin();
            break;
        case CommandStopScanning:
        case ControlStop:
            // The stop button is disabled and relabelled at once, so it cannot be pressed again
            // while the stop takes effect.
            if (controller_.running()) {
                controller_.stopScan();
                EnableWindow(stopButton_, FALSE);
                SetWindowTextW(stopButton_, L"Stopping\u2026");
            }
            break;
        case CommandSettings:
            showSettings();
            break;
        case CommandFind:
            showFind();
            break;
        case CommandDuplicateFiles:
            showDuplicates();
            break;
        case CommandExit:
            // Posting WM_CLOSE rather than destroying sends Exit through onClose, so pending
            // deletions are asked about just as when the window is closed.
            PostMessageW(window_, WM_CLOSE, 0, 0);
            break;
        case CommandCopyPath:
            if (const scan::NodeId focus = focusNode(); focus != scan::kNoNode) {
                copyPath(controller_.scanner()->store().pathOf(focus, u'\\'));
            }
            break;
        case CommandShowInExplorer:
            if (const scan::NodeId focus = focusNode(); focus != scan::kNoNode) {
                showInFileManager(controller_.scanner()->store().pathOf(focus, u'\\'));
            }
            break;
        case CommandZoomIn:
            if (const scan::NodeId focus = focusNode(); focus != scan::kNoNode) {
                const scan::NodeStore& store = controller_.scanner()->store();
                treemapView_->zoomIn(
                    store.hasFlag(focus, scan::FlagFolder) ? focus : store.parent.get(focus));
            }
            break;
        case CommandCollapseAll:
            fileList_->collapseAll();
            break;
        case CommandSelectParent:
            // Node 0 is left alone, so the selection never moves above it.
            if (const scan::NodeId focus = focusNode(); focus != scan::kNoNode && focus != 0) {
                selectNode(controller_.scanner()->store().parent.get(focus));
            }
            break;
        case CommandZoomOut:
        case ControlZoomOut:
            treemapView_->zoomOut();
            break;
        case CommandZoomToTop:
            treemapView_->zoomToTop();
            break;
        case CommandSelectionPanel:
            toggleSelectionPanel();
            break;
        case CommandInformationPanel:
            toggleInformationPanel();
            break;
        case CommandAbout:
            showAbout();
            break;
        case CommandRestartElevated:
            restartElevated();
            break;
        case CommandCheckForUpdates:
            checkForUpdates();
            break;
        default:
            break;
    }
}

// The window is destroyed only inside the continuation. A cancelled question, or items still
// pending, drop the close and the window stays open. Panes are detached before the scan is
// discarded, so none is left holding it.
void MainWindow::onClose() {
    leaveThen([this] {
        detachScanFromPanes();
        controller_.discardScan();
        DestroyWindow(window_);
    });
}

}  // namespace app
