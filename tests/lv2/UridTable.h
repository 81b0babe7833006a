// urid:map and urid:unmap on one table, for the LV2 tests' hosts; any thread.
#pragma once

#include <lv2/urid/urid.h>

#include <deque>
#include <map>
#include <mutex>
#include <string>

namespace quillora::test {

// Numbers each new URI from 1 upward and turns a number back into its text. Both callbacks recover
// the table from the handle and share one lock, which keeps map and list in step.
class UridTable {
public:
    UridTable() : map_{this, &UridTable::mapUri}, unmap_{this, &UridTable::unmapUrid} {}
    // Both features carry this object's address as their handle, so a copy's would still point at
    // the original.
    UridTable(const UridTable&) = delete;
    UridTable& operator=(const UridTable&) = delete;

    LV2_URID_Map* map() { return &map_; }
    LV2_URID_Unmap* unmap() { return &unmap_; }

private:
    static LV2_URID mapUri(LV2_URID_Map_Handle handle, const char* uri) {
        auto* self = static_cast<UridTable*>(handle);
        const std::lock_guard guard(self->lock_);
        const auto [at, added] = self->ids_.try_emplace(uri, 0);
        if (added) {
            self->uris_.emplace_back(uri);
            // Size after the append: the first URI sits at index 0 and gets 1, leaving 0 to mean
            // no URID.
            at->second = static_cast<LV2_URID>(self->uris_.size());
        }
        return at->second;
    }
    static const char* unmapUrid(LV2_URID_Unmap_Handle handle, LV2_URID urid) {
        auto* self = static_cast<UridTable*>(handle);
        const std::lock_guard guard(self->lock_);
        return urid >= 1 && urid <= self->uris_.size() ? self->uris_[urid - 1].c_str() : nullptr;
    }

    std::mutex lock_;
    std::map<std::string, LV2_URID> ids_;
    // Appending to a deque moves no element, so pointers unmapUrid gave out stay valid while the
    // table lives.
    std::deque<std::string> uris_; // index urid - 1
    LV2_URID_Map map_;
    LV2_URID_Unmap unmap_;
};

} // namespace quillora::test
