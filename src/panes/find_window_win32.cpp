/*
 * Runs the Find window: it reads the boxes into a find::Query, compiles it to a Matcher and starts
 * a find::Search over the current store, then shows what the search finds in an owner-data list
 * that reads every cell from results_. The search's threads add node ids to a shared Inbox under
 * its mutex and post kBatchMessage only when no message is waiting. handleOther passes that
 * message to onBatches on the user-interface thread, which moves the rows into results_ and
 * refreshes the list and status line. stopSearch runs before the store changes, before a new
 * search starts, when the window goes and on destruction, so rows from one search never reach
 * another's results.
 */
#include "panes/find_window_win32.h"

#include "base/formats.h"
#include "base/text.h"
#include "base/wide_text_win32.h"
#include "find/filter_values.h"
#include "find/matcher.h"
#include "find/query.h"
#include "panes/file_facts_win32.h"
#include "scan/volumes.h"
#include "ui/drawing_win32.h"
#include "ui/theme_win32.h"

#include <commctrl.h>
#include <uxtheme.h>
#include <windowsx.h>

#include <algorithm>
#include <tuple>
#include <utility>
#include <variant>

namespace panes {

namespace {

// onCommand switches on these ids, which count up from 100; IdFind also goes to the ToolWindow
// base in the constructor.
enum ControlId : int {
    IdPattern = 100,
    IdRegex,
    IdFind,
    IdLarger,
    IdSmaller,
    IdShow,
    IdModifiedAfter,
    IdModifiedBefore,
    IdCreatedAfter,
    IdCreatedBefore,
    IdKinds,
    IdHighlight,
    IdStatus,
    IdList,
};

// A search's batches and its end wait here until the window takes them (kBatchMessage).
constexpr UINT kBatchMessage = WM_APP + 40;

// Metrics at 96 DPI.
constexpr int kMargin = 10;
constexpr int kGap = 8;
constexpr int kRow = 24;
// Width of the label column; the date rows add it twice so their second box lines up under the
// "Smaller than" box.
constexpr int kLabel = 92;
constexpr int kBox = 150;
constexpr int kFindWidth = 86;
constexpr int kRegexWidth = 150;
constexpr int kKindsHeight = 80;
constexpr int kKindsWidth = 260;
constexpr int kStatusHeight = 20;
// The size a new window opens at; the two below are the smallest size it may be dragged to.
constexpr int kFirstWidth = 760;
constexpr int kFirstHeight = 600;
constexpr int kLeastWidth = 600;
constexpr int kLeastHeight = 440;

// The four registry value names for left, top, width and height, kept under the key given to show.
constexpr ui::PlacementNames kPlacementNames{
    {L"FindLeft", L"FindTop", L"FindWidth", L"FindHeight"}};

// Strips only spaces and tabs at both ends, e.g. u"  2 GiB\t": first is 2, last is 6, so substr(2,
// 5) gives u"2 GiB". A box holding nothing but blanks gives an empty string, which callers treat
// as no bound.
std::u16string trimmed(const std::u16string& text) {
    const std::size_t first = text.find_first_not_of(u" \t");
    if (first == std::u16string::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(u" \t") - first + 1);
}

// Only BST_CHECKED counts, so an indeterminate state reads as unchecked.
bool checked(HWND box) {
    return SendMessageW(box, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

}  // namespace

// Shared by the search's threads and the user-interface thread; lock guards rows, finished and
// posted, and window is set before the search starts.
struct FindWindow::Inbox {
    std::mutex lock;
    std::vector<scan::NodeId> rows;
    bool finished = false;
    bool posted = false;
    HWND window = nullptr;

    // From the search's threads: a message is posted only when none is waiting.
    void post() {
        // onBatches clears posted under the same lock, so a burst of batches folds into one
        // message instead of filling the message queue.
        if (!posted) {
            posted = true;
            PostMessageW(window, kBatchMessage, 0, 0);
        }
    }
};

// The search stops first, because its threads post to the window handle that destroyWindow then
// destroys.
FindWindow::~FindWindow() {
    stopSearch();
    destroyWindow();
}

FindWindow::FindWindow()
    : ToolWindow({kFindWindowClass,
                  L"Find",
                  {kFirstWidth, kFirstHeight},
                  {kLeastWidth, kLeastHeight},
                  kPlacementNames,
                  IdFind}) {}

// Selecting the whole pattern lets the user type a new one over the old.
void FindWindow::takeFocus() {
    SetFocus(pattern_);
    SendMessageW(pattern_, EM_SETSEL, 0, -1);
}

// Stopping here matters because the Inbox holds this window's handle; the handles set to null make
// setKinds, showResults, layout and the highlight checks skip their control work.
void FindWindow::windowGone() {
    stopSearch();
    pattern_ = regex_ = findButton_ = list_ = highlight_ = kinds_ = nullptr;
}

void FindWindow::createControls() {
    const auto box = [&](int id, const wchar_t* cue) {
        const HWND made =
            makeControl(L"EDIT", L"", WS_TABSTOP | ES_AUTOHSCROLL, id, WS_EX_CLIENTEDGE);
        // TRUE keeps the cue text shown while the empty box has the focus.
        SendMessageW(made, EM_SETCUEBANNER, TRUE, reinterpret_cast<LPARAM>(cue));
        return made;
    };
    patternLabel_ = makeLabel(L"Name");
    pattern_ = box(IdPattern, L"*.mp4, report, or a regular expression");
    regex_ = makeControl(L"BUTTON", L"Regular expression", WS_TABSTOP | BS_AUTOCHECKBOX, IdRegex);
    findButton_ = makeControl(L"BUTTON", L"Find", WS_TABSTOP | BS_DEFPUSHBUTTON, IdFind);
    largerLabel_ = makeLabel(L"Larger than");
    larger_ = box(IdLarger, L"e.g. 700k, 1.5 GB");
    smallerLabel_ = makeLabel(L"Smaller than");
    smaller_ = box(IdSmaller, L"e.g. 2 GiB");
    showLabel_ = makeLabel(L"Show");
    // A drop-down list allows no typing; its three entries' indexes 0, 1 and 2 are the ones
    // queryFromBoxes maps to Everything, Files and Folders.
    show_ = makeControl(L"COMBOBOX", L"", WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, IdShow);
    for (const wchar_t* choice : {L"Files and folders", L"Files only", L"Folders only"}) {
        SendMessageW(show_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(choice));
    }
    SendMessageW(show_, CB_SETCURSEL, 0, 0);
    modifiedLabel_ = makeLabel(L"Modified");
    modifiedAfter_ = box(IdModifiedAfter, L"after YYYY-MM-DD");
    modifiedBefore_ = box(IdModifiedBefore, L"before YYYY-MM-DD");
    createdLabel_ = makeLabel(L"Created");
    createdAfter_ = box(IdCreatedAfter, L"after YYYY-MM-DD");
    createdBefore_ = box(IdCreatedBefore, L"before YYYY-MM-DD");
    kindsLabel_ = makeLabel(L"Kinds");
    kinds_ =
        makeControl(L"LISTBOX", L"",
                    WS_TABSTOP | WS_VSCROLL | LBS_MULTIPLESEL | LBS_NOINTEGRALHEIGHT | LBS_NOTIFY,
                    IdKinds, WS_EX_CLIENTEDGE);
    highlight_ =
        makeControl(L"BUTTON", L"Highlight in treemap", WS_TABSTOP | BS_AUTOCHECKBOX, IdHighlight);
    statusLine_ = makeControl(L"STATIC", L"",
                              SS_LEFT | SS_CENTERIMAGE | SS_NOPREFIX | SS_ENDELLIPSIS, IdStatus);
    // With LVS_OWNERDATA the list keeps only a count; onNotify supplies each cell's text from
    // results_ on LVN_GETDISPINFOW.
    list_ =
        makeControl(WC_LISTVIEWW, L"", WS_TABSTOP | LVS_REPORT | LVS_OWNERDATA | LVS_SHOWSELALWAYS,
                    IdList, WS_EX_CLIENTEDGE);
    ListView_SetExtendedListViewStyle(list_, LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER);
    // The order here is the subitem order onNotify switches on (name, folder, size, modified); the
    // loop below, setSortArrow and the clamp in LVN_COLUMNCLICK all count on exactly four columns.
    const struct {
        const wchar_t* caption;
        int width;
        int format;
    } columns[] = {{L"Name", 200, LVCFMT_LEFT},
                   {L"Folder", 300, LVCFMT_LEFT},
                   {L"Size", 90, LVCFMT_RIGHT},
                   {L"Modified", 130, LVCFMT_LEFT}};
    for (int i = 0; i < 4; ++i) {
        LVCOLUMNW column{};
        column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
        column.pszText = const_cast<wchar_t*>(columns[i].caption);
        column.cx = ui::scaled(window(), columns[i].width);
        column.fmt = columns[i].format;
        ListView_InsertColumn(list_, i, &column);
    }
    // Fills the new kinds list from kindsOffered_, which setKinds may have stored before the
    // window existed; the new list's count differs, so it is rebuilt.
    setKinds(kindsOffered_);
    // Shows results_' current sort on the fresh header, which also covers a window made again
    // after closing.
    setSortArrow();
}

void FindWindow::themeControls() {
    // Themed check boxes draw their text black whatever the window asks, which the dark
    // appearance cannot read; unthemed ones take the colours the window gives.
    const bool dark = ui::palette().dark;
    for (const HWND box : {regex_, highlight_}) {
        // Empty strings for both arguments switch visual styles off for the check box; null
        // restores its default theme in the light appearance.
        SetWindowTheme(box, dark ? L"" : nullptr, dark ? L"" : nullptr);
    }
    for (const HWND control : {findButton_, show_, kinds_}) {
        ui::applyWindowTheme(control);
    }
    colourList(list_);
}

// Places the controls row by row from the top at sizes scaled from 96 DPI, and gives the results
// list whatever height remains.
void FindWindow::layout() {
    if (window() == nullptr || list_ == nullptr) {
        return;
    }
    RECT client{};
    GetClientRect(window(), &client);
    const auto s = [this](int length) { return ui::scaled(window(), length); };
    const int margin = s(kMargin);
    const int gap = s(kGap);
    const int row = s(kRow);
    const int label = s(kLabel);
    const int box = s(kBox);
    const int right = client.right - margin;
    // Clamping to zero keeps a window narrower or shorter than the rows from passing negative
    // sizes.
    const auto place = [](HWND control, int x, int y, int width, int height) {
        MoveWindow(control, x, y, std::max(width, 0), std::max(height, 0), TRUE);
    };
    int y = margin;
    // Find sits at the right edge, the regex box left of it, and the pattern box stretches
    // between. At 96 DPI with a client 760 wide: right is 750, findLeft 664, regexLeft 506,
    // pattern width 506 − 8 − 10 − 92 = 396.
    const int findLeft = right - s(kFindWidth);
    const int regexLeft = findLeft - gap - s(kRegexWidth);
    place(patternLabel_, margin, y, label, row);
    place(pattern_, margin + label, y, regexLeft - gap - margin - label, row);
    place(regex_, regexLeft, y, s(kRegexWidth), row);
    place(findButton_, findLeft, y, s(kFindWidth), row);

    y += row + gap;
    int x = margin;
    place(largerLabel_, x, y, label, row);
    place(larger_, x + label, y, box, row);
    x += label + box + 2 * gap;
    place(smallerLabel_, x, y, label, row);
    place(smaller_, x + label, y, box, row);
    x += label + box + 2 * gap;
    place(showLabel_, x, y, s(44), row);
    // A drop-down list's height includes its opened list, hence s(120); its width never falls
    // below s(120), even past the right margin.
    place(show_, x + s(44), y, std::max(right - x - s(44), s(120)), s(120));

    for (const auto& [title, after, before] :
         {std::tuple{modifiedLabel_, modifiedAfter_, modifiedBefore_},
          std::tuple{createdLabel_, createdAfter_, createdBefore_}}) {
        y += row + gap;
        place(title, margin, y, label, row);
        place(after, margin + label, y, box, row);
        // margin + 2·label + box + 2·gap is the left edge of the "Smaller than" box, so the before
        // boxes form a column under it.
        place(before, margin + 2 * label + box + 2 * gap, y, box, row);
    }

    y += row + gap;
    place(kindsLabel_, margin, y, label, row);
    place(kinds_, margin + label, y, s(kKindsWidth), s(kKindsHeight));
    place(highlight_, margin + label + s(kKindsWidth) + 2 * gap, y, s(200), row);
    y += s(kKindsHeight) + gap;
    place(statusLine_, margin, y, right - margin, s(kStatusHeight));
    y += s(kStatusHeight) + gap / 2;
    // The list takes the rest of the client area; place clamps a negative height to zero.
    place(list_, margin, y, right - margin, client.bottom - margin - y);
}

// Stopping first keeps the old store's search from adding rows after results_ moves to the new
// store; the measure is applied again after attach. The highlight box is unchecked without calling
// onHighlight.
void FindWindow::setStore(std::shared_ptr<const scan::NodeStore> store) {
    stopSearch();
    store_ = std::move(store);
    results_.attach(store_.get());
    results_.setMeasure(measure_, physicalSizes_);
    if (highlight_ != nullptr && checked(highlight_)) {
        SendMessageW(highlight_, BM_SETCHECK, BST_UNCHECKED, 0);
    }
    showResults();
    status_.clear();
    updateStatus();
}

void FindWindow::setKinds(const std::vector<scan::FileKind>& kinds) {
    std::vector<scan::FileKind> offered = kinds;
    // Kinds are sorted by their shown names, and list index i always stands for kindsOffered_[i];
    // queryFromBoxes and the selection carry-over below read the list through that mapping.
    std::sort(offered.begin(), offered.end(), [](scan::FileKind a, scan::FileKind b) {
        return scan::kindName(a) < scan::kindName(b);
    });
    // The progress tick calls this often; the list is rebuilt only when a kind came or went.
    if (offered == kindsOffered_ && kinds_ != nullptr &&
        SendMessageW(kinds_, LB_GETCOUNT, 0, 0) == static_cast<LRESULT>(offered.size())) {
        return;
    }
    // Kinds chosen before stay chosen when the scan finds more.
    std::vector<scan::FileKind> chosen;
    if (kinds_ != nullptr) {
        // Selections are read against the old kindsOffered_ before it is replaced, since the
        // list's indexes still follow the old order.
        for (int i = 0; i < static_cast<int>(kindsOffered_.size()); ++i) {
            if (SendMessageW(kinds_, LB_GETSEL, static_cast<WPARAM>(i), 0) > 0) {
                chosen.push_back(kindsOffered_[static_cast<std::size_t>(i)]);
            }
        }
    }
    // Stored even without a window, so createControls can fill the list later.
    kindsOffered_ = std::move(offered);
    if (kinds_ == nullptr) {
        return;
    }
    // Redraw is off while the list is emptied and refilled to avoid flicker; turning it back on
    // does not repaint, hence the InvalidateRect at the end.
    SendMessageW(kinds_, WM_SETREDRAW, FALSE, 0);
    SendMessageW(kinds_, LB_RESETCONTENT, 0, 0);
    for (std::size_t i = 0; i < kindsOffered_.size(); ++i) {
        // The list has no LBS_SORT, so LB_ADDSTRING appends and index i stays kindsOffered_[i].
        SendMessageW(kinds_, LB_ADDSTRING, 0,
                     reinterpret_cast<LPARAM>(base::wide(scan::kindName(kindsOffered_[i]))));
        if (std::find(chosen.begin(), chosen.end(), kindsOffered_[i]) != chosen.end()) {
            SendMessageW(kinds_, LB_SETSEL, TRUE, static_cast<LPARAM>(i));
        }
    }
    SendMessageW(kinds_, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(kinds_, nullptr, TRUE);
}

// The measure is kept so setStore can hand it to results_ again after attach; the list is
// repainted because the size column reads results_.value.
void FindWindow::setMeasure(scan::Measure measure, bool physicalSizes) {
    measure_ = measure;
    physicalSizes_ = physicalSizes;
    results_.setMeasure(measure, physicalSizes);
    if (list_ != nullptr) {
        InvalidateRect(list_, nullptr, FALSE);
    }
    updateStatus();
}

// Builds the query from the boxes, or returns nullopt with status_ naming the first bad box; the
// || chain stops there, so later boxes are not parsed or reported. An empty size or date box
// leaves that bound unset. The pattern is taken untrimmed.
std::optional<find::Query> FindWindow::queryFromBoxes() {
    find::Query query;
    query.pattern = controlText(pattern_);
    query.regularExpression = checked(regex_);
    const auto size = [this](HWND control, const char16_t* what,
                             std::optional<std::uint64_t>& into) {
        const std::u16string text = trimmed(controlText(control));
        if (text.empty()) {
            return true;
        }
        into = find::parseSize(base::toUtf8(text));
        if (!into) {
            status_ = std::u16string(what) + u": \u201C" + text +
                      u"\u201D is not a size (for example 700k, 1.5 GB or 2 GiB).";
        }
        return into.has_value();
    };
    const auto date = [this](HWND control, const char16_t* what,
                             std::optional<std::uint32_t>& into) {
        const std::u16string text = trimmed(controlText(control));
        if (text.empty()) {
            return true;
        }
        into = find::parseDate(base::toUtf8(text));
        if (!into) {
            status_ = std::u16string(what) + u": \u201C" + text +
                      u"\u201D is not a date (YYYY-MM-DD, or YYYY-MM-DDTHH:MM).";
        }
        return into.has_value();
    };
    if (!size(larger_, u"Larger than", query.largerThan) ||
        !size(smaller_, u"Smaller than", query.smallerThan) ||
        !date(modifiedAfter_, u"Modified after", query.modifiedAfter) ||
        !date(modifiedBefore_, u"Modified before", query.modifiedBefore) ||
        !date(createdAfter_, u"Created after", query.createdAfter) ||
        !date(createdBefore_, u"Created before", query.createdBefore)) {
        return std::nullopt;
    }
    // Each selected entry adds its kind; with nothing selected query.kinds stays empty.
    for (int i = 0; i < static_cast<int>(kindsOffered_.size()); ++i) {
        if (SendMessageW(kinds_, LB_GETSEL, static_cast<WPARAM>(i), 0) > 0) {
            query.kinds.push_back(kindsOffered_[static_cast<std::size_t>(i)]);
        }
    }
    // CB_GETCURSEL gives CB_ERR when nothing is chosen, which falls to Everything with index 0.
    switch (SendMessageW(show_, CB_GETCURSEL, 0, 0)) {
        case 1:
            query.only = find::Query::Only::Files;
            break;
        case 2:
            query.only = find::Query::Only::Folders;
            break;
        default:
            query.only = find::Query::Only::Everything;
            break;
    }
    return query;
}

// Stops any running search before checking anything, so even a query that fails leaves no search
// running; on failure the earlier results stay listed and the status line shows why.
void FindWindow::find() {
    if (window() == nullptr) {
        return;
    }
    stopSearch();
    if (!store_) {
        status_ = u"Open a drive or folder first: the search looks through a scan.";
        updateStatus();
        return;
    }
    const std::optional<find::Query> query = queryFromBoxes();
    if (!query) {
        updateStatus();
        return;
    }
    // create yields either a Matcher or a QueryError in a variant.
    auto compiled = find::Matcher::create(*query);
    if (const find::QueryError* error = std::get_if<find::QueryError>(&compiled)) {
        // The message says where the mistake is.
        status_ = u"Regular expression: " + error->message;
        updateStatus();
        return;
    }
    // Old results go before the new Inbox exists, so the list starts empty for this search.
    results_.clear();
    showResults();
    status_.clear();
    // Each search gets its own Inbox; the lambdas hold their own shared_ptr, so the Inbox outlives
    // inbox_.reset() for as long as the search's callbacks exist.
    inbox_ = std::make_shared<Inbox>();
    // Set before the Search is built, because its threads may call post as soon as it exists.
    inbox_->window = window();
    searchDone_ = false;
    const std::shared_ptr<Inbox> inbox = inbox_;
    search_ = std::make_unique<find::Search>(
        store_, std::move(std::get<find::Matcher>(compiled)),
        [inbox](std::vector<scan::NodeId>&& rows) {
            const std::lock_guard<std::mutex> hold(inbox->lock);
            inbox->rows.insert(inbox->rows.end(), rows.begin(), rows.end());
            inbox->post();
        },
        [inbox](bool) {
            const std::lock_guard<std::mutex> hold(inbox->lock);
            inbox->finished = true;
            inbox->post();
        });
    updateStatus();
}

// The swap keeps the lock held only briefly; rows and finished are read together, so every row
// sent before the end is in the same take as the end itself.
void FindWindow::onBatches() {
    // A message already posted before stopSearch can still arrive after inbox_ is gone; it is
    // ignored then.
    if (!inbox_) {
        return;
    }
    std::vector<scan::NodeId> rows;
    bool finished = false;
    {
        const std::lock_guard<std::mutex> hold(inbox_->lock);
        rows.swap(inbox_->rows);
        finished = inbox_->finished;
        inbox_->posted = false;
    }
    results_.add(rows);
    // On the end the search is released and inbox_ dropped, so searching() turns false before the
    // status is rebuilt; the highlight is sent after the full list is in results_.
    if (finished) {
        searchDone_ = true;
        search_.reset();
        inbox_.reset();
    }
    showResults();
    updateStatus();
    if (finished && highlight_ != nullptr && checked(highlight_)) {
        reportHighlight();
    }
}

void FindWindow::stopSearch() {
    // The search's threads are joined here, so no batch of it arrives after this.
    search_.reset();
    // With searchDone_ true, searching() is false and the status line stops saying Searching.
    inbox_.reset();
    searchDone_ = true;
}

// LVSICF_NOSCROLL keeps the scroll position while batches raise the count; the repaint is needed
// because cell text comes from results_ and may have changed.
void FindWindow::showResults() {
    if (list_ == nullptr) {
        return;
    }
    ListView_SetItemCountEx(list_, static_cast<int>(results_.size()), LVSICF_NOSCROLL);
    InvalidateRect(list_, nullptr, FALSE);
}

// An error in status_ wins; otherwise the text says there is no scan, the count while searching,
// or the count and total size after. shownStatus_ is kept even without a status control, for
// statusText.
void FindWindow::updateStatus() {
    std::u16string text = status_;
    if (text.empty()) {
        if (!store_) {
            text = u"No scan to search.";
        } else if (searching()) {
            text = u"Searching\u2026 " +
                   base::countOf(static_cast<std::int64_t>(results_.size()), u"result", u"results");
        } else {
            text =
                base::countOf(static_cast<std::int64_t>(results_.size()), u"result", u"results") +
                u" \u00B7 " + base::sizeText(results_.total());
        }
    }
    if (statusLine_ != nullptr) {
        SetWindowTextW(statusLine_, base::wide(text));
    }
    shownStatus_ = text;
}

// Walks the selected rows in list order; rows past results_.size() are skipped, since the list's
// count can lag behind results_.
std::vector<scan::NodeId> FindWindow::selectedResults() const {
    std::vector<scan::NodeId> nodes;
    for (int at = ListView_GetNextItem(list_, -1, LVNI_SELECTED); at >= 0;
         at = ListView_GetNextItem(list_, at, LVNI_SELECTED)) {
        if (static_cast<std::size_t>(at) < results_.size()) {
            nodes.push_back(results_.nodeAt(static_cast<std::size_t>(at)));
        }
    }
    return nodes;
}

void FindWindow::chooseFocusedResult() {
    const int focused = ListView_GetNextItem(list_, -1, LVNI_FOCUSED);
    if (focused >= 0 && static_cast<std::size_t>(focused) < results_.size() && onResultChosen) {
        onResultChosen(results_.nodeAt(static_cast<std::size_t>(focused)));
    }
}

// Paths are joined by CRLF with none after the last; with nothing selected onCopy is not called.
void FindWindow::copySelectedPaths() {
    if (!store_ || !onCopy) {
        return;
    }
    std::u16string text;
    for (const scan::NodeId node : selectedResults()) {
        if (!text.empty()) {
            text += u"\r\n";
        }
        text += store_->pathOf(node, scan::pathSeparator());
    }
    if (!text.empty()) {
        onCopy(text);
    }
}

// Only hands the nodes to the owner; they leave the list when dropGoneResults is called later.
void FindWindow::deleteSelectedResults() {
    const std::vector<scan::NodeId> nodes = selectedResults();
    if (!nodes.empty() && onDeleteResults) {
        onDeleteResults(nodes);
    }
}

// dropGone reports whether anything left; then selection and focus are cleared because the
// remaining rows move to other indexes, and an active highlight is sent again without the gone
// nodes.
void FindWindow::dropGoneResults() {
    if (results_.dropGone()) {
        ListView_SetItemState(list_, -1, 0, LVIS_SELECTED | LVIS_FOCUSED);
        showResults();
        updateStatus();
        if (highlight_ != nullptr && checked(highlight_)) {
            reportHighlight();
        }
    }
}

// Item −1 applies the state to every row.
void FindWindow::selectAllResults() {
    ListView_SetItemState(list_, -1, LVIS_SELECTED, LVIS_SELECTED);
}

// BM_SETCHECK sent like this produces no BN_CLICKED, so onCommand does not call reportHighlight
// and the owner is not told.
void FindWindow::uncheckHighlight() {
    if (highlight_ != nullptr) {
        SendMessageW(highlight_, BM_SETCHECK, BST_UNCHECKED, 0);
    }
}

// Null tells the owner to stop highlighting; otherwise it gets a set of every current result,
// reserved to its size so the inserts do not rehash.
void FindWindow::reportHighlight() {
    if (!onHighlight) {
        return;
    }
    if (highlight_ == nullptr || !checked(highlight_)) {
        onHighlight(nullptr);
        return;
    }
    auto found = std::make_shared<std::unordered_set<scan::NodeId>>();
    found->reserve(results_.size());
    for (std::size_t i = 0; i < results_.size(); ++i) {
        found->insert(results_.nodeAt(i));
    }
    onHighlight(std::move(found));
}

// Reads each header item's format first so other bits such as right alignment survive; both arrows
// are cleared, then only the sort column gets one.
void FindWindow::setSortArrow() {
    const HWND header = ListView_GetHeader(list_);
    for (int i = 0; i < 4; ++i) {
        HDITEMW item{};
        item.mask = HDI_FORMAT;
        Header_GetItem(header, i, &item);
        item.fmt &= ~(HDF_SORTUP | HDF_SORTDOWN);
        if (i == static_cast<int>(results_.sortColumn())) {
            item.fmt |= results_.ascending() ? HDF_SORTUP : HDF_SORTDOWN;
        }
        Header_SetItem(header, i, &item);
    }
}

// Only notifications from the results list are handled; all return 0.
LRESULT FindWindow::onNotify(const NMHDR& header) {
    if (header.hwndFrom != list_) {
        return 0;
    }
    switch (header.code) {
        case LVN_GETDISPINFOW: {
            LVITEMW& item = reinterpret_cast<NMLVDISPINFOW*>(const_cast<NMHDR*>(&header))->item;
            // Skips requests without text, rows beyond results_ (the list's count can lag) and
            // buffers with no room.
            if ((item.mask & LVIF_TEXT) == 0 || item.iItem < 0 ||
                static_cast<std::size_t>(item.iItem) >= results_.size() || item.cchTextMax <= 0) {
                return 0;
            }
            const auto index = static_cast<std::size_t>(item.iItem);
            std::u16string text;
            switch (item.iSubItem) {
                case 0:
                    text = results_.name(index);
                    break;
                case 1:
                    text = results_.folder(index);
                    break;
                case 2:
                    text = base::sizeText(results_.value(index));
                    break;
                default:
                    // Every subitem other than 0–2 gets the modified time, read from results_ in
                    // seconds and shown as a file time.
                    text = dateText(fileTimeOfSeconds(results_.modified(index)));
                    break;
            }
            // lstrcpynW cuts the text to cchTextMax characters including the terminator.
            lstrcpynW(item.pszText, base::wide(text), item.cchTextMax);
            return 0;
        }
        case LVN_COLUMNCLICK: {
            const auto& click = reinterpret_cast<const NMLISTVIEW&>(header);
            // Clamping keeps an unexpected subitem from becoming an invalid FindColumn; selection
            // and focus are cleared because sorting puts different results under the same indexes.
            results_.sortBy(static_cast<FindColumn>(std::clamp(click.iSubItem, 0, 3)));
            ListView_SetItemState(list_, -1, 0, LVIS_SELECTED | LVIS_FOCUSED);
            setSortArrow();
            InvalidateRect(list_, nullptr, FALSE);
            return 0;
        }
        case LVN_ITEMCHANGED: {
            const auto& change = reinterpret_cast<const NMLISTVIEW&>(header);
            // Acts only when a row newly gains the focus, so a click or arrow key chooses one
            // result once rather than on every state change.
            if (change.iItem >= 0 && (change.uChanged & LVIF_STATE) != 0 &&
                (change.uNewState & LVIS_FOCUSED) != 0 && (change.uOldState & LVIS_FOCUSED) == 0) {
                chooseFocusedResult();
            }
            return 0;
        }
        case LVN_KEYDOWN: {
            const auto& key = reinterpret_cast<const NMLVKEYDOWN&>(header);
            // A negative GetKeyState means the high bit is set, i.e. Ctrl is held.
            const bool control = GetKeyState(VK_CONTROL) < 0;
            if (key.wVKey == VK_DELETE) {
                deleteSelectedResults();
            } else if (control && key.wVKey == 'A') {
                selectAllResults();
            } else if (control && key.wVKey == 'C') {
                copySelectedPaths();
            }
            return 0;
        }
        default:
            return 0;
    }
}

void FindWindow::onCommand(int id, int code) {
    switch (id) {
        case IdFind:
        case IDOK:
            // Enter in the results chooses the focused one; anywhere else it finds.
            if (id == IDOK && GetFocus() == list_) {
                chooseFocusedResult();
            } else {
                find();
            }
            break;
        case IDCANCEL:
            // Escape closes through WM_CLOSE, so the usual close path runs.
            SendMessageW(window(), WM_CLOSE, 0, 0);
            break;
        case IdHighlight:
            // An auto check box has already toggled when BN_CLICKED arrives, so reportHighlight
            // reads the new state.
            if (code == BN_CLICKED) {
                reportHighlight();
            }
            break;
        default:
            break;
    }
}

// The status line is drawn dimmed while it shows the ordinary count, and in full colour when
// status_ holds an error.
bool FindWindow::dimmed(HWND control) const {
    return control == statusLine_ && status_.empty();
}

// F3 runs find from any control of this window; messages for other windows are left alone.
bool FindWindow::handlesKey(MSG& message) {
    if (!ownsMessage(message)) {
        return false;
    }
    if (message.message == WM_KEYDOWN && message.wParam == VK_F3) {
        find();
        return true;
    }
    return ToolWindow::handlesKey(message);
}

LRESULT FindWindow::handleOther(UINT message, WPARAM wParam, LPARAM lParam) {
    // Batches and the search's end from the Inbox are handled here, on the user-interface thread.
    if (message == kBatchMessage) {
        onBatches();
        return 0;
    }
    return ToolWindow::handleOther(message, wParam, lParam);
}

}  // namespace panes
