#pragma once

// Stores for the find tests, written row by row as a scan writes them: each folder's children
// appended in one go after it, then published. Removing a row and refreshing a folder leave the
// store as scan/removal.h does: a removed row keeps its place with FlagRemoved and a removed
// folder loses its children's range; a refreshed folder points at children appended anew, and
// the old ones stay behind, no longer listed.

#include "scan/file_kinds.h"
#include "scan/node_store.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace find::testing {

struct Item {
    std::u16string name;
    bool folder = false;
    std::uint64_t size = 0;
    std::uint32_t modified = 0;
    std::uint32_t created = 0;
    scan::FileKind kind = scan::KindNoExtension;  // folders are always KindFolder
    std::uint8_t flags = 0;                       // beyond FlagFolder
};

inline Item fileItem(std::u16string name, std::uint64_t size = 0, std::uint32_t modified = 0,
                     std::uint32_t created = 0) {
    return {std::move(name), false, size, modified, created, scan::KindNoExtension, 0};
}

inline Item folderItem(std::u16string name, std::uint32_t modified = 0, std::uint32_t created = 0) {
    return {std::move(name), true, 0, modified, created, scan::KindFolder, 0};
}

class StoreBuilder {
  public:
    StoreBuilder() : store_(std::make_shared<scan::NodeStore>()) {
        store_->appendRows(1);
        store_->setName(0, u"/scanned/root");
        store_->kind.set(0, scan::KindFolder);
        store_->flags.set(0, scan::FlagFolder);
    }

    scan::NodeStore& store() { return *store_; }
    std::shared_ptr<scan::NodeStore> shared() { return store_; }

    // Appends the items as the children of `folder` (replacing any it listed before) and
    // answers the first one's row. Does not publish.
    scan::NodeId addChildren(scan::NodeId folder, const std::vector<Item>& items) {
        scan::NodeStore& s = *store_;
        const auto first = static_cast<scan::NodeId>(s.appendRows(items.size()));
        for (std::size_t i = 0; i < items.size(); ++i) {
            const auto row = static_cast<scan::NodeId>(first + i);
            const Item& item = items[i];
            s.setName(row, item.name);
            s.parent.set(row, folder);
            s.kind.set(row, item.folder ? scan::KindFolder : item.kind);
            s.flags.set(
                row, static_cast<std::uint8_t>(item.flags | (item.folder ? scan::FlagFolder : 0)));
            s.size.set(row, item.size);
            s.modified.set(row, item.modified);
            s.created.set(row, item.created);
        }
        s.firstChild.set(folder, first);
        s.childCount.set(folder, static_cast<std::uint32_t>(items.size()));
        return first;
    }

    void remove(scan::NodeId row) {
        scan::NodeStore& s = *store_;
        s.flags.set(row, static_cast<std::uint8_t>(s.flags.get(row) | scan::FlagRemoved));
        s.firstChild.set(row, 0);
        s.childCount.set(row, 0);
    }

    std::shared_ptr<scan::NodeStore> publish() {
        store_->publish();
        return store_;
    }

  private:
    std::shared_ptr<scan::NodeStore> store_;
};

}  // namespace find::testing
