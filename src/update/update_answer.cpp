/*
 * Reads the update service's JSON answer and decides whether it names a version newer than the
 * running one. Versions are compared part by part on the leading integers of their dot-separated
 * parts, and a missing part counts as zero. A Boolean "updateAvailable" in the answer takes the
 * place of that comparison. The download address from the answer is kept only when it parses as an
 * https address, or as an http one when the service itself was asked without TLS; otherwise the
 * product's own address is used.
 */
#include "update/update_answer.h"

#include "base/product.h"
#include "base/text.h"
#include "update/json.h"
#include "update/update_request.h"

#include <cstdint>
#include <limits>

namespace update {

namespace {

// The leading integer of a part, read as atoi reads it but saturating instead of overflowing.
std::int64_t leadingInteger(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size() && (text[at] == ' ' || (text[at] >= '\t' && text[at] <= '\r'))) {
        ++at;
    }
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        negative = text[at] == '-';
        ++at;
    }
    // The cap keeps value * 10 + 9 inside int64. Once a value reaches the cap, later digits leave
    // it there, so two parts of thirty nines compare as equal.
    constexpr std::int64_t kCap = std::numeric_limits<std::int64_t>::max() / 10 - 9;
    std::int64_t value = 0;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
        value = value >= kCap ? kCap : value * 10 + (text[at] - '0');
    }
    // Negation cannot overflow, because value is at most kCap.
    return negative ? -value : value;
}

// Cuts the next "."-separated part off `text`; an exhausted text gives empty parts.
std::string_view nextPart(std::string_view& text, bool& more) {
    const std::size_t dot = text.find('.');
    if (dot == std::string_view::npos) {
        const std::string_view part = text;
        text = {};
        // more turns false only with the last part. So "1.2" gives "1" and then "2", and a
        // trailing dot in "1." gives "1" and then an empty part, which reads as 0.
        more = false;
        return part;
    }
    const std::string_view part = text.substr(0, dot);
    text.remove_prefix(dot + 1);
    return part;
}

}  // namespace

bool versionNewer(std::string_view a, std::string_view b) {
    bool moreA = true;
    bool moreB = true;
    // The loop runs until both texts are used up, and the shorter text contributes zeros. So "1.2"
    // equals "1.2.0", "1.2.1" is newer than "1.2", and "1.10" is newer than "1.9" because 10 > 9.
    while (moreA || moreB) {
        const std::int64_t partA = moreA ? leadingInteger(nextPart(a, moreA)) : 0;
        const std::int64_t partB = moreB ? leadingInteger(nextPart(b, moreB)) : 0;
        if (partA != partB) {
            return partA > partB;
        }
    }
    // Equal versions are not newer.
    return false;
}

std::u16string openableAddress(std::u16string_view address, bool httpAllowed) {
    const std::optional<ServiceAddress> parsed = parseWebAddress(address);
    // readUpdateAnswer passes httpAllowed as true only when the service was reached without TLS,
    // so an answer fetched over TLS cannot point to a plain http page.
    if (parsed && (parsed->secure || httpAllowed)) {
        return std::u16string(address);
    }
    // An empty address, one that does not parse, or a refused http address falls back to the
    // product's own address.
    return base::kProductAddress;
}

bool answerNamesVersion(std::string_view body) {
    if (body.empty()) {
        return false;
    }
    const std::shared_ptr<revorara::JsonValue> root = revorara::readJsonDocument(body);
    // An answer counts as naming a version only when the text read from latest.version is
    // non-empty.
    return !revorara::stringMember(revorara::member(root.get(), "latest"), "version").empty();
}

std::optional<UpdateResult> readUpdateAnswer(std::string_view body,
                                             std::u16string_view runningVersion,
                                             bool serviceSecure) {
    if (body.empty()) {
        return std::nullopt;
    }
    const std::shared_ptr<revorara::JsonValue> root = revorara::readJsonDocument(body);
    const std::string versionText =
        revorara::stringMember(revorara::member(root.get(), "latest"), "version");
    if (versionText.empty()) {
        return std::nullopt;
    }
    const std::u16string newest = base::fromUtf8(versionText);
    // updateAvailable decides only when it is a JSON Boolean, so a false there hides even a newer
    // version. Any other kind, or no such member, falls back to comparing the two versions.
    const revorara::JsonValue* said = revorara::member(root.get(), "updateAvailable");
    const bool available = said != nullptr && said->kind == revorara::JsonKind::Bool
                               ? said->boolean
                               : versionNewer(base::toUtf8(newest), base::toUtf8(runningVersion));
    if (!available) {
        return std::nullopt;
    }
    const std::u16string downloads =
        base::fromUtf8(revorara::stringMember(root.get(), "downloads"));
    // The third field carries the answer's currentDate as text, which updateMessage turns into the
    // age of the running version.
    return UpdateResult{newest, openableAddress(downloads, !serviceSecure),
                        base::fromUtf8(revorara::stringMember(root.get(), "currentDate"))};
}

}  // namespace update
