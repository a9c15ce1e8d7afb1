#include "duplicates/content_file.h"

// What every platform shares; opening, reading and closing are the platform's own.

namespace duplicates {

ContentFile::~ContentFile() {
    close();
}

ContentFile::ContentFile(ContentFile&& other) noexcept
    : handle_(other.handle_),
      key_(other.key_),
      size_(other.size_),
      modifiedStamp_(other.modifiedStamp_) {
    other.handle_ = kClosed;
}

ContentFile& ContentFile::operator=(ContentFile&& other) noexcept {
    if (this != &other) {
        close();
        handle_ = other.handle_;
        key_ = other.key_;
        size_ = other.size_;
        modifiedStamp_ = other.modifiedStamp_;
        other.handle_ = kClosed;
    }
    return *this;
}

}  // namespace duplicates
