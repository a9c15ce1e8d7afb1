#pragma once

// The Duplicate Files window: a non-modal window beside the main window that compares the files
// of a finished scan and lists the groups of equal files, those that waste most first, each
// opening to its copies with their modification dates. The comparison runs on a thread of its
// own with its progress shown and Stop at hand. Choosing a group or a copy shows those files in
// the treemap and the copy in the file list; "Select Duplicates" chooses every copy but the one
// a rule keeps, and Del sends the chosen copies through the pending deletes, never every copy of
// a group. Its place on the screen is kept in the registry. Windows only; user-interface thread
// only.

#include "duplicates/duplicate_finder.h"
#include "duplicates/keep_rule.h"
#include "panes/duplicate_rows.h"
#include "panes/tool_window_win32.h"
#include "scan/node_store.h"

#include <windows.h>

#include <commctrl.h>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace panes {

inline constexpr const wchar_t* kDuplicatesWindowClass = L"RozovizovDuplicates";

class DuplicatesWindow : public ToolWindow {
  public:
    DuplicatesWindow();
    ~DuplicatesWindow() override;

    // Makes the window the first time, owned by `owner` at the place it had when it was last
    // closed (or beside the owner), shows it and puts the keyboard on its first control.
    // `placementKey` is the registry key under HKEY_CURRENT_USER where its place is kept.
    bool show(HWND owner, const std::u16string& placementKey) {
        return showOwnedBy(owner, placementKey);
    }

    // The scan whose files are compared, or none: a comparison of the previous one stops and its
    // groups go.
    void setStore(std::shared_ptr<const scan::NodeStore> store);
    // Compares the files of the scan (the Find Duplicates button); says why in the status line
    // when it cannot now.
    void start();
    void stop();
    // Copies that left the tree leave the list.
    void dropGoneFiles();
    // Chooses in the list every copy but the one `rule` keeps of each group, opening the groups.
    void selectDuplicates(duplicates::KeepRule rule);
    // Sends the chosen copies to the pending deletes, unless that would leave a group without a
    // copy: then nothing goes and the status line says why.
    void deleteSelected();

    // Whether the scan may be compared now: false while a scan or a refresh changes it.
    std::function<bool()> canCompare;
    // The main window's answers. The chosen row stands for `files` (empty: nothing chosen), of
    // which `shown` is to be shown in the file list; the copies are to be deleted; text is to go
    // on the clipboard.
    std::function<void(const std::vector<scan::NodeId>& files, scan::NodeId shown)> onFilesChosen;
    std::function<void(const std::vector<scan::NodeId>& files)> onDeleteFiles;
    std::function<void(const std::u16string& text)> onCopy;

    // For tests and the screens script.
    const DuplicateRows& rows() const { return rows_; }
    bool running() const { return finder_ != nullptr; }
    const std::u16string& statusText() const { return shownStatus_; }
    std::vector<scan::NodeId> selectedFiles() const;
    HWND runButton() const { return runButton_; }
    HWND keepBox() const { return keep_; }
    HWND selectButton() const { return selectButton_; }
    HWND list() const { return list_; }
    // Opens or closes a group as a click on its arrow does.
    void setGroupOpen(std::size_t group, bool open);

  private:
    struct Inbox;

    void windowGone() override;
    void createControls() override;
    void layout() override;
    void updateStatus() override;
    void takeFocus() override;
    void themeControls() override;
    LRESULT onNotify(const NMHDR& header) override;
    // Draws each group's chevron over the room its row leaves at the left.
    LRESULT drawChevrons(NMLVCUSTOMDRAW& draw) const;
    void onCommand(int id, int code) override;
    bool dimmed(HWND control) const override;
    LRESULT handleOther(UINT message, WPARAM wParam, LPARAM lParam) override;
    void onFinished();
    void showRows();
    void showProgress();
    void chooseFocusedRow();
    void toggleFocusedGroup(bool open);
    void copySelectedPaths();
    std::optional<std::uint64_t> minimumFromBox();

    std::shared_ptr<const scan::NodeStore> store_;
    DuplicateRows rows_;
    std::unique_ptr<duplicates::DuplicateFinder> finder_;
    std::shared_ptr<Inbox> inbox_;
    bool compared_ = false;
    std::uint64_t candidates_ = 0;
    std::uint64_t leftOut_ = 0;
    // A message that stands instead of the totals: why a comparison or a delete cannot run.
    std::u16string status_;
    std::u16string shownStatus_;

    HWND runButton_ = nullptr;
    HWND minimumLabel_ = nullptr;
    HWND minimum_ = nullptr;
    HWND progress_ = nullptr;
    HWND statusLine_ = nullptr;
    HWND keepLabel_ = nullptr;
    HWND keep_ = nullptr;
    HWND selectButton_ = nullptr;
    HWND list_ = nullptr;
};

}  // namespace panes
