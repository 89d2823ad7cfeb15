/*
 * Defines the room-exit marker, whose init only requests grid and solid components and, for
 * vertical exits, marks its cell as a ladder.
 */
#include "game/modules/levelBridges/Exit.hpp"

#include "game/modules/base/GridModule.hpp"
#include "game/modules/base/SolidModule.hpp"

using utils::structs::Direction;

PM_REGISTER_CLASS(modules::levelBridges::Exit, "modules.levelBridges.Exit", modules::Module) {
    using T = modules::levelBridges::Exit;
    c.checkedWrites();
    c.constructor([](const platform::core::Arguments& a) {
        // The script default is Left, matching the C++ default.
        return std::make_shared<T>(a.get<Direction>(0, Direction::Left));
    });
    c.requiredField("grid", &T::grid);
    c.requiredField("solid", &T::solid);
    c.field("dir", &T::dir);
}

namespace modules::levelBridges {

Exit::Exit(Direction dir) : dir(dir) {}

void Exit::init() {
    Module::init();
    grid = request<base::GridModule>();
    solid = request<base::SolidModule>();
    // Left and Right exits leave the solid types unchanged.
    if (dir == Direction::Up || dir == Direction::Down) solid->types().push_back("ladder");
}

}  // namespace modules::levelBridges
