// A small LV2 host of our own on lilv, for the tests: loads the built bundle
// (and nothing else), maps URIs, keeps the worker's requests until the test
// runs them (as a host's worker thread would; the answers reach the plug-in
// after its next block, as in jalv), records what the plug-in logs, owns every
// port buffer and saves and restores state through lilv. The test drives it
// block by block from its own thread.
#pragma once

#include "UridTable.h"
#include "lv2/Lv2Names.h"
#include "lv2/common/Messages.h"
#include "lv2/common/Urids.h"

#include <lilv/lilv.h>
#include <lv2/atom/atom.h>
#include <lv2/log/log.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>
#include <lv2/worker/worker.h>

#include <array>
#include <cstdarg>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace quillora::test {

// The lilv world with our bundle loaded, once per test program.
class Lv2World {
public:
    static Lv2World& get();
    LilvWorld* world() const { return world_; }
    const LilvPlugin* plugin() const { return plugin_; }
    UridTable& urids() { return urids_; }
    // The factory presets' URIs, as lilv lists them.
    std::vector<std::string> presetUris();
    std::string label(const std::string& uri);

private:
    Lv2World();
    LilvWorld* world_ = nullptr;
    const LilvPlugin* plugin_ = nullptr;
    UridTable urids_;
};

// One of our messages as heard on the notify port, copied out of it.
struct Notice {
    lv2::MessageType type = lv2::MessageType::unknown;
    bool stateChanged = false; // state:StateChanged for the host
    int number = 0, command = 0, count = 0;
    lv2::FileOutcome outcome = lv2::FileOutcome::done;
    std::vector<float> values;
    std::vector<std::string> names;
};

struct Rendered {
    std::vector<float> left, right;
};

class Lv2Instance {
public:
    explicit Lv2Instance(double sampleRate = 48000.0, bool offerWorker = true);
    ~Lv2Instance();
    Lv2Instance(const Lv2Instance&) = delete;
    Lv2Instance& operator=(const Lv2Instance&) = delete;

    const lv2::Urids& urids() const { return urids_; }
    const LV2_URID_Map& map() { return *Lv2World::get().urids().map(); }

    // The host's control port of parameter 0..12.
    float& port(int parameter) { return parameters_[static_cast<std::size_t>(parameter)]; }

    // Inputs of the next block.
    void midi(int frame, std::uint8_t status, std::uint8_t data1 = 0, std::uint8_t data2 = 0);
    void send(const lv2::MessageBuffer& message, int frame = 0);
    void sendRaw(const LV2_Atom* atom, int frame = 0);

    // One block: runs, then hands the plug-in the worker's answers. Appends
    // the block's output to `into` when given and keeps the notify port's
    // messages for notices().
    void run(int frames, Rendered* into = nullptr);
    // Runs the requests the plug-in scheduled (the worker thread's part).
    void runWorker();
    std::size_t pendingWork() const { return requestCount_; }

    // Called just before and just after the plug-in's audio-thread calls of
    // a block (run and the worker's answers), for tests that watch them.
    void (*aroundAudio)(bool entering) = nullptr;

    // What the notify port carried since the last call.
    std::vector<Notice> notices();
    // The notify port's atoms since the last call, as a host hands them to a UI.
    std::vector<std::vector<std::uint8_t>> notifyAtoms() { return std::exchange(atoms_, {}); }
    // What the plug-in logged since the last call.
    std::vector<std::string> logged();

    // State through lilv; the port values are the host's ports.
    LilvState* saveState();
    // lilv's restore (the plug-in's first, then the ports'), as hosts apply
    // a preset or a session.
    void restoreState(const LilvState* state);
    std::string stateText(const LilvState* state);
    LilvState* stateFromText(const std::string& text);

    // The state interface directly, with chosen properties.
    struct Property {
        LV2_URID key;
        std::vector<std::uint8_t> value;
        LV2_URID type;
    };
    LV2_State_Status restoreProperties(const std::vector<Property>& properties);

private:
    static LV2_Worker_Status schedule(LV2_Worker_Schedule_Handle handle, std::uint32_t size,
                                      const void* data);
    static LV2_Worker_Status respond(LV2_Worker_Respond_Handle handle, std::uint32_t size,
                                     const void* data);
    static int logPrintf(LV2_Log_Handle handle, LV2_URID type, const char* fmt, ...);
    static int logVprintf(LV2_Log_Handle handle, LV2_URID type, const char* fmt, va_list ap);
    void readNotify();

    lv2::Urids urids_;
    LilvInstance* instance_ = nullptr;
    const LV2_Worker_Interface* worker_ = nullptr;

    LV2_Worker_Schedule schedule_{};
    LV2_Log_Log log_{};
    LV2_Feature mapFeature_{}, scheduleFeature_{}, logFeature_{};
    std::vector<const LV2_Feature*> features_;

    std::array<float, kNumParameters> parameters_{};
    alignas(8) std::array<std::uint8_t, 65536> control_{};
    alignas(8) std::array<std::uint8_t, lv2::kAtomPortBytes> notify_{};
    struct PendingEvent {
        int frame;
        std::vector<std::uint8_t> atom; // header and body
    };
    std::vector<PendingEvent> pending_;
    std::vector<float> left_, right_;

    // The worker's queue, without allocating on the audio thread as a
    // host's ring buffer does.
    struct Request {
        std::uint32_t size = 0;
        alignas(8) std::array<std::uint8_t, 4096> bytes{};
    };
    std::array<Request, 16> requests_{};
    std::size_t requestCount_ = 0;
    std::deque<std::vector<std::uint8_t>> responses_;
    std::vector<Notice> notices_;
    std::vector<std::vector<std::uint8_t>> atoms_;
    std::vector<std::string> logged_;
};

} // namespace quillora::test
