// The instrument without any plug-in format: the program bank and the current
// program, parameters and the commands of the editor's program controls,
// selection and names, the engine with the requests handed to it, the routing
// of MIDI into it, its render, and the file commands on the bank. A plug-in
// format is a thin shell that turns its host's calls into these and hears
// back through InstrumentShell; an editor in the same process is reached
// only through InstrumentView. Owns the engine state, the requests and the
// bank. Calls engine/ and presets/.
//
// Threads: the audio thread calls the event list and render entries and is
// the engine's only writer. What another thread asks of the engine
// (selection, end of program change, start, stop) is handed over through
// EngineRequests and carried out at the start of the audio thread's next
// call, before its events; the asking side stores program numbers, values,
// names and the sample rate as atomics or in fields the audio thread never
// reads. A rename or file command that arrives from inside an audio call is
// handed to the editor's next idle, since both need the editor's UI thread.
// No thread waits for another.
//
// Selections, resets and the coefficient update go through InstrumentSteps,
// so that a shell whose class offers them as overridable operations keeps
// them on these paths.
#pragma once

#include "core/InstrumentControl.h"
#include "core/InstrumentShell.h"
#include "core/InstrumentSteps.h"
#include "core/ProgramBank.h"
#include "engine/EngineRequests.h"
#include "engine/EngineState.h"

#include "presets/ProgramFiles.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <string_view>
#include <thread>

namespace quillora {

class Instrument {
public:
    // UI thread. May throw std::bad_alloc. Program 0 is current; the engine
    // starts only through start. `steps`: the shell's operations that the
    // paths take, or null for the instrument's own; it must outlive the
    // instrument.
    explicit Instrument(InstrumentShell& shell, InstrumentSteps* steps = nullptr);
    Instrument(const Instrument&) = delete;
    Instrument& operator=(const Instrument&) = delete;

    // ---- programs ----
    // Any thread.
    int program() const { return current.load(std::memory_order_relaxed); }
    const Program& currentProgram() const { return bank[program()]; }
    // Any thread, not from inside an audio call: the number (wrapped) at
    // once, the engine's reset at the audio thread's next call, then
    // displayChanged.
    void setProgram(int number);
    void nextProgram() { setProgram(program() + 1); }
    void previousProgram() { setProgram(program() - 1); }
    // Never the audio thread: renames the current program (first 24 bytes).
    void setProgramName(std::string_view name);
    // Values: either thread; names: never the audio thread.
    ProgramBank& programs() { return bank; }
    const ProgramBank& programs() const { return bank; }

    // ---- parameters and commands: either thread ----
    // Index 0..12 stores the value in the current program; the command tags
    // run their command (decodeCommand); every other index does nothing.
    // Ends with parametersChanged.
    void setParameter(int index, float value);
    // 0 outside 0..12.
    float parameter(int index) const;

    // ---- audio thread ----
    // An event list: begin, each MIDI message in order, end (always, even
    // for an empty list). A program change selects at once; end tells the
    // shell once per selection.
    void beginEventList();
    void midiEvent(std::int32_t deltaFrames, std::uint8_t status, std::uint8_t data1,
                   std::uint8_t data2);
    void endEventList();
    // Null outputs render nothing.
    void render(float* left, float* right, std::int32_t frames);
    void render(double* left, double* right, std::int32_t frames);
    // The engine's own operations on the current program: the steps that a
    // shell's operations end in.
    void update();
    void playNote(int key, int velocity);
    void reset();

    // Any thread: voices sounding now (0 while a reset waits for the audio thread).
    int activeVoices() const;

    // ---- life cycle: UI thread; the engine's part is handed over ----
    // Any thread: stored at once; read by update each block and by start.
    void setSampleRate(float rate);
    float sampleRate() const { return rate.load(std::memory_order_relaxed); }
    // Smoothers for the sample rate, then the current program selected again.
    void start();
    void stop();
    // The end of a host's program change: an engine reset.
    void finishProgramChange();

    // ---- file work with a path: never the audio thread ----
    // What the file commands do once a path is chosen, for a shell whose
    // dialogs run elsewhere (another process's UI). A load that read its file
    // selects again (Load Preset the current program, Load Bank program 0),
    // which resets the engine and calls displayChanged; the caller tells its
    // editor. Programs are 0..98.
    FileReadResult loadPresetFile(int slot, const std::filesystem::path& path);
    FileReadResult loadBankFile(const std::filesystem::path& path);
    bool savePresetFile(int slot, const std::filesystem::path& path) const;
    bool saveBankFile(const std::filesystem::path& path) const;

    // ---- the editor in this process ----
    // During the shell's construction and destruction only; null: none. The
    // rename and file commands need one and do nothing without it.
    void setView(InstrumentView* editorView) { view = editorView; }
    // UI thread, at the editor's idle: a rename, then a file command, that
    // arrived from inside an audio call run now, then parametersChanged.
    void runDeferredCommands();

    // Test hook: runs on the asking thread in the middle of each request that
    // reaches the engine, where a test may hold that side as long as it likes.
    // Set it before other threads use the instrument.
    enum class EngineRequest { selection, start, stop, sampleRate, rename };
    using RequestHook = void (*)(void* context, EngineRequest request);
    void setRequestHook(RequestHook hook, void* context) {
        requestHook = hook;
        requestHookContext = context;
    }

private:
    // current := number (already wrapped), then reset. Audio thread.
    void selectProgram(int number);
    // What other threads asked for since the last call. Audio thread, first
    // thing of each call; a render keeps the notes its event list queued.
    void applyRequests(bool keepQueuedEvents);
    void callRequestHook(EngineRequest request) {
        if (requestHook != nullptr)
            requestHook(requestHookContext, request);
    }
    void renameCommand();
    void renameFromEditor();
    void fileCommand(int entry);
    void runFileCommand(int entry);
    template <typename Sample>
    void renderBlock(Sample* left, Sample* right, std::int32_t frames);

    // Whether the calling thread is inside an event list or a render call.
    bool insideAudioCall() const {
        return audioCallThread.load(std::memory_order_relaxed) == std::this_thread::get_id();
    }

    InstrumentShell& shell;
    // The instrument's own steps, for a shell that gives none.
    StepsOf<Instrument> ownSteps{*this};
    InstrumentSteps& steps;
    InstrumentView* view = nullptr;
    EngineState engine;
    EngineRequests requests;
    ProgramBank bank;
    std::atomic<int> current{0};
    std::atomic<float> rate{44100.0f}; // until the host tells
    // The thread inside an audio call, or no thread; written by that thread.
    std::atomic<std::thread::id> audioCallThread{};
    // Selections of the event list under way; audio thread.
    int listSelections = 0;
    // A rename and a file command (or -1) handed to the UI thread.
    std::atomic<bool> deferredRename{false};
    std::atomic<int> deferredFileCommand{-1};
    RequestHook requestHook = nullptr;
    void* requestHookContext = nullptr;

    static_assert(std::atomic<std::thread::id>::is_always_lock_free);
};

} // namespace quillora
