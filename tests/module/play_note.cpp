// Loads the module at the path given, as a host that found it there would,
// plays A4 on the plain program for half a second and says what sounded: for
// checking an installed copy (the Windows installer's, under Wine). Exit 0
// when the note has its pitch and a level. Only the C interface, through the
// host library.
#include "SignalMeasure.h"
#include "tools/host/ModuleLoader.h"
#include "tools/host/VstEventList.h"

#include <cmath>
#include <cstdio>
#include <vector>

namespace {

vst::intptr host(vst::AEffect*, vst::int32 opcode, vst::int32, vst::intptr, void*, float) {
    return opcode == vst::audioMasterVersion ? vst::kVstVersion : 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: play_note MODULE\n");
        return 2;
    }
    quillora::host::ModuleLoader module(argv[1]);
    vst::AEffect* e = module.loaded() ? module.entry()(&host) : nullptr;
    if (e == nullptr) {
        std::fprintf(stderr, "cannot load %s: %s\n", argv[1],
                     module.loaded() ? "no effect" : module.error().c_str());
        return 1;
    }
    constexpr float kRate = 48000.0f;
    constexpr int kBlock = 512, kBlocks = 47;
    constexpr int kEmptyProgram = 5; // default values: no detune, no modulation
    e->dispatcher(e, vst::effOpen, 0, 0, nullptr, 0.0f);
    e->dispatcher(e, vst::effSetProgram, 0, kEmptyProgram, nullptr, 0.0f);
    e->dispatcher(e, vst::effSetSampleRate, 0, 0, nullptr, kRate);
    e->dispatcher(e, vst::effSetBlockSize, 0, kBlock, nullptr, 0.0f);
    e->dispatcher(e, vst::effMainsChanged, 0, 1, nullptr, 0.0f);
    quillora::host::VstEventList note;
    note.addMidi(0, 0x90, 69, 100);
    e->dispatcher(e, vst::effProcessEvents, 0, 0, note.events(), 0.0f);
    std::vector<float> left(kBlock * kBlocks), right(kBlock * kBlocks);
    for (int b = 0; b < kBlocks; ++b) {
        float* outputs[] = {left.data() + b * kBlock, right.data() + b * kBlock};
        e->processReplacing(e, nullptr, outputs, kBlock);
    }
    e->dispatcher(e, vst::effMainsChanged, 0, 0, nullptr, 0.0f);
    e->dispatcher(e, vst::effClose, 0, 0, nullptr, 0.0f);

    using namespace quillora::test;
    const double hz = pitch(left, 4800, left.size(), kRate, 60.0, 1500.0);
    const double level = rms(left, 4800, left.size());
    std::printf("%s: A4 sounds at %.1f Hz, RMS %.1f dBFS\n", argv[1], hz,
                20.0 * std::log10(level + 1e-30));
    return std::fabs(hz - 440.0) < 4.4 && level > 1e-3 ? 0 : 1;
}
