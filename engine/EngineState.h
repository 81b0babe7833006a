// The sound engine of one plug-in instance: its fields (in the documented order
// and with their names) and its operations. Pure C++ on plain types; reads the
// current Program and the host's sample rate that the caller passes in, and the
// shared sample table. Knows nothing of the program bank, the host or the ABI.
//
// Threads: unless noted, every operation runs on the audio thread, or on
// another one only while no audio-thread call can run. Other threads hand
// their resets, starts and stops over through EngineRequests.h.
// getActiveVoices may be read from any thread.
#pragma once

#include "engine/KeyGroup.h"
#include "engine/Limits.h"
#include "engine/MemoizedExp.h"
#include "engine/Program.h"
#include "engine/Smoother.h"
#include "engine/StretchBuffer.h"
#include "engine/Voice.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>

namespace quillora {

// Parameter indices, in program order.
enum ParameterIndex : int {
    kHardness,
    kTreble,
    kDecay,
    kRelease,
    kModRate,
    kModAmt,
    kOverdrive,
    kVelSens,
    kTuning,
    kRandom,
    kMaxPoly,
    kStereo,
    kVolume,
};

// What a MIDI message asks of the caller: a program to select (0..98) or none.
inline constexpr int kNoProgramChange = -1;

struct EngineState {
    std::array<Voice, kNumVoices> voices{};
    std::array<std::int32_t, kPendingEventInts> pendingEvents{};
    std::int32_t sustainHeld = 0;
    std::int32_t activeVoices = 0;
    std::int32_t maxVoices = 0;
    std::int32_t keyShift = 0;
    const KeyGroup* keyGroups = nullptr;
    const std::int16_t* samples = nullptr;
    double spread = 0.0;
    double lfoSin = 0.0;
    double lfoCos = 1.0;
    double lfoStep = 0.0;
    double modDepthLeft = 0.0;
    double modDepthRight = 0.0;
    double trebleGain = 0.0;
    double trebleCoeff = 0.0;
    double trebleLowLeft = 0.0;
    double trebleLowRight = 0.0;
    double fineTune = 0.0;
    double detuneAmount = 0.0;
    double drive = 0.0;
    double velocityExponent = 0.0;
    double masterGain = 0.0;
    double channelVolume = 0.2;
    double invSampleRate = 0.0;
    std::optional<Smoother> trebleSmoother;
    std::optional<Smoother> volumeSmoother;

    // Beyond the documented fields:
    double modWheel = 0.0;         // controller 1 as v * 0.0078; overrides ModAmt above 0.05
    std::int32_t queuedEvents = 0; // triples in pendingEvents
    std::atomic<std::int32_t> publishedActiveVoices{0}; // activeVoices for other threads
    std::unique_ptr<StretchBuffer> stretch;             // voice sums of one render pass
    MemoizedExp trebleExp; // update's exponentials, reused while their arguments stay
    MemoizedExp lfoRateExp;

    // Points at the constant key groups and the shared table (preparing it if
    // this is the process's first engine), allocates the pass buffer and
    // resets. Any thread.
    EngineState();
    EngineState(const EngineState&) = delete;
    EngineState& operator=(const EngineState&) = delete;

    // Silences and clears everything (voices, queue, pedal, LFO, treble
    // states); smoothers, if present, jump to their next target.
    void reset();
    // The same, but the note events queued for the coming block stay: a
    // reset asked for between an event list and its block comes before them.
    void resetKeepingQueuedEvents();
    // Creates both smoothers for the sample rate, replacing any. Does not
    // reset: the caller then selects the current program. Allocates nothing.
    void startSmoothers(float sampleRate);
    // Releases both smoothers. With a reset, stop.
    void stopSmoothers();

    // The coefficients from the current program. First thing of every render
    // call (render() below does not call it). Audio thread.
    void update(const Program& program, float sampleRate);

    // Starts a list of MIDI events for the coming block: the queue is emptied.
    // Audio thread.
    void beginEventList();
    // One MIDI message of the list (channel ignored). Note events are queued
    // (at most 40 per list); controllers act at once. Returns the program the
    // caller must select, with a reset, for a program change 0..98, else
    // kNoProgramChange; that reset drops the notes queued so far, and later
    // ones of the list queue afresh. Audio thread.
    int handleMidiEvent(std::int32_t deltaFrames, std::uint8_t status, std::uint8_t data1,
                        std::uint8_t data2, const Program& program);

    // Key-down (velocity > 0) or key-up. The render loop calls it at each
    // queued event's frame. Audio thread.
    void playNote(int key, int velocity, const Program& program);

    // Renders n frames into both outputs (replacing), carrying out the queued
    // events at their frames, then tidies for the next block. Without
    // smoothers (before start, after stop) it writes silence and drops the
    // queued events. Call update() first. Audio thread.
    void render(const Program& program, float* left, float* right, std::int32_t n);
    void render(const Program& program, double* left, double* right, std::int32_t n);

    // Voices in use, as of the last completed operation. Any thread.
    std::int32_t getActiveVoices() const {
        return publishedActiveVoices.load(std::memory_order_relaxed);
    }

private:
    void queueEvent(std::int32_t frame, std::int32_t key, std::int32_t velocity);
    void finishBlock();
    void publishActiveVoices() {
        publishedActiveVoices.store(activeVoices, std::memory_order_relaxed);
    }
    template <typename Sample>
    void renderStretch(Sample* left, Sample* right, std::int32_t frames);
    template <typename Sample>
    void renderBlock(const Program& program, Sample* left, Sample* right, std::int32_t n);
};

} // namespace quillora
