#pragma once
// A laser emitter fixed on a cell, firing a beam in one of the four directions. The beam runs over
// the room's cells up to the first cell whose tile is ground (glass lets it through) or up to the
// room's edge: the ground line, computed when the laser enters the scene, when its cell changes
// and at the start of the frame after its construction. Every frame the laser looks along the
// ground line for the first object that stops the beam (grid or temporary types "crate", "box",
// "player", "laser_block"): a wooden crate is burnt, the hero is killed on the second frame of
// contact or at once while falling, any other object shortens the drawn beam.
//
// Saves only the base blocks.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/modules/Module.hpp"
#include "game/utils/struct/Direction.hpp"

namespace objects {
class ModularEntity;
}
namespace render {
class ExtSprite;
}
namespace modules::base {
class GridModule;
}
namespace modules::visuals {
class RenderModule;
}

namespace modules::interactive {

class Laser : public Module {
    PM_CLASS(Laser)
public:
    using EntityRef = std::shared_ptr<objects::ModularEntity>;

    static constexpr const char* EXPLOSION = "assets/effects/crate_explosion.gif";
    static constexpr const char* EXPLOSION_SOUND = "wood_box_explosion";

    explicit Laser(utils::structs::Direction laserDirection = utils::structs::Direction::Right);

    void init() override;
    /// The laser's entity draws one layer deeper (behind the objects of its map layer).
    void loadProperties(const PropertyTable& properties) override;
    /// The per-frame trace: burns, kills or clips the beam.
    void update() override;
    void entityAdded() override;

    /// The laser entered a cell: the ground line again.
    void onPosChange(int x, int y);
    /// The ground line for the beam's direction.
    void recalculateData();
    /// The ground line for any step (each of dx, dy -1, 0 or 1).
    void scanForGround(int dx, int dy);
    /// Whether the entity, found on the ground line with an impact name, stops the beam.
    bool filterTrace(const EntityRef& entity);
    /// The beam currently ends on the hero (counts, kills and draws nothing).
    bool checkPlayerContact();

    std::shared_ptr<base::GridModule> grid;
    std::shared_ptr<visuals::RenderModule> draw;
    utils::structs::Direction laserDirection = utils::structs::Direction::Right;
    /// The beam picture; its clip sets the drawn length.
    std::shared_ptr<render::ExtSprite> ray;
    /// The last cell of the ground line.
    int groundX = 0;
    int groundY = 0;
    /// The ground line's length in pixels.
    int groundRay = 0;
    /// The beam's length is its height (Up and Down).
    bool drawLengthIsY = false;
    /// Frames in a row in which the hero was the first impact.
    int playerContact = 0;
    std::vector<std::string> impacts;

private:
    /// The first entity on the ground line that stops the beam, or null.
    EntityRef trace();
    void clipRay(int length);
};

}  // namespace modules::interactive
