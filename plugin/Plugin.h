// The instrument as a VST 2 host sees it: identity and capabilities, the
// answers to host requests, and the translation of parameters, programs,
// event lists, render calls and the life-cycle hooks into the format-free
// Instrument, which owns the sound, the bank and the commands. Owns the
// instrument, its editor and the editor's link to it. Calls core/, the vst/
// layer and the editor's construction.
//
// Threads: as the instrument's (core/Instrument.h): the audio thread calls
// processEvents and the render entries; what another thread asks of the
// engine is handed over and carried out at the audio thread's next call. No
// thread waits for another.
#pragma once

#include "core/CommandTags.h"
#include "core/Instrument.h"
#include "plugin/PluginBase.h"
#include "plugin/PluginEditorControl.h"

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
    // program change selects inside the instrument instead).
    void setProgram(vst::int32 number) override;
    // Any thread.
    vst::int32 getProgram() override { return instrument.program(); }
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
    // The instrument's render, selection and command paths call reset,
    // update, nextProgram, previousProgram and setProgram through these, so
    // that a derived class's overrides are the ones that run.
    virtual void reset();
    virtual void nextProgram();
    virtual void previousProgram();
    virtual void update();
    virtual void playNote(vst::int32 key, vst::int32 velocity);
    virtual vst::int32 getActiveVoices();

    // The format-free instrument inside. Values: either thread; names: never
    // the audio thread.
    Instrument& core() { return instrument; }
    ProgramBank& programs() { return instrument.programs(); }
    // Either thread.
    const Program& currentProgram() const { return instrument.currentProgram(); }
    // The plug-in's own editor (getEditor may name another in tests). UI thread.
    Editor* ownEditor() const { return ownedEditor.get(); }

    // Test hook of the instrument (core/Instrument.h).
    using EngineRequest = Instrument::EngineRequest;
    void setRequestHook(Instrument::RequestHook hook, void* context) {
        instrument.setRequestHook(hook, context);
    }

private:
    // What the instrument tells the host and the editor.
    class Notifications : public InstrumentShell {
    public:
        explicit Notifications(Plugin& plugin) : plugin(plugin) {}
        void displayChanged() override { plugin.updateDisplay(); }
        void parametersChanged() override { plugin.pushToEditor(); }

    private:
        Plugin& plugin;
    };

    // The thirteen values of the current program to the editor, after every
    // parameter change. The thread of the change.
    void pushToEditor();

    Notifications notifications{*this};
    // The instrument's steps, as Plugin's operations.
    StepsOf<Plugin> operations{*this};
    Instrument instrument{notifications, &operations};
    PluginEditorControl editorControl{*this};
    std::unique_ptr<Editor> ownedEditor;
};

} // namespace quillora
