// Capacity limits of the instrument, in one place. Engine, plug-in, presets and
// editor all size their arrays from these.
#pragma once

namespace quillora {

inline constexpr int kNumVoices = 32;
inline constexpr int kMaxQueuedEvents = 40;    // note triples kept per event list
inline constexpr int kPendingEventInts = 128;  // 40 triples + end mark, as laid out
inline constexpr int kEventEndMark = 99999999; // frame position that closes the queue
// A full queue still has room for the end mark behind its last triple.
static_assert(kPendingEventInts >= kMaxQueuedEvents * 3 + 1);
inline constexpr int kNumKeyGroups = 33;
inline constexpr int kNumPrograms = 99;
inline constexpr int kNumParameters = 13;
constexpr bool isParameterIndex(int index) {
    return index >= 0 && index < kNumParameters;
}
inline constexpr int kProgramNameBytes = 24;      // name bytes without the terminator
inline constexpr int kSampleTableLength = 422414; // samples in the shared table
inline constexpr int kSampleRateOfTable = 32000;  // the table's own rate, Hz
inline constexpr int kMaxRenderStretch = 16384;   // largest number of frames rendered in one pass

// Limits that keep hostile parameter values and sample rates from overflowing
// or indexing out of bounds. Far outside anything the knobs (0..1) produce.
inline constexpr double kCoefficientLimit = 1.0e6; // magnitude of a derived coefficient or level
inline constexpr double kMaxLfoStep = 1.999;       // the LFO recursion grows without bound at 2
inline constexpr int kKeyShiftLimit = 2000;        // beyond +-(127 + 999) every shift acts alike
inline constexpr int kCrossFadedRows = 28;         // key group rows 0..27 get the loop cross-fade
inline constexpr float kFallbackSampleRate = 44100.0f; // used when the host's rate is not > 0

} // namespace quillora
