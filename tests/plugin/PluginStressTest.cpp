// One thread renders blocks with notes while others select programs, set
// parameters, rename programs, end program changes, change the sample rate,
// load banks and suspend and resume, as hosts do from their UI threads. Run
// under ThreadSanitizer it proves that what other threads ask of the engine
// reaches it without a data race and that program values are shared without
// one; in every build it checks the output stays finite and bounded.
#include "plugin/PluginTestSupport.h"
#include "presets/ProgramFiles.h"
#include "support/ForcedVoiceMixPath.h"
#include "support/StressDuration.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace vst;
using quillora::Plugin;
using quillora::test::dispatch;
using quillora::test::EventList;
using quillora::test::FakeHost;

// On every voice-mix path this machine runs.
class PluginStress : public quillora::test::OnEveryVoiceMixPath {};

// Runs two threads against one plug-in until the main thread's time is up. The audio thread alone
// sends events and renders, and checks each block it gets; the other thread picks random host
// actions that change programs, parameters, rate and running state. The sample rate is set and the
// plug-in started before either thread exists. Atomics carry the stop request, the block count and
// the bad-sample flag, and the results are judged after both threads have joined.
TEST_P(PluginStress, RenderingWhileTheUiThreadChangesEverything) {
    FakeHost host("Other");
    Plugin plugin(&FakeHost::callback);
    AEffect* e = plugin.getAeffect();
    dispatch(e, effSetSampleRate, 0, 0, nullptr, 48000.0f);
    dispatch(e, effMainsChanged, 0, 1);

    std::atomic<bool> done{false};
    std::atomic<long> blocks{0};
    std::atomic<bool> badSample{false};

    std::thread audio([&] {
        // A fixed seed per thread repeats the same sequence of choices in each run; only the
        // interleaving differs.
        std::minstd_rand rng(1);
        std::vector<float> fl(4096), fr(4096);
        std::vector<double> dl(4096), dr(4096);
        while (!done.load()) {
            EventList list;
            // From 1 to 1024 frames, well within the 4096 allocated. Note offsets are taken modulo
            // this number, so they fall inside the block.
            const int frames = 1 + static_cast<int>(rng() % 1024);
            // Velocities run from 0 to 127, and MIDI reads a note-on with velocity 0 as a
            // note-off, so some of the six end notes instead of starting them.
            for (int i = 0; i < 6; ++i)
                list.noteOn(static_cast<int32>(rng() % frames), 30 + static_cast<int>(rng() % 70),
                            static_cast<int>(rng() % 128));
            if (rng() % 16 == 0)
                list.midi(0, 0xC0, static_cast<int>(rng() % 10));
            if (rng() % 8 == 0)
                list.midi(0, 0xB0, 64, static_cast<int>(rng() % 128));
            if (rng() % 32 == 0)
                list.midi(0, 0xB5, 123, 0);
            dispatch(e, effProcessEvents, 0, 0, list.get());
            if (rng() % 2) {
                float* out[2] = {fl.data(), fr.data()};
                e->processReplacing(e, nullptr, out, frames);
                // The comparison is negated on purpose: NaN is not less than 100, so it is caught
                // along with infinities and large values.
                for (int i = 0; i < frames; ++i)
                    if (!(std::abs(fl[i]) < 100.0f && std::abs(fr[i]) < 100.0f))
                        badSample = true;
            } else {
                double* out[2] = {dl.data(), dr.data()};
                e->processDoubleReplacing(e, nullptr, out, frames);
                for (int i = 0; i < frames; ++i)
                    if (!(std::abs(dl[i]) < 100.0 && std::abs(dr[i]) < 100.0))
                        badSample = true;
            }
            ++blocks;
        }
    });

    std::ostringstream bankFile;
    // Written before the second thread starts, which then only reads the finished text. The audio
    // thread is already running, so the program values are read here while it renders.
    quillora::writeBank(bankFile, plugin.programs().all());

    std::thread ui([&] {
        std::minstd_rand rng(2);
        char text[64];
        long actions = 0;
        while (!done.load()) {
            switch (rng() % 12) {
            case 0:
                dispatch(e, effSetProgram, 0, static_cast<intptr>(rng() % 99));
                break;
            case 1:
                plugin.setParameter(static_cast<int32>(rng() % 13),
                                    static_cast<float>(rng() % 1001) / 1000.0f);
                break;
            case 2:
                plugin.setParameterAutomated(quillora::kNextProgramTag, 1.0f);
                break;
            case 3:
                // Menu values 5 to 103 stand for programs 0 to 98, the same range as the direct
                // selection in case 0.
                plugin.setParameter(quillora::kPresetMenuTag, static_cast<float>(5 + rng() % 99));
                break;
            case 4: {
                // The running count makes the names differ. The string outlives the call, and the
                // cast is there because the dispatcher takes a non-const pointer.
                const std::string name = "Stress " + std::to_string(actions);
                dispatch(e, effSetProgramName, 0, 0, const_cast<char*>(name.c_str()));
                dispatch(e, effGetProgramName, 0, 0, text);
                break;
            }
            case 5:
                dispatch(e, effEndSetProgram);
                break;
            case 6:
                // Happens in about one action of 96. Stop and start are sent as a pair, so the
                // plug-in is not left silent for the rest of the run.
                if (rng() % 8 == 0) {
                    dispatch(e, effMainsChanged, 0, 0);
                    dispatch(e, effMainsChanged, 0, 1);
                }
                break;
            case 7:
                dispatch(e, effGetParamDisplay, static_cast<int32>(rng() % 13), 0, text);
                break;
            case 8:
                dispatch(e, effGetProgramNameIndexed, static_cast<int32>(rng() % 99), 0, text);
                break;
            case 9:
                // Rates from 22050 to 192049 Hz, mostly uneven ones.
                dispatch(e, effSetSampleRate, 0, 0, nullptr,
                         static_cast<float>(22050 + rng() % 170000));
                break;
            case 10:
                if (rng() % 16 == 0) { // what Load Bank does after its dialog
                    // A new stream each time, so that reading begins at the start of the bank.
                    // Program 0 is selected afterwards so that the loaded values come into use.
                    std::istringstream in(bankFile.str());
                    (void)quillora::readBank(in, plugin.programs().all());
                    plugin.setProgram(0);
                }
                break;
            default:
                (void)plugin.getActiveVoices();
                (void)e->getParameter(e, static_cast<int32>(rng() % 13));
                break;
            }
            ++actions;
            // Gives up the processor now and then, so that the audio thread also gets its turn on
            // a machine with few cores.
            if (actions % 64 == 0)
                std::this_thread::yield();
        }
    });

    std::this_thread::sleep_for(quillora::test::stressDuration(std::chrono::seconds(2)));
    // Both loops end only on this flag, so it has to be set before the joins; without it they
    // would wait forever.
    done = true;
    audio.join();
    ui.join();
    // Guards the next check, which would pass without meaning if the audio thread had hardly
    // rendered.
    EXPECT_GT(blocks.load(), 10);
    EXPECT_FALSE(badSample.load());
    dispatch(e, effMainsChanged, 0, 0);
}

INSTANTIATE_TEST_SUITE_P(EveryVoiceMixPath, PluginStress, quillora::test::everyVoiceMixPath(),
                         quillora::test::voiceMixPathTestName);

} // namespace
