/*
 * Registers IntPoint as "utils.struct.IntPoint": scripts build it from up to two integers, with a
 * missing one taken as 0, and read or write x and y.
 */
#include "game/utils/struct/IntPoint.hpp"

PM_REGISTER_CLASS(utils::structs::IntPoint, "utils.struct.IntPoint", platform::core::Object) {
    using T = utils::structs::IntPoint;
    c.constructor([](const platform::core::Arguments& a) {
        return std::make_shared<T>(a.get<std::int32_t>(0, 0), a.get<std::int32_t>(1, 0));
    });
    c.field("x", &T::x);
    c.field("y", &T::y);
}
