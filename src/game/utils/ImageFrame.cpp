/*
 * Registers "utils.ImageFrame" with a constructor taking a region and a delay that defaults to 0,
 * plus read-only region and delay fields.
 */
#include "game/utils/ImageFrame.hpp"

PM_REGISTER_CLASS(utils::ImageFrame, "utils.ImageFrame", ::platform::core::Object) {
    using T = utils::ImageFrame;
    c.constructor([](const platform::core::Arguments& a) {
        return std::make_shared<T>(a.get<std::shared_ptr<platform::engine::TextureRegion>>(0), a.get<int>(1, 0));
    });
    c.readonlyField("region", &T::region);
    c.readonlyField("delay", &T::delay);
}
