/*
 * Implements the two sinks that sinkInto hands out. PlainSink passes text straight to fwrite,
 * while GzipSink runs it through a zlib deflate stream with gzip framing and writes each
 * compressed block as soon as deflate gives it back. Both keep the first failure in good_, so
 * every later write or finish returns false without touching the file. finish must come last: only
 * it ends the gzip stream, and it flushes the file.
 */
#include "cli/text_sink.h"

#include <zlib.h>

#include <array>

namespace cli {

namespace {

class PlainSink : public TextSink {
  public:
    explicit PlainSink(std::FILE* out) : out_(out) {}

    bool write(std::string_view text) override {
        // Once a write has failed, good_ stays false and the && skips every later fwrite.
        good_ = good_ && std::fwrite(text.data(), 1, text.size(), out_) == text.size();
        return good_;
    }
    bool finish() override { return good_ && std::fflush(out_) == 0; }

  private:
    std::FILE* out_;
    bool good_ = true;
};

class GzipSink : public TextSink {
  public:
    explicit GzipSink(std::FILE* out) : out_(out) {
        // 15 + 16: the largest window, with a gzip header and trailer rather than zlib's.
        good_ = deflateInit2(&stream_, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8,
                             Z_DEFAULT_STRATEGY) == Z_OK;
        // started_ records that deflateEnd is owed. A failed init leaves good_ false, so every
        // write and finish returns false.
        started_ = good_;
    }
    ~GzipSink() override {
        if (started_) {
            deflateEnd(&stream_);
        }
    }
    GzipSink(const GzipSink&) = delete;
    GzipSink& operator=(const GzipSink&) = delete;

    bool write(std::string_view text) override { return deflateAll(text, Z_NO_FLUSH); }
    bool finish() override { return deflateAll({}, Z_FINISH) && std::fflush(out_) == 0; }

  private:
    // Feeds `text` to the compressor and writes out whatever it gives back; with Z_FINISH, until
    // the stream has ended.
    bool deflateAll(std::string_view text, int flush) {
        if (!good_) {
            return false;
        }
        // zlib takes no const input, though it never writes to it.
        stream_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
        stream_.avail_in = static_cast<uInt>(text.size());
        for (;;) {
            stream_.next_out = output_.data();
            stream_.avail_out = static_cast<uInt>(output_.size());
            const int result = deflate(&stream_, flush);
            if (result == Z_STREAM_ERROR) {
                return good_ = false;
            }
            const std::size_t produced = output_.size() - stream_.avail_out;
            if (produced > 0 && std::fwrite(output_.data(), 1, produced, out_) != produced) {
                return good_ = false;
            }
            // Without Z_FINISH, a pass is done once all input is taken and the buffer was not
            // filled, because a full buffer may mean deflate holds more. With Z_FINISH the loop
            // runs until Z_STREAM_END.
            const bool done = flush == Z_FINISH ? result == Z_STREAM_END
                                                : stream_.avail_in == 0 && stream_.avail_out != 0;
            if (done) {
                return true;
            }
        }
    }

    std::FILE* out_;
    z_stream stream_{};
    std::array<Bytef, 1 << 16> output_{};
    bool good_ = false;
    bool started_ = false;
};

}  // namespace

bool namesCompressedFile(const std::u16string& path) {
    if (path.size() < 3) {
        return false;
    }
    // With fewer than three characters no ".gz" can fit. For "a.GZ" the last three are ".GZ",
    // which matches.
    const std::u16string_view end = std::u16string_view(path).substr(path.size() - 3);
    return end[0] == u'.' && (end[1] == u'g' || end[1] == u'G') &&
           (end[2] == u'z' || end[2] == u'Z');
}

std::unique_ptr<TextSink> sinkInto(std::FILE* out, bool compressed) {
    if (compressed) {
        return std::make_unique<GzipSink>(out);
    }
    return std::make_unique<PlainSink>(out);
}

}  // namespace cli
