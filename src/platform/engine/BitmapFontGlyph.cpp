/*
 * Registers BitmapFontGlyph's fields with the dynamic class system and builds a glyph from a
 * parsed description.
 */
#include "platform/engine/BitmapFontGlyph.hpp"

PM_REGISTER_CLASS(platform::engine::BitmapFontGlyph, "platform.engine.BitmapFontGlyph", platform::core::Object) {
    using T = platform::engine::BitmapFontGlyph;
    c.constructor([](const platform::core::Arguments&) { return std::make_shared<T>(); });
    c.field("id", &T::id);
    c.field("x", &T::x);
    c.field("y", &T::y);
    c.field("width", &T::width);
    c.field("height", &T::height);
    c.field("originX", &T::originX);
    c.field("originY", &T::originY);
    c.field("spacing", &T::spacing);
    c.field("region", &T::region);
}

namespace platform::engine {

// Copies every described value; region stays null until BitmapFontDesc::cutRegions sets it.
BitmapFontGlyph::BitmapFontGlyph(const formats::BitmapFontFile::Glyph& described)
    : id(described.id),
      x(described.x),
      y(described.y),
      width(described.width),
      height(described.height),
      originX(described.originX),
      originY(described.originY),
      spacing(described.spacing) {}

}  // namespace platform::engine
