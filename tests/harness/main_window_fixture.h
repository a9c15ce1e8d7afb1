#pragma once

// What the tests of the real main window share: settings under a key of their own, a scratch
// folder that also holds the scan history (so scans never reach the user's), pumping as the
// program's loop does, a generated folder tree to scan, and the user's gestures on the window's
// own controls (the measure box, the menus, the start page).

#include "app/commands.h"
#include "app/main_window.h"
#include "panes/start_page_win32.h"

#include "history/scan_history.h"
#include "update/update_check.h"

#include "file_contents.h"
#include "temporary_folder.h"
#include "window_harness.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>

namespace app::windowtest {

namespace fs = std::filesystem;

// The files and folders of a generated tree, counted as they were made.
struct GeneratedTree {
    fs::path root;
    std::int64_t files = 0;
    std::int64_t folders = 0;  // the root included
};

class MainWindowFixture : public ::testing::Test {
  protected:
    // Where the menu bar holds its menus.
    static constexpr int kViewMenu = 2;
    static constexpr int kHelpMenu = 3;

    void SetUp() override {
        // The process's update check counts as done without a result, so that the windows of
        // tests that pass no check of their own start no worker (nor any thread of the network
        // library) behind their backs.
        update::UpdateCheck& processCheck = update::processUpdateCheck();
        if (processCheck.start()) {
            processCheck.finish(std::nullopt);
        }
    }
    void TearDown() override { harness::pumpPending(); }

    // Handles messages as the program's loop does, accelerators included.
    static harness::Dispatch loopOf(MainWindow& main) {
        return [&main](MSG& message) { main.processMessage(message); };
    }
    static bool pumpUntil(MainWindow& main, const std::function<bool()>& done) {
        return harness::pumpUntil(done, harness::kPatience, loopOf(main));
    }
    static void pumpPending(MainWindow& main) { harness::pumpPending(loopOf(main)); }
    static std::optional<int> closeAndPump(MainWindow& main) {
        PostMessageW(main.window(), WM_CLOSE, 0, 0);
        return harness::pumpUntilQuit(harness::kPatience, loopOf(main));
    }
    static std::uint64_t rowsOf(const MainWindow& main) {
        const scan::Scanner* scanner = main.controller().scanner();
        return scanner == nullptr ? 0 : scanner->store().publishedCount();
    }
    static bool statusStartsWith(const MainWindow& main, std::u16string_view start) {
        return main.statusText().starts_with(start);
    }
    // Pumps until the scan under way has completed and the window has handled its end.
    static bool pumpUntilScanComplete(MainWindow& main) {
        return pumpUntil(main, [&] {
            return !main.controller().running() && statusStartsWith(main, u"Scan complete");
        });
    }
    // Scans `path` and pumps until the scan has ended and the window has handled its end.
    static bool scanToTheEnd(MainWindow& main, const std::u16string& path) {
        main.openScan(path);
        return pumpUntil(main, [&] {
            return !main.controller().running() && (statusStartsWith(main, u"Scan complete") ||
                                                    statusStartsWith(main, u"Scan stopped"));
        });
    }

    // Chooses an item of the measure box as a user would: the box changes its selection and
    // tells its parent.
    static void chooseMeasure(MainWindow& main, int index) {
        const HWND box = GetDlgItem(main.window(), ControlMeasureBox);
        SendMessageW(box, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
        SendMessageW(main.window(), WM_COMMAND, MAKEWPARAM(ControlMeasureBox, CBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(box));
    }

    // The state of item `id` of the menu bar's menu at `position`, as the menu would show it
    // when opened now: the window sets checks and greys as the menu opens.
    static UINT menuItemState(MainWindow& main, int position, int id) {
        const HMENU menu = GetSubMenu(GetMenu(main.window()), position);
        SendMessageW(main.window(), WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu),
                     static_cast<LPARAM>(position));
        return GetMenuState(menu, static_cast<UINT>(id), MF_BYCOMMAND);
    }
    // Whether the View menu would show item `id` checked.
    static bool menuChecked(MainWindow& main, int id) {
        return (menuItemState(main, kViewMenu, id) & MF_CHECKED) != 0;
    }

    // The start page's client point in the middle of a page rectangle, scrolled as it is now.
    static POINT middlePointOf(const panes::StartPage& view, const panes::PageRect& rect) {
        return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2 - view.scroll()};
    }
    static LPARAM middleOf(const panes::StartPage& view, const panes::PageRect& rect) {
        const POINT at = middlePointOf(view, rect);
        return MAKELPARAM(at.x, at.y);
    }
    // A click in the middle of a card, a button or a link of the start page, where a user aims.
    static void clickMiddleOf(const panes::StartPage& view, const panes::PageRect& rect) {
        harness::clickAt(view.window(), middlePointOf(view, rect));
    }

    // `folders` folders of `subfolders` folders of `files` files each, of sizes that differ, in
    // the folder `name` of the test's scratch folder.
    GeneratedTree makeTree(const std::string& name, int folders, int subfolders, int files) const {
        return makeTreeAt(scratch_ / name, folders, subfolders, files);
    }
    static GeneratedTree makeTreeAt(const fs::path& root, int folders, int subfolders, int files) {
        GeneratedTree tree{root, 0, 1};
        for (int f = 0; f < folders; ++f) {
            for (int s = 0; s < subfolders; ++s) {
                const fs::path folder =
                    tree.root / ("folder" + std::to_string(f)) / ("sub" + std::to_string(s));
                fs::create_directories(folder);
                for (int i = 0; i < files; ++i) {
                    support::writeFile(folder / ("file" + std::to_string(i) + ".dat"),
                                       static_cast<std::size_t>(1000 + 4096 * i + 777 * f));
                    ++tree.files;
                }
            }
        }
        tree.folders += folders + folders * subfolders;
        return tree;
    }

    // A tree that a scan walks for a while: `scale` times 1,200 folders, which the walk opens and
    // lists one by one, with a file each. Folders rather than files, which cost about as much to
    // make but little to list. Such a tree takes seconds to make under Wine, and scans only read
    // it, so each scale is made once per test program and removed at its end.
    static const GeneratedTree& largeTree(int scale) {
        static const support::TemporaryFolder folder("large-trees");
        static std::map<int, GeneratedTree> trees;
        auto made = trees.find(scale);
        if (made == trees.end()) {
            made =
                trees.emplace(scale, makeTreeAt(folder / std::to_string(scale), 60 * scale, 20, 1))
                    .first;
        }
        return made->second;
    }

    // Opens a scan of a large tree and pumps until `reached` holds while the scan runs, a
    // progress tick has come, and the walk has found less than a quarter of the tree: the scan
    // then still has about three times as long to run as it has run, which leaves a test the
    // ticks it waits for and the time it acts in. A machine that walks the tree faster than that
    // gets a larger tree and a new scan, so that a test meets the moment it needs whatever the
    // speed of the machine rather than assuming it. Answers the tree of the scan that runs, or
    // nothing when even the largest was walked too soon.
    static std::optional<GeneratedTree> scanLargeTreeUntil(
        MainWindow& main, const std::function<bool()>& reached = [] { return true; }) {
        for (const int scale : {5, 20}) {
            const GeneratedTree& tree = largeTree(scale);
            const auto rows = static_cast<std::uint64_t>(tree.files + tree.folders);
            main.openScan(tree.root.u16string());
            const std::uint32_t started = main.controller().generation();
            bool early = false;
            // `reached` first: the state it reads changes only while messages are handled, and
            // a scan seen running after it held was running while it held.
            pumpUntil(main, [&] {
                if (main.controller().generation() != started && reached()) {
                    early = main.controller().running() && rowsOf(main) < rows / 4;
                    return true;
                }
                return !main.controller().running();
            });
            if (early) {
                return tree;
            }
        }
        return std::nullopt;
    }

    // A program started by a test asks a port of this machine where nothing listens for
    // updates, so that no test reaches the network.
    harness::ScopedEnvironment updateService_{L"ROZOVIZOV_UPDATE_URL",
                                              L"http://127.0.0.1:1/api/latest-version"};
    harness::TestRegistryKey key_;
    settings::SettingsStore settings_{key_.path16()};
    support::TemporaryFolder scratchFolder_{"window"};
    const fs::path scratch_ = scratchFolder_.path();
    // Finished scans record themselves in the history: in the test's own, not the prefix's.
    history::ScanHistory history_{scratch_.u16string()};
    // The windows of tests that pass no update check of their own take the process's.
    update::UpdateCheck& updates_ = update::processUpdateCheck();
};

}  // namespace app::windowtest
