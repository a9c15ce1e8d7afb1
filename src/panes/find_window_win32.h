#pragma once

// The Find window: a non-modal window beside the main window that finds every file and folder of
// the scan by name, size, date and kind, and lists what it found in an owner-data list that a
// million results scroll through smoothly. A search runs on worker threads over the rows the
// scan had published when it began, so the window answers while it runs, also during a scan;
// its results arrive in batches. A click on a result chooses it in the main window; Del sends the
// selected results through the pending deletes; Ctrl+C copies their paths; "Highlight in
// treemap" dims everything else in the treemap. Its place on the screen is kept in the registry.
// Windows only; user-interface thread only.

#include "find/search.h"
#include "panes/find_results.h"
#include "panes/tool_window_win32.h"
#include "scan/file_kinds.h"
#include "scan/measures.h"
#include "scan/node_store.h"

#include <windows.h>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

namespace panes {

inline constexpr const wchar_t* kFindWindowClass = L"RozovizovFind";

// The results of the last search, for the treemap's highlight.
using FoundSet = std::shared_ptr<const std::unordered_set<scan::NodeId>>;

class FindWindow : public ToolWindow {
  public:
    FindWindow();
    ~FindWindow() override;

    // Makes the window the first time, owned by `owner` at the place it had when it was last
    // closed (or beside the owner), shows it and puts the keyboard in the pattern box.
    // `placementKey` is the registry key under HKEY_CURRENT_USER where its place is kept.
    bool show(HWND owner, const std::u16string& placementKey) {
        return showOwnedBy(owner, placementKey);
    }

    // The scan whose rows are searched, or none: a search running on the previous one stops and
    // its results go. `kinds` are the kinds the scan found, offered in the kinds list.
    void setStore(std::shared_ptr<const scan::NodeStore> store);
    void setKinds(const std::vector<scan::FileKind>& kinds);
    // The size column follows the main window's measure.
    void setMeasure(scan::Measure measure, bool physicalSizes);

    // Runs the query the boxes hold (Find, Enter, F3); a query that cannot run says why in the
    // status line and keeps the results shown.
    void find();
    // Results that left the tree (sent to the pending deletes, or emptied by a refresh) leave
    // the list.
    void dropGoneResults();
    // Turns the highlight box off without telling the owner (another highlight took over).
    void uncheckHighlight();

    // The main window's answers. A result was chosen; the selected results are to be deleted;
    // text is to go on the clipboard; the highlight is to show these results, or (null) no
    // longer.
    std::function<void(scan::NodeId node)> onResultChosen;
    std::function<void(const std::vector<scan::NodeId>& nodes)> onDeleteResults;
    std::function<void(const std::u16string& text)> onCopy;
    std::function<void(FoundSet results)> onHighlight;

    // F3 searches again; the other keys as every tool window takes them.
    bool handlesKey(MSG& message) override;

    // For tests and the screens script.
    const FindResults& results() const { return results_; }
    bool searching() const { return search_ != nullptr && !searchDone_; }
    // The status line: the count and total of the results, or why the query cannot run.
    const std::u16string& statusText() const { return shownStatus_; }
    HWND patternBox() const { return pattern_; }
    HWND regexBox() const { return regex_; }
    HWND findButton() const { return findButton_; }
    HWND highlightBox() const { return highlight_; }
    HWND resultsList() const { return list_; }
    HWND largerBox() const { return larger_; }
    HWND kindsList() const { return kinds_; }

  private:
    struct Inbox;

    void windowGone() override;
    void createControls() override;
    void layout() override;
    void updateStatus() override;
    void takeFocus() override;
    void themeControls() override;
    LRESULT onNotify(const NMHDR& header) override;
    void onCommand(int id, int code) override;
    bool dimmed(HWND control) const override;
    LRESULT handleOther(UINT message, WPARAM wParam, LPARAM lParam) override;
    void onBatches();
    void showResults();
    std::vector<scan::NodeId> selectedResults() const;
    void chooseFocusedResult();
    void copySelectedPaths();
    void deleteSelectedResults();
    void selectAllResults();
    void setSortArrow();
    void stopSearch();
    void reportHighlight();
    std::optional<find::Query> queryFromBoxes();

    std::shared_ptr<const scan::NodeStore> store_;
    std::vector<scan::FileKind> kindsOffered_;
    FindResults results_;
    scan::Measure measure_ = scan::MeasureCurrentSize;
    bool physicalSizes_ = true;
    std::unique_ptr<find::Search> search_;
    std::shared_ptr<Inbox> inbox_;
    bool searchDone_ = true;
    // Why the last query could not run; empty when it could.
    std::u16string status_;
    std::u16string shownStatus_;

    HWND patternLabel_ = nullptr;
    HWND pattern_ = nullptr;
    HWND regex_ = nullptr;
    HWND findButton_ = nullptr;
    HWND largerLabel_ = nullptr;
    HWND larger_ = nullptr;
    HWND smallerLabel_ = nullptr;
    HWND smaller_ = nullptr;
    HWND showLabel_ = nullptr;
    HWND show_ = nullptr;
    HWND modifiedLabel_ = nullptr;
    HWND modifiedAfter_ = nullptr;
    HWND modifiedBefore_ = nullptr;
    HWND createdLabel_ = nullptr;
    HWND createdAfter_ = nullptr;
    HWND createdBefore_ = nullptr;
    HWND kindsLabel_ = nullptr;
    HWND kinds_ = nullptr;
    HWND highlight_ = nullptr;
    HWND statusLine_ = nullptr;
    HWND list_ = nullptr;
};

}  // namespace panes
