#include "PrintableText.h"

#include "gui/Utf8.h"

namespace quillora::render {

std::string printableText(std::string_view text) {
    std::string out;
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t from = pos;
        const char32_t c = gui::nextCodePoint(text, pos);
        // U+FFFD is also what a malformed sequence decodes to.
        if (c < 0x20 || (c >= 0x7F && c < 0xA0) || c == 0xFFFD)
            out += '?';
        else
            out.append(text.substr(from, pos - from));
    }
    return out;
}

} // namespace quillora::render
