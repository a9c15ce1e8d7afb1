/*
 * Answers whether a row is live by walking up parents only as far as the nearest folder whose
 * answer is already remembered. It then writes answers for every folder passed, top down, so later
 * rows under those folders stop after one lookup.
 */
#include "find/liveness_memo.h"

namespace find {

namespace {

constexpr std::uint64_t kKnown = 1;
constexpr std::uint64_t kLive = 2;

}  // namespace

LivenessMemo::LivenessMemo(const scan::NodeStore& store, std::uint64_t published)
    : store_(store),
      published_(published),
      memo_(new std::atomic<std::uint64_t>[static_cast<std::size_t>((published + 31) / 32)]()) {}

bool LivenessMemo::isListed(scan::NodeId row) const {
    if (store_.hasFlag(row, scan::FlagRemoved)) {
        return false;
    }
    if (row == 0) {
        return true;
    }
    const scan::ChildRange siblings =
        scan::publishedChildren(store_, store_.parent.get(row), published_);
    return row >= siblings.begin && row < siblings.end;
}

bool LivenessMemo::folderIsLive(scan::NodeId folder, std::vector<scan::NodeId>& chain) const {
    chain.clear();
    bool live = false;
    for (scan::NodeId at = folder;;) {
        const std::uint64_t bits = memo_[at / 32].load(std::memory_order_relaxed) >> (at % 32 * 2);
        if ((bits & kKnown) != 0) {
            live = (bits & kLive) != 0;
            break;
        }
        chain.push_back(at);
        if (at == 0) {
            live = true;
            break;
        }
        const scan::NodeId up = store_.parent.get(at);
        // A damaged row pointing down the store would loop; it is not in the tree.
        if (up >= at) {
            live = false;
            break;
        }
        at = up;
    }
    // From the highest folder not yet known down to `folder`.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        // A folder is live only when everything above it is and it is itself listed. Racing
        // threads compute the same bits, so OR-ing them in twice changes nothing.
        live = live && isListed(*it);
        const std::uint64_t bits = kKnown | (live ? kLive : 0);
        memo_[*it / 32].fetch_or(bits << (*it % 32 * 2), std::memory_order_relaxed);
    }
    return live;
}

bool LivenessMemo::isLive(scan::NodeId row, std::vector<scan::NodeId>& chain) const {
    if (row >= published_ || !isListed(row)) {
        return false;
    }
    // The row itself is checked here and never remembered; only its folders are.
    return row == 0 || folderIsLive(store_.parent.get(row), chain);
}

}  // namespace find
