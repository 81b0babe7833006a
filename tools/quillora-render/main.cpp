// quillora-render: an offline host. Loads the built module through the C ABI,
// plays a MIDI file or the built-in demo through it and writes a WAV file.
#include "CommandLine.h"
#include "DemoPhrase.h"
#include "MidiFileReader.h"
#include "OfflineRenderer.h"
#include "ProgressBar.h"
#include "WavWriter.h"
#include "tools/host/HostedEffect.h"
#include "tools/host/ModuleSearch.h"
#include "tools/host/ProgramFileLoading.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;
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
        std::printf("  %2d  %s\n", p, name);
    }
    effect.selectProgram(program);
    std::printf("parameters of program %d (name: value, shown as):\n", program);
    for (int i = 0; i < effect.parameterCount(); ++i)
        std::printf("  %-10s %.3f  %s\n", effect.parameterName(i).c_str(),
                    static_cast<double>(effect.parameter(i)), effect.parameterDisplay(i).c_str());
}

int run(const RenderOptions& o) {
    MidiSequence sequence;
    if (o.list) {
        // Only the module's contents, as files and settings would leave them.
    } else if (o.midiFile) {
        try {
            sequence = readMidiFile(*o.midiFile);
        } catch (const MidiFileError& e) {
            throw std::runtime_error(*o.midiFile + ": " + e.what());
        }
        std::error_code error;
        if (fs::equivalent(*o.midiFile, o.output, error))
            throw UsageError("the output would overwrite the MIDI file " + *o.midiFile);
    } else {
        sequence = demoPhrase();
    }

    // WAV sizes are 32-bit: refuse a performance whose file could not hold it
    // (a damaged tempo map can stretch a file to years) before rendering.
    const int bytesPerSample = o.format == SampleFormat::pcm16   ? 2
                               : o.format == SampleFormat::pcm24 ? 3
                                                                 : 4;
    const double longest = (sequence.endSeconds + o.settings.maxTailSeconds + 1.0) *
                           o.settings.sampleRate * 2.0 * bytesPerSample;
    if (longest > 4294967295.0 - 4096.0)
        throw std::runtime_error(
            (o.midiFile ? *o.midiFile + ": " : std::string()) + "the performance lasts " +
            std::to_string(static_cast<long long>(sequence.endSeconds / 60.0)) +
            " minutes, more than a WAV file can hold at this rate and format");

    HostedEffect effect(o.module ? *o.module : quillora::host::findModuleBesideProgram(),
                        "quillora-render");
    effect.prepare(o.settings.sampleRate, o.settings.blockSize);
    if (o.bankFile)
        quillora::host::loadBankIntoAllPrograms(effect, *o.bankFile);
    const int first = o.program.value_or(0);
    effect.selectProgram(first);
    if (o.presetFile)
        quillora::host::loadPresetIntoCurrentProgram(effect, *o.presetFile);
    std::vector<ParameterSetting> settings = o.parameters;
    if (!o.list && !o.midiFile && !o.presetFile && !o.bankFile)
        settings.insert(settings.begin(), {"Volume", kDemoVolume});
    applyParameters(effect, settings, programsPlayed(sequence, first, effect.programCount()));
    if (o.list) {
        listModule(effect, first);
        return 0;
    }

    // Before the temporary file exists, so that no interruption can leave it.
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    WavWriter wav(o.output, static_cast<int>(o.settings.sampleRate), o.format);
    effect.resume();

    ProgressBar bar(o.progress);
    float loudest = 0.0f;
    bool completed = false;
    OfflineRenderer renderer(effect.effect(), o.settings);
    long long frames = renderer.render(
        sequence,
        [&](const float* l, const float* r, int n) {
            for (int i = 0; i < n; ++i)
                loudest = std::fmax(loudest, std::fmax(std::fabs(l[i]), std::fabs(r[i])));
            wav.write(l, r, n);
        },
        [&](const RenderProgress& p) { bar.update(p); }, interrupted, &completed);
    bar.finish();
    effect.suspend();
    if (!completed)
        throw std::runtime_error("interrupted; nothing written");
    wav.commit();

    std::printf("wrote %s: %.1f s, %d Hz, %s, program %d \"%s\", peak %.1f dBFS\n",
                o.output.c_str(), static_cast<double>(frames) / o.settings.sampleRate,
                static_cast<int>(o.settings.sampleRate), formatName(o.format),
                static_cast<int>(effect.dispatch(vst::effGetProgram)), effect.programName().c_str(),
                loudest > 0.0f ? 20.0 * std::log10(static_cast<double>(loudest)) : -999.0);
    if (wav.clippedSamples() > 0)
        std::fprintf(stderr,
                     "quillora-render: warning: %llu samples beyond full scale were clipped; "
                     "lower the Volume (e.g. --param Volume=0.5) or use --format float\n",
                     static_cast<unsigned long long>(wav.clippedSamples()));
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
        return run(options);
    } catch (const UsageError& e) {
        std::fprintf(stderr, "quillora-render: %s (see --help)\n", e.what());
        return 2;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "quillora-render: %s\n", e.what());
        return 1;
    }
}
