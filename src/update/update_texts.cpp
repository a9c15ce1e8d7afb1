/*
 * Composes the English texts shown for updates and in the About box. updateMessage ties the pieces
 * together. daysSince turns the result's version date into whole days before now, ageText rounds
 * those days into an age, and the sentence about age is added only when that age is at least a
 * day. The other functions join fixed text with the product's name or host and the given version,
 * host, reason or message.
 */
#include "update/update_texts.h"

#include "base/product.h"
#include "base/text.h"

#include <cmath>
#include <cstdint>
#include <string>

namespace update {

namespace {

std::u16string decimal(long long value) {
    const std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
}

// The leading integer of a short field, as atoi reads it.
int fieldNumber(std::string_view field) {
    std::size_t at = 0;
    // Whitespace and a sign are skipped as atoi skips them. Nothing guards against overflow, and
    // the callers here pass fields of at most four characters.
    while (at < field.size() && (field[at] == ' ' || (field[at] >= '\t' && field[at] <= '\r'))) {
        ++at;
    }
    bool negative = false;
    if (at < field.size() && (field[at] == '+' || field[at] == '-')) {
        negative = field[at] == '-';
        ++at;
    }
    int value = 0;
    for (; at < field.size() && field[at] >= '0' && field[at] <= '9'; ++at) {
        value = value * 10 + (field[at] - '0');
    }
    return negative ? -value : value;
}

}  // namespace

int daysSince(std::string_view date, std::time_t now) {
    if (date.size() < 10) {
        return -1;
    }
    std::tm day{};
    // Fields are read by fixed position: year from 0 to 3, month from 5 to 6, day from 8 to 9. The
    // characters at 4 and 7 are never looked at, and a field that is not a number reads as 0.
    day.tm_year = fieldNumber(date.substr(0, 4)) - 1900;
    day.tm_mon = fieldNumber(date.substr(5, 2)) - 1;
    day.tm_mday = fieldNumber(date.substr(8, 2));
    // Noon is taken with daylight saving marked off. Even an hour's shift from mktime keeps the
    // time inside the same calendar day.
    day.tm_hour = 12;
    day.tm_isdst = 0;
    const std::time_t noon = std::mktime(&day);
    // mktime answers -1 for a day it cannot make; the epoch and earlier are refused too.
    if (noon <= 0) {
        return -1;
    }
    const double seconds = std::difftime(now, noon);
    // A date now or still ahead gives -1, which ageText turns into no age.
    if (seconds <= 0) {
        return -1;
    }
    // Truncation keeps whole days only: 47 hours give 1.
    return static_cast<int>(seconds / 86400);
}

std::u16string ageText(int days) {
    if (days < 1) {
        return {};
    }
    if (days == 1) {
        return u"a day";
    }
    // Below 45 days the count stays in days. From 45 on, months are days / 30.44 rounded, so 45
    // days (1.48) read "a month" and 46 days (1.51) read "2 months".
    if (days < 45) {
        return decimal(days) + u" days";
    }
    const long months = std::lround(days / 30.44);
    if (months == 1) {
        return u"a month";
    }
    // 532 days round to 17 months. 533 days round to 18, which passes to years: 1.46, shown as "a
    // year". From 548 days (1.5004 years) the text is "2 years".
    if (months < 18) {
        return decimal(months) + u" months";
    }
    const double years = days / 365.25;
    if (years < 1.5) {
        return u"a year";
    }
    // lround rounds halves away from zero, so 2.5 years show as "3 years".
    return decimal(std::lround(years)) + u" years";
}

std::u16string updateMessage(const UpdateResult& result, std::time_t now) {
    std::u16string message = u"Version " + result.version + u" is available.";
    const std::u16string age = ageText(daysSince(base::toUtf8(result.versionDate), now));
    // No age, whether for an unreadable date, a future date or less than a day, leaves the second
    // sentence out.
    if (!age.empty()) {
        message += u" Yours is " + age + u" old.";
    }
    return message;
}

std::u16string aboutTitle() {
    return u"About " + std::u16string(base::kProductName);
}

std::u16string aboutContent() {
    return u"Find out where your drive\u2019s space has gone. Scans a folder or a whole drive in "
           u"parallel and shows the results as they arrive, with a treemap of every file and "
           u"four measures of size \u2014 including what has only appeared recently.\n\n"
           u"Built by Zozadarizo Zuve \u00B7 " +
           std::u16string(base::kProductHost);
}

std::u16string aboutFooter(std::u16string_view runningVersion) {
    return u"Version " + std::u16string(runningVersion);
}

std::u16string aboutLinkText(std::u16string_view message) {
    return std::u16string(message) + u"\nOpens " + base::kProductHost + u" in your browser.";
}

std::u16string checkingMessage(std::u16string_view host) {
    return u"Checking " + std::u16string(host) + u" for a newer version\u2026";
}

std::u16string checkFailedMessage(std::u16string_view reason) {
    return u"Could not check for updates: " + std::u16string(reason);
}

std::u16string downloadQuestion(std::u16string_view message) {
    return std::u16string(message) + u"\n\nOpen the downloads page?";
}

std::u16string latestReleaseMessage(std::u16string_view runningVersion) {
    return u"Version " + std::u16string(runningVersion) + u" is the latest release.";
}

}  // namespace update
