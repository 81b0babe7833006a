// Our LV2 UI embedded by a stand-in host as real hosts embed an X11 UI,
// through suil (Debian's libsuil), in a window of its own on a display of the
// test's own: the host relays between the UI and the DSP (run through our
// lilv host) and records the UI's port writes and touch gestures. XTest
// gestures go to the window and to the VST module's editor on the headless
// back-end alike; the window read back must equal that render. Built here,
// run by scripts/test.d/45-lv2.sh under Xvfb.
// GoogleTest and our headers before Xlib: its macros (None, Bool) break them.
#include "Lv2TestHost.h"
#include "module/HeadlessEditor.h"

#include "core/ProgramBank.h"

#include <gtest/gtest.h>

#include "platform/X11Host.h"

#include <lv2/ui/ui.h>
#include <suil/suil.h>

#include <cstdlib>
#include <dlfcn.h>
#include <optional>
#include <utility>

namespace quillora::test {
namespace {

constexpr int kWidth = 856, kHeight = 328;
struct Point {
    int x, y;
};
constexpr Point kVolumeKnob{760, 232}, kNextButton{380, 120};

struct Touch {
    std::uint32_t port;
    bool grabbed;
    bool operator==(const Touch&) const = default;
};

// The host: suil, our lilv host for the DSP, a window for the UI.
class SuilStandIn {
public:
    explicit SuilStandIn(Lv2Instance& dsp) : dsp(dsp), window(kWidth + 40, kHeight + 40) {
        suil = suil_host_new(&SuilStandIn::write, &SuilStandIn::portIndex, nullptr, nullptr);
        suil_host_set_touch_func(suil, &SuilStandIn::touch);
        parentFeature = {LV2_UI__parent, window.parent()};
        mapFeature = {LV2_URID__map, Lv2World::get().urids().map()};
        const LV2_Feature* features[] = {&mapFeature, &parentFeature, nullptr};
        ui = suil_instance_new(suil, this, LV2_UI__X11UI, lv2::kPluginUri, lv2::kUiUri,
                               LV2_UI__X11UI, QUILLORA_LV2_BUNDLE "/",
                               QUILLORA_LV2_BUNDLE "/Quillora-ui.so", features);
        if (ui == nullptr)
            throw std::runtime_error("suil made no UI instance");
        idleInterface = static_cast<const LV2UI_Idle_Interface*>(
            suil_instance_extension_data(ui, LV2_UI__idleInterface));
        editor =
            static_cast<Window>(reinterpret_cast<std::uintptr_t>(suil_instance_get_widget(ui)));
        // Hosts tell a new UI every control port's value.
        for (int i = 0; i < kNumParameters; ++i)
            portToUi(i);
    }
    ~SuilStandIn() {
        suil_instance_free(ui);
        suil_host_free(suil);
    }

    // One round of the host's loop: a block of the DSP, what it said and
    // what changed on the ports to the UI, then the UI's idle.
    void cycle() {
        dsp.run(256);
        for (const std::vector<std::uint8_t>& atom : dsp.notifyAtoms())
            suil_instance_port_event(ui, lv2::kNotifyPort, static_cast<std::uint32_t>(atom.size()),
                                     dsp.urids().atomEventTransfer, atom.data());
        for (int i = 0; i < kNumParameters; ++i)
            if (dsp.port(i) != shown[static_cast<std::size_t>(i)])
                portToUi(i);
        idleInterface->idle(suil_instance_get_handle(ui));
    }
    void settle(int milliseconds = 80) {
        ::test::pumpUntil([&] { cycle(); }, [] { return false; }, milliseconds);
    }

    ::test::X11Host& host() { return window; }
    Window editorWindow() const { return editor; }
    std::vector<Touch> touches;
    int portWrites = 0;

private:
    void portToUi(int i) {
        shown[static_cast<std::size_t>(i)] = dsp.port(i);
        suil_instance_port_event(ui, static_cast<std::uint32_t>(lv2::kFirstParameterPort + i),
                                 sizeof(float), 0, &shown[static_cast<std::size_t>(i)]);
    }
    static void write(SuilController c, std::uint32_t port, std::uint32_t size,
                      std::uint32_t protocol, const void* buffer) {
        auto* self = static_cast<SuilStandIn*>(c);
        const int p = static_cast<int>(port);
        if (protocol == 0 && lv2::isParameterPort(p) && size == sizeof(float)) {
            std::memcpy(&self->dsp.port(p - lv2::kFirstParameterPort), buffer, sizeof(float));
            ++self->portWrites;
        } else if (p == lv2::kControlPort && protocol == self->dsp.urids().atomEventTransfer) {
            self->dsp.sendRaw(static_cast<const LV2_Atom*>(buffer));
        }
    }
    static std::uint32_t portIndex(SuilController, const char*) { return LV2UI_INVALID_PORT_INDEX; }
    static void touch(SuilController c, std::uint32_t port, bool grabbed) {
        static_cast<SuilStandIn*>(c)->touches.push_back({port, grabbed});
    }

    Lv2Instance& dsp;
    ::test::X11Host window;
    SuilHost* suil = nullptr;
    SuilInstance* ui = nullptr;
    const LV2UI_Idle_Interface* idleInterface = nullptr;
    LV2_Feature parentFeature{}, mapFeature{};
    Window editor = 0;
    std::array<float, kNumParameters> shown{};
};

class Lv2UiX11Test : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "needs an X display";
        host.emplace(dsp);
        reference.open();
        host->settle(200);
    }
    void TearDown() override {
        host.reset();
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }

    // The same gesture to the window and to the reference.
    void press(Point p) {
        host->host().moveTo(host->editorWindow(), p.x, p.y);
        host->host().button(1, true);
        host->settle();
        reference.press(p.x, p.y, gui::kLButton);
    }
    void moveTo(Point p) {
        host->host().moveTo(host->editorWindow(), p.x, p.y);
        host->settle();
        reference.moveTo(p.x, p.y, gui::kLButton);
    }
    void release(Point p) {
        host->host().button(1, false);
        host->settle();
        reference.release(p.x, p.y, gui::kLButton);
    }
    // Asked again for up to two seconds while they differ: the DSP's answer
    // and the window's drawing come a few rounds later.
    int differingPixels() {
        reference.idle();
        int differing = 0;
        for (int attempt = 0; attempt < 20; ++attempt) {
            host->settle(100);
            differing = reference.differingPixels(
                host->host().readBack(host->editorWindow(), kWidth, kHeight));
            if (differing == 0)
                break;
        }
        return differing;
    }
    void screenshot(const char* name) {
        if (const char* dir = std::getenv("QUILLORA_SHOT_DIR")) {
            const std::string command = "import -window " + std::to_string(host->editorWindow()) +
                                        " " + dir + "/lv2-" + name + ".png";
            EXPECT_EQ(std::system(command.c_str()), 0);
        }
    }

    Lv2Instance dsp;
    HeadlessEditor reference;
    std::optional<SuilStandIn> host;
};

TEST_F(Lv2UiX11Test, OpensInTheHostsWindowShowingTheVstEditorsHeadlessRender) {
    EXPECT_EQ(differingPixels(), 0);
    screenshot("editor-at-rest");
    EXPECT_TRUE(host->touches.empty());
}

TEST_F(Lv2UiX11Test, AKnobDragChangesThePortTheHostSeesWithinATouchGesture) {
    const float before = dsp.port(12);
    press(kVolumeKnob);
    for (int step = 1; step <= 6; ++step)
        moveTo({kVolumeKnob.x, kVolumeKnob.y + 6 * step});
    EXPECT_EQ(differingPixels(), 0) << "during the drag";
    screenshot("editor-drag");
    release({kVolumeKnob.x, kVolumeKnob.y + 36});
    EXPECT_EQ(differingPixels(), 0) << "after the release";

    const std::uint32_t volumePort = lv2::kFirstParameterPort + 12;
    ASSERT_EQ(host->touches.size(), 2u);
    EXPECT_EQ(host->touches.front(), (Touch{volumePort, true}));
    EXPECT_EQ(host->touches.back(), (Touch{volumePort, false}));
    EXPECT_GT(host->portWrites, 0);
    EXPECT_LT(dsp.port(12), before);
    EXPECT_EQ(dsp.port(12), reference.plugin().getParameter(12)) << "the VST editor's value";
}

TEST_F(Lv2UiX11Test, TheNextButtonChoosesTheProgramAndTheHostsPortsFollowIt) {
    press(kNextButton);
    release(kNextButton);
    EXPECT_EQ(differingPixels(), 0);
    screenshot("editor-next-program");
    const ProgramBank factory;
    for (int i = 0; i < kNumParameters; ++i)
        EXPECT_EQ(dsp.port(i), factory[1].value(i)) << "port of parameter " << i;
    EXPECT_TRUE(host->touches.empty()) << "no gesture for the ports' new values";
}

TEST_F(Lv2UiX11Test, APortTheHostMovesTurnsTheKnob) {
    dsp.port(8) = 0.9f;
    reference.plugin().setParameter(8, 0.9f);
    EXPECT_EQ(differingPixels(), 0);
}

// ---- for hosts that show our UI instead of embedding it

// The top-level windows named "Quillora" on the display.
std::vector<Window> ownWindows(Display* d) {
    std::vector<Window> found;
    for (const Window child : ::test::childrenOf(d, DefaultRootWindow(d))) {
        char* name = nullptr;
        if (XFetchName(d, child, &name) && name != nullptr) {
            if (std::string(name) == "Quillora")
                found.push_back(child);
            XFree(name);
        }
    }
    return found;
}

// Our UI binary loaded as a host that shows rather than embeds loads it,
// with no parent feature; its show and idle interfaces.
class ShownUi : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "needs an X display";
        binary = dlopen(QUILLORA_LV2_BUNDLE "/Quillora-ui.so", RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(binary, nullptr) << dlerror();
        entry = reinterpret_cast<const LV2UI_Descriptor* (*)(std::uint32_t)>(
            dlsym(binary, "lv2ui_descriptor"));
        ASSERT_NE(entry, nullptr);
        descriptor = entry(0);
        ASSERT_NE(descriptor, nullptr);
        show = static_cast<const LV2UI_Show_Interface*>(
            descriptor->extension_data(LV2_UI__showInterface));
        idle = static_cast<const LV2UI_Idle_Interface*>(
            descriptor->extension_data(LV2_UI__idleInterface));
        ASSERT_NE(show, nullptr);
        ASSERT_NE(idle, nullptr);
        const LV2_Feature* features[] = {&mapFeature, nullptr};
        ui = descriptor->instantiate(
            descriptor, lv2::kPluginUri, QUILLORA_LV2_BUNDLE "/",
            [](LV2UI_Controller c, std::uint32_t, std::uint32_t, std::uint32_t, const void*) {
                ++*static_cast<int*>(c);
            },
            &writes, &widget, features);
        ASSERT_NE(ui, nullptr);
    }
    void TearDown() override {
        if (ui != nullptr)
            descriptor->cleanup(ui);
        if (binary != nullptr)
            dlclose(binary);
    }

    void* binary = nullptr;
    const LV2UI_Descriptor* (*entry)(std::uint32_t) = nullptr;
    const LV2UI_Descriptor* descriptor = nullptr;
    const LV2UI_Show_Interface* show = nullptr;
    const LV2UI_Idle_Interface* idle = nullptr;
    LV2_Feature mapFeature{LV2_URID__map, Lv2World::get().urids().map()};
    LV2UI_Handle ui = nullptr;
    LV2UI_Widget widget = reinterpret_cast<LV2UI_Widget>(1);
    int writes = 0;
};

TEST_F(ShownUi, ShowsItsOwnWindowWithoutAParentAndSaysWhenTheUserClosedIt) {
    EXPECT_EQ(entry(1), nullptr);
    EXPECT_EQ(widget, nullptr) << "nothing to embed";
    EXPECT_EQ(writes, 1) << "its hello to the DSP";

    ::test::X11Input x;
    EXPECT_TRUE(ownWindows(x.display()).empty());
    ASSERT_EQ(show->show(ui), 0);
    EXPECT_EQ(idle->idle(ui), 0);
    const std::vector<Window> shown = ownWindows(x.display());
    ASSERT_EQ(shown.size(), 1u);
    XWindowAttributes a{};
    XGetWindowAttributes(x.display(), shown[0], &a);
    EXPECT_EQ(a.width, kWidth);
    EXPECT_EQ(a.height, kHeight);

    // The window manager's close, as the user's click on its button sends it.
    XEvent close{};
    close.xclient.type = ClientMessage;
    close.xclient.window = shown[0];
    close.xclient.message_type = XInternAtom(x.display(), "WM_PROTOCOLS", False);
    close.xclient.format = 32;
    close.xclient.data.l[0] =
        static_cast<long>(XInternAtom(x.display(), "WM_DELETE_WINDOW", False));
    XSendEvent(x.display(), shown[0], False, NoEventMask, &close);
    XSync(x.display(), False);
    EXPECT_TRUE(::test::pumpUntil([] {}, [&] { return idle->idle(ui) != 0; }, 2000));
    EXPECT_EQ(show->hide(ui), 0);
    XSync(x.display(), False);
    EXPECT_TRUE(ownWindows(x.display()).empty());
    // Shown again, as hosts may.
    ASSERT_EQ(show->show(ui), 0);
    EXPECT_EQ(ownWindows(x.display()).size(), 1u);
    descriptor->cleanup(std::exchange(ui, nullptr));
    XSync(x.display(), False);
    EXPECT_TRUE(ownWindows(x.display()).empty());
}

// Another client destroys the window (xdotool windowclose, a window manager
// killing it): the UI says it was closed, and hiding it and showing it again
// touch nothing that is gone, so no X error reaches the process-wide
// handler, which would end the host.
TEST_F(ShownUi, AWindowDestroyedBehindItsBackClosesTheUiAndEndsNoHost) {
    ::test::X11Input x;
    ASSERT_EQ(show->show(ui), 0);
    EXPECT_EQ(idle->idle(ui), 0);
    const std::vector<Window> shown = ownWindows(x.display());
    ASSERT_EQ(shown.size(), 1u);
    XDestroyWindow(x.display(), shown[0]);
    XSync(x.display(), False);
    EXPECT_TRUE(::test::pumpUntil([] {}, [&] { return idle->idle(ui) != 0; }, 2000));
    EXPECT_EQ(show->hide(ui), 0);
    ASSERT_EQ(show->show(ui), 0);
    EXPECT_EQ(idle->idle(ui), 0);
    EXPECT_EQ(ownWindows(x.display()).size(), 1u);
}

} // namespace
} // namespace quillora::test
