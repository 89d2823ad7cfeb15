#pragma once
// The game's screen in the window: background colour, scale and shake.
//
// The logical screen is scaled by `scaleX` x `scale` horizontally and `scaleY` x `scale`
// vertically; `fullScaleX`, `fullScaleY` are the window pixels per logical pixel. A shake
// moves the picture by a random whole number of logical pixels each frame until it runs out.

#include <cstdint>
#include <functional>

namespace platform::engine {

class EngineScreen {
public:
    EngineScreen();

    double get_fullScaleX() const { return scaleX * scale; }
    double get_fullScaleY() const { return scaleY * scale; }

    /// Size of the game's screen in window pixels.
    void resize(int width, int height);
    int width() const { return width_; }
    int height() const { return height_; }

    /// Shakes the picture by up to `magnitude` logical pixels either way for `duration`
    /// seconds. A running shake takes the new magnitude and runs at least the new duration.
    void shake(int magnitude = 4, double duration = 0.5);
    void shakeStop();
    /// Advances the shake by a frame of `elapsed` seconds (called by the engine's update).
    void update(double elapsed);
    /// Current shake offset, logical pixels.
    int offsetX() const { return offsetX_; }
    int offsetY() const { return offsetY_; }

    /// Fill of the game's screen, 0xRRGGBB; higher bits are kept but ignored: the screen is opaque.
    std::uint32_t color = 0x000000;
    int scale = 1;
    double scaleX = 1;
    double scaleY = 1;
    /// Source of the shake: uniform numbers in [0, 1).
    std::function<double()> random;

private:
    int width_ = 0;
    int height_ = 0;
    int magnitude_ = 0;
    double shakeTime_ = 0;
    int offsetX_ = 0;
    int offsetY_ = 0;
};

}  // namespace platform::engine
