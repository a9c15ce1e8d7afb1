/*
 * Builds the texts the information and selection panels show for one node, from the NodeStore and
 * from file facts the caller hands in. informationFor puts together the labelled lines, using
 * couldNotBeRead in place of a failed folder's contents and attributesText for the attribute bits.
 * chainOf walks parent links from a node up to the root and returns them root first, with their
 * depths. chainRowAt maps a y coordinate back to one of those rows.
 */
#include "panes/panel_rows.h"

#include "base/formats.h"
#include "scan/file_kinds.h"

#include <algorithm>
#include <iterator>

namespace panes {

namespace {

struct AttributeWord {
    std::uint32_t bit;
    const char16_t* word;
};

// The order here, not the order of the bits, is the order of the words in attributesText.
constexpr AttributeWord kAttributeWords[] = {
    {kAttributeReadOnly, u"read only"},
    {kAttributeHidden, u"hidden"},
    {kAttributeSystem, u"system"},
    {kAttributeCompressed, u"compressed"},
    {kAttributeEncrypted, u"encrypted"},
    {kAttributeSparse, u"sparse"},
    {kAttributeReparsePoint, u"reparse point"},
    {kAttributeTemporary, u"temporary"},
};

}  // namespace

bool couldNotBeRead(const scan::NodeStore& store, scan::NodeId node) {
    return store.hasFlag(node, scan::FlagFolder) && store.hasFlag(node, scan::FlagUnopened);
}

std::u16string listValueText(const scan::NodeStore& store, scan::NodeId node, std::int64_t value) {
    return couldNotBeRead(store, node) ? kUnreadableText : base::sizeText(value);
}

std::u16string attributesText(std::uint32_t bits) {
    // Checked first, because with every bit set the loop would list every word.
    if (bits == kInvalidAttributes) {
        return kUnknownText;
    }
    std::u16string text;
    // Bits without a word are ignored. Example: bits 0x801 give "read only, compressed".
    for (const AttributeWord& attribute : kAttributeWords) {
        if ((bits & attribute.bit) != 0) {
            if (!text.empty()) {
                text += u", ";
            }
            text += attribute.word;
        }
    }
    return text.empty() ? u"normal" : text;
}

Information informationFor(const scan::NodeStore& store, scan::NodeId node,
                           const std::u16string& path, const std::u16string& sizeText,
                           const std::optional<FileFacts>& facts) {
    Information information;
    // The root, node 0, is titled by its full path, and every other node by its own name.
    information.title = node == 0 ? path : store.nameOf(node);
    auto& rows = information.rows;
    rows.push_back({u"Kind", scan::kindName(store.kind.get(node))});
    rows.push_back({u"Size", sizeText});
    rows.push_back(
        {u"On disk", base::sizeText(static_cast<std::int64_t>(store.allocated.get(node)))});
    rows.push_back({u"Length", base::sizeText(static_cast<std::int64_t>(store.size.get(node)))});
    // A folder whose listing failed says so instead of giving a file count; a file gets no
    // Contains line.
    if (couldNotBeRead(store, node)) {
        rows.push_back({u"Contains", kUnreadableText});
    } else if (store.hasFlag(node, scan::FlagFolder)) {
        rows.push_back({u"Contains", base::countOf(store.fileCount.get(node), u"file", u"files")});
    }
    // Without facts, the dates read as unknown and the attributes as unreadable, so the panel
    // keeps the same lines in the same order.
    if (facts) {
        rows.push_back({u"Modified", facts->modified});
        rows.push_back({u"Created", facts->created});
        rows.push_back({u"Attributes", attributesText(facts->attributes)});
    } else {
        rows.push_back({u"Modified", kUnknownText});
        rows.push_back({u"Created", kUnknownText});
        rows.push_back({u"Attributes", u"unreadable"});
    }
    rows.push_back({u"Path", path});
    return information;
}

std::vector<ChainRow> chainOf(const scan::NodeStore& store, scan::NodeId node,
                              const std::function<std::u16string(scan::NodeId)>& valueText,
                              char16_t separator) {
    // One snapshot of the published count bounds every node looked at, so each node read is one
    // already counted as published.
    const std::uint64_t published = store.publishedCount();
    if (node >= published) {
        return {};
    }
    std::vector<scan::NodeId> chain{node};
    // No chain is longer than the rows there are: a damaged link stops there instead of
    // running round for ever.
    while (chain.back() != 0 && chain.size() <= published) {
        // Example: node 7, whose parent is 3, whose parent is the root 0, gives the chain 7, 3, 0.
        const scan::NodeId parent = store.parent.get(chain.back());
        // A parent not yet published ends the walk early, and the rows then start below the root.
        if (parent >= published) {
            break;
        }
        chain.push_back(parent);
    }
    std::vector<ChainRow> rows;
    rows.reserve(chain.size());
    std::int32_t depth = 0;
    // Walked backwards so the root comes first with depth 0: the chain 7, 3, 0 gives rows 0, 3 and
    // 7 at depths 0, 1 and 2.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it, ++depth) {
        const scan::NodeId row = *it;
        rows.push_back({row, row == 0 ? store.pathOf(row, separator) : store.nameOf(row),
                        valueText ? valueText(row) : std::u16string(), depth});
    }
    return rows;
}

std::int32_t chainRowAt(int y, int rowHeight, std::size_t count) {
    // A negative y or a row height that is not positive gives -1. Example: y 40 with 18-pixel rows
    // is row 2, which is returned only when count is at least 3.
    if (y < 0 || rowHeight <= 0) {
        return -1;
    }
    const int index = y / rowHeight;
    return static_cast<std::size_t>(index) < count ? index : -1;
}

}  // namespace panes
