// The voice mix: every voice in use interpolated, enveloped, overdriven and
// panned into per-frame stereo sums. Interchangeable paths give the same bits:
// a scalar one with 64-bit interpolation, and on x86-64 SSE2 and AVX2 ones, on
// 64-bit ARM a NEON one, that run 4 or 8 voices side by side in vector lanes.
// Each stretch takes the path that is fastest for its number of voices among
// those the architecture, the CPU and the sample table allow. Calls nothing
// outside engine/.
#pragma once

#include "engine/Voice.h"

#include <cstdint>
#include <optional>

namespace quillora {

enum class VoiceMixPath : int {
    scalar, // any table; interpolation in 64 bits
    sse2,   // x86-64 baseline; needs a table whose neighbours differ by at most 32767
    avx2,   // x86-64 with AVX2; the same table
    neon,   // 64-bit ARM (always there on ARMv8-A); the same table
};

// Every path of any architecture; voiceMixPathAvailable says which run here.
inline constexpr VoiceMixPath kVoiceMixPaths[] = {VoiceMixPath::scalar, VoiceMixPath::sse2,
                                                  VoiceMixPath::avx2, VoiceMixPath::neon};

// On the scalar path a stretch with at most this many voices mixes them
// inside the renderer's frame loop, where their work overlaps the LFO's
// dependent chain, instead of in a pass of their own (mixVoices).
inline constexpr int kFramewiseVoices = 6;

// Whether a stretch with this many voices, on this path, is mixed inside the
// renderer's frame loop rather than by mixVoices. Any thread.
inline constexpr bool mixedInFrameLoop(VoiceMixPath path, int voices) {
    return path == VoiceMixPath::scalar && voices <= kFramewiseVoices;
}

// Adds voices[0..count) into sums (left and right of frame f at 2f and 2f + 1)
// for the given frames, voice by voice in order for every frame, and advances
// the voices' positions and levels, on the given available path. Audio thread.
void mixVoices(VoiceMixPath path, Voice* voices, int count, const std::int16_t* table, double drive,
               double* sums, int frames);

// The path a stretch with this many voices takes: the forced one, if any, else
// the fastest available one for the count. Any thread.
VoiceMixPath voiceMixPath(int voices);
// Whether this architecture, CPU and the shared table allow the path. Any thread.
bool voiceMixPathAvailable(VoiceMixPath path);
// Test hook: makes every engine of the process take the path at every voice
// count from its next stretch on; false (and no change) where it is not
// available. nullopt returns to the choice by voice count. Any thread.
bool forceVoiceMixPath(std::optional<VoiceMixPath> path);
// The path forced by the hook, or nullopt. Any thread.
std::optional<VoiceMixPath> forcedVoiceMixPath();

const char* voiceMixPathName(VoiceMixPath path);

} // namespace quillora
