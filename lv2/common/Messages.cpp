/*
 * Turns LV2 atom objects into Message values and builds such objects for sending. Reading goes
 * through readMessage, which checks the outer sizes, then read, which picks the fields by object
 * type and fetches them with ObjectReader; a Message gets its type only once its fields have
 * passed. Writing goes through MessageBuffer: each message method hands a body to object, which
 * restarts the one shared buffer, so a new message overwrites the last. Results are then taken
 * with atom or event, and size.
 */
#include "lv2/common/Messages.h"

#include "core/CommandTags.h"

#include <lv2/atom/util.h>

#include <cstring>

namespace quillora::lv2 {

namespace {

// The property values of one object, each checked against the body's end.
class ObjectReader {
public:
    ObjectReader(const Urids& u, const LV2_Atom_Object* object) : u(u), object(object) {}

    // Returns the first property with this key. A property that overruns the body ends the search
    // with null, even if the key might follow, because the step to the next property depends on
    // the size just found wrong.
    const LV2_Atom* find(LV2_URID key) const {
        const auto* begin = reinterpret_cast<const std::uint8_t*>(&object->body);
        const std::size_t size = object->atom.size;
        LV2_ATOM_OBJECT_FOREACH(object, p) {
            const auto at =
                static_cast<std::size_t>(reinterpret_cast<const std::uint8_t*>(p) - begin);
            // Offsets count from the object's body, as atom.size does. The header test comes first
            // so that value.size is read only when it lies inside: a property at 8 needs 24 bytes
            // for its header and 28 with an int value.
            if (at + sizeof(LV2_Atom_Property_Body) > size ||
                at + sizeof(LV2_Atom_Property_Body) + p->value.size > size)
                return nullptr;
            if (p->key == key)
                return &p->value;
        }
        return nullptr;
    }
    bool integer(LV2_URID key, int& out) const {
        const LV2_Atom* a = find(key);
        if (a == nullptr || a->type != u.atomInt || a->size < sizeof(std::int32_t))
            return false;
        out = reinterpret_cast<const LV2_Atom_Int*>(a)->body;
        return true;
    }
    // A string or path: the text up to its terminator, which must be there.
    bool text(LV2_URID key, LV2_URID type, std::string_view& out) const {
        const LV2_Atom* a = find(key);
        if (a == nullptr || a->type != type || a->size == 0)
            return false;
        const char* s = static_cast<const char*>(LV2_ATOM_BODY_CONST(a));
        // The search is bounded by the atom's size, so a missing terminator is refused instead of
        // read past. "Bass" arrives with size 5 and gives a view of 4.
        const void* zero = std::memchr(s, 0, a->size);
        if (zero == nullptr)
            return false;
        out = std::string_view(s, static_cast<std::size_t>(static_cast<const char*>(zero) - s));
        return true;
    }
    bool floats(LV2_URID key, std::size_t n, std::span<const float>& out) const {
        const LV2_Atom* a = find(key);
        // The size test keeps the subtraction below from wrapping and makes the child fields
        // readable. Thirteen floats take 8 + 52 = 60 bytes, and (60 - 8) / 4 gives 13 back.
        if (a == nullptr || a->type != u.atomVector || a->size < sizeof(LV2_Atom_Vector_Body))
            return false;
        const auto* v = reinterpret_cast<const LV2_Atom_Vector*>(a);
        if (v->body.child_type != u.atomFloat || v->body.child_size != sizeof(float) ||
            (a->size - sizeof(LV2_Atom_Vector_Body)) / sizeof(float) != n)
            return false;
        out = std::span<const float>(reinterpret_cast<const float*>(&v->body + 1), n);
        return true;
    }
    // Fills m directly, so after a failure m may hold some of the names; read then leaves the type
    // unset. An empty tuple succeeds with nameCount 0.
    bool strings(LV2_URID key, Message& m) const {
        const LV2_Atom* a = find(key);
        if (a == nullptr || a->type != u.atomTuple)
            return false;
        const auto* tuple = reinterpret_cast<const LV2_Atom_Tuple*>(a);
        m.nameCount = 0;
        const auto* begin = static_cast<const std::uint8_t*>(LV2_ATOM_BODY_CONST(a));
        LV2_ATOM_TUPLE_FOREACH(tuple, item) {
            const auto at =
                static_cast<std::size_t>(reinterpret_cast<const std::uint8_t*>(item) - begin);
            // The order matters: the count test guards the write into m.names, and the item's
            // header must lie inside the tuple before its size and type are read.
            if (m.nameCount == kNamesPerMessage || at + sizeof(LV2_Atom) > a->size ||
                at + sizeof(LV2_Atom) + item->size > a->size || item->type != u.atomString ||
                item->size == 0)
                return false;
            const char* s = static_cast<const char*>(LV2_ATOM_BODY_CONST(item));
            // Unlike text, this accepts a string without a terminator; strnlen then stops at the
            // item's size.
            m.names[static_cast<std::size_t>(m.nameCount++)] =
                std::string_view(s, strnlen(s, item->size));
        }
        return true;
    }

private:
    const Urids& u;
    const LV2_Atom_Object* object;
};

bool isProgram(int n) {
    return n >= 0 && n < kNumPrograms;
}

// A plain range test: each number from kSavePresetEntry to kLoadBankEntry counts as a file
// command.
bool isFileCommand(int n) {
    return n >= kSavePresetEntry && n <= kLoadBankEntry;
}

// The type is assigned last in each branch, after the checks have passed. A rejected or unknown
// object keeps the default type, though number, text or other fields may already be filled, so
// callers must look at the type first.
Message read(const Urids& u, const LV2_Atom_Object* object) {
    const ObjectReader r(u, object);
    Message m;
    const LV2_URID type = object->body.otype;
    int outcome = 0;
    if (type == u.hello) {
        m.type = MessageType::hello;
    } else if (type == u.goodbye) {
        m.type = MessageType::goodbye;
    } else if (type == u.selectProgram) {
        if (r.integer(u.number, m.number) && isProgram(m.number))
            m.type = MessageType::selectProgram;
    } else if (type == u.rename) {
        if (r.integer(u.number, m.number) && isProgram(m.number) &&
            r.text(u.name, u.atomString, m.text))
            m.type = MessageType::rename;
    } else if (type == u.fileCommand) {
        if (r.integer(u.command, m.command) && isFileCommand(m.command) &&
            r.integer(u.number, m.number) && isProgram(m.number) &&
            r.text(u.path, u.atomPath, m.text) && !m.text.empty() && m.text.size() <= kLongestPath)
            m.type = MessageType::fileCommand;
    } else if (type == u.programShown) {
        if (r.integer(u.number, m.number) && isProgram(m.number) &&
            r.floats(u.values, kNumParameters, m.values))
            m.type = MessageType::programShown;
    } else if (type == u.names) {
        if (r.integer(u.number, m.number) && isProgram(m.number) && r.strings(u.names, m) &&
            m.number + m.nameCount <= kNumPrograms)
            m.type = MessageType::names;
    } else if (type == u.voices) {
        if (r.integer(u.count, m.count) && m.count >= 0 && m.count <= kNumVoices)
            m.type = MessageType::voices;
    } else if (type == u.fileResult) {
        if (r.integer(u.command, m.command) && isFileCommand(m.command) &&
            r.integer(u.result, outcome) && outcome >= 0 &&
            outcome <= static_cast<int>(FileOutcome::saveFailed)) {
            m.outcome = static_cast<FileOutcome>(outcome);
            m.type = MessageType::fileResult;
        }
    }
    return m;
}

} // namespace

ProgramName programNameOf(std::string_view text) {
    ProgramName name{};
    // Copies at most kProgramNameBytes and adds no terminator. Shorter names end in the zeros from
    // the initialiser; a name that fills the array has none, which is why names() measures with
    // strnlen.
    text.copy(name.data(), kProgramNameBytes);
    return name;
}

ProgramNames namesOf(std::span<const Program, kNumPrograms> bank) {
    ProgramNames names{};
    for (std::size_t i = 0; i < names.size(); ++i)
        names[i] = programNameOf(bank[i].name());
    return names;
}

Message readMessage(const Urids& u, const LV2_Atom* atom, std::uint32_t size) {
    // size is the number of bytes readable at atom, and is tested before the atom's own fields are
    // read. atom->size leaves out the 8-byte atom header, hence the addition: a body of 8 bytes
    // needs size 16.
    if (atom == nullptr || size < sizeof(LV2_Atom_Object) || atom->type != u.atomObject ||
        atom->size < sizeof(LV2_Atom_Object_Body) || atom->size + sizeof(LV2_Atom) > size)
        return {};
    return read(u, reinterpret_cast<const LV2_Atom_Object*>(atom));
}

// ---- writing ----

MessageBuffer::MessageBuffer(const LV2_URID_Map& map) {
    // The forge maps its atom types here, once, so building messages later needs no mapping calls.
    // The C interface takes a non-const map, hence the cast.
    lv2_atom_forge_init(&forge_, const_cast<LV2_URID_Map*>(&map));
}

LV2_Atom_Forge& MessageBuffer::begin() {
    // The zeroed bytes in front become the time stamp when event() views the buffer as an
    // LV2_Atom_Event; the atom behind them is then the event's body. Atom and event thus share one
    // copy.
    std::memset(bytes_, 0, kTimeBytes);
    lv2_atom_forge_set_buffer(&forge_, bytes_ + kTimeBytes, sizeof bytes_ - kTimeBytes);
    ok_ = true;
    return forge_;
}

const LV2_Atom* MessageBuffer::atom() const {
    // Null while ok_ is false, so callers test the pointer before sending. It points into the
    // buffer and holds only until the next message is begun.
    return ok_ ? reinterpret_cast<const LV2_Atom*>(bytes_ + kTimeBytes) : nullptr;
}

const LV2_Atom_Event* MessageBuffer::event() const {
    return ok_ ? reinterpret_cast<const LV2_Atom_Event*>(bytes_) : nullptr;
}

void MessageBuffer::object(const Urids&, LV2_URID type, auto&& body) {
    LV2_Atom_Forge& f = begin();
    LV2_Atom_Forge_Frame frame;
    const LV2_Atom_Forge_Ref ref = lv2_atom_forge_object(&f, &frame, 0, type);
    check(ref);
    // A zero reference means the object header did not fit, so there is nothing to add properties
    // to. Otherwise the body must write before the pop, because the forge adds each write to the
    // size of the frames still open.
    if (ref != 0) {
        body(f);
        lv2_atom_forge_pop(&f, &frame);
    }
}

std::uint32_t MessageBuffer::size() const {
    // Header plus body, without the time bytes in front: 16 for hello, whose body is just the
    // object's id and type. It does not look at ok_, so ask atom() or event() first.
    return static_cast<std::uint32_t>(sizeof(LV2_Atom)) +
           reinterpret_cast<const LV2_Atom*>(bytes_ + kTimeBytes)->size;
}

void MessageBuffer::hello(const Urids& u) {
    object(u, u.hello, [](LV2_Atom_Forge&) {});
}

void MessageBuffer::goodbye(const Urids& u) {
    object(u, u.goodbye, [](LV2_Atom_Forge&) {});
}

void MessageBuffer::selectProgram(const Urids& u, int program) {
    // Each key must be followed directly by its value. One int property adds 8 bytes of key and
    // context and 16 of padded int atom, so size() is 16 + 24 = 40.
    object(u, u.selectProgram, [&](LV2_Atom_Forge& f) {
        check(lv2_atom_forge_key(&f, u.number));
        check(lv2_atom_forge_int(&f, program));
    });
}

void MessageBuffer::rename(const Urids& u, int program, std::string_view name) {
    object(u, u.rename, [&](LV2_Atom_Forge& f) {
        check(lv2_atom_forge_key(&f, u.number));
        check(lv2_atom_forge_int(&f, program));
        check(lv2_atom_forge_key(&f, u.name));
        // The length is passed along, so the view need not be terminated; the forge appends the
        // zero that ObjectReader::text insists on.
        check(lv2_atom_forge_string(&f, name.data(), static_cast<std::uint32_t>(name.size())));
    });
}

void MessageBuffer::fileCommand(const Urids& u, int command, int program, std::string_view path) {
    object(u, u.fileCommand, [&](LV2_Atom_Forge& f) {
        check(lv2_atom_forge_key(&f, u.command));
        check(lv2_atom_forge_int(&f, command));
        check(lv2_atom_forge_key(&f, u.number));
        check(lv2_atom_forge_int(&f, program));
        check(lv2_atom_forge_key(&f, u.path));
        // Written as a path atom, because read asks for atomPath here and would refuse a plain
        // string.
        check(lv2_atom_forge_path(&f, path.data(), static_cast<std::uint32_t>(path.size())));
    });
}

void MessageBuffer::programShown(const Urids& u, int program,
                                 std::span<const float, kNumParameters> values) {
    object(u, u.programShown, [&](LV2_Atom_Forge& f) {
        check(lv2_atom_forge_key(&f, u.number));
        check(lv2_atom_forge_int(&f, program));
        check(lv2_atom_forge_key(&f, u.values));
        // The span's fixed extent guarantees the count, which has to match exactly for read to
        // accept the vector.
        check(lv2_atom_forge_vector(&f, sizeof(float), u.atomFloat, kNumParameters, values.data()));
    });
}

// first is the program number of names[0]. The reader refuses more than kNamesPerMessage names in
// one message, so longer lists have to be sent in parts.
void MessageBuffer::names(const Urids& u, int first, std::span<const ProgramName> names) {
    object(u, u.names, [&](LV2_Atom_Forge& f) {
        check(lv2_atom_forge_key(&f, u.number));
        check(lv2_atom_forge_int(&f, first));
        check(lv2_atom_forge_key(&f, u.names));
        LV2_Atom_Forge_Frame tuple;
        const LV2_Atom_Forge_Ref ref = lv2_atom_forge_tuple(&f, &tuple);
        check(ref);
        if (ref == 0)
            return;
        for (const ProgramName& name : names)
            check(lv2_atom_forge_string(
                &f, name.data(), static_cast<std::uint32_t>(strnlen(name.data(), name.size()))));
        // The tuple is closed before object closes the frame around it; forge frames must be
        // popped innermost first.
        lv2_atom_forge_pop(&f, &tuple);
    });
}

void MessageBuffer::voices(const Urids& u, int count) {
    object(u, u.voices, [&](LV2_Atom_Forge& f) {
        check(lv2_atom_forge_key(&f, u.count));
        check(lv2_atom_forge_int(&f, count));
    });
}

void MessageBuffer::fileResult(const Urids& u, int command, FileOutcome outcome) {
    object(u, u.fileResult, [&](LV2_Atom_Forge& f) {
        check(lv2_atom_forge_key(&f, u.command));
        check(lv2_atom_forge_int(&f, command));
        check(lv2_atom_forge_key(&f, u.result));
        // Sent as a plain 32-bit integer, so the numeric values of FileOutcome are part of the
        // message format and both sides must agree on them.
        check(lv2_atom_forge_int(&f, static_cast<std::int32_t>(outcome)));
    });
}

void MessageBuffer::stateChanged(const Urids& u) {
    object(u, u.stateChanged, [](LV2_Atom_Forge&) {});
}

} // namespace quillora::lv2
