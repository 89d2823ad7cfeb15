#pragma once
// Monotonic time in seconds. Tests replace the clock to make time deterministic.

#include <functional>

namespace platform::core {

class TimeStamp {
public:
    using Clock = std::function<double()>;

    /// Seconds on a monotonic clock (the origin is arbitrary); the injected clock when one is set.
    static double now();
    /// Replaces the clock (tests); an empty clock restores the system's.
    static void setClock(Clock clock);
    static void resetClock() { setClock({}); }
};

}  // namespace platform::core
