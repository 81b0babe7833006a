// UTF-8 helpers for text that comes from users and hosts: decoding for the
// renderer (bad bytes become U+FFFD) and cutting at a code-point boundary.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace gui {

// Decodes the code point at `pos` and advances `pos` past it.
char32_t nextCodePoint(std::string_view text, std::size_t& pos);

// The longest prefix of at most `maxBytes` bytes that does not split a character.
std::string truncateUtf8(std::string_view text, std::size_t maxBytes);

} // namespace gui
