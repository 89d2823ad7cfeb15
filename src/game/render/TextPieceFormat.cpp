/*
 * Registers the plain run class given to the formatted-text setter.
 */
#include "game/render/TextPieceFormat.hpp"

PM_REGISTER_CLASS(render::TextPieceFormat, "render.TextPieceFormat", platform::core::Object) {
    using T = render::TextPieceFormat;
    using platform::core::Arguments;
    // Takes text, font and tint; lineEnd starts false and is set afterwards through its field.
    c.constructor([](const Arguments& a) {
        return std::make_shared<T>(a.get<std::string>(0), a.get<std::shared_ptr<platform::engine::BitmapFontDesc>>(1),
                                   a.get<std::int32_t>(2));
    });
    c.field("text", &T::text);
    c.field("font", &T::font);
    c.field("tint", &T::tint);
    c.field("lineEnd", &T::lineEnd);
}
