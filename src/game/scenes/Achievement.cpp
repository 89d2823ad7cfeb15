/*
 * Registers Achievement for scripts as "scenes.Achievement": a constructor taking id, picture base
 * name and secret flag, and its five fields.
 */
#include "game/scenes/Achievement.hpp"

PM_REGISTER_CLASS(scenes::Achievement, "scenes.Achievement", platform::core::Object) {
    using T = scenes::Achievement;
    c.constructor([](const platform::core::Arguments& a) {
        // Missing arguments give an empty id, empty images and false.
        return std::make_shared<T>(a.get<std::string>(0, ""), a.get<std::string>(1, ""), a.get<bool>(2, false));
    });
    c.field("id", &T::id);
    c.field("images", &T::images);
    c.field("secret", &T::secret);
    c.field("achieved", &T::achieved);
    c.field("progress", &T::progress);
}
