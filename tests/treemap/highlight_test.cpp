// The highlight dims the pixels of every item it does not pick, and only those.

#include "treemap/highlight.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace treemap {
namespace {

// The item is marked drawn. A nonzero `hidden` count is how the cases below tell merged small
// items, which fade even when their node is picked.
TreemapItem drawnItem(std::int32_t node, std::uint32_t hidden = 0) {
    TreemapItem item;
    item.node = node;
    item.hiddenCount = hidden;
    item.drawn = true;
    return item;
}

// Five pixels in a row: background, node 4, node 5, merged small items of node 6, free space.
TreemapImage picture() {
    TreemapImage image;
    image.width = 5;
    image.height = 1;
    image.items = {drawnItem(4), drawnItem(5), drawnItem(6, 30), drawnItem(FreeSpaceId)};
    // itemAt gives each pixel's index into items, with -1 for the background. The background pixel
    // keeps 0xFF101010 in every case.
    image.itemAt = {-1, 0, 1, 2, 3};
    image.pixels = {0xFF101010, 0xFFC08040, 0xFFC08040, 0xFFC08040, 0xFFC08040};
    return image;
}

TEST(Highlight, OnlyTheItemsItPicksKeepTheirColour) {
    const TreemapImage image = picture();
    const std::uint32_t background = 0xFF000000;
    const std::uint32_t dimmed = 0xFF302010;  // a quarter of each channel, opaque
    struct Case {
        const char* name;
        Highlight highlight;
        std::vector<std::uint32_t> expected;
    };
    // Expected pixels follow picture(): background, node 4, node 5, merged node 6, free space.
    // Toward black, 0xC0/4 = 0x30, 0x80/4 = 0x20 and 0x40/4 = 0x10 give the dimmed value.
    const Case cases[] = {
        {"node 5 picked",
         [](scan::NodeId node) { return node == 5; },
         {0xFF101010, dimmed, 0xFFC08040, dimmed, dimmed}},
        {"every node picked: merged items and space blocks still fade",
         [](scan::NodeId) { return true; },
         {0xFF101010, 0xFFC08040, 0xFFC08040, dimmed, dimmed}},
        {"nothing picked",
         [](scan::NodeId) { return false; },
         {0xFF101010, dimmed, dimmed, dimmed, dimmed}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(dimmedPixels(image, c.highlight, background), c.expected);
    }
    EXPECT_EQ(image.pixels[2], 0xFFC08040u) << "the picture itself stays as built";
}

TEST(Highlight, ItFadesTowardTheBackgroundGiven) {
    const TreemapImage image = picture();
    const std::vector<std::uint32_t> pixels = dimmedPixels(
        image, [](scan::NodeId) { return false; }, 0xFFFFFFFF);
    // Toward white, (192 + 765) / 4 = 239 (0xEF), (128 + 765) / 4 = 223 (0xDF) and (64 + 765) / 4
    // = 207 (0xCF), with the fraction dropped.
    EXPECT_EQ(pixels[1], 0xFFEFDFCFu) << "(c + 3 * 255) / 4 per channel";
    // An image with no pixels gives an empty vector, whatever the predicate.
    EXPECT_TRUE(dimmedPixels(
                    TreemapImage{}, [](scan::NodeId) { return true; }, 0)
                    .empty());
}

}  // namespace
}  // namespace treemap
