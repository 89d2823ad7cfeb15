#pragma once
// One placed glyph of a laid-out text: its left edge relative to its piece, how far it is drawn
// above the line top, the region it draws and the scale it is drawn at (fallback glyphs are
// rasterised at window resolution and drawn scaled down).

#include <cstdint>
#include <memory>

#include "platform/core/ClassBuilder.hpp"
#include "platform/engine/TextureRegion.hpp"

namespace render {

class CharRender : public platform::core::Object {
    PM_CLASS(CharRender)
public:
    CharRender(std::int32_t x, std::int32_t originY, std::shared_ptr<platform::engine::TextureRegion> glyph,
               double scale = 1.0)
        : x(x), originY(originY), glyph(std::move(glyph)), scale(scale) {}

    std::int32_t x = 0;
    std::int32_t originY = 0;
    std::shared_ptr<platform::engine::TextureRegion> glyph;
    double scale = 1.0;
    /// For a glyph of the fallback outline font: its code point and the size it was asked for,
    /// so that it can be drawn again at the pixel size of a new zoom (0 for bitmap glyphs).
    std::int32_t fallbackCode = 0;
    std::int32_t fallbackSize = 0;
};

}  // namespace render
