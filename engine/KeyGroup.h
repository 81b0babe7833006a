// One row of the key group table: where a tone lies in the shared sample table
// and how it loops. rootKey and highKey are set only in a key range's first row.
#pragma once

#include <cstdint>

namespace quillora {

struct KeyGroup {
    std::int32_t rootKey;
    std::int32_t highKey;
    std::int32_t firstSample;
    std::int32_t lastSample;
    std::int32_t loopLength;
};

} // namespace quillora
