#include "update/update_check.h"
#include "base/product.h"
#include "update/update_answer.h"
#include "update/update_notice.h"
#include "update/update_request.h"
#include "update/update_texts.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <thread>

namespace update {
namespace {

std::string narrow(std::u16string_view text) {
    std::string out;
    for (const char16_t c : text) {
        out += c < 0x80 ? static_cast<char>(c) : '?';
    }
    return out;
}

TEST(UpdateRequest, TheOverrideReplacesTheServiceOnlyWhenItIsAWebAddress) {
    struct Case {
        std::u16string overrideUrl;
        bool secure;
        std::u16string host;
        int port;
        std::u16string path;
    };
    const std::u16string host = base::kProductHost;
    const std::u16string path = kServicePath;
    const Case cases[] = {
        {u"", true, host, 443, path},
        {u"http://127.0.0.1:8080/api/latest-version", false, u"127.0.0.1", 8080,
         u"/api/latest-version"},
        {u"HTTPS://Updates.Example.org/v2/check", true, u"Updates.Example.org", 443, u"/v2/check"},
        {u"Http://example.org", false, u"example.org", 80, u"/"},
        {u"https://example.org:8443", true, u"example.org", 8443, u"/"},
        {u"http://example.org:/p", false, u"example.org", 80, u"/p"},
        {u"http://example.org:65535/p", false, u"example.org", 65535, u"/p"},
        {u"http://user:secret@example.org:81/p/q?x=1#top", false, u"example.org", 81, u"/p/q"},
        {u"http://example.org?x=1", false, u"example.org", 80, u"/"},
        {u"http://[::1]:9000/x", false, u"[::1]", 9000, u"/x"},
        {u"http://[::1]/x", false, u"[::1]", 80, u"/x"},
        // Not a web address: the product's service stays.
        {u"ftp://example.org/x", true, host, 443, path},
        {u"file:///C:/x", true, host, 443, path},
        {u"example.org/x", true, host, 443, path},
        {u"http://", true, host, 443, path},
        {u"http:///x", true, host, 443, path},
        {u"http://:80/x", true, host, 443, path},
        {u"http://user@/x", true, host, 443, path},
        {u"http://example.org:0/", true, host, 443, path},
        {u"http://example.org:65536/", true, host, 443, path},
        {u"http://example.org:123456/", true, host, 443, path},
        {u"http://example.org:8o/", true, host, 443, path},
        {u"http://example.org:-1/", true, host, 443, path},
        {u"http://[::1/", true, host, 443, path},
        {u"http://[::1]x/", true, host, 443, path},
        {u"http://[]/", true, host, 443, path},
        {u" http://example.org/", true, host, 443, path},
        {u"http://example.org/a b", true, host, 443, path},
        {u"http://example.org/\t", true, host, 443, path},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(narrow(c.overrideUrl));
        const ServiceAddress service = serviceAddress(c.overrideUrl);
        EXPECT_EQ(service.secure, c.secure);
        EXPECT_EQ(narrow(service.host), narrow(c.host));
        EXPECT_EQ(service.port, c.port);
        EXPECT_EQ(narrow(service.path), narrow(c.path));
    }
}

TEST(UpdateRequest, TheTargetIsThePathAndTheUnescapedQuery) {
    const std::u16string query = updateQuery(u"1.2.3");
    EXPECT_EQ(narrow(query), "platform=windows&version=1.2.3");
    EXPECT_EQ(narrow(requestTarget(defaultServiceAddress(), query)),
              "/api/latest-version?platform=windows&version=1.2.3");
    const ServiceAddress local = serviceAddress(u"http://127.0.0.1:1/check?ignored=1");
    EXPECT_EQ(narrow(requestTarget(local, updateQuery(u"0.0.0"))),
              "/check?platform=windows&version=0.0.0");
}

TEST(UpdateRequest, ReadingStopsOnceTheBodyIsOverOneMebibyte) {
    std::string body;
    const std::string chunk(kReadChunk, 'x');
    for (std::size_t i = 0; i < kBodyLimit / kReadChunk; ++i) {
        ASSERT_TRUE(collectBody(body, chunk)) << i;
    }
    EXPECT_EQ(body.size(), std::size_t{1048576});
    EXPECT_FALSE(collectBody(body, "y"));
    EXPECT_EQ(body.size(), std::size_t{1048577});

    std::string single;
    EXPECT_FALSE(collectBody(single, std::string(kBodyLimit + 1, 'z')));
    std::string empty;
    EXPECT_TRUE(collectBody(empty, ""));
}

TEST(UpdateAnswer, VersionsCompareNumberByNumber) {
    struct Case {
        const char* a;
        const char* b;
        bool newer;
    };
    const Case cases[] = {
        {"1.10", "1.9", true},
        {"1.9", "1.10", false},
        {"1.1.10", "1.1.9", true},
        {"2", "2.0.0", false},
        {"2.0.0", "2", false},
        {"2.0.1", "2", true},
        {"1.2-beta", "1.2", false},
        {"1.2.1", "1.2-beta", true},
        {"10", "9", true},
        {"", "0", false},
        {"", "0.0.1", false},
        {"1.", "1", false},
        {"1..2", "1.0.1", true},
        {"v2", "1", false},
        {" 3", "2", true},
        {"+3", "2", true},
        {"-1", "0", false},
        {"0", "-1", true},
        {"0.0.0", "0.0.0", false},
        {"99999999999999999999999999", "1", true},
        {"99999999999999999999999999", "99999999999999999999999998", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        EXPECT_EQ(versionNewer(c.a, c.b), c.newer);
    }
}

TEST(UpdateAnswer, OnlyWebAddressesAreOpened) {
    struct Case {
        std::u16string address;
        bool httpAllowed;
        bool kept;
    };
    const Case cases[] = {
        {u"https://rozovizov.app/download", false, true},
        {u"HTTPS://mirror.example.org:8443/get?v=2#latest", false, true},
        {u"http://127.0.0.1:8080/download", true, true},
        {u"http://example.org/download", false, false},
        {u"https://example.org/download", true, true},
        {u"", false, false},
        {u"C:\\Windows\\System32\\calc.exe", false, false},
        {u"calc.exe", false, false},
        {u"\\\\server\\share\\setup.exe", true, false},
        {u"//server/share/setup.exe", true, false},
        {u"file:///C:/Windows/System32/calc.exe", true, false},
        {u"file://server/share/setup.exe", true, false},
        {u"ms-settings:privacy", true, false},
        {u"search-ms:query=x", true, false},
        {u"javascript:alert(1)", true, false},
        {u"https:calc.exe", false, false},
        {u"https://", false, false},
        {u"https:// evil.example.org", false, false},
        {u"https://example.org/\r\nx", false, false},
        {u"\"https://example.org/\" --flag", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(narrow(c.address));
        EXPECT_EQ(narrow(openableAddress(c.address, c.httpAllowed)),
                  narrow(c.kept ? c.address : std::u16string(base::kProductAddress)));
    }
}

TEST(UpdateAnswer, AResultOnlyWhenTheAnswerNamesANewerVersion) {
    struct Case {
        const char* name;
        std::string body;
        const char16_t* running;
        bool serviceSecure;
        bool hasResult;
        const char* version = "";
        const char* address = "";
        const char* date = "";
    };
    const std::string site = narrow(base::kProductAddress);
    const Case cases[] = {
        {"newer by comparison",
         R"({"latest":{"version":"1.1.10"},"downloads":"https://example.org/get",)"
         R"("currentDate":"2024-01-31"})",
         u"1.1.9", true, true, "1.1.10", "https://example.org/get", "2024-01-31"},
        {"the same version", R"({"latest":{"version":"1.1.9"}})", u"1.1.9", true, false},
        {"an older version", R"({"latest":{"version":"1.0"}})", u"1.1.9", true, false},
        {"the service says newer", R"({"latest":{"version":"1.0"},"updateAvailable":true})",
         u"1.1.9", true, true, "1.0", site.c_str(), ""},
        {"the service says not newer",
         R"({"latest":{"version":"9.0"},"updateAvailable":false,"downloads":"https://x.org/"})",
         u"1.1.9", true, false},
        {"a flag that is not a Bool", R"({"latest":{"version":"9.0"},"updateAvailable":"false"})",
         u"1.1.9", true, true, "9.0", site.c_str(), ""},
        {"no version", R"({"latest":{"name":"9.0"},"updateAvailable":true})", u"1.0", true, false},
        {"an empty version", R"({"latest":{"version":""},"updateAvailable":true})", u"1.0", true,
         false},
        {"a version that is a Number", R"({"latest":{"version":9},"updateAvailable":true})", u"1.0",
         true, false},
        {"no latest", R"({"version":"9.0","updateAvailable":true})", u"1.0", true, false},
        {"an empty body", "", u"1.0", true, false},
        {"not JSON", "<html>9.0</html>", u"1.0", true, false},
        {"a cut answer", R"({"latest":{"version":"9.0"},"updateAvailable":true)", u"1.0", true,
         false},
        {"text after the answer", R"({"latest":{"version":"9.0"}} <!-- cached -->)", u"1.0", true,
         true, "9.0", site.c_str(), ""},
        {"a local program", R"({"latest":{"version":"9.0"},"downloads":"C:\\Windows\\calc.exe"})",
         u"1.0", true, true, "9.0", site.c_str(), ""},
        {"a share", R"({"latest":{"version":"9.0"},"downloads":"\\\\evil\\share\\setup.exe"})",
         u"1.0", false, true, "9.0", site.c_str(), ""},
        {"a custom protocol", R"({"latest":{"version":"9.0"},"downloads":"ms-settings:"})", u"1.0",
         true, true, "9.0", site.c_str(), ""},
        {"plain http from a secure service",
         R"({"latest":{"version":"9.0"},"downloads":"http://example.org/get"})", u"1.0", true, true,
         "9.0", site.c_str(), ""},
        {"plain http from a plain service",
         R"({"latest":{"version":"9.0"},"downloads":"http://127.0.0.1:8080/get"})", u"1.0", false,
         true, "9.0", "http://127.0.0.1:8080/get", ""},
        {"a downloads value that is not a String",
         R"({"latest":{"version":"9.0"},"downloads":["https://example.org/"]})", u"1.0", true, true,
         "9.0", site.c_str(), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<UpdateResult> result =
            readUpdateAnswer(c.body, c.running, c.serviceSecure);
        ASSERT_EQ(result.has_value(), c.hasResult);
        if (result) {
            EXPECT_EQ(narrow(result->version), c.version);
            EXPECT_EQ(narrow(result->downloadAddress), c.address);
            EXPECT_EQ(narrow(result->versionDate), c.date);
        }
    }
}

TEST(UpdateAnswer, TheVersionIsReadAsUtf8) {
    const auto result = readUpdateAnswer(
        R"({"latest":{"version":"2.0 \u00e9\ud83d\ude00"},"updateAvailable":true})", u"1.0", true);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->version, u"2.0 \u00e9\U0001F600");
}

// Noon of `date` as the age is counted from, plus `days` days and a few hours.
std::time_t laterBy(int year, int month, int day, int days) {
    std::tm noon{};
    noon.tm_year = year - 1900;
    noon.tm_mon = month - 1;
    noon.tm_mday = day;
    noon.tm_hour = 12;
    noon.tm_isdst = 0;
    return std::mktime(&noon) + std::time_t{days} * 86400 + 5 * 3600;
}

TEST(UpdateTexts, DaysAreCountedFromNoonOfTheDate) {
    EXPECT_EQ(daysSince("2024-03-10", laterBy(2024, 3, 10, 46)), 46);
    EXPECT_EQ(daysSince("2024/03/10", laterBy(2024, 3, 10, 46)), 46) << "separators are free";
    EXPECT_EQ(daysSince("2024-03-10T08:00Z", laterBy(2024, 3, 10, 1)), 1);
    EXPECT_EQ(daysSince("2024-03-10", laterBy(2024, 3, 10, 0)), 0);
    EXPECT_EQ(daysSince("2024-03-10", laterBy(2024, 3, 9, 0)), -1) << "in the future";
    EXPECT_EQ(daysSince("2024-03-1", laterBy(2024, 3, 10, 10)), -1) << "too short";
    EXPECT_EQ(daysSince("", laterBy(2024, 3, 10, 10)), -1);
    EXPECT_EQ(daysSince("0000-00-00", laterBy(2024, 3, 10, 10)), -1);
}

TEST(UpdateTexts, AgesRoundToDaysMonthsOrYears) {
    struct Case {
        int days;
        const char* text;
    };
    const Case cases[] = {
        {-1, ""},         {0, ""},          {1, "a day"},       {2, "2 days"},      {44, "44 days"},
        {45, "a month"},  {46, "2 months"}, {532, "17 months"}, {533, "a year"},    {547, "a year"},
        {548, "2 years"}, {913, "2 years"}, {914, "3 years"},   {3653, "10 years"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.days);
        EXPECT_EQ(narrow(ageText(c.days)), c.text);
    }
}

TEST(UpdateTexts, TheMessageNamesTheVersionAndTheAgeWhenKnown) {
    const std::time_t now = laterBy(2024, 3, 10, 548);
    UpdateResult result{u"1.4.0", base::kProductAddress, u"2024-03-10"};
    EXPECT_EQ(narrow(updateMessage(result, now)),
              "Version 1.4.0 is available. Yours is 2 years old.");
    result.versionDate = u"";
    EXPECT_EQ(narrow(updateMessage(result, now)), "Version 1.4.0 is available.");
    result.versionDate = u"2024-3-10";
    EXPECT_EQ(narrow(updateMessage(result, now)), "Version 1.4.0 is available.");
    result.versionDate = u"2030-01-01";
    EXPECT_EQ(narrow(updateMessage(result, now)), "Version 1.4.0 is available.");

    const std::u16string message = u"Version 1.4.0 is available.";
    EXPECT_EQ(narrow(aboutLinkText(message)),
              "Version 1.4.0 is available.\nOpens rozovizov.app in your browser.");
    EXPECT_EQ(narrow(downloadQuestion(message)),
              "Version 1.4.0 is available.\n\nOpen the downloads page?");
    EXPECT_EQ(narrow(latestReleaseMessage(u"0.1.0")), "Version 0.1.0 is the latest release.");
    EXPECT_EQ(checkingMessage(u"rozovizov.app"),
              u"Checking rozovizov.app for a newer version\u2026");
    EXPECT_EQ(checkFailedMessage(u"the service answered with status 500"),
              u"Could not check for updates: the service answered with status 500");
    EXPECT_EQ(narrow(aboutTitle()), "About Rozovizov");
    EXPECT_EQ(narrow(aboutFooter(u"0.1.0")), "Version 0.1.0");
    const std::u16string content = aboutContent();
    EXPECT_NE(content.find(u" Scans a folder or a whole drive in parallel and shows the results as "
                           u"they arrive, with a treemap of every file and four measures of size "
                           u"\u2014 including what has only appeared recently.\n\nBuilt by "
                           u"Zozadarizo Zuve \u00B7 rozovizov.app"),
              std::u16string::npos);
}

TEST(UpdateCheckRecord, StartsOnceAndAnnouncesTheResultOnlyWhenDone) {
    UpdateCheck empty;
    EXPECT_FALSE(empty.started());
    EXPECT_TRUE(empty.start());
    EXPECT_FALSE(empty.start()) << "a second caller does not run the check";
    EXPECT_TRUE(empty.started());
    EXPECT_FALSE(empty.done());
    empty.finish(std::nullopt);
    EXPECT_TRUE(empty.done());
    EXPECT_EQ(empty.result(), nullptr) << "a check without a result has none";

    EXPECT_EQ(&processUpdateCheck(), &processUpdateCheck());
}

TEST(UpdateCheckRecord, TheWorkersTextsAreSeenWholeByAnotherThread) {
    UpdateCheck check;
    ASSERT_TRUE(check.start());
    const UpdateResult written{u"2.0.0", u"https://example.org/get", u"2024-01-31"};
    std::thread worker([&] { check.finish(written); });
    // The reader polls as the user-interface thread would, reading the texts only once
    // announced; ThreadSanitizer reports any read that races with the worker's writes.
    const UpdateResult* seen = nullptr;
    while ((seen = check.result()) == nullptr) {
        std::this_thread::yield();
    }
    EXPECT_TRUE(check.done());
    EXPECT_EQ(seen->version, written.version);
    EXPECT_EQ(seen->downloadAddress, written.downloadAddress);
    EXPECT_EQ(seen->versionDate, written.versionDate);
    worker.join();
}

TEST(UpdateNotice, TheBannerAppearsOnlyWithANewerVersion) {
    // 2024-03-01 12:00 local time, so that the version date's age is exact.
    std::tm noon{};
    noon.tm_year = 124;
    noon.tm_mon = 2;
    noon.tm_mday = 1;
    noon.tm_hour = 12;
    noon.tm_isdst = -1;
    const std::time_t now = std::mktime(&noon);

    UpdateCheck check;
    EXPECT_FALSE(updateNotice(check, now).shown()) << "not started";
    ASSERT_TRUE(check.start());
    EXPECT_FALSE(updateNotice(check, now).shown()) << "still running";
    check.finish(std::nullopt);
    const UpdateNotice none = updateNotice(check, now);
    EXPECT_FALSE(none.shown()) << "nothing newer, or the check failed";
    EXPECT_TRUE(none.downloadAddress.empty());

    UpdateCheck found;
    ASSERT_TRUE(found.start());
    found.finish(UpdateResult{u"2.0.0", u"https://rozovizov.app/get", u"2024-01-31"});
    const UpdateNotice notice = updateNotice(found, now);
    EXPECT_TRUE(notice.shown());
    EXPECT_EQ(narrow(notice.message), "Version 2.0.0 is available. Yours is 30 days old.");
    EXPECT_EQ(narrow(notice.downloadAddress), "https://rozovizov.app/get");
}

}  // namespace
}  // namespace update
