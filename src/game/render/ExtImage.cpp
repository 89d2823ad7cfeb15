/*
 * Registers the image for scripts and draws one atlas region as a single quad. renderAtlas has two
 * paths. Unrotated, place applies flips and origin on each axis before the translation is snapped.
 * Rotated, the position is snapped first and a rotation matrix pivots on the origin. renderMasked
 * uses the unrotated placement, then clipAxis trims source and position to the mask on each axis.
 * The clip is kept relative to the region and turned into texture pixels at draw time, and load
 * must read fields in the order save writes them.
 */
#include "game/render/ExtImage.hpp"

#include <cmath>

#include "platform/core/Error.hpp"
#include "platform/engine/EngineGlobals.hpp"
#include "platform/engine/EngineScreen.hpp"

PM_REGISTER_CLASS(render::ExtImage, "render.ExtImage", render::SizedGraphic) {
    using T = render::ExtImage;
    using platform::core::Arguments;
    using platform::core::Value;
    c.constructor([](const Arguments& a) {
        return std::make_shared<T>(a.get<std::shared_ptr<platform::engine::TextureRegion>>(0));
    });
    c.field("flipped", &T::flipped);
    c.field("upsided", &T::upsided);
    c.field("originX", &T::originX);
    c.field("originY", &T::originY);
    c.field("angle", &T::angle);
    c.field("_region", &T::_region);
    c.field("_useClip", &T::_useClip);
    c.property("_clipRect", [](T& g) { return T::rectValue(g._clipRect); },
               [](T& g, const Value& v) { g._clipRect = T::rectOf(v); });
    c.property("_atlasClip", [](T& g) { return T::rectValue(g._atlasClip); },
               [](T& g, const Value& v) { g._atlasClip = T::rectOf(v); });
    c.field("correctFlip", &T::correctFlip);
    c.method("setClip", [](T& image, const Arguments& a) -> Value {
        // Each missing argument becomes -1, which setClip reads as keeping the current value.
        image.setClip(a.get<int>(0, -1), a.get<int>(1, -1), a.get<int>(2, -1), a.get<int>(3, -1));
        return {};
    });
    c.method("centerOrigin", &T::centerOrigin);
}

namespace render {

namespace {

using platform::display::Point2D;
using platform::display::Rect;

/// Cuts a float towards zero; NaN and values beyond 32 bits give 0.
int truncated(double v) { return platform::core::Value(v).toInt(); }

/// Clips the drawn span of one axis to [low, high]. `position` is where the source's start is
/// drawn and `scale` the signed logical pixels per source pixel, so the span runs from position
/// to position + length x scale (leftwards or upwards for a mirrored picture). The source start
/// and length shrink by the pixels cut off.
void clipAxis(double& position, double scale, double& sourceStart, double& sourceLength, double low, double high) {
    // A zero scale spans nothing and would divide by zero below.
    if (scale == 0) return;
    const double magnitude = std::abs(scale);
    const double start = position;
    // end comes from the untrimmed length, so both trims measure from the original span. Example:
    // scale 2, position 10, source 0 and length 50 span 10 to 110. With low 20 and high 100, the
    // right trim takes 5 source pixels and the left cut 5 more, leaving source 5 and length 40,
    // drawn from 20 to 100.
    const double end = position + sourceLength * scale;
    if (scale > 0) {
        if (end > high) sourceLength -= (end - high) / magnitude;
        if (low > start) {
            const double cut = (low - start) / magnitude;
            sourceStart += cut;
            sourceLength -= cut;
            position = low;
        }
    } else {
        // Mirrored: the source's start is the far (right or bottom) edge on the screen.
        if (start > high) {
            // Example: scale -2, position 110 and length 50 span 110 down to 10. With high 100 the
            // cut is 5 and the position moves to 100. Low 20 then trims 5 more from the far end,
            // leaving length 40.
            const double cut = (start - high) / magnitude;
            sourceStart += cut;
            sourceLength -= cut;
            position = high;
        }
        if (low > end) sourceLength -= (low - end) / magnitude;
    }
}

}  // namespace

ExtImage::ExtImage(std::shared_ptr<platform::engine::TextureRegion> region) : _region(std::move(region)) {
    if (_region) {
        width = _region->width();
        height = _region->height();
    }
}

void ExtImage::centerOrigin() {
    originX = width / 2;
    originY = height / 2;
}

void ExtImage::setClip(int x, int y, int w, int h) {
    // The clip's x and y are doubles, and truncated turns them back into ints for the new
    // rectangle.
    if (x == -1) x = truncated(_clipRect.x);
    if (y == -1) y = truncated(_clipRect.y);
    if (w == -1) w = width;
    if (h == -1) h = height;
    width = w;
    height = h;
    _clipRect = Rect{static_cast<double>(x), static_cast<double>(y), static_cast<double>(w), static_cast<double>(h)};
    _atlasClip.width = w;
    _atlasClip.height = h;
    _useClip = true;
}

double ExtImage::get_left() { return x - originX; }

// With x 100, originX 8 and width 32, this gives 108 when mirrored about the origin, else 124.
double ExtImage::get_right() { return correctFlip && flipped ? x + originX : x - originX + width; }

void ExtImage::place(double& position, double& scale, bool mirrored, double origin, int size) const {
    if (!mirrored) {
        // Unmirrored, the position shifts back by the scaled origin. With origin 8 and scale 2,
        // the image starts 16 left of the position.
        position -= origin * scale;
    } else if (!correctFlip) {
        // Mirrored without correctFlip, drawing starts at the far edge and runs backwards, so the
        // image mirrors inside its own box and the origin goes unused. Size 32 at scale 1 and
        // position 100 draws from 132 back to 100.
        position += size * scale;
        scale = -scale;
    } else {
        // Mirrored with correctFlip at scale 1, origin 8 and size 32, position 100 becomes 108 and
        // the image runs back to 76, keeping source pixel 8 at 100.
        position += size + (origin - size) * scale;
        scale = -scale;
    }
}

// Callers check the region and its texture first.
void ExtImage::submit(platform::engine::DrawQuad& quad) const { submitTinted(*_region->texture(), quad); }

void ExtImage::renderAtlas(int layer, const Point2D& point, const Point2D& camera) {
    if (!_region || !_region->texture()) return;
    const auto& screen = platform::engine::EngineGlobals::screen();
    const double fsx = screen.get_fullScaleX();
    const double fsy = screen.get_fullScaleY();
    double kx = scaleX;
    double ky = scaleY;
    platform::engine::DrawQuad quad;
    if (angle == 0) {
        double px = point.x + x - camera.x * scrollX;
        double py = point.y + y - camera.y * scrollY;
        // _point records the unsnapped position, before flips and origin are applied.
        _point = Point2D{px, py};
        place(px, kx, flipped, originX, width);
        place(py, ky, upsided, originY, height);
        quad.a = static_cast<float>(kx * fsx);
        quad.d = static_cast<float>(ky * fsy);
        quad.tx = static_cast<float>(snap(px) * fsx);
        quad.ty = static_cast<float>(snap(py) * fsy);
    } else {
        const double px = snap(point.x + x - originX - camera.x * scrollX);
        const double py = snap(point.y + y - originY - camera.y * scrollY);
        _point = Point2D{px, py};
        // Here a flip only negates the scale, mirroring about the origin whatever correctFlip
        // says.
        if (flipped) kx = -kx;
        if (upsided) ky = -ky;
        const double co = std::cos(angle);
        const double si = std::sin(angle);
        quad.a = static_cast<float>(co * kx * fsx);
        quad.b = static_cast<float>(si * kx * fsy);
        quad.c = static_cast<float>(-si * ky * fsx);
        quad.d = static_cast<float>(co * ky * fsy);
        // The translation keeps the origin fixed. The local point (originX, originY) maps to (px +
        // originX, py + originY), the graphic's snapped position, so the image turns about it.
        quad.tx = static_cast<float>(fsx * (px + originX - kx * originX * co + ky * originY * si));
        quad.ty = static_cast<float>(fsy * (py + originY - kx * originX * si - ky * originY * co));
    }
    const Rect& regionRect = _region->rect();
    const Rect* source = &regionRect;
    if (_useClip) {
        // The clip is region-relative, so the region's corner is added to reach texture pixels.
        _atlasClip.x = _clipRect.x + regionRect.x;
        _atlasClip.y = _clipRect.y + regionRect.y;
        source = &_atlasClip;
    }
    quad.srcX = static_cast<float>(source->x);
    quad.srcY = static_cast<float>(source->y);
    quad.srcWidth = static_cast<float>(source->width);
    quad.srcHeight = static_cast<float>(source->height);
    submit(quad);
}

void ExtImage::renderMasked(int layer, const Point2D& point, const Point2D& camera, const Rect& mask) {
    if (!_region || !_region->texture()) return;
    const Rect& regionRect = _region->rect();
    // _rect is set even for a rotated image, before the early return below.
    _rect = _useClip ? Rect{_clipRect.x + regionRect.x, _clipRect.y + regionRect.y, _clipRect.width, _clipRect.height}
                     : regionRect;
    if (angle != 0) return;
    const auto& screen = platform::engine::EngineGlobals::screen();
    const double fsx = screen.get_fullScaleX();
    const double fsy = screen.get_fullScaleY();
    // Here the position is snapped before place applies flips and origin, and it is not snapped
    // again after clipping.
    double px = snap(point.x + x - camera.x * scrollX);
    double py = snap(point.y + y - camera.y * scrollY);
    double kx = scaleX;
    double ky = scaleY;
    place(px, kx, flipped, originX, width);
    place(py, ky, upsided, originY, height);
    // Clipping trims _rect, the source in texture pixels, and moves the position to the mask edge
    // on any side that is cut.
    clipAxis(px, kx, _rect.x, _rect.width, mask.x, mask.right());
    clipAxis(py, ky, _rect.y, _rect.height, mask.y, mask.bottom());
    _point = Point2D{px, py};
    // Nothing of the image lies inside the mask.
    if (!(_rect.width > 0) || !(_rect.height > 0)) return;
    platform::engine::DrawQuad quad;
    quad.srcX = static_cast<float>(_rect.x);
    quad.srcY = static_cast<float>(_rect.y);
    quad.srcWidth = static_cast<float>(_rect.width);
    quad.srcHeight = static_cast<float>(_rect.height);
    quad.a = static_cast<float>(kx * fsx);
    quad.d = static_cast<float>(ky * fsy);
    quad.tx = static_cast<float>(px * fsx);
    quad.ty = static_cast<float>(py * fsy);
    submit(quad);
}

void ExtImage::save(platform::core::ByteBuffer& buffer) {
    SizedGraphic::save(buffer);
    // Flags are written as Int32 1 or 0, and load treats any value other than 1 as false.
    buffer.writeInt(_useClip ? 1 : 0);
    buffer.writeFloat(_clipRect.x);
    buffer.writeFloat(_clipRect.y);
    buffer.writeFloat(_clipRect.width);
    buffer.writeFloat(_clipRect.height);
    buffer.writeFloat(angle);
    buffer.writeFloat(originX);
    buffer.writeFloat(originY);
    buffer.writeInt(flipped ? 1 : 0);
    buffer.writeInt(upsided ? 1 : 0);
}

void ExtImage::load(platform::core::ByteBuffer& buffer) {
    SizedGraphic::load(buffer);
    _useClip = buffer.readInt() == 1;
    _clipRect.x = buffer.readFloat();
    _clipRect.y = buffer.readFloat();
    _clipRect.width = buffer.readFloat();
    _clipRect.height = buffer.readFloat();
    // _atlasClip has no saved size of its own, so its size is restored from the clip here. Its x
    // and y come at draw time.
    _atlasClip.width = _clipRect.width;
    _atlasClip.height = _clipRect.height;
    angle = buffer.readFloat();
    originX = buffer.readFloat();
    originY = buffer.readFloat();
    flipped = buffer.readInt() == 1;
    upsided = buffer.readInt() == 1;
}

}  // namespace render
