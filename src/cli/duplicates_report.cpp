/*
 * Formats duplicate-file findings three ways: as terminal text, as a progress line while files are
 * compared, and as CSV into a TextSink. Counts go through base::countOf or countText and sizes
 * through base::sizeText, both of which take signed numbers, hence the casts. Terminal paths pass
 * through terminalSafe, while CSV paths are quoted by appendCsvField; both keep the order of
 * findings.groups.
 */
#include "cli/duplicates_report.h"

#include "base/formats.h"
#include "base/text.h"
#include "cli/csv_writer.h"
#include "cli/terminal_text.h"

#include <algorithm>

namespace cli {

namespace {

std::u16string sizeOf(std::uint64_t bytes) {
    return base::sizeText(static_cast<std::int64_t>(bytes));
}

std::int64_t signedCount(std::uint64_t count) {
    return static_cast<std::int64_t>(count);
}

// With both counts set the phrases are joined by " and "; with neither, the result is empty and
// adds no line.
std::u16string leftOutText(const duplicates::Findings& findings) {
    std::u16string text;
    if (findings.changedFiles > 0) {
        text += base::countOf(signedCount(findings.changedFiles), u"file", u"files") +
                u" changed since the scan";
    }
    if (findings.unreadableFiles > 0) {
        text += (text.empty() ? u"" : u" and ") +
                base::countOf(signedCount(findings.unreadableFiles), u"file", u"files") +
                u" that could not be read";
    }
    if (text.empty()) {
        return text;
    }
    // The verb follows the total: one left-out file takes "was", two or more "were".
    const bool one = findings.changedFiles + findings.unreadableFiles == 1;
    return text + (one ? u" was left out\n" : u" were left out\n");
}

}  // namespace

std::u16string duplicatesText(const scan::NodeStore& store, const duplicates::Findings& findings,
                              char16_t separator) {
    // The total across groups feeds the heading's file count.
    std::uint64_t files = 0;
    for (const duplicates::DuplicateGroup& group : findings.groups) {
        files += group.files.size();
    }
    std::u16string text = u"Duplicate files: ";
    if (findings.groups.empty()) {
        text += u"none\n";
    } else {
        text += base::countOf(signedCount(findings.groups.size()), u"group", u"groups") + u" of " +
                base::countOf(signedCount(files), u"file", u"files") + u"; " +
                sizeOf(findings.wastedBytes()) + u" could be freed\n";
    }
    text += leftOutText(findings);
    // Each group starts after a blank line, then lists its paths indented by two spaces.
    for (const duplicates::DuplicateGroup& group : findings.groups) {
        text += u"\n" + sizeOf(group.wasted()) + u" wasted: " +
                base::countText(signedCount(group.files.size())) + u" copies of " +
                sizeOf(group.size) + u"\n";
        for (const scan::NodeId row : group.files) {
            text += u"  " + terminalSafe(store.pathOf(row, separator)) + u"\n";
        }
    }
    return text;
}

std::u16string readingText(std::uint64_t bytesRead, std::uint64_t bytesToRead) {
    // Taking the larger value keeps the percentage at most 100: 50 of 200 read gives 25%, 300 read
    // of 200 expected gives 300 of 300 and 100%, and nothing to read gives 100%.
    const std::uint64_t whole = std::max(bytesToRead, bytesRead);
    const std::uint64_t percent = whole == 0 ? 100 : bytesRead * 100 / whole;
    return u"Comparing files: " + sizeOf(bytesRead) + u" of " + sizeOf(whole) + u" read (" +
           base::fromUtf8(std::to_string(percent)) + u"%)";
}

bool writeDuplicatesCsv(const scan::NodeStore& store, const duplicates::Findings& findings,
                        char16_t separator, TextSink& out) {
    constexpr std::size_t kFlushAt = 1 << 16;
    std::string buffer = "group,size,path\r\n";
    std::size_t number = 0;
    for (const duplicates::DuplicateGroup& group : findings.groups) {
        // Built once per group: the third group of 4096-byte files gives "3,4096," before each of
        // its paths.
        const std::string prefix =
            std::to_string(++number) + "," + std::to_string(group.size) + ",";
        for (const scan::NodeId row : group.files) {
            buffer += prefix;
            appendCsvField(buffer, base::toUtf8(store.pathOf(row, separator)));
            buffer += "\r\n";
            // The first failed write returns false at once, and finish is not called.
            if (buffer.size() >= kFlushAt) {
                if (!out.write(buffer)) {
                    return false;
                }
                buffer.clear();
            }
        }
    }
    // With no groups only the header line is written.
    return out.write(buffer) && out.finish();
}

}  // namespace cli
