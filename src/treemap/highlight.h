#pragma once

// Dimming the treemap around what the user looks for: the results of a search, or the files of
// one kind. The picture stays as it was built; the view shows a copy in which every item that is
// not highlighted fades toward the background, so the highlighted ones stand out where they lie.

#include "scan/node_store.h"
#include "treemap/treemap_render.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace treemap {

// Whether a node stands out while a highlight is on. Called once per drawn item of a picture, on
// the view's thread.
using Highlight = std::function<bool(scan::NodeId)>;

// The picture's pixels with every pixel of an item that is not highlighted blended three quarters
// of the way toward `background` (0xAARRGGBB; the alpha of the result is opaque). Space blocks
// and rectangles of merged small items are never highlighted: they stand for no single node.
// Pixels of no item (the background) stay. Empty for an empty picture.
std::vector<std::uint32_t> dimmedPixels(const TreemapImage& picture, const Highlight& highlighted,
                                        std::uint32_t background);

}  // namespace treemap
