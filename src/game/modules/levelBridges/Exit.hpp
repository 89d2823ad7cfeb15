#pragma once
// The marker of a room exit through the top or bottom row: the hero leaves the room vertically
// where one stands, climbing a ladder. It has no behaviour of its own; an Up or Down exit makes
// its cell a ladder cell (the type name "ladder" among its solid types), and the movement code
// finds it by class (GameScene::moduleAt). Left and Right exits add no type name. It reads no
// properties and saves no fields of its own.

#include <memory>

#include "game/modules/Module.hpp"
#include "game/utils/struct/Direction.hpp"

namespace modules::base {
class GridModule;
class SolidModule;
}

namespace modules::levelBridges {

class Exit : public Module {
    PM_CLASS(Exit)
public:
    explicit Exit(utils::structs::Direction dir = utils::structs::Direction::Left);

    /// Requests the grid and solidity components; Up and Down add "ladder" to the solid types.
    void init() override;

    std::shared_ptr<base::GridModule> grid;
    std::shared_ptr<base::SolidModule> solid;
    /// The room edge the exit leads through.
    utils::structs::Direction dir;
};

}  // namespace modules::levelBridges
