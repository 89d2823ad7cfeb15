#pragma once
// A consumer of a frame's DrawList: the OpenGL back end in the window, or the software back end
// that rasterises into a PixelImage.

#include <cstdint>

#include "platform/engine/DrawBatch.hpp"

namespace platform::engine {

class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    /// Starts a frame of the given size in window pixels, cleared to the 0xAARRGGBB colour.
    virtual void beginFrame(int width, int height, std::uint32_t clearColor) = 0;
    /// Draws the list's batches in order.
    virtual void draw(const DrawList& list) = 0;
    /// Ends the frame (presents it, for a window).
    virtual void endFrame() = 0;
};

}  // namespace platform::engine
