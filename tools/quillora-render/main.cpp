// quillora-render: an offline host. Loads the built module through the C ABI,
// plays the chosen channels of a MIDI file, or the built-in demo, through it
// and writes a WAV file at the level asked for.
#include "ChannelListing.h"
#include "ChannelSelection.h"
#include "CommandLine.h"
#include "LevelledOutput.h"
#include "OutputTarget.h"
#include "ProgressBar.h"
#include "WavWriter.h"
#include "tools/host/HostedEffect.h"
#include "tools/host/ModuleSearch.h"
#include "tools/host/ProgramFileLoading.h"
#include "tools/quillora-render/performance/DemoPhrase.h"
#include "tools/quillora-render/performance/MidiFileReader.h"
#include "tools/quillora-render/performance/OfflineRenderer.h"
#include "tools/quillora-render/performance/PrintableText.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <utility>
#include <vector>

using namespace quillora::render;
using quillora::host::HostedEffect;

namespace {

std::atomic<bool> interrupted{false};

void onSignal(int) {
    interrupted = true;
}

const char* formatName(SampleFormat f) {
    return f == SampleFormat::pcm16 ? "16-bit" : f == SampleFormat::pcm24 ? "24-bit" : "float";
}

// The starting program and every program the performance changes to.
std::vector<int> programsPlayed(const MidiSequence& sequence, int first, int count) {
    std::vector<int> programs{first};
    for (const TimedMessage& m : sequence.messages)
        if ((m.status & 0xF0) == 0xC0 && m.data1 < count &&
            std::find(programs.begin(), programs.end(), m.data1) == programs.end())
            programs.push_back(m.data1);
    return programs;
}

// Parameter settings hold for the whole performance: they go into every
// program it plays, the starting one last so that it stays current.
void applyParameters(HostedEffect& effect, const std::vector<ParameterSetting>& settings,
                     const std::vector<int>& programs) {
    std::vector<std::pair<int, float>> resolved;
    for (const ParameterSetting& p : settings) {
        int index = effect.findParameter(p.name);
        if (index < 0) {
            std::string known;
            for (int i = 0; i < effect.parameterCount(); ++i)
                known += (i ? ", " : "") + effect.parameterName(i);
            throw UsageError("no parameter named '" + p.name + "' (there are " + known + ")");
        }
        resolved.emplace_back(index, p.value);
    }
    for (auto program = programs.rbegin(); program != programs.rend(); ++program) {
        effect.selectProgram(*program);
        for (auto [index, value] : resolved)
            effect.setParameter(index, value);
    }
}

void listModule(HostedEffect& effect, int program) {
    std::printf("programs:\n");
    for (int p = 0; p < effect.programCount(); ++p) {
        char name[256] = {};
        effect.dispatch(vst::effGetProgramNameIndexed, p, 0, name);
        name[sizeof(name) - 1] = '\0';
        std::printf("  %2d  %s\n", p, printableText(name).c_str());
    }
    effect.selectProgram(program);
    std::printf("parameters of program %d (name: value, shown as):\n", program);
    for (int i = 0; i < effect.parameterCount(); ++i)
        std::printf("  %-10s %.3f  %s\n", effect.parameterName(i).c_str(),
                    static_cast<double>(effect.parameter(i)), effect.parameterDisplay(i).c_str());
}

// The text may carry a name from a preset or bank file.
void warning(const std::string& text) {
    std::fprintf(stderr, "quillora-render: warning: %s\n", printableText(text).c_str());
}

// A fixed-point file that clipped: by how much, and what would have kept it
// (a gain that takes the peak just below full scale, from the gain given).
void warnOfClipping(std::uint64_t clipped, std::uint64_t samples, double peakDbfs, double gainDb) {
    char text[320];
    std::snprintf(text, sizeof(text),
                  "%llu samples (%.2f %%) beyond full scale were clipped, the peak was %+.1f "
                  "dBFS; use --normalize, --gain %.1f or --format float",
                  static_cast<unsigned long long>(clipped),
                  100.0 * static_cast<double>(clipped) / static_cast<double>(samples), peakDbfs,
                  gainDb - std::ceil(peakDbfs * 10.0) / 10.0 - 0.1);
    warning(text);
}

// What the tool is doing, for a message should memory run out.
const char* doing = "reading the command line";

void quiet(const std::string&) {}

// One instance of the module, set up as the options ask: bank, program,
// preset, then the parameters, in every program the performance plays.
std::unique_ptr<HostedEffect> preparedEffect(const RenderOptions& o, const std::string& module,
                                             const MidiSequence& sequence,
                                             const quillora::host::WarningSink& warn) {
    doing = "loading the module";
    auto effect = std::make_unique<HostedEffect>(module, "quillora-render");
    effect->prepare(o.settings.sampleRate, o.settings.blockSize);
    doing = "loading the bank and preset files";
    if (o.bankFile)
        quillora::host::loadBankIntoAllPrograms(*effect, *o.bankFile, warn);
    const int first = o.program.value_or(0);
    effect->selectProgram(first);
    if (o.presetFile)
        quillora::host::loadPresetIntoCurrentProgram(*effect, *o.presetFile, warn);
    std::vector<ParameterSetting> settings = o.parameters;
    if (!o.list && !o.midiFile && !o.presetFile && !o.bankFile)
        settings.insert(settings.begin(), {"Volume", kDemoVolume});
    applyParameters(*effect, settings, programsPlayed(sequence, first, effect->programCount()));
    return effect;
}

// Before the temporary file exists, so that no interruption can leave it.
// A closed pipe or a file-size limit is then a failed write, reported.
// Without SA_RESTART, so that a blocking call (a FIFO's open waiting for its
// reader) ends with EINTR instead of swallowing Ctrl-C. A signal ignored at
// start stays ignored, as nohup and background jobs ask.
void catchInterruptions() {
    struct sigaction interrupt {};
    interrupt.sa_handler = onSignal;
    sigemptyset(&interrupt.sa_mask);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
        struct sigaction was {};
        if (sigaction(signal, nullptr, &was) == 0 && was.sa_handler != SIG_IGN)
            sigaction(signal, &interrupt, nullptr);
    }
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
}

// "peak -3.20 dBFS, RMS -18.1 dBFS", or "silent".
std::string levelText(const LevelledOutput& output) {
    if (output.silent())
        return "silent";
    char text[64];
    std::snprintf(text, sizeof(text), "peak %+.2f dBFS, RMS %.1f dBFS", output.peakDbfs(),
                  output.rmsDbfs());
    return text;
}

int run(const RenderOptions& o) {
    MidiSequence file;
    doing = "reading the MIDI file";
    if (o.list) {
        // Only the module's contents, as files and settings would leave them.
    } else if (o.midiFile) {
        try {
            file = readMidiFile(*o.midiFile);
        } catch (const MidiFileError& e) {
            throw std::runtime_error(*o.midiFile + ": " + e.what());
        }
    } else {
        file = demoPhrase();
    }
    if (o.listChannels) {
        std::fputs(listChannels(*o.midiFile, file, o.channels).c_str(), stdout);
        return 0;
    }
    // The demo's program changes name our own programs.
    ChannelChoice channels = o.channels;
    channels.followProgramChanges |= !o.midiFile;
    const SelectedPerformance selected = selectChannels(file, channels);
    const MidiSequence& sequence = selected.played;
    const std::string source = o.midiFile ? *o.midiFile : "the demo";
    if (!o.list) {
        const NotesCheck notes = checkNotes(selected, channels, o.namedChannels);
        if (!notes.error.empty())
            throw std::runtime_error(source + ": " + notes.error);
        if (!notes.warning.empty())
            warning(source + ": " + notes.warning);
    }

    // WAV sizes are 32-bit: refuse a performance whose file could not hold it
    // (a damaged tempo map can stretch a file to years) before rendering.
    const double longest = (sequence.endSeconds + o.settings.maxTailSeconds + 1.0) *
                           o.settings.sampleRate * 2.0 * bytesPerSample(o.format);
    if (longest > 4294967295.0 - 4096.0)
        throw std::runtime_error(
            source + ": the performance lasts " +
            std::to_string(static_cast<long long>(sequence.endSeconds / 60.0)) +
            " minutes, more than a WAV file can hold at this rate and format");

    const std::string module = o.module ? *o.module : quillora::host::findInstalledModule();
    std::unique_ptr<HostedEffect> effect = preparedEffect(o, module, sequence, warning);
    if (o.list) {
        std::printf("module: %s\n", module.c_str());
        listModule(*effect, o.program.value_or(0));
        return 0;
    }

    // Normalising renders twice, the first time only to measure: rendering is
    // fast and deterministic, and so memory stays bounded with no temporary
    // copy of the audio on disk. The instance of the second render is
    // prepared now, so that both play the files as they are now.
    const int passes = o.level.normalizeDbfs ? 2 : 1;
    std::unique_ptr<HostedEffect> writingEffect =
        passes == 2 ? preparedEffect(o, module, sequence, quiet) : nullptr;

    catchInterruptions();
    std::vector<std::string> inputs{module};
    for (const std::optional<std::string>* input : {&o.midiFile, &o.presetFile, &o.bankFile})
        if (*input)
            inputs.push_back(**input);
    doing = "opening the output";
    OutputTarget target(o.output, inputs);
    WavWriter wav(target, static_cast<int>(o.settings.sampleRate), o.format);
    LevelledOutput output(wav, o.level);

    ProgressBar bar(o.progress, sequence.endSeconds);
    long long frames = 0;
    for (int pass = 0; pass < passes; ++pass) {
        const bool measuring = pass + 1 < passes;
        if (pass > 0) // the same performance again, from a new instance
            effect = std::move(writingEffect);
        doing = "rendering";
        effect->resume();
        bool completed = false;
        OfflineRenderer renderer(effect->effect(), o.settings);
        frames = renderer.render(
            sequence,
            [&](const float* l, const float* r, int n) {
                measuring ? output.measure(l, r, n) : output.write(l, r, n);
            },
            [&](const RenderProgress& p) {
                bar.update({p.seconds, (pass + p.fraction) / passes});
            },
            interrupted, &completed);
        effect->suspend();
        if (!completed) {
            bar.finish();
            // A measuring pass writes nothing, and a regular file is replaced only whole.
            const bool nothingWritten = target.replacedWhole() || !wav.wroteAny();
            throw std::runtime_error(nothingWritten ? "interrupted; nothing written"
                                                    : "interrupted; " + target.name() +
                                                          " holds an incomplete WAV");
        }
    }
    bar.finish();
    doing = "finishing the output";
    output.finish();

    // On standard error when standard output carries the audio.
    std::FILE* report = target.sharesStandardOutput() ? stderr : stdout;
    std::string level;
    if (o.level.normalizeDbfs || o.level.gainDb != 0.0) {
        char text[48];
        std::snprintf(text, sizeof(text), ", gain %+.2f dB", output.gainDb());
        level = text;
    }
    std::fprintf(report, "wrote %s: %.1f s, %d Hz, %s, program %d \"%s\", channel%s %s%s, %s%s\n",
                 target.name().c_str(), static_cast<double>(frames) / o.settings.sampleRate,
                 static_cast<int>(o.settings.sampleRate), formatName(o.format),
                 static_cast<int>(effect->dispatch(vst::effGetProgram)),
                 printableText(effect->programName()).c_str(),
                 std::has_single_bit(o.channels.channels) ? "" : "s",
                 channelRanges(o.channels.channels).c_str(), level.c_str(),
                 levelText(output).c_str(), skippedSummary(selected).c_str());
    std::fprintf(report, "module: %s\n", module.c_str());
    if (wav.clippedSamples() > 0)
        warnOfClipping(wav.clippedSamples(), 2 * static_cast<std::uint64_t>(frames),
                       output.peakDbfs(), output.gainDb());
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    try {
        RenderOptions options = parseCommandLine(argc, argv);
        if (options.help) {
            std::fputs(usageText(), stdout);
            return 0;
        }
        if (options.version) {
            std::puts("quillora-render " QUILLORA_VERSION);
            return 0;
        }
        return run(options);
    } catch (const UsageError& e) {
        std::fprintf(stderr, "quillora-render: %s (see --help)\n", e.what());
        return 2;
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "quillora-render: out of memory while %s\n", doing);
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "quillora-render: %s\n", e.what());
        return 1;
    }
}
