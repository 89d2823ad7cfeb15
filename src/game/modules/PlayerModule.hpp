#pragma once
// The hero's behaviour on the room grid.
//
// The component sits on the player entity next to the grid-physics components that place, move
// and drop it (GridModule, MoveableModule, GravityModule), its visuals (RenderModule with the
// hero's ComplexAnimation under "main", SfxModule) and its input (technical::PlayerControls).
// Most actions are timed by the hero's picture: an action starts a named animation, and
// listeners on that animation's frames and loop end move the action on and end it (see init).
//
// Lock reasons: texts naming why the hero is held, each held at most once, in the order set. The
// hero takes no input action while any reason is held, nor while the HUD is open or shows the
// inventory (`controllable`). The actions set and release their own reasons ("ladder",
// "falling", "jump", "fire", "warp", "death", ...); the scene, the GUI and level objects hold the
// hero with theirs; mildReset and reset release them all.
//
// Configuration: the "player" section of the global configuration: "walkSpeed" (pixels per
// second, or seconds per step with "walkSpeedIsTime"), "pushSpeed" (likewise with
// "pushSpeedIsTime"; without it each mover keeps its own speed). A missing section or
// "walkSpeed" is traced once per hero and the movement component's own speed is kept. A look
// (animation collection file) that cannot be read is traced and left out.
//
// Death loop: the cell and room of the last `kill` call and how many calls followed there in a
// row; every call counts, also the calls of a killer that goes on calling while the hero dies.
//
// Room state: the base block, then the lock reasons (text list), Int32 marioMode, Int32 weapon
// index, Int32 facing right, the animation shown (aligned text, empty for none), Int32 ladderAxis.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/modules/Module.hpp"
#include "game/modules/struct/PlayerWeapon.hpp"
#include "platform/core/Callback.hpp"

namespace objects {
class GameMap;
class ModularEntity;
class Tile;
}
namespace render {
class ComplexAnimation;
}
namespace scenes {
class GameScene;
}
namespace modules::base {
class GridModule;
class MoveableModule;
class GravityModule;
class PushableModule;
}
namespace modules::visuals {
class SfxModule;
class RenderModule;
}
namespace modules::technical {
class PlayerControls;
}

namespace modules {

class PlayerModule : public Module {
    PM_CLASS(PlayerModule)
public:
    static constexpr double IDLE_MAP_TIMER = 5.0;
    /// Seconds an idle_map look restarts the idle timer with while it plays.
    static constexpr double IDLE_MAP_PLAYING = 10.0;
    static constexpr double TURN_DELAY = 0.12;
    static constexpr double FOOTSTEP_VOLUME = 0.1;
    /// Answer of canPull for an object the hook cannot pull.
    static constexpr int CANNOT_PULL = -120;
    /// Pusher kinds.
    static constexpr int PUSHED_BY_HERO = 1;
    static constexpr int PULLED_BY_HOOK = 2;
    /// Cells the hook flies at most.
    static constexpr int HOOK_RANGE = 4;
    /// Pull time of a shot over the whole range that caught nothing but a gap.
    static constexpr double HOOK_FULL_RANGE_PULL = 1.0;
    /// Falls in a row that restart the room.
    static constexpr int FALL_LOOP_LIMIT = 4;
    /// Deaths in a row on one cell after which the hero warps instead of dying.
    static constexpr int DEATH_LOOP_LIMIT = 3;

    static constexpr const char* SFX_HOOK_START = "ha";
    static constexpr const char* SFX_HOOK_STICK_GROUND = "hb";
    static constexpr const char* SFX_HOOK_STICK_ICE = "hc";
    static constexpr const char* SFX_HOOK_STICK_IRON = "hd";
    static constexpr const char* SFX_HOOK_STICK_STONE = "he";
    static constexpr const char* SFX_HOOK_STICK_WOOD = "hw";
    static constexpr const char* SFX_ROCKET_START = "rs";
    static constexpr const char* SFX_LADDER_STEP = "ls";
    static constexpr const char* SFX_FOOTSTEP_GRASS = "fg";
    static constexpr const char* SFX_FOOTSTEP_STONE = "fs";
    static constexpr const char* SFX_DYING = "dd";
    static constexpr const char* SFX_WARP = "warp";

    /// Class name of the rocket, made by name so the hero does not depend on its code.
    static constexpr const char* ROCKET_CLASS = "modules.technical.Rocket";

    PlayerModule();
    ~PlayerModule() override;

    // ---- state, locks and resets
    void init() override;
    /// Turn delay and idle timer.
    void update() override;
    /// Writes the hero's record; the title menu's hold is left out of its lock reasons.
    void save(platform::core::ByteBuffer& stream) override;
    /// Reads the record back; the whole record is read and checked before anything changes
    /// (platform::core::EOFError for a weapon index outside 0..2).
    void load(platform::core::ByteBuffer& stream) override;

    void lock(const std::string& reason);
    void unlock(const std::string& reason);
    bool lockedBy(const std::string& reason) const;
    bool get_controllable() const;
    bool get_userInput() const { return lockedBy("userInput"); }
    bool set_userInput(bool value);
    bool get_internalLock() const { return lockedBy("internalLock"); }
    bool set_internalLock(bool value);
    bool get_dying() const;
    /// Full reset after a death or a room restart, and at a new game: mildReset.
    void reset();
    /// Back to a standing hero, every lock reason released.
    void mildReset();
    void ensureActive();
    /// The end of the idle_map look.
    void closeMap();

    // ---- walking, turning and pushing
    void walkLeft(bool force = false);
    void walkRight(bool force = false);
    /// One step of walking towards dir (-1 left, 1 right): a hero facing the other way turns
    /// instead, and right after a turn it waits out the turn delay unless `force`.
    void walkTowards(int dir, bool force = false);
    void flip();
    void moveHorizontally(int dir);
    bool canWalk(int dir) const;
    void walk(int dir);
    bool canPush(int dir) const;
    void push(int dir);
    void onPushedObjectMoved();
    /// Signed cells the hook can pull the object towards the hero (dir: its way); CANNOT_PULL when
    /// it cannot move a single cell.
    int canPull(const std::shared_ptr<base::PushableModule>& pushable, int dir) const;
    /// Gravity filter: a ladder cell holds the hero only at its top end; a door cell (a fence's, or
    /// a closed door's) never does.
    bool filterWalk(int x, int y) const;
    /// Stand-in filter of the hero's movement: the cell of a closed door keeps him out (he stops
    /// at its prompt, and his hook finds a wall there without a hold). The door marks no tile type,
    /// so crates and falling objects pass its cell as an open doorway.
    bool filterDoorway(int x, int y) const;
    /// Adds `footstep` to the start of the listed frames of the animation in every look.
    void bindFootsteps(const std::string& name, const std::vector<int>& frames);
    void footstep();
    void onMovementComplete();
    void onMovementActionComplete();
    void onNonMovementActionComplete();

    // ---- falling
    void onFallBegin();
    void onFallEnd();
    void checkFallLoop();
    void onGravityReversed(bool reversed);

    // ---- jumps and climbs
    void jump();
    bool canClimbHorizontally(int dir) const;
    void climbHorizontally(int dir);
    bool canClimbHigh(int dir) const;
    void highClimb(int dir);
    bool canJump() const;
    void highJump();
    void onClimbMiddlePoint();
    void onClimbAlmostDone();
    void onJumpHighSpot();
    void onJumpFinish();

    // ---- ladders and vertical moves
    void goUp();
    void goDown();
    /// Up (way -1) or down (way 1) as the hero sees it, so against or along its gravity: on a
    /// ladder climbed the other way it turns round, else a free hero moves vertically.
    void goVertically(int way);
    void moveVertically(int dir);
    bool canClimbLadder(int axis) const;
    void climbLadder(int axis, bool fromTransit);
    void onLadderClimbStarted();
    void onLadderClimb();
    void onLadderExit();
    void climbOtherDirection();
    bool canUseLadder() const;
    bool canClimbDown() const;

    // ---- weapons
    void changeWeapon(structs::PlayerWeapon newWeapon, bool force = false);
    void fire();
    void fireHook();
    void hookStick();
    void onPullBack();
    void fireRocketlauncher();
    void launchRocket();

    // ---- use, death and warp
    bool interact(bool alt = false);
    bool canUse() const;
    void kill();
    void onDie();
    void warp();
    void onWarpFinish();

    /// The death-loop room for access by name: its text, or null.
    platform::core::Value get_deathLoopMap() const;
    platform::core::Value set_deathLoopMap(const platform::core::Value& value);
    /// The facing direction: 1 right (the picture flipped), -1 left.
    int facing() const;

    std::vector<std::string> canHookTo;
    std::vector<std::string> canWalkOn;
    structs::PlayerWeapon weapon = structs::PlayerWeapon::None;
    std::vector<std::string> inputLockReasons;
    std::shared_ptr<base::GridModule> grid;
    std::shared_ptr<base::MoveableModule> movement;
    std::shared_ptr<base::GravityModule> grav;
    std::shared_ptr<visuals::SfxModule> sfx;
    std::shared_ptr<visuals::RenderModule> draw;
    std::shared_ptr<technical::PlayerControls> controls;
    int fallLoop = 0;
    int deathLoop = 0;
    int deathLoopX = 0;
    int deathLoopY = 0;
    std::optional<std::string> deathLoopMap;
    double hookPull1Tile = 0;
    double hookPull2Tiles = 0;
    double hookPull3Tiles = 0;
    std::shared_ptr<base::PushableModule> hookedObject;
    int hookSize = 0;
    double hookPullDuration = 0;
    std::shared_ptr<render::ComplexAnimation> anim;
    std::shared_ptr<objects::ModularEntity> pushedObject;
    double idleMapTimer = 0;
    double turnTimeout = 0;
    int ladderAxis = 0;
    bool marioMode = false;

private:
    friend class HookScan;

    /// A listener that calls the method while this component exists, keyed like a bound method.
    platform::core::Callback<> guarded(void (PlayerModule::*method)());
    /// The in-game scene of the hero's entity (the current one when the entity has none).
    std::shared_ptr<scenes::GameScene> gameScene() const;
    /// The tile of the cell in the hero's room grid (not wrapped), or null.
    objects::Tile* tileAt(int x, int y) const;
    /// The tile of the cell taken into the room (column modulo 16, row modulo 10), or null.
    objects::Tile* wrappedTileAt(int x, int y) const;
    /// The tile at (x, y) carries the type; false for no tile.
    bool tileIs(int x, int y, const std::string& type) const;
    int gridX() const;
    int gridY() const;
    int gravity() const;
    bool animShowing(const char* name) const;
    /// The pushable object in front of the hero towards dir (see canPush).
    std::shared_ptr<base::PushableModule> pushableInFront(int dir) const;
    /// A pushable whose gravity makes it fall stands on the cell (taken into the room).
    bool fallingPushableAt(int x, int y) const;
    /// An Exit stands on the cell.
    bool exitAt(int x, int y) const;
    /// The hook catches what stands on the cell: no opened fence; a gate only while shown.
    bool hookCatches(int x, int y) const;
    /// Speed and time flag of a walking or pushing step from the configuration.
    std::optional<double> stepSpeed(const char* speedKey) const;
    bool stepIsTime(const char* timeKey) const;
    /// Ends the ladder climb's tween (onMovementComplete while "ladder" is held).
    void onLadderStepEnd();
    /// Takes the push listener off the pushed object.
    void detachPushedObject();
    /// Adds the listener to the start of a frame, or to its end, of the animation in every look.
    void onFrameStart(const std::string& animation, int frame, void (PlayerModule::*method)());
    /// Plays the sound at the start (else the end) of a frame of the animation in every look.
    void onFrameSound(const std::string& animation, int frame, const char* sound, bool atStart);
    void onLoopEnd(const std::string& animation, void (PlayerModule::*method)());
    /// The duration of the animation of the "hook" look from `from` to its last frame; 0 without it.
    double hookPullTime(const std::string& animation, int from) const;

    /// Listener of the pushed object's onMovementComplete; one identity for adding and removing.
    platform::core::Callback<> pushedListener_;
};

}  // namespace modules
