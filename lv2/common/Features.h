// The host's features as both binaries look them up. Pure; any thread.
#pragma once

#include <lv2/core/lv2.h>
#include <lv2/urid/urid.h>

#include <cstring>
#include <stdexcept>

namespace quillora::lv2 {

// The data of the feature with this URI, or null when the host offers none.
inline const void* feature(const LV2_Feature* const* features, const char* uri) {
    for (; features != nullptr && *features != nullptr; ++features)
        if (std::strcmp((*features)->URI, uri) == 0)
            return (*features)->data;
    return nullptr;
}

// urid:map, which both binaries require. Throws std::runtime_error without it.
inline const LV2_URID_Map& requiredMap(const LV2_Feature* const* features) {
    const auto* map = static_cast<const LV2_URID_Map*>(feature(features, LV2_URID__map));
    if (map == nullptr)
        throw std::runtime_error("the host offers no urid:map");
    return *map;
}

} // namespace quillora::lv2
