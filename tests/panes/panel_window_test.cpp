// The information and selection panels as the real main window shows them: made once by their
// View menu commands, hidden by their close boxes, filled for the node chosen in the treemap from
// a real scan of real files, and a click on the chain choosing a folder.

#include "app/commands.h"
#include "base/formats.h"
#include "base/wide_text_win32.h"
#include "panes/file_facts_win32.h"
#include "panes/file_list_pane_win32.h"
#include "panes/information_panel_win32.h"
#include "panes/selection_panel_win32.h"

#include "file_contents.h"
#include "main_window_fixture.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

namespace app {
namespace {

namespace fs = std::filesystem;
using panes::InformationPanel;
using panes::SelectionPanel;

// Tests the information and selection panels inside a real MainWindow built by MainWindowFixture.
// Each test scans a folder written to the scratch directory, then drives the window as a user
// would, through View commands, close boxes, treemap selections and mouse messages.
// PanelWindowTest adds helpers that find a node by name in the scan's NodeStore, select it through
// the treemap view, and read labels and values out of the information panel's rows. The panels are
// reached through instance(), the same objects the main window updates. dateText is then tested
// alone with FILETIME values built by fileTimeOf.
class PanelWindowTest : public windowtest::MainWindowFixture {
  protected:
    static const scan::NodeStore& storeOf(const MainWindow& main) {
        return main.controller().scanner()->store();
    }
    // The first row of the scan called `name`.
    static scan::NodeId nodeNamed(const MainWindow& main, std::u16string_view name) {
        const scan::NodeStore& store = storeOf(main);
        // Only published rows are searched, so the name must be one the finished scan has already
        // made visible.
        for (scan::NodeId row = 0; row < store.publishedCount(); ++row) {
            if (store.nameOf(row) == name) {
                return row;
            }
        }
        // Reports the miss but returns kNoNode, so the test goes on and fails on the later checks
        // instead of stopping here.
        ADD_FAILURE() << "no row of that name";
        return scan::kNoNode;
    }
    // As a click on the node in the treemap would.
    static void choose(MainWindow& main, scan::NodeId node) {
        main.treemapView()->onNodeSelected(node);
    }
    static std::u16string valueOf(const std::vector<panes::InfoRow>& rows,
                                  std::u16string_view label) {
        for (const panes::InfoRow& row : rows) {
            if (row.label == label) {
                return row.value;
            }
        }
        // A value no row can hold, so a missing label fails the comparison with a readable
        // message.
        return u"(absent)";
    }
    static std::vector<std::u16string> labelsOf(const std::vector<panes::InfoRow>& rows) {
        std::vector<std::u16string> labels;
        for (const panes::InfoRow& row : rows) {
            labels.push_back(row.label);
        }
        return labels;
    }
};

using Labels = std::vector<std::u16string>;

TEST_F(PanelWindowTest, EachPanelIsMadeOnceHiddenByItsCloseBoxAndCheckedWhileShown) {
    MainWindow main(settings_, updates_, history_);
    ASSERT_TRUE(main.create(u""));
    const struct {
        int command;
        const wchar_t* windowClass;
        const wchar_t* title;
        int width;
        int height;
        // A function rather than a stored handle, since the window does not exist until its
        // command first runs.
        HWND (*window)();
    } panels[] = {
        {CommandSelectionPanel, L"RozovizovSelectionPanel", L"Selection", 440, 320,
         [] { return SelectionPanel::instance().window(); }},
        {CommandInformationPanel, L"RozovizovInformationPanel", L"Information", 460, 360,
         [] { return InformationPanel::instance().window(); }},
    };
    for (const auto& panel : panels) {
        SCOPED_TRACE(panel.command);
        EXPECT_EQ(panel.window(), nullptr) << "no window before it is asked for";
        EXPECT_FALSE(menuChecked(main, panel.command));

        main.command(panel.command);
        const HWND window = panel.window();
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(IsWindowVisible(window));
        EXPECT_TRUE(menuChecked(main, panel.command));
        wchar_t className[64] = {};
        GetClassNameW(window, className, 64);
        EXPECT_EQ(std::wstring(className), panel.windowClass);
        EXPECT_EQ(harness::windowText(window), panel.title);
        // Owned by the main window, which keeps the panel above it and destroys it with it.
        EXPECT_EQ(GetWindow(window, GW_OWNER), main.window());
        EXPECT_NE(GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_TOOLWINDOW, 0);
        RECT frame{};
        GetWindowRect(window, &frame);
        EXPECT_EQ(frame.right - frame.left, panel.width);
        EXPECT_EQ(frame.bottom - frame.top, panel.height);

        // The close box hides the window and keeps it.
        SendMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0);
        // Lets any messages the close posted run before the state is checked.
        pumpPending(main);
        EXPECT_TRUE(IsWindow(window));
        EXPECT_FALSE(IsWindowVisible(window));
        EXPECT_FALSE(menuChecked(main, panel.command));

        main.command(panel.command);
        EXPECT_EQ(panel.window(), window) << "the same window comes back";
        EXPECT_TRUE(IsWindowVisible(window));
        EXPECT_TRUE(menuChecked(main, panel.command));
        main.command(panel.command);
        EXPECT_FALSE(IsWindowVisible(window)) << "the command hides a shown panel";
        EXPECT_FALSE(menuChecked(main, panel.command));
        // Leaves the panel shown, so the close below must also take down a visible owned window.
        main.command(panel.command);
    }
    // A clean close returns exit code 0; the panels' window handles must then read null.
    EXPECT_EQ(closeAndPump(main), std::optional<int>(0));
    EXPECT_EQ(panels[0].window(), nullptr) << "the panels' windows go with their owner";
    EXPECT_EQ(panels[1].window(), nullptr);
}

TEST_F(PanelWindowTest, TheInformationPanelDescribesFilesFoldersTheRootAndGoneFiles) {
    const fs::path root = scratch_ / "info";
    const fs::path secret = root / "docs" / ".secret.txt";
    support::writeFile(secret, 5'000);
    support::writeFile(root / "docs" / "plain.txt", 7'000);
    support::writeFile(root / "one" / "only.dat", 3'000);
    support::writeFile(root / "gone.txt", 2'000);
    // SetFileAttributesW returns nonzero on success; the file is made read-only and hidden for the
    // Attributes line.
    ASSERT_NE(SetFileAttributesW(secret.c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN),
              0);

    MainWindow main(settings_, updates_, history_);
    ASSERT_TRUE(main.create(u""));
    ASSERT_TRUE(scanToTheEnd(main, root.u16string()));
    const scan::NodeStore& store = storeOf(main);
    // Removed after the scan, so its node stays in the store but the file itself is gone.
    fs::remove(root / "gone.txt");
    main.command(CommandInformationPanel);
    const InformationPanel& panel = InformationPanel::instance();
    ASSERT_TRUE(panel.shown());

    // The root, under its full path.
    choose(main, 0);
    EXPECT_EQ(panel.title(), main.controller().rootPath());
    EXPECT_EQ(labelsOf(panel.rows()), (Labels{u"Kind", u"Size", u"On disk", u"Length", u"Contains",
                                              u"Modified", u"Created", u"Attributes", u"Path"}));
    EXPECT_EQ(valueOf(panel.rows(), u"Kind"), u"Folder");
    // All four written files count, including gone.txt, which still existed when the scan ran.
    EXPECT_EQ(valueOf(panel.rows(), u"Contains"), u"4 files");
    EXPECT_EQ(valueOf(panel.rows(), u"Attributes"), u"normal");
    EXPECT_EQ(valueOf(panel.rows(), u"Path"), main.controller().rootPath());
    // With the physical size setting in effect, Size shows the bytes allocated on disk.
    EXPECT_EQ(valueOf(panel.rows(), u"Size"),
              base::sizeText(static_cast<std::int64_t>(store.allocated.get(0))));

    // A folder of one file: one file, not "1 files".
    choose(main, nodeNamed(main, u"one"));
    EXPECT_EQ(panel.title(), u"one");
    EXPECT_EQ(valueOf(panel.rows(), u"Contains"), u"1 file");

    // A read-only hidden file: no count, its attributes, its sizes, a date without seconds.
    const scan::NodeId file = nodeNamed(main, u".secret.txt");
    choose(main, file);
    EXPECT_EQ(panel.title(), u".secret.txt");
    // A file has no Contains line, so one label fewer than a folder.
    EXPECT_EQ(labelsOf(panel.rows()), (Labels{u"Kind", u"Size", u"On disk", u"Length", u"Modified",
                                              u"Created", u"Attributes", u"Path"}));
    EXPECT_EQ(valueOf(panel.rows(), u"Kind"), u"Document");
    EXPECT_EQ(valueOf(panel.rows(), u"Attributes"), u"read only, hidden");
    EXPECT_EQ(valueOf(panel.rows(), u"Length"), u"5.0 kB");
    EXPECT_EQ(valueOf(panel.rows(), u"On disk"),
              base::sizeText(static_cast<std::int64_t>(store.allocated.get(file))));
    EXPECT_EQ(valueOf(panel.rows(), u"Path"), store.pathOf(file, u'\\'));
    const std::time_t now = std::time(nullptr);
    // The file was just written, so its modified date must contain the current local year.
    const std::u16string year =
        fs::path(std::to_string(1900 + std::localtime(&now)->tm_year)).u16string();
    EXPECT_NE(valueOf(panel.rows(), u"Modified").find(year), std::u16string::npos);
    EXPECT_NE(valueOf(panel.rows(), u"Created"), u"\u2014");

    // The size line follows the size setting at once.
    ASSERT_NE(valueOf(panel.rows(), u"Size"), u"5.0 kB") << "on disk the file takes more";
    // Writing the setting alone must refresh the shown rows, with no new selection.
    settings_.write(settings::Setting::ShowPhysicalFileSize, false);
    EXPECT_EQ(valueOf(panel.rows(), u"Size"), u"5.0 kB");

    // A file deleted since the scan keeps what the scan knew and says the rest is unknown.
    choose(main, nodeNamed(main, u"gone.txt"));
    EXPECT_EQ(panel.title(), u"gone.txt");
    EXPECT_EQ(valueOf(panel.rows(), u"Kind"), u"Document");
    EXPECT_EQ(valueOf(panel.rows(), u"Length"), u"2.0 kB");
    EXPECT_EQ(valueOf(panel.rows(), u"Modified"), u"\u2014");
    EXPECT_EQ(valueOf(panel.rows(), u"Created"), u"\u2014");
    // The attributes of a gone file cannot be read, so the line says so instead of showing a dash.
    EXPECT_EQ(valueOf(panel.rows(), u"Attributes"), u"unreadable");
    EXPECT_EQ(labelsOf(panel.rows()).back(), u"Path");
    // Paints the panel with these unknown values, so drawing them runs too.
    UpdateWindow(panel.window());

    // Hidden, the panel is left alone; shown again, it catches up with the choice.
    main.command(CommandInformationPanel);
    choose(main, file);
    EXPECT_EQ(panel.title(), u"gone.txt");
    main.command(CommandInformationPanel);
    EXPECT_EQ(panel.title(), u".secret.txt");

    // Leaving the scan empties it.
    main.command(CommandOpen);
    EXPECT_EQ(panel.title(), u"");
    EXPECT_TRUE(panel.rows().empty());
    SetFileAttributesW(secret.c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(closeAndPump(main), std::optional<int>(0));
}

// The chain runs from the root down to the chosen node, one row per level, and clicking a row
// selects that folder everywhere.
TEST_F(PanelWindowTest, TheSelectionPanelShowsTheChainAndAClickOnItChoosesThatFolder) {
    const fs::path root = scratch_ / "chain";
    support::writeFile(root / "l1" / "l2" / "l3" / "l4" / "deep.txt", 9'000);
    support::writeFile(root / "l1" / "side.txt", 1'000);
    MainWindow main(settings_, updates_, history_);
    ASSERT_TRUE(main.create(u""));
    ASSERT_TRUE(scanToTheEnd(main, root.u16string()));
    const scan::NodeStore& store = storeOf(main);
    main.command(CommandSelectionPanel);
    main.command(CommandInformationPanel);
    const SelectionPanel& panel = SelectionPanel::instance();
    const scan::NodeId deep = nodeNamed(main, u"deep.txt");
    choose(main, deep);

    const std::vector<panes::ChainRow>& rows = panel.rows();
    ASSERT_EQ(rows.size(), 6u);
    const std::u16string names[] = {
        main.controller().rootPath(), u"l1", u"l2", u"l3", u"l4", u"deep.txt"};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        // Depth equals the row's place in the chain, from 0 at the root to 5 at the file.
        EXPECT_EQ(rows[i].depth, static_cast<std::int32_t>(i));
        EXPECT_EQ(rows[i].name, names[i]);
        EXPECT_EQ(rows[i].value,
                  base::sizeText(static_cast<std::int64_t>(store.allocated.get(rows[i].node))));
    }
    EXPECT_EQ(rows[0].node, 0u);
    EXPECT_EQ(rows[5].node, deep);

    // The pointer over the first row lights it; a click below the rows does nothing.
    const HWND window = panel.window();
    const int row = panel.rowHeight();
    SendMessageW(window, WM_MOUSEMOVE, 0, MAKELPARAM(30, row / 2));
    EXPECT_EQ(panel.hoveredRow(), 0);
    // y = row * 6 + 2 lies below the six rows, so the click hits none and the selection stays on
    // deep.txt.
    SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(30, row * 6 + 2));
    EXPECT_EQ(main.treemapView()->selectedNode(), deep);
    EXPECT_EQ(panel.rows().size(), 6u);

    // A click on the root chooses it everywhere, and the chain shrinks to it.
    SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(30, row / 2));
    EXPECT_EQ(main.treemapView()->selectedNode(), 0u);
    EXPECT_EQ(main.focusNode(), 0);
    EXPECT_EQ(main.fileList()->selectedNodes(), std::vector<scan::NodeId>{0}) << "the list too";
    ASSERT_EQ(panel.rows().size(), 1u);
    EXPECT_EQ(panel.rows()[0].name, main.controller().rootPath());
    EXPECT_EQ(InformationPanel::instance().title(), main.controller().rootPath());

    // Closed, the panel is not touched; the command brings it back up to date.
    SendMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0);
    choose(main, nodeNamed(main, u"side.txt"));
    EXPECT_EQ(panel.rows().size(), 1u);
    main.command(CommandSelectionPanel);
    // Shown again, it rebuilds for side.txt: the root, l1 and the file.
    ASSERT_EQ(panel.rows().size(), 3u);
    EXPECT_EQ(panel.rows()[2].name, u"side.txt");

    main.command(CommandOpen);
    EXPECT_TRUE(panel.rows().empty());
    EXPECT_EQ(closeAndPump(main), std::optional<int>(0));
}

// Splits a 64-bit tick count into FILETIME's low and high 32-bit halves, so 0x8000000000000000
// becomes low 0, high 0x80000000.
FILETIME fileTimeOf(std::uint64_t ticks) {
    return {static_cast<DWORD>(ticks & 0xFFFFFFFF), static_cast<DWORD>(ticks >> 32)};
}

TEST(DateTextTest, ADateIsShortAndWithoutSecondsAndWhatCannotBeConvertedIsUnknown) {
    SYSTEMTIME when{};
    when.wYear = 2021;
    when.wMonth = 3;
    when.wDay = 14;
    when.wHour = 12;
    when.wMinute = 30;
    when.wSecond = 47;
    FILETIME time{};
    ASSERT_NE(SystemTimeToFileTime(&when, &time), 0);
    const std::u16string text = panes::dateText(time);
    // On failure the message prints the text's length in wide characters.
    EXPECT_NE(text.find(u"2021"), std::u16string::npos) << base::wideString(text).size();
    EXPECT_EQ(text.find(u"47"), std::u16string::npos) << "no seconds";
    EXPECT_NE(text.find(u' '), std::u16string::npos) << "a date, a space and a time";

    EXPECT_EQ(panes::dateText(fileTimeOf(0)), u"\u2014") << "zero is an unknown time";
    // With the top bit set the value is past what the platform converts, so the conversion fails
    // and the text must fall back to the dash.
    EXPECT_EQ(panes::dateText(fileTimeOf(0x8000000000000000ULL)), u"\u2014")
        << "a time the platform cannot convert";
    EXPECT_EQ(panes::dateText(fileTimeOf(0xFFFFFFFFFFFFFFFFULL)), u"\u2014");
}

}  // namespace
}  // namespace app
