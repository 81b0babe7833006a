// The instrument's own steps that its render, event and command paths take,
// for a shell whose class offers them to derived classes as overridable
// operations (the VST module's Plugin, with its documented slot order): the
// instrument takes each step through here, and the shell's operation ends in
// the instrument's step of the same name. A shell with no such operations
// gives none, and the instrument takes its own. Owns nothing.
#pragma once

namespace quillora {

class InstrumentSteps {
public:
    virtual ~InstrumentSteps() = default;

    // Audio thread: the coefficients from the current program, first thing of
    // every render call.
    virtual void update() = 0;
    // Audio thread: the engine reset of a selection carried out there (a MIDI
    // program change, or one handed over before an event list).
    virtual void reset() = 0;
    // Any thread, not from inside an audio call: a selection by number
    // (commands, start, a load that read its file) and the program steps.
    virtual void setProgram(int number) = 0;
    virtual void nextProgram() = 0;
    virtual void previousProgram() = 0;
};

// The steps as the operations of the same names of `Target` (the instrument
// itself, or a shell whose operations are overridable).
template <typename Target>
class StepsOf final : public InstrumentSteps {
public:
    explicit StepsOf(Target& target) : target(target) {}
    void update() override { target.update(); }
    void reset() override { target.reset(); }
    void setProgram(int number) override { target.setProgram(number); }
    void nextProgram() override { target.nextProgram(); }
    void previousProgram() override { target.previousProgram(); }

private:
    Target& target;
};

} // namespace quillora
