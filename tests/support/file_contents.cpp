/*
 * Writes test files of a given size or content and reads them back whole. Both writers first make
 * any missing parent folders and truncate an existing file. The reader returns the marker
 * "<missing>" for a file it cannot open.
 */
#include "file_contents.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace support {

namespace fs = std::filesystem;

void writeFile(const fs::path& path, std::size_t bytes) {
    // A bare file name has no parent path, so no folder is made for it.
    if (path.has_parent_path()) {
        fs::create_directories(path.parent_path());
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    // In blocks, so that a large file needs no buffer of its size.
    const std::string block(4096, 'x');
    // Zero bytes leaves an empty file. 10,000 bytes goes out as writes of 4096, 4096 and 1808.
    for (std::size_t left = bytes; left > 0;) {
        const std::size_t now = std::min(left, block.size());
        out.write(block.data(), static_cast<std::streamsize>(now));
        left -= now;
    }
}

void writeFile(const fs::path& path, std::string_view content) {
    if (path.has_parent_path()) {
        fs::create_directories(path.parent_path());
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
}

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return "<missing>";
    }
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace support
