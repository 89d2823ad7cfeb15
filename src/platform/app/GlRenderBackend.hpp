#pragma once
// Draws frames with OpenGL 2.1 (compatibility profile, GLSL 1.20) in an AppWindow's context.
// Window-pixel orthographic projection; quads placed relative to the screen's top-left corner
// and scissored to the screen rectangle; nearest sampling; the tint and alpha multiply the
// texel; normal blending (GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA). A small shader keeps every
// sample inside its quad's source rectangle, so that a pixel centre lying exactly on a quad's
// edge never picks up a neighbouring picture of the atlas sheet.
// The frame's vertices go into one vertex buffer reused from frame to frame; each DrawBatch is
// one draw call over it. A texture is uploaded when it is first drawn and again when its
// image's version has changed. Main thread only.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/app/AppWindow.hpp"
#include "platform/engine/RenderBackend.hpp"

namespace platform::app {

class GlRenderBackend : public engine::RenderBackend {
public:
    /// core::Error when the context lacks what the back end needs (OpenGL 2.1).
    explicit GlRenderBackend(AppWindow& window);
    ~GlRenderBackend() override;
    GlRenderBackend(const GlRenderBackend&) = delete;
    GlRenderBackend& operator=(const GlRenderBackend&) = delete;

    void beginFrame(const engine::FrameInfo& frame) override;
    void draw(const engine::DrawList& list) override;
    /// Presents the frame (swaps the window's buffers).
    void endFrame() override;

    /// Reads back the frame being drawn (before endFrame): RGB, one byte per channel, tightly
    /// packed, rows from the bottom, of the rectangle at (x, y) counted from the bottom-left.
    std::vector<std::uint8_t> readRgb(int x, int y, int width, int height) const;

    /// How many times texture pixels were sent to OpenGL (first uploads and refreshes).
    std::uint64_t uploadCount() const { return uploads_; }

    struct Released;   // GL textures of dropped AtlasTextures, deleted at the next frame

private:
    struct Vertex {
        float x, y;              // window pixels, relative to the screen
        float u, v;              // texture pixels
        std::uint8_t rgba[4];    // tint and alpha
        std::int16_t clip[4];    // first and last texel column and row the quad may sample
    };
    struct Functions;

    unsigned textureFor(engine::AtlasTexture& texture);
    void deleteReleased();

    AppWindow& window_;
    engine::FrameInfo frame_;
    std::vector<Vertex> vertices_;
    std::unique_ptr<Functions> gl_;
    unsigned program_ = 0;
    int sheetSizeUniform_ = -1;
    unsigned vertexBuffer_ = 0;
    std::size_t vertexBufferBytes_ = 0;
    std::shared_ptr<Released> released_;
    std::uint64_t serial_;
    std::uint64_t uploads_ = 0;
};

}  // namespace platform::app
