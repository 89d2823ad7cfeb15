/*
 * Registers the text piece class so scripts can build and read laid-out runs.
 */
#include "game/render/TextPiece.hpp"

PM_REGISTER_CLASS(render::TextPiece, "render.TextPiece", platform::core::Object) {
    using T = render::TextPiece;
    using platform::core::Arguments;
    // Arguments by position: text, font, x, tint, then red, green and blue defaulting to 1.0,
    // glyphs, w, h and space; lineEnd is not taken and starts true.
    c.constructor([](const Arguments& a) {
        return std::make_shared<T>(a.get<std::string>(0), a.get<std::shared_ptr<platform::engine::BitmapFontDesc>>(1),
                                   a.get<std::int32_t>(2), a.get<std::int32_t>(3), a.get<double>(4, 1.0),
                                   a.get<double>(5, 1.0), a.get<double>(6, 1.0),
                                   a.get<std::vector<std::shared_ptr<render::CharRender>>>(7), a.get<std::int32_t>(8),
                                   a.get<std::int32_t>(9), a.get<std::int32_t>(10));
    });
    c.field("text", &T::text);
    c.field("font", &T::font);
    c.field("x", &T::x);
    c.field("tint", &T::tint);
    c.field("red", &T::red);
    c.field("green", &T::green);
    c.field("blue", &T::blue);
    c.list("glyphs", &T::glyphs);
    c.field("lineEnd", &T::lineEnd);
    c.field("w", &T::w);
    c.field("h", &T::h);
    c.field("space", &T::space);
}
