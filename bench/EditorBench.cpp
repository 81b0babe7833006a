// The editor through the plug-in on the headless back-end: opening the window
// (seven pictures decoded, views built), an idle with nothing changed, one
// knob step under a wheel event (knob and its value box redrawn, only their
// rectangles shown) and a full redraw, which is the reference the others are
// compared with. Checks first that a wheel step shows only those two areas.
#include "RatioReporter.h"
#include "editor/Editor.h"
#include "editor/EditorLayout.h"
#include "gui/CFrame.h"
#include "platform/headless/HeadlessWindow.h"
#include "plugin/Plugin.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace quillora::bench {
namespace {

vst::intptr host(vst::AEffect*, vst::int32 opcode, vst::int32, vst::intptr, void*, float) {
    return opcode == vst::audioMasterVersion ? vst::kVstVersion : 0;
}

struct OpenEditor {
    OpenEditor() : plugin(&host), e(plugin.getAeffect()) {
        e->dispatcher(e, vst::effEditOpen, 0, 0, &parent, 0.0f);
        idle();
    }
    ~OpenEditor() { e->dispatcher(e, vst::effEditClose, 0, 0, nullptr, 0.0f); }
    void idle() { e->dispatcher(e, vst::effEditIdle, 0, 0, nullptr, 0.0f); }
    headless::HeadlessWindow& window() { return *parent.window; }

    Plugin plugin;
    vst::AEffect* e;
    headless::HeadlessParent parent;
};

// Tuning's knob: a wheel turn shows its box, which then stays.
constexpr gui::CPoint kTuningKnob{96, 112};

void wheelStep(OpenEditor& editor, float& direction) {
    editor.window().wheel(kTuningKnob.x, kTuningKnob.y, direction);
    direction = -direction; // back and forth, never stuck at an end
    editor.idle();
}

bool wheelStepShowsOnlyKnobAndBox() {
    OpenEditor editor;
    float direction = 1.0f;
    wheelStep(editor, direction); // the box appears
    editor.window().clearPresented();
    wheelStep(editor, direction);
    const auto& shown = editor.window().presented();
    const KnobPlace& tuning = kKnobPlaces[0];
    return shown.size() == 2 &&
           gui::CRect::fromPlatform(shown[0]).unite(gui::CRect::fromPlatform(shown[1])) ==
               tuning.knob.unite(tuning.tooltip) &&
           gui::CRect::fromPlatform(shown[0]) != gui::CRect::fromPlatform(shown[1]);
}

void open(benchmark::State& state) {
    Plugin plugin(&host);
    vst::AEffect* e = plugin.getAeffect();
    for (auto _ : state) {
        headless::HeadlessParent parent;
        e->dispatcher(e, vst::effEditOpen, 0, 0, &parent, 0.0f);
        state.PauseTiming();
        e->dispatcher(e, vst::effEditClose, 0, 0, nullptr, 0.0f);
        state.ResumeTiming();
    }
}
BENCHMARK(open)->Name("editor/open")->Unit(benchmark::kMicrosecond);

void idleUnchanged(benchmark::State& state) {
    OpenEditor editor;
    for (auto _ : state)
        editor.idle();
}
BENCHMARK(idleUnchanged)->Name("editor/idle-unchanged")->Unit(benchmark::kMicrosecond);

void knobStep(benchmark::State& state) {
    OpenEditor editor;
    float direction = 1.0f;
    wheelStep(editor, direction);
    for (auto _ : state)
        wheelStep(editor, direction);
}
BENCHMARK(knobStep)->Name("editor/wheel-knob-step")->Unit(benchmark::kMicrosecond);

void fullRedraw(benchmark::State& state) {
    OpenEditor editor;
    for (auto _ : state)
        editor.plugin.ownEditor()->getFrame()->redraw();
}
BENCHMARK(fullRedraw)->Name("editor/full-redraw")->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace quillora::bench

int main(int argc, char** argv) {
    const bool onlyTwo = quillora::bench::wheelStepShowsOnlyKnobAndBox();
    std::printf("a wheel step redraws and shows only the knob and its box: %s\n",
                onlyTwo ? "yes" : "NO");
    benchmark::Initialize(&argc, argv);
    quillora::bench::RatioReporter reporter({{"editor/open", "editor/full-redraw"},
                                             {"editor/idle-unchanged", "editor/full-redraw"},
                                             {"editor/wheel-knob-step", "editor/full-redraw"}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return onlyTwo ? 0 : 1;
}
