// The update check as the main window starts and shows it, against a real HTTP server on
// loopback: the notice of the start page's banner, the About box and "Check for Updates…"
// for each kind of answer, and the addresses handed to the browser (recorded, never opened).

#include "app/main_window.h"

#include "app/commands.h"
#include "base/product.h"
#include "base/wide_text_win32.h"
#include "update/update_request.h"

#include "dialog_answerer.h"
#include "loopback_server_win32.h"
#include "main_window_fixture.h"

#include <gtest/gtest.h>

#include <optional>

#include <chrono>
#include <string>
#include <vector>

namespace app {
namespace {

using harness::DialogAnswerer;
using harness::SeenDialog;

// The version resource of this test program, which carries the program's resources.
const std::wstring kRunning = [] {
    const std::string version = ROZOVIZOV_VERSION;
    return std::wstring(version.begin(), version.end());
}();

// Fixture for these tests. It points the update service's address variable at a loopback server,
// records shell launches instead of performing them, and lists each check handed to a window so
// TearDown can wait on it.
class MainWindowUpdateTest : public windowtest::MainWindowFixture {
  protected:
    void TearDown() override {
        // The check is this test's, and its worker writes into it: it may not end first.
        for (update::UpdateCheck* check : checks_) {
            harness::pumpUntil([check] { return !check->started() || check->done(); });
        }
        windowtest::MainWindowFixture::TearDown();
    }

    // A main window whose check asks `server`, whose shell launches are recorded.
    void useServer(const update::LoopbackServer& server, update::UpdateCheck& check) {
        // The address is given through the environment, so a check asks whatever the variable
        // holds when it runs; the last test relies on this by changing it between two requests.
        service_.set(base::wideString(server.address(u"/api/latest-version")));
        checks_.push_back(&check);
    }
    // "Check for Updates…" and the message it ends with, answered with OK; nothing when none
    // came in time.
    static std::optional<SeenDialog> askForUpdates(MainWindow& main) {
        // Every dialog that appears is answered OK, so nothing stays modal while the helper pumps.
        DialogAnswerer answerer([](const SeenDialog&) { return IDOK; });
        main.command(CommandCheckForUpdates);
        // Unlike checkForUpdates, this pumps instead of expecting the message at once, because the
        // answer is only known after the request has finished; a false from pumpUntil means no
        // dialog came in time, and the caller gets nullopt.
        if (!pumpUntil(main, [&] { return !answerer.seen().empty(); })) {
            return std::nullopt;
        }
        // Only the first dialog counts; later ones are ignored.
        return answerer.seen().front();
    }
    void record(MainWindow& main) {
        ShellLaunchers launchers;
        // Records the address instead of opening it, and checks that the main window owns the
        // launch, so each count of opened_ below is an exact count of launches.
        launchers.openAddress = [this, &main](HWND owner, const std::u16string& address) {
            EXPECT_EQ(owner, main.window());
            opened_.push_back(address);
        };
        // Returns false after reporting, so any request to restart the program fails the test
        // without starting anything.
        launchers.runElevated = [](const std::u16string&, const std::u16string&) {
            ADD_FAILURE() << "nothing here restarts the program";
            return false;
        };
        main.setLaunchers(std::move(launchers));
    }

    // Opens the About box, records it and presses `button`.
    SeenDialog about(MainWindow& main, int button) {
        // The answer is fixed before the command is sent, because the About box is modal and must
        // be answered while command() runs.
        DialogAnswerer answerer([button](const SeenDialog&) { return button; });
        main.command(CommandAbout);
        EXPECT_EQ(answerer.seen().size(), 1u);
        // An empty SeenDialog is returned when none was seen, so the callers' checks fail instead
        // of reading from an empty list.
        return answerer.seen().empty() ? SeenDialog{} : answerer.seen().front();
    }
    // Clicks the start page's "Download" button.
    static void clickDownload(const panes::StartPage& view) {
        // An ASSERT inside a helper returns only from the helper; the test continues and fails on
        // its later count of opened_.
        ASSERT_FALSE(view.pageLayout().updateButton.empty()) << "the banner is shown";
        clickMiddleOf(view, view.pageLayout().updateButton);
    }
    // Chooses "Check for Updates…", records the message and presses `button`.
    SeenDialog checkForUpdates(MainWindow& main, int button) {
        DialogAnswerer answerer([button](const SeenDialog&) { return button; });
        main.command(CommandCheckForUpdates);
        EXPECT_EQ(answerer.seen().size(), 1u);
        return answerer.seen().empty() ? SeenDialog{} : answerer.seen().front();
    }

    // Constructed with std::nullopt for the address variable; each test sets it before it creates
    // a window.
    harness::ScopedEnvironment service_{L"ROZOVIZOV_UPDATE_URL", std::nullopt};
    // Pointers to checks declared in the test bodies, waited on in TearDown.
    std::vector<update::UpdateCheck*> checks_;
    // Every address handed to openAddress, in order. It is kept across loop iterations unless a
    // test clears it.
    std::vector<std::u16string> opened_;
};

TEST_F(MainWindowUpdateTest, ANewerVersionShowsEverywhereAndOpensItsDownloadPage) {
    // The answer names 0.2.0, newer than the running version, and carries its own downloads
    // address.
    update::LoopbackServer server(update::httpResponse(
        "200 OK",
        R"({"latest":{"version":"0.2.0"},"downloads":"https://rozovizov.app/get/0.2.0"})"));
    update::UpdateCheck check;
    useServer(server, check);
    MainWindow main(settings_, check, history_);
    record(main);
    ASSERT_TRUE(main.create(u""));
    EXPECT_TRUE(check.started()) << "CheckForUpdates is on by default";
    // The worker answers on its own thread, so the notice appears only once the window has handled
    // the worker's message.
    ASSERT_TRUE(pumpUntil(main, [&] { return main.updateNotice().shown(); }))
        << "the worker's message reached the window";
    EXPECT_EQ(main.updateNotice().message, u"Version 0.2.0 is available.");
    EXPECT_EQ(main.updateNotice().downloadAddress, u"https://rozovizov.app/get/0.2.0");
    const std::string request = server.request();
    // Only the request line, up to the first CRLF, is compared: the path with the platform and the
    // running version as its query, then the protocol.
    EXPECT_EQ(request.substr(0, request.find("\r\n")),
              "GET /api/latest-version?platform=windows&version=" ROZOVIZOV_VERSION " HTTP/1.1");

    // The start page shows it as its banner, whose button opens the address.
    const panes::StartPage& view = *main.startPage();
    EXPECT_EQ(view.updateNotice(), u"Version 0.2.0 is available.");
    // First launch: the banner's Download button.
    clickDownload(view);
    ASSERT_EQ(opened_.size(), 1u);
    EXPECT_EQ(opened_[0], u"https://rozovizov.app/get/0.2.0");

    // Button 6 of the About box opens the address, as the second entry in opened_ shows.
    const SeenDialog box = about(main, 6);
    EXPECT_EQ(box.caption, L"About Rozovizov");
    EXPECT_TRUE(box.shows(L"Version 0.2.0 is available.")) << "the link names the version";
    EXPECT_TRUE(box.shows(L"Version " + kRunning)) << "the footer";
    ASSERT_EQ(opened_.size(), 2u);
    EXPECT_EQ(opened_[1], u"https://rozovizov.app/get/0.2.0");

    // Answering No launches nothing; Yes, below, makes the third launch.
    const SeenDialog message = checkForUpdates(main, IDNO);
    EXPECT_EQ(message.caption, L"Rozovizov");
    EXPECT_TRUE(message.shows(L"Version 0.2.0 is available.\n\nOpen the downloads page?"));
    EXPECT_EQ(opened_.size(), 2u) << "No opens nothing";
    checkForUpdates(main, IDYES);
    ASSERT_EQ(opened_.size(), 3u);
    EXPECT_EQ(opened_[2], u"https://rozovizov.app/get/0.2.0");

    // A file address given directly is replaced by the product site, so the fourth launch is
    // kProductAddress.
    main.openDownload(u"file:///C:/Windows/notepad.exe");
    ASSERT_EQ(opened_.size(), 4u);
    EXPECT_EQ(opened_[3], base::kProductAddress) << "every way out checks the address again";
    // Closing the window ends the loop with exit code 0.
    EXPECT_EQ(closeAndPump(main), std::optional<int>(0));
}

TEST_F(MainWindowUpdateTest, AnswersWithoutANewerVersionShowNothingAndSayTheReleaseIsTheLatest) {
    struct Case {
        const char* name;
        std::string response;
    };
    const Case cases[] = {
        {"the same version",
         update::httpResponse("200 OK", R"({"latest":{"version":")" ROZOVIZOV_VERSION R"("}})")},
        {"an older version", update::httpResponse("200 OK", R"({"latest":{"version":"0.0.9"}})")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        update::LoopbackServer server(c.response);
        update::UpdateCheck check;
        useServer(server, check);
        MainWindow main(settings_, check, history_);
        record(main);
        ASSERT_TRUE(main.create(u""));
        // No notice will appear here, so the test waits for the check to finish instead.
        ASSERT_TRUE(pumpUntil(main, [&] { return check.done(); }));
        // Lets any message the worker posted land before the absence of a notice is asserted.
        pumpPending(main);
        EXPECT_FALSE(main.updateNotice().shown());
        EXPECT_TRUE(main.startPage()->pageLayout().updateBanner.empty()) << "no banner";

        const SeenDialog box = about(main, IDCLOSE);
        EXPECT_FALSE(box.shows(L"is available")) << "no link";
        EXPECT_TRUE(box.shows(L"Version " + kRunning));
        const SeenDialog message = checkForUpdates(main, IDOK);
        EXPECT_TRUE(message.shows(L"Version " + kRunning + L" is the latest release."));
        // opened_ is never cleared in this loop, so this also holds for the first case when the
        // second runs.
        EXPECT_TRUE(opened_.empty());
        EXPECT_EQ(closeAndPump(main), std::optional<int>(0));
    }
}

// A check that failed is reported as a failure with its reason, never as "the latest release";
// asking again asks the service again, and the message while it runs names the host asked.
TEST_F(MainWindowUpdateTest, AFailedCheckSaysWhyAndAskingAgainAsksTheServiceAgain) {
    // Twice the body limit, so the document is cut before its closing quote and brace.
    const std::string padding(2 * update::kBodyLimit, ' ');
    struct Case {
        const char* name;
        std::optional<std::string> response;  // none: nothing listens on the port
        const wchar_t* reason;
    };
    const Case cases[] = {
        {"nothing listening", std::nullopt, L"the service could not be reached"},
        {"server error", update::httpResponse("500 Internal Server Error", "{}"),
         L"the service answered with status 500"},
        {"not found", update::httpResponse("404 Not Found", R"({"latest":{"version":"9.0"}})"),
         L"the service answered with status 404"},
        {"not JSON", update::httpResponse("200 OK", "<html>maintenance</html>"),
         L"the answer was not understood"},
        {"no version", update::httpResponse("200 OK", R"({"latest":{},"updateAvailable":true})"),
         L"the answer was not understood"},
        // Whole, the document would name a newer version; cut at the limit it is not JSON.
        {"over a mebibyte",
         update::httpResponse("200 OK", R"({"latest":{"version":"9.0"},"pad":")" + padding + "\"}"),
         L"the answer was not understood"},
    };
    // The check runs only when asked, so the command's is the service's one request.
    settings_.write(settings::Setting::CheckForUpdates, false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<update::LoopbackServer> server;
        update::UpdateCheck check;
        // With a response, a server is started. Without one, the address names port 1 on loopback,
        // where the case expects nothing to listen.
        if (c.response) {
            server.emplace(*c.response);
            useServer(*server, check);
        } else {
            service_.set(L"http://127.0.0.1:1/api/latest-version");
            checks_.push_back(&check);
        }
        MainWindow main(settings_, check, history_);
        record(main);
        ASSERT_TRUE(main.create(u""));
        // With checks off at launch, this command makes the only request, so each case's message
        // reflects that case's response alone.
        const std::optional<SeenDialog> message = askForUpdates(main);
        ASSERT_TRUE(message.has_value());
        EXPECT_TRUE(message->shows(std::wstring(L"Could not check for updates: ") + c.reason));
        // A failure must never read as "the latest release".
        EXPECT_FALSE(message->shows(L"is the latest release"));
        EXPECT_EQ(closeAndPump(main), std::optional<int>(0));
    }

    // After a failure the command asks again, here a service that now answers.
    update::UpdateCheck check;
    // The first request goes to the port with nothing listening, so it fails.
    service_.set(L"http://127.0.0.1:1/api/latest-version");
    checks_.push_back(&check);
    MainWindow main(settings_, check, history_);
    record(main);
    ASSERT_TRUE(main.create(u""));
    ASSERT_TRUE(askForUpdates(main).has_value());
    // The server is started only after the failure, and the variable is pointed at it; the same
    // check and window then ask again.
    update::LoopbackServer server(
        update::httpResponse("200 OK", R"({"latest":{"version":")" ROZOVIZOV_VERSION R"("}})"));
    service_.set(base::wideString(server.address(u"/api/latest-version")));
    const std::optional<SeenDialog> answer = askForUpdates(main);
    ASSERT_TRUE(answer.has_value());
    EXPECT_TRUE(answer->shows(L"Version " + kRunning + L" is the latest release."));
    // A request recorded by the new server shows that the second command went to the network and
    // did not reuse the failure.
    EXPECT_FALSE(server.request().empty()) << "the service was asked again";
    EXPECT_EQ(closeAndPump(main), std::optional<int>(0));
}

TEST_F(MainWindowUpdateTest, AHostileDownloadAddressOpensTheProductSite) {
    // Local paths, a share path, other schemes and an https address with no host. Each must fall
    // back to the product site.
    const char* hostile[] = {
        R"(C:\\Windows\\System32\\calc.exe)",
        R"(\\\\attacker\\share\\setup.exe)",
        "file:///C:/Windows/System32/calc.exe",
        "ms-calculator:",
        "search-ms:query=secret",
        "javascript:alert(1)",
        "https://",
    };
    for (const char* downloads : hostile) {
        SCOPED_TRACE(downloads);
        update::LoopbackServer server(update::httpResponse(
            "200 OK",
            std::string(R"({"latest":{"version":"7.0"},"downloads":")") + downloads + "\"}"));
        update::UpdateCheck check;
        useServer(server, check);
        MainWindow main(settings_, check, history_);
        record(main);
        // opened_ belongs to the fixture and would otherwise keep the previous iteration's three
        // launches.
        opened_.clear();
        ASSERT_TRUE(main.create(u""));
        ASSERT_TRUE(pumpUntil(main, [&] { return main.updateNotice().shown(); }));
        // The notice already holds the product site, not the downloads value from the answer.
        EXPECT_EQ(main.updateNotice().downloadAddress, base::kProductAddress);
        about(main, 6);
        checkForUpdates(main, IDYES);
        clickDownload(*main.startPage());
        // The About box, the Yes answer and the banner button each launch once, all with the
        // product site.
        EXPECT_EQ(opened_, std::vector<std::u16string>(3, base::kProductAddress));
        EXPECT_EQ(closeAndPump(main), std::optional<int>(0));
    }
}

TEST_F(MainWindowUpdateTest, WithChecksOffTheFirstAboutBoxStartsTheCheck) {
    update::LoopbackServer server(
        update::httpResponse("200 OK", R"({"latest":{"version":"1.0"}})"));
    update::UpdateCheck check;
    useServer(server, check);
    // Written before the window is constructed, so create() does not start the check.
    settings_.write(settings::Setting::CheckForUpdates, false);
    MainWindow main(settings_, check, history_);
    record(main);
    ASSERT_TRUE(main.create(u""));
    // Handles anything already posted, so a check started at launch would show here.
    pumpPending(main);
    EXPECT_FALSE(check.started()) << "the setting keeps the program off the network";

    // Opening the About box is what starts the check; a second About box, once the answer has
    // arrived, shows the link.
    about(main, IDCLOSE);
    EXPECT_TRUE(check.started());
    ASSERT_TRUE(pumpUntil(main, [&] { return main.updateNotice().shown(); }));
    EXPECT_TRUE(about(main, IDCLOSE).shows(L"Version 1.0 is available."));
    EXPECT_EQ(closeAndPump(main), std::optional<int>(0));
}

TEST_F(MainWindowUpdateTest, AServerThatNeverAnswersKeepsNobodyWaiting) {
    // Declared outside the block so it outlives the server and the window, and can be waited on
    // after both are gone.
    update::UpdateCheck check;
    {
        // Constructed with an empty response and true; the test relies on it taking the request
        // and not answering while it exists.
        update::LoopbackServer server("", true);
        useServer(server, check);
        MainWindow main(settings_, check, history_);
        record(main);
        ASSERT_TRUE(main.create(u""));
        EXPECT_FALSE(server.request().empty()) << "the check is waiting for the answer";

        const auto start = std::chrono::steady_clock::now();
        const SeenDialog message = checkForUpdates(main, IDOK);
        // While the request is unanswered, the command reports the host it is asking: the loopback
        // server's address.
        EXPECT_TRUE(message.shows(L"Checking 127.0.0.1 for a newer version\u2026"))
            << "the host actually asked";
        const SeenDialog box = about(main, IDCLOSE);
        EXPECT_FALSE(box.shows(L"is available"));
        DWORD_PTR answer = 0;
        // With SMTO_ABORTIFHUNG and 1000 ms, a nonzero result means the window's thread processed
        // WM_NULL, so it is not blocked on the network.
        EXPECT_NE(
            SendMessageTimeoutW(main.window(), WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 1000, &answer), 0);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5))
            << "neither waited for the network";
        EXPECT_FALSE(check.done()) << "the server has still not answered";

        // The window and its object go while the worker still waits.
        EXPECT_EQ(closeAndPump(main), std::optional<int>(0));
    }
    // Once the block ends and the server goes, the waiting worker finishes. A check that got no
    // answer has a null result.
    ASSERT_TRUE(harness::pumpUntil([&] { return check.done(); }));
    EXPECT_EQ(check.result(), nullptr);
}

}  // namespace
}  // namespace app
