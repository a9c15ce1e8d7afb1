#pragma once

// Visits the rows that are in the tree below a folder: those not removed and not inside a removed
// subtree. Memory grows with the depth of the tree, not with its size, so walks of ten million
// rows (reports, or taking a large folder out of the totals) need little.

#include "scan/node_store.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace scan {

// Calls visit(row, depth) for `top` (depth 0) and then for every row below it that is not
// removed and not inside a removed subtree, parents before their children and children in row
// order; a row's depth is one more than its folder's. Nothing is visited when `top` is not
// published or is removed. Reads only rows below the store's publishedCount at the start.
template <class Visit>
void visitLiveNodes(const NodeStore& store, NodeId top, Visit&& visit) {
    const std::uint64_t published = store.publishedCount();
    if (top >= published || store.hasFlag(top, FlagRemoved)) {
        return;
    }
    visit(top, std::uint32_t{0});
    // One range of children per folder being visited, the innermost last.
    std::vector<ChildRange> stack{publishedChildren(store, top, published)};
    while (!stack.empty()) {
        ChildRange& siblings = stack.back();
        if (siblings.begin >= siblings.end) {
            stack.pop_back();
            continue;
        }
        const NodeId row = siblings.begin++;
        if (store.hasFlag(row, FlagRemoved)) {
            continue;
        }
        visit(row, static_cast<std::uint32_t>(stack.size()));
        if (store.hasFlag(row, FlagFolder)) {
            const ChildRange children = publishedChildren(store, row, published);
            if (children.begin < children.end) {
                stack.push_back(children);
            }
        }
    }
}

// The same as visitLiveNodes, calling visit(row, relativePath) with the row's path relative to
// `top` (empty for `top` itself); names are joined by `separator`.
template <class Visit>
void visitLiveNodesWithPaths(const NodeStore& store, NodeId top, char16_t separator,
                             Visit&& visit) {
    std::u16string path;
    // The path length of the row last visited at each depth: in this order, the folder of the
    // next row one level deeper.
    std::vector<std::size_t> lengths;
    visitLiveNodes(store, top, [&](NodeId row, std::uint32_t depth) {
        if (depth > 0) {
            const std::size_t parentLength = lengths[depth - 1];
            path.resize(parentLength);
            if (parentLength > 0) {
                path.push_back(separator);
            }
            path.append(store.nameView(row));
        }
        lengths.resize(depth + 1);
        lengths[depth] = path.size();
        visit(row, std::u16string_view(path));
    });
}

// The root's path joined with a relative path as NodeStore::pathOf joins names.
inline std::u16string joinedPath(std::u16string_view root, std::u16string_view relative,
                                 char16_t separator) {
    std::u16string full(root);
    if (!relative.empty()) {
        if (full.empty() || full.back() != separator) {
            full.push_back(separator);
        }
        full.append(relative);
    }
    return full;
}

}  // namespace scan
