#include "engine/KeyGroups.h"

namespace quillora {

KeyGroupChoice chooseKeyGroup(const KeyGroup* groups, int key, int velocity, int keyShift) {
    constexpr int kLastRange = kNumKeyGroups - 3;
    // In 64 bits so that no shift can overflow the comparison.
    const long long k = key;
    int r = 0;
    while (r < kLastRange && k > static_cast<long long>(keyShift) + groups[r].highKey)
        r += 3;
    int layer = r;
    if (velocity > 48)
        ++layer;
    if (velocity > 80)
        ++layer;
    return {r, layer};
}

} // namespace quillora
