/*
 * Builds a Matcher from a Query, compiling a regular expression only when one is asked for and the
 * pattern is non-empty, and returning its error otherwise. Rows are then tested column by column,
 * cheapest checks first and the name last, returning at the first failed filter.
 */
#include "find/matcher.h"

#include <algorithm>

namespace find {

std::variant<Matcher, QueryError> Matcher::create(const Query& query) {
    std::optional<NameRegex> regex;
    if (query.regularExpression && !query.pattern.empty()) {
        regex.emplace();
        QueryError error;
        if (!NameRegex::compile(query.pattern, *regex, error)) {
            return error;
        }
    }
    return Matcher(query, std::move(regex));
}

Matcher::Matcher(const Query& query, std::optional<NameRegex> regex)
    : only_(query.only),
      largerThan_(query.largerThan),
      smallerThan_(query.smallerThan),
      modifiedAfter_(query.modifiedAfter),
      modifiedBefore_(query.modifiedBefore),
      createdAfter_(query.createdAfter),
      createdBefore_(query.createdBefore),
      regex_(std::move(regex)) {
    if (!query.kinds.empty()) {
        // A bool per kind up to the largest one listed: kinds {2, 5} give six entries with 2 and 5
        // set. Larger kinds fail the size test in matches.
        kinds_.resize(std::size_t{*std::max_element(query.kinds.begin(), query.kinds.end())} + 1);
        for (const scan::FileKind kind : query.kinds) {
            kinds_[kind] = true;
        }
    }
    if (!query.regularExpression && !query.pattern.empty()) {
        wildcard_.emplace(query.pattern);
    }
}

bool Matcher::within(std::uint32_t time, const std::optional<std::uint32_t>& after,
                     const std::optional<std::uint32_t>& before) {
    // A time of 0 counts as unknown and never satisfies a time filter; the lower bound is
    // inclusive, the upper exclusive.
    return time != 0 && (!after || time >= *after) && (!before || time < *before);
}

bool Matcher::matchesName(std::u16string_view name) const {
    if (wildcard_) {
        return wildcard_->matches(name);
    }
    return !regex_ || regex_->search(name);
}

bool Matcher::matches(const scan::NodeStore& store, scan::NodeId row) const {
    // Each column is read only when a filter needs it: a search is bound by memory, not by tests.
    if (only_ != Query::Only::Everything || largerThan_ || smallerThan_) {
        const bool folder = (store.flags.get(row) & scan::FlagFolder) != 0;
        if ((only_ == Query::Only::Files && folder) || (only_ == Query::Only::Folders && !folder)) {
            return false;
        }
        if (largerThan_ || smallerThan_) {
            const std::uint64_t size = store.size.get(row);
            // Folders never pass a size filter, and both bounds are strict: largerThan 100 rejects
            // a size of exactly 100.
            if (folder || (largerThan_ && size <= *largerThan_) ||
                (smallerThan_ && size >= *smallerThan_)) {
                return false;
            }
        }
    }
    if (!kinds_.empty()) {
        const scan::FileKind kind = store.kind.get(row);
        if (kind >= kinds_.size() || !kinds_[kind]) {
            return false;
        }
    }
    if ((modifiedAfter_ || modifiedBefore_) &&
        !within(store.modified.get(row), modifiedAfter_, modifiedBefore_)) {
        return false;
    }
    if ((createdAfter_ || createdBefore_) &&
        !within(store.created.get(row), createdAfter_, createdBefore_)) {
        return false;
    }
    // An empty pattern leaves neither set, so the name column is never read.
    return (!wildcard_ && !regex_) || matchesName(store.nameView(row));
}

}  // namespace find
