/*
 * Gives monotonic seconds from steady_clock unless a replacement clock has been set. The
 * replacement is kept in a shared pointer behind a mutex, so readers and setClock can run on
 * different threads.
 */
#include "platform/core/TimeStamp.hpp"

#include <chrono>
#include <memory>
#include <mutex>

namespace platform::core {

namespace {

std::mutex clockLock;
std::shared_ptr<const TimeStamp::Clock> injectedClock;

double systemSeconds() {
    const auto since = std::chrono::steady_clock::now().time_since_epoch();
    return std::chrono::duration<double>(since).count();
}

}  // namespace

double TimeStamp::now() {
    std::shared_ptr<const Clock> clock;
    {
        std::lock_guard lock(clockLock);
        // Only the pointer copy is made under the lock; the clock is called after the lock is
        // released, so a clock that calls now or setClock does not deadlock, and a clock replaced
        // during a call stays alive until that call ends.
        clock = injectedClock;
    }
    return clock ? (*clock)() : systemSeconds();
}

void TimeStamp::setClock(Clock clock) {
    // The function is wrapped before the lock is taken, and an empty clock becomes null, so now()
    // falls back to the system clock.
    auto replacement = clock ? std::make_shared<const Clock>(std::move(clock)) : nullptr;
    std::lock_guard lock(clockLock);
    injectedClock = std::move(replacement);
}

}  // namespace platform::core
