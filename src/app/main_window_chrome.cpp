/*
 * Builds the main window's chrome: the menu bar from constant tables, the owner-drawn toolbar
 * buttons, the child panes, and the painting of the toolbar band and of the gaps between panes.
 * buildChrome creates each child under window_, themes them, and wires callbacks from the treemap,
 * file list and selection panel back into MainWindow. onInitMenuPopup recomputes checks and
 * greying from settings and view state each time a popup opens. Settings changes reach
 * applySettings through a listener guarded by a weak pointer. followAppearance reloads the palette
 * and rethemes every window only when the dark flag flips.
 */
#include "app/main_window.h"

#include "base/unique_gdi_win32.h"

#include "app/commands.h"
#include "base/wide_text_win32.h"
#include "panes/information_panel_win32.h"
#include "panes/selection_panel_win32.h"
#include "scan/volumes.h"
#include "ui/child_control_win32.h"
#include "ui/theme_win32.h"

#include <iterator>
#include <vector>

namespace app {

namespace {

// Metrics at 96 DPI.
// The faces of toolbar buttons that are not pressed, as GDI colour words.
constexpr std::uint32_t kDarkButtonFace = 0x2D2D2D;   // RGB(45, 45, 45)
constexpr std::uint32_t kLightButtonFace = 0xFCFCFC;  // RGB(252, 252, 252)

// GetWindowRect gives screen coordinates; MapWindowPoints from the screen (nullptr) into the
// parent converts both corners, because the RECT is read as two POINTs (left/top, then
// right/bottom), which is why the count is 2. The result is in the parent's client coordinates.
RECT clientRectOf(HWND child, HWND parent) {
    RECT rectangle{};
    GetWindowRect(child, &rectangle);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rectangle), 2);
    return rectangle;
}

// A menu item; id 0 is a separator.
struct MenuItem {
    int id;
    const wchar_t* text;
};

// One top-level menu. The count is filled by std::size in kMenuBar, so it always matches its
// table.
struct Popup {
    const wchar_t* title;
    const MenuItem* items;
    std::size_t count;
};

// After the tab, the text is only shown right-aligned as a shortcut hint; a menu item does not
// register the key itself. The ampersand marks the mnemonic letter, and {0, nullptr} rows become
// separators in buildMenu.
constexpr MenuItem kFileMenu[] = {
    {CommandOpen, L"&Open\u2026\tCtrl+O"},
    {CommandRefreshEverything, L"&Refresh Everything\tCtrl+R"},
    {CommandRefreshFolder, L"Refresh &Folder"},
    {CommandStopScanning, L"&Stop Scanning\tEsc"},
    {0, nullptr},
    {CommandSettings, L"Se&ttings\u2026\tCtrl+,"},
    {0, nullptr},
    {CommandExit, L"E&xit"},
};

constexpr MenuItem kEditMenu[] = {
    {CommandFind, L"&Find\u2026\tCtrl+F"},
    {0, nullptr},
    {CommandCopyPath, L"&Copy Path\tCtrl+C"},
    {CommandShowInExplorer, L"Show in &Explorer"},
    {0, nullptr},
    {CommandMoveToRecycleBin, L"Move to Recycle &Bin\tDel"},
};

constexpr MenuItem kViewMenu[] = {
    {CommandZoomIn, L"Zoom &In\tCtrl++"},
    {CommandZoomOut, L"Zoom &Out\tCtrl+-"},
    {CommandZoomToTop, L"Zoom to &Top"},
    {0, nullptr},
    {CommandCollapseAll, L"&Collapse All Folders"},
    {CommandSelectParent, L"Select &Parent Folder"},
    {0, nullptr},
    {CommandFileKindsPanel, L"File &Kinds Panel"},
    {CommandSelectionPanel, L"&Selection Panel"},
    {CommandInformationPanel, L"&Information Panel"},
    {CommandDuplicateFiles, L"&Duplicate Files\u2026\tCtrl+Shift+D"},
    {0, nullptr},
    {CommandShowFreeSpace, L"Show &Free Space"},
    {CommandShowOtherSpace, L"Show O&ther Space on Drive"},
    {CommandShowLogicalSize, L"Show &Logical Size"},
    {0, nullptr},
    {CommandConsistentKindColours, L"Consistent Kind Colours"},
    {CommandAnimatedZooming, L"Animated Zooming"},
    {CommandSplitHorizontally, L"Split Horizontally"},
    {CommandSmallFontFiles, L"Small Font in File List"},
    {CommandSmallFontKinds, L"Small Font in File Kinds"},
};

constexpr MenuItem kHelpMenu[] = {
    {CommandRestartElevated, L"Restart as &Administrator\u2026"},
    {0, nullptr},
    {CommandCheckForUpdates, L"Check for &Updates\u2026"},
    {CommandAbout, L"&About Rozovizov"},
};

// Read in order, so this order is the left-to-right order on the menu bar.
constexpr Popup kMenuBar[] = {
    {L"&File", kFileMenu, std::size(kFileMenu)},
    {L"&Edit", kEditMenu, std::size(kEditMenu)},
    {L"&View", kViewMenu, std::size(kViewMenu)},
    {L"&Help", kHelpMenu, std::size(kHelpMenu)},
};

}  // namespace

// The kind pane and the file list are created before the theme calls below dereference them
// without a null check; only the pending pane is checked, so it may be absent. applySettings also
// relies on kindPane_ existing whenever treemapView_ does.
void MainWindow::buildChrome() {
    createToolbar();
    createKindPane();
    createTreemapView();
    createPendingPane();
    createFileList();
    createStartPage();
    ui::applyWindowTheme(window_);
    // Every pane with scroll bars follows the appearance from the start, not only after a flip.
    ui::applyWindowTheme(kindPane_->window());
    ui::applyWindowTheme(fileList_->window());
    ui::applyWindowTheme(pendingPane_ != nullptr ? pendingPane_->window() : nullptr);
    ui::applyWindowTheme(measureBox_);
    treemapView_->setColours(&kindColours_);

    // These callbacks capture this; they live in treemapView_, which the window owns, so they stop
    // with it.
    treemapView_->onNodeSelected = [this](scan::NodeId node) { selectNode(node); };
    treemapView_->onZoomChanged = [this] {
        layout();
        refreshViews(false);
    };
    treemapView_->tooltipText = [this](std::int32_t node, std::int32_t hiddenCount,
                                       std::u16string& title, std::u16string& body) {
        return tooltipText(node, hiddenCount, title, body);
    };
    treemapView_->animatedZooming = [this] {
        return settings_.read(settings::Setting::AnimatedZooming);
    };
    // The panel is a single shared instance, so this assignment replaces whatever handler it held
    // before.
    panes::SelectionPanel::instance().onRowClicked = [this](scan::NodeId node) {
        selectNode(node);
    };
    preparePendingDeletes();
    // The settings store can outlive the window. Once alive_ is released, lock() fails and
    // applySettings is skipped instead of running on a destroyed MainWindow.
    settings_.addSettingsListener([this, alive = std::weak_ptr<bool>(alive_)] {
        if (alive.lock()) {
            applySettings();
        }
    });
}

void MainWindow::createToolbar() {
    const HFONT font = ui::uiFont(window_, ui::FontStyle::Regular);
    // BS_OWNERDRAW makes drawButton paint these buttons; the font sent with WM_SETFONT (TRUE asks
    // for a redraw) is the same regular UI font that drawButton draws with.
    const auto button = [this, font](const wchar_t* text, int id) {
        const HWND made = ui::createChildControl(window_, L"BUTTON", text, BS_OWNERDRAW, id);
        SendMessageW(made, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
        return made;
    };
    openButton_ = button(L"Open\u2026", ControlOpen);
    zoomOutButton_ = button(L"Zoom Out", ControlZoomOut);
    stopButton_ = button(L"Stop", ControlStop);
    refreshButton_ = button(L"Refresh", ControlRefresh);

    createMeasureBox(font);
}

void MainWindow::createTreemapView() {
    treemapView_ = std::make_unique<treemap::TreemapView>();
    treemapView_->create(window_, ControlTreemap);
}

void MainWindow::createFileList() {
    fileList_ = std::make_unique<panes::FileListPane>();
    fileList_->create(window_, ControlFileList);
    fileList_->setColours(&kindColours_);
    // The list asks per node for the number it displays, and displayedValue supplies it.
    fileList_->valueOf = [this](scan::NodeId node) { return displayedValue(node); };
    fileList_->onSelectionChanged = [this](scan::NodeId focus) { onListSelection(focus); };
    // The callback captures this and reaches fileList_ through it, so it uses the list as it is
    // when the callback runs.
    fileList_->onCollapseAll = [this] { fileList_->collapseAll(); };
    fileList_->onToggleKinds = [this] { command(CommandFileKindsPanel); };
}

// Separators carry no text; every other item becomes a string item whose id is the command number.
// The bar, once attached by SetMenu, is destroyed with the window.
void MainWindow::buildMenu() {
    const HMENU bar = CreateMenu();
    for (const Popup& popup : kMenuBar) {
        const HMENU menu = CreatePopupMenu();
        for (std::size_t i = 0; i < popup.count; ++i) {
            const MenuItem& item = popup.items[i];
            if (item.id == 0) {
                AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
            } else {
                AppendMenuW(menu, MF_STRING, static_cast<UINT_PTR>(item.id), item.text);
            }
        }
        // For MF_POPUP, the id parameter carries the submenu handle, hence the cast.
        AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(menu), popup.title);
    }
    SetMenu(window_, bar);
}

// Called for whichever popup is opening. With MF_BYCOMMAND, items the popup lacks are simply not
// found, so every check and enable can run for every popup.
void MainWindow::onInitMenuPopup(HMENU popup) {
    const auto check = [popup](int id, bool on) {
        CheckMenuItem(popup, static_cast<UINT>(id),
                      MF_BYCOMMAND | (on ? MF_CHECKED : MF_UNCHECKED));
    };
    const auto enable = [popup](int id, bool on) {
        EnableMenuItem(popup, static_cast<UINT>(id), MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED));
    };
    // A zoom depth of 1 leaves Zoom Out greyed; only a deeper zoom enables it.
    enable(CommandZoomOut, treemapView_ != nullptr && treemapView_->zoomDepth() > 1);
    // Greyed for the root, which is never deleted, and while nothing deletable is chosen.
    enable(CommandMoveToRecycleBin, deletableCount() > 0);
    check(CommandFileKindsPanel, settings_.read(settings::Setting::ShowFileKindStatistics));
    check(CommandSelectionPanel, panes::SelectionPanel::instance().shown());
    check(CommandInformationPanel, panes::InformationPanel::instance().shown());
    check(CommandShowFreeSpace, settings_.read(settings::Setting::ShowFreeSpace));
    check(CommandShowOtherSpace, settings_.read(settings::Setting::ShowOtherSpace));
    // The menu offers logical size, while the setting stores physical size, so the check is
    // inverted.
    check(CommandShowLogicalSize, !settings_.read(settings::Setting::ShowPhysicalFileSize));
    check(CommandConsistentKindColours, settings_.read(settings::Setting::ConsistentKindColours));
    check(CommandAnimatedZooming, settings_.read(settings::Setting::AnimatedZooming));
    check(CommandSplitHorizontally, settings_.read(settings::Setting::SplitHorizontally));
    check(CommandSmallFontFiles, settings_.read(settings::Setting::SmallFontFiles));
    check(CommandSmallFontKinds, settings_.read(settings::Setting::SmallFontKinds));
    // Greyed when the process is already elevated.
    enable(CommandRestartElevated, !scan::isElevated());
}

// Returns early until the window and the treemap exist.
void MainWindow::applySettings() {
    if (window_ == nullptr || treemapView_ == nullptr) {
        return;
    }
    kindColours_.setConsistent(settings_.read(settings::Setting::ConsistentKindColours));
    kindPane_->setUseLogicalSize(!settings_.read(settings::Setting::ShowPhysicalFileSize));
    kindPane_->setSmallFont(settings_.read(settings::Setting::SmallFontKinds));
    if (fileList_ != nullptr) {
        fileList_->setKindsShown(settings_.read(settings::Setting::ShowFileKindStatistics));
        fileList_->setSmallFont(settings_.read(settings::Setting::SmallFontFiles));
    }
    treemap::TreemapOptions& options = treemapView_->options();
    options.useLogicalSize = !settings_.read(settings::Setting::ShowPhysicalFileSize);
    // Rebuilt here because the free-space and other-space settings change which blocks the treemap
    // shows.
    options.spaceBlocks = buildSpaceBlocks();
    if (findWindow_ != nullptr) {
        findWindow_->setMeasure(measure_, settings_.read(settings::Setting::ShowPhysicalFileSize));
    }
    // The picture is requested first, then layout and refreshViews place and refresh the panes
    // with the new options.
    treemapView_->requestPicture();
    layout();
    refreshViews(false);
    // The panels hold the texts they were given; the size setting changes what they say.
    updatePanels(focusNode());
}

void MainWindow::paint() {
    PAINTSTRUCT paintStruct{};
    const HDC dc = BeginPaint(window_, &paintStruct);
    paintToolbarBand(dc);
    if (treemapView_ != nullptr) {
        // What no pane covers (the splitter gaps, and the places of panes that do not exist)
        // is drawn in the line colour.
        RECT client{};
        GetClientRect(window_, &client);
        // The band above toolbarHeight is drawn by paintToolbarBand, so the region starts just
        // below it.
        client.top = ChromeMetrics::at(ui::windowDpi(window_)).toolbarHeight;
        // Starts as the whole area below the band; each visible pane's rectangle is removed with
        // RGN_DIFF. Example: an 800×600 client with a 40-pixel band, fully covered by panes from
        // 40 to 600, leaves an empty region, so FillRgn draws nothing.
        const base::UniqueRegion uncovered(CreateRectRgnIndirect(&client));
        const HWND covering[] = {kindPane_->window(), treemapView_->window(),
                                 fileList_ != nullptr ? fileList_->window() : nullptr,
                                 pendingPane_ != nullptr ? pendingPane_->window() : nullptr,
                                 startPage_ != nullptr ? startPage_->window() : nullptr};
        for (const HWND pane : covering) {
            // Hidden or absent panes are not subtracted, so their place is filled with the line
            // colour.
            if (pane != nullptr && IsWindowVisible(pane)) {
                const RECT covered = clientRectOf(pane, window_);
                const base::UniqueRegion paneRegion(CreateRectRgnIndirect(&covered));
                CombineRgn(uncovered.get(), uncovered.get(), paneRegion.get(), RGN_DIFF);
            }
        }
        FillRgn(dc, uncovered.get(), ui::brushFor(ui::palette().line));
    }
    EndPaint(window_, &paintStruct);
}

// Draws into an offscreen buffer and copies it to the screen in one present call. If the buffer
// cannot be prepared or the measure box does not exist yet, it returns before presenting, and the
// band is not drawn for that paint.
void MainWindow::paintToolbarBand(HDC dc) {
    RECT client{};
    GetClientRect(window_, &client);
    const int width = client.right;
    const int height = ChromeMetrics::at(ui::windowDpi(window_)).toolbarHeight;
    const HDC buffer = toolbarBuffer_.prepare(dc, width, height);
    if (buffer == nullptr || measureBox_ == nullptr) {
        return;
    }
    const ui::Palette& colours = ui::palette();
    const RECT band{0, 0, width, height};
    FillRect(buffer, &band, ui::brushFor(colours.chromeBackground));
    // A one-pixel rule along the band's bottom row, from height - 1 to height.
    const RECT line{0, height - 1, width, height};
    FillRect(buffer, &line, ui::brushFor(colours.line));
    // No status text while the start page is shown.
    if (!startPageShown_) {
        const StatusArea area = statusArea();
        if (area.drawn()) {
            ui::drawLabel(buffer, statusText_, RECT{area.left, area.top, area.right, area.bottom},
                          colours.dimText, ui::uiFont(window_, ui::FontStyle::Regular),
                          DT_END_ELLIPSIS | DT_NOPREFIX | DT_SINGLELINE | DT_VCENTER);
        }
    }
    toolbarBuffer_.present(dc, width, height);
}

// Collects the client rectangles of whichever of the three buttons are visible, converted to left,
// top, width and height; the Open button is not among them. statusAreaOf turns these, the measure
// box, the client width and the DPI into the area for the status text.
StatusArea MainWindow::statusArea() const {
    const auto placeOf = [this](HWND child) {
        const RECT r = clientRectOf(child, window_);
        return PaneRect{r.left, r.top, r.right - r.left, r.bottom - r.top};
    };
    std::vector<PaneRect> shown;
    for (const HWND button : {zoomOutButton_, stopButton_, refreshButton_}) {
        if (button != nullptr && IsWindowVisible(button)) {
            shown.push_back(placeOf(button));
        }
    }
    RECT client{};
    GetClientRect(window_, &client);
    return statusAreaOf(placeOf(measureBox_), shown, client.right, ui::windowDpi(window_));
}

// Turns the minimum client size into a whole-window size, frame and menu included (the TRUE flag),
// for WM_GETMINMAXINFO.
void MainWindow::limitTracking(MINMAXINFO& limits) const {
    const int dpi = ui::windowDpi(window_);
    const ClientSize smallest = minimumClientSize(dpi);
    RECT frame{0, 0, smallest.width, smallest.height};
    const auto style = static_cast<DWORD>(GetWindowLongPtrW(window_, GWL_STYLE));
    const auto extended = static_cast<DWORD>(GetWindowLongPtrW(window_, GWL_EXSTYLE));
    // The frame at the window's own DPI arrived with Windows 10; 8.1 runs at the system's.
    using AdjustForDpi = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);
    // Looked up once per process. When user32 lacks the function, GetProcAddress returns null and
    // the system-DPI call is used instead. The cast goes through void* to turn the returned
    // address into the typed function pointer.
    static const auto adjustForDpi = reinterpret_cast<AdjustForDpi>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"user32.dll"), "AdjustWindowRectExForDpi")));
    if (adjustForDpi != nullptr) {
        adjustForDpi(&frame, style, TRUE, extended, static_cast<UINT>(dpi));
    } else {
        AdjustWindowRectEx(&frame, style, TRUE, extended);
    }
    limits.ptMinTrackSize = {frame.right - frame.left, frame.bottom - frame.top};
}

// Returns false for anything but a button, so the caller can handle other owner-drawn items.
bool MainWindow::drawButton(const DRAWITEMSTRUCT& item) {
    if (item.CtlType != ODT_BUTTON) {
        return false;
    }
    const ui::Palette& colours = ui::palette();
    // GetWindowTextW copies at most 63 characters plus the terminator, so a longer label would be
    // cut off.
    wchar_t text[64] = {};
    GetWindowTextW(item.hwndItem, text, 64);
    // A pressed button is filled with the line colour; otherwise the face follows the dark flag.
    const std::uint32_t face = (item.itemState & ODS_SELECTED) != 0 ? colours.line
                               : colours.dark                       ? kDarkButtonFace
                                                                    : kLightButtonFace;
    FillRect(item.hDC, &item.rcItem, ui::brushFor(face));
    // Focus gets a 2-pixel accent frame instead of the 1-pixel line frame.
    if ((item.itemState & ODS_FOCUS) != 0) {
        ui::drawFrame(item.hDC, item.rcItem, colours.accent, 2);
    } else {
        ui::drawFrame(item.hDC, item.rcItem, colours.line, 1);
    }
    const std::uint32_t ink = (item.itemState & ODS_DISABLED) != 0 ? colours.dimText : colours.text;
    ui::drawLabel(item.hDC, base::fromWide(text), item.rcItem, ink,
                  ui::uiFont(window_, ui::FontStyle::Regular),
                  DT_SINGLELINE | DT_VCENTER | DT_CENTER);
    return true;
}

// Only a change in the dark flag leads to retheming; when the flag is unchanged after the reload,
// it returns without repainting anything.
void MainWindow::followAppearance() {
    const bool wasDark = ui::palette().dark;
    ui::loadPalette();
    if (ui::palette().dark == wasDark) {
        return;
    }
    ui::applyWindowTheme(window_);
    ui::applyWindowTheme(measureBox_);
    // Children and panels are not repainted with the main window.
    for (const HWND pane : {kindPane_ != nullptr ? kindPane_->window() : nullptr,
                            fileList_ != nullptr ? fileList_->window() : nullptr,
                            pendingPane_ != nullptr ? pendingPane_->window() : nullptr,
                            startPage_ != nullptr ? startPage_->window() : nullptr,
                            panes::InformationPanel::instance().window(),
                            panes::SelectionPanel::instance().window()}) {
        if (pane != nullptr) {
            ui::applyWindowTheme(pane);
            // FALSE keeps the background from being erased first, since each pane paints its whole
            // area.
            InvalidateRect(pane, nullptr, FALSE);
        }
    }
    followAppearanceInSettings();
    if (findWindow_ != nullptr) {
        findWindow_->followAppearance();
    }
    if (duplicatesWindow_ != nullptr) {
        duplicatesWindow_->followAppearance();
    }
    if (treemapView_ != nullptr) {
        // The free-space block takes its colour from the appearance.
        treemapView_->options().spaceBlocks = buildSpaceBlocks();
        treemapView_->requestPicture();
    }
    // Passing TRUE erases the background, and paint then redraws the band and the gaps in the new
    // colours.
    InvalidateRect(window_, nullptr, TRUE);
}

}  // namespace app
