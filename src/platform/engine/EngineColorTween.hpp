#pragma once
// A tween of a colour (0xRRGGBB) and an alpha. Channels move in steps of 1/255; `color` packs
// the whole-number part of each channel, so the tween ends exactly on the target colour.

#include <cstdint>

#include "platform/engine/EngineTween.hpp"

namespace platform::engine {

class EngineColorTween : public EngineTween {
    PM_CLASS(EngineColorTween)
public:
    explicit EngineColorTween(Listener complete = {}, TweenMode mode = TweenMode::Persist)
        : EngineTween(0, mode, std::move(complete)) {}

    /// Sets the colours (bits above the low 24 are ignored) and alphas and starts the tween.
    void tween(double duration, std::uint32_t fromColor, std::uint32_t toColor, double fromAlpha = 1,
               double toAlpha = 1, EaseFunction ease = nullptr);

    std::uint32_t color = 0;  // current colour, 0xRRGGBB
    double alpha = 1;         // current alpha
    // Current channels as fractions 0..1.
    double red = 0;
    double green = 0;
    double blue = 0;

protected:
    void updateValues() override;

private:
    void apply(double t);

    double from_[3] = {0, 0, 0};  // channels 0..255
    double to_[3] = {0, 0, 0};
    double fromAlpha_ = 1;
    double toAlpha_ = 1;
};

}  // namespace platform::engine
