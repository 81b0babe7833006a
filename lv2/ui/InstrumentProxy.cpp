/*
 * Stands in for the instrument on the editor's side: it keeps copies of the values, names, program
 * number and voice count, and turns the editor's actions into port writes and messages to the DSP.
 * Answers arrive through portEvent and heard, which update the copies. Outgoing messages share one
 * buffer, so each is built and sent before the next. File errors wait in a queue until idle shows
 * them.
 */
#include "lv2/ui/InstrumentProxy.h"

#include "core/Commands.h"
#include "core/ProgramBank.h"
#include "engine/Limits.h"
#include "lv2/Lv2Names.h"
#include "presets/FileCommands.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

namespace quillora::lv2 {

namespace {

// Compares bits so that a NaN equals the same NaN; with == it would differ from itself and be
// written to the port at each programShown.
bool sameBits(float a, float b) {
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

} // namespace

// The file commands' work as our UI does it: the chosen path goes to the DSP,
// whose worker does the work; a failure comes back later as a message.
class InstrumentProxy::FileWork : public FileCommandWork {
public:
    FileWork(InstrumentProxy& proxy, int entry) : proxy(proxy), entry(entry) {}

    bool save(FileCommand, const std::filesystem::path& path) override { return hand(path); }
    FileReadResult load(FileCommand, const std::filesystem::path& path) override {
        // Here ok means that the path was handed over, not that the file was read. The real
        // outcome arrives later as a fileResult message.
        return hand(path) ? FileReadResult::ok : FileReadResult::unreadable;
    }

private:
    bool hand(const std::filesystem::path& path) {
        const std::string text = path.string();
        if (text.size() > kLongestPath)
            return false; // more than our message carries: fails at once
        // The program number is the one shown when the path is handed over, not when the command
        // was picked.
        proxy.out.fileCommand(proxy.urids, entry, proxy.shownProgram, text);
        proxy.send();
        return true;
    }

    InstrumentProxy& proxy;
    int entry;
};

InstrumentProxy::InstrumentProxy(HostLink l, const LV2_URID_Map& map)
    : link(l), urids(map), out(map) {
    // Until the DSP answers, what a fresh instance holds.
    const ProgramBank factory;
    for (int i = 0; i < kNumParameters; ++i)
        values[static_cast<std::size_t>(i)] = factory[0].value(i);
    // What the host's ports hold is not known yet. NaN matches no ordinary value, so the first
    // programShown writes the ports that the host has not reported by then.
    hostPorts.fill(std::numeric_limits<float>::quiet_NaN());
    names = namesOf(factory.all());
}

void InstrumentProxy::send() {
    // Sends nothing when the buffer holds no atom or the host gave no write function. The size
    // passed is that of the whole message, and the protocol tells the host that it is an atom
    // event.
    if (const LV2_Atom* atom = out.atom(); atom != nullptr && link.write != nullptr)
        link.write(link.controller, kControlPort, out.size(), urids.atomEventTransfer, atom);
}

// From hello to goodbye the DSP counts on this UI to write the ports after a program choice.
void InstrumentProxy::hello() {
    out.hello(urids);
    send();
}

// Needs a working link, so it must come before the host's write function goes away. After it the
// DSP applies port changes without looking for late writes.
void InstrumentProxy::goodbye() {
    out.goodbye(urids);
    send();
}

void InstrumentProxy::changed(ParameterMask parameters) {
    if (view != nullptr)
        view->valuesChanged(parameters);
}

// ---- what the host and the DSP tell ----

void InstrumentProxy::portEvent(std::uint32_t port, std::uint32_t size, std::uint32_t protocol,
                                const void* buffer) {
    const int p = static_cast<int>(port);
    // Protocol 0 is LV2's plain float. The size and port are checked before the buffer is read,
    // and events of other kinds are ignored.
    if (protocol == 0 && isParameterPort(p) && size == sizeof(float)) {
        const int i = p - kFirstParameterPort;
        float v;
        std::memcpy(&v, buffer, sizeof v);
        // The host is the source here, so both copies take the value and nothing is written back,
        // which would send the change round in a loop.
        hostPorts[static_cast<std::size_t>(i)] = v;
        values[static_cast<std::size_t>(i)] = v;
        changed(ParameterMask{1} << i);
    } else if (p == kNotifyPort && protocol == urids.atomEventTransfer) {
        heard(readMessage(urids, static_cast<const LV2_Atom*>(buffer), size));
    }
}

void InstrumentProxy::heard(const Message& m) {
    switch (m.type) {
    case MessageType::programShown:
        // Set before the view is told, so that a view asking back during valuesChanged finds the
        // new program's number and values.
        shownProgram = m.number;
        for (int i = 0; i < kNumParameters; ++i) {
            const float v = m.values[static_cast<std::size_t>(i)];
            values[static_cast<std::size_t>(i)] = v;
            // The host's port follows the program chosen inside the plug-in.
            if (!sameBits(hostPorts[static_cast<std::size_t>(i)], v))
                writePort(i, v);
        }
        changed(kAllParameters);
        break;
    case MessageType::names:
        for (int k = 0; k < m.nameCount; ++k)
            names[static_cast<std::size_t>(m.number + k)] =
                programNameOf(m.names[static_cast<std::size_t>(k)]);
        break;
    case MessageType::voices:
        voices = m.count;
        break;
    case MessageType::fileResult:
        // A failed save has one message of its own. For a load the command picks preset or bank
        // wording, and an outcome other than wrongHeader is told as unreadable. Queued here, so
        // that no dialog opens inside the host's call.
        if (m.outcome == FileOutcome::saveFailed)
            errors.emplace_back(kSaveFailedMessage);
        else if (m.outcome != FileOutcome::done)
            errors.emplace_back(readErrorMessage(
                m.command == kLoadPresetEntry ? FileKind::preset : FileKind::bank,
                m.outcome == FileOutcome::wrongHeader ? FileReadResult::wrongHeader
                                                      : FileReadResult::unreadable));
        break;
    default:
        break;
    }
}

// ---- what the editor reads and asks ----

float InstrumentProxy::value(int index) const {
    // Any index may be asked for; one outside the parameters gives 0.
    return isParameterIndex(index) ? values[static_cast<std::size_t>(index)] : 0.0f;
}

ProgramName InstrumentProxy::programName(int index) const {
    return index >= 0 && index < kNumPrograms ? names[static_cast<std::size_t>(index)]
                                              : ProgramName{};
}

void InstrumentProxy::writePort(int parameter, float value) {
    // Noted before the write, so that the next programShown with the same value does not write the
    // port again, even if the host reports nothing back.
    hostPorts[static_cast<std::size_t>(parameter)] = value;
    if (link.write != nullptr)
        link.write(link.controller, static_cast<std::uint32_t>(kFirstParameterPort + parameter),
                   sizeof value, 0, &value);
}

// Values and names change here at once. A program choice or a file command is just a request, and
// the copies follow when the DSP answers.
void InstrumentProxy::controlChanged(int tag, float value) {
    const Command command = decodeCommand(tag, value);
    switch (command.kind) {
    case Command::Kind::setValue:
        // For setValue the tag is itself the parameter's index.
        values[static_cast<std::size_t>(tag)] = value;
        writePort(tag, value);
        changed(ParameterMask{1} << tag);
        break;
    case Command::Kind::rename:
        if (view != nullptr) {
            if (const std::optional<std::string> text = view->programNameText()) {
                // Shown at once; the DSP's names confirm it.
                const std::string_view name(text->c_str());
                // The view ends at the first null in the text and points into it, so text must
                // live until the message is built.
                names[static_cast<std::size_t>(shownProgram)] = programNameOf(name);
                // Cut to the bytes that a program name can hold.
                out.rename(urids, shownProgram, name.substr(0, kProgramNameBytes));
                send();
            }
        }
        break;
    case Command::Kind::nextProgram:
    case Command::Kind::previousProgram:
    case Command::Kind::selectProgram: {
        const int number =
            command.kind == Command::Kind::selectProgram
                ? command.number
                : wrapProgramNumber(shownProgram +
                                    (command.kind == Command::Kind::nextProgram ? 1 : -1));
        // shownProgram stays as it is until programShown arrives. A step back from program 0 asks
        // wrapProgramNumber for -1, a step on from 98 for 99.
        out.selectProgram(urids, number);
        send();
        break;
    }
    case Command::Kind::fileCommand:
        if (view != nullptr) {
            FileWork work(*this, command.number);
            runFileCommand(view->fileDialogs(), view->dialogOwner(), fileCommandOf(command.number),
                           work);
        }
        break;
    case Command::Kind::none:
        break;
    }
}

void InstrumentProxy::touch(int tag, bool grabbed) {
    // Buttons and other tags without a port are left out, and a host without the touch feature
    // leaves the pointer null.
    if (isParameterIndex(tag) && link.touch != nullptr)
        link.touch->touch(link.touch->handle, static_cast<std::uint32_t>(kFirstParameterPort + tag),
                          grabbed);
}

void InstrumentProxy::beginGesture(int tag) {
    touch(tag, true);
}

void InstrumentProxy::endGesture(int tag) {
    touch(tag, false);
}

// Without a view the errors stay queued until one is there.
void InstrumentProxy::idle() {
    while (!errors.empty() && view != nullptr) {
        // Taken off the queue before the dialog opens: should idle run again while it is open, the
        // same error is not shown twice.
        const std::string text = std::move(errors.front());
        errors.pop_front();
        view->fileDialogs().showError(view->dialogOwner(), text);
    }
}

} // namespace quillora::lv2
