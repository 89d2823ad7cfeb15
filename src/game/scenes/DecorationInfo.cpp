/*
 * Registers DecorationInfo with the script classes: a constructor taking asset, x and y by
 * position (empty and 0 when left out), and the three fields, all writable.
 */
#include "game/scenes/DecorationInfo.hpp"

PM_REGISTER_CLASS(scenes::DecorationInfo, "scenes.DecorationInfo", platform::core::Object) {
    using T = scenes::DecorationInfo;
    c.constructor([](const platform::core::Arguments& a) {
        return std::make_shared<T>(a.get<std::string>(0, ""), a.get<std::int32_t>(1, 0), a.get<std::int32_t>(2, 0));
    });
    c.field("asset", &T::asset);
    c.field("x", &T::x);
    c.field("y", &T::y);
}
