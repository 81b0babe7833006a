// The module's editor through its X11 back-end, as a host meets it: open in a
// host window, an idle call with nothing changed, one knob step under a real
// wheel event (the idle that reads it, redraws knob and value box and blits
// them), and a full redraw (the about picture shown or taken away). Wall-clock
// times of the plug-in's side only: the input is made and delivered to its
// connection before each timed call. Needs a display (the windowing stage
// runs it on its Xvfb).
#include "tools/host/ModuleLoader.h"
#include "vst/VstAbi.h"

#include <benchmark/benchmark.h>

// Xlib after the rest: its macros (None, Bool) break other headers.
#include "platform/X11Host.h"

#include <chrono>
#include <cstdlib>
#include <memory>
#include <stdexcept>

namespace {

using Clock = std::chrono::steady_clock;

// Automation notifications heard for the about picture's tag.
int aboutNotifications = 0;

vst::intptr callback(vst::AEffect*, vst::int32 opcode, vst::int32 index, vst::intptr, void*,
                     float) {
    if (opcode == vst::audioMasterAutomate && index == 101)
        ++aboutNotifications;
    return opcode == vst::audioMasterVersion ? vst::kVstVersion : 0;
}

const quillora::host::ModuleLoader& module() {
    static quillora::host::ModuleLoader loader(QUILLORA_MODULE_PATH);
    return loader;
}

// One host window for every case: Xvfb refuses some connections made right
// after others closed.
::test::X11Host& sharedHost() {
    static ::test::X11Host host(856 + 40, 328 + 200);
    return host;
}

// One instance of the module, its editor opened in the shared host window.
class Instance {
public:
    Instance() : host_(sharedHost()) {
        if (!module().loaded())
            throw std::runtime_error(module().error());
        effect_ = module().entry()(&callback);
        if (!effect_)
            throw std::runtime_error("the entry function returned null");
        dispatch(vst::effOpen);
    }
    ~Instance() {
        close();
        dispatch(vst::effClose);
    }
    vst::intptr dispatch(vst::int32 opcode, vst::intptr value = 0, void* ptr = nullptr) {
        return effect_->dispatcher(effect_, opcode, 0, value, ptr, 0.0f);
    }
    bool open() {
        const bool ok = dispatch(vst::effEditOpen, 0, host_.parent()) == 1;
        open_ = ok;
        if (ok) {
            Window root = 0, parent = 0, *children = nullptr;
            unsigned count = 0;
            XQueryTree(host_.display(), reinterpret_cast<std::uintptr_t>(host_.parent()), &root,
                       &parent, &children, &count);
            editor_ = count ? children[0] : 0;
            if (children)
                XFree(children);
        }
        return ok;
    }
    void close() {
        if (open_)
            dispatch(vst::effEditClose);
        open_ = false;
    }
    void idle() { dispatch(vst::effEditIdle); }
    // Lets everything the server has for the editor arrive and be handled.
    void settle() {
        ::test::pumpUntil([&] { idle(); }, [] { return false; }, 100);
    }
    float parameter(int index) { return effect_->getParameter(effect_, index); }
    ::test::X11Host& host() { return host_; }
    Window editor() const { return editor_; }

private:
    ::test::X11Host& host_;
    vst::AEffect* effect_ = nullptr;
    Window editor_ = 0;
    bool open_ = false;
};

bool haveDisplay(benchmark::State& state) {
    if (std::getenv("DISPLAY"))
        return true;
    state.SkipWithError("needs an X display");
    return false;
}

template <typename F>
double seconds(F&& f) {
    const auto start = Clock::now();
    f();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// An instance with its editor open and settled, or null (the case is then skipped).
std::unique_ptr<Instance> openInstance(benchmark::State& state) {
    if (!haveDisplay(state))
        return nullptr;
    auto instance = std::make_unique<Instance>();
    if (!instance->open()) {
        state.SkipWithError("effEditOpen failed");
        return nullptr;
    }
    instance->settle();
    return instance;
}

// The time of the idle calls until `changed` holds: the first that finds the
// input is the one that handles it. Negative when nothing changed.
template <typename Changed>
double idleUntil(Instance& instance, Changed&& changed) {
    double elapsed = 0;
    for (int tries = 0; tries < 1000 && !changed(); ++tries)
        elapsed += seconds([&] { instance.idle(); });
    return changed() ? elapsed : -1.0;
}

// Open alone (argument 0), or open with the first idle that draws (argument 1).
void BM_EditorOpen(benchmark::State& state) {
    std::unique_ptr<Instance> instance = openInstance(state);
    if (!instance)
        return;
    instance->close();
    for (auto _ : state) {
        bool ok = false;
        state.SetIterationTime(seconds([&] {
            ok = instance->open();
            if (state.range(0))
                instance->idle();
        }));
        if (!ok) {
            state.SkipWithError("effEditOpen failed");
            return;
        }
        instance->close();
    }
}
BENCHMARK(BM_EditorOpen)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_EditorIdleNothingChanged(benchmark::State& state) {
    std::unique_ptr<Instance> instance = openInstance(state);
    if (!instance)
        return;
    for (auto _ : state)
        instance->idle();
}
BENCHMARK(BM_EditorIdleNothingChanged)->Unit(benchmark::kMicrosecond);

// Wheel notches over the Volume knob, down and up in turn so the value stays
// inside its range.
void BM_EditorKnobStepUnderWheel(benchmark::State& state) {
    std::unique_ptr<Instance> instance = openInstance(state);
    if (!instance)
        return;
    ::test::X11Host& host = instance->host();
    host.moveTo(instance->editor(), 760, 232);
    instance->settle();
    bool down = true;
    for (auto _ : state) {
        const float before = instance->parameter(12);
        host.button(down ? 5 : 4, true);
        host.button(down ? 5 : 4, false);
        down = !down;
        const double elapsed =
            idleUntil(*instance, [&] { return instance->parameter(12) != before; });
        if (elapsed < 0) {
            state.SkipWithError("the wheel did not reach the knob");
            return;
        }
        state.SetIterationTime(elapsed);
    }
}
BENCHMARK(BM_EditorKnobStepUnderWheel)->UseManualTime()->Unit(benchmark::kMicrosecond);

// A click on the title shows the about picture over the whole window, a
// click elsewhere on it takes it away: each is a redraw and blit of the whole
// frame.
void BM_EditorFullRedraw(benchmark::State& state) {
    std::unique_ptr<Instance> instance = openInstance(state);
    if (!instance)
        return;
    ::test::X11Host& host = instance->host();
    bool showing = false;
    for (auto _ : state) {
        // Apart from each other, so that no two clicks make a double click.
        host.moveTo(instance->editor(), showing ? 600 : 400, showing ? 200 : 68);
        host.button(1, true);
        host.button(1, false);
        showing = !showing;
        const int before = aboutNotifications;
        const double elapsed = idleUntil(*instance, [&] { return aboutNotifications != before; });
        if (elapsed < 0) {
            state.SkipWithError("the click did not reach the title");
            return;
        }
        state.SetIterationTime(elapsed);
    }
}
BENCHMARK(BM_EditorFullRedraw)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
