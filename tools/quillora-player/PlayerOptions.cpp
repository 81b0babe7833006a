/*
 * Turns the argument list into a PlayerOptions value in one pass from left to right, and holds the
 * help text. Options that take a value fetch it through a local helper that also moves the loop
 * on. Help, version and port listing merely set flags here, so acting on them is the caller's
 * part. Conflicts between options are judged after the pass, when the whole line is known.
 */
#include "PlayerOptions.h"

namespace quillora::player {

// The adjacent literals form one constant string, so the pointer stays valid and must not be
// freed. The program range and the limit of two audio outputs are repeated in the parser below;
// change them together.
const char* playerUsageText() {
    return "Usage: quillora [options]\n"
           "Plays the Quillora electric piano live through JACK: a client \"Quillora\" with\n"
           "one MIDI input and two audio outputs, and the editor in a window of its own.\n"
           "Closing the window ends the program; without a window, Ctrl-C does.\n"
           "\n"
           "  --no-gui            no window; play from MIDI until Ctrl-C\n"
           "  --no-connect        connect nothing on start (do it in a patchbay)\n"
           "  --midi-in PORT      take MIDI from PORT instead of every physical MIDI\n"
           "                      source (may be repeated)\n"
           "  --audio-out PORT    send the sound to PORT instead of the first two physical\n"
           "                      playback ports: given twice, left then right; given\n"
           "                      once, both channels go to it\n"
           "  --list-ports        list the JACK ports these options can name, and exit\n"
           "  --name NAME         the JACK client's name instead of Quillora\n"
           "  --bank FILE         start with this bank file (*.vkb) instead of the saved bank\n"
           "  --program N         start with program N, 0 to 98, instead of the saved one\n"
           "                      (the editor shows them as 01 to 99)\n"
           "  --module PATH       the plug-in module (default: the first Quillora.so in\n"
           "                      the program's folder, ../lib/vst beside it, the build\n"
           "                      tree, ~/.vst, /usr/lib/vst, /usr/local/lib/vst)\n"
           "  -h, --help          this text\n"
           "  --version           the program's version\n"
           "\n"
           "The computer keyboard plays while the window has the focus:\n"
           "  Z S X D C V G B H N J M ,   one octave from C (C3 at the start), white and\n"
           "                              black keys, and on with L . ; /\n"
           "  Q 2 W 3 E R 5 T 6 Y 7 U I   the octave above, and on with 9 O 0 P\n"
           "  Left / Right                octave down / up (Z from C0 to C7)\n"
           "  Down / Up                   velocity down / up by 16 (1 to 127, start 100)\n"
           "  Space                       sustain pedal, held while the key is\n"
           "\n"
           "On exit the bank (all 99 programs) and the current program are saved in\n"
           "$XDG_CONFIG_HOME/quillora/ (default ~/.config/quillora/) and loaded on the\n"
           "next start; a --bank FILE is only read, and the session is saved in that\n"
           "folder as always. A saved bank or program that cannot be read is set aside\n"
           "beside it (bank.vkb.damaged, program.damaged) and the factory bank or program 0\n"
           "is used. One player at a time saves there: a second one started meanwhile\n"
           "plays from the saved state and saves nothing.\n"
           "\n"
           "Needs a running JACK server (jackd from jackd2, or PipeWire's JACK service);\n"
           "the player never starts one.\n";
}

PlayerOptions parsePlayerOptions(int argc, const char* const* argv) {
    PlayerOptions o;
    // The program's own name in argv[0] is left out, so argc must be at least 1.
    std::vector<std::string> args(argv + 1, argv + argc);
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the following argument and advances i, so the loop's own ++i then steps past it:
        // for "--program 5", i goes from 0 to 1 here and to 2 in the loop. An empty value is
        // refused like a missing one, but a value that looks like an option is taken as it is:
        // "--bank --no-gui" names a file "--no-gui". The reference a still names the option for
        // the error text.
        auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size() || args[i + 1].empty())
                throw UsageError(a + " needs a value");
            return args[++i];
        };
        if (a == "-h" || a == "--help") {
            // Parsing goes on after this, so a bad option later on the line still throws even when
            // help was asked for.
            o.help = true;
        } else if (a == "--version") {
            o.version = true;
        } else if (a == "--no-gui") {
            o.gui = false;
        } else if (a == "--no-connect") {
            o.connect = false;
        } else if (a == "--list-ports") {
            o.listPorts = true;
        } else if (a == "--midi-in") {
            o.midiInputs.push_back(value());
        } else if (a == "--audio-out") {
            // Tested before the value is fetched, so a third --audio-out is reported as one too
            // many even when its value is missing.
            if (o.audioOutputs.size() == 2)
                throw UsageError("--audio-out names at most two ports, left and right");
            o.audioOutputs.push_back(value());
        } else if (a == "--bank") {
            // A repeated --bank, --name, --module or --program replaces the earlier value, while
            // --midi-in and --audio-out collect theirs.
            o.bankFile = value();
        } else if (a == "--name") {
            o.clientName = value();
        } else if (a == "--module") {
            o.module = value();
        } else if (a == "--program") {
            o.program = host::boundedNumber<int>(a, value(), 0, 98);
        } else {
            throw UsageError("unknown option '" + a + "'");
        }
    }
    // Standing after the loop, this finds the conflict whichever option came first.
    if (!o.connect && (!o.midiInputs.empty() || !o.audioOutputs.empty()))
        throw UsageError("--no-connect and --midi-in or --audio-out contradict each other");
    return o;
}

} // namespace quillora::player
