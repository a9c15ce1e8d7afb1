// libFuzzer target: any bytes as a scan file, and as a gzip stream of one. Any crash, sanitizer
// report or hang is a fault. Beyond that, a file that is accepted must give a store laid out as a
// scan lays it out: every row reached once from the root, children after their folder, and each
// folder's totals the sums of its children's at least.

#include "scan/live_nodes.h"
#include "scanfile/scan_file_reader.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <variant>

namespace {

void require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

void checkStore(const scan::NodeStore& store, std::uint64_t rowsRead) {
    const std::uint64_t rows = store.publishedCount();
    require(rows >= rowsRead);
    std::uint64_t visited = 0;
    scan::visitLiveNodes(store, 0, [&](scan::NodeId row, std::uint32_t) {
        ++visited;
        require(row == 0 || store.parent.get(row) < row);
        const scan::ChildRange children = scan::publishedChildren(store, row, rows);
        std::uint64_t size = 0;
        for (scan::NodeId child = children.begin; child < children.end; ++child) {
            require(store.parent.get(child) == row);
            size += store.size.get(child);
        }
        require(store.size.get(row) >= size);
    });
    require(visited == rows);
}

void read(std::string_view text) {
    const auto opened = scanfile::readScanText(text);
    if (const auto* scan = std::get_if<scanfile::OpenedScan>(&opened)) {
        checkStore(*scan->store, scan->rowsRead);
    } else {
        require(!std::get<scanfile::ScanFileError>(opened).message.empty());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // An exactly sized copy, so that a read past the end is caught.
    const std::unique_ptr<char[]> copy(new char[size]);
    std::copy(data, data + size, copy.get());
    const std::string_view text(copy.get(), size);
    read(text);
    const auto unpacked = scanfile::gunzipText(text);
    if (const auto* inner = std::get_if<std::string>(&unpacked)) {
        read(*inner);
    }
    return 0;
}
