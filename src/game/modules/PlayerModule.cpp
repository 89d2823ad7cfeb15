/*
 * Implements the hero component. At init it requests its sibling grid, movement, gravity, sound,
 * render and control components, registers its sounds and animation looks, and binds its own
 * methods to animation loop ends, animation frames and movement or gravity events. Each player
 * action (walk, push, jump, climb, ladder, hook, rocket, use) starts a move or a deferred
 * animation and usually takes an input lock, and the callbacks fired when that move or animation
 * ends release the lock and return the hero to idle. The hero counts as controllable only while
 * `inputLockReasons` is empty and the game GUI is in neither its active nor its inventory mode.
 * The room state saved by `save` is restored by `load`, which restarts any ladder climb through
 * `Main::next`.
 */
#include "game/modules/PlayerModule.hpp"

#include <algorithm>
#include <cstdlib>
#include <iterator>

#include "game/Main.hpp"
#include "game/Progress.hpp"
#include "game/Util.hpp"
#include "game/gui/GameGui.hpp"
#include "game/modules/HookScan.hpp"
#include "game/modules/base/GravityModule.hpp"
#include "game/modules/base/GridModule.hpp"
#include "game/modules/base/InteractionModule.hpp"
#include "game/modules/base/MoveableModule.hpp"
#include "game/modules/base/PushableModule.hpp"
#include "game/modules/base/SolidModule.hpp"
#include "game/modules/interactive/Fence.hpp"
#include "game/modules/interactive/Gate.hpp"
#include "game/modules/levelBridges/Door.hpp"
#include "game/modules/levelBridges/Exit.hpp"
#include "game/modules/technical/PlayerControls.hpp"
#include "game/modules/visuals/InteractionVisualModule.hpp"
#include "game/modules/visuals/RenderModule.hpp"
#include "game/modules/visuals/SfxModule.hpp"
#include "game/objects/GameMap.hpp"
#include "game/objects/ModularEntity.hpp"
#include "game/objects/Tile.hpp"
#include "game/render/ComplexAnimation.hpp"
#include "game/scenes/AchievementsMenu.hpp"
#include "game/scenes/GameScene.hpp"
#include "platform/core/ClassRegistry.hpp"
#include "platform/core/Error.hpp"
#include "platform/core/FieldAccess.hpp"
#include "platform/core/TraceLog.hpp"
#include "platform/engine/Easing.hpp"
#include "platform/engine/EngineGlobals.hpp"
#include "platform/engine/EngineScene.hpp"

using modules::base::GravityModule;
using modules::base::GridModule;
using modules::base::InteractionModule;
using modules::base::MoveableModule;
using modules::base::PushableModule;
using modules::structs::PlayerWeapon;
using platform::core::Arguments;
using platform::core::ByteBuffer;
using platform::core::Callback;
using platform::core::Value;

// Publishes the hero's fields, properties, constants and methods to the class registry under the
// dotted name, with Module as base; each string is the name the member is published under.
PM_REGISTER_CLASS(modules::PlayerModule, "modules.PlayerModule", modules::Module) {
    using T = modules::PlayerModule;
    c.constructor([](const Arguments&) { return std::make_shared<T>(); });
    c.field("canHookTo", &T::canHookTo);
    c.field("canWalkOn", &T::canWalkOn);
    c.field("weapon", &T::weapon);
    c.field("inputLockReasons", &T::inputLockReasons);
    c.property("userInput", &T::get_userInput, &T::set_userInput);
    c.property("internalLock", &T::get_internalLock, &T::set_internalLock);
    // Getter only: controllable is derived from the locks and the GUI mode and cannot be set by
    // name.
    c.property("controllable", &T::get_controllable);
    c.field("grid", &T::grid);
    c.field("movement", &T::movement);
    c.field("grav", &T::grav);
    c.field("sfx", &T::sfx);
    c.field("draw", &T::draw);
    c.field("controls", &T::controls);
    c.field("fallLoop", &T::fallLoop);
    c.field("deathLoop", &T::deathLoop);
    c.field("deathLoopX", &T::deathLoopX);
    c.field("deathLoopY", &T::deathLoopY);
    // Exposed as a property because the stored optional string has to be converted to and from a
    // Value; a null Value stands for no room.
    c.property("deathLoopMap", &T::get_deathLoopMap, &T::set_deathLoopMap);
    c.field("hookPull1Tile", &T::hookPull1Tile);
    c.field("hookPull2Tiles", &T::hookPull2Tiles);
    c.field("hookPull3Tiles", &T::hookPull3Tiles);
    c.field("hookedObject", &T::hookedObject);
    c.field("hookSize", &T::hookSize);
    c.field("hookPullDuration", &T::hookPullDuration);
    c.field("anim", &T::anim);
    c.field("pushedObject", &T::pushedObject);
    c.field("idleMapTimer", &T::idleMapTimer);
    c.field("turnTimeout", &T::turnTimeout);
    c.field("ladderAxis", &T::ladderAxis);
    c.field("marioMode", &T::marioMode);
    // Read-only, true while the die animation is the active one.
    c.property("dying", &T::get_dying);

    c.staticField("IDLE_MAP_TIMER", [] { return Value(T::IDLE_MAP_TIMER); });
    c.staticField("SFX_HOOK_START", [] { return Value(T::SFX_HOOK_START); });
    c.staticField("SFX_HOOK_STICK_GROUND", [] { return Value(T::SFX_HOOK_STICK_GROUND); });
    c.staticField("SFX_HOOK_STICK_ICE", [] { return Value(T::SFX_HOOK_STICK_ICE); });
    c.staticField("SFX_HOOK_STICK_IRON", [] { return Value(T::SFX_HOOK_STICK_IRON); });
    c.staticField("SFX_HOOK_STICK_STONE", [] { return Value(T::SFX_HOOK_STICK_STONE); });
    c.staticField("SFX_HOOK_STICK_WOOD", [] { return Value(T::SFX_HOOK_STICK_WOOD); });
    c.staticField("SFX_ROCKET_START", [] { return Value(T::SFX_ROCKET_START); });
    c.staticField("SFX_LADDER_STEP", [] { return Value(T::SFX_LADDER_STEP); });
    c.staticField("SFX_FOOTSTEP_GRASS", [] { return Value(T::SFX_FOOTSTEP_GRASS); });
    c.staticField("SFX_FOOTSTEP_STONE", [] { return Value(T::SFX_FOOTSTEP_STONE); });
    c.staticField("SFX_DYING", [] { return Value(T::SFX_DYING); });

    c.method("lock", &T::lock);
    c.method("unlock", &T::unlock);
    c.method("lockedBy", &T::lockedBy);
    c.method("reset", &T::reset);
    c.method("mildReset", &T::mildReset);
    c.method("ensureActive", &T::ensureActive);
    c.method("closeMap", &T::closeMap);
    c.method("walkLeft", &T::walkLeft);
    c.method("walkRight", &T::walkRight);
    c.method("flip", &T::flip);
    c.method("moveHorizontally", &T::moveHorizontally);
    c.method("canWalk", &T::canWalk);
    c.method("walk", &T::walk);
    c.method("canPush", &T::canPush);
    c.method("push", &T::push);
    c.method("onPushedObjectMoved", &T::onPushedObjectMoved);
    c.method("canPull", &T::canPull);
    c.method("filterWalk", &T::filterWalk);
    c.method("bindFootsteps", &T::bindFootsteps);
    c.method("footstep", &T::footstep);
    c.method("onMovementComplete", &T::onMovementComplete);
    c.method("onMovementActionComplete", &T::onMovementActionComplete);
    c.method("onNonMovementActionComplete", &T::onNonMovementActionComplete);
    c.method("onFallBegin", &T::onFallBegin);
    c.method("onFallEnd", &T::onFallEnd);
    c.method("checkFallLoop", &T::checkFallLoop);
    c.method("onGravityReversed", &T::onGravityReversed);
    c.method("jump", &T::jump);
    c.method("canClimbHorizontally", &T::canClimbHorizontally);
    c.method("climbHorizontally", &T::climbHorizontally);
    c.method("canClimbHigh", &T::canClimbHigh);
    c.method("highClimb", &T::highClimb);
    c.method("canJump", &T::canJump);
    c.method("highJump", &T::highJump);
    c.method("onClimbMiddlePoint", &T::onClimbMiddlePoint);
    c.method("onClimbAlmostDone", &T::onClimbAlmostDone);
    c.method("onJumpHighSpot", &T::onJumpHighSpot);
    c.method("onJumpFinish", &T::onJumpFinish);
    c.method("goUp", &T::goUp);
    c.method("goDown", &T::goDown);
    c.method("moveVertically", &T::moveVertically);
    c.method("canClimbLadder", &T::canClimbLadder);
    c.method("climbLadder", &T::climbLadder);
    c.method("onLadderClimbStarted", &T::onLadderClimbStarted);
    c.method("onLadderClimb", &T::onLadderClimb);
    c.method("onLadderExit", &T::onLadderExit);
    c.method("climbOtherDirection", &T::climbOtherDirection);
    c.method("canUseLadder", &T::canUseLadder);
    c.method("canClimbDown", &T::canClimbDown);
    c.method("changeWeapon", &T::changeWeapon);
    c.method("fire", &T::fire);
    c.method("fireHook", &T::fireHook);
    c.method("hookStick", &T::hookStick);
    c.method("onPullBack", &T::onPullBack);
    c.method("fireRocketlauncher", &T::fireRocketlauncher);
    c.method("launchRocket", &T::launchRocket);
    c.method("interact", &T::interact);
    c.method("canUse", &T::canUse);
    c.method("kill", &T::kill);
    c.method("onDie", &T::onDie);
    c.method("warp", &T::warp);
    c.method("onWarpFinish", &T::onWarpFinish);
}

namespace modules {

namespace {

using platform::engine::EngineGlobals;

/// The hero's looks: collection name and file, in reading order.
struct Look {
    // Collection name passed to ComplexAnimation::addCollection and later to setCollection;
    // changeWeapon builds these names from an optional "alt_" prefix and the weapon.
    const char* name;
    const char* file;
};
// Each look is loaded separately in init, so a file that fails to load leaves out only its own
// look.
constexpr Look LOOKS[] = {
    {"none", "assets/player/animation.json"},
    {"alt_none", "assets/player/alt/animation.json"},
    {"hook", "assets/player/animation.hook.json"},
    {"alt_hook", "assets/player/alt/animation.hook.json"},
    {"rocket", "assets/player/animation.rocket.json"},
    {"alt_rocket", "assets/player/alt/animation.rocket.json"},
};

/// The hero's sound effects: effect name and sound file, in registration order.
struct Sound {
    // Effect name used by SfxModule::play; several rows may share a name.
    const char* name;
    const char* file;
};
// Every row is passed to SfxModule::add in this order, so an effect name listed several times is
// registered with each of its files.
constexpr Sound SOUNDS[] = {
    {PlayerModule::SFX_HOOK_START, "hook_start_1"},
    {PlayerModule::SFX_HOOK_START, "hook_start_2"},
    {PlayerModule::SFX_HOOK_STICK_GROUND, "hook_stick_ground"},
    {PlayerModule::SFX_HOOK_STICK_ICE, "hook_stick_ice"},
    {PlayerModule::SFX_HOOK_STICK_IRON, "hook_stick_iron"},
    {PlayerModule::SFX_HOOK_STICK_STONE, "hook_stick_rock"},
    {PlayerModule::SFX_HOOK_STICK_WOOD, "hook_stick_wood"},
    {PlayerModule::SFX_ROCKET_START, "rocket_start"},
    {PlayerModule::SFX_LADDER_STEP, "p3/ladder_step"},
    {PlayerModule::SFX_LADDER_STEP, "p3/ladder_step"},
    {PlayerModule::SFX_FOOTSTEP_GRASS, "footsteps/g0"},
    {PlayerModule::SFX_FOOTSTEP_GRASS, "footsteps/g1"},
    {PlayerModule::SFX_FOOTSTEP_GRASS, "footsteps/g2"},
    {PlayerModule::SFX_FOOTSTEP_GRASS, "footsteps/g3"},
    {PlayerModule::SFX_FOOTSTEP_STONE, "footsteps/r0"},
    {PlayerModule::SFX_FOOTSTEP_STONE, "footsteps/r1"},
    {PlayerModule::SFX_FOOTSTEP_STONE, "footsteps/r2"},
    {PlayerModule::SFX_FOOTSTEP_STONE, "footsteps/r3"},
    {PlayerModule::SFX_DYING, "player_explosion"},
    {PlayerModule::SFX_WARP, "player_warp"},
};

// The three hook shot animations and their failed variants; init binds the completion callback and
// the hook start sound to all six, and the numbers match the pull times measured into
// hookPull1Tile, hookPull2Tiles and hookPull3Tiles.
const char* const HOOK_SHOTS[] = {"fire_1", "fire_2", "fire_3", "fire_1_fail", "fire_2_fail", "fire_3_fail"};

/// The "player" section of the global configuration (null when there is none).
Value playerConfig() {
    // Yields a null Value when the global configuration is not an object; stepSpeed then finds no
    // number and stepIsTime reads the missing key.
    const Value& config = Main::globalConfig;
    return config.isObject() ? config.get("player") : Value();
}

// Room wrapping is taken from MoveableModule so the hero's lookups wrap the same way its movement
// does.
int wrapColumn(int x) { return MoveableModule::wrapColumn(x); }
int wrapRow(int y) { return MoveableModule::wrapRow(y); }

}  // namespace

// canHookTo is the list of tile or object types a hook shot can stick to (see fireHook); canWalkOn
// lists types that stay walkable even when the tile is also a ladder (see filterWalk).
PlayerModule::PlayerModule() : canHookTo{"ground", "crate_iron", "door", "box", "hook_target"}, canWalkOn{"ground", "crate"} {
    fallLoop = 0;
    deathLoop = 0;
    deathLoopX = 0;
    deathLoopY = 0;
}

// Takes the shared push listener off the pushed object's movement component before the hero goes
// away.
PlayerModule::~PlayerModule() { detachPushedObject(); }

// Wraps a member function in a callback that holds only a weak reference, so a call arriving after
// the component is destroyed does nothing; the key built from this object and the method travels
// with the callback.
Callback<> PlayerModule::guarded(void (PlayerModule::*method)()) {
    std::weak_ptr<platform::core::Object> weak = weak_from_this();
    return Callback<>::withKey(
        [weak, method] {
            // The cast is sound because weak_from_this was taken from this PlayerModule.
            if (auto self = weak.lock()) (static_cast<PlayerModule&>(*self).*method)();
        },
        platform::core::CallbackKey::member(this, method));
}

// ---------------------------------------------------------------------------------------------
// Wiring

void PlayerModule::init() {
    Module::init();
    inputLockReasons.clear();

    // request returns the entity's existing component of that class or creates one; the hero's
    // grid gets the "player" type appended.
    grid = request<GridModule>();
    grid->types.push_back("player");
    movement = request<MoveableModule>();
    grav = request<GravityModule>();
    sfx = request<visuals::SfxModule>();
    draw = request<visuals::RenderModule>();
    controls = request<technical::PlayerControls>();

    // Registered before any onFrameSound binding below, so the effects exist by the time frames
    // trigger them.
    for (const Sound& sound : SOUNDS) sfx->add(sound.name, sound.file);

    weapon = PlayerWeapon::None;
    hookPullDuration = 0;
    ladderAxis = 0;
    hookSize = 0;

    // stepSpeed yields nothing when the player section is missing or its walkSpeed is not a
    // number; the movement component's speed is then left as it was.
    if (std::optional<double> speed = stepSpeed("walkSpeed"))
        movement->speed = *speed;
    else
        PM_TRACE("The global configuration has no \"player\" section with a \"walkSpeed\": the hero keeps the default speed");

    // Completion of the hero's own moves goes to onMovementComplete, which also drives the end of
    // each ladder step.
    movement->onMovementComplete.add(guarded(&PlayerModule::onMovementComplete));
    std::weak_ptr<platform::core::Object> weak = weak_from_this();
    // The hero may not stand in a cell holding a closed door; once the component is gone the
    // filter passes every cell.
    movement->canStandInsideFilters.push_back([weak](int x, int y) {
        auto self = weak.lock();
        return !self || static_cast<PlayerModule&>(*self).filterDoorway(x, y);
    });

    // Adds "ladder" to the gravity component's canStayOn list and plugs filterWalk into its
    // walkability checks.
    grav->canStayOn.push_back("ladder");
    grav->canWalkOnFilters.push_back([weak](int x, int y) {
        auto self = weak.lock();
        return !self || static_cast<PlayerModule&>(*self).filterWalk(x, y);
    });
    // The gravity event passes a bool, so the no-argument guarded cannot be used; the same weak
    // pattern and key are built by hand.
    grav->onGravityReverse.add(Callback<bool>::withKey(
        [weak](bool reversed) {
            if (auto self = weak.lock()) static_cast<PlayerModule&>(*self).onGravityReversed(reversed);
        },
        platform::core::CallbackKey::member(this, &PlayerModule::onGravityReversed)));
    grav->onFallBegin.add(guarded(&PlayerModule::onFallBegin));
    grav->onFallEnd.add(guarded(&PlayerModule::onFallEnd));

    // The main animation is registered on the render component under "main"; onGravityReversed
    // switches y between 16 and 0, so 16 here matches normal gravity.
    anim = std::make_shared<render::ComplexAnimation>();
    draw->add("main", anim);
    anim->x = 8;
    anim->y = 16;
    anim->correctFlip = true;

    for (const Look& look : LOOKS) {
        try {
            anim->addCollection(look.file, look.name);
        } catch (const platform::core::Error& e) {
            PM_TRACE("The hero's look \"" + std::string(look.name) + "\" is left out: " + e.text());
        }
    }

    // Loop ends finish actions and frame starts move the simulated position part way through
    // climbs; e.g. climb_high calls onClimbMiddlePoint at frames 3 and 5, so it runs twice in one
    // climb.
    onLoopEnd("climbing", &PlayerModule::onMovementActionComplete);
    onFrameStart("climbing", 5, &PlayerModule::onClimbMiddlePoint);
    onFrameStart("climbing", 7, &PlayerModule::onClimbAlmostDone);
    onLoopEnd("ladder_enter", &PlayerModule::onLadderClimbStarted);
    onLoopEnd("ladder_1", &PlayerModule::onLadderClimb);
    onLoopEnd("ladder_2", &PlayerModule::onLadderClimb);
    onLoopEnd("ladder_exit", &PlayerModule::onLadderExit);
    // Ladder step sounds fire at frame ends, two per ladder animation.
    onFrameSound("ladder_1", 0, SFX_LADDER_STEP, false);
    onFrameSound("ladder_1", 3, SFX_LADDER_STEP, false);
    onFrameSound("ladder_2", 2, SFX_LADDER_STEP, false);
    onFrameSound("ladder_2", 5, SFX_LADDER_STEP, false);
    onFrameStart("jump", 3, &PlayerModule::onJumpHighSpot);
    onLoopEnd("jump", &PlayerModule::onJumpFinish);
    onLoopEnd("climb_high", &PlayerModule::onMovementActionComplete);
    onFrameStart("climb_high", 3, &PlayerModule::onClimbMiddlePoint);
    onFrameStart("climb_high", 5, &PlayerModule::onClimbMiddlePoint);
    onFrameStart("climb_high", 7, &PlayerModule::onClimbAlmostDone);
    onLoopEnd("die", &PlayerModule::onDie);
    onLoopEnd("idle_map", &PlayerModule::closeMap);
    // The pull starts at frames 12, 13 and 13, the same frames hookPullTime measures from below,
    // so each pull lasts for the rest of its shot animation.
    onFrameStart("fire_1", 12, &PlayerModule::onPullBack);
    onFrameStart("fire_2", 13, &PlayerModule::onPullBack);
    onFrameStart("fire_3", 13, &PlayerModule::onPullBack);
    for (const char* shot : HOOK_SHOTS) onLoopEnd(shot, &PlayerModule::onNonMovementActionComplete);
    // Every shot, hit or failed, plays the hook start sound at its frame 2 start.
    for (const char* shot : HOOK_SHOTS) onFrameSound(shot, 2, SFX_HOOK_START, true);
    // hookStick picks and plays the stick sound at the frame where the hook lands.
    onFrameStart("fire_1", 4, &PlayerModule::hookStick);
    onFrameStart("fire_2", 5, &PlayerModule::hookStick);
    onFrameStart("fire_3", 5, &PlayerModule::hookStick);
    onLoopEnd("warp", &PlayerModule::onWarpFinish);
    onFrameSound("warp", 0, SFX_WARP, false);

    // Measured in the "hook" look only; an animation missing there gives a pull time of 0.
    hookPull1Tile = hookPullTime("fire_1", 12);
    hookPull2Tiles = hookPullTime("fire_2", 13);
    hookPull3Tiles = hookPullTime("fire_3", 13);

    // The rocket launcher's single "fire" animation launches the rocket at frame 2 and ends the
    // action at its loop end.
    onLoopEnd("fire", &PlayerModule::onNonMovementActionComplete);
    onFrameStart("fire", 2, &PlayerModule::launchRocket);

    // Frame lists must be ascending: bindFootsteps stops at the first frame beyond an animation's
    // length.
    bindFootsteps("walk", {1, 3, 5});
    bindFootsteps("push", {1, 3, 5, 7});
    bindFootsteps("climbing", {1, 3, 6, 8});
    bindFootsteps("jump", {3});

    // With idleMapTimer at 0, the first update that finds the hero idle and controllable starts
    // idle_map at once, unless a reset sets the timer to IDLE_MAP_TIMER first.
    anim->setCollection("none");
    anim->play("idle");
    idleMapTimer = 0;
    turnTimeout = 0;
    ladderAxis = 0;
}

void PlayerModule::onLoopEnd(const std::string& animation, void (PlayerModule::*method)()) {
    anim->addOnLoopEnd(animation, guarded(method));
}

void PlayerModule::onFrameStart(const std::string& animation, int frame, void (PlayerModule::*method)()) {
    anim->addOnFrameStart(animation, frame, guarded(method));
}

// The sound callback holds only a weak reference to the sound component; atStart picks the frame
// start hook, otherwise the frame end hook is used.
void PlayerModule::onFrameSound(const std::string& animation, int frame, const char* sound, bool atStart) {
    std::weak_ptr<visuals::SfxModule> weakSfx = sfx;
    Callback<> play([weakSfx, sound] {
        if (auto s = weakSfx.lock()) s->play(sound);
    });
    if (atStart)
        anim->addOnFrameStart(animation, frame, std::move(play));
    else
        anim->addOnFrameEnd(animation, frame, std::move(play));
}

// Reads the duration the animation player reports from frame `from` with -1 as the end argument; 0
// when the hook look has no such animation.
double PlayerModule::hookPullTime(const std::string& animation, int from) const {
    const auto player = anim->getPlayer("hook", animation);
    return player ? player->duration(from, -1) : 0;
}

// Binds footsteps in every loaded look; e.g. "walk" with frames {1, 3, 5} in a look whose walk has
// 4 frames gets footsteps at frames 1 and 3 only, because the out-of-range frame breaks the loop.
void PlayerModule::bindFootsteps(const std::string& name, const std::vector<int>& frames) {
    for (const auto& [lookName, look] : anim->collections->entries()) {
        const auto player = anim->getPlayer(lookName, name);
        if (!player) continue;
        for (const int frame : frames) {
            if (frame < 0 || frame >= player->get_frameCount()) break;
            player->onFrameStart[static_cast<std::size_t>(frame)].add(guarded(&PlayerModule::footstep));
        }
    }
}

// ---------------------------------------------------------------------------------------------
// State, locks and resets

void PlayerModule::lock(const std::string& reason) {
    // Reasons are kept unique, so locking twice for the same reason needs only one unlock.
    if (!lockedBy(reason)) inputLockReasons.push_back(reason);
}

void PlayerModule::unlock(const std::string& reason) {
    // Removes every copy of the reason; an unknown reason leaves the list unchanged.
    inputLockReasons.erase(std::remove(inputLockReasons.begin(), inputLockReasons.end(), reason),
                           inputLockReasons.end());
}

bool PlayerModule::lockedBy(const std::string& reason) const {
    return std::find(inputLockReasons.begin(), inputLockReasons.end(), reason) != inputLockReasons.end();
}

// Returns the value given so the registered property setter can hand it back.
bool PlayerModule::set_userInput(bool value) {
    value ? lock("userInput") : unlock("userInput");
    return value;
}

bool PlayerModule::set_internalLock(bool value) {
    value ? lock("internalLock") : unlock("internalLock");
    return value;
}

// Any lock makes the hero uncontrollable; with no locks, no scene or no GUI it is controllable,
// and otherwise the GUI decides: GActive and GInventory block input.
bool PlayerModule::get_controllable() const {
    if (!inputLockReasons.empty()) return false;
    const auto scene = gameScene();
    if (!scene || !scene->gui) return true;
    const gui::GuiMode mode = scene->gui->guiMode;
    return mode != gui::GuiMode::GActive && mode != gui::GuiMode::GInventory;
}

bool PlayerModule::get_dying() const { return animShowing("die"); }

Value PlayerModule::get_deathLoopMap() const { return deathLoopMap ? Value(*deathLoopMap) : Value(); }

Value PlayerModule::set_deathLoopMap(const Value& value) {
    if (value.isNull())
        deathLoopMap.reset();
    else
        deathLoopMap = value.isText() ? value.asText() : value.toText();
    return value;
}

// A flipped animation means facing right (1), otherwise left (-1), matching climbHorizontally,
// which sets flipped to dir == 1; without an animation the hero faces left.
int PlayerModule::facing() const { return anim && anim->flipped ? 1 : -1; }

// turnTimeout counts down to 0 and no further; the idle-map timer runs only while the hero is idle
// and controllable, and after idle_map starts it is set to IDLE_MAP_PLAYING until closeMap resets
// it at idle_map's end.
void PlayerModule::update() {
    Module::update();
    const double elapsed = EngineGlobals::elapsed;
    if (turnTimeout > 0) turnTimeout = std::max(0.0, turnTimeout - elapsed);
    if (get_controllable() && animShowing("idle")) {
        idleMapTimer -= elapsed;
        if (idleMapTimer <= 0) {
            anim->play("idle_map", true);
            idleMapTimer = IDLE_MAP_PLAYING;
        }
    }
}

// A full reset does exactly what a mild reset does.
void PlayerModule::reset() { mildReset(); }

// Clears every lock, restores normal gravity, stops any move and returns to idle; active is set
// now and once more through Main::next, so a change to it made after this call is undone then.
void PlayerModule::mildReset() {
    idleMapTimer = IDLE_MAP_TIMER;
    turnTimeout = 0;
    if (grav->get_reverseGravity()) grav->set_reverseGravity(false);
    anim->play("idle", true);
    movement->stop();
    movement->locked = false;
    active = true;
    if (grav->falling) grav->falling = false;
    ladderAxis = 0;
    inputLockReasons.clear();
    Main::next(guarded(&PlayerModule::ensureActive));
}

void PlayerModule::ensureActive() { active = true; }

void PlayerModule::closeMap() {
    idleMapTimer = IDLE_MAP_TIMER;
    // The look may end in the frame in which an action asked for its own animation (a climb, whose
    // move ends only with that animation's end): that request stands, or the hero would be left
    // moving for good.
    if (anim->defferedAnim) return;
    anim->playDeferred("idle", true);
}

// ---------------------------------------------------------------------------------------------
// Helpers

std::shared_ptr<scenes::GameScene> PlayerModule::gameScene() const {
    if (parent)
        if (auto scene = parent->game.lock()) return scene;
    return scenes::GameScene::i;
}

// Yields null without a parent, without a live map, or when the map has no tile there.
objects::Tile* PlayerModule::tileAt(int x, int y) const {
    const std::shared_ptr<objects::GameMap> map = parent ? parent->map.lock() : nullptr;
    return map ? map->find(x, y) : nullptr;
}

objects::Tile* PlayerModule::wrappedTileAt(int x, int y) const { return tileAt(wrapColumn(x), wrapRow(y)); }

bool PlayerModule::tileIs(int x, int y, const std::string& type) const {
    const objects::Tile* tile = tileAt(x, y);
    return tile && tile->isType(type);
}

int PlayerModule::gridX() const { return grid->get_gridX(); }

int PlayerModule::gridY() const { return grid->get_gridY(); }

int PlayerModule::gravity() const { return grav->gravityVector; }

// False when there is no animation or no active animation name.
bool PlayerModule::animShowing(const char* name) const {
    return anim && anim->activeAnimName && *anim->activeAnimName == name;
}

// Coordinates outside the map are checked by GameMap::contains before any exit lookup in the
// scene.
bool PlayerModule::exitAt(int x, int y) const {
    const auto scene = gameScene();
    return scene && objects::GameMap::contains(x, y) &&
           scene->moduleAt(levelBridges::Exit::staticClass(), x, y) != nullptr;
}

// Yields nothing unless the player section holds a number under that key; walk and push pass that
// result straight to the move.
std::optional<double> PlayerModule::stepSpeed(const char* speedKey) const {
    const Value speed = playerConfig().get(speedKey);
    if (!speed.isNumber()) return std::nullopt;
    return speed.toFloat();
}

// A missing key reads as whatever toBool gives for a null Value.
bool PlayerModule::stepIsTime(const char* timeKey) const { return playerConfig().get(timeKey).toBool(); }

// ---------------------------------------------------------------------------------------------
// Walking, turning and pushing

void PlayerModule::walkLeft(bool force) { walkTowards(-1, force); }

void PlayerModule::walkRight(bool force) { walkTowards(1, force); }

// A turn costs one press: e.g. facing left (-1), walkRight flips and sets turnTimeout; a further
// right press while turnTimeout > 0 is ignored unless forced, and once it runs out the hero moves.
void PlayerModule::walkTowards(int dir, bool force) {
    if (movement->moving || movement->locked) return;
    if (!force && facing() == dir && turnTimeout > 0) return;
    if (facing() == -dir) {
        flip();
        return;
    }
    moveHorizontally(dir);
}

void PlayerModule::flip() {
    anim->flipped = !anim->flipped;
    turnTimeout = TURN_DELAY;
}

// Order of preference: push an object in front, then walk, then climb one cell up and across.
void PlayerModule::moveHorizontally(int dir) {
    if (canPush(dir))
        push(dir);
    else if (canWalk(dir))
        walk(dir);
    else if (canClimbHorizontally(dir))
        climbHorizontally(dir);
}

bool PlayerModule::canWalk(int dir) const { return movement->canStandIn(gridX() + dir, gridY()); }

// The second argument to playDeferred is true only when walk is not already showing, so a walk
// that is already playing is not started over.
void PlayerModule::walk(int dir) {
    movement->move(gridX() + dir, gridY(), stepSpeed("walkSpeed"), nullptr, stepIsTime("walkSpeedIsTime"));
    anim->playDeferred("walk", !animShowing("walk"));
}

// While a push is under way the pushed object is returned whatever the direction, so repeated
// presses keep pushing the same object.
std::shared_ptr<PushableModule> PlayerModule::pushableInFront(int dir) const {
    if (pushedObject) return pushedObject->getFast<PushableModule>();
    const auto scene = gameScene();
    if (!scene) return nullptr;
    return scene->moduleAt<PushableModule>(wrapColumn(gridX() + dir), wrapRow(gridY()));
}

// The object needs grid, movement and gravity components, must accept a push from the hero, must
// not be falling, and must be able to stand one column further on the hero's row.
bool PlayerModule::canPush(int dir) const {
    const auto p = pushableInFront(dir);
    if (!p || !p->grid || !p->movement || !p->grav) return false;
    return p->canBePushed(PUSHED_BY_HERO) && !p->grav->falling &&
           p->movement->canStandIn(p->grid->get_gridX() + dir, gridY());
}

// An object still finishing the previous push is completed first; if that leaves it falling, the
// push is dropped and any pushed object is released.
void PlayerModule::push(int dir) {
    const auto p = pushableInFront(dir);
    if (!p || !p->grid || !p->movement || !p->grav) return;
    if (p->grav->falling) return;
    if (p->movement->moving) {
        p->movement->finishMoving();
        if (p->grav->falling) {
            if (pushedObject) onPushedObjectMoved();
            return;
        }
    }
    // One listener is created and reused, so detachPushedObject can remove exactly the callback
    // that was added.
    if (!pushedListener_) pushedListener_ = guarded(&PlayerModule::onPushedObjectMoved);
    p->movement->stop();
    p->movement->onMovementComplete.add(pushedListener_);
    const std::optional<double> speed = stepSpeed("pushSpeed");
    const bool byTime = stepIsTime("pushSpeedIsTime");
    p->movement->move(p->grid->get_gridX() + dir, gridY(), speed, nullptr, byTime);
    pushedObject = p->get_parent();
    // Hero and object move together with the same speed and timing mode.
    movement->move(gridX() + dir, gridY(), speed, nullptr, byTime);
    anim->playDeferred("push", !animShowing("push"));
}

// Nothing to do when no push is recorded or no listener was ever made.
void PlayerModule::detachPushedObject() {
    if (!pushedObject || !pushedListener_) return;
    if (auto mover = pushedObject->getFast<MoveableModule>()) mover->onMovementComplete.remove(pushedListener_);
}

void PlayerModule::onPushedObjectMoved() {
    detachPushedObject();
    pushedObject = nullptr;
}

// Returns the signed number of columns the object can slide by dir toward the hero, stopping in
// the cell next to him; e.g. hero at column 2, object at 6, dir -1: the target is 3, cells 5, 4
// and 3 are tried and the result is -3, or -1 if cell 4 is blocked. CANNOT_PULL when it cannot
// move at all.
int PlayerModule::canPull(const std::shared_ptr<PushableModule>& pushable, int dir) const {
    if (!pushable || !pushable->grid || !pushable->movement) return CANNOT_PULL;
    if (!pushable->canBePushed(PULLED_BY_HOOK, true)) return CANNOT_PULL;
    const int start = pushable->grid->get_gridX();
    const int row = pushable->grid->get_gridY();
    const int target = wrapColumn(gridX() - dir);
    int x = start;
    int steps = 0;
    // Every column is visited at most once before the target is reached.
    for (int guard = 0; x != target && guard <= MoveableModule::ROOM_COLUMNS; ++guard) {
        x = wrapColumn(x + dir);
        steps += dir;
        if (!pushable->movement->canStandIn(x, row)) {
            x = wrapColumn(x - dir);
            steps -= dir;
            break;
        }
    }
    return x != start ? steps : CANNOT_PULL;
}

// A ladder tile whose types are not in canWalkOn is walkable only at the ladder's end: with
// gravity 1, cell (x, 5) passes when (x, 6) is a ladder and (x, 4) is not.
bool PlayerModule::filterWalk(int x, int y) const {
    const objects::Tile* tile = wrappedTileAt(x, y);
    if (!tile) return true;
    if (tile->isType("ladder") && !tile->isOneOf(canWalkOn)) {
        const int g = gravity();
        // Read as they are: a cell with a negative coordinate, or beyond the grid, has no ladder.
        auto ladderAt = [this](int cx, int cy) { return cx >= 0 && cy >= 0 && tileIs(cx, cy, "ladder"); };
        return ladderAt(x, y + g) && !ladderAt(x, y - g);
    }
    // The cell of a closed door is a door cell too, though it carries no type of its own.
    return !tile->isType("door") && filterDoorway(x, y);
}

// Any door object in the cell that is not opened blocks it; a cell with no tile passes.
bool PlayerModule::filterDoorway(int x, int y) const {
    const objects::Tile* tile = wrappedTileAt(x, y);
    if (!tile) return true;
    for (const auto& entity : tile->objects)
        if (const auto door = entity->getFast<levelBridges::Door>(); door && !door->opened) return false;
    return true;
}

void PlayerModule::footstep() {
    const auto scene = gameScene();
    // Grass steps only when the active map's ambient is exactly "grass"; anything else, or no
    // scene, gives stone steps.
    const bool grass = scene && scene->activeMap && scene->activeMap->ambient == std::optional<std::string>("grass");
    sfx->play(grass ? SFX_FOOTSTEP_GRASS : SFX_FOOTSTEP_STONE, FOOTSTEP_VOLUME);
}

// The transit lock ends with any completed move; during a ladder climb the step end is handed to
// onLadderStepEnd, and the hero returns to idle only when neither falling nor firing.
void PlayerModule::onMovementComplete() {
    unlock("transit");
    if (lockedBy("ladder")) {
        onLadderStepEnd();
        return;
    }
    if (!lockedBy("falling") && !lockedBy("fire")) {
        idleMapTimer = IDLE_MAP_TIMER;
        anim->playDeferred("idle", true);
    }
}

void PlayerModule::onMovementActionComplete() {
    // Clears every action lock a move-type action may hold, so a climb, ladder exit or other move
    // ends with the hero free.
    for (const char* reason : {"movement", "ladder", "transit", "fire", "falling"}) unlock(reason);
    grav->antiGravity = false;
    if (movement->simMoving) grid->setPos(gridX(), gridY());
    movement->finishMoving();
}

// Shared end of shots, jumps and warps: releases their locks and goes back to idle with a fresh
// idle-map timer.
void PlayerModule::onNonMovementActionComplete() {
    grav->antiGravity = false;
    for (const char* reason : {"movement", "transit", "fire"}) unlock(reason);
    idleMapTimer = IDLE_MAP_TIMER;
    anim->playDeferred("idle", true);
}

// ---------------------------------------------------------------------------------------------
// Falling

void PlayerModule::onFallBegin() {
    lock("falling");
    unlock("fire");
    // Falls of one cell keep the current animation; longer ones switch to fall.
    if (grav->fallingDistance > 1) anim->playDeferred("fall", true);
}

void PlayerModule::onFallEnd() {
    unlock("falling");
    unlock("ladder");
    anim->playDeferred("idle", true);
    // The check is deferred through Main::next so it sees whether the gravity component has
    // started falling again after this landing.
    Main::next(guarded(&PlayerModule::checkFallLoop));
}

// Counts landings that are followed at once by another fall; when the count reaches
// FALL_LOOP_LIMIT the achievement is unlocked and the room restarted. A landing that stays landed
// resets the count.
void PlayerModule::checkFallLoop() {
    if (!grav->falling) {
        fallLoop = 0;
        return;
    }
    if (++fallLoop == FALL_LOOP_LIMIT) {
        scenes::AchievementsMenu::unlock("RAINING_MAN");
        if (const auto scene = gameScene()) scene->onRestartClick();
        fallLoop = 0;
    }
}

void PlayerModule::onGravityReversed(bool reversed) {
    // The vertical offset flips with the image: 16 under normal gravity, 0 reversed.
    anim->upsided = reversed;
    anim->y = reversed ? 0 : 16;
}

// ---------------------------------------------------------------------------------------------
// Jumps and climbs

void PlayerModule::jump() {
    // The alternate use of an interaction module takes precedence over jumping; with the jump
    // ability the hero tries a two-cell climb, then a one-cell climb, then a jump in place, and
    // without it only the one-cell climb.
    if (!get_controllable() || movement->moving) return;
    if (interact(true)) return;
    const int f = facing();
    if (Progress::hasJump) {
        if (canClimbHigh(f))
            highClimb(f);
        else if (canClimbHorizontally(f))
            climbHorizontally(f);
        else if (canJump())
            highJump();
    } else if (canClimbHorizontally(f)) {
        climbHorizontally(f);
    }
}

bool PlayerModule::fallingPushableAt(int x, int y) const {
    const auto scene = gameScene();
    if (!scene) return false;
    const auto p = scene->moduleAt<PushableModule>(wrapColumn(x), wrapRow(y));
    return p && p->grav && p->grav->falling;
}

// With gravity 1, hero at (4, 7) and dir 1: (4, 6) must be free to enter, (5, 6) standable, (5, 7)
// walkable under gravity, and no falling pushable may be at (5, 7).
bool PlayerModule::canClimbHorizontally(int dir) const {
    const int gx = gridX(), gy = gridY(), gv = gravity();
    const int y = gy - gv;
    if (y < 0 || y >= MoveableModule::ROOM_ROWS) return false;
    if (!movement->canMoveTo(gx, y)) return false;
    if (!movement->canStandIn(gx + dir, y)) return false;
    if (!grav->canWalkOn(gx + dir, gy)) return false;
    return !fallingPushableAt(gx + dir, gy);
}

void PlayerModule::climbHorizontally(int dir) {
    // A simulated move to the cell one across and one against gravity; the climbing animation's
    // frames and loop end carry it through.
    movement->simMovement(gridX() + dir, gridY() - gravity());
    anim->flipped = dir == 1;
    anim->playDeferred("climbing", true);
}

bool PlayerModule::canClimbHigh(int dir) const {
    const int gx = gridX(), gy = gridY(), gv = gravity();
    const int y2 = gy - 2 * gv;
    // Rejects a target one row past either room edge.
    if (y2 == -1 || y2 == MoveableModule::ROOM_ROWS) return false;
    if (!movement->canMoveTo(gx, gy - gv) || !movement->canMoveTo(gx, y2)) return false;
    if (!movement->canStandIn(gx + dir, y2)) return false;
    if (!grav->canWalkOn(gx + dir, gy - gv)) return false;
    return !fallingPushableAt(gx + dir, gy - gv);
}

void PlayerModule::highClimb(int dir) {
    movement->simMovement(gridX() + dir, gridY() - 2 * gravity());
    anim->playDeferred("climb_high", true);
}

// Needs both cells above (against gravity) free; the jump goes up and comes back down to the same
// cell.
bool PlayerModule::canJump() const {
    const int gx = gridX(), gy = gridY(), gv = gravity();
    return movement->canMoveTo(gx, gy - gv) && movement->canMoveTo(gx, gy - 2 * gv);
}

void PlayerModule::highJump() {
    anim->playDeferred("jump", true);
    // The jump lock is released in onJumpFinish at the end of the jump animation.
    lock("jump");
}

// Moves the simulated position one cell against gravity from the grid cell.
void PlayerModule::onClimbMiddlePoint() { movement->simPosition(gridX(), gridY() - gravity()); }

void PlayerModule::onClimbAlmostDone() {}

void PlayerModule::onJumpHighSpot() { movement->simPosition(gridX(), gridY() - gravity()); }

// Brings the simulated position back one cell with gravity, undoing onJumpHighSpot, before the
// common action end.
void PlayerModule::onJumpFinish() {
    movement->simPosition(gridX(), gridY() + gravity());
    unlock("jump");
    onNonMovementActionComplete();
}

// ---------------------------------------------------------------------------------------------
// Ladders and vertical moves

void PlayerModule::goUp() { goVertically(-1); }

void PlayerModule::goDown() { goVertically(1); }

// way is -1 for up and 1 for down on screen and is turned into a grid direction by gravity; while
// climbing under the ladder lock, a press the other way reverses the climb: e.g. gravity 1 and
// ladderAxis 1 (going down), goUp gives -(-1)*1 = 1 and turns round.
void PlayerModule::goVertically(int way) {
    const bool free = get_controllable();
    if (!free && !lockedBy("ladder")) return;
    // A climb the other way along the ladder turns round on it.
    if (ladderAxis == -way * gravity()) {
        climbOtherDirection();
        return;
    }
    // A new vertical move starts only when the hero is controllable and idle in place.
    if (free && !movement->moving && !movement->locked) moveVertically(way * gravity());
}

// A ladder is preferred; otherwise only a move against gravity does anything: climb the facing
// way, climb two cells with the jump ability, or turn round and climb the other way.
void PlayerModule::moveVertically(int dir) {
    const int gx = gridX(), gy = gridY();
    if (!movement->canMoveTo(gx, gy + dir)) return;
    if (canClimbLadder(dir)) {
        climbLadder(dir, false);
        return;
    }
    if (dir != -gravity()) return;
    const int f = facing();
    if (canClimbHorizontally(f)) {
        climbHorizontally(f);
    } else if (Progress::hasJump && canClimbHigh(f)) {
        highClimb(f);
    } else if (canClimbHorizontally(-f)) {
        anim->flipped = !anim->flipped;
        climbHorizontally(-f);
    }
}

// The hero must be on a ladder cell, or be moving with gravity onto a ladder just past him; a
// climb_blocker in the next cell along the axis forbids it.
bool PlayerModule::canClimbLadder(int axis) const {
    const int gx = gridX(), gy = gridY();
    const bool ladder = tileIs(gx, gy, "ladder") || (axis == gravity() && tileIs(gx, gy + axis, "ladder"));
    return ladder && !tileIs(gx, gy + axis, "climb_blocker");
}

// From a room transit the climb continues at once; otherwise ladder_enter plays under the ladder
// lock and onLadderClimbStarted runs at its end.
void PlayerModule::climbLadder(int axis, bool fromTransit) {
    ladderAxis = axis;
    if (fromTransit) {
        onLadderClimbStarted();
        return;
    }
    lock("ladder");
    anim->playDeferred("ladder_enter", true);
}

void PlayerModule::onLadderClimbStarted() {
    if (ladderAxis == 0) return;
    const int gx = gridX(), gy = gridY();
    // Scans along the axis from the hero's row while cells can be entered, hold a ladder and are
    // not climb blockers; a cell past the grid ends the scan without stepping back, so the move
    // can end at row -1 or ROOM_ROWS, which onLadderStepEnd handles.
    const int limit = ladderAxis == -1 ? -1 : MoveableModule::ROOM_ROWS;
    // The cells the scan may read: the tiles of the room grid with both indices in range.
    auto inGrid = [](int x, int y) {
        return x >= 0 && x < objects::GameMap::COLUMNS && y >= 0 && y < objects::GameMap::ROWS;
    };
    int y = gy;
    while (y != limit) {
        y += ladderAxis;
        if (!movement->canMoveTo(gx, y)) {
            y -= ladderAxis;
            break;
        }
        if (inGrid(gx, y) && tileIs(gx, y, "climb_blocker")) {
            y -= ladderAxis;
            break;
        }
        if (!inGrid(gx, y)) break;
        if (!tileIs(gx, y, "ladder")) break;
    }
    int target = y;
    // A climb that ends on the top or bottom row with an exit there is carried one row past the
    // edge so the step end can leave the room.
    if (y == 0 && exitAt(gx, 0))
        target = -1;
    else if (y == MoveableModule::ROOM_ROWS - 1 && exitAt(gx, MoveableModule::ROOM_ROWS - 1))
        target = MoveableModule::ROOM_ROWS;

    const double loop = anim->activePlayer ? anim->activePlayer->duration() : 0;
    // One ladder animation loop per cell: e.g. a loop of 0.4 and a climb from row 8 to row 3 gives
    // 2.0; the move below is timed by that duration.
    const double duration = loop * std::abs(gy - target);
    // Nowhere to climb: inside a transit the axis is flipped for the next attempt, otherwise the
    // hero is put down on the spot and the ladder lock released.
    if (duration == 0) {
        movement->stop();
        if (lockedBy("transit")) {
            ladderAxis = -ladderAxis;
            return;
        }
        grav->falling = false;
        grav->antiGravity = false;
        anim->play("idle", true);
        ladderAxis = 0;
        unlock("ladder");
        return;
    }
    // Going down plays the ladder animations reversed.
    anim->setReverse("ladder_1", ladderAxis == 1);
    anim->setReverse("ladder_2", ladderAxis == 1);
    anim->play("ladder_1", true);
    grav->falling = false;
    grav->antiGravity = true;
    movement->stop();
    movement->move(gx, target, duration, nullptr, true);
}

void PlayerModule::onLadderClimb() {
    if (ladderAxis == 0) return;
    // Alternates ladder_1 and ladder_2 at each loop end while a climb is running.
    anim->play(animShowing("ladder_2") ? "ladder_1" : "ladder_2", true);
}

void PlayerModule::onLadderStepEnd() {
    // The movement component does not complete this move itself; a climb started below (a room
    // wrap) keeps its own running move.
    movement->moving = false;
    movement->onMovementComplete.cancel();
    const int gx = gridX(), gy = gridY();
    const int bottom = MoveableModule::ROOM_ROWS;
    // Past the top edge the hero leaves through an exit there, or wraps to below the bottom row
    // and keeps climbing; the bottom edge is handled the same way the other way round; any other
    // row ends the climb with ladder_exit.
    if (gy == -1) {
        if (exitAt(gx, 0)) {
            if (const auto scene = gameScene()) scene->transitVertical();
        } else {
            grid->set_gridY(bottom);
            onLadderClimbStarted();
        }
    } else if (gy == bottom) {
        if (exitAt(gx, bottom - 1)) {
            if (const auto scene = gameScene()) scene->transitVertical();
        } else {
            grid->set_gridY(-1);
            onLadderClimbStarted();
        }
    } else {
        ladderAxis = 0;
        grav->antiGravity = false;
        anim->playDeferred("ladder_exit", true);
    }
}

void PlayerModule::onLadderExit() {
    // The action end clears the ladder lock; the gravity check then lets the hero fall if he has
    // left the ladder above empty space.
    onMovementActionComplete();
    grav->checkFalling();
}

void PlayerModule::climbOtherDirection() {
    // Ignored while ladder_enter plays, since the climbing move starts only at its end.
    if (animShowing("ladder_enter")) return;
    const int n = -ladderAxis;
    anim->setReverse("ladder_1", n > 0);
    anim->setReverse("ladder_2", n > 0);
    ladderAxis = n;
    movement->reverse();
}

bool PlayerModule::canUseLadder() const {
    const objects::Tile* tile = wrappedTileAt(gridX(), gridY());
    return tile && tile->isType("ladder");
}

bool PlayerModule::canClimbDown() const {
    // While moving the hero's own cell is checked, otherwise the cell one row down in grid terms,
    // whatever the gravity.
    const objects::Tile* tile = wrappedTileAt(gridX(), movement->moving ? gridY() : gridY() + 1);
    return tile && tile->isType("ladder");
}

// ---------------------------------------------------------------------------------------------
// Weapons

void PlayerModule::changeWeapon(PlayerWeapon newWeapon, bool force) {
    // Forcing reapplies the look for an unchanged weapon, which load relies on after restoring
    // marioMode; e.g. marioMode with Hook selects "alt_hook".
    if (newWeapon == weapon && !force) return;
    const std::string prefix = marioMode ? "alt_" : "";
    weapon = newWeapon;
    switch (newWeapon) {
        case PlayerWeapon::None: anim->setCollection(prefix + "none"); break;
        case PlayerWeapon::Hook: anim->setCollection(prefix + "hook"); break;
        case PlayerWeapon::RocketLauncher: anim->setCollection(prefix + "rocket"); break;
    }
}

void PlayerModule::fire() {
    // An interaction module at the hero's cell takes the press before any weapon.
    if (!get_controllable() || movement->moving) return;
    if (interact(false)) return;
    switch (weapon) {
        case PlayerWeapon::Hook: fireHook(); break;
        case PlayerWeapon::RocketLauncher: fireRocketlauncher(); break;
        case PlayerWeapon::None: break;
    }
}

// With no scene the hook catches; a gate decides by whether it is shown, and an opened fence lets
// the hook pass.
bool PlayerModule::hookCatches(int x, int y) const {
    const auto scene = gameScene();
    if (!scene) return true;
    if (const auto gate = scene->moduleAt<interactive::Gate>(x, y)) return gate->isShown;
    const auto fence = scene->moduleAt<interactive::Fence>(x, y);
    return !(fence && fence->opened);
}

void PlayerModule::fireHook() {
    const auto scene = gameScene();
    if (!scene) return;
    const HookScan scan(*this, *scene);
    // A scan distance of 1 fires no shot and takes no lock.
    if (scan.distance == 1) return;

    // A shot over the whole range that caught nothing but a gap pulls for HOOK_FULL_RANGE_PULL.
    const double pullTime = scan.distance == 2   ? hookPull1Tile
                            : scan.distance == 3 ? hookPull2Tiles
                            : scan.distance == 4 ? hookPull3Tiles
                                                 : HOOK_FULL_RANGE_PULL;
    const int f = facing();
    const auto isHookSurface = [this](int x, int y) {
        const objects::Tile* tile = tileAt(x, y);
        return tile && (tile->isOneOf(canHookTo) || tile->hasObjectOfAnyType(canHookTo));
    };
    // A candidate object is pulled toward the hero by the scan's pull count; otherwise, when the
    // shot hit a hook surface right after `open` free cells, the hero is pulled toward it: e.g.
    // facing right with open 2, the surface is checked at gridX + 3 and hookSize becomes 2.
    if (scan.candidate) {
        hookedObject = scan.candidate;
        hookSize = scan.pullCount;
        anim->playDeferred(scan.shot(), true);
        hookPullDuration = pullTime;
    } else if (scan.hit && scan.open > 0 && isHookSurface(wrapColumn(gridX() + (scan.open + 1) * f), wrapRow(gridY()))) {
        hookedObject = nullptr;
        hookSize = scan.open * f;
        anim->playDeferred(scan.shot(), true);
        hookPullDuration = pullTime;
    } else {
        anim->playDeferred(scan.failedShot(), true);
    }
    // The fire lock is taken for hits and misses alike; the shot's loop end releases it through
    // onNonMovementActionComplete.
    lock("fire");
}

void PlayerModule::hookStick() {
    // Ground is the default sound; a pull toward a crate_iron surface sounds as iron, and a hooked
    // object sounds as wood or ice by its solid component's types.
    const char* sound = SFX_HOOK_STICK_GROUND;
    if (!hookedObject) {
        if (hookSize != 0) {
            // The surface cell as it is: beyond the room edge the grid's margin cell is read.
            const int x = gridX() + hookSize + (hookSize > 0 ? 1 : -1);
            if (tileIs(x, gridY(), "crate_iron")) sound = SFX_HOOK_STICK_IRON;
        }
    } else if (hookedObject->solid) {
        const std::vector<std::string>& types = hookedObject->solid->types();
        auto has = [&types](const char* type) { return std::find(types.begin(), types.end(), type) != types.end(); };
        if (has("crate_wood"))
            sound = SFX_HOOK_STICK_WOOD;
        else if (has("crate_ice"))
            sound = SFX_HOOK_STICK_ICE;
    }
    sfx->play(sound);
}

void PlayerModule::onPullBack() {
    // Both pulls are timed moves with expoOut easing over hookPullDuration: the hero by hookSize
    // when no object was hooked, or the object by hookSize from its own column, on the hero's row.
    const auto ease = &platform::engine::Easing::expoOut;
    if (!hookedObject) {
        movement->move(gridX() + hookSize, gridY(), hookPullDuration, ease, true);
    } else if (hookedObject->movement && hookedObject->grid) {
        hookedObject->movement->move(hookedObject->grid->get_gridX() + hookSize, gridY(), hookPullDuration, ease, true);
    }
}

void PlayerModule::fireRocketlauncher() {
    // No rocket and no lock when ground fills the cell in front.
    if (tileIs(gridX() + facing(), gridY(), "ground")) return;
    lock("fire");
    anim->playDeferred("fire", false);
}

void PlayerModule::launchRocket() {
    sfx->play(SFX_ROCKET_START);
    // The rocket class is found by name at run time; without it the launch sound still plays but
    // nothing is created.
    const platform::core::ClassInfo* rocketClass = platform::core::ClassRegistry::findClass(ROCKET_CLASS);
    if (!rocketClass) {
        PM_TRACE(std::string("No rocket class ") + ROCKET_CLASS + ": the rocket is not launched");
        return;
    }
    auto entity = std::make_shared<objects::ModularEntity>();
    const auto rocket = entity->request(*rocketClass);
    // setup receives the hero's cell, facing and the parent's layer (0 without a parent); without
    // a parent scene the new entity is not added anywhere.
    const Value setup[] = {Value(gridX()), Value(gridY()), Value(facing()), Value(parent ? parent->get_layer() : 0)};
    platform::core::FieldAccess::call(*rocket, "setup", setup);
    if (auto* scene = parent ? parent->get_scene() : nullptr) scene->add(entity);
}

// ---------------------------------------------------------------------------------------------
// Use, death and warp

bool PlayerModule::interact(bool alt) {
    const auto scene = gameScene();
    if (!scene) return false;
    const auto found = scene->modulesAt(InteractionModule::staticClass(), gridX(), gridY());
    // A notice on screen takes the press before any interaction module.
    if (scene->gui && scene->gui->noticeShown()) {
        scene->gui->useNotice(alt);
        return true;
    }
    bool used = false;
    for (const auto& module : found) {
        auto& use = static_cast<InteractionModule&>(*module);
        // use() is called before the OR, so every usable module at the cell is used even after one
        // has reported success.
        if (alt ? use.altUsable : use.usable) used = (alt ? use.altUse() : use.use()) || used;
    }
    return used;
}

bool PlayerModule::canUse() const {
    const auto scene = gameScene();
    if (!scene) return false;
    // Only the first interaction module at the cell is checked; its owner's prompt, if any,
    // decides.
    const auto use = scene->moduleAt(InteractionModule::staticClass(), gridX(), gridY());
    if (!use) return false;
    const auto owner = use->get_parent();
    if (const auto prompt = owner ? owner->getFast<visuals::InteractionVisualModule>() : nullptr)
        return prompt->get_enabled();
    return true;
}

void PlayerModule::kill() {
    const auto scene = gameScene();
    // Deaths are ignored while the room reloads and during both climbs.
    if ((scene && scene->reloading) || animShowing("climbing") || animShowing("climb_high")) return;
    // Every call counts, also while the hero is already dying: a killer that keeps calling
    // during one death fills the record as repeated deaths on the cell would.
    const std::optional<std::string> room =
        scene && scene->activeMap ? std::optional<std::string>(scene->activeMap->name) : std::nullopt;
    // Counts deaths on the same cell of the same room: e.g. three deaths at (4, 7) leave deathLoop
    // at 2; a death elsewhere starts over at 0 with the new cell and room.
    if (gridX() == deathLoopX && gridY() == deathLoopY && room == deathLoopMap) {
        ++deathLoop;
    } else {
        deathLoopX = gridX();
        deathLoopY = gridY();
        deathLoop = 0;
        deathLoopMap = room;
    }
    lock("death");
    // A death already under way only takes the lock and the count.
    if (animShowing("die")) return;
    if (movement->moving) movement->stop();
    grav->antiGravity = true;
    anim->playDeferred("die", true);
    sfx->play(SFX_DYING);
}

void PlayerModule::onDie() {
    if (anim->activePlayer) anim->activePlayer->playing = false;
    grav->antiGravity = false;
    const auto scene = gameScene();
    if (!scene) return;
    // More than DEATH_LOOP_LIMIT repeated deaths on one cell warp the hero to the active map at 0,
    // 0 instead of the normal death.
    if (deathLoop > DEATH_LOOP_LIMIT) {
        deathLoop = 0;
        scene->warp(scene->activeMap, 0, 0, false);
    } else {
        scene->die();
    }
}

void PlayerModule::warp() {
    // Freezes gravity and movement for the warp; onWarpFinish at the warp animation's end undoes
    // each of these steps.
    lock("warp");
    grav->antiGravity = true;
    movement->locked = true;
    movement->stop();
    grav->falling = false;
    anim->play("warp", true);
    anim->playDeferred("warp", true);
}

void PlayerModule::onWarpFinish() {
    unlock("warp");
    active = true;
    grav->antiGravity = false;
    movement->locked = false;
    onNonMovementActionComplete();
    // Finishes like other actions, then lets gravity act on the new position.
    grav->checkFalling();
}

// ---------------------------------------------------------------------------------------------
// Save part

namespace {

/// The title menu's hold: it lasts while the menu is on screen, and the menu takes it again each
/// time it is shown, so it is no part of the hero's saved state. A checkpoint taken behind the
/// menu would otherwise bring it back after the menu has gone.
constexpr const char* TITLE_MENU_REASON = "main_menu";

}  // namespace

// Layout, read back in this order by load: lock reasons without the title menu's, mario mode,
// weapon index, flipped flag, active animation name (empty when none) and ladder axis.
void PlayerModule::save(ByteBuffer& stream) {
    Module::save(stream);
    std::vector<std::string> reasons;
    std::copy_if(inputLockReasons.begin(), inputLockReasons.end(), std::back_inserter(reasons),
                 [](const std::string& reason) { return reason != TITLE_MENU_REASON; });
    Util::writeStringArray(stream, reasons);
    stream.writeInt(marioMode ? 1 : 0);
    stream.writeInt(static_cast<std::int32_t>(weapon));
    stream.writeInt(anim->flipped ? 1 : 0);
    Util::writeAlignedUTF(stream, anim->activeAnimName.value_or(""));
    stream.writeInt(ladderAxis);
}

// The whole record is read before any field changes, so a bad weapon index throws EOFError before
// the hero's fields are touched; the base block has already been loaded by then.
void PlayerModule::load(ByteBuffer& stream) {
    Module::load(stream);
    std::vector<std::string> reasons;
    Util::readStringArray(stream, reasons);
    const bool readMarioMode = stream.readInt() == 1;
    const std::int32_t weaponIndex = stream.readInt();
    const bool readFlipped = stream.readInt() == 1;
    const std::string animation = Util::readAlignedUTF(stream);
    const std::int32_t readLadderAxis = stream.readInt();
    if (weaponIndex < 0 || weaponIndex > static_cast<std::int32_t>(PlayerWeapon::RocketLauncher))
        throw platform::core::EOFError("Damaged hero record: weapon index " + std::to_string(weaponIndex));

    inputLockReasons.clear();
    // Restored through lock, so duplicate reasons in a record collapse to one.
    for (const auto& reason : reasons) lock(reason);
    // Running actions and screens are never restored; a save written before the title menu's
    // hold was left out may still carry it.
    for (const char* reason : {"fire", "transit_animation", "note", "dialog", TITLE_MENU_REASON}) unlock(reason);
    movement->locked = false;
    grav->antiGravity = false;
    marioMode = readMarioMode;
    // Forced so the look follows the restored marioMode even when the weapon is unchanged.
    changeWeapon(static_cast<PlayerWeapon>(weaponIndex), true);
    anim->flipped = readFlipped;
    anim->playDeferred(animation, true);
    // The warp lock is kept only when the restored animation is the warp itself, since
    // onWarpFinish releases it at that animation's end.
    if (anim->defferedAnim != std::optional<std::string>("warp")) unlock("warp");
    detachPushedObject();
    pushedObject = nullptr;
    ladderAxis = readLadderAxis;
    // A saved climb is restarted from just past the edge it enters from: axis 1 (down) places the
    // hero at row -1, axis -1 at ROOM_ROWS, and the scan runs through Main::next.
    if (ladderAxis != 0) {
        grid->set_gridY(ladderAxis == 1 ? -1 : MoveableModule::ROOM_ROWS);
        movement->stop();
        Main::next(guarded(&PlayerModule::onLadderClimbStarted));
    }
}

}  // namespace modules
