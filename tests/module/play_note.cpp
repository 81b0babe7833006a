// Loads the module at the path given, as a host that found it there would,
// plays A4 on the plain program for half a second and says what sounded: for
// checking an installed copy (the Windows installer's, under Wine). Exit 0
// when the note has its pitch and a level.
#include "PluginInstance.h"
#include "SignalMeasure.h"

#include <cmath>
#include <cstdio>

int main(int argc, char** argv) {
    using namespace quillora::test;
    if (argc != 2) {
        std::fprintf(stderr, "usage: play_note MODULE\n");
        return 2;
    }
    quillora::host::ModuleLoader module(argv[1]);
    if (!module.loaded()) {
        std::fprintf(stderr, "cannot load %s: %s\n", argv[1], module.error().c_str());
        return 1;
    }
    constexpr double kRate = 48000.0;
    constexpr int kEmptyProgram = 5; // default values: no detune, no modulation
    PluginInstance plugin(module.entry(), "Quillora installer check");
    plugin.dispatch(vst::effSetProgram, 0, kEmptyProgram);
    plugin.start(static_cast<float>(kRate), 512);
    plugin.note(0, 69, 100);
    const Stereo out = plugin.render(24000);
    const double hz = pitch(out.left, 4800, 24000, kRate, 60.0, 1500.0);
    const double level = rms(out.left, 4800, 24000);
    std::printf("%s: A4 sounds at %.1f Hz, RMS %.1f dBFS\n", argv[1], hz,
                20.0 * std::log10(level + 1e-30));
    return std::fabs(hz - 440.0) < 4.4 && level > 1e-3 ? 0 : 1;
}
