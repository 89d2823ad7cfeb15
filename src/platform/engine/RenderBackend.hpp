#pragma once
// A consumer of a frame's DrawList: the OpenGL back end in the window, or the software back end
// that rasterises into a PixelImage.

#include <cstdint>

#include "platform/engine/DrawBatch.hpp"

namespace platform::engine {

/// What a frame looks like around the quads.
struct FrameInfo {
    int windowWidth = 0;   // the drawing surface, in window pixels
    int windowHeight = 0;
    std::uint32_t stageColor = 0xFF000000;   // 0xAARRGGBB fill of the whole surface
    // The game screen inside the surface (window pixels): filled with screenColor; quads are
    // placed relative to its top-left corner and clipped to it.
    int screenX = 0;
    int screenY = 0;
    int screenWidth = 0;
    int screenHeight = 0;
    std::uint32_t screenColor = 0xFF000000;
};

class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    virtual void beginFrame(const FrameInfo& frame) = 0;
    /// Draws the list's batches in order.
    virtual void draw(const DrawList& list) = 0;
    /// Ends the frame (presents it, for a window).
    virtual void endFrame() = 0;
};

}  // namespace platform::engine
