#pragma once
// The item of a chest: an ItemModule built by the chest on an entity of its own, never from a map
// object. When the chest opens it hops 8 pixels up and back on the chest's cell (0.7 s), or, with
// the hero standing in the chest's cell, slides one cell aside on a curve (0.8 s): to the left
// when the tile right of it is "ground", else to the right; walled in on both sides it hops in
// place instead. It cannot be taken while it moves; a hero standing
// in its cell when it stops takes it then. Taking it marks the chest emptied.

#include <memory>

#include "game/modules/pickups/ItemModule.hpp"

namespace modules::interactive {
class ChestModule;
}
namespace platform::engine {
class EnginePathMotion;
class EngineTween;
}  // namespace platform::engine

namespace modules::pickups {

class ChestItemModule : public ItemModule {
    PM_CLASS(ChestItemModule)
public:
    ChestItemModule(std::shared_ptr<scenes::ArtefactInfo> artefact, const std::shared_ptr<interactive::ChestModule>& owner);

    /// The item's picture on the chest's cell and layer.
    void init() override;
    /// Only while still, from an opened chest whose item was not taken; marks the chest emptied.
    void pickup() override;

    /// The hop in place.
    void jump();
    /// The slide one cell aside.
    void unstuck();
    /// The end of either motion: a hero in the item's cell takes it.
    void onJumpEnd(platform::engine::EngineTween& tween);

    /// The owning chest (held weakly: the chest owns this item's entity).
    std::shared_ptr<interactive::ChestModule> get_chest() const { return chest.lock(); }
    std::shared_ptr<interactive::ChestModule> set_chest(const std::shared_ptr<interactive::ChestModule>& owner) {
        chest = owner;
        return owner;
    }

    std::weak_ptr<interactive::ChestModule> chest;
    bool inAnimation = false;

private:
    void startMotion(const std::shared_ptr<platform::engine::EnginePathMotion>& motion, double duration);
};

}  // namespace modules::pickups
