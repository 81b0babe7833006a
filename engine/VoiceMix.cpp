// Chooses the voice-mix path for each stretch (by its voice count, among the
// paths the architecture, the CPU's features and the shared table allow,
// decided once) and routes mixVoices to it. Only the paths of the architecture
// built for are compiled in.
#include "engine/VoiceMix.h"

#include "engine/SampleTable.h"
#include "engine/VoiceMixPaths.h"

#include <atomic>

namespace quillora {

namespace {

constexpr int kNotForced = -1;
std::atomic<int> forcedPath{kNotForced};

// From which voice count on each vector path is the fastest choice, widest
// first; below all of them the scalar path is. Measured block for block by
// engine_bench (x86-64, AMD Zen 5): AVX2 from 7 voices, below that the scalar
// path mixing in the frame loop. SSE2 was slower than the scalar path at every
// count, so it is never chosen, only forced. NEON is not measured on an ARM CPU
// yet (its tests run under an emulator): it takes over where AVX2 does. Only
// the architecture's own paths are ever available.
struct Crossover {
    VoiceMixPath path;
    int fromVoices;
};
constexpr Crossover kCrossovers[] = {{VoiceMixPath::avx2, kFramewiseVoices + 1},
                                     {VoiceMixPath::neon, kFramewiseVoices + 1}};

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

// Bit p set where path p is available, once known. Every thread that finds it
// unknown works out the same set, so no lock is needed.
std::atomic<unsigned> knownPaths{0};

unsigned availablePaths() {
    const auto bit = [](VoiceMixPath path) { return 1u << static_cast<int>(path); };
    unsigned set = knownPaths.load(std::memory_order_relaxed);
    if (set == 0) {
        set = bit(VoiceMixPath::scalar);
        if (sharedSampleTableFitsNarrowInterpolation()) {
            if (kX86) {
                set |= bit(VoiceMixPath::sse2);
                if (cpuHasAvx2())
                    set |= bit(VoiceMixPath::avx2);
            }
            if (kArm64)
                set |= bit(VoiceMixPath::neon);
        }
        knownPaths.store(set, std::memory_order_relaxed);
    }
    return set;
}

} // namespace

bool voiceMixPathAvailable(VoiceMixPath path) {
    return (availablePaths() >> static_cast<int>(path) & 1u) != 0;
}

VoiceMixPath voiceMixPath(int voices) {
    const int forced = forcedPath.load(std::memory_order_relaxed);
    if (forced != kNotForced)
        return static_cast<VoiceMixPath>(forced);
    for (const Crossover& c : kCrossovers)
        if (voices >= c.fromVoices && voiceMixPathAvailable(c.path))
            return c.path;
    return VoiceMixPath::scalar;
}

bool forceVoiceMixPath(std::optional<VoiceMixPath> path) {
    if (path && !voiceMixPathAvailable(*path))
        return false;
    forcedPath.store(path ? static_cast<int>(*path) : kNotForced, std::memory_order_relaxed);
    return true;
}

std::optional<VoiceMixPath> forcedVoiceMixPath() {
    const int forced = forcedPath.load(std::memory_order_relaxed);
    if (forced == kNotForced)
        return std::nullopt;
    return static_cast<VoiceMixPath>(forced);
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

void mixVoices(VoiceMixPath path, Voice* voices, int count, const std::int16_t* table, double drive,
               double* sums, int frames) {
    switch (path) {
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
