// What the instrument tells the plug-in format around it. Each shell
// implements it and translates: the VST module asks its host to read the
// program and its names again and pushes the values to its editor.
#pragma once

namespace quillora {

class InstrumentShell {
public:
    virtual ~InstrumentShell() = default;

    // The current program was selected or renamed from inside the instrument
    // (a command, a MIDI program change, a load): the host should read the
    // program and its names again. Any thread, the audio thread included (at
    // the end of an event list); once per selection.
    virtual void displayChanged() = 0;

    // Every parameter change and command ends here, and so does a command
    // that was handed to the UI thread: the current program's values may
    // have changed. The thread of the change; keep it lock-free.
    virtual void parametersChanged() = 0;
};

} // namespace quillora
