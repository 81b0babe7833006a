// Reads a resource of type "DATA" from the running program, the way the
// Windows back-end reads the pictures from the module.
#pragma once

#include <cstdint>
#include <span>

namespace arttest {

std::span<const std::uint8_t> programDataResource(const char* name);

} // namespace arttest
