#pragma once

// Names against the patterns users type in a search box: `*` stands for any run of characters
// and `?` for exactly one, letters match in either case (find::foldCase), and the pattern must
// cover the whole name. A pattern with neither `*` nor `?` matches every name that contains it,
// which is what a user typing part of a name expects. `*.*` matches every name, extension or not,
// as it does in Windows' own dialogs; otherwise a dot is an ordinary character, so `*.txt`
// matches "a.b.txt" and ".txt" but not "txt".

#include <string>
#include <string_view>
#include <vector>

namespace find {

class WildcardPattern {
  public:
    // An empty pattern matches every name.
    explicit WildcardPattern(std::u16string_view pattern);

    // Whether the name (UTF-16, not cut) matches. Safe to call from any number of threads.
    bool matches(std::u16string_view name) const;

  private:
    enum class Shape { Everything, Contains, Segments, General };

    bool matchesSegments(std::u16string_view name) const;
    bool matchesGeneral(std::u16string_view name) const;

    Shape shape_ = Shape::Everything;
    // Contains: the folded text to find. Segments: the folded texts before, between and after
    // the stars; the first and last are empty when the pattern begins or ends with a star.
    std::vector<std::u16string> segments_;
    // General (the pattern has a `?`): folded units, with kStar and kOne for the wildcards.
    std::u32string tokens_;
};

}  // namespace find
