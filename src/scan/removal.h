#pragma once

// Keeping a Scanner's totals right when a node leaves the tree (sent to the Recycle Bin), comes
// back, or when a folder is emptied before it is scanned again. All of these run on the
// user-interface thread while no scan or refresh writes the store (emptyFolder on a refresh's
// worker before its walk).

#include "scan/node_store.h"
#include "scan/scanner.h"

#include <cstdint>

namespace scan {

// What removeNode took out of the totals, and what restoreNode needs to put it back.
struct RemovalRecord {
    NodeId node = 0;
    std::uint32_t firstChild = 0;
    std::uint32_t childCount = 0;
    std::int64_t size = 0;
    std::int64_t allocated = 0;
    std::int64_t addedMonth = 0;
    std::int64_t addedHalfYear = 0;
    std::int64_t addedSinceScan = 0;
    std::int32_t fileCount = 0;
    std::uint64_t subtreeNodes = 0;
    std::uint16_t kind = 0;
    bool isFolder = false;
    bool valid = false;
};

// Rows of the subtree of `node` that are not removed, `node` included.
std::uint64_t liveNodeCount(const NodeStore& store, NodeId node);
// Takes `node` and its subtree out of every total and counter of `scanner`, as if it were gone
// from the disk: a file that keeps another name in the tree stays counted under that name. The
// record puts it back. A node that is removed already, or not in the tree, gives an invalid
// record.
RemovalRecord removeNode(Scanner& scanner, NodeId node);
// Puts back what removeNode took out, so that every total and counter is again what it would be
// with the node in the tree. Ignores records that are not valid, and records whose node is no
// longer in the tree (a refresh of a folder above it listed that folder anew). Restoring in the
// reverse order of removal, with nothing between, returns every value bit for bit.
void restoreNode(Scanner& scanner, const RemovalRecord& record);
// Takes a folder's children out of every total and counter and detaches them, before it is
// scanned again; what the folder's own listing found (could not be opened, ended early) is
// forgotten too, since the refresh lists it again.
void emptyFolder(Scanner& scanner, NodeId folder);
// Whether `node` is in the tree: not removed itself, and within its parent's children all the
// way up to the root. Rows of an emptied folder are not.
bool isAttached(const NodeStore& store, NodeId node);

}  // namespace scan
