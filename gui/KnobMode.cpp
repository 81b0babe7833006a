#include "gui/KnobMode.h"

#include <atomic>

namespace gui {

namespace {
// Written by the host's requests, read when a knob drag starts; relaxed is enough.
std::atomic<int> sharedKnobMode{kLinearMode};
} // namespace

int getSharedKnobMode() {
    return sharedKnobMode.load(std::memory_order_relaxed);
}

void setSharedKnobMode(int mode) {
    sharedKnobMode.store(mode, std::memory_order_relaxed);
}

} // namespace gui
