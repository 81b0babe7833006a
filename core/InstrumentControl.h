// The editor's whole view of the instrument, in two small interfaces, so that
// one editor runs over every plug-in format:
// - InstrumentControl: what the editor reads and asks. Each shell implements
//   it: the VST module over its in-process instrument, an out-of-process UI as
//   a proxy that mirrors what the DSP side sends and turns requests into
//   messages. Nothing here hands out a reference into the instrument's state:
//   reads answer copies, and texts are pure functions of values
//   (core/ParameterText.h), so a proxy computes them itself.
// - InstrumentView: what the instrument (or a proxy) may ask of the editor
//   attached to it: that values changed, the name field's text, the file
//   dialogs and their owner window.
// Owns nothing; may include engine/Limits.h and presets/FileDialogs.h only.
#pragma once

#include "engine/Limits.h"
#include "presets/FileDialogs.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace quillora {

// A program name with its terminator, by value.
using ProgramName = std::array<char, kProgramNameBytes + 1>;

// One bit per parameter: bit i stands for parameter i.
using ParameterMask = std::uint32_t;
inline constexpr ParameterMask kAllParameters = (ParameterMask{1} << kNumParameters) - 1;

class InstrumentView {
public:
    virtual ~InstrumentView() = default;

    // Any thread, including the audio thread and a proxy's message thread:
    // marks the parameters whose values changed. Takes no lock, allocates
    // nothing, touches no control; the editor reads the values back through
    // InstrumentControl::value at its next idle.
    virtual void valuesChanged(ParameterMask parameters) = 0;

    // UI thread. The text of the open editor's program-name field (the rename
    // command reads it); nothing while the window is closed.
    virtual std::optional<std::string> programNameText() const = 0;

    // UI thread. The dialogs of the file commands and the native window that
    // owns them (null while the editor's window is closed: the dialogs then
    // have no owner).
    virtual FileDialogs& fileDialogs() = 0;
    virtual NativeOwner dialogOwner() const = 0;
};

class InstrumentControl {
public:
    virtual ~InstrumentControl() = default;

    // UI thread. The editor attaches itself once it is built and detaches
    // (null) before it goes; the view must outlive the attachment.
    virtual void attach(InstrumentView* view) = 0;

    // ---- reads: UI thread, copies only ----
    // Value 0..1 (stored unclamped) of parameter 0..12 of the current program.
    virtual float value(int index) const = 0;
    // Current program number 0..98.
    virtual int program() const = 0;
    // Name of program 0..98.
    virtual ProgramName programName(int index) const = 0;
    // Voices sounding now, 0..32; may lag the audio thread.
    virtual int activeVoices() const = 0;

    // ---- requests: UI thread ----
    // A control reports a user change: tags 0..12 set a parameter, the command
    // tags of core/CommandTags.h rename (102: the text comes from
    // InstrumentView::programNameText), step (103, 104) or run a menu entry
    // (105: file command or program selection), and 101 (the about picture)
    // does nothing but reach the host. decodeCommand (core/Commands.h) gives
    // a proxy the same reading of a command as the instrument's own. The
    // shell tells its host as for any user change (VST: automation).
    virtual void controlChanged(int tag, float value) = 0;
    // Start and end of a user gesture on the control with this tag.
    virtual void beginGesture(int tag) = 0;
    virtual void endGesture(int tag) = 0;

    // UI thread, at the start of every editor idle, whether or not the window
    // is open: runs what was handed to the UI thread (a rename or file
    // command that arrived on the audio thread); a proxy shows what its
    // messages reported (a failed file command).
    // May show modal dialogs; the host may close the editor meanwhile.
    virtual void idle() = 0;
};

} // namespace quillora
