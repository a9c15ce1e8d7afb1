// The front end's pure parts: the command line and the CSV texts.

#include "base/text.h"
#include "cli/arguments.h"
#include "cli/csv_writer.h"
#include "cli/terminal_text.h"

#include <gtest/gtest.h>

namespace cli {
namespace {

// Turns UTF-8 words into the UTF-16 arguments that parseArguments takes.
ParsedArguments parse(std::initializer_list<const char*> words) {
    std::vector<std::u16string> arguments;
    for (const char* word : words) {
        arguments.push_back(base::fromUtf8(word));
    }
    return parseArguments(arguments);
}

TEST(Arguments, OptionsTakeTheirValuesEitherWay) {
    // A value comes either as the next word or after '='. Every word after "--" is the path, even
    // one that starts with dashes.
    ParsedArguments parsed =
        parse({"--measure", "half-year", "--method=mft", "--threads", "3", "--top=0", "--logical",
               "--csv", "a.csv", "--treemap=m.png", "--size", "640x480", "--history-folder=h", "--",
               "--odd folder"});
    ASSERT_EQ(base::toUtf8(parsed.error), "");
    const CliOptions& o = parsed.options;
    EXPECT_EQ(o.measure, scan::MeasureAddedHalfYear);
    EXPECT_EQ(o.method, scan::ScanMethod::FileTable);
    EXPECT_EQ(o.threads, 3);
    EXPECT_EQ(o.top, 0u);
    EXPECT_TRUE(o.logical);
    EXPECT_EQ(base::toUtf8(o.csvFile), "a.csv");
    EXPECT_EQ(base::toUtf8(o.treemapFile), "m.png");
    EXPECT_EQ(o.width, 640);
    EXPECT_EQ(o.height, 480);
    EXPECT_EQ(base::toUtf8(o.historyFolder), "h");
    EXPECT_EQ(base::toUtf8(o.root), "--odd folder") << "-- ends the options";

    // These are the defaults when only a path is given.
    parsed = parse({"/data"});
    EXPECT_EQ(parsed.options.measure, scan::MeasureCurrentSize);
    EXPECT_EQ(parsed.options.method, scan::ScanMethod::Automatic);
    EXPECT_EQ(parsed.options.threads, 0) << "chosen from the hardware later";
    EXPECT_EQ(parsed.options.top, 20u);
    EXPECT_EQ(parsed.options.width, 1920);
    EXPECT_EQ(parsed.options.height, 1080);
    EXPECT_EQ(base::toUtf8(parsed.options.historyFolder), "") << "the user's own history";
    EXPECT_EQ(base::toUtf8(parse({"-"}).options.root), "-") << "a lone dash is a path";
}

TEST(Arguments, EveryWordOfMeasureAndMethodMapsToItsValue) {
    // The measure words map to the numbers 0 to 3, in this order.
    const std::pair<const char*, std::uint32_t> measures[] = {
        {"current", 0}, {"month", 1}, {"half-year", 2}, {"since-last", 3}};
    for (const auto& [word, value] : measures) {
        EXPECT_EQ(parse({"--measure", word, "p"}).options.measure, value) << word;
    }
    const std::pair<const char*, scan::ScanMethod> methods[] = {
        {"auto", scan::ScanMethod::Automatic},
        {"walk", scan::ScanMethod::FolderWalk},
        {"mft", scan::ScanMethod::FileTable}};
    for (const auto& [word, value] : methods) {
        EXPECT_EQ(parse({"--method", word, "p"}).options.method, value) << word;
    }
}

TEST(Arguments, MistakesAreNamed) {
    struct Case {
        std::initializer_list<const char*> words;
        const char* error;
    };
    // Only the first mistake is reported. The ranges are 0 to 1,000,000 for --top, 1 to 1,024 for
    // --threads, and 1 to 16,384 for each side of --size. A second path is reported by naming the
    // first extra word, b, even when more words follow. Patterns given with --regex are compiled
    // while parsing, so their errors name a position. --regex and --min-size each need their
    // partner option, and a day past the end of its month is refused.
    const Case cases[] = {
        {{"--top", "-1", "p"}, "--top takes a number from 0 to 1000000"},
        {{"--top", "1000001", "p"}, "--top takes a number from 0 to 1000000"},
        {{"--threads", "99999999999", "p"}, "--threads takes a number from 1 to 1024"},
        {{"--size", "0x5", "--treemap", "m.png", "p"},
         "--size takes WIDTHxHEIGHT, each from 1 to 16384"},
        {{"--size", "16385x5", "--treemap", "m.png", "p"},
         "--size takes WIDTHxHEIGHT, each from 1 to 16384"},
        {{"--logical=yes", "p"}, "--logical takes no value"},
        {{"--csv=", "p"}, "--csv needs a file name"},
        {{"--history-folder=", "p"}, "--history-folder needs a folder name"},
        {{"--treemap"}, "--treemap needs a value"},
        {{"-x", "p"}, "unknown option -x"},
        {{"a", "b"}, "only one PATH is taken, and b is another"},
        {{"a", "--top", "3", "b", "c"}, "only one PATH is taken, and b is another"},
        {{""}, "the PATH is empty"},
        {{"--find", "x(((", "--regex", "p"}, "--find: missing ) for ( at 3"},
        {{"--regex", "--find", "[z-a]", "p"}, "--find: range out of order at 1"},
        {{"--regex", "p"}, "--regex needs --find"},
        {{"--min-size", "1k", "p"}, "--min-size needs --duplicates"},
        {{"--duplicates", "--min-size", "big", "p"},
         "--min-size takes a size such as 700k, 1.5GB or 2GiB"},
        {{"--duplicates=yes", "p"}, "--duplicates takes no value"},
        {{"--regex=yes", "--find", "a", "p"}, "--regex takes no value"},
        {{"--larger-than", "lots", "p"}, "--larger-than takes a size such as 700k, 1.5GB or 2GiB"},
        {{"--smaller-than", "-1", "p"}, "--smaller-than takes a size such as 700k, 1.5GB or 2GiB"},
        {{"--modified-after", "2024-02-30", "p"},
         "--modified-after takes a date such as 2024-03-01 or 2024-03-01T14:30 (UTC unless an "
         "offset such as +01:00 follows)"},
        {{"--created-before=yesterday", "p"},
         "--created-before takes a date such as 2024-03-01 or 2024-03-01T14:30 (UTC unless an "
         "offset such as +01:00 follows)"},
        {{"--kind", "Movies", "p"},
         "--kind takes the name of a file kind, and none is named Movies"},
        {{"--kind"}, "--kind needs a value"},
        {{}, "no PATH to scan"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        EXPECT_EQ(base::toUtf8(parse(c.words).error), c.error);
    }
    // An unknown option is an error even beside --help.
    EXPECT_EQ(base::toUtf8(parse({"--help", "--bogus"}).error), "unknown option --bogus");
    // --version alone parses without reporting a missing PATH.
    EXPECT_TRUE(parse({"--version"}).options.version) << "needs no PATH";
}

TEST(Arguments, FindingOptionsFillTheQuery) {
    // Sizes take decimal or binary units, with or without a space: 1.5 GB is 1,500,000,000 and
    // 2GiB is 2 × 2^30 = 2,147,483,648. Dates without an offset are UTC, and the +01:00 offset
    // moves 12:00 to 11:00 UTC. --kind may be repeated, and its names match regardless of case.
    ParsedArguments parsed =
        parse({"--find", "IMG_*.jp*g", "--larger-than", "1.5 GB", "--smaller-than=2GiB",
               "--modified-after", "2024-03-01", "--modified-before", "2024-03-01T12:00+01:00",
               "--created-after=2020-01-01T00:00:00Z", "--created-before", "2021-01-01", "--kind",
               "jpeg IMAGE", "--kind=folder", "p"});
    ASSERT_EQ(base::toUtf8(parsed.error), "");
    const find::Query& q = parsed.options.query;
    EXPECT_TRUE(parsed.options.filtered);
    EXPECT_EQ(base::toUtf8(q.pattern), "IMG_*.jp*g");
    EXPECT_FALSE(q.regularExpression);
    EXPECT_EQ(q.largerThan, 1'500'000'000u);
    EXPECT_EQ(q.smallerThan, 2ull << 30);
    EXPECT_EQ(q.modifiedAfter, 1'709'251'200u);
    // 1,709,290,800 − 1,709,251,200 = 39,600 s, which is eleven hours after that day's start.
    EXPECT_EQ(q.modifiedBefore, 1'709'290'800u);
    EXPECT_EQ(q.createdAfter, 1'577'836'800u);
    EXPECT_EQ(q.createdBefore, 1'609'459'200u);
    ASSERT_EQ(q.kinds.size(), 2u);
    EXPECT_EQ(base::toUtf8(scan::kindName(q.kinds[0])), "JPEG image");
    EXPECT_EQ(q.kinds[1], scan::KindFolder);

    parsed = parse({"--smaller-than", "10", "p"});
    // Any filter alone sets filtered, and the pattern stays empty.
    EXPECT_TRUE(parsed.options.filtered) << "a filter alone lists what it lets through";
    EXPECT_EQ(base::toUtf8(parsed.options.query.pattern), "");
    parsed = parse({"--regex", "--find", "^a$", "p"});
    EXPECT_TRUE(parsed.options.query.regularExpression);
    // An empty pattern is accepted with --regex, although --regex without --find is not.
    EXPECT_EQ(base::toUtf8(parse({"--find=", "--regex", "p"}).error), "") << "an empty pattern";
    EXPECT_FALSE(parse({"p"}).options.filtered);
}

TEST(Arguments, ListingThreadsStopAtFourPerHardwareThread) {
    // The cap is four per hardware thread, at least 8 and at most 1,024. So 3 gives 12, 16 gives
    // 64, and 1,000 would give 4,000 but is held at 1,024; 0, 1 and 2 all give 8.
    const std::pair<unsigned, std::int32_t> caps[] = {{0, 8},  {1, 8},   {2, 8},
                                                      {3, 12}, {16, 64}, {1000, 1024}};
    for (const auto& [hardware, cap] : caps) {
        EXPECT_EQ(listingThreadCap(hardware), cap) << hardware;
    }
    EXPECT_EQ(parse({"--threads", "500", "p"}).options.threads, 500) << "lowered when it is used";
    // The help text must describe the cap.
    EXPECT_NE(base::toUtf8(helpText()).find("four per hardware thread"), std::string::npos);
}

TEST(TerminalText, ControlAndReorderingCharactersAreEscaped) {
    const std::pair<std::u16string, std::string> cases[] = {
        {u"plain/gr\u00f6\u00dfe name.txt",
         "plain/gr\xC3\xB6\xC3\x9F"
         "e name.txt"},
        {u"C:\\Users\\x", "C:\\Users\\x"},
        {u"a\x1b[2Jb", "a\\x1B[2Jb"},
        {u"line\nbreak\r", "line\\nbreak\\r"},
        {u"tab\there", "tab\\there"},
        {u"bell\a\x7f", "bell\\x07\\x7F"},
        {u"next\u0085line", "next\\x85line"},
        {u"\u202Etxt.exe", "\\u202Etxt.exe"},
        {u"\u2067isolate\u2069", "\\u2067isolate\\u2069"},
        {u"", ""},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(base::toUtf8(terminalSafe(text)), expected);
    }
}

TEST(CsvTexts, FieldsAreQuotedOnlyWhenTheyMustBe) {
    // A field is quoted only when it holds a comma, a quote, a line feed or a carriage return, and
    // inner quotes are doubled; an empty field stays empty.
    const std::pair<const char*, const char*> cases[] = {
        {"plain name.txt", "plain name.txt"},
        {"a,b", "\"a,b\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"two\nlines", "\"two\nlines\""},
        {"cr\r", "\"cr\r\""},
        {"", ""},
    };
    for (const auto& [field, expected] : cases) {
        // The field is appended after text already in the line, and that text must be kept.
        std::string line = "x,";
        appendCsvField(line, field);
        EXPECT_EQ(line, std::string("x,") + expected);
    }
}

TEST(CsvTexts, TimesAreIsoUtcAndFlagsAreWords) {
    // 0 stands for no time and gives an empty text, while the uint32 maximum still converts to a
    // full timestamp.
    const std::pair<std::uint32_t, const char*> times[] = {
        {0, ""},
        {1, "1970-01-01T00:00:01Z"},
        {951'782'400, "2000-02-29T00:00:00Z"},
        {1'700'000'000, "2023-11-14T22:13:20Z"},
        {4'294'967'295u, "2106-02-07T06:28:15Z"},
    };
    for (const auto& [seconds, expected] : times) {
        EXPECT_EQ(isoTimeText(seconds), expected) << seconds;
    }
    EXPECT_EQ(flagWords(0), "");
    // The flag words come in a fixed order, joined by single spaces.
    EXPECT_EQ(flagWords(scan::FlagFolder | scan::FlagUnfollowed | scan::FlagUnopened),
              "folder unfollowed unopened");
    EXPECT_EQ(flagWords(scan::FlagLink | scan::FlagDuplicate), "link duplicate");
    // FlagRemoved has no word.
    EXPECT_EQ(flagWords(scan::FlagRemoved), "");
}

}  // namespace
}  // namespace cli
