/*
 * Holds the screen's window size, scale factors and a shake: shake sets a magnitude and a time,
 * and each update picks fresh random offsets in logical pixels until the time runs out, then
 * zeroes them.
 */
#include "platform/engine/EngineScreen.hpp"

#include <algorithm>
#include <cmath>
#include <random>

namespace platform::engine {

namespace {

double defaultRandom() {
    static std::mt19937 engine(std::random_device{}());
    return std::uniform_real_distribution<double>(0.0, 1.0)(engine);
}

}  // namespace

EngineScreen::EngineScreen() : random(&defaultRandom) {}

void EngineScreen::resize(int width, int height) {
    width_ = width;
    height_ = height;
}

void EngineScreen::shake(int magnitude, double duration) {
    magnitude_ = std::abs(magnitude);
    shakeTime_ = std::max(shakeTime_, duration);
}

void EngineScreen::shakeStop() {
    shakeTime_ = 0;
    offsetX_ = 0;
    offsetY_ = 0;
}

void EngineScreen::update(double elapsed) {
    if (shakeTime_ > 0) {
        // Offsets run from -magnitude to +magnitude. Magnitude 4 gives 9 steps, and r = 0.37 picks
        // step 3, an offset of -1. The clamp keeps r = 1 in range.
        const int span = 2 * magnitude_ + 1;
        auto pick = [&] {
            const double r = random ? random() : 0.5;
            const int step = std::clamp(static_cast<int>(std::floor(r * span)), 0, span - 1);
            return step - magnitude_;
        };
        offsetX_ = pick();
        offsetY_ = pick();
        shakeTime_ -= elapsed;
        if (shakeTime_ < 0) shakeTime_ = 0;
    } else {
        offsetX_ = 0;
        offsetY_ = 0;
    }
}

}  // namespace platform::engine
