#include "game/modules/levelBridges/Door.hpp"

PM_REGISTER_CLASS(modules::levelBridges::Door, "modules.levelBridges.Door", modules::Module) {
    using T = modules::levelBridges::Door;
    // A missing direction leaves the door on the right edge, where any value but Left puts it.
    c.constructor([](const platform::core::Arguments& a) {
        return std::make_shared<T>(a.get<utils::structs::Direction>(0, utils::structs::Direction::Right),
                                   a.get<bool>(1, true));
    });
    c.field("opened", &T::opened);
    c.field("dir", &T::dir);
    c.field("ignoreNext", &T::ignoreNext);
}

namespace modules::levelBridges {

Door::Door(utils::structs::Direction dir, bool opened) : opened(opened), dir(dir) {}

}  // namespace modules::levelBridges
