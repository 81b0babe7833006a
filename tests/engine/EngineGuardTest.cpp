/*
 * Two threads each add 1 to a plain counter 20000 times under the guard; a lost update would leave
 * the total below 40000.
 */
#include "engine/EngineGuard.h"

#include <gtest/gtest.h>

#include <mutex>
#include <thread>

namespace quillora {
namespace {

TEST(EngineGuard, ExcludesTheOtherSideForTheWholeHold) {
    EngineGuard guard;
    long counter = 0; // deliberately plain: only the guard protects it
    auto work = [&] {
        for (int i = 0; i < 20000; ++i) {
            std::lock_guard lock(guard);
            counter = counter + 1;
        }
    };
    std::thread a(work), b(work);
    a.join();
    b.join();
    EXPECT_EQ(counter, 40000);
    EXPECT_TRUE(guard.try_lock());
    // The guard is not recursive: even the thread that holds it is refused.
    EXPECT_FALSE(guard.try_lock());
    guard.unlock();
}

} // namespace
} // namespace quillora
