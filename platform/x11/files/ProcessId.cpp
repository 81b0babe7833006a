/*
 * Asks getpid() at each call, so a forked child answers its own.
 */
#include "presets/ProcessId.h"

#include <unistd.h>

namespace quillora {

std::uint64_t currentProcessId() {
    return static_cast<std::uint64_t>(::getpid());
}

} // namespace quillora
