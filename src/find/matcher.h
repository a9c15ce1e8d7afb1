#pragma once

// A query compiled for testing rows of a store one at a time: the pattern parsed once, the kinds
// turned into a table, the cheap filters tried before the name.

#include "find/name_regex.h"
#include "find/query.h"
#include "find/wildcard.h"
#include "scan/node_store.h"

#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

namespace find {

class Matcher {
  public:
    // Compiles `query`: a Matcher, or the QueryError of a regular expression with a mistake (a
    // wildcard pattern always compiles).
    static std::variant<Matcher, QueryError> create(const Query& query);

    // Whether the row's own values match the query: its name, size, times, kind and whether it
    // is a folder. Whether the row is still in the tree (not removed, not cut off by a refresh)
    // is not asked here; find::Search asks it. `row` must be published. Safe to call from any
    // number of threads at once.
    bool matches(const scan::NodeStore& store, scan::NodeId row) const;

  private:
    Matcher(const Query& query, std::optional<NameRegex> regex);

    // Whether a known time lies in [after, before); either bound may be missing, not both.
    static bool within(std::uint32_t time, const std::optional<std::uint32_t>& after,
                       const std::optional<std::uint32_t>& before);
    bool matchesName(std::u16string_view name) const;

    Query::Only only_;
    std::optional<std::uint64_t> largerThan_;
    std::optional<std::uint64_t> smallerThan_;
    std::optional<std::uint32_t> modifiedAfter_;
    std::optional<std::uint32_t> modifiedBefore_;
    std::optional<std::uint32_t> createdAfter_;
    std::optional<std::uint32_t> createdBefore_;
    // Indexed by kind; empty when every kind is wanted.
    std::vector<bool> kinds_;
    // Neither is set when the pattern is empty and every name matches.
    std::optional<WildcardPattern> wildcard_;
    std::optional<NameRegex> regex_;
};

}  // namespace find
