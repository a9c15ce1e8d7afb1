#include "duplicates/duplicate_finder.h"

#include "duplicates/candidates.h"
#include "duplicates/content_file.h"
#include "scan/volumes.h"

#include <xxhash.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <span>
#include <utility>

namespace duplicates {

namespace {

// What is hashed of each file of a large set before anything is compared: the first and the last
// kEdge bytes tell most files of one length apart.
constexpr std::size_t kEdge = 4096;
// At most this many files are read side by side; a larger set is first split by hashes.
constexpr std::size_t kSideBySide = 32;
// The buffers of one side-by-side comparison hold this much in all...
constexpr std::size_t kCompareBudget = std::size_t{4} << 20;
// ...and each file's buffer lies between these.
constexpr std::size_t kSmallestBlock = std::size_t{64} << 10;
constexpr std::size_t kLargestBlock = std::size_t{1} << 20;
constexpr std::size_t kHashBlock = std::size_t{1} << 20;
// The first read of a comparison, four times longer each time after: most files of one length
// that differ, differ early, and a short first read saves the most on a cold disk.
constexpr std::size_t kFirstBlock = std::size_t{4} << 10;

// The memory one reader compares in, made once per thread and used for every comparison: a
// fresh buffer per file cost more than the reading itself (zero-filled by the allocator, and
// faulted in page by page by the kernel).
std::byte* readerArena() {
    static_assert(kHashBlock <= kCompareBudget);
    thread_local const std::unique_ptr<std::byte[]> arena(new std::byte[kCompareBudget]);
    return arena.get();
}

unsigned readerCount(unsigned requested) {
    if (requested > 0) {
        return std::min(requested, 64u);
    }
    return std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
}

// Runs work(i) for every i below `count` on up to `threads` threads; each takes the next i
// until all are taken or `stopped()` holds.
template <class Stopped, class Work>
void forEachOnPool(std::size_t count, unsigned threads, Stopped stopped, Work work) {
    std::atomic<std::size_t> next{0};
    auto drain = [&] {
        for (std::size_t i = next++; i < count && !stopped(); i = next++) {
            work(i);
        }
    };
    const std::size_t helpers = std::min<std::size_t>(threads, count) - (count > 0 ? 1 : 0);
    std::vector<std::thread> pool;
    pool.reserve(helpers);
    for (std::size_t i = 0; i < helpers; ++i) {
        pool.emplace_back(drain);
    }
    drain();
    for (std::thread& thread : pool) {
        thread.join();
    }
}

struct Member {
    scan::NodeId row = 0;
    FileKey key;
    std::uint64_t hash = 0;
};

using MemberSet = std::vector<Member>;

class Finding {
  public:
    Finding(const scan::NodeStore& store, const FinderOptions& options,
            const std::atomic<bool>* stop, ReadProgress* progress)
        : store_(store),
          options_(options),
          stop_(stop),
          progress_(progress != nullptr ? *progress : ownProgress_) {}

    Findings run();

  private:
    bool stopped() const { return stop_ != nullptr && stop_->load(std::memory_order_relaxed); }
    void addRead(std::uint64_t bytes) { progress_.addRead(bytes); }
    void addToRead(std::uint64_t bytes) { progress_.addToRead(bytes); }
    void subtractToRead(std::uint64_t bytes) { progress_.subtractToRead(bytes); }

    // Opens `member`'s file, counting it when it cannot be used.
    bool open(ContentFile& file, const Member& member, std::uint64_t size);
    void countDropped(OpenStatus status);

    // The files of a large set that may still be equal, split by a hash of their ends.
    std::vector<MemberSet> splitByEdges(const SameSizeFiles& set);
    // Hashes a member's whole file into member.hash; false when it was left out.
    bool hashWhole(Member& member, std::uint64_t size);
    // Compares at most kSideBySide files block by block; answers the sets of equal contents,
    // single files among them, without the files that could not be read to the end unchanged.
    std::vector<MemberSet> compareSideBySide(const MemberSet& members, std::uint64_t size);
    // Confirms a set of files whose hashes agree, however many.
    void confirm(MemberSet members, std::uint64_t size, std::vector<DuplicateGroup>& out);
    void confirmInBatches(MemberSet members, std::uint64_t size, std::vector<DuplicateGroup>& out);
    void keep(MemberSet members, std::uint64_t size, std::vector<DuplicateGroup>& out);

    const scan::NodeStore& store_;
    const FinderOptions options_;
    const std::atomic<bool>* stop_;
    // The caller's progress, or one of the search's own: either way it counts the bytes read.
    ReadProgress ownProgress_;
    ReadProgress& progress_;
    std::atomic<std::uint64_t> changed_{0};
    std::atomic<std::uint64_t> unreadable_{0};
};

void Finding::countDropped(OpenStatus status) {
    if (status == OpenStatus::Changed) {
        changed_.fetch_add(1, std::memory_order_relaxed);
    } else if (status == OpenStatus::Unreadable) {
        unreadable_.fetch_add(1, std::memory_order_relaxed);
    }
}

bool Finding::open(ContentFile& file, const Member& member, std::uint64_t size) {
    const OpenStatus status = file.open(store_.pathOf(member.row, scan::pathSeparator()), size,
                                        store_.modified.get(member.row));
    countDropped(status);
    return status == OpenStatus::Opened;
}

// Reads exactly `length` bytes at `offset`; anything else means the file changed or failed, and
// it is counted as such.
bool readExactly(ContentFile& file, std::uint64_t offset, std::byte* buffer, std::size_t length,
                 OpenStatus& failure) {
    const std::int64_t got = file.readAt(offset, buffer, length);
    if (got == static_cast<std::int64_t>(length)) {
        return true;
    }
    failure = got < 0 ? OpenStatus::Unreadable : OpenStatus::Changed;
    return false;
}

std::vector<MemberSet> Finding::splitByEdges(const SameSizeFiles& set) {
    MemberSet members(set.files.size());
    std::vector<bool> usable(set.files.size(), false);
    std::vector<std::byte> buffer(2 * kEdge);
    const std::uint64_t edges = std::min<std::uint64_t>(set.size, 2 * kEdge);
    for (std::size_t i = 0; i < set.files.size() && !stopped(); ++i) {
        Member& member = members[i];
        member.row = set.files[i];
        ContentFile file;
        if (!open(file, member, set.size)) {
            subtractToRead(set.size + edges);
            continue;
        }
        const std::size_t head = static_cast<std::size_t>(std::min<std::uint64_t>(set.size, kEdge));
        const std::uint64_t tailStart =
            std::max<std::uint64_t>(head, set.size - std::min<std::uint64_t>(set.size, kEdge));
        const std::size_t tail = static_cast<std::size_t>(set.size - tailStart);
        OpenStatus failure = OpenStatus::Opened;
        if (!readExactly(file, 0, buffer.data(), head, failure) ||
            (tail > 0 && !readExactly(file, tailStart, buffer.data() + head, tail, failure))) {
            countDropped(failure);
            subtractToRead(set.size + edges);
            continue;
        }
        addRead(head + tail);
        member.key = file.key();
        member.hash = XXH3_64bits(buffer.data(), head + tail);
        usable[i] = true;
    }
    std::map<std::uint64_t, MemberSet> byHash;
    for (std::size_t i = 0; i < members.size(); ++i) {
        if (usable[i]) {
            byHash[members[i].hash].push_back(members[i]);
        }
    }
    std::vector<MemberSet> subsets;
    for (auto& [hash, subset] : byHash) {
        if (subset.size() >= 2) {
            subsets.push_back(std::move(subset));
        } else {
            subtractToRead(set.size);
        }
    }
    return subsets;
}

bool Finding::hashWhole(Member& member, std::uint64_t size) {
    ContentFile file;
    if (!open(file, member, size)) {
        subtractToRead(size);
        return false;
    }
    const std::span<std::byte> buffer(
        readerArena(), static_cast<std::size_t>(std::min<std::uint64_t>(size, kHashBlock)));
    XXH3_state_t* state = XXH3_createState();
    XXH3_64bits_reset(state);
    OpenStatus failure = OpenStatus::Opened;
    bool whole = true;
    std::uint64_t offset = 0;
    for (; offset < size && whole; offset += buffer.size()) {
        if (stopped()) {
            XXH3_freeState(state);
            return false;
        }
        const std::size_t length =
            static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), size - offset));
        whole = readExactly(file, offset, buffer.data(), length, failure);
        if (whole) {
            XXH3_64bits_update(state, buffer.data(), length);
            addRead(length);
        }
    }
    member.hash = XXH3_64bits_digest(state);
    XXH3_freeState(state);
    if (!whole || !file.unchanged()) {
        countDropped(whole ? OpenStatus::Changed : failure);
        subtractToRead(whole ? 0 : size - (offset - buffer.size()));
        return false;
    }
    member.key = file.key();
    return true;
}

std::vector<MemberSet> Finding::compareSideBySide(const MemberSet& members, std::uint64_t size) {
    struct Reading {
        Member member;
        ContentFile file;
        std::byte* buffer = nullptr;
    };
    std::vector<Reading> readings;
    readings.reserve(members.size());
    for (const Member& member : members) {
        ContentFile file;
        if (!open(file, member, size)) {
            subtractToRead(size);
            continue;
        }
        // Two names of one file are one file: the first name stands for it.
        const FileKey key = file.key();
        const bool seen = std::any_of(readings.begin(), readings.end(),
                                      [&](const Reading& r) { return r.member.key == key; });
        if (seen) {
            subtractToRead(size);
            continue;
        }
        Reading& reading = readings.emplace_back();
        reading.member = member;
        reading.member.key = key;
        reading.file = std::move(file);
    }
    if (readings.size() < 2) {
        MemberSet alone;
        for (Reading& reading : readings) {
            alone.push_back(reading.member);
            subtractToRead(size);
        }
        return {alone};
    }
    const std::size_t largestBlock = std::clamp(
        kCompareBudget / std::max<std::size_t>(readings.size(), 1), kSmallestBlock, kLargestBlock);
    static_assert(kSideBySide * kSmallestBlock <= kCompareBudget);
    for (std::size_t i = 0; i < readings.size(); ++i) {
        readings[i].buffer = readerArena() + i * largestBlock;
    }
    std::size_t block = kFirstBlock;

    // Classes of readings whose contents agree so far; single ones are settled.
    std::vector<std::vector<std::size_t>> classes(1);
    for (std::size_t i = 0; i < readings.size(); ++i) {
        classes[0].push_back(i);
    }
    std::vector<MemberSet> settled;
    auto settle = [&](const std::vector<std::size_t>& indices, std::uint64_t unread) {
        MemberSet set;
        for (const std::size_t i : indices) {
            set.push_back(readings[i].member);
            readings[i].file.close();
            subtractToRead(unread);
        }
        settled.push_back(std::move(set));
    };
    for (std::uint64_t offset = 0; offset < size && !classes.empty();) {
        if (stopped()) {
            return {};
        }
        block = std::min(block, largestBlock);
        const std::size_t length =
            static_cast<std::size_t>(std::min<std::uint64_t>(block, size - offset));
        std::vector<std::vector<std::size_t>> next;
        for (const std::vector<std::size_t>& agreeing : classes) {
            std::vector<std::vector<std::size_t>> split;
            for (const std::size_t i : agreeing) {
                Reading& reading = readings[i];
                OpenStatus failure = OpenStatus::Opened;
                if (!readExactly(reading.file, offset, reading.buffer, length, failure)) {
                    countDropped(failure);
                    reading.file.close();
                    subtractToRead(size - offset);
                    continue;
                }
                addRead(length);
                auto same = std::find_if(split.begin(), split.end(), [&](const auto& part) {
                    return std::memcmp(readings[part.front()].buffer, reading.buffer, length) == 0;
                });
                if (same != split.end()) {
                    same->push_back(i);
                } else {
                    split.push_back({i});
                }
            }
            for (std::vector<std::size_t>& part : split) {
                if (part.size() >= 2) {
                    next.push_back(std::move(part));
                } else {
                    settle(part, size - offset - length);
                }
            }
        }
        classes = std::move(next);
        offset += length;
        // Files of one length that differ mostly differ early: the first reads are short.
        block *= 4;
    }
    for (const std::vector<std::size_t>& agreeing : classes) {
        std::vector<std::size_t> unchanged;
        for (const std::size_t i : agreeing) {
            if (readings[i].file.unchanged()) {
                unchanged.push_back(i);
            } else {
                countDropped(OpenStatus::Changed);
            }
        }
        settle(unchanged, 0);
    }
    return settled;
}

void Finding::keep(MemberSet members, std::uint64_t size, std::vector<DuplicateGroup>& out) {
    std::sort(members.begin(), members.end(),
              [](const Member& a, const Member& b) { return a.row < b.row; });
    DuplicateGroup group;
    group.size = size;
    std::vector<FileKey> keys;
    for (const Member& member : members) {
        if (std::find(keys.begin(), keys.end(), member.key) == keys.end()) {
            keys.push_back(member.key);
            group.files.push_back(member.row);
        }
    }
    if (group.files.size() >= 2) {
        out.push_back(std::move(group));
    }
}

void Finding::confirmInBatches(MemberSet members, std::uint64_t size,
                               std::vector<DuplicateGroup>& out) {
    // Each batch reads the first file beside up to kSideBySide - 1 others: those equal to it
    // join its group, and the others are confirmed among themselves afterwards. Their hashes
    // agree, so nearly always every file joins the first batch's group.
    while (members.size() >= 2 && !stopped()) {
        const Member first = members.front();
        MemberSet group{first};
        MemberSet others;
        bool firstReadable = true;
        for (std::size_t begin = 1; begin < members.size(); begin += kSideBySide - 1) {
            const std::size_t end = std::min(members.size(), begin + kSideBySide - 1);
            if (!firstReadable) {
                others.insert(others.end(), members.begin() + begin, members.begin() + end);
                continue;
            }
            MemberSet batch{first};
            batch.insert(batch.end(), members.begin() + begin, members.begin() + end);
            if (begin > 1) {
                addToRead(size);  // the first file, read again beside the next batch
            }
            bool firstFound = false;
            for (MemberSet& set : compareSideBySide(batch, size)) {
                const bool withFirst = std::any_of(
                    set.begin(), set.end(), [&](const Member& m) { return m.row == first.row; });
                for (const Member& member : set) {
                    if (member.row != first.row) {
                        (withFirst ? group : others).push_back(member);
                    }
                }
                firstFound = firstFound || withFirst;
            }
            firstReadable = firstFound;
        }
        if (firstReadable) {
            keep(std::move(group), size, out);
        }
        members = std::move(others);
    }
}

void Finding::confirm(MemberSet members, std::uint64_t size, std::vector<DuplicateGroup>& out) {
    if (members.size() <= kSideBySide) {
        for (MemberSet& set : compareSideBySide(members, size)) {
            keep(std::move(set), size, out);
        }
        return;
    }
    // Too many to read side by side: a hash of every whole file splits them first.
    std::map<std::uint64_t, MemberSet> byHash;
    for (Member& member : members) {
        if (stopped()) {
            return;
        }
        if (hashWhole(member, size)) {
            byHash[member.hash].push_back(member);
        }
    }
    for (auto& [hash, set] : byHash) {
        if (set.size() < 2) {
            continue;
        }
        addToRead(set.size() * size);  // each file read once more to confirm
        if (set.size() <= kSideBySide) {
            confirm(std::move(set), size, out);
        } else {
            confirmInBatches(std::move(set), size, out);
        }
    }
}

Findings Finding::run() {
    Findings findings;
    std::vector<SameSizeFiles> sets = sameSizeFiles(store_, options_.minSize);
    for (const SameSizeFiles& set : sets) {
        findings.candidateFiles += set.files.size();
        const std::uint64_t edges = std::min<std::uint64_t>(set.size, 2 * kEdge);
        addToRead(set.files.size() * (set.size + (set.files.size() > kSideBySide ? edges : 0)));
    }
    const unsigned threads = readerCount(options_.threads);
    auto isStopped = [this] { return stopped(); };

    // Large sets are split by their ends first, spread over the readers file by file.
    std::vector<std::pair<std::uint64_t, MemberSet>> work;
    std::vector<std::size_t> large;
    for (std::size_t i = 0; i < sets.size(); ++i) {
        if (sets[i].files.size() > kSideBySide) {
            large.push_back(i);
        } else {
            MemberSet members;
            for (const scan::NodeId row : sets[i].files) {
                members.push_back({row, {}, 0});
            }
            work.emplace_back(sets[i].size, std::move(members));
        }
    }
    std::vector<std::vector<MemberSet>> splits(large.size());
    forEachOnPool(large.size(), threads, isStopped,
                  [&](std::size_t i) { splits[i] = splitByEdges(sets[large[i]]); });
    for (std::size_t i = 0; i < large.size(); ++i) {
        for (MemberSet& subset : splits[i]) {
            work.emplace_back(sets[large[i]].size, std::move(subset));
        }
    }
    // The largest files first, so that no reader is left with a long file at the end.
    std::stable_sort(work.begin(), work.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });

    std::vector<std::vector<DuplicateGroup>> found(work.size());
    forEachOnPool(work.size(), threads, isStopped, [&](std::size_t i) {
        confirm(std::move(work[i].second), work[i].first, found[i]);
    });
    findings.changedFiles = changed_.load();
    findings.unreadableFiles = unreadable_.load();
    findings.bytesRead = progress_.bytesRead();
    findings.completed = !stopped();
    if (findings.completed) {
        for (std::vector<DuplicateGroup>& groups : found) {
            std::move(groups.begin(), groups.end(), std::back_inserter(findings.groups));
        }
        sortByWaste(findings.groups);
    }
    return findings;
}

}  // namespace

Findings findDuplicates(const scan::NodeStore& store, const FinderOptions& options,
                        const std::atomic<bool>* stop, ReadProgress* progress) {
    return Finding(store, options, stop, progress).run();
}

DuplicateFinder::DuplicateFinder(std::shared_ptr<const scan::NodeStore> store,
                                 FinderOptions options, FinishedCallback onFinished)
    : store_(std::move(store)) {
    worker_ = std::thread([this, options, onFinished = std::move(onFinished)] {
        Findings findings = findDuplicates(*store_, options, &stop_, &progress_);
        if (onFinished) {
            onFinished(std::move(findings));
        }
    });
}

DuplicateFinder::~DuplicateFinder() {
    cancel();
    wait();
}

void DuplicateFinder::wait() {
    if (worker_.joinable()) {
        worker_.join();
    }
}

}  // namespace duplicates
