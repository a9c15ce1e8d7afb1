/*
 * Maps between a finished picture's pixels and the client area it is stretched over. It scales
 * rectangles into client space and rounds them to pixel edges. It finds the item under a client
 * point through the picture's per-pixel item table, places the hover and selection frames, and
 * picks the item an arrow key steps to. The frame functions are built on toClient and rounded.
 * itemBeside stays in picture pixels and turns each direction into one frame of reference, so a
 * single comparison serves all four.
 */
#include "treemap/view_geometry.h"

#include <cmath>
#include <limits>

namespace treemap {

Rect toClient(const Rect& rect, int pictureWidth, int pictureHeight, ClientSize client) {
    // Each axis is scaled on its own, so the picture fills the client without keeping its
    // proportions; a 400×300 picture in an 800×450 client gives sx 2 and sy 1.5.
    const double sx = static_cast<double>(client.width) / pictureWidth;
    const double sy = static_cast<double>(client.height) / pictureHeight;
    return {rect.x * sx, rect.y * sy, rect.w * sx, rect.h * sy};
}

PixelRect rounded(const Rect& rect) {
    // The far edges are rounded from x + w and y + h rather than from the rounded size, so two
    // rectangles that share an edge also share it in pixels; x 10.4 with w 10.4 gives left 10 and
    // right 21.
    return {static_cast<int>(std::lround(rect.x)), static_cast<int>(std::lround(rect.y)),
            static_cast<int>(std::lround(rect.x + rect.w)),
            static_cast<int>(std::lround(rect.y + rect.h))};
}

std::optional<std::int32_t> itemIndexAt(const TreemapImage& picture, ClientSize client, int x,
                                        int y) {
    // Only a zero picture width is turned away here; a zero picture height passes and is answered
    // -1 by the range test below.
    if (picture.width == 0 || client.width <= 0 || client.height < 1) {
        return std::nullopt;
    }
    // The 64-bit products keep size times coordinate from overflowing. With a picture 400 wide in
    // a client 800 wide, x 799 maps to 399 and x 800 maps to 400, which the next test rejects.
    const std::int64_t px = std::int64_t{picture.width} * x / client.width;
    const std::int64_t py = std::int64_t{picture.height} * y / client.height;
    if (px < 0 || py < 0 || px >= picture.width || py >= picture.height) {
        return -1;
    }
    const auto at = static_cast<std::size_t>(py * picture.width + px);
    // An index past the end of itemAt answers -1 instead of reading outside the table.
    return at < picture.itemAt.size() ? picture.itemAt[at] : -1;
}

std::optional<PixelRect> hoverFrame(const TreemapImage& picture, ClientSize client,
                                    std::int32_t index) {
    if (index < 0 || static_cast<std::size_t>(index) >= picture.items.size() ||
        picture.width <= 0 || picture.height <= 0) {
        return std::nullopt;
    }
    const Rect on = toClient(picture.items[static_cast<std::size_t>(index)].rect, picture.width,
                             picture.height, client);
    // The shrink keeps each hover frame inside its item's own pixels, so frames of neighbours do
    // not overlap; an item too small to survive it gets no frame.
    const PixelRect frame = rounded(on).inflated(-1);
    if (frame.empty()) {
        return std::nullopt;
    }
    return frame;
}

std::optional<SelectionFrame> selectionFrame(const TreemapImage& picture, ClientSize client,
                                             scan::NodeId node) {
    if (node == scan::kNoNode || picture.width <= 0 || picture.height <= 0) {
        return std::nullopt;
    }
    const Rect* found = picture.nodeRects.find(node);
    if (found == nullptr) {
        return std::nullopt;
    }
    SelectionFrame frame;
    frame.outer = rounded(toClient(*found, picture.width, picture.height, client));
    // For example, a 20×40 frame becomes 24×44 here, with the white band drawn around the node's
    // pixels.
    if (frame.outer.width() < kSmallSelection || frame.outer.height() < kSmallSelection) {
        frame.outer = frame.outer.inflated(2);
    }
    // The near-black line lies just inside the 2-pixel white band; when nothing is left after the
    // shrink, only the white band is drawn.
    const PixelRect inner = frame.outer.inflated(-2);
    if (!inner.empty()) {
        frame.inner = inner;
    }
    return frame;
}

namespace {

// A rectangle seen along a direction: `near` and `far` are its edges along it (in the order the
// direction meets them), `low` and `high` its edges across.
struct Along {
    double near;
    double far;
    double low;
    double high;
};

// Negating the coordinates for Left and Up turns every direction into movement toward larger
// values, so near is below far in all four. For Left, a rect from x 100 to 150 gives near -150 and
// far -100.
Along along(const Rect& rect, Direction direction) {
    switch (direction) {
        case Direction::Right:
            return {rect.x, rect.x + rect.w, rect.y, rect.y + rect.h};
        case Direction::Left:
            return {-(rect.x + rect.w), -rect.x, rect.y, rect.y + rect.h};
        case Direction::Down:
            return {rect.y, rect.y + rect.h, rect.x, rect.x + rect.w};
        case Direction::Up:
            return {-(rect.y + rect.h), -rect.y, rect.x, rect.x + rect.w};
    }
    return {};
}

}  // namespace

std::int32_t itemBeside(const TreemapImage& picture, const Rect& from, Direction direction) {
    // Neighbours share an edge up to the rounding of the layout's arithmetic.
    constexpr double kSlack = 0.01;
    const Along origin = along(from, direction);
    const double middle = (origin.low + origin.high) / 2;
    std::int32_t best = -1;
    double bestGap = std::numeric_limits<double>::infinity();
    double bestOffset = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < picture.items.size(); ++i) {
        const TreemapItem& item = picture.items[i];
        if (!item.drawn || item.node < 0 || item.rect.area() <= 0) {
            continue;
        }
        const Along candidate = along(item.rect, direction);
        // past: the candidate starts at or beyond from's far edge, within kSlack. across: the two
        // overlap across the direction by more than kSlack, so rectangles that touch only at a
        // corner are not neighbours.
        const bool past = candidate.near >= origin.far - kSlack;
        const bool across =
            candidate.low < origin.high - kSlack && candidate.high > origin.low + kSlack;
        if (!past || !across) {
            continue;
        }
        const double gap = candidate.near - origin.far;
        const double offset = std::abs((candidate.low + candidate.high) / 2 - middle);
        // A gap smaller by more than kSlack wins outright; within kSlack, the smaller offset
        // between middles decides. Of two candidates at gap 0 whose middles lie 5 and 12 from
        // from's middle, the first is kept.
        if (gap < bestGap - kSlack || (gap <= bestGap + kSlack && offset < bestOffset)) {
            best = static_cast<std::int32_t>(i);
            bestGap = gap;
            bestOffset = offset;
        }
    }
    // Stays -1 when no candidate passed both tests, as when from already touches the picture's
    // edge on that side.
    return best;
}

}  // namespace treemap
