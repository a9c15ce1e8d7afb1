// The Find window inside the real main window, driven with real keys and clicks: a pattern typed
// and found, a result clicked and shown in the file list and the treemap, every result sent
// through the pending deletes, and keys typed into its boxes kept from the main window's
// accelerators.

#include "app/commands.h"
#include "base/text.h"

#include "file_contents.h"
#include "main_window_fixture.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <string>

namespace app {
namespace {

namespace fs = std::filesystem;

class FindWindowTest : public windowtest::MainWindowFixture {
  protected:
    // Three reports in different folders and cases, and two other files.
    fs::path makeReports() const {
        const fs::path root = scratch_ / "reports";
        support::writeFile(root / "a" / "report.txt", 3000);
        support::writeFile(root / "b" / "Report-2024.pdf", 5000);
        support::writeFile(root / "c" / "deep" / "REPORT.md", 700);
        support::writeFile(root / "c" / "notes.txt", 400);
        support::writeFile(root / "photo.jpg", 9000);
        return root;
    }

    // Types `text` (lower-case letters, digits and `(`) with real key presses.
    static void type(const std::string& text) {
        for (const char c : text) {
            if (c == '(') {
                harness::pressKey('9', {VK_SHIFT});
            } else if (c >= 'a' && c <= 'z') {
                harness::pressKey(static_cast<WORD>(c - 'a' + 'A'));
            } else {
                harness::pressKey(static_cast<WORD>(c));
            }
        }
    }

    static POINT rowPoint(HWND list, int row) {
        RECT item{};
        ListView_GetItemRect(list, row, &item, LVIR_LABEL);
        return {(item.left + item.right) / 2, (item.top + item.bottom) / 2};
    }

    // Opens the window with Ctrl+F, as a user would, once the scan of `root` has ended.
    panes::FindWindow& openFind(MainWindow& main, const fs::path& root) {
        EXPECT_TRUE(main.create(u""));
        EXPECT_TRUE(scanToTheEnd(main, root.u16string()));
        SetForegroundWindow(main.window());
        harness::pressKey('F', {VK_CONTROL});
        EXPECT_TRUE(pumpUntil(main, [&] {
            return main.findWindow() != nullptr && main.findWindow()->shown() &&
                   GetFocus() == main.findWindow()->patternBox();
        }));
        return *main.findWindow();
    }
};

TEST_F(FindWindowTest, APatternFindsAClickShowsTheResultAndDelSendsEveryResultToThePending) {
    const fs::path root = makeReports();
    MainWindow main(settings_, updates_, history_);
    panes::FindWindow& find = openFind(main, root);
    ASSERT_TRUE(find.shown());

    type("report");
    harness::pressKey(VK_RETURN);
    ASSERT_TRUE(pumpUntil(main, [&] { return !find.searching() && find.results().size() == 3; }))
        << "names that contain the pattern, in any case";
    EXPECT_EQ(find.statusText().rfind(u"3 results \u00B7 ", 0), 0u)
        << base::toUtf8(find.statusText());
    EXPECT_EQ(ListView_GetItemCount(find.resultsList()), 3);

    // A click on a result chooses it in the file list, which opens its folders, and the treemap.
    const HWND list = find.resultsList();
    harness::clickAt(list, rowPoint(list, 1));
    const scan::NodeId chosen = find.results().nodeAt(1);
    ASSERT_TRUE(pumpUntil(main, [&] { return main.fileList()->focus() == chosen; }));
    EXPECT_EQ(main.treemapView()->selectedNode(), chosen);

    // Del typed into a box edits the box and deletes nothing.
    SetFocus(find.patternBox());
    harness::pressKey(VK_HOME);
    harness::pressKey(VK_DELETE);
    pumpPending(main);
    EXPECT_TRUE(main.pendingDeletes().empty()) << "the accelerator never saw the key";

    // Ctrl+A then Del in the results: every result goes through the pending deletes.
    SetFocus(list);
    harness::pressKey('A', {VK_CONTROL});
    harness::pressKey(VK_DELETE);
    ASSERT_TRUE(pumpUntil(main, [&] { return main.pendingDeletes().items().size() == 3; }));
    EXPECT_TRUE(find.results().empty()) << "results that left the tree leave the list";
    EXPECT_TRUE(fs::exists(root / "a" / "report.txt")) << "nothing moves before the countdown";
    main.pendingDeletes().undeleteAll();

    // Esc closes the window; the results and the boxes are kept for the next time.
    SetFocus(find.patternBox());
    harness::pressKey(VK_ESCAPE);
    ASSERT_TRUE(pumpUntil(main, [&] { return !find.shown(); }));
    EXPECT_TRUE(main.controller().scanner() != nullptr) << "Esc did not reach Stop";
    EXPECT_EQ(closeAndPump(main), std::optional<int>(0));
}

TEST_F(FindWindowTest, ABadQuerySaysWhyAndTheHighlightDimsAllButTheResults) {
    const fs::path root = makeReports();
    MainWindow main(settings_, updates_, history_);
    panes::FindWindow& find = openFind(main, root);

    // An unclosed group in a regular expression, with its place.
    SendMessageW(find.regexBox(), BM_SETCHECK, BST_CHECKED, 0);
    type("(report");
    harness::pressKey(VK_RETURN);
    ASSERT_TRUE(pumpUntil(main, [&] {
        return find.statusText().rfind(u"Regular expression", 0) == 0;
    })) << base::toUtf8(find.statusText());
    EXPECT_NE(find.statusText().find(u" at 0"), std::u16string::npos) << "where the ( is";
    EXPECT_TRUE(find.results().empty());

    // A size the filter cannot read names its box.
    SendMessageW(find.regexBox(), BM_SETCHECK, BST_UNCHECKED, 0);
    SetWindowTextW(find.patternBox(), L"");
    SetWindowTextW(find.largerBox(), L"lots");
    find.find();
    EXPECT_EQ(find.statusText().rfind(u"Larger than:", 0), 0u) << base::toUtf8(find.statusText());

    // Files over 1 kB: the two larger reports and the photo; the highlight shows where they lie.
    SetWindowTextW(find.largerBox(), L"1k");
    find.find();
    ASSERT_TRUE(pumpUntil(main, [&] { return !find.searching() && find.results().size() == 3; }));
    // The picture of the whole scan: the one asked for at its end, not an earlier one.
    treemap::TreemapView& view = *main.treemapView();
    ASSERT_TRUE(pumpUntil(main, [&] {
        return view.model().picture() != nullptr && !view.schedule().building() &&
               view.model().picture()->items.size() > 1;
    }));
    harness::clickAt(find.highlightBox(), {8, 8});
    ASSERT_TRUE(pumpUntil(main, [&] { return main.treemapView()->highlighting(); }));
    const treemap::TreemapImage* picture = main.treemapView()->model().picture();
    ASSERT_NE(picture, nullptr);
    const std::vector<std::uint32_t>& shown = *main.treemapView()->model().shownPixels();
    int kept = 0;
    int faded = 0;
    for (std::size_t p = 0; p < picture->itemAt.size(); ++p) {
        if (picture->itemAt[p] < 0) {
            continue;
        }
        const scan::NodeId node =
            treemap::nodeOfId(picture->items[static_cast<std::size_t>(picture->itemAt[p])].node);
        const bool result = find.results().indexOf(node) >= 0;
        const bool same = shown[p] == picture->pixels[p];
        kept += result && same ? 1 : 0;
        faded += !result && !same ? 1 : 0;
        EXPECT_TRUE(result == same) << "pixel " << p;
        if (result != same) {
            break;
        }
    }
    EXPECT_GT(kept, 0);
    EXPECT_GT(faded, 0);
    harness::clickAt(find.highlightBox(), {8, 8});
    ASSERT_TRUE(pumpUntil(main, [&] { return !main.treemapView()->highlighting(); }));
    EXPECT_EQ(closeAndPump(main), std::optional<int>(0));
}

}  // namespace
}  // namespace app
