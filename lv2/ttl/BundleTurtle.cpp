/*
 * Builds the bundle's three Turtle texts as strings from the factory bank and the shared name
 * constants. Small helpers write numbers, literals, URIs and the inside of a port's description;
 * one function per text puts them together, and makeBundleTurtle returns the three. Preset URIs,
 * labels and port symbols come from the same functions wherever they appear, which keeps the texts
 * consistent with each other. Nothing here touches the file system.
 */
#include "lv2/ttl/BundleTurtle.h"

#include "core/ParameterText.h"
#include "lv2/Lv2Names.h"
#include "presets/ProgramFiles.h"

#include <lv2/atom/atom.h>
#include <lv2/core/lv2.h>
#include <lv2/log/log.h>
#include <lv2/midi/midi.h>
#include <lv2/port-groups/port-groups.h>
#include <lv2/presets/presets.h>
#include <lv2/resize-port/resize-port.h>
#include <lv2/state/state.h>
#include <lv2/ui/ui.h>
#include <lv2/urid/urid.h>
#include <lv2/worker/worker.h>

#include <array>
#include <charconv>
#include <cstdio>
#include <sstream>

namespace quillora::lv2 {

namespace {

// Namespaces written out here; the LV2 ones come from the prefix macros of the LV2 headers. They
// are identifiers compared character by character, so the final # or / must stay.
constexpr const char* kRdfs = "http://www.w3.org/2000/01/rdf-schema#";
constexpr const char* kRdf = "http://www.w3.org/1999/02/22-rdf-syntax-ns#";
constexpr const char* kXsd = "http://www.w3.org/2001/XMLSchema#";
constexpr const char* kDoap = "http://usefulinc.com/ns/doap#";
constexpr const char* kFoaf = "http://xmlns.com/foaf/0.1/";

struct Prefix {
    const char* name;
    const char* uri;
};

// Turtle needs a prefix declared before its first use, so each text begins with this call. A new
// prefixed name further down needs its prefix in that text's list.
void writePrefixes(std::ostream& out, std::initializer_list<Prefix> prefixes) {
    for (const Prefix& p : prefixes)
        out << "@prefix " << p.name << ": <" << p.uri << "> .\n";
    out << '\n';
}

// The shortest text that reads back as the same float, always with a point
// or an exponent so that Turtle reads a decimal, not an integer.
std::string number(float value) {
    std::array<char, 32> text{};
    // Without a precision, to_chars gives the shortest form that reads back exactly and ignores
    // the locale, so the decimal mark is a point on any build machine. It writes no terminating
    // null, hence the string is made from the end pointer.
    const auto end = std::to_chars(text.data(), text.data() + text.size(), value).ptr;
    std::string s(text.data(), end);
    // 1.0f comes out as "1" and becomes "1.0"; 0.5f stays "0.5", and a form with an exponent such
    // as "1e-05" is left alone.
    if (s.find_first_of(".e") == std::string::npos)
        s += ".0";
    return s;
}

// A Turtle string literal: quotes, backslashes and line ends escaped.
std::string literal(std::string_view text) {
    std::string s = "\"";
    for (char c : text) {
        // A short Turtle literal may not hold a raw quote, backslash or line end. Preset text
        // spans several lines, so its line ends must leave here as a backslash and an n for the
        // text to stay one literal.
        switch (c) {
        case '"':
            s += "\\\"";
            break;
        case '\\':
            s += "\\\\";
            break;
        case '\n':
            s += "\\n";
            break;
        case '\r':
            s += "\\r";
            break;
        case '\t':
            s += "\\t";
            break;
        default:
            s += c;
        }
    }
    return s + '"';
}

// Puts the text between angle brackets without escaping it, so it must already be a valid URI or
// relative reference. File names such as kPluginTurtle are relative and resolve against the Turtle
// file that holds them.
std::string uri(std::string_view u) {
    std::string s(1, '<');
    s.append(u);
    s.push_back('>');
    return s;
}

std::string valueText(int parameter, float value) {
    // Zeroed and one longer than kParameterTextChars, so that a text of that full length still
    // ends in a null when it is returned as a C string.
    std::array<char, kParameterTextChars + 1> text{};
    parameterValueText(parameter, value, text);
    return text.data();
}

// Writes what stands between the brackets of one port; the caller writes the brackets and the
// commas between ports. The same holds for the two port writers below.
void writeAtomPort(std::ostream& out, bool input, int index, const char* symbol, const char* name) {
    out << "\t\ta lv2:" << (input ? "InputPort" : "OutputPort") << " , atom:AtomPort ;\n"
        << "\t\tatom:bufferType atom:Sequence ;\n";
    // Only the input takes MIDI; the output carries our own messages and so does not declare it.
    if (input)
        out << "\t\tatom:supports midi:MidiEvent ;\n";
    out << "\t\tlv2:designation lv2:control ;\n"
        << "\t\tlv2:index " << index << " ;\n"
        << "\t\tlv2:symbol " << literal(symbol) << " ;\n"
        << "\t\tlv2:name " << literal(name) << " ;\n"
        << "\t\trsz:minimumSize " << kAtomPortBytes << " ;\n";
}

// The designation is the name of a port-groups channel without its prefix, "left" or "right" here.
// Together with the group it tells a host which side of the stereo pair the port is.
void writeAudioPort(std::ostream& out, int index, const char* symbol, const char* name,
                    const char* designation) {
    out << "\t\ta lv2:OutputPort , lv2:AudioPort ;\n"
        << "\t\tlv2:index " << index << " ;\n"
        << "\t\tlv2:symbol " << literal(symbol) << " ;\n"
        << "\t\tlv2:name " << literal(name) << " ;\n"
        << "\t\tpg:group <" << QUILLORA_LV2_NS << "out> ;\n"
        << "\t\tlv2:designation pg:" << designation << " ;\n";
}

// Range 0..1 and program 0's value as default, so that automation, presets
// and a VST session map one to one. Scale points at both ends and the middle
// carry our value texts: a generic host view then tells what the knob means.
void writeParameterPort(std::ostream& out, int parameter, float defaultValue) {
    out << "\t\ta lv2:InputPort , lv2:ControlPort ;\n"
        << "\t\tlv2:index " << kFirstParameterPort + parameter << " ;\n"
        << "\t\tlv2:symbol " << literal(parameterSymbol(parameter)) << " ;\n"
        << "\t\tlv2:name " << literal(parameterName(parameter)) << " ;\n"
        << "\t\tlv2:default " << number(defaultValue) << " ;\n"
        << "\t\tlv2:minimum 0.0 ;\n"
        << "\t\tlv2:maximum 1.0 ;\n"
        << "\t\tlv2:scalePoint ";
    constexpr std::array<float, 3> kPoints = {0.0f, 0.5f, 1.0f};
    // The comma goes before each point but the first, since Turtle separates objects with commas
    // and allows none after the last. The labels for 0.0, 0.5 and 1.0 come from valueText, the
    // values from number.
    for (std::size_t i = 0; i < kPoints.size(); ++i)
        out << (i ? " , " : "") << "[ rdfs:label " << literal(valueText(parameter, kPoints[i]))
            << " ; rdf:value " << number(kPoints[i]) << " ]";
    out << " ;\n";
}

// The manifest is what a host reads first, so it stays short: what exists, its binary and, through
// rdfs:seeAlso, the file with the details. Labels are repeated here so that the presets can be
// listed by name without opening the presets file.
std::string manifestTurtle(const ProgramBank& factory) {
    std::ostringstream out;
    writePrefixes(out, {{"lv2", LV2_CORE_PREFIX},
                        {"pset", LV2_PRESETS_PREFIX},
                        {"rdfs", kRdfs},
                        {"ui", LV2_UI_PREFIX}});
    out << uri(kPluginUri) << "\n\ta lv2:Plugin ;\n\tlv2:binary " << uri(kDspBinary)
        << " ;\n\trdfs:seeAlso " << uri(kPluginTurtle) << " .\n\n";
    out << uri(kUiUri) << "\n\ta ui:X11UI ;\n\tui:binary " << uri(kUiBinary)
        << " ;\n\trdfs:seeAlso " << uri(kPluginTurtle) << " .\n";
    // The URI and label must match those in presetsTurtle, or a host would see two different
    // presets; both places call presetUri and presetLabel with the same index.
    for (int i = 0; i < kNumPrograms; ++i)
        out << '\n'
            << uri(presetUri(i)) << "\n\ta pset:Preset ;\n\tlv2:appliesTo " << uri(kPluginUri)
            << " ;\n\trdfs:label " << literal(presetLabel(i, factory[i])) << " ;\n\trdfs:seeAlso "
            << uri(kPresetsTurtle) << " .\n";
    return out.str();
}

// Describes the output group, then the plug-in with its ports, then the state properties and last
// the UI. The version goes in as given, unchecked.
std::string pluginTurtle(const ProgramBank& factory, BundleVersion version) {
    std::ostringstream out;
    writePrefixes(out, {{"atom", LV2_ATOM_PREFIX},
                        {"doap", kDoap},
                        {"foaf", kFoaf},
                        {"log", LV2_LOG_PREFIX},
                        {"lv2", LV2_CORE_PREFIX},
                        {"midi", LV2_MIDI_PREFIX},
                        {"pg", LV2_PORT_GROUPS_PREFIX},
                        {"rdf", kRdf},
                        {"rdfs", kRdfs},
                        {"rsz", LV2_RESIZE_PORT_PREFIX},
                        {"state", LV2_STATE_PREFIX},
                        {"ui", LV2_UI_PREFIX},
                        {"urid", LV2_URID_PREFIX},
                        {"work", LV2_WORKER_PREFIX},
                        {"xsd", kXsd}});

    // The group is a subject of its own. The two audio ports and pg:mainOutput refer to it by this
    // URI, so the three places must change together.
    out << "<" << QUILLORA_LV2_NS << "out>\n\ta pg:StereoGroup , pg:OutputGroup ;\n"
        << "\tlv2:symbol \"out\" ;\n\trdfs:label \"Output\" .\n\n";

    // A host goes by this text before it loads the binary, so the features and extension
    // interfaces listed must agree with what the plug-in's code asks for and offers.
    out << uri(kPluginUri) << "\n"
        << "\ta lv2:Plugin , lv2:InstrumentPlugin , doap:Project ;\n"
        << "\tdoap:name \"Quillora\" ;\n"
        << "\tdoap:maintainer [ foaf:name \"Harrowmere\" ] ;\n"
        << "\trdfs:comment \"A sampled electric piano.\" ;\n"
        << "\tlv2:minorVersion " << version.minor << " ;\n"
        << "\tlv2:microVersion " << version.micro << " ;\n"
        << "\tlv2:requiredFeature urid:map ;\n"
        << "\tlv2:optionalFeature work:schedule , log:log , lv2:hardRTCapable , "
           "state:threadSafeRestore ;\n"
        << "\tlv2:extensionData state:interface , work:interface ;\n"
        << "\tpg:mainOutput <" << QUILLORA_LV2_NS << "out> ;\n"
        << "\tui:ui " << uri(kUiUri) << " ;\n"
        << "\tlv2:port [\n";
    // Hosts connect ports by lv2:index, not by their order in this list, so the constants passed
    // here must be the ones the DSP code uses. Symbols identify ports in saved sessions and
    // presets; changing one breaks those.
    writeAtomPort(out, true, kControlPort, "control", "Control");
    out << "\t] , [\n";
    writeAudioPort(out, kLeftPort, "out_left", "Left", "left");
    out << "\t] , [\n";
    writeAudioPort(out, kRightPort, "out_right", "Right", "right");
    // Parameter i becomes port kFirstParameterPort + i, with factory program 0's value as its
    // default.
    for (int i = 0; i < kNumParameters; ++i) {
        out << "\t] , [\n";
        writeParameterPort(out, i, factory[0].value(i));
    }
    out << "\t] , [\n";
    writeAtomPort(out, false, kNotifyPort, "notify", "Notify");
    out << "\t] .\n\n";

    // The properties of our state (the session's and the presets'), defined
    // so that a validator and a host's tools know them.
    const struct {
        const char* uri;
        const char* label;
        // Written as it stands, without brackets, so it must be a prefixed name whose prefix is
        // declared above; the uri field is a full URI and gets brackets.
        const char* range;
        const char* comment;
    } properties[] = {
        {kBankProperty, "bank", "xsd:string", "The 99 programs with their names, as bank text."},
        {kProgramProperty, "program", "xsd:int", "The current program, 0 to 98."},
        {kPresetProperty, "preset", "xsd:string",
         "One program as preset text, loaded into the slot of the program property."},
    };
    for (const auto& p : properties)
        out << uri(p.uri) << "\n\ta rdf:Property ;\n\trdfs:label " << literal(p.label)
            << " ;\n\trdfs:comment " << literal(p.comment) << " ;\n\trdfs:range " << p.range
            << " .\n\n";

    // The editor's fixed panel, embedded in the host's window or shown in one
    // of its own; it hears every control port and our messages.
    out << uri(kUiUri) << "\n"
        << "\ta ui:X11UI ;\n"
        << "\tlv2:requiredFeature urid:map , ui:idleInterface ;\n"
        << "\tlv2:optionalFeature ui:parent , ui:resize , ui:touch , ui:noUserResize , log:log ;\n"
        << "\tlv2:extensionData ui:idleInterface , ui:showInterface , ui:resize ;\n"
        << "\tui:portNotification [\n"
        << "\t\tui:plugin " << uri(kPluginUri) << " ;\n"
        << "\t\tlv2:symbol \"notify\" ;\n"
        << "\t\tui:protocol atom:eventTransfer\n"
        << "\t] .\n";
    return out.str();
}

// The text that readPresetState takes back: the header and one program line. It still holds raw
// line ends and must go through literal before it enters Turtle.
std::string presetText(const Program& program) {
    std::ostringstream text;
    writePreset(text, program);
    return text.str();
}

// Describes each preset twice over: as plain port values for a host that works with ports, and as
// state with the whole program, name included.
std::string presetsTurtle(const ProgramBank& factory) {
    std::ostringstream out;
    writePrefixes(out, {{"lv2", LV2_CORE_PREFIX},
                        {"pset", LV2_PRESETS_PREFIX},
                        {"rdfs", kRdfs},
                        {"state", LV2_STATE_PREFIX},
                        {"xsd", kXsd}});
    for (int i = 0; i < kNumPrograms; ++i) {
        const Program& p = factory[i];
        out << uri(presetUri(i)) << "\n\ta pset:Preset ;\n\tlv2:appliesTo " << uri(kPluginUri)
            << " ;\n\trdfs:label " << literal(presetLabel(i, p)) << " ;\n\tlv2:port ";
        // A preset's values find their ports by symbol, so these must be the symbols that
        // writeParameterPort writes.
        for (int k = 0; k < kNumParameters; ++k)
            out << (k ? " , " : "") << "[\n\t\tlv2:symbol " << literal(parameterSymbol(k))
                << " ;\n\t\tpset:value " << number(p.value(k)) << "\n\t]";
        // Applying the preset loads the program into its slot and selects it,
        // as choosing it in the editor does: a fresh engine, no glide.
        out << " ;\n\tstate:state [\n\t\t" << uri(kProgramProperty) << " \"" << i
            << "\"^^xsd:int ;\n\t\t" << uri(kPresetProperty) << " " << literal(presetText(p))
            << "\n\t] .\n\n";
    }
    return out.str();
}

} // namespace

std::string presetLabel(int program, const Program& p) {
    char number[16];
    // Programs count from 0 in the code and from 1 in the label: program 5 gives "06 ". The 16
    // bytes hold any int with the space and the null.
    std::snprintf(number, sizeof number, "%02d ", program + 1);
    std::string label = number;
    label.append(p.name());
    return label;
}

// Program 5 gives the prefix followed by "06", while the state in presetsTurtle keeps the plain
// index 5. Sessions may refer to these URIs, so the numbering should stay as it is.
std::string presetUri(int program) {
    char number[16];
    std::snprintf(number, sizeof number, "%02d", program + 1);
    std::string u = kPresetUriPrefix;
    u.append(number);
    return u;
}

// The order of the values follows the members of BundleTurtle: manifest, plugin, presets.
BundleTurtle makeBundleTurtle(const ProgramBank& factory, BundleVersion version) {
    return {manifestTurtle(factory), pluginTurtle(factory, version), presetsTurtle(factory)};
}

} // namespace quillora::lv2
