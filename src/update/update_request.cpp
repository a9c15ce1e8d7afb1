/*
 * Builds and takes apart the addresses the update check talks to. It holds a strict parser for
 * absolute http and https addresses, the default service and its override, the request's query and
 * target, and the size cap applied while the answer is read. The parser works on views in a fixed
 * order: the scheme, then the authority up to the first "/", "?" or "#", then user information,
 * host and port, and finally the path without its query or fragment. Each step that fails answers
 * none.
 */
#include "update/update_request.h"

#include "base/product.h"

#include <algorithm>

namespace update {

namespace {

char16_t lowerAscii(char16_t c) {
    // Only ASCII capitals fold; every other unit compares as it is.
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

// lowerWord must already be lowercase, because only text is folded.
bool equalsIgnoringCase(std::u16string_view text, std::u16string_view lowerWord) {
    if (text.size() != lowerWord.size()) {
        return false;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (lowerAscii(text[i]) != lowerWord[i]) {
            return false;
        }
    }
    return true;
}

// A port of 1 to 5 decimal digits in 1..65535; an empty text is the scheme's port.
std::optional<std::uint16_t> parsePort(std::u16string_view text, std::uint16_t schemePort) {
    if (text.empty()) {
        return schemePort;
    }
    // Six or more digits cannot be in range. The cut also keeps the sum small, since five digits
    // reach at most 99999.
    if (text.size() > 5) {
        return std::nullopt;
    }
    std::uint32_t port = 0;
    for (const char16_t c : text) {
        if (c < u'0' || c > u'9') {
            return std::nullopt;
        }
        port = port * 10 + static_cast<std::uint32_t>(c - u'0');
    }
    // "0" and "70000" are refused, while "00080" is read as 80.
    if (port == 0 || port > 65535) {
        return std::nullopt;
    }
    return static_cast<std::uint16_t>(port);
}

}  // namespace

ServiceAddress defaultServiceAddress() {
    return ServiceAddress{true, base::kProductHost, 443, kServicePath};
}

std::optional<ServiceAddress> parseWebAddress(std::u16string_view address) {
    for (const char16_t c : address) {
        // A space, a control character or DEL anywhere refuses the whole address. Units above 0x7F
        // pass.
        if (c <= u' ' || c == 0x7F) {
            return std::nullopt;
        }
    }
    const std::size_t schemeEnd = address.find(u"://");
    if (schemeEnd == std::u16string_view::npos) {
        return std::nullopt;
    }
    ServiceAddress result;
    const std::u16string_view scheme = address.substr(0, schemeEnd);
    if (equalsIgnoringCase(scheme, u"https")) {
        result.secure = true;
    } else if (equalsIgnoringCase(scheme, u"http")) {
        result.secure = false;
    } else {
        return std::nullopt;
    }
    const std::u16string_view rest = address.substr(schemeEnd + 3);
    // When none of "/", "?" or "#" follows, the authority runs to the end of the text.
    const std::size_t authorityEnd = std::min(rest.find_first_of(u"/?#"), rest.size());
    std::u16string_view authority = rest.substr(0, authorityEnd);
    // rfind takes the last "@", so "a@b@host:8080" leaves "host:8080".
    if (const std::size_t at = authority.rfind(u'@'); at != std::u16string_view::npos) {
        authority.remove_prefix(at + 1);
    }
    // A bracketed IPv6 literal keeps its brackets, as the connection call expects them.
    std::size_t hostEnd = 0;
    if (!authority.empty() && authority.front() == u'[') {
        hostEnd = authority.find(u']');
        if (hostEnd == std::u16string_view::npos) {
            return std::nullopt;
        }
        ++hostEnd;
        // After "]" only a ":" and a port may follow, so "[::1]x" is refused.
        if (hostEnd < authority.size() && authority[hostEnd] != u':') {
            return std::nullopt;
        }
    } else {
        // Without brackets the first colon ends the host: "host:8080" gives "host" and then
        // "8080".
        hostEnd = std::min(authority.find(u':'), authority.size());
    }
    result.host = std::u16string(authority.substr(0, hostEnd));
    if (result.host.empty() || result.host == u"[]") {
        return std::nullopt;
    }
    const std::u16string_view portText =
        hostEnd < authority.size() ? authority.substr(hostEnd + 1) : std::u16string_view();
    const std::optional<std::uint16_t> port =
        parsePort(portText, result.secure ? std::uint16_t{443} : std::uint16_t{80});
    if (!port) {
        return std::nullopt;
    }
    result.port = *port;
    const std::u16string_view afterAuthority = rest.substr(authorityEnd);
    const std::size_t pathEnd =
        std::min(afterAuthority.find_first_of(u"?#"), afterAuthority.size());
    result.path = std::u16string(afterAuthority.substr(0, pathEnd));
    if (result.path.empty()) {
        result.path = u"/";
    }
    return result;
}

ServiceAddress serviceAddress(std::u16string_view overrideUrl) {
    if (!overrideUrl.empty()) {
        if (std::optional<ServiceAddress> parsed = parseWebAddress(overrideUrl)) {
            // An override that does not parse is ignored without any report, and the default is
            // used.
            return *std::move(parsed);
        }
    }
    return defaultServiceAddress();
}

std::u16string updateQuery(std::u16string_view runningVersion) {
    return u"platform=windows&version=" + std::u16string(runningVersion);
}

std::u16string requestTarget(const ServiceAddress& service, std::u16string_view query) {
    // The "?" is added even for an empty query.
    return service.path + u"?" + std::u16string(query);
}

bool collectBody(std::string& body, std::string_view chunk) {
    body.append(chunk);
    // The chunk is appended before the check, so the body can end up to one chunk above
    // kBodyLimit. A false answer tells the reader to stop.
    return body.size() <= kBodyLimit;
}

}  // namespace update
