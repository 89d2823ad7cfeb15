/*
 * Registers CharRender for creation and access by name: a four-argument constructor and four
 * fields that scripts can read and write.
 */
#include "game/render/CharRender.hpp"

PM_REGISTER_CLASS(render::CharRender, "render.CharRender", platform::core::Object) {
    using T = render::CharRender;
    using platform::core::Arguments;
    c.constructor([](const Arguments& a) {
        return std::make_shared<T>(a.get<std::int32_t>(0), a.get<std::int32_t>(1),
                                   a.get<std::shared_ptr<platform::engine::TextureRegion>>(2), a.get<double>(3, 1.0));
    });
    c.field("x", &T::x);
    c.field("originY", &T::originY);
    c.field("glyph", &T::glyph);
    c.field("scale", &T::scale);
}
