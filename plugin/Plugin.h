// The instrument as the host sees it: identity and capabilities, the answers
// to host requests, parameters and command parameters, program selection and
// names, and the routing of events and render calls into the engine. Owns the
// engine state, the requests handed to it, the program bank and the editor.
// Calls engine/, plugin/, the vst/ layer and the editor's commands (rename
// text, file commands).
//
// Threads: the audio thread calls processEvents and the render entries and is
// the engine's only writer. What another thread asks of the engine
// (selection, end of program change, start, stop) is handed over through
// EngineRequests and carried out at the start of the audio thread's next
// call, before its events; the asking side stores program numbers, values,
// names and the sample rate as atomics or in fields the audio thread never
// reads. No thread waits for another.
#pragma once

#include "engine/EngineRequests.h"
#include "engine/EngineState.h"
#include "plugin/CommandTags.h"
#include "plugin/PluginBase.h"
#include "core/ProgramBank.h"

#include <memory>

namespace quillora {

class Editor;

inline constexpr vst::int32 kUniqueId = 0x2D535E33; // '-', 'S', '^', '3'
inline constexpr vst::int32 kVendorVersion = 1200;

class Plugin : public PluginBase {
public:
    // UI thread. May throw std::bad_alloc; the entry function turns that into null.
    explicit Plugin(vst::HostCallback audioMaster);
    // UI thread, at effClose, when the host renders no more.
    ~Plugin() override;

    // Any thread, not from inside processEvents or a render call: the number
    // at once, the engine's reset at the audio thread's next call (a MIDI
    // program change selects through selectProgram instead).
    void setProgram(vst::int32 number) override;
    // Names: UI thread, never the audio thread.
    void setProgramName(const char* name) override;
    void getProgramName(char* name) override;
    bool getProgramNameIndexed(vst::int32 category, vst::int32 index, char* text) override;

    // Parameters and commands: either thread.
    void setParameter(vst::int32 index, float value) override;
    float getParameter(vst::int32 index) override;
    void getParameterLabel(vst::int32 index, char* label) override;
    void getParameterDisplay(vst::int32 index, char* text) override;
    void getParameterName(vst::int32 index, char* text) override;
    bool canParameterBeAutomated(vst::int32 index) override;

    // Audio thread.
    vst::int32 processEvents(vst::VstEvents* events) override;
    void processReplacing(float** inputs, float** outputs, vst::int32 frames) override;
    void processDoubleReplacing(double** inputs, double** outputs, vst::int32 frames) override;

    // Identity and capabilities: any thread.
    bool getOutputProperties(vst::int32 index, vst::VstPinProperties* properties) override;
    bool getEffectName(char* name) override;
    bool getVendorString(char* text) override;
    bool getProductString(char* text) override;
    vst::int32 getVendorVersion() override { return kVendorVersion; }
    vst::intptr canDo(const char* text) override;
    bool getSpeakerArrangement(void** input, void** output) override;

    // Stored at once; the engine's update reads it each block and the next
    // start gives it to the smoothers. Any thread.
    void setSampleRate(float rate) override;

    // Hooks of PluginBase: UI thread; the engine's part is handed over.
    void start() override;
    void stop() override;
    bool finishProgramChange() override;

    // Plugin's own operations, in this slot order. reset, update, playNote:
    // audio thread.
    // getActiveVoices: any thread. nextProgram, previousProgram: as setProgram.
    virtual void reset();
    virtual void nextProgram();
    virtual void previousProgram();
    virtual void update();
    virtual void playNote(vst::int32 key, vst::int32 velocity);
    virtual vst::int32 getActiveVoices();

    // Values: either thread; names: never the audio thread.
    ProgramBank& programs() { return bank; }
    // Either thread.
    const Program& currentProgram() const {
        return bank[curProgram.load(std::memory_order_relaxed)];
    }
    // Read only while nothing renders.
    const EngineState& engineState() const { return engine; }
    // The plug-in's own editor (getEditor may name another in tests). UI thread.
    Editor* ownEditor() const { return ownedEditor.get(); }

    // Test hook: runs on the asking thread in the middle of each request that
    // reaches the engine, where a test may hold that side as long as it likes.
    // Set it before other threads use the plug-in.
    enum class EngineRequest { selection, start, stop, sampleRate, rename };
    using RequestHook = void (*)(void* context, EngineRequest request);
    void setRequestHook(RequestHook hook, void* context) {
        requestHook = hook;
        requestHookContext = context;
    }

private:
    // curProgram := number (already wrapped), then reset. Audio thread.
    void selectProgram(vst::int32 number);
    // What other threads asked for since the last call. Audio thread, first
    // thing of each call; a render keeps the notes its event list queued.
    void applyRequests(bool keepQueuedEvents);
    void callRequestHook(EngineRequest request) {
        if (requestHook != nullptr)
            requestHook(requestHookContext, request);
    }
    void runCommand(vst::int32 index, float value);
    void runMenuCommand(float value);
    void renameFromEditor();
    bool runFileCommand(int entry);
    void pushToEditor();
    template <typename Sample>
    void render(Sample** outputs, vst::int32 frames);

    EngineState engine;
    EngineRequests requests;
    RequestHook requestHook = nullptr;
    void* requestHookContext = nullptr;
    ProgramBank bank;
    std::unique_ptr<Editor> ownedEditor;
};

} // namespace quillora
