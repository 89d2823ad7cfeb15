#pragma once
// The projectile of the rocket launcher: a component on an entity of its own. It flies cell by
// cell along its row at 240 pixels a second, goes round the room through its left and right
// edges, and explodes in the first cell it cannot stay in. The blast destroys a wooden crate in
// that cell or pushes another pushable object there one cell further along the flight, shows an
// explosion and sounds. A rocket that crosses the room edge a second time explodes by itself
// and unlocks the achievement "RIOT"; one that starts on column -1 or 16 counts as having
// crossed once already.
//
// The launcher requests it on a fresh entity, calls `setup` and adds the entity to a scene,
// which starts the flight.
//
// An exploded rocket is done: cells it still enters while its last step finishes, a later
// `destroy`, and entering a scene after an explosion at its start cell neither explode it again
// nor start a flight; in the last case it leaves the scene at once. The rocket leaves its scene
// at the scene's next list update after the explosion, so a step that is still finishing puts
// it on its final cell while it is listed there and it is taken off that cell with the scene.
// Placing the rocket with `setup` checks its start cell but is no crossing of the room edge.
//
// The explosion sound is the cached effect "rocket_explosion" (SoundUtil::cachedSfx), started
// at volume 1 through SfxModule::playSound.
//
// Room state: the base block only.

#include <memory>
#include <string_view>

#include "game/modules/Module.hpp"

namespace modules::base {
class GridModule;
class MoveableModule;
}
namespace modules::visuals {
class RenderModule;
}

namespace modules::technical {

class Rocket : public Module {
    PM_CLASS(Rocket)
public:
    /// Flight speed in pixels per second (15 cells a second); a blast pushes at the same speed.
    static constexpr double SPEED = 240.0;
    /// The rocket's animation, drawn at (-2, 7) flipped when flying right, else at (8, 7).
    static constexpr std::string_view PICTURE = "assets/objects/rocket.gif";
    static constexpr std::string_view EXPLOSION_PICTURE = "assets/effects/crate_explosion.gif";
    static constexpr std::string_view EXPLOSION_SOUND = "rocket_explosion";
    static constexpr std::string_view ACHIEVEMENT = "RIOT";
    /// The pusher kind of a rocket blast.
    static constexpr int BLAST_PUSHER = 4;

    Rocket() = default;
    ~Rocket() override;

    /// Requests the grid, movement and render components, listens to the cells entered and the
    /// ends of the steps, and lets the rocket fly through cells typed "passable".
    void init() override;
    /// Places the rocket on cell (x, y) flying along `axis` (1 right, -1 left) on the entity
    /// layer `layer`, with its picture under "main" and its speed.
    void setup(int x, int y, int axis, int layer);
    /// The flight starts when the entity enters a scene.
    void entityAdded() override;
    /// One step to the next cell along `axis` at the movement's speed, without easing.
    void nextTile();
    /// The rocket entered cell (x, y): the edge crossings and the explosion test.
    void checkExplosion(int x, int y);
    /// The explosion: blast, sound, explosion picture, and the rocket leaves its scene.
    void destroy();
    /// What the blast does to an entity in the rocket's cell: a wooden crate leaves its scene;
    /// another pushable object that admits a blast moves one cell along the flight when it can
    /// stand there.
    void onContact(const std::shared_ptr<objects::ModularEntity>& entity);

    std::shared_ptr<base::GridModule> grid;
    std::shared_ptr<base::MoveableModule> movement;
    std::shared_ptr<visuals::RenderModule> draw;
    /// Flight direction: 1 to the right, -1 to the left.
    int axis = 1;
    /// The rocket has crossed the room edge once.
    bool fullLoop = false;

private:
    void leaveScene();

    bool exploded_ = false;
};

}  // namespace modules::technical
