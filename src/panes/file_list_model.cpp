/*
 * Flattens the published part of a node store into the rows the file list shows, and keeps the
 * expansion, selection and scrolling that go with them. refresh is the hub: when the generation or
 * measure has moved it revalidates the per-folder cache of children sorted largest first.
 * buildRows then walks the root and every expanded folder depth first through that cache, and the
 * scroll is kept near a visible selected row and clamped. The input handlers change the selection,
 * focus and anchor, or toggle expansion, which calls refresh at once. Scroll offsets are 64-bit
 * pixels that scrollBarRange scales to what an int scroll bar can count.
 */
#include "panes/file_list_model.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace panes {

namespace {

// Virtual-key codes, the same numbers on every platform that sends them.
constexpr int kKeyReturn = 0x0D;
constexpr int kKeyPageUp = 0x21;
constexpr int kKeyPageDown = 0x22;
constexpr int kKeyEnd = 0x23;
constexpr int kKeyHome = 0x24;
constexpr int kKeyLeft = 0x25;
constexpr int kKeyUp = 0x26;
constexpr int kKeyRight = 0x27;
constexpr int kKeyDown = 0x28;

// The largest scroll bar range shown pixel for pixel; above it the bar counts in larger units.
constexpr std::int64_t kWholeBarPixels = std::int64_t{1} << 30;

}  // namespace

// Example: for content of 3·2^30 pixels, unit = 3 and maximum = (3·2^30 − 1) / 3 = 2^30 − 1. Page
// and position are divided by the same unit, so the thumb keeps its proportion. Up to 2^30 pixels,
// unit is 1 and maximum is content − 1.
ScrollBarRange scrollBarRange(std::int64_t content, std::int64_t page, std::int64_t position) {
    ScrollBarRange bar;
    content = std::max<std::int64_t>(content, 0);
    page = std::max<std::int64_t>(page, 0);
    bar.unit = content <= kWholeBarPixels ? 1 : (content + kWholeBarPixels - 1) / kWholeBarPixels;
    bar.maximum = static_cast<int>(std::max<std::int64_t>(0, content - 1) / bar.unit);
    bar.page = static_cast<int>(std::min<std::int64_t>(page / bar.unit, kWholeBarPixels));
    bar.position = static_cast<int>(std::max<std::int64_t>(position, 0) / bar.unit);
    return bar;
}

// rowsVersion_ is bumped even though the rows are now empty, so the pane measures widths again.
// Rows appear only at the next refresh.
void FileListModel::attach(const scan::NodeStore* store) {
    store_ = store;
    rows_.clear();
    expanded_.clear();
    childCache_.clear();
    selection_.clear();
    focus_ = scan::kNoNode;
    anchor_ = scan::kNoNode;
    scrollY_ = 0;
    scrollX_ = 0;
    contentWidth_ = 0;
    rootExpandedOnce_ = false;
    ++rowsVersion_;
}

// Unlike attach, this leaves rows_, scrollX_ and the content width alone. The old rows stay until
// the next refresh rebuilds them.
void FileListModel::resetView() {
    expanded_.clear();
    childCache_.clear();
    selection_.clear();
    rootExpandedOnce_ = false;
    focus_ = scan::kNoNode;
    anchor_ = scan::kNoNode;
    scrollY_ = 0;
}

void FileListModel::collapseAll() {
    expanded_.clear();
    // Clearing this lets the next buildRows open the root again, so the list shows the top level
    // rather than a single root row.
    rootExpandedOnce_ = false;
    scrollY_ = 0;
    refresh();
}

void FileListModel::toggleExpanded(scan::NodeId node) {
    // erase returns 0 when the node was not open, which is the case that opens it.
    if (!expanded_.erase(node)) {
        expanded_.insert(node);
    }
    refresh();
}

void FileListModel::setMeasure(scan::Measure measure) {
    measure_ = measure;
    // No refresh here: the caller refreshes, and refresh, seeing measure_ differ from
    // cacheMeasure_, also records the new measure.
    childCache_.clear();
}

std::int64_t FileListModel::valueOf(scan::NodeId node) const {
    return static_cast<std::int64_t>(scan::measureColumn(*store_, measure_, true).get(node));
}

bool FileListModel::isRemoved(scan::NodeId node) const {
    return store_->hasFlag(node, scan::FlagRemoved);
}

bool FileListModel::removedOrInsideRemoved(scan::NodeId node) const {
    // True when the node or any folder above it carries the removed flag.
    return scan::anyOnPathToRoot(*store_, node, [this](scan::NodeId at) { return isRemoved(at); });
}

// The root counts as a folder without its flag. A folder is expandable only while it has at least
// one published child, removed children included.
bool FileListModel::expandable(scan::NodeId node, std::uint64_t published) const {
    if (node != 0 && !store_->hasFlag(node, scan::FlagFolder)) {
        return false;
    }
    const scan::ChildRange range = scan::publishedChildren(*store_, node, published);
    return range.begin < range.end;
}

// Children occupy a contiguous id range [begin, end), sorted by value, largest first. std::sort is
// not stable, so equal values may come in any order. References into the unordered_map survive
// later insertions, which appendChildren relies on, but not erasure of the entry.
const std::vector<scan::NodeId>& FileListModel::sortedChildren(scan::NodeId folder) {
    const auto found = childCache_.find(folder);
    if (found != childCache_.end()) {
        return found->second.order;
    }
    const scan::ChildRange range =
        scan::publishedChildren(*store_, folder, store_->publishedCount());
    std::vector<std::pair<std::int64_t, scan::NodeId>> keyed;
    keyed.reserve(range.end > range.begin ? range.end - range.begin : 0);
    const scan::Column<std::uint64_t>& column = scan::measureColumn(*store_, measure_, true);
    for (scan::NodeId child = range.begin; child < range.end; ++child) {
        keyed.emplace_back(static_cast<std::int64_t>(column.get(child)), child);
    }
    // Sorted on the values copied out once, so no comparison reads the store twice.
    std::sort(keyed.begin(), keyed.end(),
              [](const auto& a, const auto& b) { return a.first > b.first; });
    SortedChildren sorted{range.begin, range.end, {}};
    sorted.order.reserve(keyed.size());
    for (const auto& [value, child] : keyed) {
        sorted.order.push_back(child);
    }
    // Counts real sorts only; a cache hit returns above.
    ++sortsDone_;
    return childCache_.insert_or_assign(folder, std::move(sorted)).first->second.order;
}

// A new generation means the scan has moved on: a folder whose listing grew, or whose children's
// values no longer fall in their cached order, is sorted again when next shown. A list still in
// order stays, so a tick of a long scan does not sort every open folder again.
void FileListModel::revalidateCache() {
    // A changed measure makes every order meaningless. Otherwise an entry survives only if its
    // child range is unchanged and its values still never increase along the order. Starting
    // previous at the maximum lets the first child always pass. Example: values 50, 30, 30 stay
    // cached; 50, 60 is dropped.
    if (measure_ != cacheMeasure_) {
        childCache_.clear();
    } else {
        const std::uint64_t published = store_ != nullptr ? store_->publishedCount() : 0;
        for (auto entry = childCache_.begin(); entry != childCache_.end();) {
            const SortedChildren& sorted = entry->second;
            bool keep = store_ != nullptr;
            if (keep) {
                const scan::ChildRange range =
                    scan::publishedChildren(*store_, entry->first, published);
                keep = range.begin == sorted.begin && range.end == sorted.end;
            }
            if (keep) {
                const scan::Column<std::uint64_t>& column =
                    scan::measureColumn(*store_, measure_, true);
                std::int64_t previous = std::numeric_limits<std::int64_t>::max();
                for (const scan::NodeId child : sorted.order) {
                    const auto value = static_cast<std::int64_t>(column.get(child));
                    if (value > previous) {
                        keep = false;
                        break;
                    }
                    previous = value;
                }
            }
            entry = keep ? std::next(entry) : childCache_.erase(entry);
        }
    }
    // Recorded so refresh skips this walk until the generation or the measure changes again.
    cacheGeneration_ = generation_;
    cacheMeasure_ = measure_;
}

void FileListModel::appendChildren(scan::NodeId folder, std::int32_t depth,
                                   std::uint64_t published) {
    // Depth first without recursion: a deep chain of open folders must not exhaust the stack.
    struct Level {
        const std::vector<scan::NodeId>* children;
        std::size_t next;
        std::int32_t depth;
    };
    // Each level points into a cached order vector and remembers how far it has got. A child's
    // level is pushed right after its row, so its descendants follow it directly.
    std::vector<Level> stack{{&sortedChildren(folder), 0, depth}};
    while (!stack.empty()) {
        Level& level = stack.back();
        if (level.next >= level.children->size()) {
            stack.pop_back();
            continue;
        }
        const scan::NodeId child = (*level.children)[level.next++];
        // The cached order may have been sorted when the store had published more than the
        // `published` this build loaded, and it includes removed children, so both kinds are
        // skipped here.
        if (child >= published || isRemoved(child)) {
            continue;
        }
        const bool canExpand = expandable(child, published);
        const std::int32_t childDepth = level.depth;
        rows_.push_back({child, childDepth, canExpand});
        if (canExpand && expanded_.contains(child)) {
            // `level` is not used after this push, which may reallocate the stack and leave that
            // reference dangling.
            stack.push_back({&sortedChildren(child), 0, childDepth + 1});
        }
    }
}

// Rows are always the root at depth 0, then its expanded subtree. The root opens by itself only
// the first time it has children; once the user closes it, it stays closed.
void FileListModel::buildRows() {
    rows_.clear();
    ++rowsVersion_;
    const std::uint64_t published = store_ != nullptr ? store_->publishedCount() : 0;
    if (published == 0) {
        return;
    }
    const bool rootExpandable = expandable(0, published);
    rows_.push_back({0, 0, rootExpandable});
    if (!rootExpandedOnce_ && rootExpandable) {
        expanded_.insert(0);
        rootExpandedOnce_ = true;
    }
    if (rootExpandable && expanded_.contains(0)) {
        appendChildren(0, 1, published);
    }
    // Open folders that are removed or no longer published are forgotten, so the set does not keep
    // stale ids.
    std::erase_if(expanded_,
                  [&](scan::NodeId node) { return node >= published || isRemoved(node); });
    // A deleted item, or one inside a deleted folder, shows in no row and must not stay
    // selected: the next Delete would queue it again.
    std::erase_if(selection_, [&](scan::NodeId node) {
        return node >= published || removedOrInsideRemoved(node);
    });
    // With its anchor gone, a Shift click falls back to selecting one row.
    if (anchor_ != scan::kNoNode && !selection_.contains(anchor_)) {
        anchor_ = scan::kNoNode;
    }
    // The focus follows the selection's rule: an item inside a deleted folder is gone from the
    // views, and a command on it would act on rows that are out of every total already.
    if (focus_ != scan::kNoNode && (focus_ >= published || removedOrInsideRemoved(focus_))) {
        focus_ = scan::kNoNode;
    }
}

// Before rebuilding, the topmost selected row is found in the old rows. If it was at least partly
// on screen, its offset from the scroll top is kept. After the rebuild, if it is still selected
// but now lies outside the view, the scroll puts it back at that offset. Example: with row height
// 18, scrollY 100, view 150 and a selected row at index 10 (top 180, offset 80), five rows added
// above move it to top 270. Since 288 > 250, scrollY becomes 270 − 80 = 190.
void FileListModel::refresh() {
    if (generation_ != cacheGeneration_ || measure_ != cacheMeasure_) {
        revalidateCache();
    }
    const std::int64_t rowHeight = metrics_.rowHeight;
    const std::int64_t view = viewHeight();
    scan::NodeId keptNode = scan::kNoNode;
    std::int64_t keptOffset = 0;
    if (!selection_.empty()) {
        for (std::size_t i = 0; i < rows_.size(); ++i) {
            if (selection_.contains(rows_[i].node)) {
                const std::int64_t top = rowHeight * static_cast<std::int64_t>(i);
                if (top + rowHeight > scrollY_ && top < scrollY_ + view) {
                    keptNode = rows_[i].node;
                    keptOffset = top - scrollY_;
                }
                // Only the first selected row in row order is considered, whether or not it was on
                // screen.
                break;
            }
        }
    }
    buildRows();
    if (keptNode != scan::kNoNode && selection_.contains(keptNode) && view > 0) {
        const std::int64_t index = rowOf(keptNode);
        if (index >= 0) {
            const std::int64_t top = rowHeight * index;
            if (top < scrollY_ || top + rowHeight > scrollY_ + view) {
                scrollY_ = top - keptOffset;
            }
        }
    }
    // The rebuild may have shortened the list, so the offset is brought back inside the content.
    clampScroll();
}

std::int64_t FileListModel::contentHeight() const {
    // In 64 bits, because millions of rows times the row height can pass the int range.
    return std::int64_t{metrics_.rowHeight} * static_cast<std::int64_t>(rows_.size());
}

void FileListModel::clampScroll() {
    // The limit is 0 when the content fits, so a short list cannot be scrolled.
    const std::int64_t limit = std::max<std::int64_t>(0, contentHeight() - viewHeight());
    scrollY_ = std::clamp<std::int64_t>(scrollY_, 0, limit);
    const int widthLimit = std::max(0, contentWidth_ - viewWidth());
    scrollX_ = std::clamp(scrollX_, 0, widthLimit);
}

void FileListModel::setScrollY(std::int64_t y) {
    scrollY_ = y;
    clampScroll();
}

void FileListModel::setScrollX(int x) {
    scrollX_ = x;
    clampScroll();
}

bool FileListModel::setContentWidth(int width) {
    if (width == contentWidth_) {
        return false;
    }
    contentWidth_ = width;
    clampScroll();
    return true;
}

void FileListModel::setClientSize(int width, int height) {
    clientWidth_ = width;
    clientHeight_ = height;
    clampScroll();
}

int FileListModel::viewHeight() const {
    return std::max(0, clientHeight_ - metrics_.headerHeight);
}

// The value column stays fixed at the right; only the name column scrolls sideways.
int FileListModel::viewWidth() const {
    return std::max(0, clientWidth_ - metrics_.valueColumn);
}

int FileListModel::page() const {
    // At least one row, so the page keys always move and a zero row height cannot divide by zero.
    return std::max(1, viewHeight() / std::max(1, metrics_.rowHeight));
}

std::int64_t FileListModel::rowAt(int y) const {
    return hitRow(y);
}

// Example: with header 24, row height 18 and scrollY 40, y = 30 gives (30 + 40 − 24) / 18 = 2. The
// header area and anything below the last row give −1.
std::int64_t FileListModel::hitRow(int y) const {
    if (y < metrics_.headerHeight || metrics_.rowHeight <= 0) {
        return -1;
    }
    const std::int64_t index = (y + scrollY_ - metrics_.headerHeight) / metrics_.rowHeight;
    return index < static_cast<std::int64_t>(rows_.size()) ? index : -1;
}

std::int64_t FileListModel::rowOf(scan::NodeId node) const {
    // A linear scan, so the cost grows with the number of rows shown.
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        if (rows_[i].node == node) {
            return static_cast<std::int64_t>(i);
        }
    }
    return -1;
}

// Example: scrollY 40 with row height 18 gives row 2 with its top at 24 − 4 = 20, partly under the
// header, which is painted over it.
std::int64_t FileListModel::firstVisibleRow() const {
    return metrics_.rowHeight > 0 ? scrollY_ / metrics_.rowHeight : 0;
}

int FileListModel::firstVisibleTop() const {
    return metrics_.headerHeight -
           static_cast<int>(metrics_.rowHeight > 0 ? scrollY_ % metrics_.rowHeight : 0);
}

// Replaces any selection with this one row, and makes it the focus and the Shift anchor. Without
// `centre` the scroll stays put.
bool FileListModel::selectRow(std::int64_t index, bool centre) {
    if (index < 0 || index >= static_cast<std::int64_t>(rows_.size())) {
        return false;
    }
    const scan::NodeId node = rows_[static_cast<std::size_t>(index)].node;
    selection_ = {node};
    focus_ = node;
    anchor_ = focus_;
    const std::int64_t view = viewHeight();
    if (centre && view > 0) {
        const std::int64_t rowHeight = metrics_.rowHeight;
        // Puts the row's middle at the view's middle. Example: row height 18, index 10 and view
        // 150 give 9 + 180 − 75 = 114, clamped afterwards.
        scrollY_ = rowHeight / 2 + index * rowHeight - view / 2;
        clampScroll();
    }
    return true;
}

bool FileListModel::reveal(scan::NodeId node) {
    if (store_ == nullptr || node >= store_->publishedCount()) {
        return false;
    }
    // Every ancestor up to the root is opened, but the node itself is not. The row can still be
    // missing when the node is removed, and then selectRow fails on −1.
    scan::NodeId at = node;
    while (at != 0) {
        at = store_->parent.get(at);
        expanded_.insert(at);
    }
    rootExpandedOnce_ = true;
    refresh();
    return selectRow(rowOf(node), true);
}

bool FileListModel::clearSelection() {
    // Lets the caller tell its owner only when something actually changed.
    const bool hadAny = !selection_.empty() || focus_ != scan::kNoNode;
    selection_.clear();
    focus_ = scan::kNoNode;
    anchor_ = scan::kNoNode;
    return hadAny;
}

// Toggles one node. When the focus is removed, it moves to the smallest id left in the selection,
// not to the nearest row. The anchor always becomes the clicked node.
bool FileListModel::ctrlClick(scan::NodeId node) {
    if (selection_.erase(node) != 0) {
        if (focus_ == node) {
            focus_ = selection_.empty() ? scan::kNoNode : *selection_.begin();
        }
    } else {
        selection_.insert(node);
        focus_ = node;
    }
    anchor_ = node;
    return focus_ != scan::kNoNode;
}

// Selects the rows between the anchor row and the clicked row that share the clicked node's
// parent, so open subfolders in between are skipped. It falls back to a plain selection when the
// anchor has no row, the root is involved or the parents differ. The anchor itself stays where it
// was.
bool FileListModel::shiftClick(std::int64_t row) {
    const scan::NodeId clicked = rows_[static_cast<std::size_t>(row)].node;
    const std::int64_t anchorRow = anchor_ != scan::kNoNode ? rowOf(anchor_) : -1;
    const scan::NodeId anchorNode = anchor_;
    if (anchorRow < 0 || clicked == 0 || anchorNode == 0 ||
        store_->parent.get(clicked) != store_->parent.get(anchorNode)) {
        return selectRow(row, false);
    }
    const scan::NodeId parent = store_->parent.get(clicked);
    selection_.clear();
    for (std::int64_t i = std::min(anchorRow, row); i <= std::max(anchorRow, row); ++i) {
        const scan::NodeId node = rows_[static_cast<std::size_t>(i)].node;
        if (node != 0 && store_->parent.get(node) == parent) {
            selection_.insert(node);
        }
    }
    focus_ = clicked;
    return true;
}

bool FileListModel::click(int x, int y, bool control, bool shift) {
    const std::int64_t index = hitRow(y);
    if (index < 0) {
        return false;
    }
    const ListRow& row = rows_[static_cast<std::size_t>(index)];
    // The chevron's hit box starts at margin + indent × depth, shifted by the sideways scroll, and
    // is `expander` pixels wide. A press there only opens or closes the folder.
    const int expanderLeft = metrics_.margin + metrics_.indent * row.depth - scrollX_;
    if (row.expandable && x >= expanderLeft && x < expanderLeft + metrics_.expander) {
        toggleExpanded(row.node);
        return false;
    }
    // Control wins over Shift when both are held.
    if (control) {
        return ctrlClick(row.node);
    }
    if (shift) {
        return shiftClick(index);
    }
    return selectRow(index, false);
}

bool FileListModel::rightClick(int y, bool& hit) {
    const std::int64_t index = hitRow(y);
    hit = index >= 0;
    // A right press on a row already selected keeps a multiple selection intact for what follows.
    if (!hit || selection_.contains(rows_[static_cast<std::size_t>(index)].node)) {
        return false;
    }
    return selectRow(index, false);
}

void FileListModel::doubleClick(int y) {
    const std::int64_t index = hitRow(y);
    if (index >= 0 && rows_[static_cast<std::size_t>(index)].expandable) {
        toggleExpanded(rows_[static_cast<std::size_t>(index)].node);
    }
}

bool FileListModel::key(int virtualKey) {
    const auto count = static_cast<std::int64_t>(rows_.size());
    // Without a focus row i is −1: Down and PageDown then start from the first rows, and PageUp
    // goes to row 0. On an empty list count − 1 is −1, so every move fails in selectRow.
    const std::int64_t i = focus_ != scan::kNoNode ? rowOf(focus_) : -1;
    switch (virtualKey) {
        case kKeyPageUp:
            return selectRow(std::max<std::int64_t>(0, i - page()), true);
        case kKeyPageDown:
            return selectRow(std::min<std::int64_t>(count - 1, i + page()), true);
        case kKeyHome:
            return selectRow(0, true);
        case kKeyEnd:
            return selectRow(count - 1, true);
        case kKeyUp:
            return i > 0 && selectRow(i - 1, true);
        case kKeyDown:
            return selectRow(i + 1, true);
        case kKeyLeft: {
            if (i < 0) {
                return false;
            }
            const ListRow row = rows_[static_cast<std::size_t>(i)];
            if (row.expandable && expanded_.contains(row.node)) {
                toggleExpanded(row.node);
                return false;
            }
            // On a closed folder or a file, Left steps to the parent through reveal, which also
            // centres it; the root has none.
            return row.node != 0 && reveal(store_->parent.get(row.node));
        }
        case kKeyRight: {
            if (i < 0) {
                return false;
            }
            // The tree-view convention: Right opens a closed folder, and on an open one moves
            // to its first child, which is the next row.
            const ListRow row = rows_[static_cast<std::size_t>(i)];
            if (!row.expandable) {
                return false;
            }
            if (!expanded_.contains(row.node)) {
                toggleExpanded(row.node);
                return false;
            }
            // Children follow their folder directly in the rows, so the next row is the first
            // child.
            return selectRow(i + 1, true);
        }
        case kKeyReturn:
            // What a double click on the focus row does.
            if (i >= 0 && rows_[static_cast<std::size_t>(i)].expandable) {
                toggleExpanded(rows_[static_cast<std::size_t>(i)].node);
            }
            return false;
        default:
            return false;
    }
}

void FileListModel::wheel(int delta, std::uint32_t lines) {
    // The pixel amount comes from wheelScrollPixels given the row and view heights; setScrollY
    // clamps the result.
    setScrollY(scrollY_ + wheelScrollPixels(delta, lines, metrics_.rowHeight, viewHeight()));
}

}  // namespace panes
