/*
 * Runs the start page window. reloadPlaces builds a drive card for each listed volume and a folder
 * card for each known folder that exists, gives each card a shell icon the page owns, and decides
 * whether the elevation banner shows. layoutPage measures the footer text, passes the counts and
 * client size to layoutStartPage, then rebuilds the keyboard stops and keeps the focused one
 * across the rebuild. Mouse, wheel, scroll bar and key messages end in a new scroll offset, a new
 * hover or focus, or a call to activate, which calls the function member for the chosen stop. Each
 * change ends in repaint, which only invalidates, and drawing happens on WM_PAINT.
 */
#include "panes/start_page_win32.h"

#include "base/product.h"
#include "base/wide_text_win32.h"
#include "scan/scanner.h"
#include "scan/volumes.h"
#include "ui/theme_win32.h"

#include <windowsx.h>

#include <knownfolders.h>
#include <objbase.h>
#include <shellapi.h>
#include <shlobj.h>

#include <algorithm>
#include <optional>

namespace panes {

namespace {

// Metrics at 96 DPI: a line of the scroll bar's arrows, and the room kept above or below a stop
// that the keyboard scrolls into view, which holds its focus mark.
constexpr int kScrollLine = 40;
constexpr int kFocusMargin = 8;

// Asks the shell for the item's icon. The caller owns the returned handle and must destroy it, as
// clearCards does. The answer is null when the call fails, and the card then has no icon.
HICON shellIconOf(const std::u16string& path) {
    SHFILEINFOW info{};
    if (SHGetFileInfoW(base::wide(path), 0, &info, sizeof(info), SHGFI_ICON) == 0) {
        return nullptr;
    }
    return info.hIcon;
}

// Answers empty when the folder is unknown on this system or the call fails, and reloadPlaces
// tests for that empty result to leave the place out. The buffer is freed on every path, because
// SHGetKnownFolderPath needs CoTaskMemFree whether or not it succeeds, and CoTaskMemFree accepts
// null.
std::u16string knownFolderPath(const GUID& folder) {
    PWSTR found = nullptr;
    std::u16string path;
    if (SUCCEEDED(SHGetKnownFolderPath(folder, 0, nullptr, &found)) && found != nullptr) {
        path = base::fromWide(found);
    }
    CoTaskMemFree(found);
    return path;
}

// A path whose attributes can't be read counts as no folder, so a missing known folder gets no
// card.
bool isFolder(const std::u16string& path) {
    const DWORD attributes = GetFileAttributesW(base::wide(scan::longPathOf(path)));
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

}  // namespace

// Built on the first call and kept for the life of the process. The pointers refer to the shell's
// FOLDERID constants, which live as long.
const std::vector<KnownPlace>& knownPlaces() {
    static const std::vector<KnownPlace> places{
        {&FOLDERID_Profile, u"Home Folder", u"Everything under your user account"},
        {&FOLDERID_Downloads, u"Downloads", u"Often the fastest win"},
        {&FOLDERID_LocalAppData, u"AppData",
         u"Caches and application data, and usually larger than it looks"},
        {&FOLDERID_Documents, u"Documents", u""},
        {&FOLDERID_ProgramFiles, u"Program Files", u"Installed applications"},
        {&FOLDERID_Windows, u"Windows",
         u"The system itself, including update and component stores"},
    };
    return places;
}

StartPage::~StartPage() {
    // The icons go only after the window, which paints them.
    destroyWindow();
    clearCards();
    if (applicationIcon_ != nullptr) {
        DestroyIcon(applicationIcon_);
    }
}

bool StartPage::create(HWND parent, int id) {
    return createChild(kStartPageClass, WS_VISIBLE | WS_VSCROLL, parent, id);
}

void StartPage::shellOpen(HWND window, const std::u16string& address) {
    ShellExecuteW(window, L"open", base::wide(address), nullptr, nullptr, SW_SHOWNORMAL);
}

LRESULT StartPage::handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_PAINT:
            paint();
            return 0;
        // Reports the background as erased without touching it, which leaves all drawing to
        // WM_PAINT and avoids a flash of the default background.
        case WM_ERASEBKGND:
            return 1;
        case WM_SIZE:
            layoutPage();
            repaint();
            return 0;
        case WM_MOUSEMOVE:
            onMouseMove(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
            return 0;
        case WM_SETCURSOR:
            // The hand shows only inside the client area and over something the hover hit.
            // Everywhere else the default handling chooses the cursor.
            if (LOWORD(lParam) == HTCLIENT && hovered_.anything()) {
                SetCursor(LoadCursorW(nullptr, IDC_HAND));
                return TRUE;
            }
            return DefWindowProcW(window(), message, wParam, lParam);
        case WM_MOUSELEAVE:
            // The pointer left the window, so the hover is forgotten and nothing stays
            // highlighted.
            hovered_ = {};
            repaint();
            return 0;
        case WM_LBUTTONDOWN:
            onClick(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
            return 0;
        case WM_MOUSEWHEEL:
            // The wheel changes only the offset. The layout that scrollTo runs clamps it.
            scrollTo(scrollAfterWheel(layout_.scroll, GET_WHEEL_DELTA_WPARAM(wParam)));
            return 0;
        case WM_VSCROLL:
            onVerticalScroll(LOWORD(wParam));
            return 0;
        case WM_GETDLGCODE:
            // Tells the dialog manager to leave arrows and characters to the page, so arrows reach
            // onKeyDown instead of moving between controls.
            return DLGC_WANTARROWS | DLGC_WANTCHARS;
        case WM_KEYDOWN:
            if (onKeyDown(wParam, lParam)) {
                return 0;
            }
            return DefWindowProcW(window(), message, wParam, lParam);
        default:
            return DefWindowProcW(window(), message, wParam, lParam);
    }
}

void StartPage::repaint() {
    // Never with a null handle, which would repaint every window of the desktop.
    if (window() != nullptr) {
        InvalidateRect(window(), nullptr, FALSE);
    }
}

void StartPage::clearCards() {
    // Each card owns its icon, so every icon is destroyed before the cards are dropped. Both
    // sections end empty.
    for (auto* cards : {&driveCards_, &folderCards_}) {
        for (const PlaceCard& card : *cards) {
            if (card.icon != nullptr) {
                DestroyIcon(card.icon);
            }
        }
        cards->clear();
    }
}

void StartPage::reloadPlaces() {
    // The cards may come back in other places, or not at all: a focused card is followed by its
    // path.
    std::optional<std::u16string> focusedPath;
    // Only a card stop has a path to follow. Any other stop is left for keptFocus to match in
    // layoutPage.
    if (focus_ >= 0 && stops_[static_cast<std::size_t>(focus_)].kind == StopKind::Card) {
        const StartPageStop& stop = stops_[static_cast<std::size_t>(focus_)];
        if (const PlaceCard* focused = card(stop.section, stop.index)) {
            focusedPath = focused->path;
        }
    }
    // The old icons go here, after the focused path has been copied out of its card.
    clearCards();
    const std::vector<scan::VolumeInfo> drives = scan::listDrives();
    for (const scan::VolumeInfo& drive : drives) {
        PlaceCard card;
        card.title = driveTitle(drive.volumeRoot);
        card.description = drive.fileSystem;
        card.path = drive.volumeRoot;
        card.isDrive = true;
        card.total = static_cast<std::int64_t>(drive.totalBytes);
        card.free = static_cast<std::int64_t>(drive.freeBytes);
        card.icon = shellIconOf(card.path);
        driveCards_.push_back(std::move(card));
    }
    for (const KnownPlace& place : knownPlaces()) {
        const std::u16string path = knownFolderPath(*place.folder);
        // A known folder that doesn't resolve, or isn't a folder on this machine, gets no card.
        // The folder section can therefore hold fewer than six.
        if (path.empty() || !isFolder(path)) {
            continue;
        }
        PlaceCard card;
        card.title = place.title;
        card.description = place.description;
        card.path = path;
        card.icon = shellIconOf(path);
        folderCards_.push_back(std::move(card));
    }
    // Shows only when at least one drive is NTFS and the process isn't already elevated. With no
    // drives it stays hidden.
    elevationBanner_ =
        std::any_of(drives.begin(), drives.end(), [](const auto& drive) { return drive.isNtfs; }) &&
        !scan::isElevated();
    // The old hover named cards by index, and those indexes may now point at other cards.
    hovered_ = {};
    if (focusedPath) {
        // The old stop is rewritten to the card's new section and index before layoutPage rebuilds
        // the stops, so keptFocus gets it as the stop to find. For example, Downloads at folder
        // index 1 becomes section 1, index 0 when Home no longer resolves. When the path is gone,
        // both fields stay -1. When a path appears twice, the last match wins.
        StartPageStop& focused = stops_[static_cast<std::size_t>(focus_)];
        focused.section = -1;
        focused.index = -1;
        for (int section = 0; section < 2; ++section) {
            const auto& cards = section == 0 ? driveCards_ : folderCards_;
            for (std::size_t i = 0; i < cards.size(); ++i) {
                if (cards[i].path == *focusedPath) {
                    focused.section = section;
                    focused.index = static_cast<int>(i);
                }
            }
        }
    }
    layoutPage();
    repaint();
}

// Whether the banner shows is an input to the layout, so the page is laid out again at once. An
// empty notice hides the banner.
void StartPage::setUpdateBanner(std::u16string notice, std::u16string downloadAddress) {
    updateNotice_ = std::move(notice);
    downloadAddress_ = std::move(downloadAddress);
    layoutPage();
    repaint();
}

void StartPage::setApplicationIcon(HICON icon) {
    // Setting the same handle again keeps it. A different earlier icon is destroyed, because the
    // page owns what it was given.
    if (applicationIcon_ != nullptr && applicationIcon_ != icon) {
        DestroyIcon(applicationIcon_);
    }
    applicationIcon_ = icon;
    repaint();
}

const PlaceCard* StartPage::cardOf(const PlacedItem& item) const {
    return item.heading ? nullptr : card(item.section, item.card);
}

// Section 0 is the drives and any other section is the folders. An index out of range answers
// null, so a stale stop finds no card instead of reading past the vector.
const PlaceCard* StartPage::card(int section, int index) const {
    const auto& cards = section == 0 ? driveCards_ : folderCards_;
    if (index < 0 || static_cast<std::size_t>(index) >= cards.size()) {
        return nullptr;
    }
    return &cards[static_cast<std::size_t>(index)];
}

void StartPage::layoutPage() {
    // Needs the client size and DPI, so nothing is done before the window exists.
    if (window() == nullptr) {
        return;
    }
    RECT client{};
    GetClientRect(window(), &client);
    StartPageLayoutInput input;
    input.clientWidth = client.right;
    input.clientHeight = client.bottom;
    input.dpi = ui::windowDpi(window());
    input.driveCount = static_cast<int>(driveCards_.size());
    input.folderCount = static_cast<int>(folderCards_.size());
    input.updateBanner = !updateNotice_.empty();
    input.elevationBanner = elevationBanner_;
    // The current offset goes in so the layout can clamp it against the new content height.
    input.scroll = layout_.scroll;

    {
        // Footer texts are measured in the small UI font for this window's DPI.
        const ui::TextMeasure small(window(), ui::uiFont(window(), ui::FontStyle::Small));
        input.builtByWidth = small.width(kBuiltBy);
        input.makerWidth = small.width(kMakerName);
        input.separatorWidth = small.width(kFooterSeparator);
        input.hostWidth = small.width(base::kProductHost);
        input.footerHeight = small.lineHeight();
    }

    layout_ = layoutStartPage(input);
    // The focused stop is copied before stops_ is replaced, and keptFocus then looks for it among
    // the new stops, given the old index as well.
    const StartPageStop focused =
        focus_ >= 0 ? stops_[static_cast<std::size_t>(focus_)] : StartPageStop{};
    stops_ = startPageStops(layout_);
    focus_ = keptFocus(stops_, focused, focus_);

    // The maximum passed is the content's last pixel row, so 899 for content 900 tall. A content
    // height under 2 passes 0 and never a negative maximum.
    setScrollBar(SB_VERT, layout_.contentHeight >= 2 ? layout_.contentHeight - 1 : 0, client.bottom,
                 layout_.scroll);
}

void StartPage::scrollTo(int offset) {
    // Any offset is accepted, even one out of range, because the layout that follows clamps it.
    layout_.scroll = offset;
    layoutPage();
    repaint();
}

void StartPage::onVerticalScroll(int code) {
    RECT client{};
    GetClientRect(window(), &client);
    // The scroll bar code becomes a new offset, using a line scaled for the window's DPI and the
    // client height as the page.
    scrollTo(static_cast<int>(scrolledPosition(SB_VERT, code, layout_.scroll,
                                               ui::scaled(window(), kScrollLine), client.bottom)));
}

void StartPage::onMouseMove(int x, int y) {
    const StartPageHit hit = hitStartPage(layout_, x, y);
    // While the pointer stays over the same thing, nothing is done. Repainting and tracking run
    // only when the hover changes.
    if (hit == hovered_) {
        return;
    }
    hovered_ = hit;
    SetCursor(LoadCursorW(nullptr, hit.anything() ? IDC_HAND : IDC_ARROW));
    // Each change asks for WM_MOUSELEAVE again, so the hover is cleared once the pointer leaves
    // the window.
    TRACKMOUSEEVENT track{sizeof(track), TME_LEAVE, window(), 0};
    TrackMouseEvent(&track);
    repaint();
}

void StartPage::onClick(int x, int y) {
    // A click chooses with the mouse: the mark stays hidden until the keyboard is used again.
    focusCues_ = false;
    // The page takes the keyboard focus on a click, so keys act on it afterwards.
    SetFocus(window());
    const int index = stopAt(stops_, layout_, x, y);
    // A click off every stop leaves the focus where it was.
    if (index >= 0) {
        focus_ = index;
    }
    repaint();
    if (index >= 0) {
        activate(index);
    }
}

bool StartPage::onKeyDown(WPARAM key, LPARAM flags) {
    // Each move shows the mark and scrolls the new stop into view. A move that finds no stop
    // answers -1 and clears the focus.
    const auto move = [this](FocusMove how) { focusFromKeyboard(moveFocus(stops_, focus_, how)); };
    switch (key) {
        case VK_LEFT:
            move(FocusMove::Left);
            return true;
        case VK_RIGHT:
            move(FocusMove::Right);
            return true;
        case VK_UP:
            move(FocusMove::Up);
            return true;
        case VK_DOWN:
            move(FocusMove::Down);
            return true;
        case VK_HOME:
            move(FocusMove::First);
            return true;
        case VK_END:
            move(FocusMove::Last);
            return true;
        case VK_RETURN:
        case VK_SPACE:
            // A held key repeats: one press opens one thing.
            if ((flags & (1 << 30)) == 0 && focus_ >= 0) {
                activate(focus_);
            }
            return true;
        default:
            return false;
    }
}

bool StartPage::stepFocus(bool forward) {
    const int next = moveFocus(stops_, focus_, forward ? FocusMove::Next : FocusMove::Previous);
    // Answers false when no stop lies that way or the move stays put, which tells the caller the
    // page has nothing further in that direction.
    if (next < 0 || next == focus_) {
        return false;
    }
    focusFromKeyboard(next);
    return true;
}

void StartPage::enterFocus(bool forward) {
    // Starts as if no stop were focused, so forward lands on the first stop and backward on the
    // last.
    focusFromKeyboard(moveFocus(stops_, -1, forward ? FocusMove::First : FocusMove::Last));
}

bool StartPage::focusMarkShown() const {
    // The window must also hold the keyboard focus, so the mark hides while another window has it.
    return focusCues_ && focus_ >= 0 && window() != nullptr && GetFocus() == window();
}

void StartPage::focusFromKeyboard(int index) {
    focus_ = index;
    focusCues_ = true;
    // An index of -1 clears the focus without scrolling. Otherwise the offset is set so the stop's
    // rectangle plus the scaled margin fits in the client height, and layoutPage then clamps the
    // offset and rebuilds the stops.
    if (index >= 0) {
        RECT client{};
        GetClientRect(window(), &client);
        layout_.scroll =
            scrollToShow(stops_[static_cast<std::size_t>(index)].rect,
                         ui::scaled(window(), kFocusMargin), layout_.scroll, client.bottom);
        layoutPage();
    }
    repaint();
}

void StartPage::activate(int index) {
    // A copy: what the stop starts may lay the page out again, or reload it.
    const StartPageStop stop = stops_[static_cast<std::size_t>(index)];
    switch (stop.kind) {
        case StopKind::Link:
            if (openAddress) {
                // Link 0 opens the maker's address, and any other link opens the product's.
                openAddress(window(), stop.index == 0 ? kMakerAddress : base::kProductAddress);
            }
            break;
        case StopKind::ChooseButton:
            if (onChooseFolder) {
                onChooseFolder();
            }
            break;
        case StopKind::ElevationButton:
            if (onRestartElevated) {
                onRestartElevated();
            }
            break;
        case StopKind::DownloadButton:
            if (onDownload) {
                onDownload(downloadAddress_);
            }
            break;
        case StopKind::Card:
            // A card stop whose card no longer exists does nothing.
            if (const PlaceCard* chosen = card(stop.section, stop.index); chosen && onOpenPath) {
                // A copy: the callback opens a scan, and nothing promises the cards outlive it.
                const std::u16string path = chosen->path;
                onOpenPath(path);
            }
            break;
    }
}

}  // namespace panes
