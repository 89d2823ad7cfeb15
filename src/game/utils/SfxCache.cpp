/*
 * Registers SfxCache with the class system under "utils.SfxCache", exposing its rule fields and
 * timer but not its sound lists.
 */
#include "game/utils/SfxCache.hpp"

PM_REGISTER_CLASS(utils::SfxCache, "utils.SfxCache", ::platform::core::Object) {
    using T = utils::SfxCache;
    c.field("prioritize", &T::prioritize);
    c.field("order", &T::order);
    c.field("mode", &T::mode);
    c.field("limitAtOnce", &T::limitAtOnce);
    c.field("playTimeout", &T::playTimeout);
    c.field("disableTimer", &T::disableTimer);
}
