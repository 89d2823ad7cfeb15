/*
 * Tweens an RGB colour and an alpha. tween unpacks both colours into three channels, applies
 * progress 0 so the fields show the start colour at once, and starts. Each update re-applies the
 * eased progress, writing the packed colour, the channel fractions and the alpha.
 */
#include "platform/engine/EngineColorTween.hpp"

#include <cmath>

PM_REGISTER_CLASS(platform::engine::EngineColorTween, "platform.engine.EngineColorTween",
                  platform::engine::EngineTween) {
    using T = platform::engine::EngineColorTween;
    c.field("color", &T::color);
    c.field("alpha", &T::alpha);
    c.field("red", &T::red);
    c.field("green", &T::green);
    c.field("blue", &T::blue);
}

namespace platform::engine {

void EngineColorTween::tween(double duration, std::uint32_t fromColor, std::uint32_t toColor, double fromAlpha,
                             double toAlpha, EaseFunction ease) {
    for (int i = 0; i < 3; ++i) {
        // Shifts of 16, 8 and 0 pick red, green and blue; the 0xFF mask drops bits above the low
        // 24.
        const int shift = 16 - 8 * i;
        from_[i] = static_cast<double>((fromColor >> shift) & 0xFF);
        to_[i] = static_cast<double>((toColor >> shift) & 0xFF);
    }
    fromAlpha_ = fromAlpha;
    toAlpha_ = toAlpha;
    apply(0);
    this->duration = duration;
    this->ease = ease;
    start();
}

void EngineColorTween::updateValues() { apply(get_scale()); }

void EngineColorTween::apply(double t) {
    double channel[3];
    std::uint32_t packed = 0;
    for (int i = 0; i < 3; ++i) {
        channel[i] = from_[i] + (to_[i] - from_[i]) * t;
        // Clamped to 0..255 before flooring, so eased progress outside 0..1 cannot overflow a
        // packed byte; the fractions written below are not clamped.
        const double whole = std::floor(std::fmin(std::fmax(channel[i], 0.0), 255.0));
        packed = (packed << 8) | static_cast<std::uint32_t>(whole);
    }
    red = channel[0] / 255;
    green = channel[1] / 255;
    blue = channel[2] / 255;
    color = packed;
    alpha = fromAlpha_ + (toAlpha_ - fromAlpha_) * t;
}

}  // namespace platform::engine
