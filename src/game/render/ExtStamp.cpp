/*
 * Registers the stamp for scripts and draws one texture region as an upright quad. The constructor
 * requires a region and takes its size from it. setClip switches on a clip stored in sheet pixels,
 * which both render paths then use as the source. renderAtlas draws the whole source at the
 * snapped position, while renderMasked trims source and position against the mask itself. drawAt
 * builds and submits the quad for both paths.
 */
#include "game/render/ExtStamp.hpp"

#include <cmath>

#include "platform/core/Error.hpp"
#include "platform/engine/EngineGlobals.hpp"
#include "platform/engine/EngineScreen.hpp"

PM_REGISTER_CLASS(render::ExtStamp, "render.ExtStamp", render::SizedGraphic) {
    using T = render::ExtStamp;
    using platform::core::Arguments;
    using platform::core::Value;
    c.constructor([](const Arguments& a) {
        // x and y default to 0 when the script leaves them out.
        return std::make_shared<T>(a.get<std::shared_ptr<platform::engine::TextureRegion>>(0), a.get<double>(1, 0),
                                   a.get<double>(2, 0));
    });
    c.readonlyField("_region", &T::_region);
    c.field("_useClip", &T::_useClip);
    c.method("setClip", [](T& stamp, const Arguments& a) -> Value {
        stamp.setClip(a.get<int>(0, -1), a.get<int>(1, -1), a.get<int>(2, -1), a.get<int>(3, -1));
        return {};
    });
}

namespace render {

using platform::display::Point2D;
using platform::display::Rect;

ExtStamp::ExtStamp(std::shared_ptr<platform::engine::TextureRegion> region, double x, double y)
    : _region(std::move(region)) {
    if (!_region) throw platform::core::Error("A stamp needs a texture region");
    this->x = x;
    this->y = y;
    _clipRect = Rect{0, 0, _region->rect().width, _region->rect().height};
    width = _region->width();
    height = _region->height();
}

void ExtStamp::setClip(int x, int y, int width, int height) {
    const Rect& region = _region->rect();
    if (width == -1) width = this->width;
    if (height == -1) height = this->height;
    // While no clip is on, _clipRect still holds the constructor's (0, 0) rectangle rather than
    // sheet pixels, so the kept offset is 0 instead of being taken from it. Example: with the
    // region at (64, 32), setClip(4, -1, 16, -1) gives clip (68, 32, 16, height). A later
    // setClip(-1, -1, 8, 8) keeps offset 4 and gives (68, 32, 8, 8).
    const double offsetX = x != -1 ? x : (_useClip ? _clipRect.x - region.x : 0);
    const double offsetY = y != -1 ? y : (_useClip ? _clipRect.y - region.y : 0);
    _clipRect = Rect{region.x + offsetX, region.y + offsetY, static_cast<double>(width), static_cast<double>(height)};
    this->width = width;
    this->height = height;
    _useClip = true;
}

void ExtStamp::drawAt(const Rect& source, const Point2D& p) const {
    // A region without a texture draws nothing.
    if (!_region->texture()) return;
    const auto& screen = platform::engine::EngineGlobals::screen();
    const double fsx = screen.get_fullScaleX();
    const double fsy = screen.get_fullScaleY();
    platform::engine::DrawQuad quad;
    quad.srcX = static_cast<float>(source.x);
    quad.srcY = static_cast<float>(source.y);
    quad.srcWidth = static_cast<float>(source.width);
    quad.srcHeight = static_cast<float>(source.height);
    quad.a = static_cast<float>(scaleX * fsx);
    quad.d = static_cast<float>(scaleY * fsy);
    quad.tx = static_cast<float>(std::floor(p.x * fsx));
    quad.ty = static_cast<float>(std::floor(p.y * fsy));
    submitTinted(*_region->texture(), quad);
}

void ExtStamp::renderAtlas(int layer, const Point2D& point, const Point2D& camera) {
    _point = Point2D{snap(point.x + x - camera.x * scrollX), snap(point.y + y - camera.y * scrollY)};
    drawAt(_useClip ? _clipRect : _region->rect(), _point);
}

void ExtStamp::renderMasked(int layer, const Point2D& point, const Point2D& camera, const Rect& mask) {
    const Rect& region = _region->rect();
    // Unclipped, the source is the region's corner with the graphic's width and height.
    _rect = _useClip ? _clipRect : Rect{region.x, region.y, static_cast<double>(width), static_cast<double>(height)};
    _point = Point2D{snap(point.x + x - camera.x * scrollX), snap(point.y + y - camera.y * scrollY)};
    const double sw = width * scaleX;
    const double sh = height * scaleY;
    // A stamp wholly outside the mask draws nothing and skips the trims.
    if (_point.x > mask.right() || mask.x >= _point.x + sw || _point.y > mask.bottom() || mask.y >= _point.y + sh) {
        return;
    }
    // Example: scaleX 2, _point.x 10 and width 50 span 10 to 110. A mask from 20 to 100 trims 5
    // source pixels from the right, then cuts 5 from the left, leaving x + 5 and width 40, drawn
    // from 20.
    if (_point.x + sw > mask.right()) _rect.width -= (_point.x + sw - mask.right()) / scaleX;
    if (mask.x > _point.x) {
        const double cut = (mask.x - _point.x) / scaleX;
        _rect.x += cut;
        _rect.width -= cut;
        _point.x = mask.x;
    }
    // The vertical trim repeats the horizontal one against the mask's top and bottom.
    if (_point.y + sh > mask.bottom()) _rect.height -= (_point.y + sh - mask.bottom()) / scaleY;
    if (mask.y > _point.y) {
        const double cut = (mask.y - _point.y) / scaleY;
        _rect.y += cut;
        _rect.height -= cut;
        _point.y = mask.y;
    }
    drawAt(_rect, _point);
}

void ExtStamp::save(platform::core::ByteBuffer& buffer) {
    SizedGraphic::save(buffer);
    // The flag is written as 1 or 0, and load takes only 1 as true.
    buffer.writeInt(_useClip ? 1 : 0);
    buffer.writeFloat(_clipRect.x);
    buffer.writeFloat(_clipRect.y);
    buffer.writeFloat(_clipRect.width);
    buffer.writeFloat(_clipRect.height);
}

void ExtStamp::load(platform::core::ByteBuffer& buffer) {
    SizedGraphic::load(buffer);
    _useClip = buffer.readInt() == 1;
    _clipRect.x = buffer.readFloat();
    _clipRect.y = buffer.readFloat();
    _clipRect.width = buffer.readFloat();
    _clipRect.height = buffer.readFloat();
}

}  // namespace render
