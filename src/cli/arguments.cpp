/*
 * Turns the argument list into CliOptions in one left-to-right pass and never touches the file
 * system. parseArguments sorts each argument into a path candidate, a flag or a valued option, and
 * checks each value with the small parsers above it: numberIn, choiceOf, parseSize, kindNamed and
 * takeFilter. The first bad option stops parsing with a one-line error. After the loop come the
 * checks that join options, such as --size needing --treemap, and then the rule that exactly one
 * non-empty PATH is given. listingThreadCap and helpText are separate helpers for the caller.
 */
#include "cli/arguments.h"

#include "base/text.h"
#include "find/case_folding.h"
#include "find/filter_values.h"
#include "find/matcher.h"
#include "scan/file_kinds.h"

#include <algorithm>
#include <optional>

namespace cli {

namespace {

// Upper bound for --top, the same limit its error message states.
constexpr std::uint32_t kMaxTop = 1'000'000;
// Upper bound for --threads and also the ceiling that listingThreadCap returns.
constexpr std::int32_t kMaxThreads = 1024;
// Upper bound for each side of --size.
constexpr int kMaxSide = 16384;

// A decimal number from `low` to `high` written with digits only.
std::optional<std::uint32_t> numberIn(std::u16string_view text, std::uint32_t low,
                                      std::uint32_t high) {
    // Nine digits at most keep the value below 10^9, so the uint32 accumulation cannot overflow.
    // An empty text is rejected rather than read as 0. Leading zeros pass, so "007" gives 7.
    if (text.empty() || text.size() > 9) {
        return std::nullopt;
    }
    std::uint32_t value = 0;
    for (const char16_t unit : text) {
        // A sign, space, decimal point or any other unit rejects the whole text, so "-5" and "+5"
        // both fail.
        if (unit < u'0' || unit > u'9') {
            return std::nullopt;
        }
        // Worked example: "512" builds 5, then 51, then 512.
        value = value * 10 + static_cast<std::uint32_t>(unit - u'0');
    }
    // The range is checked only after all digits are read, so "0" against a low of 1 fails; this
    // is what rejects --threads 0.
    if (value < low || value > high) {
        return std::nullopt;
    }
    return value;
}

// Pairs a word the user types with the enum value it selects. The tables below are matched exactly
// and case-sensitively.
template <class T>
struct Choice {
    const char16_t* word;
    T value;
};

constexpr Choice<scan::Measure> kMeasures[] = {{u"current", scan::MeasureCurrentSize},
                                               {u"month", scan::MeasureAddedMonth},
                                               {u"half-year", scan::MeasureAddedHalfYear},
                                               {u"since-last", scan::MeasureAddedSinceScan}};
constexpr Choice<scan::ScanMethod> kMethods[] = {{u"auto", scan::ScanMethod::Automatic},
                                                 {u"walk", scan::ScanMethod::FolderWalk},
                                                 {u"mft", scan::ScanMethod::FileTable}};

// Scans the table in order and returns the first entry whose word equals the text, so "Walk" does
// not match "walk". Returns nullopt when nothing matches, and each caller turns that into its own
// error message.
template <class T, std::size_t N>
std::optional<T> choiceOf(std::u16string_view text, const Choice<T> (&choices)[N]) {
    for (const Choice<T>& choice : choices) {
        if (text == choice.word) {
            return choice.value;
        }
    }
    return std::nullopt;
}

// "WxH" with both sides from 1 to kMaxSide.
bool parseSize(std::u16string_view text, int& width, int& height) {
    // The first x or X splits the text, so "640x480" gives "640" and "480". In "1x2x3" the height
    // text "2x3" fails the digit check, and "x480" fails because the width text is empty.
    const std::size_t cross = text.find_first_of(u"xX");
    if (cross == std::u16string_view::npos) {
        return false;
    }
    const auto w = numberIn(text.substr(0, cross), 1, kMaxSide);
    const auto h = numberIn(text.substr(cross + 1), 1, kMaxSide);
    if (!w || !h) {
        return false;
    }
    // Both outputs are written only after both sides are valid, so a failure leaves the defaults
    // untouched. Both values fit an int because neither exceeds kMaxSide.
    width = static_cast<int>(*w);
    height = static_cast<int>(*h);
    return true;
}

// The kind a user names as the program shows it, in any case.
std::optional<scan::FileKind> kindNamed(std::u16string_view name) {
    // Folds each UTF-16 unit separately with find::foldCase. The user's name and every kind name
    // are folded the same way, so the match ignores case unit by unit.
    const auto folded = [](std::u16string_view text) {
        std::u16string out(text);
        for (char16_t& unit : out) {
            unit = static_cast<char16_t>(find::foldCase(unit));
        }
        return out;
    };
    // Called before kindCount and kindName are used below.
    scan::ensureKindTable();
    const std::u16string wanted = folded(name);
    // A linear search that folds every kind name on each call. If two kinds fold to the same text,
    // the lower index wins.
    for (std::size_t kind = 0; kind < scan::kindCount(); ++kind) {
        const auto fileKind = static_cast<scan::FileKind>(kind);
        if (folded(scan::kindName(fileKind)) == wanted) {
            return fileKind;
        }
    }
    return std::nullopt;
}

// Reads the value of one of the options that choose what to list; false with `error` set when
// the value is not one it takes.
bool takeFilter(const std::u16string& name, const std::u16string& value, find::Query& query,
                std::u16string& error) {
    // A UTF-8 copy for find::parseSize and find::parseDate, which take std::string. The --find
    // pattern keeps the UTF-16 value as given.
    const std::string text = base::toUtf8(value);
    if (name == u"--find") {
        // Stored unchecked here. Whether it compiles as a regular expression is checked after the
        // whole loop, because --regex may come after --find.
        query.pattern = value;
    } else if (name == u"--larger-than" || name == u"--smaller-than") {
        const std::optional<std::uint64_t> size = find::parseSize(text);
        if (!size) {
            error = name + u" takes a size such as 700k, 1.5GB or 2GiB";
            return false;
        }
        (name == u"--larger-than" ? query.largerThan : query.smallerThan) = size;
    } else if (name == u"--kind") {
        const std::optional<scan::FileKind> kind = kindNamed(value);
        if (!kind) {
            error = u"--kind takes the name of a file kind, and none is named " + value;
            return false;
        }
        // Kinds accumulate rather than replace, so each --kind widens the set of accepted kinds.
        query.kinds.push_back(*kind);
    } else {
        // Every name that isFilter accepts is handled by an earlier branch except the four date
        // options, so only those reach this branch. The last assignment below therefore means
        // --created-before.
        const std::optional<std::uint32_t> date = find::parseDate(text);
        if (!date) {
            error = name + u" takes a date such as 2024-03-01 or 2024-03-01T14:30 (UTC unless " +
                    u"an offset such as +01:00 follows)";
            return false;
        }
        if (name == u"--modified-after") {
            query.modifiedAfter = date;
        } else if (name == u"--modified-before") {
            query.modifiedBefore = date;
        } else if (name == u"--created-after") {
            query.createdAfter = date;
        } else {
            query.createdBefore = date;
        }
    }
    return true;
}

// Must list exactly the names that takeFilter handles. An extra name here would be taken as a date
// option, so the two lists have to change together.
bool isFilter(const std::u16string& name) {
    return name == u"--find" || name == u"--larger-than" || name == u"--smaller-than" ||
           name == u"--modified-after" || name == u"--modified-before" ||
           name == u"--created-after" || name == u"--created-before" || name == u"--kind";
}

}  // namespace

ParsedArguments parseArguments(const std::vector<std::u16string>& arguments) {
    ParsedArguments parsed;
    CliOptions& options = parsed.options;
    std::vector<std::u16string> paths;
    // These record which options were seen, for the checks after the loop, because options may
    // come in any order.
    bool sizeGiven = false;
    bool findGiven = false;
    bool minSizeGiven = false;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::u16string& argument = arguments[i];
        // After "--", and for any argument that is shorter than two units or does not start with
        // '-', the argument is a path. A lone "-" therefore counts as a path.
        if (optionsEnded || argument.size() < 2 || argument[0] != u'-') {
            paths.push_back(argument);
            continue;
        }
        if (argument == u"--") {
            optionsEnded = true;
            continue;
        }
        std::u16string name = argument;
        std::optional<std::u16string> attached;
        // Only the first '=' splits, so "--find=a=b" gives the name "--find" and the value "a=b".
        if (const std::size_t equals = argument.find(u'='); equals != std::u16string::npos) {
            name = argument.substr(0, equals);
            attached = argument.substr(equals + 1);
        }
        // Flags take no value, so "--logical=yes" is an error rather than being ignored.
        if (name == u"--help" || name == u"-h" || name == u"--version" || name == u"--logical" ||
            name == u"--regex" || name == u"--duplicates") {
            if (attached) {
                parsed.error = name + u" takes no value";
                return parsed;
            }
            if (name == u"--logical") {
                options.logical = true;
            } else if (name == u"--regex") {
                options.query.regularExpression = true;
            } else if (name == u"--duplicates") {
                options.duplicates = true;
            } else if (name == u"--version") {
                options.version = true;
            } else {
                options.help = true;
            }
            continue;
        }
        // Any other name is unknown, including single-dash forms other than -h.
        const bool known = name == u"--measure" || name == u"--method" || name == u"--threads" ||
                           name == u"--top" || name == u"--csv" || name == u"--treemap" ||
                           name == u"--size" || name == u"--history-folder" ||
                           name == u"--min-size" || isFilter(name);
        if (!known) {
            parsed.error = u"unknown option " + name;
            return parsed;
        }
        std::u16string value;
        // A value given after '=' may be empty, as in "--csv="; each option then checks it. The
        // next argument is taken even if it starts with '-', so "--find -x" searches for "-x".
        if (attached) {
            value = *attached;
        } else if (i + 1 < arguments.size()) {
            // Pre-incrementing i consumes the value, so the loop does not treat it as a path.
            value = arguments[++i];
        } else {
            parsed.error = name + u" needs a value";
            return parsed;
        }
        if (isFilter(name)) {
            if (!takeFilter(name, value, options.query, parsed.error)) {
                return parsed;
            }
            // Set for any filter option, even --find with an empty pattern, so the listing then
            // holds only matches.
            options.filtered = true;
            findGiven = findGiven || name == u"--find";
        } else if (name == u"--measure") {
            const auto measure = choiceOf(value, kMeasures);
            if (!measure) {
                parsed.error = u"--measure takes current, month, half-year or since-last";
                return parsed;
            }
            options.measure = *measure;
        } else if (name == u"--method") {
            const auto method = choiceOf(value, kMethods);
            if (!method) {
                parsed.error = u"--method takes auto, walk or mft";
                return parsed;
            }
            options.method = *method;
        } else if (name == u"--threads") {
            const auto threads = numberIn(value, 1, kMaxThreads);
            if (!threads) {
                parsed.error = u"--threads takes a number from 1 to 1024";
                return parsed;
            }
            options.threads = static_cast<std::int32_t>(*threads);
        } else if (name == u"--top") {
            // 0 is allowed and makes the summary skip the largest-items list.
            const auto top = numberIn(value, 0, kMaxTop);
            if (!top) {
                parsed.error = u"--top takes a number from 0 to 1000000";
                return parsed;
            }
            options.top = *top;
        } else if (name == u"--size") {
            if (!parseSize(value, options.width, options.height)) {
                parsed.error = u"--size takes WIDTHxHEIGHT, each from 1 to 16384";
                return parsed;
            }
            sizeGiven = true;
        } else if (name == u"--min-size") {
            const std::optional<std::uint64_t> size = find::parseSize(base::toUtf8(value));
            if (!size) {
                parsed.error = u"--min-size takes a size such as 700k, 1.5GB or 2GiB";
                return parsed;
            }
            // Raised to at least 1, so "--min-size 0" still never compares empty files.
            options.minSize = std::max<std::uint64_t>(*size, 1);
            minSizeGiven = true;
        } else if (name == u"--history-folder") {
            if (value.empty()) {
                parsed.error = u"--history-folder needs a folder name";
                return parsed;
            }
            options.historyFolder = value;
        } else if (value.empty()) {
            parsed.error = name + u" needs a file name";
            return parsed;
        } else if (name == u"--csv") {
            options.csvFile = value;
        } else {
            options.treemapFile = value;
        }
    }
    // --help and --version return before the PATH and cross-option checks. An invalid option
    // earlier on the line has already returned its error.
    if (options.help || options.version) {
        return parsed;
    }
    // The regular expression is compiled here, once all arguments are read, and Matcher::create's
    // error message is reported with a --find prefix.
    if (options.query.regularExpression) {
        const auto matcher = find::Matcher::create(options.query);
        if (const auto* mistake = std::get_if<find::QueryError>(&matcher)) {
            parsed.error = u"--find: " + mistake->message;
            return parsed;
        }
    }
    // The chain reports only the first rule that fails, so the order of the branches decides which
    // message the user sees.
    if (sizeGiven && options.treemapFile.empty()) {
        parsed.error = u"--size needs --treemap";
    } else if (minSizeGiven && !options.duplicates) {
        parsed.error = u"--min-size needs --duplicates";
    } else if (options.query.regularExpression && !findGiven) {
        parsed.error = u"--regex needs --find";
    } else if (paths.empty()) {
        parsed.error = u"no PATH to scan";
    } else if (paths.size() > 1) {
        parsed.error = u"only one PATH is taken, and " + paths[1] + u" is another";
    } else if (paths[0].empty()) {
        parsed.error = u"the PATH is empty";
    } else {
        // The root is set only when every check has passed.
        options.root = paths[0];
    }
    return parsed;
}

// The product is computed in 64 bits so a huge count cannot wrap. Worked examples: 0 (unknown) and
// 2 both give 8; 16 gives 64; 300 gives 1200, which is lowered to 1024.
std::int32_t listingThreadCap(unsigned hardwareThreads) {
    const std::uint64_t cap = std::uint64_t{hardwareThreads} * 4;
    return cap < 8 ? 8 : cap > kMaxThreads ? kMaxThreads : static_cast<std::int32_t>(cap);
}

// Limits and option words in this text must stay in step with the parser's constants and error
// messages.
std::u16string helpText() {
    return u"Usage: rozovizov-cli [options] PATH\n"
           u"Scans PATH and reports what takes its space: the totals, the largest items and the\n"
           u"file kinds. Progress goes to standard error while it is a terminal; Ctrl+C stops\n"
           u"the scan and reports what was found so far (exit status 130).\n"
           u"\n"
           u"Options:\n"
           u"  --measure current|month|half-year|since-last\n"
           u"                     what a size means: the current size (the default), what was\n"
           u"                     added in the last 30 or 182 days, or since the previous scan\n"
           u"  --logical          measure file lengths instead of bytes on disk\n"
           u"  --method auto|walk|mft\n"
           u"                     list folders, or read the master file table (auto: only for a\n"
           u"                     whole NTFS drive, when allowed)\n"
           u"  --threads N        listing threads (default: one per hardware thread); more than\n"
           u"                     four per hardware thread only slow the scan down and are\n"
           u"                     not started\n"
           u"  --top N            how many of the largest items to list (default 20)\n"
           u"  --csv FILE         write every item to FILE as CSV (UTF-8), gzip-compressed\n"
           u"                     when FILE ends in .gz\n"
           u"  --treemap FILE.png write the treemap picture to FILE.png\n"
           u"  --size WxH         the picture's size in pixels (default 1920x1080)\n"
           u"  --history-folder DIR\n"
           u"                     keep the scan history (when each root was last scanned, which\n"
           u"                     --measure since-last compares with) in DIR instead of the\n"
           u"                     user's data folder\n"
           u"  --help             show this text\n"
           u"  --version          show the version\n"
           u"\n"
           u"Finding (the largest items and the CSV then hold only the items that match all that\n"
           u"is given, and the summary counts them; names are matched, not paths, in any case):\n"
           u"  --find PATTERN     names matching PATTERN: * for any run of characters, ? for one;\n"
           u"                     without * or ?, names that contain PATTERN; *.* is every name\n"
           u"  --regex            PATTERN is a regular expression, found anywhere in the name\n"
           u"                     unless anchored with ^ or $\n"
           u"  --larger-than SIZE, --smaller-than SIZE\n"
           u"                     files longer or shorter than SIZE (never folders): bytes, or\n"
           u"                     with k, M, G, T (powers of 1000) or KiB, MiB, GiB, TiB:\n"
           u"                     700k, 1.5GB, 2GiB\n"
           u"  --modified-after DATE, --modified-before DATE\n"
           u"  --created-after DATE, --created-before DATE\n"
           u"                     items changed or made at or after DATE, or before it: ISO 8601\n"
           u"                     such as 2024-03-01 (the start of that day) or\n"
           u"                     2024-03-01T14:30, UTC unless an offset such as +01:00 follows;\n"
           u"                     items whose time is unknown never match\n"
           u"  --kind NAME        items of the file kind NAME, as the file kinds list names it\n"
           u"                     (\"MPEG-4 movie\", Folder); given more than once, items of any\n"
           u"                     of the kinds named\n"
           u"\n"
           u"Duplicate files:\n"
           u"  --duplicates       after the scan, read the files that share a length and list\n"
           u"                     those whose contents are equal byte for byte, the groups\n"
           u"                     that waste most first, with the space deleting the extra\n"
           u"                     copies would free; --csv then writes one row per file:\n"
           u"                     group,size,path. Further names of a hard-linked file are\n"
           u"                     one file, and files changed since the scan are left out\n"
           u"  --min-size SIZE    compare only files of at least SIZE (default 1 byte: empty\n"
           u"                     files are never duplicates)\n"
           u"\n"
           u"Exit status: 0 when the scan completed, 1 when PATH cannot be scanned or a file\n"
           u"cannot be written, 2 for a wrong command line, 130 when stopped with Ctrl+C.\n"
           u"A stopped scan writes no CSV and no picture.\n";
}

}  // namespace cli
