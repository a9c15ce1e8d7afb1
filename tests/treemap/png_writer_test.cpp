/*
 * Checks that writePng stores pixels that a decoder reads back unchanged, and that it returns
 * false for a path, size or pixel count it cannot write. Each test works in its own temporary
 * folder, which goes when the fixture does.
 */
#include "treemap/png_writer.h"

#include "png_reader.h"
#include "temporary_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>

namespace treemap {
namespace {

class PngWriter : public ::testing::Test {
  protected:
    support::TemporaryFolder folder_{"png"};
};

TEST_F(PngWriter, WritesEveryPixelSoThatADecoderReadsItBack) {
    const int width = 37;
    const int height = 11;
    std::vector<std::uint32_t> pixels(width * height);
    std::mt19937 random(3);
    for (std::uint32_t& pixel : pixels) {
        // Only the low 24 bits are set, with the top byte zero, and the round trip below compares
        // the pixels exactly.
        pixel = random() & 0xFFFFFF;
    }
    pixels[0] = 0x1C1C1E;
    const auto path = folder_ / "picture.png";
    ASSERT_TRUE(writePng(path, pixels, width, height));

    testing::DecodedPng decoded;
    ASSERT_TRUE(testing::readPng(path, decoded));
    EXPECT_EQ(decoded.width, width);
    EXPECT_EQ(decoded.height, height);
    EXPECT_EQ(decoded.pixels, pixels);
}

TEST_F(PngWriter, RefusesWhatItCannotWrite) {
    const std::vector<std::uint32_t> pixels(12, 0xFFFFFF);
    // The "missing" subfolder is never made, so the file cannot be opened.
    EXPECT_FALSE(writePng(folder_ / "missing" / "picture.png", pixels, 4, 3));
    EXPECT_FALSE(writePng(folder_ / "empty.png", pixels, 0, 3));
    EXPECT_FALSE(writePng(folder_ / "short.png", pixels, 4, 4)) << "fewer pixels than the size";
    // A refused zero-width picture leaves no file behind.
    EXPECT_FALSE(std::filesystem::exists(folder_ / "empty.png"));
    EXPECT_FALSE(writePng(folder_ / "image.png", TreemapImage{}));
}

}  // namespace
}  // namespace treemap
