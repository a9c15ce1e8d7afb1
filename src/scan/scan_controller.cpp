/*
 * Runs scans and folder refreshes on one worker thread at a time, each numbered by work_ and
 * reported to the notifier when it ends. startScan and refreshFolder end or join the previous
 * worker, set running, bump the generation and launch a thread that fills the Scanner and calls
 * finishWork. finishWork writes the result fields and root problem, bumps the generation, and only
 * then clears running, so an owner that sees running false reads finished fields. discardScan
 * stops, joins and drops the Scanner.
 */
#include "scan/scan_controller.h"

#include "base/clock.h"
#include "history/scan_history.h"
#include "scan/removal.h"
#include "scan/root_problem.h"
#include "scan/volumes.h"

namespace scan {

namespace {

constexpr std::uint32_t kMonthSeconds = 2'592'000;      // 30 days
constexpr std::uint32_t kHalfYearSeconds = 15'724'800;  // 182 days

}  // namespace

ScanOptions scanOptionsAt(std::uint32_t now, std::uint32_t previousScan) {
    ScanOptions options;
    options.method = ScanMethod::Automatic;
    options.threads = 0;
    options.detectHardLinks = true;
    options.compressedSizes = true;
    options.listingBufferBytes = 262'144;
    // Clamped at 0 so an early clock does not wrap: with now = 1,000,000 the month cut-off is 0,
    // though addedValuesOf still never counts rows created at 0.
    options.monthCutoff = now > kMonthSeconds ? now - kMonthSeconds : 0;
    options.halfYearCutoff = now > kHalfYearSeconds ? now - kHalfYearSeconds : 0;
    options.previousScan = previousScan;
    options.hasPreviousScan = previousScan != 0;
    return options;
}

// An empty clock falls back to the system's Unix time.
ScanController::ScanController(Clock clock)
    : clock_(clock ? std::move(clock) : Clock(&base::currentUnixTime)) {}

ScanController::~ScanController() {
    discardScan();
}

void ScanController::startScan(const std::u16string& root) {
    discardScan();
    rootPath_ = normalisePath(root);
    if (rootPath_.empty()) {
        rootPath_ = root;
    }
    startTick_ = base::tickCountMilliseconds();
    elapsed_ = 0;
    volume_ = VolumeInfo{};
    volumeInfoOf(rootPath_, volume_);
    wholeVolume_ = isRootOf(volume_, rootPath_);

    previousScan_ = history_.lastScanTime(rootPath_);
    ScanOptions options = scanOptionsAt(clock_(), previousScan_);
    if (adjuster_) {
        adjuster_(options);
    }
    scanner_ = std::make_unique<Scanner>(options);

    running_.exchange(true);
    stopped_ = false;
    fileTableRefused_ = false;
    rootProblem_.clear();
    generation_.fetch_add(1, std::memory_order_acq_rel);
    ++work_;
    // The thread gets its own copies of the path, work number and history, so later changes by the
    // owner do not reach it; the scan is recorded only when unstopped and its root was read.
    worker_ = std::thread(
        [this, scanner = scanner_.get(), path = rootPath_, work = work_, history = history_] {
            const ScanResult result = scanner->scan(path);
            if (!result.stopped && scanner->sawRoot()) {
                history.recordScan(scanner->rootPath());
            }
            finishWork(result, work);
        });
    restartTimer();
}

void ScanController::refreshFolder(NodeId folder) {
    if (running() || !scanner_ || folder >= scanner_->store().publishedCount() ||
        !scanner_->store().hasFlag(folder, FlagFolder) || !isAttached(scanner_->store(), folder)) {
        // A folder out of the tree (removed, or inside a removed or emptied folder) has had its
        // sums taken out of its ancestors already; emptying it again would take them twice.
        return;
    }
    // The previous worker has finished but stays joinable; assigning a new thread to a joinable
    // std::thread would call std::terminate.
    joinWorker();
    // A stop that ended the scan must not end the refresh too.
    scanner_->clearStopRequest();
    startTick_ = base::tickCountMilliseconds();
    elapsed_ = 0;
    running_.exchange(true);
    stopped_ = false;
    rootProblem_.clear();
    generation_.fetch_add(1, std::memory_order_acq_rel);
    ++work_;
    worker_ = std::thread([this, scanner = scanner_.get(), folder, work = work_] {
        const std::int64_t start = base::performanceTicks();
        const std::uint64_t live = liveNodeCount(scanner->store(), folder);
        // The folder's own row stays; every other live row under it leaves the tree, so a folder
        // with 5 live rows adds 4.
        scanner->addRemovedRows(live - 1);
        emptyFolder(*scanner, folder);
        scanner->walk(folder);
        finishWork(scanner->finishResult(start), work);
    });
    restartTimer();
}

// On the worker: the fields first, running last, then the notice.
void ScanController::finishWork(const ScanResult& result, std::uint32_t work) {
    lastResult_ = result;
    elapsed_ = result.seconds;
    stopped_ = result.stopped;
    method_ = result.method;
    fileTableRefused_ = result.fileTableRefused;
    const NodeStore& store = scanner_->store();
    // No rows, or a root flagged unopened, means the root could not be listed.
    if (store.publishedCount() == 0 || store.hasFlag(0, FlagUnopened)) {
        rootProblem_ = unreachableReason(rootPath_);
    }
    generation_.fetch_add(1, std::memory_order_acq_rel);
    running_.exchange(false);
    if (notifier_ != nullptr) {
        notifier_->scanEnded(work);
    }
}

void ScanController::stopScan() {
    if (running() && scanner_) {
        scanner_->requestStop();
    }
}

// The stop comes before the join so a running worker ends early instead of being waited out.
void ScanController::discardScan() {
    if (scanner_) {
        scanner_->requestStop();
    }
    if (ticking_ && notifier_ != nullptr) {
        notifier_->stopTicking();
    }
    ticking_ = false;
    joinWorker();
    scanner_.reset();
    running_.exchange(false);
    stopped_ = false;
    rootProblem_.clear();
}

double ScanController::elapsedSeconds() const {
    const double elapsed = elapsed_.load();
    // A finished scan reports its stored duration; while running, or before any finished work
    // stored one, it counts from startTick_.
    if (!running() && elapsed > 0) {
        return elapsed;
    }
    return static_cast<double>(base::tickCountMilliseconds() - startTick_) / 1000.0;
}

void ScanController::restartTimer() {
    if (notifier_ == nullptr) {
        return;
    }
    if (ticking_) {
        notifier_->stopTicking();
    }
    notifier_->startTicking();
    ticking_ = true;
}

void ScanController::joinWorker() {
    if (worker_.joinable()) {
        worker_.join();
    }
}

}  // namespace scan
