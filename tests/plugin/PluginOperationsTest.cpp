// Plugin's own operations are what its render, event and command paths call:
// a derived class that overrides them sees each host request reach them.
#include "plugin/PluginTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace vst;
using quillora::Plugin;
using quillora::test::dispatch;
using quillora::test::EventList;
using quillora::test::FakeHost;
using quillora::test::renderPeak;

// Logs each call that reaches one of the overridden operations and then forwards it to the base
// class, so the plug-in behaves as usual while the order becomes visible. The test builds a new
// recorder for each case, starts it, empties the log, makes one request and compares the entire
// log. A missing, additional or reordered operation therefore fails the case.
class OperationsRecorder : public Plugin {
public:
    // Virtual calls made while the base class is under construction do not reach these overrides,
    // so the log starts after it.
    explicit OperationsRecorder(HostCallback host) : Plugin(host) {}

    void reset() override {
        calls.push_back("reset");
        Plugin::reset();
    }
    void update() override {
        calls.push_back("update");
        Plugin::update();
    }
    void nextProgram() override {
        // Logged before forwarding, so an operation that calls another stands ahead of it:
        // "nextProgram", then "setProgram 1".
        calls.push_back("nextProgram");
        Plugin::nextProgram();
    }
    void previousProgram() override {
        calls.push_back("previousProgram");
        Plugin::previousProgram();
    }
    void setProgram(int32 number) override {
        // Records the number as passed in. Stepping back from program 0 is logged as -1, before
        // the base class deals with it.
        calls.push_back("setProgram " + std::to_string(number));
        Plugin::setProgram(number);
    }

    std::vector<std::string> calls;
};

struct Case {
    const char* request;
    std::function<void(AEffect*)> call;
    std::vector<std::string> operations;
};

TEST(PluginOperations, RenderSelectionAndCommandsGoThroughTheOverridableOperations) {
    // In the menu case the value 7.0 selects program 2, so menu values are the program number plus
    // five.
    const Case cases[] = {
        {"32-bit render", [](AEffect* e) { renderPeak(e, 64); }, {"update"}},
        {"64-bit render",
         [](AEffect* e) {
             std::vector<double> l(64), r(64);
             double* out[2] = {l.data(), r.data()};
             e->processDoubleReplacing(e, nullptr, out, 64);
         },
         {"update"}},
        {"MIDI program change",
         [](AEffect* e) {
             EventList list;
             list.midi(0, 0xC0, 4);
             dispatch(e, effProcessEvents, 0, 0, list.get());
         },
         {"reset"}},
        {"end of a host's program change, then an event list",
         [](AEffect* e) {
             dispatch(e, effEndSetProgram);
             // The list is empty, so the single reset can only come from the request made before
             // it.
             EventList list;
             dispatch(e, effProcessEvents, 0, 0, list.get());
         },
         {"reset"}},
        {"next program command",
         [](AEffect* e) { e->setParameter(e, quillora::kNextProgramTag, 1.0f); },
         {"nextProgram", "setProgram 1"}},
        {"previous program command",
         [](AEffect* e) { e->setParameter(e, quillora::kPrevProgramTag, 1.0f); },
         {"previousProgram", "setProgram -1"}},
        {"menu selection",
         [](AEffect* e) { e->setParameter(e, quillora::kPresetMenuTag, 7.0f); },
         {"setProgram 2"}},
        {"resume after suspend",
         [](AEffect* e) {
             // Only the re-selection of program 0 is expected: no event list or render follows in
             // which a reset would be carried out.
             dispatch(e, effMainsChanged, 0, 0);
             dispatch(e, effMainsChanged, 0, 1);
         },
         {"setProgram 0"}},
    };
    for (const Case& c : cases) {
        // A new host and plug-in per case keep program 0 current, which the expected numbers 1 and
        // -1 rely on.
        FakeHost host("Other");
        OperationsRecorder plugin(&FakeHost::callback);
        AEffect* e = plugin.getAeffect();
        dispatch(e, effMainsChanged, 0, 1);
        EventList empty;
        dispatch(e, effProcessEvents, 0, 0, empty.get()); // the start's reset is carried out
        // Drops what construction and start have logged, leaving only the request under test.
        plugin.calls.clear();
        c.call(e);
        EXPECT_EQ(plugin.calls, c.operations) << c.request;
    }
}

} // namespace
