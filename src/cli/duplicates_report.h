#pragma once

// The duplicate files a search found, as the command line prints them and as CSV.

#include "cli/text_sink.h"
#include "duplicates/duplicate_groups.h"
#include "scan/node_store.h"

#include <cstdint>
#include <string>

namespace cli {

// A heading with the groups, files and space that could be freed, the files left out, and then
// each group, largest waste first: what it wastes, its copies and their paths.
std::u16string duplicatesText(const scan::NodeStore& store, const duplicates::Findings& findings,
                              char16_t separator);

// The progress line while files are read.
std::u16string readingText(std::uint64_t bytesRead, std::uint64_t bytesToRead);

// Writes "group,size,path" and one row per file, the groups numbered from 1 in the printed
// order, to `out`, and finishes it: UTF-8, RFC 4180, lines ended by CR LF. False when a write
// failed.
bool writeDuplicatesCsv(const scan::NodeStore& store, const duplicates::Findings& findings,
                        char16_t separator, TextSink& out);

}  // namespace cli
