/*
 * Runs the Duplicate Files tool window. It has an owner-data list view over a DuplicateRows, and
 * start() launches a DuplicateFinder whose end callback stores its Findings in a shared Inbox
 * under a mutex and posts kFinishedMessage. handleOther routes that message to onFinished, which
 * takes the findings, stops the run and loads the rows. A timer polls the finder's progress every
 * 100 ms while it runs. status_ holds a message that, when set, replaces the totals updateStatus
 * would otherwise build. Clicks, keys and buttons reach the rows through onNotify and onCommand.
 */
#include "panes/duplicates_window_win32.h"

#include "base/formats.h"
#include "base/text.h"
#include "base/wide_text_win32.h"
#include "find/filter_values.h"
#include "panes/file_facts_win32.h"
#include "scan/volumes.h"
#include "ui/child_control_win32.h"
#include "ui/drawing_win32.h"
#include "ui/theme_win32.h"

#include <commctrl.h>

#include <algorithm>
#include <utility>

namespace panes {

namespace {

// Control IDs start at 100 and rise by one each; onCommand and onNotify match on them.
enum ControlId : int {
    IdRun = 100,
    IdMinimum,
    IdProgress,
    IdStatus,
    IdKeep,
    IdSelect,
    IdList,
};

// The finder's end waits in the inbox until the window takes it.
constexpr UINT kFinishedMessage = WM_APP + 41;
// The timer ID that handleOther checks; it is set in start() and killed in stop().
constexpr UINT_PTR kProgressTimer = 1;
constexpr UINT kProgressMilliseconds = 100;

// Metrics at 96 DPI.
constexpr int kMargin = 10;
// Each metric passes through ui::scaled for the window's DPI before use.
constexpr int kGap = 8;
constexpr int kRow = 24;
constexpr int kRunWidth = 130;
constexpr int kLabelWidth = 84;
constexpr int kBoxWidth = 110;
constexpr int kKeepWidth = 240;
constexpr int kSelectWidth = 140;
constexpr int kProgressWidth = 200;
// A click whose x, in list coordinates, is left of this width (scaled) lands on a group's chevron
// and toggles it.
constexpr int kArrowWidth = 22;
// The first and least sizes are given to ToolWindow in the constructor.
constexpr int kFirstWidth = 760;
constexpr int kFirstHeight = 560;
constexpr int kLeastWidth = 560;
constexpr int kLeastHeight = 360;

// The registry value names under which ToolWindow keeps the window's place.
constexpr ui::PlacementNames kPlacementNames{
    {L"DuplicatesLeft", L"DuplicatesTop", L"DuplicatesWidth", L"DuplicatesHeight"}};

// The rules in the order the Keep box offers them.
constexpr duplicates::KeepRule kRules[] = {
    duplicates::KeepRule::Oldest, duplicates::KeepRule::Newest, duplicates::KeepRule::ShortestPath};
// Must stay in the same order and length as kRules: onCommand indexes kRules by the Keep box's
// selection, clamped to 0..2.
constexpr const wchar_t* kRuleNames[] = {L"The oldest copy", L"The newest copy",
                                         L"The copy with the shortest path"};

// The base formatters take signed counts, so unsigned totals go through this one cast.
std::int64_t signedCount(std::uint64_t count) {
    return static_cast<std::int64_t>(count);
}

}  // namespace

// Shared between this window and the finder's callback. The callback holds its own shared_ptr, and
// each run gets a fresh Inbox, so a finished message left from an earlier run finds no findings
// here.
struct DuplicatesWindow::Inbox {
    std::mutex lock;
    std::optional<duplicates::Findings> findings;
    HWND window = nullptr;
};

// Stopping first joins the finder before the window and its controls go.
DuplicatesWindow::~DuplicatesWindow() {
    stop();
    destroyWindow();
}

DuplicatesWindow::DuplicatesWindow()
    : ToolWindow({kDuplicatesWindowClass,
                  L"Duplicate Files",
                  {kFirstWidth, kFirstHeight},
                  {kLeastWidth, kLeastHeight},
                  kPlacementNames,
                  IdRun}) {}

// The list takes the keyboard only when it has rows; otherwise the run button does.
void DuplicatesWindow::takeFocus() {
    SetFocus(rows_.size() > 0 ? list_ : runButton_);
}

// Stops the comparison and forgets the control handles, so that layout(), showRows() and
// updateStatus() see null and skip them.
void DuplicatesWindow::windowGone() {
    stop();
    runButton_ = minimum_ = progress_ = statusLine_ = keep_ = selectButton_ = list_ = nullptr;
}

void DuplicatesWindow::createControls() {
    runButton_ = makeControl(L"BUTTON", L"Find Duplicates", WS_TABSTOP | BS_DEFPUSHBUTTON, IdRun);
    minimumLabel_ = makeLabel(L"Smallest file");
    minimum_ = makeControl(L"EDIT", L"", WS_TABSTOP | ES_AUTOHSCROLL, IdMinimum, WS_EX_CLIENTEDGE);
    // The cue text matches what an empty box means: minimumFromBox treats empty as 1.
    SendMessageW(minimum_, EM_SETCUEBANNER, TRUE, reinterpret_cast<LPARAM>(L"1 byte"));
    progress_ = ui::createChildControl(window(), PROGRESS_CLASSW, L"", 0, IdProgress);
    // A range of 0..1000, so showProgress sets the position in thousandths of the bytes to read.
    SendMessageW(progress_, PBM_SETRANGE32, 0, 1000);
    statusLine_ = makeControl(L"STATIC", L"",
                              SS_LEFT | SS_CENTERIMAGE | SS_NOPREFIX | SS_ENDELLIPSIS, IdStatus);
    keepLabel_ = makeLabel(L"Keep");
    keep_ = makeControl(L"COMBOBOX", L"", WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, IdKeep);
    for (const wchar_t* name : kRuleNames) {
        SendMessageW(keep_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    }
    // The first rule, the oldest copy, is chosen by default.
    SendMessageW(keep_, CB_SETCURSEL, 0, 0);
    selectButton_ = makeControl(L"BUTTON", L"Select Duplicates", WS_TABSTOP, IdSelect);
    list_ =
        makeControl(WC_LISTVIEWW, L"", WS_TABSTOP | LVS_REPORT | LVS_OWNERDATA | LVS_SHOWSELALWAYS,
                    IdList, WS_EX_CLIENTEDGE);
    // LVS_OWNERDATA means the list holds only a row count; text comes from LVN_GETDISPINFOW in
    // onNotify.
    ListView_SetExtendedListViewStyle(list_, LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER);
    const struct {
        const wchar_t* caption;
        int width;
        int format;
    } columns[] = {{L"Copies", 440, LVCFMT_LEFT},
                   {L"Size", 110, LVCFMT_RIGHT},
                   {L"Modified", 140, LVCFMT_LEFT}};
    for (int i = 0; i < 3; ++i) {
        LVCOLUMNW column{};
        column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
        column.pszText = const_cast<wchar_t*>(columns[i].caption);
        // Column widths are scaled once, at creation.
        column.cx = ui::scaled(window(), columns[i].width);
        column.fmt = columns[i].format;
        ListView_InsertColumn(list_, i, &column);
    }
}

void DuplicatesWindow::themeControls() {
    for (const HWND control : {runButton_, selectButton_, keep_, progress_}) {
        ui::applyWindowTheme(control);
    }
    colourList(list_);
}

void DuplicatesWindow::layout() {
    // layout can run before createControls has made the list, so it does nothing until then.
    if (window() == nullptr || list_ == nullptr) {
        return;
    }
    RECT client{};
    GetClientRect(window(), &client);
    const auto s = [this](int length) { return ui::scaled(window(), length); };
    const int margin = s(kMargin);
    const int gap = s(kGap);
    const int row = s(kRow);
    const int right = client.right - margin;
    // Sizes are clamped at 0, so a window narrower than the margins gives empty controls instead
    // of negative sizes.
    const auto place = [](HWND control, int x, int y, int width, int height) {
        MoveWindow(control, x, y, std::max(width, 0), std::max(height, 0), TRUE);
    };
    int y = margin;
    int x = margin;
    place(runButton_, x, y, s(kRunWidth), row);
    x += s(kRunWidth) + 2 * gap;
    place(minimumLabel_, x, y, s(kLabelWidth), row);
    place(minimum_, x + s(kLabelWidth), y, s(kBoxWidth), row);
    // The progress bar sits at the right edge, half a row tall and centred on the first row by the
    // quarter-row offset.
    place(progress_, right - s(kProgressWidth), y + row / 4, s(kProgressWidth), row / 2);

    y += row + gap;
    place(statusLine_, margin, y, right - margin, row);

    y += row + gap;
    x = margin;
    place(keepLabel_, x, y, s(44), row);
    // A drop-down-list combo box's height includes its open list, hence 120 instead of a row.
    place(keep_, x + s(44), y, s(kKeepWidth), s(120));
    place(selectButton_, x + s(44) + s(kKeepWidth) + gap, y, s(kSelectWidth), row);

    y += row + gap;
    // The list fills whatever height is left below the third row.
    place(list_, margin, y, right - margin, client.bottom - margin - y);
}

void DuplicatesWindow::setStore(std::shared_ptr<const scan::NodeStore> store) {
    // Stops any comparison of the previous store; attach() then empties the rows, and compared_
    // returns the status line to its introduction.
    stop();
    store_ = std::move(store);
    rows_.attach(store_.get());
    compared_ = false;
    status_.clear();
    showRows();
    updateStatus();
}

std::optional<std::uint64_t> DuplicatesWindow::minimumFromBox() {
    std::u16string text = controlText(minimum_);
    // When the text is all spaces, find_first_not_of gives npos, and the min with size() erases
    // everything, so blanks count as empty.
    text.erase(0, std::min(text.find_first_not_of(u" \t"), text.size()));
    if (text.empty()) {
        // An empty box means files of every length from 1 byte.
        return 1;
    }
    const std::optional<std::uint64_t> size = find::parseSize(base::toUtf8(text));
    // On failure the reason goes into status_ and nullopt tells start() not to run.
    if (!size) {
        status_ = u"Smallest file: \u201C" + text +
                  u"\u201D is not a size (for example 700k, 1.5 GB or 2 GiB).";
    }
    return size;
}

void DuplicatesWindow::start() {
    if (window() == nullptr) {
        return;
    }
    stop();
    status_.clear();
    // The checks run in order and only the first failing one sets status_. An unset canCompare
    // allows the run.
    if (!store_) {
        status_ = u"Open a drive or folder first: the files of a scan are compared.";
    } else if (canCompare && !canCompare()) {
        status_ = u"The scan is still running: files are compared once it has ended.";
    }
    // The box is read only when nothing blocked the run, so a size error never hides a missing
    // store.
    const std::optional<std::uint64_t> minimum = status_.empty() ? minimumFromBox() : std::nullopt;
    if (!minimum) {
        updateStatus();
        return;
    }
    // The old rows, selection and chosen files go before the run, and onFilesChosen gets an empty
    // list with kNoNode.
    rows_.clear();
    ListView_SetItemState(list_, -1, 0, LVIS_SELECTED | LVIS_FOCUSED);
    showRows();
    if (onFilesChosen) {
        onFilesChosen({}, scan::kNoNode);
    }
    inbox_ = std::make_shared<Inbox>();
    inbox_->window = window();
    duplicates::FinderOptions options;
    options.minSize = *minimum;
    // The callback runs on the finder's side. It only stores the findings under the lock and posts
    // a message, leaving the list to the UI thread.
    finder_ = std::make_unique<duplicates::DuplicateFinder>(
        store_, options, [inbox = inbox_](duplicates::Findings&& findings) {
            const std::lock_guard<std::mutex> hold(inbox->lock);
            inbox->findings = std::move(findings);
            PostMessageW(inbox->window, kFinishedMessage, 0, 0);
        });
    // From here running() is true, so the same button stops the run via onCommand.
    SetWindowTextW(runButton_, L"Stop");
    ShowWindow(progress_, SW_SHOW);
    SetTimer(window(), kProgressTimer, kProgressMilliseconds, nullptr);
    showProgress();
}

void DuplicatesWindow::stop() {
    // The finder's thread is joined here, so its end cannot arrive after this.
    finder_.reset();
    inbox_.reset();
    if (window() != nullptr) {
        KillTimer(window(), kProgressTimer);
        ShowWindow(progress_, SW_HIDE);
        SetWindowTextW(runButton_, L"Find Duplicates");
        updateStatus();
    }
}

void DuplicatesWindow::onFinished() {
    // A null inbox means the run was stopped, so its late message is ignored.
    if (!inbox_) {
        return;
    }
    std::optional<duplicates::Findings> findings;
    {
        const std::lock_guard<std::mutex> hold(inbox_->lock);
        // The swap takes the findings out under the lock and leaves the inbox empty; a repeated
        // message then finds nothing.
        findings.swap(inbox_->findings);
    }
    if (!findings) {
        return;
    }
    // stop() comes after taking the findings, so running() is false and updateStatus shows the
    // totals.
    stop();
    // completed is false for a run that did not finish; compared_ then keeps the introduction
    // text.
    compared_ = findings->completed;
    candidates_ = findings->candidateFiles;
    leftOut_ = findings->changedFiles + findings->unreadableFiles;
    rows_.setGroups(std::move(findings->groups));
    // A copy deleted while the files were read is no copy any more.
    rows_.dropGone();
    // setGroups closed every group and replaced all rows, so old selected indices would point at
    // unrelated rows.
    ListView_SetItemState(list_, -1, 0, LVIS_SELECTED | LVIS_FOCUSED);
    showRows();
    updateStatus();
}

void DuplicatesWindow::showRows() {
    if (list_ == nullptr) {
        return;
    }
    // LVSICF_NOSCROLL keeps the scroll position; the invalidate makes the owner-data list ask for
    // every row's text again.
    ListView_SetItemCountEx(list_, static_cast<int>(rows_.size()), LVSICF_NOSCROLL);
    InvalidateRect(list_, nullptr, FALSE);
}

void DuplicatesWindow::showProgress() {
    if (!finder_) {
        return;
    }
    const std::uint64_t read = finder_->progress().bytesRead();
    // whole is never less than read, so the position stays within 0..1000: for example, 250 MB
    // read of 1000 MB gives 250.
    const std::uint64_t whole = std::max(finder_->progress().bytesToRead(), read);
    SendMessageW(progress_, PBM_SETPOS, whole == 0 ? 0 : static_cast<WPARAM>(read * 1000 / whole),
                 0);
    // Clearing status_ lets each timer tick show progress instead of any earlier message.
    status_.clear();
    updateStatus();
}

void DuplicatesWindow::updateStatus() {
    std::u16string text = status_;
    // Order of precedence: a set message, then progress, no store, not yet compared, no groups
    // found, and finally the totals.
    if (text.empty()) {
        if (finder_) {
            const std::uint64_t read = finder_->progress().bytesRead();
            const std::uint64_t whole = std::max(finder_->progress().bytesToRead(), read);
            text = u"Comparing files\u2026 " + base::sizeText(signedCount(read)) + u" of " +
                   base::sizeText(signedCount(whole)) + u" read";
        } else if (!store_) {
            text = u"No scan to compare.";
        } else if (!compared_) {
            text =
                u"Find Duplicates compares the files of the scan that share a length, byte "
                u"for byte.";
        } else if (rows_.groups().empty()) {
            text = u"No duplicate files among " +
                   base::countOf(signedCount(candidates_), u"file", u"files") +
                   u" of equal length.";
        } else {
            text = base::countOf(signedCount(rows_.groups().size()), u"group", u"groups") +
                   u" \u00B7 " + base::countOf(signedCount(rows_.fileCount()), u"file", u"files") +
                   u" \u00B7 " + base::sizeText(signedCount(rows_.wastedBytes())) +
                   u" could be freed";
        }
        // The count of left-out files is added only after a finished comparison, and to any of the
        // texts above, including the no-duplicates one.
        if (compared_ && !finder_ && leftOut_ > 0) {
            text += u" (" + base::countOf(signedCount(leftOut_), u"file", u"files") +
                    u" changed or unreadable left out)";
        }
    }
    if (statusLine_ != nullptr) {
        SetWindowTextW(statusLine_, base::wide(text));
    }
    // Kept even without a status control, for statusText().
    shownStatus_ = text;
}

std::vector<scan::NodeId> DuplicatesWindow::selectedFiles() const {
    std::vector<scan::NodeId> files;
    if (list_ == nullptr) {
        return files;
    }
    for (int at = ListView_GetNextItem(list_, -1, LVNI_SELECTED); at >= 0;
         at = ListView_GetNextItem(list_, at, LVNI_SELECTED)) {
        const auto index = static_cast<std::size_t>(at);
        // Group rows contribute nothing; each selected copy row gives its one node, in row order.
        if (index < rows_.size() && !rows_.rowAt(index).isGroup()) {
            files.push_back(rows_.filesAt(index).front());
        }
    }
    return files;
}

void DuplicatesWindow::chooseFocusedRow() {
    const int focused = ListView_GetNextItem(list_, -1, LVNI_FOCUSED);
    if (focused < 0 || static_cast<std::size_t>(focused) >= rows_.size() || !onFilesChosen) {
        return;
    }
    const auto index = static_cast<std::size_t>(focused);
    const DuplicateRow row = rows_.rowAt(index);
    const std::vector<scan::NodeId>& copies = rows_.groups()[row.group].files;
    // A group row stands for all its copies with the first one shown, and a copy row for its group
    // with that copy shown.
    onFilesChosen(copies, row.isGroup() ? copies.front() : copies[row.file]);
}

void DuplicatesWindow::setGroupOpen(std::size_t group, bool open) {
    // An index past the groups does nothing.
    if (group >= rows_.groups().size()) {
        return;
    }
    rows_.setOpen(group, open);
    showRows();
    const int at = static_cast<int>(rows_.rowOfGroup(group));
    // Opening or closing shifts the indices of every later row, so the selection is cleared and
    // only the group's row, whose index does not change, is selected, focused and scrolled into
    // view.
    ListView_SetItemState(list_, -1, 0, LVIS_SELECTED);
    ListView_SetItemState(list_, at, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    ListView_EnsureVisible(list_, at, FALSE);
}

void DuplicatesWindow::toggleFocusedGroup(bool open) {
    const int focused = ListView_GetNextItem(list_, -1, LVNI_FOCUSED);
    if (focused < 0 || static_cast<std::size_t>(focused) >= rows_.size()) {
        return;
    }
    const DuplicateRow row = rows_.rowAt(static_cast<std::size_t>(focused));
    // Left on a copy goes up to its group, as in a tree.
    if (row.isGroup() || !open) {
        // Right on a group opens it and Left closes it. Left on a copy keeps its group open and
        // moves to the group's row, and Right on a copy does nothing.
        setGroupOpen(row.group, row.isGroup() ? open : true);
    }
}

void DuplicatesWindow::selectDuplicates(duplicates::KeepRule rule) {
    if (!store_ || rows_.groups().empty()) {
        return;
    }
    // extraCopies decides, per rule, which copies are extra; rowsOfFiles opens their groups and
    // gives their rows.
    const std::vector<scan::NodeId> extra = duplicates::extraCopies(*store_, rows_.groups(), rule);
    const std::vector<std::size_t> chosen = rows_.rowsOfFiles(extra);
    // The new row count must reach the list before the rows are selected.
    showRows();
    ListView_SetItemState(list_, -1, 0, LVIS_SELECTED);
    for (const std::size_t at : chosen) {
        ListView_SetItemState(list_, static_cast<int>(at), LVIS_SELECTED, LVIS_SELECTED);
    }
    status_ = base::countOf(signedCount(extra.size()), u"copy", u"copies") +
              u" chosen, one of each group kept. Del sends them to the Recycle Bin.";
    updateStatus();
    // The list takes the keyboard so that Del acts on the chosen copies at once.
    SetFocus(list_);
}

void DuplicatesWindow::deleteSelected() {
    const std::vector<scan::NodeId> files = selectedFiles();
    if (!store_ || files.empty()) {
        return;
    }
    const std::vector<std::size_t> emptied =
        duplicates::groupsLeftWithoutCopy(*store_, rows_.groups(), files);
    if (!emptied.empty()) {
        // Refuses the whole delete, not just the offending groups, and names how many groups would
        // be emptied.
        MessageBeep(MB_ICONWARNING);
        status_ = u"Nothing was deleted: every copy of " +
                  base::countOf(signedCount(emptied.size()), u"group", u"groups") +
                  u" was chosen. Keep at least one copy of each.";
        updateStatus();
        return;
    }
    if (onDeleteFiles) {
        onDeleteFiles(files);
    }
    status_.clear();
    // Rows whose nodes the store no longer has in the tree leave now.
    dropGoneFiles();
}

void DuplicatesWindow::dropGoneFiles() {
    if (rows_.dropGone()) {
        // Leaving copies shift row indices, so selection and focus are cleared before the list is
        // redrawn.
        ListView_SetItemState(list_, -1, 0, LVIS_SELECTED | LVIS_FOCUSED);
        showRows();
        updateStatus();
    }
}

void DuplicatesWindow::copySelectedPaths() {
    if (!store_ || !onCopy) {
        return;
    }
    std::u16string text;
    for (const scan::NodeId node : selectedFiles()) {
        // Paths of the selected copies are joined with CRLF; group rows add nothing, and nothing
        // is copied when no copy is selected.
        text += (text.empty() ? u"" : u"\r\n") + store_->pathOf(node, scan::pathSeparator());
    }
    if (!text.empty()) {
        onCopy(text);
    }
}

LRESULT DuplicatesWindow::drawChevrons(NMLVCUSTOMDRAW& draw) const {
    switch (draw.nmcd.dwDrawStage) {
        // The stages chain: pre-paint asks for item notices, each item asks for a post-paint, and
        // only then is the chevron drawn over the row's own painting.
        case CDDS_PREPAINT:
            return CDRF_NOTIFYITEMDRAW;
        case CDDS_ITEMPREPAINT:
            return CDRF_NOTIFYPOSTPAINT;
        case CDDS_ITEMPOSTPAINT: {
            const auto index = static_cast<std::size_t>(draw.nmcd.dwItemSpec);
            // Only group rows get a chevron; copy rows and rows out of range are left as drawn.
            if (index >= rows_.size() || !rows_.rowAt(index).isGroup()) {
                return CDRF_DODEFAULT;
            }
            RECT bounds{};
            ListView_GetItemRect(list_, static_cast<int>(index), &bounds, LVIR_BOUNDS);
            // A selected row is drawn in the accent only while the list has the keyboard.
            const bool selected =
                GetFocus() == list_ &&
                ListView_GetItemState(list_, static_cast<int>(index), LVIS_SELECTED) != 0;
            const ui::Palette& colours = ui::palette();
            // The chevron points according to the group's open flag; its stroke is at least one
            // pixel and it fits a 14-pixel box at 96 DPI.
            ui::drawChevron(draw.nmcd.hdc, bounds.left + ui::scaled(window(), 3), bounds.top,
                            bounds.bottom, rows_.isOpen(rows_.rowAt(index).group),
                            std::max(1, ui::scaled(window(), 1)), ui::scaled(window(), 14),
                            selected ? colours.accentText : colours.dimText);
            return CDRF_DODEFAULT;
        }
        default:
            return CDRF_DODEFAULT;
    }
}

LRESULT DuplicatesWindow::onNotify(const NMHDR& header) {
    // Only the list's notifications are handled here.
    if (header.hwndFrom != list_) {
        return 0;
    }
    switch (header.code) {
        case LVN_GETDISPINFOW: {
            LVITEMW& item = reinterpret_cast<NMLVDISPINFOW*>(const_cast<NMHDR*>(&header))->item;
            // Skipped when no text is asked for, the row is out of range, or there is no buffer
            // room.
            if ((item.mask & LVIF_TEXT) == 0 || item.iItem < 0 ||
                static_cast<std::size_t>(item.iItem) >= rows_.size() || item.cchTextMax <= 0) {
                return 0;
            }
            const auto index = static_cast<std::size_t>(item.iItem);
            const bool group = rows_.rowAt(index).isGroup();
            std::u16string text;
            if (item.iSubItem == 0) {
                // Room for the group's chevron, and copies indented under their group.
                text = (group ? u"      " : u"            ") + rows_.name(index);
            } else if (item.iSubItem == 1) {
                // Column 1 is the group's waste with " wasted", or the copy's length.
                text = base::sizeText(signedCount(rows_.bytes(index))) + (group ? u" wasted" : u"");
            } else if (!group) {
                text = dateText(fileTimeOfSeconds(rows_.modified(index)));
            }
            // lstrcpynW cuts the text to the buffer's length, terminator included.
            lstrcpynW(item.pszText, base::wide(text), item.cchTextMax);
            return 0;
        }
        case NM_CUSTOMDRAW:
            return drawChevrons(*reinterpret_cast<NMLVCUSTOMDRAW*>(const_cast<NMHDR*>(&header)));
        case LVN_ITEMCHANGED: {
            const auto& change = reinterpret_cast<const NMLISTVIEW&>(header);
            // Fires only when a row newly gains focus, so selection changes that keep the focus in
            // place do not choose again.
            if (change.iItem >= 0 && (change.uChanged & LVIF_STATE) != 0 &&
                (change.uNewState & LVIS_FOCUSED) != 0 && (change.uOldState & LVIS_FOCUSED) == 0) {
                chooseFocusedRow();
            }
            return 0;
        }
        case NM_CLICK:
        case NM_DBLCLK: {
            const auto& click = reinterpret_cast<const NMITEMACTIVATE&>(header);
            if (click.iItem < 0 || static_cast<std::size_t>(click.iItem) >= rows_.size()) {
                return 0;
            }
            const DuplicateRow row = rows_.rowAt(static_cast<std::size_t>(click.iItem));
            const bool onArrow = click.ptAction.x < ui::scaled(window(), kArrowWidth);
            // A single click toggles a group only on its chevron; a double click toggles it
            // anywhere on its row.
            if (row.isGroup() && (header.code == NM_DBLCLK || onArrow)) {
                setGroupOpen(row.group, !rows_.isOpen(row.group));
            }
            return 0;
        }
        case LVN_KEYDOWN: {
            const auto& key = reinterpret_cast<const NMLVKEYDOWN&>(header);
            // GetKeyState's high bit, a negative value, means Ctrl is down now.
            const bool control = GetKeyState(VK_CONTROL) < 0;
            if (key.wVKey == VK_DELETE) {
                deleteSelected();
            } else if (key.wVKey == VK_RIGHT || key.wVKey == VK_LEFT) {
                toggleFocusedGroup(key.wVKey == VK_RIGHT);
            } else if (control && key.wVKey == 'C') {
                copySelectedPaths();
            }
            return 0;
        }
        default:
            return 0;
    }
}

void DuplicatesWindow::onCommand(int id, int code) {
    switch (id) {
        case IdRun:
            // The same button starts or stops, according to whether a finder exists.
            running() ? stop() : start();
            break;
        // IDOK arrives when Enter is pressed.
        case IDOK:
            // Enter in the list opens or closes the focused group; anywhere else it compares.
            if (GetFocus() == list_) {
                const int focused = ListView_GetNextItem(list_, -1, LVNI_FOCUSED);
                if (focused >= 0 && static_cast<std::size_t>(focused) < rows_.size()) {
                    const std::size_t group = rows_.rowAt(static_cast<std::size_t>(focused)).group;
                    setGroupOpen(group, !rows_.isOpen(group));
                }
            } else if (!running()) {
                start();
            }
            break;
        case IdSelect:
            if (code == BN_CLICKED) {
                // CB_ERR, which is -1, clamps to the first rule.
                const LRESULT rule = SendMessageW(keep_, CB_GETCURSEL, 0, 0);
                selectDuplicates(kRules[std::clamp<LRESULT>(rule, 0, 2)]);
            }
            break;
        case IDCANCEL:
            // Escape closes the window the same way the title bar's close does.
            SendMessageW(window(), WM_CLOSE, 0, 0);
            break;
        default:
            break;
    }
}

bool DuplicatesWindow::dimmed(HWND control) const {
    // The status line is dimmed only while it shows the idle text: nothing compared, no message
    // and no run. This includes the no-scan text.
    return control == statusLine_ && !compared_ && status_.empty() && !finder_;
}

LRESULT DuplicatesWindow::handleOther(UINT message, WPARAM wParam, LPARAM lParam) {
    // The progress timer and the finder's message are handled here; everything else goes to
    // ToolWindow.
    if (message == WM_TIMER && wParam == kProgressTimer) {
        showProgress();
        return 0;
    }
    if (message == kFinishedMessage) {
        onFinished();
        return 0;
    }
    return ToolWindow::handleOther(message, wParam, lParam);
}

}  // namespace panes
