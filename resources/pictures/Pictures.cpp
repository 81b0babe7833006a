/*
 * Looks a picture up by name in a fixed table that pairs each name with the start and end symbols
 * of its linked bytes, and returns a view of them without copying. The search goes through the
 * table in order and needs the whole name to match.
 */
#include "resources/Pictures.h"

#include <array>

// Declares the two symbols that bound one picture: knob gives quillora_picture_knob and
// quillora_picture_knob_end. C linkage keeps the names unmangled.
#define QUILLORA_PICTURE(symbol)                                                                   \
    extern "C" const unsigned char quillora_picture_##symbol[];                                    \
    extern "C" const unsigned char quillora_picture_##symbol##_end[];
QUILLORA_PICTURE(background)
QUILLORA_PICTURE(knob)
QUILLORA_PICTURE(menuactive)
QUILLORA_PICTURE(menuinactive)
QUILLORA_PICTURE(next)
QUILLORA_PICTURE(prev)
QUILLORA_PICTURE(splashscreen)
#undef QUILLORA_PICTURE

namespace quillora {

namespace {

struct Entry {
    std::string_view name;
    const unsigned char* begin;
    const unsigned char* end;
};

const std::array<Entry, 7> kPictures{{
    {"BACKGROUND", quillora_picture_background, quillora_picture_background_end},
    {"KNOB", quillora_picture_knob, quillora_picture_knob_end},
    {"MENUACTIVE", quillora_picture_menuactive, quillora_picture_menuactive_end},
    {"MENUINACTIVE", quillora_picture_menuinactive, quillora_picture_menuinactive_end},
    {"NEXT", quillora_picture_next, quillora_picture_next_end},
    {"PREV", quillora_picture_prev, quillora_picture_prev_end},
    {"SPLASHSCREEN", quillora_picture_splashscreen, quillora_picture_splashscreen_end},
}};

// ASCII only: std::toupper follows the host's locale, and a Turkish one does
// not map 'i' to 'I'.
char asciiUpper(char c) {
    // 'k' is 107, so 107 - 97 + 65 gives 75, which is 'K'. Digits, dots and capitals pass through
    // unchanged.
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool sameIgnoringCase(std::string_view a, std::string_view b) {
    // Without this check "KNOB" would match "KNOBS", and a shorter b would be read past its end.
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (asciiUpper(a[i]) != asciiUpper(b[i])) {
            return false;
        }
    }
    return true;
}

} // namespace

std::span<const std::uint8_t> embeddedPicture(std::string_view name) {
    for (const Entry& e : kPictures) {
        if (sameIgnoringCase(e.name, name)) {
            return {e.begin, static_cast<std::size_t>(e.end - e.begin)};
        }
    }
    return {};
}

} // namespace quillora
