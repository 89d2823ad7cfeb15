/*
 * Registers the text line class; its constructor takes the line's top, which is 0 when omitted.
 */
#include "game/render/TextLine.hpp"

PM_REGISTER_CLASS(render::TextLine, "render.TextLine", platform::core::Object) {
    using T = render::TextLine;
    c.constructor([](const platform::core::Arguments& a) { return std::make_shared<T>(a.get<std::int32_t>(0, 0)); });
    c.field("height", &T::height);
    c.field("width", &T::width);
    c.field("y", &T::y);
    c.list("pieces", &T::pieces);
}
