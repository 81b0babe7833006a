// Chooses the voice-mix path (CPU features and the shared table, decided once)
// and routes mixVoices to it.
#include "engine/VoiceMix.h"

#include "engine/SampleTable.h"
#include "engine/VoiceMixPaths.h"

#include <atomic>

namespace quillora {

namespace {

// Lies outside the enumerators 0 to 2, so it cannot be mistaken for a stored path.
constexpr int kUndecided = -1;
// Every thread that finds it undecided decides alike, so no lock is needed.
std::atomic<int> chosenPath{kUndecided};

bool cpuHasAvx2() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
}

VoiceMixPath bestPath() {
    // Widest first. A table too steep for narrow interpolation rules out both vector paths and
    // leaves the scalar one.
    for (VoiceMixPath path : {VoiceMixPath::avx2, VoiceMixPath::sse2})
        if (voiceMixPathAvailable(path))
            return path;
    return VoiceMixPath::scalar;
}

} // namespace

bool voiceMixPathAvailable(VoiceMixPath path) {
    switch (path) {
    case VoiceMixPath::scalar:
        return true;
    case VoiceMixPath::sse2:
        return sharedSampleTableFitsNarrowInterpolation();
    case VoiceMixPath::avx2:
        return sharedSampleTableFitsNarrowInterpolation() && cpuHasAvx2();
    }
    // Reached only by a value that is no enumerator, such as a cast int; forceVoiceMixPath then
    // refuses it too.
    return false;
}

VoiceMixPath voiceMixPath() {
    // Relaxed order is enough, since the number is the whole message and no other data is
    // published through it.
    int path = chosenPath.load(std::memory_order_relaxed);
    if (path == kUndecided) {
        path = static_cast<int>(bestPath());
        int expected = kUndecided;
        // If forceVoiceMixPath stores a path after the load above, the exchange fails and puts
        // that path into expected, so the forced choice wins. A plain store would overwrite it.
        if (!chosenPath.compare_exchange_strong(expected, path, std::memory_order_relaxed))
            path = expected;
    }
    return static_cast<VoiceMixPath>(path);
}

bool forceVoiceMixPath(VoiceMixPath path) {
    if (!voiceMixPathAvailable(path))
        return false;
    chosenPath.store(static_cast<int>(path), std::memory_order_relaxed);
    return true;
}

const char* voiceMixPathName(VoiceMixPath path) {
    switch (path) {
    case VoiceMixPath::scalar:
        return "scalar";
    case VoiceMixPath::sse2:
        return "sse2";
    case VoiceMixPath::avx2:
        return "avx2";
    }
    return "?";
}

void mixVoices(Voice* voices, int count, const std::int16_t* table, double drive, double* sums,
               int frames) {
    // Read once per call, so a path forced meanwhile takes effect from the next call.
    switch (voiceMixPath()) {
    case VoiceMixPath::avx2:
        mixVoicesAvx2(voices, count, table, drive, sums, frames);
        return;
    case VoiceMixPath::sse2:
        mixVoicesSse2(voices, count, table, drive, sums, frames);
        return;
    case VoiceMixPath::scalar:
        break;
    }
    mixVoicesScalar(voices, count, table, drive, sums, frames);
}

} // namespace quillora
