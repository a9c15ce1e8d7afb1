#pragma once

// Every live item of a scan as CSV: UTF-8, quoted as RFC 4180 says, lines ended by CR LF.
// Columns: path, kind, size, allocated, files, created, modified, flags.

#include "cli/text_sink.h"
#include "scan/node_store.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace cli {

// Appends `field` to `line`, in double quotes (with inner quotes doubled) when it holds a comma,
// a quote, CR or LF.
void appendCsvField(std::string& line, std::string_view field);

// Seconds since 1970 as "YYYY-MM-DDTHH:MM:SSZ"; empty for 0 (unknown).
std::string isoTimeText(std::uint32_t seconds);

// The flags as words separated by spaces: folder, link, unfollowed, duplicate, unopened.
std::string flagWords(std::uint8_t flags);

// Writes the header and one row per live node (parents first) to `out`, and finishes it; with
// `only`, the live nodes among those rows alone (ascending, as a search
// answers them). Holds one buffer of output at a time, and with `only` a bit per row. False when
// a write failed.
bool writeCsv(const scan::NodeStore& store, char16_t separator, TextSink& out,
              const std::vector<scan::NodeId>* only = nullptr);

}  // namespace cli
