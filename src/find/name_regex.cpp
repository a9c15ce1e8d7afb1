/*
 * Runs a compiled pattern over a name by carrying a list of instruction positions, one per live
 * way through the program, from character to character. addThread follows jumps, splits and
 * anchors until each way stands on an instruction that reads. The step loop then moves every way
 * whose instruction accepts the folded character into the next list. Both lists and the pending
 * stack live in per-thread scratch, so search allocates only when a longer program arrives.
 */
#include "find/name_regex.h"

#include "find/case_folding.h"

#include <algorithm>

namespace find {

CharSet::CharSet(std::vector<Range> ranges) : ranges_(std::move(ranges)) {
    for (const Range& range : ranges_) {
        // Only the ASCII part of each range goes into the bitmap; contains still searches ranges_
        // for anything above 127.
        for (char32_t c = range.first; c <= range.last && c < 128; ++c) {
            ascii_[c / 64] |= std::uint64_t{1} << (c % 64);
        }
    }
}

bool CharSet::contains(char32_t c) const {
    if (c < 128) {
        return (ascii_[c / 64] >> (c % 64)) & 1;
    }
    // Binary search for the first range starting after c; c is inside only if the range before it
    // reaches c. This needs ranges_ sorted and disjoint.
    const auto after =
        std::upper_bound(ranges_.begin(), ranges_.end(), c,
                         [](char32_t value, const Range& range) { return value < range.first; });
    return after != ranges_.begin() && c <= std::prev(after)->last;
}

namespace {

// The instructions threads stand at, each at most once: a sparse set, cleared in constant time.
class ThreadList {
  public:
    void prepare(std::size_t length) {
        if (sparse_.size() < length) {
            sparse_.resize(length);
            dense_.resize(length);
        }
        count_ = 0;
    }
    // Adds `pc`; false when it was there already.
    bool insert(std::uint32_t pc) {
        // sparse_ may hold stale slots, so a slot counts only when it lies below count_ and dense_
        // points back to `pc`. This is what lets clear forget every entry without touching the
        // arrays.
        const std::uint32_t slot = sparse_[pc];
        if (slot < count_ && dense_[slot] == pc) {
            return false;
        }
        sparse_[pc] = count_;
        dense_[count_++] = pc;
        return true;
    }
    void clear() { count_ = 0; }
    bool empty() const { return count_ == 0; }
    std::uint32_t size() const { return count_; }
    std::uint32_t operator[](std::uint32_t i) const { return dense_[i]; }

  private:
    std::vector<std::uint32_t> sparse_;
    std::vector<std::uint32_t> dense_;
    std::uint32_t count_ = 0;
};

// One per thread that searches, reused from name to name and from pattern to pattern.
struct Scratch {
    ThreadList current;
    ThreadList next;
    std::vector<std::uint32_t> pending;
};

}  // namespace

bool NameRegex::search(std::u16string_view name) const {
    thread_local Scratch scratch;
    ThreadList* current = &scratch.current;
    ThreadList* next = &scratch.next;
    std::vector<std::uint32_t>& pending = scratch.pending;
    // prepare only grows the lists, to at least one slot per instruction, so every pc fits.
    current->prepare(code_.size());
    next->prepare(code_.size());
    const std::size_t n = name.size();

    // Adds a thread at `pc` and every instruction reachable from it without reading, as they
    // stand before the character at `position`. True when one of them is the match.
    const auto addThread = [&](ThreadList& list, std::uint32_t start, std::size_t position) {
        pending.clear();
        pending.push_back(start);
        while (!pending.empty()) {
            const std::uint32_t pc = pending.back();
            pending.pop_back();
            // Each instruction enters a list at most once per position, which bounds the work to
            // the name's length times the program's.
            if (!list.insert(pc)) {
                continue;
            }
            const Instruction& instruction = code_[pc];
            switch (instruction.op) {
                case Op::Match:
                    return true;
                case Op::Jump:
                    pending.push_back(instruction.x);
                    break;
                case Op::Split:
                    pending.push_back(instruction.y);
                    pending.push_back(instruction.x);
                    break;
                case Op::AtStart:
                    if (position == 0) {
                        pending.push_back(pc + 1);
                    }
                    break;
                case Op::AtEnd:
                    if (position == n) {
                        pending.push_back(pc + 1);
                    }
                    break;
                default:
                    break;
            }
        }
        return false;
    };

    std::size_t position = 0;
    for (;;) {
        // Unanchored: a match may begin at every character.
        if ((position == 0 || !anchoredAtStart_) && addThread(*current, 0, position)) {
            return true;
        }
        // At the end of the name, the threads just added have already had AtEnd and Match checked,
        // so nothing is left to read. Unanchored, an empty list does not end the search, since
        // each later position starts a new thread.
        if (position >= n || (current->empty() && anchoredAtStart_)) {
            return false;
        }
        char32_t c = 0;
        // A surrogate pair advances two units and is folded as one code point.
        const std::size_t after = position + codePointAt(name.data(), n, position, c);
        const char32_t folded = foldCase(c);
        next->clear();
        for (std::uint32_t i = 0; i < current->size(); ++i) {
            const std::uint32_t pc = (*current)[i];
            const Instruction& instruction = code_[pc];
            bool reads = false;
            switch (instruction.op) {
                case Op::Char:
                    reads = folded == instruction.x;
                    break;
                case Op::Set:
                    reads = sets_[instruction.x].contains(folded);
                    break;
                case Op::NotSet:
                    reads = !sets_[instruction.x].contains(folded);
                    break;
                case Op::Any:
                    reads = true;
                    break;
                default:
                    break;
            }
            if (reads && addThread(*next, pc + 1, after)) {
                return true;
            }
        }
        std::swap(current, next);
        position = after;
    }
}

}  // namespace find
