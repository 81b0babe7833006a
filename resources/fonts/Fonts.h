// The embedded TrueType faces the UI kit draws text with: Liberation Sans
// plain and bold (Arial's metrics). Read-only bytes linked into the module.
#pragma once

#include <cstdint>
#include <span>

namespace quillora {

std::span<const std::uint8_t> embeddedSansFont(bool bold);

} // namespace quillora
