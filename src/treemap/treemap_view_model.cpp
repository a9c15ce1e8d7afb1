/*
 * Keeps the shown picture consistent with the store, the zoom stack and the mouse. requestPicture
 * hands a TreemapJob to a background build stamped with a generation from the schedule, and
 * acceptBuild takes back only what the schedule accepts: it swaps that picture in and gives the
 * replaced one to the recycler. Hover, selection and arrow keys work through the current picture's
 * items. nodeOfItem turns an item index into a node, and the code climbs from node to folder
 * through store_->parent. Zooming pushes or pops ZoomEntry records; the last entry's node becomes
 * the next build's root.
 */
#include "treemap/treemap_view_model.h"

#include <algorithm>
#include <cmath>

#include <utility>

namespace treemap {

// The stack starts with the base entry alone, so zoomStack_.back() is valid from the first call
// on.
TreemapViewModel::TreemapViewModel() : zoomStack_{ZoomEntry{}} {}

void TreemapViewModel::setStore(std::shared_ptr<const scan::NodeStore> store) {
    store_ = std::move(store);
    // Invalidating first means builds already running for the previous store are refused in
    // acceptBuild, since their items name the old store's rows.
    schedule_.invalidate();
    picture_.reset();
    clearHighlight();
    hoverItem_ = -1;
    selectedNode_ = scan::kNoNode;
    zoomStack_.assign(1, ZoomEntry{});
    animation_.reset();
}

void TreemapViewModel::setRecycling(bool on) {
    if (!on) {
        recycler_.reset();
    } else if (!recycler_) {
        recycler_ = std::make_shared<PictureRecycler>();
    }
}

void TreemapViewModel::resize(ClientSize client) {
    client_ = client;
    requestPicture();
}

bool TreemapViewModel::requestPicture() {
    if (!store_ || colours_ == nullptr) {
        return false;
    }
    const std::uint64_t published = store_->publishedCount();
    if (published == 0 || client_.width <= 1 || client_.height <= 1) {
        return false;
    }
    // No generation while a build runs; the schedule then keeps the request, and acceptBuild
    // serves it through takePending.
    const std::optional<std::uint32_t> generation = schedule_.begin();
    if (!generation) {
        return false;
    }
    TreemapJob job;
    job.store = store_;
    // A zoomed folder that is not (or no longer) in the tree falls back to the scan's root: a
    // folder refreshed above it, or a removal, leaves its rows behind with their old listing.
    job.root = isInTree(zoomStack_.back().node, published) ? zoomStack_.back().node : 0;
    job.width = client_.width;
    job.height = client_.height;
    job.colours = *colours_;
    job.options = options_;
    job.generation = *generation;
    job.notifier = notifier_;
    job.lost = schedule_.lostBuilds();
    job.recycler = recycler_;
    startTreemapBuild(std::move(job));
    return true;
}

void TreemapViewModel::setHighlight(Highlight highlight, std::uint32_t background) {
    highlight_ = std::move(highlight);
    highlightBackground_ = background;
    dimmedCurrent_ = false;
}

void TreemapViewModel::clearHighlight() {
    highlight_ = nullptr;
    dimmed_ = {};
    dimmedCurrent_ = false;
}

const std::vector<std::uint32_t>* TreemapViewModel::shownPixels() const {
    if (!picture_) {
        return nullptr;
    }
    if (!highlight_) {
        return &picture_->pixels;
    }
    if (!dimmedCurrent_) {
        // Made lazily and cached in mutable members so this const accessor can fill them;
        // setHighlight, clearHighlight and acceptBuild clear dimmedCurrent_ to force a fresh copy.
        dimmed_ = dimmedPixels(*picture_, highlight_, highlightBackground_);
        dimmedCurrent_ = true;
    }
    return &dimmed_;
}

bool TreemapViewModel::acceptBuild(std::uint32_t generation, std::unique_ptr<BuildResult> result) {
    // A null result still reports its generation to the schedule, with 0 milliseconds; if
    // accepted, no picture is left to show.
    const double milliseconds = result ? result->milliseconds : 0;
    const bool accepted =
        schedule_.finish(generation, milliseconds) == BuildSchedule::Verdict::Accepted;
    if (accepted) {
        // The replaced picture is moved out before the new one goes in, so it can be handed to the
        // recycler afterwards. The hover is reset because its index pointed into the old item
        // list.
        std::unique_ptr<TreemapImage> spent = std::move(picture_);
        picture_ = result ? std::move(result->image) : nullptr;
        dimmedCurrent_ = false;
        if (recycler_ && spent) {
            recycler_->give(std::move(spent));
        }
        hoverItem_ = -1;
    }
    // The rest of the result, including an image that was refused, is freed before any follow-up
    // build starts.
    result.reset();
    if (schedule_.takePending()) {
        requestPicture();
    }
    return accepted;
}

bool TreemapViewModel::hitTest(int x, int y) {
    if (!picture_) {
        return false;
    }
    const std::optional<std::int32_t> index = itemIndexAt(*picture_, client_, x, y);
    // An empty answer or the same item leaves hoverItem_ untouched and asks for no repaint.
    if (!index || *index == hoverItem_) {
        return false;
    }
    hoverItem_ = *index;
    return true;
}

bool TreemapViewModel::clearHover() {
    if (hoverItem_ == -1) {
        return false;
    }
    hoverItem_ = -1;
    return true;
}

const TreemapItem* TreemapViewModel::hoveredItem() const {
    if (!picture_ || hoverItem_ < 0 ||
        static_cast<std::size_t>(hoverItem_) >= picture_->items.size()) {
        return nullptr;
    }
    return &picture_->items[static_cast<std::size_t>(hoverItem_)];
}

bool TreemapViewModel::setSelectedNode(scan::NodeId node) {
    if (node == selectedNode_) {
        return false;
    }
    selectedNode_ = node;
    return true;
}

// The node < published test comes first, so hasFlag and the walk up to the root read only
// published rows.
bool TreemapViewModel::isInTree(scan::NodeId node, std::uint64_t published) const {
    // Children of a removed folder lose their place in its listing, so only the node itself needs
    // its flag read.
    return node < published && !store_->hasFlag(node, scan::FlagRemoved) &&
           scan::isListedUpToRoot(*store_, node, published);
}

bool TreemapViewModel::isPublished(scan::NodeId node) const {
    return store_ && node < store_->publishedCount();
}

std::int32_t TreemapViewModel::nodeOfItem(std::int32_t index) const {
    if (!picture_ || index < 0 || static_cast<std::size_t>(index) >= picture_->items.size()) {
        return -1;
    }
    const TreemapItem& item = picture_->items[static_cast<std::size_t>(index)];
    // A small-items rectangle stores its first merged node, so that node's parent is the folder
    // holding them. With node 17 and hiddenCount 5, the answer is the parent of 17. Space-block
    // ids map to kNoNode, fail isPublished and are returned as their negative ids.
    if (item.hiddenCount > 0 && isPublished(nodeOfId(item.node))) {
        // A click on merged small items means the folder that holds them.
        return static_cast<std::int32_t>(store_->parent.get(nodeOfId(item.node)));
    }
    return item.node;
}

bool TreemapViewModel::zoomIn(scan::NodeId folder, std::uint64_t now, bool animated) {
    if (!isPublished(folder)) {
        return false;
    }
    if (!store_->hasFlag(folder, scan::FlagFolder) || zoomStack_.back().node == folder) {
        return false;
    }
    Rect onScreen;
    // The folder's rectangle in picture pixels becomes client pixels. A folder absent from the
    // picture keeps a zero-sized onScreen, which later stops both this animation and the one back
    // out in zoomOut.
    if (picture_ && picture_->width > 0 && picture_->height > 0) {
        if (const Rect* found = picture_->nodeRects.find(folder)) {
            onScreen = toClient(*found, picture_->width, picture_->height, client_);
        }
    }
    zoomStack_.push_back({folder, onScreen});
    if (animated && onScreen.w > 1 && onScreen.h > 1) {
        startAnimation(ZoomDirection::In, onScreen, now);
    }
    requestPicture();
    return true;
}

bool TreemapViewModel::zoomIntoHovered(std::uint64_t now, bool animated) {
    return zoomIntoFolderOf(nodeOfId(nodeOfItem(hoverItem_)), now, animated);
}

bool TreemapViewModel::zoomIntoSelected(std::uint64_t now, bool animated) {
    return zoomIntoFolderOf(selectedNode_, now, animated);
}

scan::NodeId TreemapViewModel::nodeBeside(Direction direction) const {
    if (!picture_ || picture_->pixels.empty()) {
        return scan::kNoNode;
    }
    const Rect* from =
        selectedNode_ != scan::kNoNode ? picture_->nodeRects.find(selectedNode_) : nullptr;
    if (from == nullptr) {
        // Nothing chosen in this picture yet: the arrows start at the top left corner.
        return nodeOfId(nodeOfItem(picture_->itemAt.empty() ? -1 : picture_->itemAt.front()));
    }
    const scan::NodeId beside = nodeOfId(nodeOfItem(itemBeside(*picture_, *from, direction)));
    if (isPublished(beside)) {
        return siblingLevelOf(beside);
    }
    // Nothing beside a folder that reaches the picture's edge (the root, say): the arrows go into
    // it instead, at its top left corner, so that no choice is a dead end.
    const int x = std::clamp(static_cast<int>(std::ceil(from->x)), 0, picture_->width - 1);
    const int y = std::clamp(static_cast<int>(std::ceil(from->y)), 0, picture_->height - 1);
    const auto at = static_cast<std::size_t>(y) * static_cast<std::size_t>(picture_->width) +
                    static_cast<std::size_t>(x);
    scan::NodeId inside =
        nodeOfId(nodeOfItem(at < picture_->itemAt.size() ? picture_->itemAt[at] : -1));
    // One level down, to the folder's child that holds that corner, as a tree steps in.
    while (isPublished(inside) && inside != selectedNode_ && inside != 0 &&
           store_->parent.get(inside) != selectedNode_) {
        inside = store_->parent.get(inside);
    }
    return inside == selectedNode_ || inside == 0 ? scan::kNoNode : inside;
}

scan::NodeId TreemapViewModel::siblingLevelOf(scan::NodeId node) const {
    // The selection's folders, up to the root; the step ends in the first of them it meets.
    std::vector<scan::NodeId> above;
    // Collects the selection and its ancestors up to the root 0. A selection 9 under folder 4
    // gives {9, 4, 0}.
    for (scan::NodeId at = selectedNode_;; at = store_->parent.get(at)) {
        above.push_back(at);
        if (at == 0) {
            break;
        }
    }
    scan::NodeId step = node;
    // Climbs until the parent is one of those folders. Continuing the example, node 15 under 12
    // under 4 climbs to 12, a sibling of 9 in folder 4.
    while (step != 0 &&
           std::find(above.begin(), above.end(), store_->parent.get(step)) == above.end()) {
        step = store_->parent.get(step);
    }
    return step;
}

bool TreemapViewModel::zoomIntoFolderOf(scan::NodeId node, std::uint64_t now, bool animated) {
    if (!isPublished(node)) {
        return false;
    }
    // A file is replaced by its folder. zoomIn then refuses a folder that is already the root.
    if (!store_->hasFlag(node, scan::FlagFolder)) {
        node = store_->parent.get(node);
    }
    return zoomIn(node, now, animated);
}

bool TreemapViewModel::zoomOut(std::uint64_t now, bool animated) {
    if (zoomStack_.size() < 2) {
        return false;
    }
    // The rectangle recorded when this step was entered is where the outward animation shrinks to.
    const Rect target = zoomStack_.back().rect;
    zoomStack_.pop_back();
    // A step entered without a rectangle (no picture showed the folder) has nowhere to go back to.
    if (animated && target.w > 1) {
        startAnimation(ZoomDirection::Out, target, now);
    }
    requestPicture();
    return true;
}

void TreemapViewModel::zoomToTop() {
    // The base entry alone remains, and any running animation is dropped so nothing animates
    // toward a step that is gone.
    zoomStack_.assign(1, ZoomEntry{});
    animation_.reset();
    requestPicture();
}

void TreemapViewModel::startAnimation(ZoomDirection direction, const Rect& target,
                                      std::uint64_t now) {
    if (!picture_ || picture_->pixels.empty()) {
        return;
    }
    auto animation = std::make_unique<ZoomAnimation>();
    // The snapshot copies the shown pixels, dimming included. The non-empty check above ensures
    // shownPixels is not null here.
    animation->pixels = *shownPixels();
    animation->width = picture_->width;
    animation->height = picture_->height;
    animation->target = target;
    animation->direction = direction;
    animation->start = now;
    animation_ = std::move(animation);
}

std::optional<AnimationFrame> TreemapViewModel::animationFrame(std::uint64_t now) const {
    if (!animation_) {
        return std::nullopt;
    }
    return treemap::animationFrame(*animation_, client_, now);
}

std::optional<PixelRect> TreemapViewModel::hoverFrame() const {
    if (!picture_ || picture_->pixels.empty()) {
        return std::nullopt;
    }
    return treemap::hoverFrame(*picture_, client_, hoverItem_);
}

std::optional<SelectionFrame> TreemapViewModel::selectionFrame() const {
    if (!picture_ || picture_->pixels.empty()) {
        return std::nullopt;
    }
    return treemap::selectionFrame(*picture_, client_, selectedNode_);
}

}  // namespace treemap
