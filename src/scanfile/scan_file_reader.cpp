/*
 * Turns the text of a scan file into a node store. CsvRecords splits the text into records, each
 * tagged with the line it starts on. readScanText checks the header and passes each row to
 * TreeBuilder::add, which checks the columns, places the item under its folder and creates any
 * folders the rows skip. TreeBuilder::finish then orders the items breadth first, works out totals
 * from the bottom up and writes one store row per item. Reading stops at the first mistake, which
 * carries its line. gunzipText stands apart: it inflates a gzip stream into text of the kind
 * readScanText takes.
 */
#include "scanfile/scan_file_reader.h"

#include "base/civil_dates.h"
#include "base/text.h"
#include "scan/file_kinds.h"

#include <zlib.h>

#include <algorithm>
#include <optional>
#include <unordered_map>
#include <vector>

namespace scanfile {

namespace {

// This is compared with the first record's fields joined by commas, so a header that quotes its
// fields still matches.
constexpr std::string_view kHeader = "path,kind,size,allocated,files,created,modified,flags";
// In the older layout the flags sit in the seventh column instead of the eighth, and every
// modified time reads as 0.
constexpr std::string_view kHeaderWithoutModified = "path,kind,size,allocated,files,created,flags";

ScanFileError mistake(std::uint64_t line, std::u16string message) {
    return {line, std::move(message)};
}

// The records of CSV text as RFC 4180 has them, each with the line it starts on.
class CsvRecords {
  public:
    explicit CsvRecords(std::string_view text) : text_(text) {}

    // The next record's fields; false at the end of the text, or with `error` set.
    bool next(std::vector<std::string>& fields, std::uint64_t& line,
              std::optional<ScanFileError>& error) {
        // The fields are cleared first, so no field of the previous record carries over into this
        // one.
        fields.clear();
        // The end of the text is noticed only at the start of a record. A final line break
        // therefore leaves no empty record after it.
        if (at_ >= text_.size()) {
            return false;
        }
        // The record is tagged with the line it starts on. Line breaks inside a quoted field move
        // line_ on only for the records after this one.
        line = line_;
        for (;;) {
            // Each pass adds one field. An empty line therefore still yields a record with one
            // empty field, which add then refuses because the row has 1 field.
            std::string& field = fields.emplace_back();
            if (at_ < text_.size() && text_[at_] == '"') {
                if (!quoted(field, error)) {
                    return false;
                }
            } else {
                // An unquoted field runs to the next comma, CR, LF or quote, or to the end of the
                // text.
                const std::size_t end = text_.find_first_of(",\r\n\"", at_);
                const std::size_t stop = end == std::string_view::npos ? text_.size() : end;
                field.assign(text_.substr(at_, stop - at_));
                at_ = stop;
                // For example, ab"c stops at the quote and is refused, while a quote at the very
                // start of a field takes the quoted path instead.
                if (at_ < text_.size() && text_[at_] == '"') {
                    error = mistake(line_, u"A quote stands inside a field that is not quoted.");
                    return false;
                }
            }
            // Text that ends without a final line break still returns its last record; line_ is
            // simply not advanced.
            if (at_ >= text_.size()) {
                return true;
            }
            const char c = text_[at_++];
            if (c == ',') {
                continue;
            }
            // CRLF counts as one line break. A bare CR or a bare LF also ends the record and the
            // line.
            if (c == '\r' && at_ < text_.size() && text_[at_] == '\n') {
                ++at_;
            }
            ++line_;
            return true;
        }
    }

  private:
    bool quoted(std::string& field, std::optional<ScanFileError>& error) {
        // If the quote never closes, the line where it opened is reported, not the line where the
        // text ends.
        const std::uint64_t opened = line_;
        ++at_;
        for (;;) {
            // Each quote found is either the first of a doubled pair, which stands for one quote
            // character, or the closing quote of the field.
            const std::size_t quote = text_.find('"', at_);
            if (quote == std::string_view::npos) {
                error = mistake(opened, u"A quoted field is never closed.");
                return false;
            }
            const std::string_view part = text_.substr(at_, quote - at_);
            // Line breaks inside the field still count toward later line numbers. For example, a
            // field spanning two lines moves line_ on by 1.
            line_ += static_cast<std::uint64_t>(std::count(part.begin(), part.end(), '\n'));
            field.append(part);
            at_ = quote + 1;
            // A doubled quote adds one quote and the search goes on, so "a""b" reads as a"b.
            if (at_ < text_.size() && text_[at_] == '"') {
                field.push_back('"');
                ++at_;
                continue;
            }
            // After the closing quote only a comma, a line break or the end of the text may
            // follow, so "a"b is refused.
            if (at_ < text_.size() && text_[at_] != ',' && text_[at_] != '\r' &&
                text_[at_] != '\n') {
                error = mistake(line_, u"A quoted field goes on after its closing quote.");
                return false;
            }
            return true;
        }
    }

    // at_ is the offset of the next unread character, and line_ is the 1-based line at that
    // offset.
    std::string_view text_;
    std::size_t at_ = 0;
    std::uint64_t line_ = 1;
};

// Accepts strict UTF-8 only. It refuses stray continuation bytes, truncated sequences, overlong
// forms, surrogates and code points above U+10FFFF.
bool isUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        // The lead byte gives the sequence length. A length of 0 marks a continuation byte or a
        // lead byte that no valid sequence uses.
        std::size_t length = c < 0x80           ? 1
                             : (c >> 5) == 0x6  ? 2
                             : (c >> 4) == 0xE  ? 3
                             : (c >> 3) == 0x1E ? 4
                                                : 0;
        // C0 and C1 could only start overlong two-byte forms, so they are refused from the lead
        // byte alone.
        if (length == 0 || i + length > text.size() || (length == 2 && c < 0xC2)) {
            return false;
        }
        // Keeps the payload bits of the lead byte: 0x7F >> 2 leaves 5 bits for a two-byte lead, >>
        // 3 leaves 4 bits and >> 4 leaves 3 bits.
        std::uint32_t point = length == 1 ? c : c & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) {
                return false;
            }
            point = (point << 6) | (next & 0x3F);
        }
        // A three-byte sequence must reach U+0800 and a four-byte one U+10000; anything lower had
        // a shorter form.
        const bool overlong = (length == 3 && point < 0x800) || (length == 4 && point < 0x10000);
        if (overlong || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) {
            return false;
        }
        i += length;
    }
    return true;
}

// Accepts plain decimal digits only, with no sign, spaces or empty text. Twenty digits is the most
// a uint64 can need, and the overflow check refuses longer values beyond UINT64_MAX.
std::optional<std::uint64_t> countIn(std::string_view text) {
    if (text.empty() || text.size() > 20) {
        return std::nullopt;
    }
    std::uint64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        const std::uint64_t digit = static_cast<std::uint64_t>(c - '0');
        // This checks before multiplying that value*10+digit stays within UINT64_MAX. For example,
        // 1844674407370955161 followed by 5 gives UINT64_MAX, while followed by 6 it is refused.
        if (value > (UINT64_MAX - digit) / 10) {
            return std::nullopt;
        }
        value = value * 10 + digit;
    }
    return value;
}

// "YYYY-MM-DDTHH:MM:SSZ" as seconds since 1970, or 0 for an empty field (unknown).
std::optional<std::uint32_t> timeIn(std::string_view text) {
    // An empty field means the time is unknown and is stored as 0. That is why 0 is never accepted
    // as a real time below.
    if (text.empty()) {
        return 0;
    }
    if (text.size() != 20 || text[4] != '-' || text[7] != '-' || text[10] != 'T' ||
        text[13] != ':' || text[16] != ':' || text[19] != 'Z') {
        return std::nullopt;
    }
    // Every part goes through countIn, so a sign or a space inside any part is refused.
    const auto part = [&](std::size_t at, std::size_t length) {
        return countIn(text.substr(at, length));
    };
    const auto year = part(0, 4), month = part(5, 2), day = part(8, 2);
    const auto hour = part(11, 2), minute = part(14, 2), second = part(17, 2);
    if (!year || !month || !day || !hour || !minute || !second || *month < 1 || *month > 12 ||
        *day < 1 || *day > 31 || *hour > 23 || *minute > 59 || *second > 59) {
        return std::nullopt;
    }
    // Days since 1970 times 86400, plus the time of day. For example, 1970-01-02T00:00:01Z gives
    // 1*86400+1 = 86401.
    const std::int64_t seconds =
        base::daysFromCivil(static_cast<std::int64_t>(*year), static_cast<unsigned>(*month),
                            static_cast<unsigned>(*day)) *
            86400 +
        static_cast<std::int64_t>(*hour * 3600 + *minute * 60 + *second);
    // The value must fit the 32-bit field. Because 0 stands for unknown, the epoch itself and any
    // earlier time are refused.
    if (seconds < 1 || seconds > 4'294'967'295) {
        return std::nullopt;
    }
    return static_cast<std::uint32_t>(seconds);
}

// Space-separated flag words are ORed together. An empty field gives no flags, repeated words do
// no harm, and one unknown word refuses the whole field.
std::optional<std::uint8_t> flagsIn(std::string_view text) {
    struct Word {
        std::string_view word;
        scan::NodeFlag flag;
    };
    constexpr Word kWords[] = {{"folder", scan::FlagFolder},
                               {"link", scan::FlagLink},
                               {"unfollowed", scan::FlagUnfollowed},
                               {"duplicate", scan::FlagDuplicate},
                               {"unopened", scan::FlagUnopened}};
    std::uint8_t flags = 0;
    while (!text.empty()) {
        const std::size_t space = text.find(' ');
        const std::string_view word = text.substr(0, space);
        const auto found = std::find_if(std::begin(kWords), std::end(kWords),
                                        [&](const Word& w) { return w.word == word; });
        if (found == std::end(kWords)) {
            return std::nullopt;
        }
        flags = static_cast<std::uint8_t>(flags | found->flag);
        // A leading or doubled space leaves an empty word, which matches nothing and fails. A
        // single trailing space is accepted.
        text = space == std::string_view::npos ? std::string_view() : text.substr(space + 1);
    }
    return flags;
}

// Every kind by the name the CSV writes for it, made once: a file names a kind on every row.
const std::unordered_map<std::string, std::uint16_t>& kindsByName() {
    // The map is built on the first call; later calls return the same map.
    static const std::unordered_map<std::string, std::uint16_t> kinds = [] {
        // The kind table is made ready before any names are read from it.
        scan::ensureKindTable();
        std::unordered_map<std::string, std::uint16_t> byName;
        for (std::size_t kind = 0; kind < scan::kindCount(); ++kind) {
            // If two kinds share a name, emplace keeps the first one.
            byName.emplace(base::toUtf8(scan::kindName(static_cast<scan::FileKind>(kind))),
                           static_cast<std::uint16_t>(kind));
        }
        return byName;
    }();
    return kinds;
}

// One item of the file, or a folder it implied.
struct Item {
    // The index in items_ of the folder that holds this item; the root keeps 0.
    std::uint32_t parent = 0;
    // The last path component, or the whole path for the root.
    std::u16string name;
    std::uint16_t kind = 0;
    std::uint8_t flags = 0;
    std::uint64_t size = 0;  // as the file gives it: a folder's includes its children
    std::uint64_t allocated = 0;
    std::uint32_t files = 0;
    std::uint32_t created = 0;
    std::uint32_t modified = 0;
    std::uint64_t line = 0;  // 0 for an implied folder
    // Indices into items_ in the order the rows placed them; finish gives these children
    // consecutive store rows in the same order.
    std::vector<std::uint32_t> children;
};

// Collects rows into items_ in file order, with index 0 always holding the first row, the root.
// places_ maps each relative path to its item so that duplicates and parents can be found. Every
// row goes through add before finish is called.
class TreeBuilder {
  public:
    std::optional<ScanFileError> add(const std::vector<std::string>& fields, bool withModified,
                                     std::uint64_t line);
    OpenedScan finish();

  private:
    // The folder `path` lies in, after making the folders between it and the root that the file
    // did not list; the item is recorded as the next one to be added.
    std::optional<std::uint32_t> placeOf(const std::u16string& relative, const std::u16string& path,
                                         std::uint64_t line, std::optional<ScanFileError>& error);
    // The path below the root; an error when it does not lie below the root.
    std::optional<std::u16string> relativeOf(const std::u16string& path, std::uint64_t line,
                                             std::optional<ScanFileError>& error) const;

    std::vector<Item> items_;
    std::u16string root_;
    char16_t separator_ = u'/';
    // Relative paths below the root, to the item of each.
    std::unordered_map<std::u16string, std::uint32_t> places_;
};

std::optional<std::u16string> TreeBuilder::relativeOf(const std::u16string& path,
                                                      std::uint64_t line,
                                                      std::optional<ScanFileError>& error) const {
    // root_ is never empty here, because add calls this only after the first row has set it from a
    // non-empty path.
    const bool rootEndsInSeparator = root_.back() == separator_;
    // For example, a root of /data gives a prefix of 6, so /data/a yields a. A root of / gives a
    // prefix of 1.
    const std::size_t prefix = root_.size() + (rootEndsInSeparator ? 0 : 1);
    // The length check refuses the root itself and /data/. The separator check refuses /database,
    // which shares the root's first characters without lying inside it.
    if (path.size() <= prefix || path.compare(0, root_.size(), root_) != 0 ||
        (!rootEndsInSeparator && path[root_.size()] != separator_)) {
        error = mistake(line, u"\u201C" + path + u"\u201D is not inside the scanned folder \u201C" +
                                  root_ + u"\u201D.");
        return std::nullopt;
    }
    return path.substr(prefix);
}

std::optional<std::uint32_t> TreeBuilder::placeOf(const std::u16string& relative,
                                                  const std::u16string& path, std::uint64_t line,
                                                  std::optional<ScanFileError>& error) {
    if (const auto found = places_.find(relative); found != places_.end()) {
        const std::uint64_t first = items_[found->second].line;
        error = mistake(line, u"\u201C" + path + u"\u201D is listed twice" +
                                  (first != 0 ? u" (also on line " +
                                                    base::fromUtf8(std::to_string(first)) + u")"
                                              : u"") +
                                  u".");
        return std::nullopt;
    }
    // The folders between the root and the item, implied when the file has not listed them.
    std::uint32_t parent = 0;
    // Walks each separator in relative: for a/b/c it looks up a, then a/b, and creates whichever
    // is missing.
    for (std::size_t start = 0;;) {
        const std::size_t end = relative.find(separator_, start);
        if (end == std::u16string::npos) {
            break;
        }
        const std::u16string folder = relative.substr(0, end);
        const auto found = places_.find(folder);
        if (found != places_.end()) {
            parent = found->second;
            // An item met on the way that is not a folder cannot hold anything below it.
            if ((items_[parent].flags & scan::FlagFolder) == 0) {
                error = mistake(line, u"\u201C" + path + u"\u201D lies inside a file.");
                return std::nullopt;
            }
        } else {
            Item implied;
            implied.parent = parent;
            implied.name = relative.substr(start, end - start);
            implied.flags = scan::FlagFolder;
            implied.kind = scan::KindFolder;
            const auto index = static_cast<std::uint32_t>(items_.size());
            items_[parent].children.push_back(index);
            items_.push_back(std::move(implied));
            // The folder is registered so that later rows find it, and so that a later row listing
            // it fills it in.
            places_.emplace(folder, index);
            parent = index;
        }
        start = end + 1;
    }
    // A trailing separator, as in a/b/, leaves an empty name. It is refused after the folders
    // before it have been found or implied.
    if (relative.back() == separator_) {
        error = mistake(line, u"\u201C" + path + u"\u201D has an empty name.");
        return std::nullopt;
    }
    // The item goes in next, after any folder implied above.
    const auto index = static_cast<std::uint32_t>(items_.size());
    // The index is reserved before the item exists, so add must push the item next for
    // items_.size() to match it.
    items_[parent].children.push_back(index);
    places_.emplace(relative, index);
    return parent;
}

std::optional<ScanFileError> TreeBuilder::add(const std::vector<std::string>& fields,
                                              bool withModified, std::uint64_t line) {
    const std::size_t columns = withModified ? 8 : 7;
    if (fields.size() != columns) {
        return mistake(line, u"The row has " + base::fromUtf8(std::to_string(fields.size())) +
                                 u" fields, not " + base::fromUtf8(std::to_string(columns)) + u".");
    }
    // Every field is checked before any is decoded, so fromUtf8 only ever sees valid UTF-8.
    for (const std::string& field : fields) {
        if (!isUtf8(field)) {
            return mistake(line, u"The row is not UTF-8 text.");
        }
    }
    Item item;
    const auto size = countIn(fields[2]);
    const auto allocated = countIn(fields[3]);
    const auto files = countIn(fields[4]);
    const auto created = timeIn(fields[5]);
    // The older layout has no modified column, so the time is taken as unknown (0).
    const auto modified = withModified ? timeIn(fields[6]) : std::optional<std::uint32_t>(0);
    // The flags always sit in the last column, whichever layout the file uses.
    const auto flags = flagsIn(fields[columns - 1]);
    if (!size || !allocated) {
        return mistake(line, u"The size or allocated column is not a whole number of bytes.");
    }
    // The count is read as 64 bits and must fit the 32-bit field.
    if (!files || *files > UINT32_MAX) {
        return mistake(line, u"The files column is not a count of files.");
    }
    if (!created || !modified) {
        return mistake(line, u"A time is not written as YYYY-MM-DDTHH:MM:SSZ.");
    }
    if (!flags) {
        return mistake(line, u"The flags column holds a word that is not a flag.");
    }
    const std::u16string path = base::fromUtf8(fields[0]);
    if (path.empty()) {
        return mistake(line, u"The path is empty.");
    }
    item.size = *size;
    item.allocated = *allocated;
    item.files = static_cast<std::uint32_t>(*files);
    item.created = *created;
    item.modified = *modified;
    item.flags = *flags;
    item.line = line;
    // Kinds are looked up by their UTF-8 names as written. An unknown name gives the fallback kind
    // here and is replaced further down for ordinary rows.
    const auto named = kindsByName().find(fields[1]);
    const bool known = named != kindsByName().end();
    item.kind = known ? named->second : static_cast<std::uint16_t>(scan::otherKind());
    // The first row becomes the root: it must be a folder, and every later path must lie below it.
    if (items_.empty()) {
        if ((item.flags & scan::FlagFolder) == 0) {
            return mistake(line, u"The first row is not a folder: it must be the scanned folder.");
        }
        root_ = path;
        // A root starting with / marks slash-separated paths; any other start marks
        // backslash-separated paths.
        separator_ = path.front() == u'/' ? u'/' : u'\\';
        item.name = path;
        items_.push_back(std::move(item));
        return std::nullopt;
    }
    std::optional<ScanFileError> error;
    const std::optional<std::u16string> relative = relativeOf(path, line, error);
    if (!relative) {
        return error;
    }
    // A folder listed after something inside it was implied already: it takes the row's values.
    if (const auto found = places_.find(*relative); found != places_.end() &&
                                                    items_[found->second].line == 0 &&
                                                    (item.flags & scan::FlagFolder) != 0) {
        // The implied folder keeps its parent, name and children, and takes every other value from
        // the row. Its nonzero line then marks it as listed.
        Item& implied = items_[found->second];
        item.parent = implied.parent;
        item.name = std::move(implied.name);
        item.children = std::move(implied.children);
        implied = std::move(item);
        return std::nullopt;
    }
    const std::optional<std::uint32_t> parent = placeOf(*relative, path, line, error);
    if (!parent) {
        return error;
    }
    item.parent = *parent;
    // The path always holds a separator at this point, because relativeOf required one at or
    // before the end of the prefix.
    item.name = path.substr(path.rfind(separator_) + 1);
    // A kind this version does not know by that name is found again from the item's name.
    if (!known) {
        item.kind = static_cast<std::uint16_t>(scan::classify(item.name));
    }
    items_.push_back(std::move(item));
    return std::nullopt;
}

OpenedScan TreeBuilder::finish() {
    // Breadth first, so that each folder's children take consecutive rows, as a scan lays them.
    std::vector<std::uint32_t> order{0};
    // Maps each item index to its store row; the root's entry stays 0.
    std::vector<scan::NodeId> rowOf(items_.size(), 0);
    // order grows while it is walked, which makes this a queue. For example, a root with children
    // 1 and 2, where 1 holds 3, gives rows 0, 1, 2, 3.
    for (std::size_t at = 0; at < order.size(); ++at) {
        for (const std::uint32_t child : items_[order[at]].children) {
            rowOf[child] = static_cast<scan::NodeId>(order.size());
            order.push_back(child);
        }
    }
    // A folder's own share is what the file gives it less what its children hold; a folder the
    // file did not list holds just its children.
    struct Sums {
        std::uint64_t size = 0;
        std::uint64_t allocated = 0;
        std::uint64_t files = 0;
    };
    // given holds the figures the file states. For an implied folder it holds the sum of its
    // children's figures.
    std::vector<Sums> given(items_.size());
    std::vector<Sums> totals(items_.size());
    // Walking order backwards visits every child before its parent, so the children's sums are
    // always ready.
    for (std::size_t at = order.size(); at-- > 0;) {
        const Item& item = items_[order[at]];
        Sums children;
        Sums childTotals;
        for (const std::uint32_t child : item.children) {
            children.size += given[child].size;
            children.allocated += given[child].allocated;
            children.files += given[child].files;
            childTotals.size += totals[child].size;
            childTotals.allocated += totals[child].allocated;
            childTotals.files += totals[child].files;
        }
        Sums& mine = given[order[at]];
        mine = item.line == 0 ? children : Sums{item.size, item.allocated, item.files};
        const bool folder = (item.flags & scan::FlagFolder) != 0;
        // For a folder, its own share is clamped at 0 when its children exceed it. For example, a
        // folder given 100 whose children are given 70 keeps 30 and adds its children's totals.
        // Files keep their value as it stands.
        const auto own = [folder](std::uint64_t value, std::uint64_t inside) {
            return folder ? (value > inside ? value - inside : 0) : value;
        };
        totals[order[at]] = {own(mine.size, children.size) + childTotals.size,
                             own(mine.allocated, children.allocated) + childTotals.allocated,
                             own(mine.files, children.files) + childTotals.files};
    }

    auto store = std::make_shared<scan::NodeStore>();
    store->appendRows(order.size());
    for (std::size_t row = 0; row < order.size(); ++row) {
        const Item& item = items_[order[row]];
        const auto id = static_cast<scan::NodeId>(row);
        // The root's parent is stored as row 0, which is the root itself.
        store->parent.set(id, row == 0 ? 0 : rowOf[item.parent]);
        store->setName(id, item.name);
        store->kind.set(id, item.kind);
        store->flags.set(id, item.flags);
        store->created.set(id, item.created);
        store->modified.set(id, item.modified);
        const Sums& sums = totals[order[row]];
        store->size.set(id, sums.size);
        store->allocated.set(id, sums.allocated);
        // Summed file counts can exceed 32 bits, so they are capped at UINT32_MAX.
        store->fileCount.set(
            id, static_cast<std::uint32_t>(std::min<std::uint64_t>(sums.files, UINT32_MAX)));
        // The children take consecutive rows, so the first child's row plus the count covers them
        // all.
        if (!item.children.empty()) {
            store->firstChild.set(id, rowOf[item.children.front()]);
            store->childCount.set(id, static_cast<std::uint32_t>(item.children.size()));
        }
    }
    store->publish();
    OpenedScan opened;
    opened.store = std::move(store);
    opened.separator = separator_;
    opened.rowsRead = static_cast<std::uint64_t>(std::count_if(
        items_.begin(), items_.end(), [](const Item& item) { return item.line != 0; }));
    return opened;
}

}  // namespace

std::variant<OpenedScan, ScanFileError> readScanText(std::string_view text) {
    CsvRecords records(text);
    std::vector<std::string> fields;
    std::uint64_t line = 0;
    std::optional<ScanFileError> error;
    // The first record is the header. A false result without an error means the text holds no
    // record at all.
    if (!records.next(fields, line, error)) {
        return error ? *error : mistake(1, u"The file is empty.");
    }
    std::string header;
    for (const std::string& field : fields) {
        header += (header.empty() ? "" : ",") + field;
    }
    if (header != kHeader && header != kHeaderWithoutModified) {
        return mistake(1, u"This is not a scan file: its first line is not the header " +
                              base::fromUtf8(kHeader) + u".");
    }
    // The layout is fixed once from the header, and every row is then read against it.
    const bool withModified = header == kHeader;
    TreeBuilder tree;
    std::uint64_t rows = 0;
    while (records.next(fields, line, error)) {
        // The count rises before add, so the row that reaches kMaxRows / 2 is refused.
        if (++rows >= scan::NodeStore::kMaxRows / 2) {
            return mistake(line, u"The file holds more items than a scan can.");
        }
        if (auto rowError = tree.add(fields, withModified, line)) {
            return *rowError;
        }
    }
    // A CSV mistake also ends the loop with false, so the error is checked before the row count.
    if (error) {
        return *error;
    }
    if (rows == 0) {
        return mistake(2, u"The file has a header but no scanned folder.");
    }
    return tree.finish();
}

std::variant<std::string, ScanFileError> gunzipText(std::string_view packed) {
    z_stream stream{};
    // Adding 16 to 15 window bits makes zlib accept a gzip wrapper only.
    if (inflateInit2(&stream, 15 + 16) != Z_OK) {
        return mistake(0, u"The file cannot be uncompressed here.");
    }
    // zlib counts its input in 32 bits, so a large file goes in a piece at a time.
    constexpr std::size_t kPiece = std::size_t{1} << 30;
    std::size_t fed = 0;
    std::string text;
    // Output is produced into a 64 KiB buffer and appended to text after each call.
    std::vector<char> buffer(std::size_t{1} << 16);
    int result = Z_OK;
    for (;;) {
        // The next piece of input is fed only once zlib has used up the current one.
        if (stream.avail_in == 0 && fed < packed.size()) {
            const std::size_t piece = std::min(kPiece, packed.size() - fed);
            // zlib takes no const input, though it never writes to it.
            stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data() + fed));
            stream.avail_in = static_cast<uInt>(piece);
            fed += piece;
        }
        stream.next_out = reinterpret_cast<Bytef*>(buffer.data());
        stream.avail_out = static_cast<uInt>(buffer.size());
        result = inflate(&stream, Z_NO_FLUSH);
        // Whatever zlib produced is appended before the result is checked, even when the call
        // failed.
        text.append(buffer.data(), buffer.size() - stream.avail_out);
        const bool inputEnded = stream.avail_in == 0 && fed >= packed.size();
        // Z_BUF_ERROR means only that no progress was possible. It ends the loop once all input
        // has gone in, which leaves the stream cut short.
        if (result == Z_STREAM_END || (result != Z_OK && result != Z_BUF_ERROR) ||
            (result == Z_BUF_ERROR && inputEnded)) {
            break;
        }
    }
    inflateEnd(&stream);
    // Reading stops at the end of the first gzip member, so anything after it is not read.
    if (result != Z_STREAM_END) {
        return mistake(0, u"The compressed file is cut short or damaged.");
    }
    return text;
}

}  // namespace scanfile
