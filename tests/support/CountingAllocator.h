// Counts the global operator new calls of a stretch of code. Linking
// quillora_counting_allocator replaces the global operator new and delete of
// the whole test binary, so it goes into a binary of its own.
#pragma once

namespace quillora::test {

// Starts counting from zero.
void startCountingAllocations();
// Stops counting; answers the allocations since the start.
int stopCountingAllocations();

} // namespace quillora::test
