// A seeded random host, the harshest one we can think of, through the C
// interface only: random opcodes with hostile indices, values and texts,
// random event lists with garbage status bytes and frames, blocks of 0 to
// 16384 frames in both precisions, odd sample rates, suspend and resume in
// any order, and on some seeds a second thread asking what user-interface
// threads ask. After every call it checks what any host relies on: texts stay
// within their limits and are terminated, a render writes only its frames,
// the output is finite whenever the inputs were, and all-notes-off brings
// silence.
//
// Runs seeds one after another for QUILLORA_RANDOM_HOST_SECONDS (default 3)
// and prints each; QUILLORA_RANDOM_HOST_SEED=S replays seed S alone (seeds
// with the second thread replay their own calls, not its timing).
#include "PluginInstance.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

namespace quillora::test {
namespace {

using vst::int32;
using vst::intptr;

constexpr unsigned char kCanary = 0xA5;
constexpr std::size_t kRoom = 2048;  // every pointer the host hands over points at this much
constexpr std::size_t kGuard = 64;   // samples checked untouched on each side of a block
constexpr int kCallsPerSeed = 4000;  // an instance's life
constexpr int kLargestBlock = 16384; // the host never asks for more in one call
constexpr float kSilence = 1e-5f;
constexpr float kHighestDeviceRate = 768000.0f;
constexpr int32 kPresetMenu = 105; // the program menu's command index

const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

// Hostile parameter values; the first kFiniteValues are finite.
const float kValues[] = {0.0f,   1.0f,  0.5f,   -0.25f, 1.5f,   17.0f,
                         103.0f, 1e30f, -1e30f, 1e-40f, -10.0f, std::numeric_limits<float>::max(),
                         kNaN,   kInf,  -kInf};
constexpr int kFiniteValues = 12;

const float kSampleRates[] = {44100.0f, 48000.0f, 96000.0f, 192000.0f, 8000.0f,
                              22050.0f, 1.0f,     0.0f,     -48000.0f, 1e9f,
                              1e30f,    1e-30f,   kNaN,     kInf,      -kInf};

// Longest text each request may write, terminator included.
int textLimit(int32 opcode) {
    switch (opcode) {
    case vst::effGetProgramName:
    case vst::effGetProgramNameIndexed:
        return 25;
    case vst::effGetParamLabel:
    case vst::effGetParamName:
        return 9;
    case vst::effGetParamDisplay:
        return 11; // our documented ten characters
    case vst::effGetEffectName:
        return 33;
    case vst::effGetVendorString:
    case vst::effGetProductString:
        return 65;
    default:
        return 0;
    }
}

std::uint64_t seedFromEnvironment(bool* given) {
    const char* text = std::getenv("QUILLORA_RANDOM_HOST_SEED");
    *given = text != nullptr && *text != '\0';
    return *given ? std::strtoull(text, nullptr, 10) : 0;
}

std::chrono::duration<double> runTime() {
    const char* text = std::getenv("QUILLORA_RANDOM_HOST_SECONDS");
    return std::chrono::duration<double>(text ? std::atof(text) : 3.0);
}

class RandomHost {
public:
    explicit RandomHost(std::uint64_t seed)
        : seed_(seed), rng_(seed), racing_(seed % 4 == 3),
          plugin_(pick({"Ivyhall Studio", "Tracktion Waveform", "Other", ""})) {}

    struct Counts {
        long calls = 0;        // this thread's calls into the plug-in
        long racerCalls = 0;   // the second thread's
        long finiteChecks = 0; // blocks whose output had to be finite
        long silenceChecks = 0;
    };

    // One instance's life: random calls, then close.
    Counts run() {
        std::atomic<bool> done{false};
        std::thread racer;
        if (racing_)
            racer = std::thread([&] { race(done); });
        for (int i = 0; i < kCallsPerSeed && !::testing::Test::HasFatalFailure(); ++i)
            step();
        done = true;
        if (racer.joinable())
            racer.join();
        plugin_.close();
        return {calls_ + 1, racerCalls_.load(), finiteChecks_, silenceChecks_};
    }

private:
    template <typename T>
    T pick(std::initializer_list<T> choices) {
        return choices.begin()[uniform(0, static_cast<int>(choices.size()) - 1)];
    }
    int uniform(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng_); }
    bool chance(int percent) { return uniform(0, 99) < percent; }

    int32 hostileIndex() {
        return chance(80) ? uniform(-3, 110)
                          : pick<int32>({std::numeric_limits<int32>::min(),
                                         std::numeric_limits<int32>::max(), -1, 1000});
    }
    // Mostly one of the thirteen parameters, so that their texts meet hostile values.
    int32 parameterIndex() { return chance(75) ? uniform(0, 12) : hostileIndex(); }
    intptr hostileValue() {
        return chance(70) ? uniform(-200, 200)
                          : pick<intptr>({std::numeric_limits<intptr>::min(),
                                          std::numeric_limits<intptr>::max(), intptr{1} << 40,
                                          -(intptr{1} << 40), 98, 99});
    }
    float parameterValue() {
        // Seeds with a second thread keep to finite values, so that the
        // finiteness check need not know the other thread's timing.
        const int last = racing_ ? kFiniteValues - 1 : static_cast<int>(std::size(kValues)) - 1;
        return chance(50) ? std::uniform_real_distribution<float>(0.0f, 1.0f)(rng_)
                          : kValues[uniform(0, last)];
    }

    intptr dispatch(int32 opcode, int32 index, intptr value, void* ptr, float opt) {
        ++calls_;
        return plugin_.dispatch(opcode, index, value, ptr, opt);
    }

    void step() {
        switch (uniform(0, 19)) {
        case 0:
        case 1:
        case 2:
        case 3:
            sendEvents();
            break;
        case 4:
        case 5:
        case 6:
        case 7:
            render();
            break;
        case 8:
            allNotesOff();
            break;
        case 9:
        case 10:
            setParameter();
            break;
        case 11:
            askText(pick<int32>({vst::effGetProgramName, vst::effGetParamLabel,
                                 vst::effGetParamDisplay, vst::effGetParamName,
                                 vst::effGetProgramNameIndexed, vst::effGetEffectName,
                                 vst::effGetVendorString, vst::effGetProductString}));
            break;
        case 12:
            rename();
            break;
        case 13:
            lifeCycle();
            break;
        case 14:
            setSampleRate(kSampleRates[uniform(0, static_cast<int>(std::size(kSampleRates)) - 1)]);
            break;
        case 15:
            selectProgram();
            break;
        default:
            anyOpcode();
            break;
        }
    }

    // Opcodes outside the editor's (a window handle cannot be made up) and
    // effClose (the end of the instance), with a valid room behind every
    // pointer.
    void anyOpcode() {
        int32 opcode;
        do
            opcode = uniform(-5, 100);
        while ((opcode >= vst::effEditGetRect && opcode <= vst::effEditIdle) ||
               opcode == vst::effClose || opcode == vst::effProcessEvents);
        if (textLimit(opcode) > 0)
            return askText(opcode);
        if (opcode == vst::effSetProgramName || opcode == vst::effCanDo)
            return sendText(opcode);
        std::array<unsigned char, kRoom> room{};
        std::array<void*, 2> pointers{room.data(), room.data()};
        intptr value = hostileValue();
        void* ptr = chance(10) ? nullptr : room.data();
        if (opcode == vst::effGetSpeakerArrangement) {
            value = reinterpret_cast<intptr>(&pointers[0]);
            ptr = &pointers[1];
        } else if (opcode == vst::effSetChunk) {
            value = uniform(0, static_cast<int>(kRoom));
        } else if (opcode == vst::effSetProgram) {
            noteReset();
        }
        const float opt = kValues[uniform(0, static_cast<int>(std::size(kValues)) - 1)];
        if (opcode == vst::effSetSampleRate)
            return setSampleRate(opt);
        if (opcode == vst::effEndSetProgram || opcode == vst::effMainsChanged ||
            opcode == vst::effOpen)
            noteReset();
        dispatch(opcode, hostileIndex(), value, ptr, opt);
    }

    void askText(int32 opcode) {
        std::array<unsigned char, kRoom> room;
        room.fill(kCanary);
        const bool aboutAParameter = opcode == vst::effGetParamLabel ||
                                     opcode == vst::effGetParamDisplay ||
                                     opcode == vst::effGetParamName;
        dispatch(opcode, aboutAParameter ? parameterIndex() : hostileIndex(), hostileValue(),
                 room.data(), 0.0f);
        const int limit = textLimit(opcode);
        for (std::size_t i = static_cast<std::size_t>(limit); i < room.size(); ++i)
            ASSERT_EQ(room[i], kCanary) << "opcode " << opcode << " wrote byte " << i;
        const bool untouched = std::all_of(room.begin(), room.begin() + limit,
                                           [](unsigned char c) { return c == kCanary; });
        ASSERT_TRUE(untouched || std::memchr(room.data(), 0, static_cast<std::size_t>(limit)))
            << "opcode " << opcode << " left its text unterminated";
    }

    // A host text of 0 to 1000 bytes, any bytes but the terminator.
    std::vector<char> hostText() {
        std::vector<char> text(static_cast<std::size_t>(chance(20) ? 1000 : uniform(0, 40)));
        for (char& c : text)
            c = static_cast<char>(uniform(1, 255));
        text.push_back('\0');
        return text;
    }

    void sendText(int32 opcode) {
        std::vector<char> text = hostText();
        dispatch(opcode, hostileIndex(), hostileValue(), text.data(), 0.0f);
    }

    void rename() {
        sendText(vst::effSetProgramName);
        askText(vst::effGetProgramName);
    }

    void setParameter() {
        ++calls_;
        const int32 index = parameterIndex();
        float value = parameterValue();
        // Menu values 0 to 3 are the file commands: without stand-ins their
        // dialogs would wait for a user, so they select programs instead.
        if (!QUILLORA_DIALOGS_STAND_IN && index == kPresetMenu && value >= 0.0f && value < 4.0f)
            value += 5.0f;
        plugin_.setParameter(index, value);
        ++calls_;
        (void)plugin_.getParameter(parameterIndex());
    }

    void setSampleRate(float rate) {
        // The engine takes a rate that is not positive and finite as 44100.
        sampleRate_ = rate > 0.0f && std::isfinite(rate) ? rate : 44100.0f;
        dispatch(vst::effSetSampleRate, 0, 0, nullptr, rate);
    }

    void selectProgram() {
        noteReset();
        dispatch(vst::effSetProgram, 0, hostileValue(), nullptr, 0.0f);
    }

    void lifeCycle() {
        noteReset();
        switch (uniform(0, 4)) {
        case 0:
            dispatch(vst::effOpen, 0, 0, nullptr, 0.0f);
            break;
        case 1:
            dispatch(vst::effSetBlockSize, 0, hostileValue(), nullptr, 0.0f);
            break;
        default:
            dispatch(vst::effMainsChanged, 0, uniform(0, 1), nullptr, 0.0f);
            break;
        }
    }

    // Up to 200 events: mostly MIDI with any status and data bytes and
    // frames in and far out of the block, some SysEx and unknown records.
    void sendEvents() {
        host::VstEventList list;
        const int count = chance(10) ? 200 : uniform(0, 40);
        for (int i = 0; i < count; ++i) {
            const int frame = chance(90)
                                  ? uniform(0, 4096)
                                  : pick({-1, -100000, 1 << 30, std::numeric_limits<int>::max(),
                                          std::numeric_limits<int>::min()});
            const int kind = uniform(0, 19);
            if (kind == 0) {
                list.addSysEx(frame, {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7});
            } else if (kind == 1) {
                list.addOther(frame, pick<int32>({0, 2, 5, -1, 1000}));
            } else {
                const auto status = static_cast<std::uint8_t>(
                    chance(60) ? pick({0x90, 0x80, 0xB0, 0xC0}) | uniform(0, 15) : uniform(0, 255));
                list.addMidi(frame, status, static_cast<std::uint8_t>(uniform(0, 255)),
                             static_cast<std::uint8_t>(uniform(0, 255)));
            }
        }
        // A program change in the list may select a program whose values
        // are not finite; the render's own check sees that.
        dispatch(vst::effProcessEvents, 0, 0, list.events(), 0.0f);
    }

    // Whether every value of the current program is finite, read as a host reads it.
    bool currentProgramFinite() {
        for (int32 i = 0; i < 13; ++i) {
            ++calls_;
            if (!std::isfinite(plugin_.getParameter(i)))
                return false;
        }
        return true;
    }

    // A reset is coming: what the values did before it no longer matters.
    void noteReset() { resetPending_ = true; }

    template <typename Sample>
    void renderInto(int frames, float* peak, bool* finite) {
        static_assert(sizeof(Sample) == 4 || sizeof(Sample) == 8);
        // A NaN with a payload no arithmetic makes: any number could be
        // rendered, and a NaN the engine produced carries another payload.
        using Bits = std::conditional_t<sizeof(Sample) == 4, std::uint32_t, std::uint64_t>;
        constexpr Bits canaryBits =
            sizeof(Sample) == 4 ? Bits(0x7FA5A5A5u) : Bits(0x7FF4A5A5A5A5A5A5ull);
        const Sample canary = std::bit_cast<Sample>(canaryBits);
        const auto isCanary = [&](Sample x) { return std::bit_cast<Bits>(x) == canaryBits; };
        std::vector<Sample> left(static_cast<std::size_t>(frames) + 2 * kGuard, canary);
        std::vector<Sample> right(left);
        Sample* outputs[2] = {left.data() + kGuard, right.data() + kGuard};
        ++calls_;
        if constexpr (sizeof(Sample) == 4)
            plugin_.effect()->processReplacing(plugin_.effect(), nullptr, outputs, frames);
        else
            plugin_.effect()->processDoubleReplacing(plugin_.effect(), nullptr, outputs, frames);
        for (const std::vector<Sample>* channel : {&left, &right}) {
            for (std::size_t i = 0; i < kGuard; ++i) {
                ASSERT_TRUE(isCanary((*channel)[i])) << "wrote before the block";
                ASSERT_TRUE(isCanary((*channel)[kGuard + static_cast<std::size_t>(frames) + i]))
                    << "wrote after the block of " << frames;
            }
            for (int i = 0; i < frames; ++i) {
                const Sample s = (*channel)[kGuard + static_cast<std::size_t>(i)];
                ASSERT_FALSE(isCanary(s)) << "frame " << i << " of " << frames << " not written";
                if (!std::isfinite(s))
                    *finite = false;
                else
                    *peak = std::max(*peak, static_cast<float>(std::abs(s)));
            }
        }
    }

    int blockSize() {
        if (chance(5))
            return pick({0, kLargestBlock});
        return chance(80) ? uniform(1, 1024) : uniform(1, kLargestBlock);
    }

    // One block; answers its peak. Output must be finite unless a value the
    // engine saw since its last reset was not.
    float render(int frames = -1) {
        if (frames < 0)
            frames = blockSize();
        if (resetPending_) {
            tainted_ = false;
            resetPending_ = false;
        }
        tainted_ = tainted_ || !currentProgramFinite();
        float peak = 0.0f;
        bool finite = true;
        if (chance(50))
            renderInto<float>(frames, &peak, &finite);
        else
            renderInto<double>(frames, &peak, &finite);
        if (!tainted_) {
            ++finiteChecks_;
            EXPECT_TRUE(finite) << "non-finite output from finite values, block of " << frames;
        }
        return finite ? peak : kInf;
    }

    // Controllers 123 to 127 on any channel release every voice: three of
    // the largest blocks later the output is silent. Above the rates any
    // device offers, the treble shelf's low-pass barely moves in that time
    // and holds a small offset while Treble is not centred: no check there.
    void allNotesOff() {
        host::VstEventList list;
        list.addMidi(uniform(0, 64), static_cast<std::uint8_t>(0xB0 | uniform(0, 15)),
                     static_cast<std::uint8_t>(uniform(123, 127)), 0);
        dispatch(vst::effProcessEvents, 0, 0, list.events(), 0.0f);
        for (int rendered = 0; rendered < 3 * kLargestBlock;) {
            const int frames = std::max(1, blockSize());
            render(frames);
            rendered += frames;
        }
        const float peak = render(1024);
        if (!tainted_ && sampleRate_ <= kHighestDeviceRate) {
            ++silenceChecks_;
            EXPECT_LT(peak, kSilence) << "all-notes-off left sound";
        }
    }

    // What a user-interface thread asks meanwhile, with finite values only.
    void race(const std::atomic<bool>& done) {
        std::minstd_rand rng(static_cast<unsigned>(seed_));
        std::array<char, kRoom> room;
        while (!done.load()) {
            vst::AEffect* e = plugin_.effect();
            switch (rng() % 6) {
            case 0:
                e->dispatcher(e, vst::effSetProgram, 0, static_cast<intptr>(rng() % 99), nullptr,
                              0.0f);
                break;
            case 1:
                e->setParameter(e, static_cast<int32>(rng() % 13),
                                static_cast<float>(rng() % 1001) / 1000.0f);
                break;
            case 2:
                e->dispatcher(e, vst::effSetProgramName, 0, 0, const_cast<char*>("Racing"), 0.0f);
                break;
            case 3:
                e->dispatcher(e, vst::effGetParamDisplay, static_cast<int32>(rng() % 13), 0,
                              room.data(), 0.0f);
                break;
            case 4:
                e->dispatcher(e, vst::effEndSetProgram, 0, 0, nullptr, 0.0f);
                break;
            default:
                e->dispatcher(e, vst::effGetProgramNameIndexed, static_cast<int32>(rng() % 99), 0,
                              room.data(), 0.0f);
                break;
            }
            ++racerCalls_;
        }
    }

    std::uint64_t seed_;
    std::mt19937_64 rng_;
    bool racing_;
    PluginInstance plugin_;
    long calls_ = 0;
    std::atomic<long> racerCalls_{0};
    long finiteChecks_ = 0;
    long silenceChecks_ = 0;
    bool tainted_ = false;
    float sampleRate_ = 44100.0f;
    bool resetPending_ = true;
};

TEST(RandomHost, SeededRunsKeepEveryPromiseToTheHost) {
    bool replay = false;
    const std::uint64_t replaySeed = seedFromEnvironment(&replay);
    const auto start = std::chrono::steady_clock::now();
    RandomHost::Counts total;
    int seeds = 0;
    for (std::uint64_t seed = replay ? replaySeed : std::random_device{}();;) {
        std::printf("random host seed %llu\n", static_cast<unsigned long long>(seed));
        std::fflush(stdout);
        {
            SCOPED_TRACE("replay with QUILLORA_RANDOM_HOST_SEED=" + std::to_string(seed));
            RandomHost host(seed);
            const RandomHost::Counts counts = host.run();
            total.calls += counts.calls;
            total.racerCalls += counts.racerCalls;
            total.finiteChecks += counts.finiteChecks;
            total.silenceChecks += counts.silenceChecks;
        }
        ++seeds;
        if (replay || ::testing::Test::HasFailure() ||
            std::chrono::steady_clock::now() - start > runTime())
            break;
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
    }
    std::printf("random host: %d seeds, %ld calls and %ld from second threads; %ld blocks "
                "checked finite, %ld all-notes-off checked silent\n",
                seeds, total.calls, total.racerCalls, total.finiteChecks, total.silenceChecks);
}

} // namespace
} // namespace quillora::test
