#pragma once

// The real main window over real files in a temporary folder, deleting into a Recycle Bin of the
// test's own (under Wine the XDG trash under XDG_DATA_HOME, which the test run points at a folder
// of its own), with the countdown driven by its timer messages.

#include "app/commands.h"
#include "base/text.h"
#include "deleting/pending_deletes.h"

#include "dialog_answerer.h"
#include "file_contents.h"
#include "main_window_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace deleting::windowtest {

namespace fs = std::filesystem;
using harness::DialogAnswerer;
using harness::SeenDialog;

inline constexpr int kNukeWarningNo = IDNO;

// A Linux path as Wine names it.
inline fs::path windowsPathOf(const std::wstring& unixPath) {
    std::wstring path = L"Z:" + unixPath;
    std::replace(path.begin(), path.end(), L'/', L'\\');
    return fs::path(path);
}

inline std::wstring environment(const wchar_t* name) {
    wchar_t value[1024] = {};
    const DWORD length = GetEnvironmentVariableW(name, value, 1024);
    return length > 0 && length < 1024 ? std::wstring(value) : std::wstring();
}

inline std::set<std::wstring> namesIn(const fs::path& folder) {
    std::set<std::wstring> names;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        names.insert(entry.path().filename().wstring());
    }
    return names;
}

class RecycleWindowTest : public app::windowtest::MainWindowFixture {
  protected:
    void SetUp() override {
        MainWindowFixture::SetUp();
        const std::wstring dataHome = environment(L"XDG_DATA_HOME");
        if (dataHome.empty()) {
            GTEST_SKIP() << "run through ctest, which gives the test a Recycle Bin of its own";
        }
        trash_ = windowsPathOf(dataHome) / "Trash" / "files";
        tree_ = scratch_ / "tree";
        plant();
        ASSERT_TRUE(main_.create(u""));
        SetWindowPos(main_.window(), HWND_TOP, 0, 0, 1200, 800, SWP_SHOWWINDOW);
        ASSERT_TRUE(scanToTheEnd(main_, tree_.u16string()));
        trashBefore_ = namesIn(trash_);
    }
    void TearDown() override {
        if (main_.window() != nullptr) {
            // Whatever a test left pending goes back, so closing asks nothing.
            main_.pendingDeletes().undeleteAll();
            EXPECT_EQ(closeAndPump(main_), std::optional<int>(0));
        }
        for (const std::wstring& name : namesIn(trash_)) {
            if (!trashBefore_.contains(name)) {
                std::error_code ignored;
                fs::remove_all(trash_ / name, ignored);
                fs::remove(trash_.parent_path() / "info" / (name + L".trashinfo"), ignored);
            }
        }
        MainWindowFixture::TearDown();
    }

    // The tree the window scans before each test.
    virtual void plant() {
        write("keep/a.bin", 2000);
        write("keep/b.bin", 3000);
        write("docs/report.txt", 1500);
        write("docs/inner/deep.txt", 700);
        write("other.txt", 400);
    }

    void write(const std::string& relative, std::size_t bytes) {
        const fs::path path = (tree_ / relative).make_preferred();
        support::writeFile(path, bytes);
        files_.push_back(path);
    }
    const scan::Scanner& scanner() const { return *main_.controller().scanner(); }
    const scan::NodeStore& store() const { return scanner().store(); }
    scan::NodeId node(const std::string& relative) const {
        const std::u16string wanted = (tree_ / relative).make_preferred().u16string();
        for (scan::NodeId row = 1; row < store().publishedCount(); ++row) {
            if (store().pathOf(row, u'\\') == wanted) {
                return row;
            }
        }
        ADD_FAILURE() << "no row for " << relative;
        return scan::kNoNode;
    }
    std::uint64_t rootSize() const { return store().size.get(0); }
    // One countdown step, as the main window's timer delivers it.
    void tick(int times = 1) {
        for (int i = 0; i < times; ++i) {
            SendMessageW(main_.window(), WM_TIMER, app::kPendingTimer, 0);
        }
    }
    const std::vector<PendingItem>& items() { return main_.pendingDeletes().items(); }
    std::set<std::wstring> newInTrash() const {
        std::set<std::wstring> added;
        for (const std::wstring& name : namesIn(trash_)) {
            if (!trashBefore_.contains(name)) {
                added.insert(name);
            }
        }
        return added;
    }
    // Every file of the tree but those under `gone` is still in its place.
    void expectOnlyGone(const fs::path& gone) const {
        for (const fs::path& file : files_) {
            const bool under = file.native().starts_with(gone.native());
            EXPECT_EQ(fs::exists(file), !under) << file.string();
        }
    }
    HWND pane() const { return main_.pendingPane()->window(); }
    void clickInPane(const Box& box) {
        const POINT at{(box.left + box.right) / 2, (box.top + box.bottom) / 2};
        SendMessageW(pane(), WM_MOUSEMOVE, 0, MAKELPARAM(at.x, at.y));
        harness::clickAt(pane(), at);
    }

    // A dialog that a test does not expect would wait for a user for ever: it fails the test and
    // is dismissed instead.
    DialogAnswerer unexpected_{[](const SeenDialog& dialog) {
        ADD_FAILURE() << "an unexpected dialog: "
                      << base::toUtf8(std::u16string(
                             reinterpret_cast<const char16_t*>(dialog.texts.c_str())));
        return harness::kDismiss;
    }};
    app::MainWindow main_{settings_, updates_, history_};
    fs::path tree_;
    fs::path trash_;
    std::set<std::wstring> trashBefore_;
    std::vector<fs::path> files_;
};

}  // namespace deleting::windowtest
