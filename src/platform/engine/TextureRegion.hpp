#pragma once
// A rectangle of a texture: what an atlas picture, a tile or a glyph draws.

#include <memory>

#include "platform/core/Object.hpp"
#include "platform/display/Rect.hpp"
#include "platform/engine/AtlasTexture.hpp"

namespace platform::engine {

class TextureRegion : public core::Object {
public:
    TextureRegion(std::shared_ptr<AtlasTexture> texture, const display::Rect& rect);

    const std::shared_ptr<AtlasTexture>& texture() const { return texture_; }
    /// The rectangle on the texture, in texture pixels.
    const display::Rect& rect() const { return rect_; }
    double x() const { return rect_.x; }
    double y() const { return rect_.y; }
    /// Width and height cut to integers (towards zero).
    int width() const { return static_cast<int>(rect_.width); }
    int height() const { return static_cast<int>(rect_.height); }

    /// The part of this region inside r, where r is measured from this region's top-left corner.
    std::shared_ptr<TextureRegion> clip(const display::Rect& r) const;

    /// Draws the region with its top-left corner at (x, y) in window pixels, scaled, turned by
    /// angle radians clockwise about that corner, tinted and faded.
    void draw(double x, double y, double scaleX = 1, double scaleY = 1, double angle = 0, double red = 1,
              double green = 1, double blue = 1, double alpha = 1) const;

private:
    std::shared_ptr<AtlasTexture> texture_;
    display::Rect rect_;
};

}  // namespace platform::engine
