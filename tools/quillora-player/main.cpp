// quillora: a standalone player. Loads the built module through the C ABI,
// plays it live through JACK with its editor in a window of its own, and
// keeps the bank between runs. Threads: the main thread owns the effect's
// editor, the window, the saved state and every request to the effect but
// the render, format changes included; JACK's process thread renders through
// the LivePerformer; JACK's notification thread only announces format
// changes, which hold the render off until the main thread has applied them.
#include "ClipNotice.h"
#include "JackSession.h"
#include "LivePerformer.h"
#include "MessageQueue.h"
#include "PlayerOptions.h"
#include "PlayerWindow.h"
#include "SaveCheck.h"
#include "SavedState.h"
#include "StartupFailure.h"
#include "StateLock.h"
#include "tools/host/HostedEffect.h"
#include "tools/host/ModuleSearch.h"
#include "tools/host/ProgramFileLoading.h"

#include <atomic>
#include <cerrno>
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

void say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

bool processAlive(std::uint64_t pid) {
    return kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

void connect(JackSession& jack, const PlayerOptions& o) {
    if (!o.connect)
        return;
    if (o.midiInputs.empty() && o.audioOutputs.empty()) {
        for (const std::string& w : jack.connectPhysical())
            warn(w);
    } else {
        for (const std::string& port : o.midiInputs)
            jack.connectMidiFrom(port);
        if (!o.audioOutputs.empty())
            jack.connectAudioTo(o.audioOutputs);
    }
    if (jack.midiInputConnected())
        return;
    const std::string connectHow = "connect it with --midi-in PORT (quillora --list-ports names "
                                   "the ports) or in a patchbay";
    say(o.gui ? "no MIDI source is connected: the computer keyboard plays while the window has "
                "the focus (the keys are in --help); to play from a MIDI keyboard, " +
                    connectHow
              : "no MIDI source is connected, and without a window the computer keyboard "
                "cannot play: to play from a MIDI keyboard, " +
                    connectHow);
}

// Whether this player saves the session: not when another holds the folder.
bool claimState(StateLock& lock, const SavedState& saved) {
    if (saved.folder().empty())
        return true; // the check says that nothing can be saved
    switch (lock.take()) {
    case StateLock::Outcome::held:
        saved.removeStaleTemporaries(processAlive);
        return true;
    case StateLock::Outcome::heldByAnother:
        warn("another quillora" +
             (lock.holder() ? " (process " + std::to_string(*lock.holder()) + ")" : std::string()) +
             " holds the saved state in " + saved.folder().string() +
             ": this one starts from it but will not save over it");
        return false;
    case StateLock::Outcome::unavailable:
        break; // the check says why nothing can be saved
    }
    return true;
}

// The bank and program the session starts with: the options', else the saved.
// Damaged state files are set aside only by the player that saves.
void restore(HostedEffect& effect, const SavedState& saved, const PlayerOptions& o, bool saving) {
    if (o.bankFile)
        quillora::host::loadBankIntoAllPrograms(effect, *o.bankFile, warn);
    else if (std::optional<std::string> problem = saved.loadBank(effect, warn, saving))
        warn(*problem);
    const SavedState::SavedProgram program = saved.loadProgram(saving);
    if (program.problem)
        warn(*program.problem + (o.program ? "" : "; program 0 is used"));
    effect.selectProgram(o.program ? *o.program : program.number.value_or(0));
}

std::string clipLine(double peakDecibels, HostedEffect& effect, int volume) {
    char peak[32];
    std::snprintf(peak, sizeof(peak), "%+.1f dBFS", peakDecibels);
    return std::string("the output clips (peak ") + peak + "): turn the Volume knob down" +
           (volume >= 0 ? " from " + effect.parameterDisplay(volume) : std::string());
}

// Why the window went, when it was not the user's closing it.
std::optional<std::string> windowFault(const PlayerWindow& window) {
    switch (window.ending()) {
    case PlayerWindow::Ending::destroyed:
        return "another program destroyed the window";
    case PlayerWindow::Ending::connectionLost:
        return "the X display " + window.displayName() + " went away";
    default:
        return std::nullopt;
    }
}

int play(const PlayerOptions& o) {
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    std::signal(SIGHUP, onSignal); // the terminal closed: end as cleanly as on Ctrl-C
    std::signal(SIGXFSZ, SIG_IGN); // a file size limit fails the save, it does not kill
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
    StateLock lock(saved.folder());
    bool saving = claimState(lock, saved);
    effect.prepare(jack.sampleRate(), jack.periodFrames());
    restore(effect, saved, o, saving);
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
    jack.activate(performer);
    connect(jack, o);
    SaveCheck saveCheck(saved, effect, std::chrono::seconds(1), warn);
    if (saving)
        saveCheck.check();
    std::printf("%s playing at %.0f Hz, %d frames per period%s\n", jack.clientName().c_str(),
                jack.sampleRate(), jack.periodFrames(), o.gui ? "" : "; Ctrl-C ends");
    std::fflush(stdout);

    const auto followFormat = [&effect](double rate, int frames) {
        effect.suspend();
        effect.configure(rate, frames);
        effect.resume();
        std::printf("following JACK: %.0f Hz, %d frames per period\n", rate, frames);
        std::fflush(stdout);
    };
    ClipNotice clips(std::chrono::milliseconds(500), std::chrono::seconds(5));
    const int volume = effect.findParameter("Volume");
    while (!interrupted && !jack.serverGone() && !(window && window->ended())) {
        if (window)
            window->run(std::chrono::milliseconds(33));
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(33));
        jack.followFormatChange(followFormat);
        const auto now = std::chrono::steady_clock::now();
        if (saving)
            saveCheck.poll(now);
        if (std::optional<double> peak = clips.heard(performer.takePeak(), now))
            warn(clipLine(*peak, effect, volume));
    }
    const std::optional<std::string> fault = window ? windowFault(*window) : std::nullopt;
    window.reset();
    const bool serverGone = jack.serverGone();
    if (serverGone)
        warn("the JACK server went away" +
             (jack.serverGoneReason().empty() ? std::string()
                                              : " (" + jack.serverGoneReason() + ")") +
             "; ending");
    jack.deactivate();
    effect.suspend();

    std::optional<std::string> problem;
    if (saving && !lock.held() && lock.take() == StateLock::Outcome::heldByAnother) {
        saving = false; // another player took the folder meanwhile
        problem = "another quillora holds the saved state in " + saved.folder().string() +
                  " now: the session was not saved";
    }
    if (saving)
        problem = saved.save(effect);
    if (fault) {
        warn(*fault + "; " +
             (problem  ? *problem
              : saving ? "the session was saved"
                       : "nothing was saved") +
             "; ending");
        return 1;
    }
    if (problem) {
        warn(*problem);
        return 1;
    }
    return serverGone ? 1 : 0;
}

} // namespace

int main(int argc, char** argv) {
    bool windowWanted = true; // as far as the command line is known
    try {
        PlayerOptions options = parsePlayerOptions(argc, argv);
        windowWanted = options.gui && !options.listPorts;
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
        reportStartupFailure(std::string("quillora: ") + e.what() + " (see --help)", windowWanted);
        return 2;
    } catch (const std::exception& e) {
        reportStartupFailure(std::string("quillora: ") + e.what(), windowWanted);
        return 1;
    }
}
