#pragma once
// Marks an entity as an object that can be pushed, and says by whom (pusher kinds: 1 the hero
// walking into it, 2 the hero's hook pulling it, 4 a rocket's blast). It assembles the grid,
// movement, gravity and solidity components, gives the object the type name "pushable", keeps it
// out of cells typed "pushBlock", refuses a push while an object of the same gravity rests on it,
// and makes the objects above and below re-check their fall whenever it leaves a cell or the room.
// The push itself is made by the pusher through the object's movement component.
//
// Room state: the base block, then a block of pushableBy.

#include <cstdint>
#include <memory>
#include <vector>

#include "game/modules/Module.hpp"

namespace modules::base {

class GridModule;
class MoveableModule;
class GravityModule;
class SolidModule;

/// The kind of whoever pushes an object.
using Pusher = std::int32_t;

class PushableModule : public Module {
    PM_CLASS(PushableModule)
public:
    static constexpr std::int32_t pushableByKey = platform::core::FieldKey::of("pushableBy", "Array<Pusher>");

    PushableModule();
    ~PushableModule() override;

    void init() override;
    /// A pusher of that kind may push the object now; without skipStackCheck an object of the
    /// same gravity resting on it refuses the push.
    bool canBePushed(Pusher kind, bool skipStackCheck = false) const;
    /// The objects directly above and below (x, y) re-check their fall (listener of the grid's
    /// onGridPosExit).
    void updateStackFall(int x, int y);
    void entityRemoved() override;
    void save(platform::core::ByteBuffer& stream) override;
    void load(platform::core::ByteBuffer& stream) override;

    std::vector<Pusher> pushableBy;
    std::shared_ptr<GridModule> grid;
    std::shared_ptr<MoveableModule> movement;
    std::shared_ptr<GravityModule> grav;
    std::shared_ptr<SolidModule> solid;
};

}  // namespace modules::base
