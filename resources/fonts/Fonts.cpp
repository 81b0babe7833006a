/*
 * Picks the bold or the plain face by a flag and returns a view of its linked bytes, with the
 * distance between that face's start and end symbols as the length; nothing is copied.
 */
#include "resources/fonts/Fonts.h"

extern "C" const unsigned char quillora_font_sans_regular[];
extern "C" const unsigned char quillora_font_sans_regular_end[];
extern "C" const unsigned char quillora_font_sans_bold[];
extern "C" const unsigned char quillora_font_sans_bold_end[];

namespace quillora {

std::span<const std::uint8_t> embeddedSansFont(bool bold) {
    if (bold)
        return {quillora_font_sans_bold,
                static_cast<std::size_t>(quillora_font_sans_bold_end - quillora_font_sans_bold)};
    return {quillora_font_sans_regular,
            static_cast<std::size_t>(quillora_font_sans_regular_end - quillora_font_sans_regular)};
}

} // namespace quillora
