#pragma once
// Base of every graphic the game draws itself: an unscaled integer size, a colour tint and an
// alpha, a scale, left and right edges, drawing clipped to a mask rectangle (`renderMasked`)
// and a byte record of its state (`save`, `load`).
//
// Drawing conventions shared by the subclasses (each applies them at its own steps):
// - base position in logical pixels: point + (x, y) - camera x (scrollX, scrollY);
// - half-pixel rounding: snap(v) = floor(2v + 0.5) / 2;
// - window pixels: logical positions and scales times the screen's full scale, read afresh on
//   every draw;
// - one quad per picture through AtlasTexture::drawQuad (source rectangle, matrix, tint, alpha);
//   the layer argument plays no part.
//
// State record, in ByteBuffer's byte order (integers big-endian, floats little-endian), no keys,
// no class tag, 48 bytes:
//   x, y, red, green, blue, alpha, scaleX, scaleY (32-bit floats), width, height (Int32),
//   visible, active (Int32, only 1 reads back as true).
// A subclass appends its own part after its base's.

#include <cstdint>

#include "platform/core/ByteBuffer.hpp"
#include "platform/display/Rect.hpp"
#include "platform/engine/AtlasTexture.hpp"
#include "platform/engine/DrawBatch.hpp"
#include "platform/engine/EngineGraphic.hpp"

namespace render {

class SizedGraphic : public platform::engine::EngineGraphic {
    PM_CLASS(SizedGraphic)
public:
    /// Game graphics draw in renderAtlas only, never through the engine's render path.
    SizedGraphic() { blit = false; }

    // Virtual operations added to those of EngineGraphic, in slot order.
    /// The left edge: x.
    virtual double get_left() { return x; }
    /// The right edge: x + width.
    virtual double get_right() { return x + width; }
    virtual void save(platform::core::ByteBuffer& buffer);
    virtual void load(platform::core::ByteBuffer& buffer);
    /// Draws only the part of the graphic inside mask (logical screen pixels, the coordinates
    /// of the computed drawing position). This base draws nothing.
    virtual void renderMasked(int layer, const platform::display::Point2D& point,
                              const platform::display::Point2D& camera, const platform::display::Rect& mask) {}

    /// Centres the graphic in a w x h box whose top-left corner is its drawing point; the halves
    /// of the integer differences are floored.
    void centerRelatively(int w, int h, int dx = 0, int dy = 0);

    /// The three multipliers as 0xRRGGBB (each channel floor(c x 255)); alpha is not touched.
    int get_color() const;
    void set_color(int value);

    /// Nearest multiple of one half, halves going up.
    static double snap(double v);

    /// Rectangles and points by name: objects with the fields x, y (and width, height). Reading
    /// a missing field gives 0.
    static platform::core::Value rectValue(const platform::display::Rect& r);
    static platform::display::Rect rectOf(const platform::core::Value& v);
    static platform::core::Value pointValue(const platform::display::Point2D& p);
    static platform::display::Point2D pointOf(const platform::core::Value& v);
    /// The work rectangle and the work point, by name.
    platform::core::Value get_workRect() const { return rectValue(_rect); }
    void set_workRect(const platform::core::Value& v) { _rect = rectOf(v); }
    platform::core::Value get_workPoint() const { return pointValue(_point); }
    void set_workPoint(const platform::core::Value& v) { _point = pointOf(v); }

    std::int32_t width = 0;   // logical pixels, unscaled
    std::int32_t height = 0;
    double alpha = 1.0;
    double red = 1.0;
    double green = 1.0;
    double blue = 1.0;
    double scaleX = 1.0;
    double scaleY = 1.0;

protected:
    /// Submits a quad to the texture with this graphic's tint and alpha.
    void submitTinted(platform::engine::AtlasTexture& texture, platform::engine::DrawQuad& quad) const;

    /// Work rectangle of the subclasses (the source of masked drawing).
    platform::display::Rect _rect;

    /// Clears another graphic's owning-entity reference (graphic lists dropping a member).
    static void clearEntity(SizedGraphic& graphic) { graphic._entity = nullptr; }
};

}  // namespace render
