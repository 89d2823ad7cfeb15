#pragma once
// Uniform random numbers for the game. Seedable, and replaceable by tests.

#include <cstdint>
#include <functional>

namespace platform::core {

class RandomSource {
public:
    using Source = std::function<double()>;

    /// A uniform number in [0, 1).
    static double random();
    /// floor(bound x random()): a uniform integer in [0, bound) for bound > 0; 0 when bound <= 0.
    static std::int32_t randomInt(std::int32_t bound);
    /// Restarts the built-in generator from a seed (the same seed gives the same numbers).
    static void seed(std::uint64_t seed);
    /// Replaces the generator (tests); it must give numbers in [0, 1). Empty restores the built-in one.
    static void setSource(Source source);
    static void resetSource() { setSource({}); }
};

}  // namespace platform::core
