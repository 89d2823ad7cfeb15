#pragma once
// Draws frames into a PixelImage without a window or GPU: the headless back end of tests,
// screenshots and runs without OpenGL. It follows the OpenGL back end's rules, so that both
// give the same picture:
// - a quad is the affine image of its source rectangle, its corners snapped to 1/256 pixel;
// - a pixel is covered when its centre lies inside the quad; a centre exactly on an edge
//   counts for left and bottom edges only;
// - it takes the texel under that centre (nudged by 1/512 texel), kept inside the quad's source
//   rectangle; the texel's colour is multiplied by the tint and its alpha by the quad's alpha,
//   both taken to 8 bits;
// - the result is blended source-over, in submission order, clipped to the screen rectangle.
// Quads are placed relative to the screen's top-left corner.
//
// An upright quad (not turned) works out the inks of a row once per texel row, eight pixels at a
// time by shuffling neighbouring texels where the processor can, and lays them on every window
// row that shows it: opaque stretches are copied, clear ones skipped, translucent ones blended.
// Samples are stepped along rows and down columns in fixed point and summed in full only next to
// a texel edge, so every quad gives the pixels the plain per-pixel sums would.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/display/PixelImage.hpp"
#include "platform/engine/RenderBackend.hpp"

namespace platform::app {

class SoftwareRenderBackend : public engine::RenderBackend {
public:
    void beginFrame(const engine::FrameInfo& frame) override;
    void draw(const engine::DrawList& list) override;
    /// The finished picture stays in image().
    void endFrame() override {}

    /// The drawing surface (windowWidth x windowHeight of the last frame begun).
    const std::shared_ptr<display::PixelImage>& image() const { return image_; }

    /// What a stretch of inks (texels as they are laid down) does to the pixels under it.
    enum class Cover : std::uint8_t { Clear, Opaque, Translucent };

    /// Eight neighbouring pixels of a row of an upright quad, which show texels
    /// source[base + picks[0]], ..., source[base + picks[7]] of each texel row; base is -1 when
    /// their texels lie too far apart for that (a quad drawn smaller than its source).
    struct TexelGroup {
        int base;
        std::int32_t picks[8];
    };

private:
    void drawQuad(const display::PixelImage& texture, const engine::DrawQuad& quad);

    engine::FrameInfo frame_;
    std::shared_ptr<display::PixelImage> image_;
    int clipLeft_ = 0, clipTop_ = 0, clipRight_ = 0, clipBottom_ = 0;
    /// The groups of the n covered pixels of an upright quad (whole groups of eight), from the
    /// texel column of each, into groups_.
    const TexelGroup* groupTexels(const int* columns, int n, int texW);
    /// Splits a line of inks, block by block, into stretches that are all opaque and stretches
    /// to blend (clear blocks are left out), into stretches_.
    void findStretches(const std::uint32_t* inks, int n);

    /// The inks of the pixels of one row of the quad being drawn.
    std::vector<std::uint32_t> line_;
    /// Pixels [begin, end) of line_ whose inks are all opaque (copied), or are to be blended.
    struct Stretch {
        int begin, end;
        Cover cover;
    };
    std::vector<Stretch> stretches_;
    /// The texel column of each covered column and the texel row of each covered row of an
    /// upright quad.
    std::vector<int> columns_, rows_;
    /// The texel offset of each pixel of a row of a turned quad.
    std::vector<std::ptrdiff_t> offsets_;
    /// The groups of the covered pixels of an upright quad.
    std::vector<TexelGroup> groups_;
};

}  // namespace platform::app
