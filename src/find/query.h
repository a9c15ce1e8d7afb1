#pragma once

// What a user asks for when looking for files and folders in a scan: a pattern for names and
// filters on size, dates and kind. A find::Matcher compiles it; find::Search runs it over a store.

#include "scan/file_kinds.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace find {

struct Query {
    // Matched against each row's name, never its path. Empty matches every name. A wildcard
    // pattern by default (find/wildcard.h: `*`, `?`, whole names, or part of a name when it has
    // no wildcard); a regular expression when regularExpression is set (find/name_regex.h).
    // Case never matters.
    std::u16string pattern;
    bool regularExpression = false;

    // Bounds on a file's length in bytes (the store's `size`), both strict. Folders are not files:
    // a query with either bound finds no folder. A further name of a hard-linked file counted
    // under another name has the size 0 in the store, and is found as such.
    std::optional<std::uint64_t> largerThan;
    std::optional<std::uint64_t> smallerThan;

    // Bounds on times in seconds since 1970 (UTC), as the store keeps them: a row matches an
    // `After` bound when its time is at or after it, a `Before` bound when its time is strictly
    // before it, so that adjacent ranges never share a moment. A row whose time is unknown (0)
    // matches no bound on that time. Folders have times of their own and are found by them.
    std::optional<std::uint32_t> modifiedAfter;
    std::optional<std::uint32_t> modifiedBefore;
    std::optional<std::uint32_t> createdAfter;
    std::optional<std::uint32_t> createdBefore;

    // The kinds a row may be of; empty for every kind. Compared with the row's kind, so a folder
    // passes only when scan::KindFolder is listed, and a symbolic link when
    // scan::KindSymbolicLink is.
    std::vector<scan::FileKind> kinds;

    // Which rows may match at all. Symbolic links and other reparse points that are not folders
    // count as files; folder links and mount points as folders.
    enum class Only { Everything, Files, Folders };
    Only only = Only::Everything;
};

// A mistake in a query's pattern: `message` says what and where ("missing ) for ( at 3"),
// `position` is the 0-based index, in UTF-16 units, of the character at fault.
struct QueryError {
    std::u16string message;
    std::size_t position = 0;
};

}  // namespace find
