/*
 * Gives a path's UTF-8 text as a std::string, copying its char8_t bytes unchanged.
 */
#include "child_process.h"

namespace support {

std::string utf8Of(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

}  // namespace support
