/*
 * Tests the Windows version service against a local loopback server: each test gives the server a
 * canned HTTP response, calls fetchLatest or fetchFrom, then parses the bytes the server received
 * to check the request line and headers. ServiceOverride sets the environment variable the service
 * reads its address from and deletes it when it leaves scope, so a test's address holds only
 * inside that scope. parseRequest turns raw request bytes into the request line, a lower-cased
 * header map and a flag saying whether the bytes end at the blank line. The cases cover status
 * handling, the body limit, chunked bodies, time-outs, a closed port and reading the address from
 * the environment.
 */
#include "update/version_service_win32.h"

#include "base/product.h"
#include "loopback_server_win32.h"
#include "update/update_request.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <set>
#include <string>

namespace update {
namespace {

// Points the check at a server for the length of a test.
class ServiceOverride {
  public:
    // char16_t and wchar_t are both 16-bit on Windows, so the cast hands over the same characters.
    explicit ServiceOverride(const std::u16string& address) {
        SetEnvironmentVariableW(L"ROZOVIZOV_UPDATE_URL",
                                reinterpret_cast<const wchar_t*>(address.c_str()));
    }
    // Passing nullptr deletes the variable, so later tests fall back to the default address.
    ~ServiceOverride() { SetEnvironmentVariableW(L"ROZOVIZOV_UPDATE_URL", nullptr); }
    // Copying is disabled so that only one object deletes the variable.
    ServiceOverride(const ServiceOverride&) = delete;
    ServiceOverride& operator=(const ServiceOverride&) = delete;
};

struct Request {
    std::string line;
    std::map<std::string, std::string> headers;  // names in lower case
    // True only when the bytes end exactly at the blank line, meaning no body was sent.
    bool complete = false;
};

Request parseRequest(const std::string& bytes) {
    Request request;
    const std::size_t end = bytes.find("\r\n\r\n");
    // For "GET / HTTP/1.1\r\nHost: x\r\n\r\n", end is 23 and the size is 27, so complete is true.
    request.complete = end != std::string::npos && end + 4 == bytes.size();
    std::size_t at = bytes.find("\r\n");
    request.line = bytes.substr(0, at);
    // at always sits on the CRLF before the next header. In the example above, at 14 yields "Host:
    // x" (16..22), then at becomes 23, which equals end, and the loop stops.
    while (at != std::string::npos && at < end) {
        const std::size_t next = bytes.find("\r\n", at + 2);
        const std::string header = bytes.substr(at + 2, next - at - 2);
        const std::size_t colon = header.find(':');
        std::string name = header.substr(0, colon);
        for (char& c : name) {
            c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        }
        // Only leading spaces are skipped, trailing ones stay in the value, and an empty value is
        // stored as "".
        const std::size_t value = header.find_first_not_of(' ', colon + 1);
        // A repeated header name keeps the last value seen.
        request.headers[name] = value == std::string::npos ? "" : header.substr(value);
        at = next;
    }
    return request;
}

// Checks the exact request line built from updateQuery, then that each header sent is on a fixed
// allow-list.
TEST(VersionService, SendsOnlyTheQueryWithItsHeadersAndReadsTheAnswer) {
    const std::string answer = R"({"latest":{"version":"9.9.9"},"updateAvailable":true})";
    LoopbackServer server(httpResponse("200 OK", answer));
    const ServiceOverride service(server.address(u"/api/latest-version"));
    EXPECT_EQ(fetchLatest(updateQuery(u"1.2.3")), answer);

    const Request request = parseRequest(server.request());
    EXPECT_TRUE(request.complete) << "no body follows the headers";
    EXPECT_EQ(request.line, "GET /api/latest-version?platform=windows&version=1.2.3 HTTP/1.1");
    EXPECT_EQ(request.headers.count("user-agent"), 1u);
    EXPECT_EQ(request.headers.at("user-agent"), "Rozovizov");
    EXPECT_EQ(request.headers.at("cache-control"), "no-cache");
    EXPECT_EQ(request.headers.at("host"), "127.0.0.1:" + std::to_string(server.port()));
    // Nothing beyond what any HTTP client sends: no cookie, no referrer, no identity.
    const std::set<std::string> allowed = {"host",   "user-agent",      "cache-control",
                                           "accept", "accept-encoding", "connection",
                                           "pragma", "content-length"};
    for (const auto& [name, value] : request.headers) {
        EXPECT_EQ(allowed.count(name), 1u) << name << ": " << value;
    }
}

TEST(VersionService, AnyStatusButOkGivesNothing) {
    for (const char* status : {"404 Not Found", "500 Internal Server Error", "201 Created"}) {
        SCOPED_TRACE(status);
        LoopbackServer server(httpResponse(status, R"({"latest":{"version":"9.9.9"}})"));
        // The address is dereferenced unchecked, so the loopback address must parse.
        EXPECT_EQ(fetchFrom(*parseWebAddress(server.address(u"/v")), u"platform=windows"), "");
        // The request is still sent whatever the status; only the answer is discarded.
        EXPECT_EQ(parseRequest(server.request()).line, "GET /v?platform=windows HTTP/1.1");
    }
}

// Served exactly at the limit or one byte over it, the body comes back whole; at three times the
// limit, the bounds allow at most one read chunk past the limit.
TEST(VersionService, ReadingStopsOnceTheBodyIsOverOneMebibyte) {
    struct Case {
        std::size_t served;
        std::size_t minimum;
        std::size_t maximum;
    };
    const Case cases[] = {
        {kBodyLimit, kBodyLimit, kBodyLimit},
        {kBodyLimit + 1, kBodyLimit + 1, kBodyLimit + 1},
        {3 * kBodyLimit, kBodyLimit + 1, kBodyLimit + kReadChunk},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.served);
        LoopbackServer server(httpResponse("200 OK", std::string(c.served, 'x')));
        const std::string body = fetchFrom(*parseWebAddress(server.address(u"/")), u"q");
        EXPECT_GE(body.size(), c.minimum);
        EXPECT_LE(body.size(), c.maximum);
        // Every byte must be body content, with nothing from the headers mixed in.
        EXPECT_EQ(body.find_first_not_of('x'), std::string::npos);
    }
}

// Forty chunks of growing size must be joined into the exact body.
TEST(VersionService, ABodyInManyPiecesIsReadWhole) {
    std::string response =
        "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n";
    std::string expected;
    for (int piece = 0; piece < 40; ++piece) {
        // Piece n is 100 + 37n bytes of one letter, from 100 up to 1543, with the letter cycling
        // back to 'a' at piece 26.
        const std::string text(100 + piece * 37, static_cast<char>('a' + piece % 26));
        char size[16];
        // Chunk sizes are written in hex, e.g. 137 becomes "89\r\n".
        std::snprintf(size, sizeof size, "%zx\r\n", text.size());
        response += size + text + "\r\n";
        expected += text;
    }
    // A zero-size chunk ends the chunked body.
    response += "0\r\n\r\n";
    LoopbackServer server(response);
    EXPECT_EQ(fetchFrom(*parseWebAddress(server.address(u"/")), u"q"), expected);
}

// The servers below hold the connection open without another word, so only the client's time-out
// ends the wait: the client comes back having closed the connection itself, and not before the
// time-out. There is no upper bound: how soon after the time-out a loaded machine runs the client
// again says nothing of the client.
TEST(VersionService, AServerThatNeverAnswersIsGivenUpOnAfterTheTimeOut) {
    LoopbackServer server("", true);
    std::u16string failure;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(fetchFrom(*parseWebAddress(server.address(u"/")), u"q", &failure), "");
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_FALSE(server.request().empty()) << "the request reached the server";
    // The failure text comes back through the optional out pointer.
    EXPECT_EQ(failure, u"the service could not be reached") << "the wait for an answer failed";
    EXPECT_TRUE(server.waitUntilClientLeaves()) << "the client gave the connection up";
    // The wait may fall up to a second short of kTimeoutMilliseconds.
    EXPECT_GE(waited, std::chrono::milliseconds(kTimeoutMilliseconds - 1000));
}

TEST(VersionService, AnAnswerThatStallsIsGivenUpOnAfterTheTimeOut) {
    // Content-Length promises 1000 bytes but only 9 are sent before the server goes silent.
    LoopbackServer server("HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n{\"latest\"", true);
    const auto start = std::chrono::steady_clock::now();
    const std::string body = fetchFrom(*parseWebAddress(server.address(u"/")), u"q");
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(body, "{\"latest\"") << "what arrived before the stall, which no reading accepts";
    EXPECT_TRUE(server.waitUntilClientLeaves()) << "the client gave the connection up";
    EXPECT_GE(waited, std::chrono::milliseconds(kTimeoutMilliseconds - 1000));
}

TEST(VersionService, AnAbsentServerGivesNothing) {
    std::u16string address;
    {
        // The server is destroyed at the end of the block, so no server is left behind its
        // address.
        LoopbackServer closed(httpResponse("200 OK", "{}"));
        address = closed.address(u"/");
    }
    EXPECT_EQ(fetchFrom(*parseWebAddress(address), u"q"), "");
}

TEST(VersionService, TheEnvironmentNamesTheService) {
    // With the variable deleted, the default is HTTPS on port 443 at the product host.
    SetEnvironmentVariableW(L"ROZOVIZOV_UPDATE_URL", nullptr);
    const ServiceAddress unset = serviceAddressFromEnvironment();
    EXPECT_TRUE(unset.secure);
    EXPECT_EQ(unset.host, base::kProductHost);
    EXPECT_EQ(unset.port, 443);
    EXPECT_EQ(unset.path, kServicePath);
    {
        // A value with no scheme is not taken as an address, so the default host stays.
        const ServiceOverride notAnAddress(u"127.0.0.1:8080/check");
        EXPECT_EQ(serviceAddressFromEnvironment().host, base::kProductHost);
    }
    // An address longer than any fixed buffer is read whole.
    const std::u16string path = u"/" + std::u16string(700, u'p');
    LoopbackServer server(httpResponse("200 OK", "{}"));
    const ServiceOverride longAddress(server.address(path));
    EXPECT_EQ(serviceAddressFromEnvironment().path, path);
    EXPECT_EQ(fetchLatest(u"platform=windows&version=0.1.0"), "{}");
    // Copying each char16_t into a char works only because the path is plain ASCII.
    EXPECT_EQ(parseRequest(server.request()).line, "GET " + std::string(path.begin(), path.end()) +
                                                       "?platform=windows&version=0.1.0 HTTP/1.1");
}

}  // namespace
}  // namespace update
