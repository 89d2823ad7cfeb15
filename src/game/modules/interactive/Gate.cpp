/*
 * A one-cell block that is either shown (solid) or hidden, following GateButton's combined state:
 * it wants to be shown when that state differs from `defaultShown`. toggle starts an animated
 * change, but only from a settled state. onToggled settles the state at the loop end and starts
 * the opposite change if the wanted state moved meanwhile. Hiding keeps the cell blocking lasers
 * through a temporary "laser_block" type until the end of frame 3 or the loop end, and may pull
 * the object resting on the gate into its cell. Showing pushes the occupant of the cell outwards
 * after PUSH_DELAY frames. updateState and fastToggle snap the gate without animation, and they
 * run deferred after each entityAdded and postload.
 */
#include "game/modules/interactive/Gate.hpp"

#include <algorithm>

#include "game/Main.hpp"
#include "game/modules/FieldBlockReader.hpp"
#include "game/modules/FieldBlockWriter.hpp"
#include "game/modules/LevelObjectUtil.hpp"
#include "game/modules/PlayerModule.hpp"
#include "game/modules/base/GravityModule.hpp"
#include "game/modules/base/GridModule.hpp"
#include "game/modules/base/MoveableModule.hpp"
#include "game/modules/base/SolidModule.hpp"
#include "game/modules/interactive/GateButton.hpp"
#include "game/modules/visuals/RenderModule.hpp"
#include "game/objects/ModularEntity.hpp"
#include "game/render/ExtSprite.hpp"
#include "game/scenes/GameScene.hpp"
#include "game/utils/ImageUtil.hpp"
#include "game/utils/SoundUtil.hpp"
#include "platform/engine/Easing.hpp"

PM_REGISTER_CLASS(modules::interactive::Gate, "modules.interactive.Gate", modules::Module) {
    using T = modules::interactive::Gate;
    c.checkedWrites();
    // Script arguments are the direction (argument 0, default Down) and `defaultShown` (argument
    // 1, default false).
    c.constructor([](const platform::core::Arguments& a) {
        return std::make_shared<T>(a.get<utils::structs::Direction>(0, utils::structs::Direction::Down),
                                   a.get<bool>(1, false));
    });
    c.requiredField("grid", &T::grid);
    c.requiredField("solid", &T::solid);
    c.requiredField("draw", &T::draw);
    c.field("dir", &T::dir);
    c.field("defaultShown", &T::defaultShown);
    c.field("isShown", &T::isShown);
    c.field("desiredState", &T::desiredState);
    c.requiredField("sprite", &T::sprite);
    c.field("state", &T::state);
    c.field("pushedEnt", &T::pushedEnt);
    c.method("toggle", &T::toggle);
    c.method("fastToggle", &T::fastToggle);
    c.method("updateState", &T::updateState);
    c.method("onToggled", &T::onToggled);
    c.method("laserBlockTimer", &T::laserBlockTimer);
    c.method("disable", &T::disable);
    c.method("moveTarget", &T::moveTarget);
    c.method("pushEntOutwards", &T::pushEntOutwards);
    c.staticVariable("basicInit", &T::basicInit);
}

namespace modules::interactive {

namespace {

using utils::structs::Direction;
// Temporary solid type that keeps a hiding gate blocking lasers.
constexpr const char* LASER_BLOCK = "laser_block";

}  // namespace

// `isShown` starts at `defaultShown`, and init turns that into the real shown state. The gate
// sound is registered only once, by the first gate constructed.
Gate::Gate(Direction dir, bool defaultShown) : dir(dir), defaultShown(defaultShown), isShown(defaultShown) {
    if (!basicInit) {
        basicInit = true;
        // One gate sound at a time: a gate that moves while another sounds cuts it short.
        utils::SoundUtil::registerSfx("gate", {"gate"}, 0, 1, true, 0);
    }
}

void Gate::init() {
    Module::init();
    grid = request<base::GridModule>();
    solid = request<base::SolidModule>();
    solid->types().push_back("climb_blocker");
    solid->types().push_back("box");
    draw = request<visuals::RenderModule>();

    // Left and Right gates use the side picture, mirrored for Left; Up and Down gates use the down
    // picture, flipped vertically for Up.
    const bool side = dir == Direction::Left || dir == Direction::Right;
    sprite = utils::ImageUtil::sprite(side ? "assets/objects/block/left.gif" : "assets/objects/block/down.gif",
                                      dir == Direction::Left ? -1 : 0, dir == Direction::Down ? -1 : 0);
    sprite->flipped = dir == Direction::Left;
    sprite->upsided = dir == Direction::Up;
    draw->add("sprite", sprite);

    const auto& player = sprite->player;
    // Parked on the last frame, which is the hidden look; frame 0 is the shown look.
    player->set_frame(-1);
    player->playing = false;
    player->onLoopEnd.add(LevelObjectUtil::guarded(this, &Gate::onToggled));
    // An animation shorter than four frames keeps lasers blocked until its end.
    if (player->get_frameCount() > LASER_BLOCK_FRAME)
        player->onFrameEnd[LASER_BLOCK_FRAME].add(LevelObjectUtil::guarded(this, &Gate::laserBlockTimer));

    // The gate starts hidden and not solid. A gate meant to be shown then flips through
    // fastToggle: clearing `isShown` first makes the flip land on shown.
    state = GateState::Hidden;
    solid->set_solid(false);
    if (isShown) {
        isShown = false;
        fastToggle();
    }
}

void Gate::entityAdded() {
    Module::entityAdded();
    // Drops expired entries and any earlier entry for this gate before appending, so each live
    // gate appears in the list once.
    auto& list = GateButton::gates;
    list.erase(std::remove_if(list.begin(), list.end(),
                              [this](const std::weak_ptr<Gate>& weak) {
                                  const auto gate = weak.lock();
                                  return !gate || gate.get() == this;
                              }),
               list.end());
    list.push_back(std::static_pointer_cast<Gate>(shared_from_this()));
    // Deferred so that the gate syncs to the buttons after the current step.
    Main::next(LevelObjectUtil::guarded(this, &Gate::updateState));
}

void Gate::entityRemoved() {
    Module::entityRemoved();
    auto& list = GateButton::gates;
    list.erase(std::remove_if(list.begin(), list.end(),
                              [this](const std::weak_ptr<Gate>& weak) {
                                  const auto gate = weak.lock();
                                  return !gate || gate.get() == this;
                              }),
               list.end());
}

void Gate::postload() {
    Module::postload();
    Main::next(LevelObjectUtil::guarded(this, &Gate::updateState));
}

// Example: with buttons on (true) and `defaultShown` true the result is false, so the gate wants
// to be hidden; with `defaultShown` false it would want to be shown.
bool Gate::wanted() const { return GateButton::get_state() != defaultShown; }

int Gate::lastFrame() const { return sprite->player->get_frameCount() - 1; }

void Gate::toggle() {
    // Storing the wanted state even when an animation runs lets onToggled see the change at the
    // loop end.
    desiredState = wanted();
    const auto& player = sprite->player;
    switch (state) {
        case GateState::Shown: {
            if (desiredState) return;
            isShown = false;
            desiredState = false;
            player->reverse = false;
            player->set_frame(0);
            player->playing = true;
            state = GateState::Hiding;
            // The cell stops being solid immediately, while the laser block keeps lasers out.
            disable();
            solid->tmpSolid(LASER_BLOCK);
            utils::SoundUtil::playSfx("gate");
            const auto game = LevelObjectUtil::gameOf(*this);
            if (!game) return;
            const int x = grid->rawGridX, y = grid->rawGridY;
            if (dir == Direction::Down || dir == Direction::Up) {
                // The resting cell is y-1 for a Down gate and y+1 for an Up gate. The object is
                // pulled in when it has no gravity, or when its gravity points toward the gate:
                // normal gravity on a Down gate, reversed gravity on an Up gate.
                const int above = dir == Direction::Down ? y - 1 : y + 1;
                const auto resting = game->moduleAt<base::MoveableModule>(x, above);
                if (!resting) return;
                const auto grav = resting->parent ? resting->parent->getFast<base::GravityModule>() : nullptr;
                // Only an object whose gravity presses it against the gate sinks into it.
                const bool reversed = grav && grav->reverseGravity;
                if (!grav || reversed == (dir == Direction::Up)) moveTarget(resting, x, y);
            }
            return;
        }
        case GateState::Hidden:
            if (!desiredState) return;
            isShown = true;
            desiredState = true;
            player->reverse = true;
            player->set_frame(-1);
            player->playing = true;
            state = GateState::Showing;
            // Solid from the first frame of showing. The occupant is pushed out PUSH_DELAY frames
            // later.
            solid->set_solid(true);
            utils::SoundUtil::playSfx("gate");
            Main::nextDelay(LevelObjectUtil::guarded(this, &Gate::pushEntOutwards), PUSH_DELAY);
            return;
        case GateState::Showing:
        case GateState::Hiding:
            return;
    }
}

void Gate::onToggled() {
    const auto& player = sprite->player;
    player->playing = false;
    if (state == GateState::Showing) {
        state = GateState::Shown;
    } else if (state == GateState::Hiding) {
        solid->tmpUnsolid(LASER_BLOCK);
        state = GateState::Hidden;
    }
    // When the wanted state changed during the animation, the opposite change starts at once, and
    // the current loop-end event is then cancelled.
    if (isShown != desiredState) {
        toggle();
        player->onLoopEnd.cancel();
    }
}

void Gate::laserBlockTimer() { solid->tmpUnsolid(LASER_BLOCK); }

// A Down gate re-checks falling only for the object at y-1, an Up gate only for y+1, and side
// gates re-check both.
void Gate::disable() {
    solid->set_solid(false);
    const auto game = LevelObjectUtil::gameOf(*this);
    if (!game) return;
    const int x = grid->rawGridX, y = grid->rawGridY;
    if (dir != Direction::Up)
        if (const auto grav = game->moduleAt<base::GravityModule>(x, y - 1)) grav->checkFalling();
    if (dir != Direction::Down)
        if (const auto grav = game->moduleAt<base::GravityModule>(x, y + 1)) grav->checkFalling();
}

void Gate::moveTarget(const std::shared_ptr<base::MoveableModule>& target, int x, int y) {
    if (!target) return;
    target->stop();
    // Only the hero's entity is refused a cell he cannot stand in, and he dies. Any other object
    // is moved regardless.
    if (!target->canStandIn(x, y) && target->parent && target->parent->hasFast<PlayerModule>()) {
        if (const auto game = LevelObjectUtil::gameOf(*this); game && game->player) game->player->kill();
        return;
    }
    target->move(x, y, MOVE_TIME, &platform::engine::Easing::cubeIn, true);
}

void Gate::pushEntOutwards() {
    const auto game = LevelObjectUtil::gameOf(*this);
    if (!game) return;
    const int x = grid->rawGridX, y = grid->rawGridY;
    const auto target = game->moduleAt<base::MoveableModule>(x, y);
    if (!target) return;
    // Left pushes to x-1, Right to x+1, Up to y+1, Down to y-1.
    switch (dir) {
        case Direction::Left: moveTarget(target, x - 1, y); break;
        case Direction::Right: moveTarget(target, x + 1, y); break;
        case Direction::Up: moveTarget(target, x, y + 1); break;
        case Direction::Down: moveTarget(target, x, y - 1); break;
    }
}

void Gate::fastToggle() {
    isShown = !isShown;
    desiredState = isShown;
    state = isShown ? GateState::Shown : GateState::Hidden;
    const auto& player = sprite->player;
    player->playing = false;
    if (isShown) {
        player->set_frame(0);
        solid->set_solid(true);
    } else {
        player->set_frame(-1);
        // Clears the laser block in case a hiding animation was cut short.
        solid->tmpUnsolid(LASER_BLOCK);
        disable();
    }
}

// Setting `isShown` opposite to the wanted state makes the flip in fastToggle land exactly on it,
// so the state is re-applied even when nothing changed.
void Gate::updateState() {
    desiredState = wanted();
    isShown = !desiredState;
    fastToggle();
}

void Gate::save(platform::core::ByteBuffer& stream) {
    Module::save(stream);
    FieldBlockWriter block(stream);
    block.writeBool(isShownKey, isShown);
    block.writeBool(desiredStateKey, desiredState);
}

// Keys may come in any order, and unknown keys are skipped. The deferred updateState from postload
// then overrides both values with the buttons' state.
void Gate::load(platform::core::ByteBuffer& stream) {
    Module::load(stream);
    FieldBlockReader block(stream);
    while (block.next()) {
        switch (block.key()) {
            case isShownKey: isShown = block.readBool(); break;
            case desiredStateKey: desiredState = block.readBool(); break;
            default: block.skip();
        }
    }
}

}  // namespace modules::interactive
