/*
 * Registers the ambient loop's centre, radius and sound as named fields of "utils.Ambient".
 */
#include "game/utils/Ambient.hpp"

PM_REGISTER_CLASS(utils::Ambient, "utils.Ambient", ::platform::core::Object) {
    using T = utils::Ambient;
    c.field("x", &T::x);
    c.field("y", &T::y);
    c.field("range", &T::range);
    c.field("sfx", &T::sfx);
}
