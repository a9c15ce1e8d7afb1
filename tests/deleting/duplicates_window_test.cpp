// The Duplicate Files window inside the real main window, over real files: copies found, shown in
// the treemap and the file list, chosen by a rule and sent through the countdown to the test's
// own Recycle Bin, and a choice that would take every copy of a group refused.

#include "panes/duplicates_window_win32.h"

#include "recycle_window_fixture.h"

#include <commctrl.h>

#include <chrono>
#include <string>

namespace deleting {
namespace {

using namespace windowtest;

class DuplicatesWindowTest : public RecycleWindowTest {
  protected:
    // Three copies of a photo and two of some notes, with a look-alike of the photo (one byte
    // differs in the middle) and a file of its own. The copies outside a/ and notes.txt were made
    // later.
    void plant() override {
        std::string photo(60'000, 'p');
        photo[0] = 'P';
        plantText("a/photo.jpg", photo, -3);
        plantText("b/photo copy.jpg", photo, -2);
        plantText("c/photo-2.jpg", photo, -1);
        photo[30'000] = 'q';
        plantText("e/look.bin", photo, -1);
        plantText("notes.txt", std::string(3000, 'n'), -2);
        plantText("d/notes copy.txt", std::string(3000, 'n'), -1);
        plantText("other.txt", std::string(400, 'o'), -1);
    }

    void plantText(const std::string& relative, const std::string& text, int hoursAgo) {
        const fs::path path = (tree_ / relative).make_preferred();
        support::writeFile(path, text);
        fs::last_write_time(path, fs::file_time_type::clock::now() + std::chrono::hours(hoursAgo));
        files_.push_back(path);
    }

    std::set<std::string> pathsOf(const std::vector<scan::NodeId>& nodes) const {
        std::set<std::string> paths;
        const std::size_t root = tree_.u16string().size() + 1;
        for (const scan::NodeId node : nodes) {
            std::string path = base::toUtf8(store().pathOf(node, u'\\').substr(root));
            std::replace(path.begin(), path.end(), '\\', '/');
            paths.insert(path);
        }
        return paths;
    }

    static POINT rowPoint(HWND list, int row) {
        RECT item{};
        ListView_GetItemRect(list, row, &item, LVIR_LABEL);
        return {(item.left + item.right) / 2, (item.top + item.bottom) / 2};
    }
    static POINT middleOf(HWND control) {
        RECT box{};
        GetClientRect(control, &box);
        return {box.right / 2, box.bottom / 2};
    }
};

TEST_F(DuplicatesWindowTest, KeepingTheOldestSendsExactlyTheExtraCopiesToTheBin) {
    SetForegroundWindow(main_.window());
    harness::pressKey('D', {VK_CONTROL, VK_SHIFT});
    ASSERT_TRUE(pumpUntil(main_, [&] {
        return main_.duplicatesWindow() != nullptr && main_.duplicatesWindow()->shown();
    }));
    panes::DuplicatesWindow& duplicates = *main_.duplicatesWindow();
    harness::clickAt(duplicates.runButton(), middleOf(duplicates.runButton()));
    ASSERT_TRUE(pumpUntil(main_, [&] {
        return !duplicates.running() && duplicates.rows().groups().size() == 2;
    })) << base::toUtf8(duplicates.statusText());
    EXPECT_EQ(duplicates.statusText(), u"2 groups \u00B7 5 files \u00B7 123.0 kB could be freed");
    const auto& groups = duplicates.rows().groups();
    EXPECT_EQ(pathsOf(groups[0].files),
              (std::set<std::string>{"a/photo.jpg", "b/photo copy.jpg", "c/photo-2.jpg"}));
    EXPECT_EQ(pathsOf(groups[1].files), (std::set<std::string>{"notes.txt", "d/notes copy.txt"}));

    // From the keyboard: Tab reaches the list past the boxes and buttons, Down chooses the first
    // group, Right opens it and Left closes it again.
    const HWND list = duplicates.list();
    SetFocus(duplicates.runButton());
    for (int tab = 0; tab < 4; ++tab) {
        harness::pressKey(VK_TAB);
    }
    ASSERT_TRUE(pumpUntil(main_, [&] { return GetFocus() == list; }));
    harness::pressKey(VK_DOWN);
    ASSERT_TRUE(
        pumpUntil(main_, [&] { return ListView_GetNextItem(list, -1, LVNI_FOCUSED) == 0; }));
    harness::pressKey(VK_RIGHT);
    ASSERT_TRUE(pumpUntil(main_, [&] { return ListView_GetItemCount(list) == 5; }));
    harness::pressKey(VK_LEFT);
    ASSERT_TRUE(pumpUntil(main_, [&] { return ListView_GetItemCount(list) == 2; }));
    EXPECT_EQ(GetForegroundWindow(), duplicates.window()) << "choosing a group keeps the window";

    // A click on a group opens nothing but shows its copies in the treemap and the first one in
    // the file list; a double click opens it.
    harness::clickAt(list, rowPoint(list, 0));
    ASSERT_TRUE(pumpUntil(main_, [&] { return main_.treemapView()->highlighting(); }));
    EXPECT_EQ(main_.fileList()->focus(), groups[0].files.front());
    EXPECT_EQ(main_.treemapView()->selectedNode(), groups[0].files.front());
    EXPECT_EQ(ListView_GetItemCount(list), 2);
    SendMessageW(list, WM_LBUTTONDBLCLK, MK_LBUTTON,
                 MAKELPARAM(rowPoint(list, 0).x, rowPoint(list, 0).y));
    ASSERT_TRUE(pumpUntil(main_, [&] { return ListView_GetItemCount(list) == 5; }));

    // Every copy of the notes chosen by hand: Del refuses, and says so.
    duplicates.setGroupOpen(1, true);
    ListView_SetItemState(list, -1, 0, LVIS_SELECTED);
    for (int row = 5; row < 7; ++row) {
        ListView_SetItemState(list, row, LVIS_SELECTED, LVIS_SELECTED);
    }
    SetFocus(list);
    harness::pressKey(VK_DELETE);
    ASSERT_TRUE(pumpUntil(
        main_, [&] { return duplicates.statusText().starts_with(u"Nothing was deleted"); }));
    EXPECT_TRUE(main_.pendingDeletes().empty());

    // Keep the oldest (the box's first rule), then Del.
    ASSERT_EQ(SendMessageW(duplicates.keepBox(), CB_GETCURSEL, 0, 0), 0);
    harness::clickAt(duplicates.selectButton(), middleOf(duplicates.selectButton()));
    ASSERT_TRUE(pumpUntil(main_, [&] { return duplicates.selectedFiles().size() == 3; }));
    EXPECT_EQ(pathsOf(duplicates.selectedFiles()),
              (std::set<std::string>{"b/photo copy.jpg", "c/photo-2.jpg", "d/notes copy.txt"}));
    SetFocus(list);
    harness::pressKey(VK_DELETE);
    ASSERT_TRUE(pumpUntil(main_, [&] { return items().size() == 3; }));
    EXPECT_TRUE(duplicates.rows().groups().empty()) << "no group has two copies left";

    tick(static_cast<int>(items()[0].remaining / app::kPendingTimerMilliseconds));
    ASSERT_TRUE(pumpUntil(main_, [&] { return items().empty(); }));
    EXPECT_EQ(newInTrash(),
              (std::set<std::wstring>{L"photo copy.jpg", L"photo-2.jpg", L"notes copy.txt"}));
    for (const char* kept : {"a/photo.jpg", "notes.txt", "e/look.bin", "other.txt"}) {
        EXPECT_TRUE(fs::exists(tree_ / kept)) << kept;
    }
}

}  // namespace
}  // namespace deleting
