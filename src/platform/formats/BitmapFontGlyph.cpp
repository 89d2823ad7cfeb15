/*
 * Registers BitmapFontGlyph under its full dotted name as a kind of core::Object, with a
 * constructor that ignores its arguments and makes a default glyph, and each field, region
 * included, by name.
 */
#include "platform/formats/BitmapFontGlyph.hpp"

PM_REGISTER_CLASS(platform::formats::BitmapFontGlyph, "platform.formats.BitmapFontGlyph", platform::core::Object) {
    using T = platform::formats::BitmapFontGlyph;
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
