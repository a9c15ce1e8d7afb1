/*
 * Fetches the update service's answer over WinHTTP. serviceAddressFromEnvironment reads the
 * override variable and falls back to the default service. fetchFrom opens a session, a connection
 * and a GET request in that order, each held by InternetHandle so whatever was opened is closed on
 * every return. It then sends with fixed time-outs, requires status 200, and reads the body in
 * chunks until collectBody says to stop. A failure returns an empty body and, when the caller asks
 * for one, a reason the user can read.
 */
#include "update/version_service_win32.h"

#include "base/text.h"
#include "base/wide_text_win32.h"

#include <windows.h>
#include <winhttp.h>

#include <algorithm>
#include <string>
#include <utility>

namespace update {

namespace {

// Closes a WinHTTP handle; declared in the order of opening, so they close in reverse.
class InternetHandle {
  public:
    // Takes a handle that may be null; a null handle is never closed.
    explicit InternetHandle(HINTERNET handle) : handle_(handle) {}
    ~InternetHandle() {
        if (handle_ != nullptr) {
            WinHttpCloseHandle(handle_);
        }
    }
    // Copying is deleted, so no handle is closed twice.
    InternetHandle(const InternetHandle&) = delete;
    InternetHandle& operator=(const InternetHandle&) = delete;

    explicit operator bool() const { return handle_ != nullptr; }
    HINTERNET get() const { return handle_; }

  private:
    HINTERNET handle_;
};

std::u16string environmentVariable(const char16_t* name) {
    // The value can change between asking its size and reading it, so the read repeats until
    // it fits.
    std::wstring value(512, L'\0');
    for (;;) {
        const DWORD length = GetEnvironmentVariableW(base::wide(name), value.data(),
                                                     static_cast<DWORD>(value.size()));
        // Zero means the variable is unset or empty; either way there is no override.
        if (length == 0) {
            return {};
        }
        if (length < value.size()) {
            return base::fromWide(value.data(), length);
        }
        // When the buffer was too short, the call answers the size it needs, terminator included.
        // The next call then fits unless the value grew in between.
        value.assign(length, L'\0');
    }
}

}  // namespace

ServiceAddress serviceAddressFromEnvironment() {
    return serviceAddress(environmentVariable(kUpdateUrlVariable));
}

std::string fetchFrom(const ServiceAddress& service, std::u16string_view query,
                      std::u16string* failure) {
    std::string body;
    // Every failure goes through this lambda. It stores the reason only when the caller gave a
    // place for it, and it answers an empty body.
    const auto failed = [&](std::u16string reason) {
        if (failure != nullptr) {
            *failure = std::move(reason);
        }
        return std::string();
    };
    const char16_t* const unreachable = u"the service could not be reached";
    const InternetHandle session(WinHttpOpen(base::wide(kUserAgent),
                                             WINHTTP_ACCESS_TYPE_AUTOMATIC_PROXY,
                                             WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0));
    if (!session) {
        return failed(unreachable);
    }
    // Name resolution, connection, sending and receiving each get kTimeoutMilliseconds.
    WinHttpSetTimeouts(session.get(), kTimeoutMilliseconds, kTimeoutMilliseconds,
                       kTimeoutMilliseconds, kTimeoutMilliseconds);
    const InternetHandle connection(
        WinHttpConnect(session.get(), base::wide(service.host), service.port, 0));
    if (!connection) {
        return failed(unreachable);
    }
    const std::u16string target = requestTarget(service, query);
    const InternetHandle request(WinHttpOpenRequest(
        connection.get(), L"GET", base::wide(target), nullptr, WINHTTP_NO_REFERER,
        WINHTTP_DEFAULT_ACCEPT_TYPES, service.secure ? WINHTTP_FLAG_SECURE : 0));
    if (!request) {
        return failed(unreachable);
    }
    // The time-outs above leave the wait for the answer's headers to an option of its own,
    // which is not bounded by default on every system; it gets the same limit.
    DWORD responseTimeout = kTimeoutMilliseconds;
    WinHttpSetOption(request.get(), WINHTTP_OPTION_RECEIVE_RESPONSE_TIMEOUT, &responseTimeout,
                     sizeof responseTimeout);
    // A length of -1 lets WinHTTP measure the header text up to its terminator.
    WinHttpAddRequestHeaders(request.get(), base::wide(kExtraHeader), static_cast<DWORD>(-1),
                             WINHTTP_ADDREQ_FLAG_ADD);
    if (!WinHttpSendRequest(request.get(), WINHTTP_NO_ADDITIONAL_HEADERS, 0,
                            WINHTTP_NO_REQUEST_DATA, 0, 0, 0) ||
        !WinHttpReceiveResponse(request.get(), nullptr)) {
        return failed(unreachable);
    }
    DWORD status = 0;
    DWORD statusSize = sizeof status;
    if (!WinHttpQueryHeaders(request.get(), WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                             WINHTTP_HEADER_NAME_BY_INDEX, &status, &statusSize,
                             WINHTTP_NO_HEADER_INDEX)) {
        return failed(u"the service gave no status");
    }
    // Any status other than 200 fails with its number, for example "the service answered with
    // status 404".
    if (status != 200) {
        return failed(u"the service answered with status " +
                      base::fromUtf8(std::to_string(status)));
    }
    char buffer[kReadChunk];
    DWORD available = 0;
    // Reading ends when no more data is announced, when a read fails or returns nothing, or when
    // the body passes kBodyLimit. The body collected so far is returned in each of these cases.
    while (WinHttpQueryDataAvailable(request.get(), &available) && available != 0) {
        DWORD read = 0;
        // No read asks for more than the stack buffer holds, even when more is announced.
        const DWORD wanted = std::min<DWORD>(available, sizeof buffer);
        if (!WinHttpReadData(request.get(), buffer, wanted, &read) || read == 0 ||
            !collectBody(body, std::string_view(buffer, read))) {
            break;
        }
    }
    return body;
}

std::string fetchLatest(std::u16string_view query) {
    // Called without a place for the failure's reason.
    return fetchFrom(serviceAddressFromEnvironment(), query);
}

}  // namespace update
