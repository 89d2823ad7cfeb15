#pragma once
// The display root of a window: its background colour, frame rate and size. It dispatches
// "enterFrame" once per frame, "resize" when the window's drawing surface changes size and
// "fullScreen" (a FullScreenEvent) when the window enters or leaves full screen.

#include <cstdint>

#include "platform/display/NamedEventDispatcher.hpp"

namespace platform::display {

class DisplayStage : public NamedEventDispatcher {
public:
    static constexpr const char* ENTER_FRAME = "enterFrame";
    static constexpr const char* RESIZE = "resize";

    DisplayStage(int width, int height, double frameRate, std::uint32_t color)
        : color(color), frameRate(frameRate), stageWidth_(width), stageHeight_(height) {}

    /// Background colour 0xRRGGBB of the window around the game's picture.
    std::uint32_t color;
    /// Frames per second the host's loop runs at.
    double frameRate;

    int stageWidth() const { return stageWidth_; }
    int stageHeight() const { return stageHeight_; }
    bool fullScreen() const { return fullScreen_; }

    // Called by the window layer.
    /// Records the new size and dispatches "resize" when it changed.
    void setSize(int width, int height);
    /// Records the state and dispatches "fullScreen" when it changed.
    void setFullScreen(bool fullScreen);
    /// Dispatches "enterFrame".
    void enterFrame();

private:
    int stageWidth_;
    int stageHeight_;
    bool fullScreen_ = false;
};

}  // namespace platform::display
