#pragma once

// Where the command line's CSV text goes: into an open file as it is, or gzip-compressed when the
// file's name ends in ".gz", so that a scan of a large server fits in a file a tenth the size.

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

namespace cli {

class TextSink {
  public:
    virtual ~TextSink() = default;
    // Appends `text`; false once any write failed (the C library's errno says why).
    virtual bool write(std::string_view text) = 0;
    // Writes what is still held (the end of a compressed stream) and flushes the file.
    virtual bool finish() = 0;
};

// Whether `path` names a compressed file: it ends in ".gz", in any case.
bool namesCompressedFile(const std::u16string& path);

// A sink writing into `out`, a file opened for binary writing that the caller keeps and closes;
// compressed with gzip when `compressed`.
std::unique_ptr<TextSink> sinkInto(std::FILE* out, bool compressed);

}  // namespace cli
