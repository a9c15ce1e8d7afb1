#pragma once

// A GDI object (region, pen, brush, bitmap, font) that deletes itself. A drawing routine that
// makes one for a single paint holds it here, so that no early return leaks it. It must not be
// selected into a device context when it goes. Windows only.

#include <windows.h>

namespace base {

template <typename Object>
class UniqueGdi {
  public:
    explicit UniqueGdi(Object object = nullptr) : object_(object) {}
    ~UniqueGdi() {
        if (object_ != nullptr) {
            DeleteObject(object_);
        }
    }
    UniqueGdi(const UniqueGdi&) = delete;
    UniqueGdi& operator=(const UniqueGdi&) = delete;

    Object get() const { return object_; }

  private:
    Object object_;
};

using UniqueRegion = UniqueGdi<HRGN>;
using UniquePen = UniqueGdi<HPEN>;

}  // namespace base
