/*
 * Runs a laser emitter module. At setup it picks and places the beam and body pictures for its
 * direction. It then works out the ground line: the cells the beam can cross, from its own cell to
 * the last cell before solid ground or the room's edge. Each frame update traces that line for the
 * first stopping entity and acts on it. A wooden crate is removed with an explosion effect and
 * sound, the hero builds up a contact count that ends in a kill, and anything else cuts the drawn
 * ray short. The ground line is rebuilt on cell changes, on entry to the scene and one frame after
 * init.
 */
#include "game/modules/interactive/Laser.hpp"

#include <cstdlib>

#include "game/Main.hpp"
#include "game/modules/LevelObjectUtil.hpp"
#include "game/modules/PlayerModule.hpp"
#include "game/modules/base/GravityModule.hpp"
#include "game/modules/base/GridModule.hpp"
#include "game/modules/base/SolidModule.hpp"
#include "game/modules/crates/WoodenCrate.hpp"
#include "game/modules/visuals/RenderModule.hpp"
#include "game/objects/Effect.hpp"
#include "game/objects/GameMap.hpp"
#include "game/objects/ModularEntity.hpp"
#include "game/objects/Tile.hpp"
#include "game/render/ComplexAnimation.hpp"
#include "game/render/ExtSprite.hpp"
#include "game/scenes/AchievementsMenu.hpp"
#include "game/scenes/GameScene.hpp"
#include "game/utils/ImageUtil.hpp"

// The constructor's first argument is the beam direction, and it defaults to Right when absent.
PM_REGISTER_CLASS(modules::interactive::Laser, "modules.interactive.Laser", modules::Module) {
    using T = modules::interactive::Laser;
    c.checkedWrites();
    c.constructor([](const platform::core::Arguments& a) {
        return std::make_shared<T>(a.get<utils::structs::Direction>(0, utils::structs::Direction::Right));
    });
    c.requiredField("grid", &T::grid);
    c.requiredField("draw", &T::draw);
    c.field("laserDirection", &T::laserDirection);
    c.requiredField("ray", &T::ray);
    c.field("groundX", &T::groundX);
    c.field("groundY", &T::groundY);
    c.field("groundRay", &T::groundRay);
    c.field("drawLengthIsY", &T::drawLengthIsY);
    c.field("playerContact", &T::playerContact);
    c.field("impacts", &T::impacts);
    c.method("onPosChange", &T::onPosChange);
    c.method("recalculateData", &T::recalculateData);
    c.method("scanForGround", &T::scanForGround);
    c.method("filterTrace", &T::filterTrace);
    c.method("checkPlayerContact", &T::checkPlayerContact);
}

namespace modules::interactive {

namespace {

using utils::structs::Direction;

/// The step of a beam direction.
std::pair<int, int> stepOf(Direction direction) {
    // Maps a direction to a one-cell step in grid coordinates, where Up is (0, -1). Any value
    // outside the four cases gives (0, 0), which scanForGround treats as a beam of no length.
    switch (direction) {
        case Direction::Left: return {-1, 0};
        case Direction::Right: return {1, 0};
        case Direction::Up: return {0, -1};
        case Direction::Down: return {0, 1};
    }
    return {0, 0};
}

}  // namespace

Laser::Laser(Direction laserDirection)
    : laserDirection(laserDirection), impacts{"crate", "box", "player", "laser_block"} {}

void Laser::init() {
    Module::init();
    grid = request<base::GridModule>();
    grid->onGridPosEnter.add(LevelObjectUtil::guarded(this, &Laser::onPosChange));
    draw = request<visuals::RenderModule>();

    // Up and Down use the vertical pictures. The switch offsets each picture so the ray starts at
    // the cell edge facing the beam, and a negative scale mirrors the ray for Left and Up, whose
    // anchors sit at x 0 or y 0.
    const bool vertical = laserDirection == Direction::Up || laserDirection == Direction::Down;
    ray = utils::ImageUtil::sprite(vertical ? "assets/objects/laser_ray_v.gif" : "assets/objects/laser_ray.gif");
    const auto body = utils::ImageUtil::sprite(vertical ? "assets/objects/laser.gif" : "assets/objects/laser_side.gif");
    switch (laserDirection) {
        case Direction::Left:
            ray->x = 0, ray->y = 8, ray->originY = 5, ray->scaleX = -1;
            body->x = -35, body->y = -4, body->flipped = true;
            break;
        case Direction::Right:
            ray->x = 16, ray->y = 8, ray->originY = 5;
            body->x = 7, body->y = -4;
            break;
        case Direction::Up:
            ray->x = 8, ray->y = 0, ray->originX = 5, ray->scaleY = -1;
            body->x = -4, body->y = -35;
            break;
        case Direction::Down:
            ray->x = 8, ray->y = 16, ray->originX = 5;
            body->x = -4, body->y = 7, body->upsided = true;
            break;
    }
    // drawLengthIsY tells clipRay and update which axis the beam length runs along.
    drawLengthIsY = vertical;
    playerContact = 0;
    draw->add("ray", ray);
    draw->add("body", body);
    // Defers one more ground-line computation to the next frame, after init has returned.
    Main::next(LevelObjectUtil::guarded(this, &Laser::recalculateData));
}

void Laser::loadProperties(const PropertyTable& properties) {
    // The parent's layer is raised before the base properties load; with no parent yet, the change
    // is skipped.
    if (parent) parent->set_layer(parent->get_layer() + 1);
    Module::loadProperties(properties);
}

void Laser::entityAdded() {
    Module::entityAdded();
    recalculateData();
}

void Laser::onPosChange(int, int) { recalculateData(); }

void Laser::recalculateData() {
    const auto [dx, dy] = stepOf(laserDirection);
    scanForGround(dx, dy);
}

void Laser::scanForGround(int dx, int dy) {
    // Each end mark is one step past the room in the direction of travel: -1 or 16 across, and -1
    // or 10 down. The unmoving coordinate's end mark is its own start, so the loop ends as soon as
    // the moving coordinate leaves the room.
    const int x0 = grid->rawGridX, y0 = grid->rawGridY;
    const int endX = dx < 0 ? -1 : dx == 0 ? x0 : 16;
    const int endY = dy < 0 ? -1 : dy == 0 ? y0 : 10;
    const auto game = LevelObjectUtil::gameOf(*this);
    const auto map = game ? game->map : nullptr;
    int x = x0 + dx, y = y0 + dy;
    while (!(x == endX && y == endY)) {
        // An emitter placed outside the room, or a step of (0, 0), would never meet its end marks:
        // the walk ends where the grid ends.
        const objects::Tile* tile = map ? map->find(x, y) : nullptr;
        // A missing map or tile, or a zero step, stops the walk at once. With no map, the last
        // cell reached is the emitter's own, and groundRay becomes 0.
        if (!tile || (dx == 0 && dy == 0)) break;
        if (tile->isType("ground") && !tile->isType("glass")) break;
        x += dx;
        y += dy;
    }
    // The loop stops one cell past the last open cell, so one step is taken back. For an emitter
    // at (3, 4) facing Right with ground at (9, 4), x stops at 9, groundX is 8 and groundRay is |3
    // - 8| * 16 = 80. With no ground in the row, x reaches 16, groundX is 15 and groundRay is 192.
    groundX = x - dx;
    groundY = y - dy;
    groundRay = (drawLengthIsY ? std::abs(y0 - groundY) : std::abs(x0 - groundX)) * 16;
}

bool Laser::filterTrace(const EntityRef& entity) {
    // A null entity never blocks. An entity with a solid component blocks when it is solid, or
    // when it counts as temporarily solid for one of the impact names.
    if (!entity) return false;
    if (const auto solid = entity->getFast<base::SolidModule>())
        return solid->get_solid() || solid->tmpIsSolidList(impacts);
    // An entity with a player component and no solid component blocks unless the scene's hero is
    // playing its "die" animation. This reads the scene's hero, not the entity passed in. Anything
    // else the trace finds blocks.
    if (entity->hasFast<PlayerModule>()) {
        const auto game = LevelObjectUtil::gameOf(*this);
        const auto hero = game ? game->player : nullptr;
        return !(hero && hero->anim && hero->anim->activeAnimName == "die");
    }
    return true;
}

Laser::EntityRef Laser::trace() {
    const auto game = LevelObjectUtil::gameOf(*this);
    // Without a scene or map there is nothing to trace, so update falls through to the full
    // ground-line length.
    if (!game || !game->map) return nullptr;
    return game->traceLine(impacts, grid->rawGridX, grid->rawGridY, groundX, groundY,
                           [this](const EntityRef& entity) { return filterTrace(entity); });
}

void Laser::clipRay(int length) {
    // Only the beam's axis gets the given pixel length; the other axis is passed as -1.
    if (drawLengthIsY)
        ray->setClip(-1, -1, -1, length);
    else
        ray->setClip(-1, -1, length, -1);
}

void Laser::update() {
    Module::update();
    const auto hit = trace();
    // The crate's layer is read before removal so the explosion draws where the crate was. The
    // effect sits at the crate's position plus 8, the middle of a 16-pixel cell. Returning here
    // leaves the ray's clip as it was on the previous frame.
    if (hit && hit->hasFast<crates::WoodenCrate>()) {
        const auto game = LevelObjectUtil::gameOf(*this);
        const int layer = hit->get_layer();
        if (game) game->remove(hit);
        auto effect = std::make_shared<objects::Effect>(hit->get_x() + 8, hit->get_y() + 8);
        effect->initAsset(EXPLOSION);
        effect->animationMode();
        LevelObjectUtil::showEffect(effect);
        effect->set_layer(layer);
        LevelObjectUtil::playCached(EXPLOSION_SOUND);
        return;
    }
    // The hero survives the first counted frame unless it is falling. On the second counted frame,
    // or while falling, it is killed, "LASERS" is unlocked and the count starts over.
    if (hit && hit->hasFast<PlayerModule>()) {
        ++playerContact;
        const auto game = LevelObjectUtil::gameOf(*this);
        const auto heroGravity = game && game->player ? game->player->grav : nullptr;
        if (playerContact > 1 || (heroGravity && heroGravity->falling)) {
            hit->getFast<PlayerModule>()->kill();
            scenes::AchievementsMenu::unlock("LASERS");
            playerContact = 0;
        }
        return;
    }
    if (hit) {
        playerContact = 0;
        // The drawn length is the distance between the emitter and the hit along the beam axis,
        // less one 16-pixel cell. For an emitter at x 48 facing Right and a box at x 128, the clip
        // is 128 - 48 - 16 = 64. Facing Left, the positions swap in the subtraction so the length
        // stays positive.
        const double from = drawLengthIsY ? (parent ? parent->get_y() : 0) : (parent ? parent->get_x() : 0);
        const double to = drawLengthIsY ? hit->get_y() : hit->get_x();
        clipRay(static_cast<int>(from > to ? from - to - 16 : to - from - 16));
        return;
    }
    // Nothing blocks, so the ray covers the whole ground line.
    clipRay(groundRay);
}

bool Laser::checkPlayerContact() {
    // Uses the same trace as update, but leaves playerContact and the ray untouched.
    const auto hit = trace();
    return hit && hit->hasFast<PlayerModule>();
}

}  // namespace modules::interactive
