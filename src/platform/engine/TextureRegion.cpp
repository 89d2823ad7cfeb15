/*
 * Holds a texture and a rectangle on it. clip makes sub-regions by intersecting rectangles, and
 * draw turns the region into one DrawQuad with a 2x2 transform, a translation and a tint, then
 * hands it to the texture.
 */
#include "platform/engine/TextureRegion.hpp"

#include <algorithm>
#include <cmath>

namespace platform::engine {

TextureRegion::TextureRegion(std::shared_ptr<AtlasTexture> texture, const display::Rect& rect)
    : texture_(std::move(texture)), rect_(rect) {}

std::shared_ptr<TextureRegion> TextureRegion::clip(const display::Rect& r) const {
    // r is shifted by this region's origin and then intersected with it. Example: region
    // (10,20,32,32) with r (-4,8,16,40) gives left 10, top 28, right 22 and bottom 52, so the
    // result is (10,28,12,24).
    const double left = std::max(rect_.x, rect_.x + r.x);
    const double top = std::max(rect_.y, rect_.y + r.y);
    const double right = std::min(rect_.right(), rect_.x + r.right());
    const double bottom = std::min(rect_.bottom(), rect_.y + r.bottom());
    return std::make_shared<TextureRegion>(
        texture_, display::Rect{left, top, std::max(0.0, right - left), std::max(0.0, bottom - top)});
}

void TextureRegion::draw(double x, double y, double scaleX, double scaleY, double angle, double red, double green,
                         double blue, double alpha) const {
    // A region without a texture draws nothing.
    if (!texture_) return;
    DrawQuad q;
    q.srcX = static_cast<float>(rect_.x);
    q.srcY = static_cast<float>(rect_.y);
    q.srcWidth = static_cast<float>(rect_.width);
    q.srcHeight = static_cast<float>(rect_.height);
    // Angle 0 skips the trigonometry and leaves an exact scale-only matrix.
    if (angle == 0) {
        q.a = static_cast<float>(scaleX);
        q.b = 0;
        q.c = 0;
        q.d = static_cast<float>(scaleY);
    } else {
        // (a,b) is where the x axis goes, scaled by scaleX, and (c,d) is where the y axis goes.
        // Example: angle π/2 at scale 1 gives a=0, b=1, c=-1, d=0.
        const double cs = std::cos(angle), sn = std::sin(angle);
        q.a = static_cast<float>(scaleX * cs);
        q.b = static_cast<float>(scaleX * sn);
        q.c = static_cast<float>(-scaleY * sn);
        q.d = static_cast<float>(scaleY * cs);
    }
    // The translation places the region's top-left corner at (x, y).
    q.tx = static_cast<float>(x);
    q.ty = static_cast<float>(y);
    q.red = static_cast<float>(red);
    q.green = static_cast<float>(green);
    q.blue = static_cast<float>(blue);
    q.alpha = static_cast<float>(alpha);
    texture_->drawQuad(q);
}

}  // namespace platform::engine
