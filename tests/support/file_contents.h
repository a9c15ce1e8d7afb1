#pragma once

// Files as tests make and read them back.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace support {

// Makes (or replaces) the file at `path`, its folders made as needed, with `bytes` bytes of 'x'.
void writeFile(const std::filesystem::path& path, std::size_t bytes);
// The same with `content` as the file's bytes.
void writeFile(const std::filesystem::path& path, std::string_view content);

// The file's bytes, or "<missing>" when it cannot be opened, so that an expectation tells a
// missing file from an empty one.
std::string readFile(const std::filesystem::path& path);

}  // namespace support
