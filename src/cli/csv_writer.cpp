/*
 * Writes a scan's live nodes as CSV into a TextSink, building rows in one string that is handed to
 * the sink each time it reaches 64 KiB and once at the end. Each row joins fields made by
 * appendCsvField, appendNumber, isoTimeText and flagWords. After the first failed write the flush
 * lambda stops writing, and finish is called only while every write has succeeded.
 */
#include "cli/csv_writer.h"

#include "base/civil_dates.h"
#include "base/text.h"
#include "scan/file_kinds.h"
#include "scan/live_nodes.h"

#include <array>

namespace cli {

namespace {

// 1 << 16 is 65536; the buffer is written once it reaches this, so it may hold up to one row
// beyond it.
constexpr std::size_t kFlushBytes = 1 << 16;

void appendNumber(std::string& line, std::uint64_t value) {
    // 24 places fit the 20 decimal digits of the largest 64-bit value.
    std::array<char, 24> digits{};
    std::size_t at = digits.size();
    // The do-while writes at least one digit, so 0 gives "0"; digits fill from the end, so 407
    // puts 7, 0, 4 at places 23, 22, 21.
    do {
        digits[--at] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    line.append(digits.data() + at, digits.size() - at);
}

}  // namespace

void appendCsvField(std::string& line, std::string_view field) {
    // A field without those characters is copied as is; otherwise a"b becomes "a""b" and a,b
    // becomes "a,b".
    if (field.find_first_of(",\"\r\n") == std::string_view::npos) {
        line.append(field);
        return;
    }
    line.push_back('"');
    for (const char c : field) {
        if (c == '"') {
            line.push_back('"');
        }
        line.push_back(c);
    }
    line.push_back('"');
}

std::string isoTimeText(std::uint32_t seconds) {
    // 0 stands for unknown, so the first second of 1970 cannot be shown.
    if (seconds == 0) {
        return {};
    }
    std::int64_t year = 0;
    unsigned month = 0;
    unsigned day = 0;
    // Whole days go to civilFromDays and the rest is the time of day: 90061 seconds is day 1 plus
    // 3661 seconds, which is 01:01:01.
    base::civilFromDays(seconds / 86400, year, month, day);
    const std::uint32_t ofDay = seconds % 86400;
    std::array<char, 32> text{};
    std::snprintf(text.data(), text.size(), "%04lld-%02u-%02uT%02u:%02u:%02uZ",
                  static_cast<long long>(year), month, day, ofDay / 3600, ofDay / 60 % 60,
                  ofDay % 60);
    return text.data();
}

std::string flagWords(std::uint8_t flags) {
    struct Word {
        scan::NodeFlag flag;
        const char* word;
    };
    // Words come in this fixed order whatever the bit values, so folder and link set together give
    // "folder link".
    constexpr Word kWords[] = {{scan::FlagFolder, "folder"},
                               {scan::FlagLink, "link"},
                               {scan::FlagUnfollowed, "unfollowed"},
                               {scan::FlagDuplicate, "duplicate"},
                               {scan::FlagUnopened, "unopened"}};
    std::string words;
    for (const Word& w : kWords) {
        if ((flags & w.flag) != 0) {
            if (!words.empty()) {
                words.push_back(' ');
            }
            words.append(w.word);
        }
    }
    return words;
}

bool writeCsv(const scan::NodeStore& store, char16_t separator, TextSink& out,
              const std::vector<scan::NodeId>* only) {
    // The header is written even when the scan published nothing.
    std::string buffer = "path,kind,size,allocated,files,created,modified,flags\r\n";
    bool good = true;
    const auto flush = [&] {
        // Once good is false, && skips every later write.
        good = good && out.write(buffer);
        buffer.clear();
    };
    // An empty store gives only the header; row 0 is never read.
    if (store.publishedCount() == 0) {
        flush();
        return good && out.finish();
    }
    // One bit per published row; ids at or past publishedCount are ignored.
    std::vector<bool> wanted;
    if (only != nullptr) {
        wanted.resize(store.publishedCount());
        for (const scan::NodeId row : *only) {
            if (row < wanted.size()) {
                wanted[row] = true;
            }
        }
    }
    // The visitor yields paths relative to the root, and joinedPath puts the root's name back in
    // front.
    const std::u16string root = store.nameOf(0);
    scan::visitLiveNodesWithPaths(
        store, 0, separator, [&](scan::NodeId row, std::u16string_view relative) {
            // Rows not in `only` are skipped, so the output keeps the visitor's parents-first
            // order.
            if (only != nullptr && (row >= wanted.size() || !wanted[row])) {
                return;
            }
            appendCsvField(buffer, base::toUtf8(scan::joinedPath(root, relative, separator)));
            buffer.push_back(',');
            appendCsvField(buffer, base::toUtf8(scan::kindName(store.kind.get(row))));
            buffer.push_back(',');
            appendNumber(buffer, store.size.get(row));
            buffer.push_back(',');
            appendNumber(buffer, store.allocated.get(row));
            buffer.push_back(',');
            appendNumber(buffer, store.fileCount.get(row));
            buffer.push_back(',');
            // The time and flag columns are never quoted: ISO times hold no comma, and flag words
            // are joined by spaces.
            buffer.append(isoTimeText(store.created.get(row)));
            buffer.push_back(',');
            buffer.append(isoTimeText(store.modified.get(row)));
            buffer.push_back(',');
            buffer.append(flagWords(store.flags.get(row)));
            buffer.append("\r\n");
            if (buffer.size() >= kFlushBytes) {
                flush();
            }
        });
    flush();
    return good && out.finish();
}

}  // namespace cli
