/*
 * Runs the command-line program from the argument list to an exit status. After parsing, answering
 * --help or --version and checking the history and output names, it starts a ScanController. The
 * main thread then waits on an EndSignal and redraws a ProgressLine each tick until the scan ends.
 * The summary is printed next. A DuplicateFinder may then be driven the same way, and the CSV and
 * treemap picture are written through OutputFile. EndSignal is the shared meeting point: the
 * controller's end notice, the finder's callback and the Ctrl+C handler all wake the waiting
 * thread through it.
 */
#include "cli/cli_app.h"

#include "base/formats.h"
#include "base/text.h"
#include "cli/arguments.h"
#include "cli/console.h"
#include "cli/csv_writer.h"
#include "cli/duplicates_report.h"
#include "cli/output_file.h"
#include "cli/report.h"
#include "cli/terminal_text.h"
#include "duplicates/duplicate_finder.h"
#include "find/search.h"
#include "history/scan_history.h"
#include "scan/scan_controller.h"
#include "scan/status_text.h"
#include "scan/volumes.h"
#include "treemap/png_writer.h"
#include "treemap/treemap_render.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <limits>
#include <mutex>
#include <optional>
#include <thread>

#ifndef ROZOVIZOV_VERSION
#error "ROZOVIZOV_VERSION must be defined by the build"
#endif

namespace cli {

namespace {

// How long wait() sleeps without an event, and so how often the progress line is redrawn.
constexpr auto kTick = std::chrono::milliseconds(100);
constexpr const char* kProgram = "rozovizov-cli";

// Adds no newline. printError, by contrast, prefixes the program name and ends the line.
void printOut(const std::u16string& text) {
    writeStandardOutput(base::toUtf8(text));
}

void printError(const std::u16string& text) {
    writeStandardError(std::string(kProgram) + ": " + base::toUtf8(text) + "\n");
}

// The controller's end notice and Ctrl+C, turned into a condition the main thread waits on
// between progress ticks.
class EndSignal : public scan::ScanNotifier {
  public:
    enum class Wake { Tick, Interrupted, Ended };

    // The count is ignored, so DuplicateFinder's completion callback reuses this method with 0 to
    // end its own wait.
    void scanEnded(std::uint32_t) override {
        std::lock_guard guard(lock_);
        ended_ = true;
        changed_.notify_all();
    }
    // The command line ticks by itself in waitTick.
    void startTicking() override {}
    void stopTicking() override {}

    // Any thread: Ctrl+C was pressed.
    void interrupt() {
        std::lock_guard guard(lock_);
        interrupted_ = true;
        changed_.notify_all();
    }

    // Waits for the end, an interrupt not reported before, or the next tick.
    Wake wait() {
        std::unique_lock guard(lock_);
        // Wakes early on the end or on an unreported interrupt, and otherwise after kTick. Ended
        // takes precedence over a pending interrupt. interrupted_ never goes back to false, so
        // only the first Ctrl+C is ever reported.
        changed_.wait_for(guard, kTick, [this] { return ended_ || interrupted_ != reported_; });
        if (ended_) {
            return Wake::Ended;
        }
        if (interrupted_ != reported_) {
            reported_ = interrupted_;
            return Wake::Interrupted;
        }
        return Wake::Tick;
    }

  private:
    std::mutex lock_;
    std::condition_variable changed_;
    bool ended_ = false;
    bool interrupted_ = false;
    bool reported_ = false;
};

// The status line on standard error, rewritten in place.
class ProgressLine {
  public:
    explicit ProgressLine(bool enabled) : enabled_(enabled) {}

    void show(const std::u16string& text) {
        if (!enabled_) {
            return;
        }
        // '\r' moves back to the start of the line, and a shorter text is padded over the old one.
        // Worked example: shown_ 30 and a new text of 25 add 5 spaces. Lengths are counted in
        // UTF-16 units, not screen columns.
        std::u16string line = u"\r" + text;
        if (text.size() < shown_) {
            line.append(shown_ - text.size(), u' ');
        }
        shown_ = text.size();
        writeStandardError(base::toUtf8(line));
    }
    void clear() {
        if (enabled_ && shown_ > 0) {
            // Blanks the line and returns the cursor, so later output starts on a clean line.
            writeStandardError(base::toUtf8(u"\r" + std::u16string(shown_, u' ') + u"\r"));
            shown_ = 0;
        }
    }

  private:
    bool enabled_;
    std::size_t shown_ = 0;
};

// The command line shows one measure, so it counts only that one: the columns of the other added
// measures stay zero and cost no memory. A cut-off at the last second of 2106 counts no file.
void countOnlyMeasure(scan::ScanOptions& options, scan::Measure measure) {
    constexpr std::uint32_t kNoFile = std::numeric_limits<std::uint32_t>::max();
    if (measure != scan::MeasureAddedMonth) {
        options.monthCutoff = kNoFile;
    }
    if (measure != scan::MeasureAddedHalfYear) {
        options.halfYearCutoff = kNoFile;
    }
    if (measure != scan::MeasureAddedSinceScan) {
        options.hasPreviousScan = false;
    }
}

// Runs the scan to its end, showing progress every tick and turning Ctrl+C into a stop request.
void scanToEnd(scan::ScanController& controller, EndSignal& signal, scan::Measure measure) {
    // Progress is shown only when standard error is a terminal.
    ProgressLine progress(standardErrorIsTerminal());
    // The handler captures the signal by reference, which is why it is restored to the default
    // before this function returns.
    installInterruptHandler([&signal] { signal.interrupt(); });
    progress.show(scan::statusText(scan::statusFactsOf(controller, measure)));
    for (;;) {
        const EndSignal::Wake wake = signal.wait();
        if (wake == EndSignal::Wake::Ended) {
            break;
        }
        if (wake == EndSignal::Wake::Interrupted) {
            // Only requests the stop. The loop keeps waiting until Ended, so the worker finishes
            // before it is joined.
            controller.stopScan();
            continue;
        }
        controller.bumpGeneration();
        progress.show(scan::statusText(scan::statusFactsOf(controller, measure)));
    }
    // Joined only after the end notice, and only then are the Ctrl+C default and the progress line
    // restored.
    controller.joinWorker();
    restoreInterruptDefault();
    progress.clear();
}

bool cannotWrite(const std::u16string& path, const std::u16string& reason) {
    printError(u"cannot write " + terminalSafe(path) + u": " + reason);
    return false;
}

// Writes the CSV file `path` whole or not at all, gzip-compressed when its name asks for it:
// `write` puts the text into the sink it is given.
bool writeCsvFile(const std::u16string& path, const std::function<bool(TextSink&)>& write) {
    std::u16string reason;
    OutputFile file;
    if (!file.open(path, reason)) {
        return cannotWrite(path, reason);
    }
    // errno is cleared so that writeFailureReason reports the failure raised during this write.
    errno = 0;
    const std::unique_ptr<TextSink> sink = sinkInto(file.stream(), namesCompressedFile(path));
    if (!write(*sink)) {
        return cannotWrite(path, writeFailureReason(errno));
    }
    // finish runs only after the text was written in full. When it fails, cannotWrite prints the
    // reason and returns false.
    return file.finish(reason) || cannotWrite(path, reason);
}

bool writeTreemapFile(const scan::NodeStore& store, const CliOptions& options) {
    const std::u16string& path = options.treemapFile;
    std::u16string reason;
    OutputFile file;
    if (!file.open(path, reason)) {
        return cannotWrite(path, reason);
    }
    treemap::TreemapOptions layout;
    layout.measure = static_cast<std::int32_t>(options.measure);
    layout.useLogicalSize = options.logical;
    const treemap::TreemapImage image = treemap::renderTreemap(
        store, 0, options.width, options.height, treemap::KindColours(), layout);
    std::vector<std::uint32_t> pixels = image.pixels;
    // A width of 0 means nothing was laid out. The fill size is computed in size_t from the
    // requested sides.
    if (image.width == 0) {
        // Nothing to lay out (an empty root): an empty picture of the size asked for.
        pixels.assign(static_cast<std::size_t>(options.width) * options.height,
                      treemap::kBackground);
    }
    // The picture's writer opens the file by its name.
    const std::filesystem::path written = file.handOver();
    errno = 0;
    if (!treemap::writePng(written, pixels, options.width, options.height)) {
        return cannotWrite(path, writeFailureReason(errno));
    }
    return file.finish(reason) || cannotWrite(path, reason);
}

// Compares the scanned files, showing how much is read every tick; Ctrl+C stops it. Nothing when
// it was stopped.
std::optional<duplicates::Findings> findDuplicatesToEnd(const scan::Scanner& scanner,
                                                        const CliOptions& options) {
    EndSignal signal;
    std::optional<duplicates::Findings> found;
    ProgressLine progress(standardErrorIsTerminal());
    installInterruptHandler([&signal] { signal.interrupt(); });
    {
        duplicates::FinderOptions finderOptions;
        finderOptions.minSize = options.minSize;
        // Only completed findings are kept. A cancelled run leaves `found` empty but still ends
        // the wait through scanEnded(0). The block ends the finder's lifetime before the handler
        // is restored.
        duplicates::DuplicateFinder finder(scanner.sharedStore(), finderOptions,
                                           [&](duplicates::Findings&& findings) {
                                               if (findings.completed) {
                                                   found = std::move(findings);
                                               }
                                               signal.scanEnded(0);
                                           });
        progress.show(readingText(0, 0));
        for (;;) {
            const EndSignal::Wake wake = signal.wait();
            if (wake == EndSignal::Wake::Ended) {
                break;
            }
            if (wake == EndSignal::Wake::Interrupted) {
                finder.cancel();
                continue;
            }
            progress.show(
                readingText(finder.progress().bytesRead(), finder.progress().bytesToRead()));
        }
    }
    restoreInterruptDefault();
    progress.clear();
    return found;
}

// Whether the two names, after making them absolute, are the same file.
bool namesSameFile(const std::u16string& a, const std::u16string& b) {
    // An empty name means the option was not given, so it never clashes with the other.
    if (a.empty() || b.empty()) {
        return false;
    }
    std::u16string first = scan::normalisePath(a);
    std::u16string second = scan::normalisePath(b);
    // When normalisePath returns empty, the name as given is compared instead.
    return scan::samePathText(first.empty() ? a : first, second.empty() ? b : second);
}

// The rows that match the command line's query, ascending; only when it asked for any.
std::optional<std::vector<scan::NodeId>> matchingRows(const scan::Scanner& scanner,
                                                      const CliOptions& options) {
    // nullopt means all items are listed, which differs from an empty vector: a filter that
    // matched nothing.
    if (!options.filtered) {
        return std::nullopt;
    }
    // The arguments were checked, so the query compiles.
    auto compiled = find::Matcher::create(options.query);
    return find::findAll(scanner.sharedStore(), std::get<find::Matcher>(compiled));
}

void printSummary(const scan::ScanController& controller, const CliOptions& options,
                  const std::vector<scan::NodeId>* found) {
    const scan::Scanner& scanner = *controller.scanner();
    const scan::NodeStore& store = scanner.store();
    const scan::ScanResult& result = controller.lastResult();
    std::u16string text =
        scan::statusText(scan::statusFactsOf(controller, options.measure)) + u"\n";
    // Chooses the singular or plural wording for the unreadable-folder count.
    if (result.unreadable > 0) {
        text += base::countText(static_cast<std::int64_t>(result.unreadable)) +
                (result.unreadable == 1 ? u" folder could not be read\n"
                                        : u" folders could not be read\n");
    }
    // The scanner's note is printed only when reading the file table was refused.
    if (controller.fileTableRefused() && !result.note.empty()) {
        text += terminalSafe(result.note) + u"\n";
    }
    if (found != nullptr) {
        text += matchesText(store, *found, options.measure, options.logical);
    }
    text += u"\n";
    const auto items = found != nullptr
                           ? largestItemsAmong(store, *found, options.measure, options.logical,
                                               options.top, scan::pathSeparator())
                           : largestItems(store, options.measure, options.logical, options.top,
                                          scan::pathSeparator());
    // With --top 0 the list is left out of the printed text.
    if (options.top > 0) {
        text += largestItemsText(store, items, options.measure, options.logical, found != nullptr) +
                u"\n";
    }
    text += kindsText(scanner.kindTotals(), options.measure, options.logical);
    printOut(text);
}

}  // namespace

int runCli(const std::vector<std::u16string>& arguments) {
    prepareConsole();
    const ParsedArguments parsed = parseArguments(arguments);
    // A usage error prints a hint and returns kExitUsage without touching the file system.
    if (!parsed.error.empty()) {
        printError(terminalSafe(parsed.error) + u" (see rozovizov-cli --help)");
        return kExitUsage;
    }
    const CliOptions& options = parsed.options;
    if (options.help) {
        printOut(helpText());
        return kExitCompleted;
    }
    if (options.version) {
        printOut(base::fromUtf8(std::string(kProgram) + " " + ROZOVIZOV_VERSION + "\n"));
        return kExitCompleted;
    }
    const history::ScanHistory history = options.historyFolder.empty()
                                             ? history::ScanHistory()
                                             : history::ScanHistory(options.historyFolder);
    // The normalised root is used for the history lookup, falling back to the text as given.
    // startScan below still receives options.root.
    std::u16string root = scan::normalisePath(options.root);
    if (root.empty()) {
        root = options.root;
    }
    // Checked before scanning, so a clash costs no scan.
    if (namesSameFile(options.csvFile, options.treemapFile)) {
        printError(u"--csv and --treemap name the same file (see rozovizov-cli --help)");
        return kExitUsage;
    }
    // A lastScanTime of 0 means the history has no earlier scan of this root.
    if (options.measure == scan::MeasureAddedSinceScan && history.lastScanTime(root) == 0) {
        printError(u"--measure since-last needs a previous scan of " + terminalSafe(root) +
                   u", and there is none");
        return kExitUsage;
    }

    // The signal outlives the controller, whose destructor still tells it the ticks stop.
    EndSignal signal;
    scan::ScanController controller;
    controller.setNotifier(&signal);
    controller.setHistory(history);
    // Worked example: 8 hardware threads and no --threads give min(8, 32), which is 8. --threads
    // 1024 on 2 hardware threads gives min(1024, 8), which is 8.
    controller.setOptionsAdjuster([&options](scan::ScanOptions& scanOptions) {
        scanOptions.method = options.method;
        // No user-interface thread to keep free: every hardware thread may list.
        const unsigned hardware = std::thread::hardware_concurrency();
        const std::int32_t wanted =
            options.threads > 0 ? options.threads : static_cast<std::int32_t>(hardware);
        scanOptions.threads = std::min(wanted, listingThreadCap(hardware));
        countOnlyMeasure(scanOptions, options.measure);
    });
    controller.startScan(options.root);
    scanToEnd(controller, signal, options.measure);

    const scan::Scanner* scanner = controller.scanner();
    // A missing scanner or a root problem returns kExitFailed.
    if (scanner == nullptr || !controller.rootProblem().empty()) {
        printError(u"cannot scan " + terminalSafe(options.root) + u": " + controller.rootProblem());
        return kExitFailed;
    }
    const std::optional<std::vector<scan::NodeId>> found = matchingRows(*scanner, options);
    const std::vector<scan::NodeId>* matching = found ? &*found : nullptr;
    printSummary(controller, options, matching);
    // A stopped scan still prints its partial summary, then returns before duplicates, the CSV or
    // the picture.
    if (controller.stopped()) {
        return kExitInterrupted;
    }
    std::optional<duplicates::Findings> duplicateFiles;
    if (options.duplicates) {
        duplicateFiles = findDuplicatesToEnd(*scanner, options);
        if (!duplicateFiles) {
            printError(u"stopped while comparing files: no duplicates reported");
            return kExitInterrupted;
        }
        printOut(u"\n" + duplicatesText(scanner->store(), *duplicateFiles, scan::pathSeparator()));
    }
    bool written = true;
    if (!options.csvFile.empty()) {
        const scan::NodeStore& store = scanner->store();
        // When --duplicates ran, its groups replace the item rows in the CSV.
        written =
            writeCsvFile(options.csvFile,
                         [&](TextSink& sink) {
                             return duplicateFiles
                                        ? writeDuplicatesCsv(store, *duplicateFiles,
                                                             scan::pathSeparator(), sink)
                                        : writeCsv(store, scan::pathSeparator(), sink, matching);
                         }) &&
            written;
    }
    if (!options.treemapFile.empty()) {
        // The write call comes first in the && so the picture is attempted even after a failed
        // CSV. `written` stays false once either write fails.
        written = writeTreemapFile(scanner->store(), options) && written;
    }
    return written ? kExitCompleted : kExitFailed;
}

}  // namespace cli
