// The current process's id, which the system part of the presets library
// answers (platform/<system>/files/ProcessId.cpp). Any thread.
#pragma once

#include <cstdint>

namespace quillora {

std::uint64_t currentProcessId();

} // namespace quillora
