/*
 * Makes the dimmed copy of a treemap picture. Each item is first judged lit or not once; then each
 * pixel's item is looked up in itemAt, and the pixel is blended toward the background when its
 * item is not lit.
 */
#include "treemap/highlight.h"

#include <algorithm>
#include <cstddef>

namespace treemap {

namespace {

std::uint32_t towardBackground(std::uint32_t pixel, std::uint32_t background) {
    std::uint32_t blended = 0xFF000000;
    for (const unsigned shift : {0u, 8u, 16u}) {
        const std::uint32_t own = (pixel >> shift) & 0xFF;
        const std::uint32_t back = (background >> shift) & 0xFF;
        // One part own colour to three parts background: an own channel of 200 against a
        // background of 40 gives (200 + 120) / 4 = 80.
        blended |= ((own + 3 * back) / 4) << shift;
    }
    return blended;
}

}  // namespace

std::vector<std::uint32_t> dimmedPixels(const TreemapImage& picture, const Highlight& highlighted,
                                        std::uint32_t background) {
    if (picture.pixels.empty()) {
        return {};
    }
    // Decided once per item: a picture has far fewer items than pixels.
    std::vector<char> lit(picture.items.size(), 0);
    for (std::size_t i = 0; i < picture.items.size(); ++i) {
        const TreemapItem& item = picture.items[i];
        const scan::NodeId node = nodeOfId(item.node);
        // Merged rectangles (hiddenCount above 0) and space blocks (no node) stay dark, and an
        // empty highlight lights nothing.
        lit[i] = item.hiddenCount == 0 && node != scan::kNoNode && highlighted && highlighted(node);
    }
    std::vector<std::uint32_t> pixels = picture.pixels;
    // Only pixels present in both arrays are examined; any others keep their colour.
    const std::size_t count = std::min(pixels.size(), picture.itemAt.size());
    for (std::size_t p = 0; p < count; ++p) {
        const std::int32_t item = picture.itemAt[p];
        // A negative entry marks a pixel of no item, which keeps its colour.
        if (item >= 0 && lit[static_cast<std::size_t>(item)] == 0) {
            pixels[p] = towardBackground(pixels[p], background);
        }
    }
    return pixels;
}

}  // namespace treemap
