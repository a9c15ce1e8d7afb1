// The code generator of NameRegex: the parsed tree becomes the program's instructions.

#include "find/name_regex.h"
#include "find/regex_tree.h"

#include <algorithm>

namespace find {

using regex::kUnbounded;
using regex::Node;

// Turns the tree into instructions. Each repeat is written out as copies of its part, so the
// program's length is worked out before anything is written and a pattern too long is refused.
class RegexCompiler {
  public:
    RegexCompiler(NameRegex& regex, QueryError& error) : regex_(regex), error_(error) {}

    bool compile(const Node& root) {
        if (lengthOf(root) + 1 > NameRegex::kMaxInstructions) {
            return tooLong(root);
        }
        emit(root);
        add(NameRegex::Op::Match);
        regex_.anchoredAtStart_ = startsAnchored(root);
        return true;
    }

  private:
    using Op = NameRegex::Op;

    // The instructions a node takes, or more than kMaxInstructions.
    static std::size_t lengthOf(const Node& node) {
        constexpr std::size_t kTooLong = NameRegex::kMaxInstructions + 1;
        std::size_t total = 0;
        switch (node.kind) {
            case Node::Kind::Empty:
                return 0;
            case Node::Kind::Concat:
            case Node::Kind::Alternate:
                for (const Node& child : node.children) {
                    total += lengthOf(child);
                    if (total > kTooLong) {
                        return kTooLong;
                    }
                }
                // A Split and a Jump for each alternative but the last.
                return node.kind == Node::Kind::Alternate ? total + 2 * (node.children.size() - 1)
                                                          : total;
            case Node::Kind::Repeat: {
                const std::size_t part = lengthOf(node.children.front());
                const std::size_t copies =
                    node.max == kUnbounded ? std::max<std::size_t>(node.min, 1) : node.max;
                total = copies * (part + 1) + 1;
                return std::min(total, kTooLong);
            }
            default:
                return 1;
        }
    }

    // Reports the outermost repeat or alternative that makes the program too long.
    bool tooLong(const Node& root) {
        const Node* at = &root;
        for (bool deeper = true; deeper;) {
            deeper = false;
            for (const Node& child : at->children) {
                if (lengthOf(child) + 1 > NameRegex::kMaxInstructions) {
                    at = &child;
                    deeper = child.kind != Node::Kind::Repeat;
                    break;
                }
            }
        }
        error_.position = at->position;
        error_.message = u"pattern too large" + regex::atText(at->position);
        return false;
    }

    std::uint32_t here() const { return static_cast<std::uint32_t>(regex_.code_.size()); }
    std::uint32_t add(Op op, std::uint32_t x = 0, std::uint32_t y = 0) {
        regex_.code_.push_back({op, x, y});
        return here() - 1;
    }

    void emit(const Node& node) {
        switch (node.kind) {
            case Node::Kind::Empty:
                return;
            case Node::Kind::Char:
                add(Op::Char, node.c);
                return;
            case Node::Kind::Set:
                add(Op::Set, node.set);
                return;
            case Node::Kind::NotSet:
                add(Op::NotSet, node.set);
                return;
            case Node::Kind::Any:
                add(Op::Any);
                return;
            case Node::Kind::AtStart:
                add(Op::AtStart);
                return;
            case Node::Kind::AtEnd:
                add(Op::AtEnd);
                return;
            case Node::Kind::Concat:
                for (const Node& child : node.children) {
                    emit(child);
                }
                return;
            case Node::Kind::Alternate:
                emitAlternatives(node);
                return;
            case Node::Kind::Repeat:
                emitRepeat(node);
                return;
        }
    }

    // Split to this alternative or the next; after each alternative but the last, a jump to the
    // end.
    void emitAlternatives(const Node& node) {
        std::vector<std::uint32_t> jumps;
        for (std::size_t i = 0; i < node.children.size(); ++i) {
            if (i + 1 == node.children.size()) {
                emit(node.children[i]);
                break;
            }
            const std::uint32_t split = add(Op::Split);
            regex_.code_[split].x = here();
            emit(node.children[i]);
            jumps.push_back(add(Op::Jump));
            regex_.code_[split].y = here();
        }
        for (const std::uint32_t jump : jumps) {
            regex_.code_[jump].x = here();
        }
    }

    void emitRepeat(const Node& node) {
        const Node& part = node.children.front();
        const std::uint32_t required =
            node.max == kUnbounded && node.min > 0 ? node.min - 1 : node.min;
        for (std::uint32_t i = 0; i < required; ++i) {
            emit(part);
        }
        if (node.max == kUnbounded) {
            if (node.min > 0) {
                // The last required copy loops back on itself: e+.
                const std::uint32_t loop = here();
                emit(part);
                add(Op::Split, loop, here() + 1);
            } else {
                // e*: split into the part or past it, and jump back after the part.
                const std::uint32_t split = add(Op::Split);
                regex_.code_[split].x = here();
                emit(part);
                add(Op::Jump, split);
                regex_.code_[split].y = here();
            }
            return;
        }
        // Each optional copy may be skipped, and skipping one skips the rest.
        std::vector<std::uint32_t> splits;
        for (std::uint32_t i = node.min; i < node.max; ++i) {
            const std::uint32_t split = add(Op::Split);
            regex_.code_[split].x = here();
            splits.push_back(split);
            emit(part);
        }
        for (const std::uint32_t split : splits) {
            regex_.code_[split].y = here();
        }
    }

    // Whether every way through the node starts with ^ before any character is read.
    static bool startsAnchored(const Node& node) {
        switch (node.kind) {
            case Node::Kind::AtStart:
                return true;
            case Node::Kind::Concat:
                return !node.children.empty() && startsAnchored(node.children.front());
            case Node::Kind::Alternate:
                return std::all_of(node.children.begin(), node.children.end(), startsAnchored);
            case Node::Kind::Repeat:
                return node.min > 0 && startsAnchored(node.children.front());
            default:
                return false;
        }
    }

    NameRegex& regex_;
    QueryError& error_;
};

bool NameRegex::compile(std::u16string_view pattern, NameRegex& regex, QueryError& error) {
    regex = NameRegex();
    Node root;
    if (!regex::parse(pattern, regex.sets_, root, error)) {
        return false;
    }
    return RegexCompiler(regex, error).compile(root);
}

}  // namespace find
