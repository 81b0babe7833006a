// One instance of the LV2 plug-in: the instrument core behind LV2's ports,
// worker and state. `run` turns the host's control ports (as PortAgreement
// rules), our UI's messages and the MIDI of the control port into the
// instrument's calls, cuts the block where controllers and program changes
// act, renders, and tells our UI what changed. Work on the bank off the
// audio thread (renames, file commands, state) is BankWork's.
//
// Threads, as LV2 classes them: construction, activate, deactivate and
// connectPort in the instantiation class; run and workResponse on the audio
// thread, which never allocates, locks, waits or does I/O; work on the
// host's worker thread; save and restore on any thread but the audio thread
// (restore is thread-safe: the engine's part goes through the instrument's
// requests, and the ports agree again at the next block).
#pragma once

#include "core/BlockStretches.h"
#include "core/Instrument.h"
#include "core/InstrumentShell.h"
#include "lv2/Lv2Names.h"
#include "lv2/common/Messages.h"
#include "lv2/common/Urids.h"
#include "lv2/dsp/BankWork.h"
#include "lv2/dsp/Outbox.h"
#include "lv2/dsp/PortAgreement.h"

#include <lv2/atom/atom.h>
#include <lv2/core/lv2.h>
#include <lv2/log/logger.h>
#include <lv2/state/state.h>
#include <lv2/worker/worker.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

namespace quillora::lv2 {

class DspInstance : private InstrumentShell {
public:
    // Throws std::runtime_error when the host lacks urid:map, std::bad_alloc
    // when memory runs out. Without work:schedule renames and file commands
    // fail (our UI says so); everything else works.
    DspInstance(double sampleRate, const LV2_Feature* const* features);
    ~DspInstance() override;
    DspInstance(const DspInstance&) = delete;
    DspInstance& operator=(const DspInstance&) = delete;

    void connectPort(std::uint32_t port, void* data);
    void activate();
    void deactivate();
    void run(std::uint32_t frames);

    LV2_Worker_Status work(LV2_Worker_Respond_Function respond, LV2_Worker_Respond_Handle handle,
                           std::uint32_t size, const void* data);
    LV2_Worker_Status workResponse(std::uint32_t size, const void* data);

    LV2_State_Status save(LV2_State_Store_Function store, LV2_State_Handle handle);
    LV2_State_Status restore(LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle);

    // Tests: the instrument behind the ports.
    const Instrument& instrument() const { return core; }

private:
    // InstrumentShell: any thread.
    void displayChanged() override;
    void parametersChanged() override {}

    void takeChoice();
    void applyPorts();
    void readMessages(const LV2_Atom_Sequence& control);
    void playAndRender(const LV2_Atom_Sequence* control, std::uint32_t frames);
    void schedule(const LV2_Atom* message);
    std::array<float, kNumParameters> portValues() const;
    std::array<float, kNumParameters> programValues() const;
    void refuseState(const char* why);

    const Urids urids;
    const LV2_Worker_Schedule* scheduler = nullptr;
    LV2_Log_Logger logger{};
    Instrument core;
    BankWork bankWork;
    PortAgreement agreement;
    Outbox outbox;

    // Ports.
    const LV2_Atom_Sequence* control = nullptr;
    LV2_Atom_Sequence* notify = nullptr;
    float* left = nullptr;
    float* right = nullptr;
    std::array<const float*, kNumParameters> parameters{};

    // Set by displayChanged from any thread: a program was chosen inside the
    // plug-in, so the ports agree anew at the audio thread's next look.
    std::atomic<bool> choiceMade{false};
    // A choice the host made itself (a restore) does not change the state it holds.
    std::atomic<bool> hostChoosing{false};
    std::atomic<bool> stateChanged{false};

    // The block's MIDI, for cutting it at events; audio thread.
    static constexpr std::size_t kMidiPerBlock = 2048; // more in one block are dropped
    std::vector<TimedEvent> midi;
};

} // namespace quillora::lv2
