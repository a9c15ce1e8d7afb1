#pragma once

// Reading a scan back from the CSV the command line writes (path, kind, size, allocated, files,
// created, modified, flags; files written before the modified column still open). The rows
// become a store laid out as a scan lays it out: a folder's children one after another, sums
// over the tree. Nothing in the file is trusted: a mistake is reported with its line and the
// store is not made.

#include "scan/node_store.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

namespace scanfile {

struct ScanFileError {
    std::uint64_t line = 0;  // 1 for the header; 0 when the mistake is in no one line
    std::u16string message;  // a sentence, without the line
};

struct OpenedScan {
    std::shared_ptr<scan::NodeStore> store;
    // The separator between names in the file's paths: "\" for a scan made on Windows, "/"
    // for one made elsewhere.
    char16_t separator = u'/';
    std::uint64_t rowsRead = 0;  // the rows of the file; folders it implied are not counted
};

// Reads the text of a scan file (already uncompressed). Every folder between the first row, the
// scanned folder, and a row below it is implied when the file does not list it.
std::variant<OpenedScan, ScanFileError> readScanText(std::string_view text);

// The contents of a gzip stream; an error when it is not one or is cut short.
std::variant<std::string, ScanFileError> gunzipText(std::string_view packed);

}  // namespace scanfile
