/*
 * Reads the file system's current attributes and last-write and creation times for a path and
 * turns each time into text in the user's locale. dateText gives the unknown text whenever a
 * conversion fails, and fileFactsOf gives no facts when the query itself fails.
 */
#include "panes/file_facts_win32.h"

#include "base/wide_text_win32.h"
#include "scan/scanner.h"
#include "scan/volumes.h"

namespace panes {

std::u16string dateText(const FILETIME& time) {
    if (time.dwLowDateTime == 0 && time.dwHighDateTime == 0) {
        return kUnknownText;
    }
    // A FILETIME is in UTC, so it goes through a SYSTEMTIME and the current time zone to become
    // the wall-clock time the user expects.
    SYSTEMTIME universal{};
    SYSTEMTIME local{};
    if (FileTimeToSystemTime(&time, &universal) == 0 ||
        SystemTimeToTzSpecificLocalTime(nullptr, &universal, &local) == 0) {
        return kUnknownText;
    }
    wchar_t date[64] = {};
    wchar_t clock[64] = {};
    if (GetDateFormatEx(LOCALE_NAME_USER_DEFAULT, DATE_SHORTDATE, &local, nullptr, date, 64,
                        nullptr) == 0 ||
        GetTimeFormatEx(LOCALE_NAME_USER_DEFAULT, TIME_NOSECONDS, &local, nullptr, clock, 64) ==
            0) {
        return kUnknownText;
    }
    return base::fromWide(date) + u" " + base::fromWide(clock);
}

std::optional<FileFacts> fileFactsOf(const std::u16string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    // The path is queried in the form scan::longPathOf gives. Any failure yields no facts at all,
    // so zeroed times are never shown as real ones.
    if (GetFileAttributesExW(base::wide(scan::longPathOf(path)), GetFileExInfoStandard, &data) ==
        0) {
        return std::nullopt;
    }
    return FileFacts{dateText(data.ftLastWriteTime), dateText(data.ftCreationTime),
                     data.dwFileAttributes};
}

}  // namespace panes
