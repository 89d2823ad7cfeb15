#include "platform/core/RandomSource.hpp"

#include <cmath>
#include <memory>
#include <mutex>
#include <random>

namespace platform::core {

namespace {

struct State {
    std::mutex lock;
    std::mt19937_64 generator{std::random_device{}()};
    std::shared_ptr<RandomSource::Source> injected;
};

State& state() {
    static State s;
    return s;
}

}  // namespace

double RandomSource::random() {
    State& s = state();
    std::shared_ptr<Source> injected;
    {
        std::lock_guard lock(s.lock);
        // The top 53 bits as a fraction: uniform over the doubles k / 2^53, never 1.
        if (!s.injected) return static_cast<double>(s.generator() >> 11) * 0x1.0p-53;
        injected = s.injected;
    }
    return (*injected)();
}

std::int32_t RandomSource::randomInt(std::int32_t bound) {
    if (bound <= 0) return 0;
    const double value = std::floor(bound * random());
    // Kept in range even when a replaced source gives a number outside [0, 1).
    if (!(value >= 0)) return 0;
    if (value >= bound) return bound - 1;
    return static_cast<std::int32_t>(value);
}

void RandomSource::seed(std::uint64_t seed) {
    State& s = state();
    std::lock_guard lock(s.lock);
    s.generator.seed(seed);
}

void RandomSource::setSource(Source source) {
    auto replacement = source ? std::make_shared<Source>(std::move(source)) : nullptr;
    State& s = state();
    std::lock_guard lock(s.lock);
    s.injected = std::move(replacement);
}

}  // namespace platform::core
