// quillora: a standalone player. Loads the built module through the C ABI,
// plays it live through JACK with its editor in a window of its own, and
// keeps the bank between runs. Threads: the main thread owns the effect's
// editor, the window and the saved state; JACK's process thread renders
// through the LivePerformer; JACK's notification thread follows format
// changes behind the session's render gate.
#include "JackSession.h"
#include "LivePerformer.h"
#include "MessageQueue.h"
#include "PlayerOptions.h"
#include "PlayerWindow.h"
#include "SavedState.h"
#include "tools/host/HostedEffect.h"
#include "tools/host/ModuleSearch.h"
#include "tools/host/ProgramFileLoading.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>

using namespace quillora::player;
using quillora::host::HostedEffect;

namespace {

std::atomic<bool> interrupted{false};

void onSignal(int) {
    interrupted = true;
}

void warn(const std::string& line) {
    std::fprintf(stderr, "quillora: %s\n", line.c_str());
}

void connect(JackSession& jack, const PlayerOptions& o) {
    if (!o.connect)
        return;
    if (o.midiInputs.empty() && o.audioOutputs.empty()) {
        for (const std::string& w : jack.connectPhysical())
            warn(w);
        return;
    }
    for (const std::string& port : o.midiInputs)
        jack.connectMidiFrom(port);
    if (!o.audioOutputs.empty())
        jack.connectAudioTo(o.audioOutputs);
}

// The bank and program the session starts with: the options', else the saved.
void restore(HostedEffect& effect, const SavedState& saved, const PlayerOptions& o) {
    if (o.bankFile)
        quillora::host::loadBankIntoAllPrograms(effect, *o.bankFile, warn);
    else if (std::optional<std::string> problem = saved.loadBank(effect, warn))
        warn(*problem);
    effect.selectProgram(o.program ? *o.program : saved.savedProgram().value_or(0));
}

int play(const PlayerOptions& o) {
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    std::signal(SIGHUP, onSignal); // the terminal closed: end as cleanly as on Ctrl-C
    JackSession jack(o.clientName.c_str());
    if (o.listPorts) {
        std::fputs(jack.describePorts().c_str(), stdout);
        return 0;
    }

    const std::string module = o.module ? *o.module : quillora::host::findInstalledModule();
    HostedEffect effect(module, "quillora");
    std::printf("module: %s\n", module.c_str());
    std::fflush(stdout);
    const SavedState saved(stateFolder(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME")));
    effect.prepare(jack.sampleRate(), jack.periodFrames());
    restore(effect, saved, o);
    effect.resume();

    // The window first, so that a missing display is said before anything plays.
    MessageQueue keyboard;
    std::unique_ptr<PlayerWindow> window;
    if (o.gui)
        window = std::make_unique<PlayerWindow>(effect, keyboard);
    LivePerformer performer(effect.effect(), keyboard);
    // Whatever ends the session, the process callback stops before the
    // performer and the effect go.
    struct Deactivation {
        JackSession& jack;
        ~Deactivation() { jack.deactivate(); }
    } deactivation{jack};
    jack.activate(performer, [&effect](double rate, int frames) {
        effect.suspend();
        effect.configure(rate, frames);
        effect.resume();
        std::printf("following JACK: %.0f Hz, %d frames per period\n", rate, frames);
        std::fflush(stdout);
    });
    connect(jack, o);
    std::printf("%s playing at %.0f Hz, %d frames per period%s\n", jack.clientName().c_str(),
                jack.sampleRate(), jack.periodFrames(), o.gui ? "" : "; Ctrl-C ends");
    std::fflush(stdout);

    while (!interrupted && !jack.serverGone() && !(window && window->closed())) {
        if (window)
            window->run(std::chrono::milliseconds(33));
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(33));
    }
    window.reset();
    const bool serverGone = jack.serverGone();
    if (serverGone)
        warn("the JACK server went away" +
             (jack.serverGoneReason().empty() ? std::string()
                                              : " (" + jack.serverGoneReason() + ")") +
             "; ending");
    jack.deactivate();
    effect.suspend();
    if (std::optional<std::string> problem = saved.save(effect)) {
        warn(*problem);
        return 1;
    }
    return serverGone ? 1 : 0;
}

} // namespace

int main(int argc, char** argv) {
    try {
        PlayerOptions options = parsePlayerOptions(argc, argv);
        if (options.help) {
            std::fputs(playerUsageText(), stdout);
            return 0;
        }
        if (options.version) {
            std::puts("quillora " QUILLORA_VERSION);
            return 0;
        }
        return play(options);
    } catch (const UsageError& e) {
        std::fprintf(stderr, "quillora: %s (see --help)\n", e.what());
        return 2;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "quillora: %s\n", e.what());
        return 1;
    }
}
