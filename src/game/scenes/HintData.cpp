/*
 * Registers HintData with the class system: a constructor taking name, description, picture and
 * hit box in that order; name and description are writable, picture and hit box read-only.
 */
#include "game/scenes/HintData.hpp"

PM_REGISTER_CLASS(scenes::HintData, "scenes.HintData", platform::core::Object) {
    using T = scenes::HintData;
    c.constructor([](const platform::core::Arguments& a) {
        return std::make_shared<T>(a.get<std::string>(0), a.get<std::string>(1), a[2].as<render::ExtSprite>(),
                                   a[3].as<gui::components::SimpleBox>());
    });
    c.field("name", &T::name);
    c.field("desc", &T::desc);
    c.readonlyField("image", &T::image);
    c.readonlyField("hitbox", &T::hitbox);
}
