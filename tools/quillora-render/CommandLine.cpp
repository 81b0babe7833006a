/*
 * Turns the program's arguments into RenderOptions in one pass from left to right, throwing
 * UsageError for an argument it does not know or that lacks its value. Conflicts between options
 * and the default output name are settled after the pass, so the order of the options does not
 * matter to them. File names are only stored here, not opened.
 */
#include "CommandLine.h"

#include <filesystem>

namespace quillora::render {

namespace {

using host::boundedNumber;

// The text must match exactly. A plain "32" means floating point, as there is no 32-bit integer
// format to choose.
SampleFormat formatNamed(const std::string& text) {
    if (text == "16")
        return SampleFormat::pcm16;
    if (text == "24")
        return SampleFormat::pcm24;
    if (text == "float" || text == "32f" || text == "32")
        return SampleFormat::float32;
    throw UsageError("--format wants 16, 24 or float, not '" + text + "'");
}

} // namespace

// The ranges in this text are typed by hand and stand again as numbers in parseCommandLine, so a
// change to one needs the other. The limits of --tail, 0 to 600, are found only there.
const char* usageText() {
    return "Usage: quillora-render [options] [MIDI-FILE]\n"
           "Plays a Standard MIDI File (or, without one, the built-in demo) through the\n"
           "Quillora module and writes a stereo WAV file.\n"
           "\n"
           "  -o, --output FILE     WAV file to write (default: the MIDI file's name with\n"
           "                        .wav in the current folder, or quillora-demo.wav);\n"
           "                        - writes to standard output\n"
           "                        (e.g. -o - song.mid | sox -t wav - -d)\n"
           "      --channel N       play MIDI channel N, 1 to 16, or all; may be repeated\n"
           "                        (default: every channel but 10, the drums)\n"
           "                        (e.g. --channel 1 --channel 2)\n"
           "      --follow-program-changes\n"
           "                        let the file's program changes select programs (they\n"
           "                        are ignored by default: they name General MIDI\n"
           "                        instruments) (e.g. --follow-program-changes)\n"
           "      --list-channels   list each channel's notes, program changes and tracks\n"
           "                        of the MIDI file, render nothing\n"
           "                        (e.g. --list-channels song.mid)\n"
           "      --gain DB         change the level of the file by DB decibels, -96 to 48\n"
           "                        (e.g. --gain -6)\n"
           "      --normalize[=DBFS]\n"
           "                        scale the whole file so that its peak is at DBFS,\n"
           "                        -60 to 0 (default -1); renders twice, the first time\n"
           "                        to measure (e.g. --normalize=-3)\n"
           "      --module PATH     the plug-in module (default: the first Quillora.so in\n"
           "                        the tool's folder, ../lib/vst beside it, the build\n"
           "                        tree, ~/.vst, /usr/lib/vst, /usr/local/lib/vst)\n"
           "      --rate HZ         sample rate, 8000 to 384000 (default 48000)\n"
           "      --block FRAMES    block size, 1 to 16384 (default 512)\n"
           "      --format F        16, 24 or float (default 24)\n"
           "      --program N       program 0 to 98 to start with (default 0); the editor\n"
           "                        shows them as 01 to 99\n"
           "      --param NAME=V    set a parameter of the program, V from 0 to 1\n"
           "                        (e.g. --param Treble=0.7; may be repeated)\n"
           "      --preset FILE     load a preset file (*.vkp) into the program\n"
           "      --bank FILE       load a bank file (*.vkb) into all 99 programs\n"
           "      --tail SECONDS    longest release tail after the end (default 8)\n"
           "      --list            list the programs and parameters (after --bank, --preset\n"
           "                        and --param), render nothing\n"
           "  -q, --quiet           no progress bar\n"
           "  -h, --help            this text\n"
           "      --version         the tool's version\n";
}

// Options with a single value may be repeated and the last one wins, while --channel and --param
// add up. --help and --version only set a flag, so the arguments after them are still parsed and
// can still throw.
RenderOptions parseCommandLine(int argc, const char* const* argv) {
    RenderOptions o;
    // Skips the program's name; argc must be at least 1 for the range to be valid.
    std::vector<std::string> args(argv + 1, argv + argc);
    bool optionsEnded = false;
    bool chosen = false; // the first --channel replaces the default set
    bool gain = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument even when it starts with a dash, which is what lets "--gain -6"
        // and "-o -" work. Moving i on keeps the loop from reading the value again as an option.
        auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size())
                throw UsageError(a + " needs a value");
            return args[++i];
        };
        // A lone "-" and an empty argument count as the MIDI file's name, and after "--"
        // everything does, so "-- -song.mid" can name a file that starts with a dash.
        if (optionsEnded || a.empty() || a[0] != '-' || a == "-") {
            if (o.midiFile)
                throw UsageError("only one MIDI file at a time ('" + *o.midiFile + "' and '" + a +
                                 "')");
            o.midiFile = a;
        } else if (a == "--") {
            optionsEnded = true;
        } else if (a == "-h" || a == "--help") {
            o.help = true;
        } else if (a == "--version") {
            o.version = true;
        } else if (a == "--list") {
            o.list = true;
        } else if (a == "--list-channels") {
            o.listChannels = true;
        } else if (a == "--channel") {
            const std::string& channel = value();
            // Only the first --channel clears the default set; later ones add to it. "--channel 1
            // --channel 2" ends at 0b11, and "--channel 10" plays the drums alone.
            if (!chosen)
                o.channels.channels = 0;
            chosen = true;
            const auto bits =
                channel == "all"
                    ? std::uint16_t{0xFFFF}
                    : static_cast<std::uint16_t>(1u << (boundedNumber<int>(a, channel, 1, 16) - 1));
            // Channel 10 becomes 1 << 9 = 0x200. Channels that come in through "all" are not
            // recorded as named: "--channel all --channel 3" gives the set 0xFFFF but names only
            // bit 2.
            o.channels.channels |= bits;
            if (channel != "all")
                o.namedChannels |= bits;
        } else if (a == "--follow-program-changes") {
            o.channels.followProgramChanges = true;
        } else if (a == "--gain") {
            o.level.gainDb = boundedNumber<double>(a, value(), -96.0, 48.0);
            // Notes that the option was given, whatever its value, so that even "--gain 0"
            // conflicts with --normalize below.
            gain = true;
        } else if (a == "--normalize") {
            // The bare form never takes the next argument, so in "--normalize song.mid" the file
            // name is still read as the MIDI file. A level has to follow an equals sign.
            o.level.normalizeDbfs = -1.0;
        } else if (a.rfind("--normalize=", 0) == 0) {
            // The prefix "--normalize=" is 12 characters long, so "--normalize=-3" leaves "-3" to
            // parse.
            o.level.normalizeDbfs = boundedNumber<double>("--normalize", a.substr(12), -60.0, 0.0);
        } else if (a == "-q" || a == "--quiet") {
            o.progress = false;
        } else if (a == "-o" || a == "--output") {
            o.output = value();
            // An empty name is refused here because an empty output means "not given" once the
            // pass is over.
            if (o.output.empty())
                throw UsageError(a + " wants a file name, or - for standard output");
        } else if (a == "--module") {
            o.module = value();
            if (o.module->empty())
                throw UsageError("--module wants a file name");
        } else if (a == "--rate") {
            o.settings.sampleRate = boundedNumber<int>(a, value(), 8000, 384000);
        } else if (a == "--block") {
            o.settings.blockSize = boundedNumber<int>(a, value(), 1, 16384);
        } else if (a == "--format") {
            o.format = formatNamed(value());
        } else if (a == "--program") {
            o.program = boundedNumber<int>(a, value(), 0, 98);
        } else if (a == "--tail") {
            o.settings.maxTailSeconds = boundedNumber<double>(a, value(), 0.0, 600.0);
        } else if (a == "--preset") {
            o.presetFile = value();
        } else if (a == "--bank") {
            o.bankFile = value();
        } else if (a == "--param") {
            const std::string& setting = value();
            // The first equals sign divides name from value: "Treble=0.7" gives "Treble" and
            // "0.7". One at position 0 would leave the name empty and is refused. Whether a
            // parameter of that name exists is not checked here.
            size_t eq = setting.find('=');
            if (eq == std::string::npos || eq == 0)
                throw UsageError("--param wants NAME=VALUE, not '" + setting + "'");
            std::string name = setting.substr(0, eq);
            // Settings are kept in the order given, repeated names included.
            o.parameters.push_back(
                {name,
                 boundedNumber<float>("--param " + name, setting.substr(eq + 1), 0.0f, 1.0f)});
        } else {
            throw UsageError("unknown option '" + a + "'");
        }
    }
    // Both options are legal alone, so this can be decided only when all arguments have been read.
    if (gain && o.level.normalizeDbfs)
        throw UsageError("--gain and --normalize set the level both; give one of them");
    // Rendering can do without a file by playing the demo, but a listing has nothing to describe
    // then.
    if (o.listChannels && !o.midiFile)
        throw UsageError("--list-channels wants a MIDI file");
    if (o.output.empty()) {
        // filename() drops the folder, so "music/song.mid" is written as "song.wav" in the current
        // folder. Only the last extension is replaced: "take.1.mid" becomes "take.1.wav".
        o.output =
            o.midiFile
                ? std::filesystem::path(*o.midiFile).filename().replace_extension(".wav").string()
                : "quillora-demo.wav";
    }
    return o;
}

} // namespace quillora::render
