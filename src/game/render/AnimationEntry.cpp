/*
 * Registers AnimationEntry for scripts. The constructor takes a player and optional origin
 * coordinates defaulting to 0. The player and both origins are writable fields.
 */
#include "game/render/AnimationEntry.hpp"

PM_REGISTER_CLASS(render::AnimationEntry, "render.AnimationEntry", ::platform::core::Object) {
    using T = render::AnimationEntry;
    using platform::core::Arguments;
    c.constructor([](const Arguments& a) {
        return std::make_shared<T>(a.get<std::shared_ptr<render::AnimationPlayer>>(0), a.get<int>(1, 0),
                                   a.get<int>(2, 0));
    });
    c.field("player", &T::player);
    c.field("originX", &T::originX);
    c.field("originY", &T::originY);
}
