// The instrument as our editor sees it inside the LV2 UI, which has no access
// to the DSP's instance: a stand-in that mirrors what it is told (values
// through the host's port events, the program with its values, the names, the
// voice count and how file commands ended through our messages) and turns the
// editor's requests into what LV2 carries: control port writes inside
// ui:touch gestures, and our messages for program choice, renames and file
// commands (the dialog runs here, the file work on the DSP's worker). After a
// program chosen inside the plug-in it writes that program's values to the
// ports, so that the host's view agrees with the sound.
//
// Threads: all on the host's UI thread.
#pragma once

#include "core/InstrumentControl.h"
#include "lv2/common/Messages.h"
#include "lv2/common/Urids.h"

#include <lv2/ui/ui.h>

#include <array>
#include <deque>
#include <string>

namespace quillora::lv2 {

struct HostLink {
    LV2UI_Write_Function write = nullptr;
    LV2UI_Controller controller = nullptr;
    const LV2UI_Touch* touch = nullptr; // optional
};

class InstrumentProxy : public InstrumentControl {
public:
    InstrumentProxy(HostLink link, const LV2_URID_Map& map);

    // The host's port events: control ports (protocol 0) and our notify port.
    void portEvent(std::uint32_t port, std::uint32_t size, std::uint32_t protocol,
                   const void* buffer);
    // Our UI opens and closes: the DSP tells it everything, then nothing more.
    void hello();
    void goodbye();

    // InstrumentControl.
    void attach(InstrumentView* view) override { this->view = view; }
    float value(int index) const override;
    int program() const override { return shownProgram; }
    ProgramName programName(int index) const override;
    int activeVoices() const override { return voices; }
    void controlChanged(int tag, float value) override;
    void beginGesture(int tag) override;
    void endGesture(int tag) override;
    // Shows the messages of file commands that failed on the DSP's side.
    void idle() override;

private:
    class FileWork;
    void heard(const Message& m);
    void send();
    void writePort(int parameter, float value);
    void touch(int tag, bool grabbed);
    void changed(ParameterMask parameters);

    HostLink link;
    Urids urids;
    MessageBuffer out;
    InstrumentView* view = nullptr;

    std::array<float, kNumParameters> values{};
    // What the host's ports hold as far as we know; NaN before we know.
    std::array<float, kNumParameters> hostPorts{};
    int shownProgram = 0;
    ProgramNames names{};
    int voices = 0;
    std::deque<std::string> errors; // to show at the next idle
};

} // namespace quillora::lv2
