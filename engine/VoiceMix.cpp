// Chooses the voice-mix path (architecture, CPU features and the shared table,
// decided once) and routes mixVoices to it. Only the paths of the architecture
// built for are compiled in.
#include "engine/VoiceMix.h"

#include "engine/SampleTable.h"
#include "engine/VoiceMixPaths.h"

#include <atomic>

namespace quillora {

namespace {

constexpr int kUndecided = -1;
// Every thread that finds it undecided decides alike, so no lock is needed.
std::atomic<int> chosenPath{kUndecided};

#if defined(__x86_64__)
constexpr bool kX86 = true;
bool cpuHasAvx2() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
}
#else
constexpr bool kX86 = false;
bool cpuHasAvx2() {
    return false;
}
#endif

#if defined(__aarch64__)
constexpr bool kArm64 = true;
#else
constexpr bool kArm64 = false;
#endif

VoiceMixPath bestPath() {
    for (VoiceMixPath path : {VoiceMixPath::avx2, VoiceMixPath::sse2, VoiceMixPath::neon})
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
        return kX86 && sharedSampleTableFitsNarrowInterpolation();
    case VoiceMixPath::avx2:
        return kX86 && sharedSampleTableFitsNarrowInterpolation() && cpuHasAvx2();
    case VoiceMixPath::neon:
        return kArm64 && sharedSampleTableFitsNarrowInterpolation();
    }
    return false;
}

VoiceMixPath voiceMixPath() {
    int path = chosenPath.load(std::memory_order_relaxed);
    if (path == kUndecided) {
        path = static_cast<int>(bestPath());
        int expected = kUndecided;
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
    case VoiceMixPath::neon:
        return "neon";
    }
    return "?";
}

void mixVoices(Voice* voices, int count, const std::int16_t* table, double drive, double* sums,
               int frames) {
    switch (voiceMixPath()) {
#if defined(__x86_64__)
    case VoiceMixPath::avx2:
        mixVoicesAvx2(voices, count, table, drive, sums, frames);
        return;
    case VoiceMixPath::sse2:
        mixVoicesSse2(voices, count, table, drive, sums, frames);
        return;
#endif
#if defined(__aarch64__)
    case VoiceMixPath::neon:
        mixVoicesNeon(voices, count, table, drive, sums, frames);
        return;
#endif
    default:
        break;
    }
    mixVoicesScalar(voices, count, table, drive, sums, frames);
}

} // namespace quillora
