/*
 * Drives one tile layer of a room each frame: sideways scrolling with wrap-round, fading out while
 * the hero stands on its tiles, and a sine pulse of opacity. Scrolling acts on the entity's x, and
 * the other two act on the tile map's alpha. loadProperties must run before show, showTimed or
 * hide, because it makes the one alpha tween they steer. save and load write and read the same
 * three values in the same order.
 */
#include "game/objects/MapLayer.hpp"

#include <cmath>
#include <numbers>

#include "game/modules/PlayerModule.hpp"
#include "game/modules/base/GridModule.hpp"
#include "game/objects/ModularEntity.hpp"
#include "game/scenes/GameScene.hpp"
#include "platform/core/Error.hpp"
#include "platform/core/NumberText.hpp"
#include "platform/engine/EngineGlobals.hpp"
#include "platform/engine/EngineScene.hpp"

using platform::core::ByteBuffer;
using platform::core::NumberText;
using platform::engine::EngineGlobals;

PM_REGISTER_CLASS(objects::MapLayer, "objects.MapLayer", platform::engine::EngineEntity) {
    using T = objects::MapLayer;
    c.readonlyField("map", &T::map);
    c.field("scroll", &T::scroll);
    c.field("opacityCycle", &T::opacityCycle);
    c.field("maxOpacity", &T::maxOpacity);
    c.field("minOpacity", &T::minOpacity);
    c.field("_t", &T::_t);
    c.field("fading", &T::fading);
    c.field("fadingPersistent", &T::fadingPersistent);
    c.field("noAutofade", &T::noAutofade);
    c.field("faded", &T::faded);
    c.readonlyField("fadingTween", &T::fadingTween);
    c.method("show", &T::show);
    c.method("showTimed", &T::showTimed);
    c.method("hide", &T::hide);
}

namespace objects {

namespace {

// This is checked before the base constructor receives the map, so a null map fails with a named
// error.
std::shared_ptr<render::AtlasTilemap> requireMap(std::shared_ptr<render::AtlasTilemap> map) {
    if (!map) throw platform::core::Error("A map layer needs a tile map");
    return map;
}

/// The remainder of a cell coordinate within the room, made non-negative.
int fold(int value, int size) {
    // A C++ remainder keeps the sign of the value: fold(-3, 16) is 13 and fold(35, 16) is 3.
    const int r = value % size;
    return r < 0 ? r + size : r;
}

}  // namespace

MapLayer::MapLayer(std::shared_ptr<render::AtlasTilemap> graphic, const std::string& name)
    : EngineEntity(0, 0, requireMap(graphic)), map(std::move(graphic)) {
    this->name = "layer_" + name;
}

void MapLayer::loadProperties(const platform::formats::TiledProperties& properties) {
    if (auto cycle = properties.find("opacityCycle"); cycle != properties.end()) {
        // maxOpacity and minOpacity are read only when a cycle period is given; otherwise they
        // keep 1 and 0.
        opacityCycle = NumberText::parseFloat(cycle->second);
        if (auto it = properties.find("maxOpacity"); it != properties.end()) maxOpacity = NumberText::parseFloat(it->second);
        if (auto it = properties.find("minOpacity"); it != properties.end()) minOpacity = NumberText::parseFloat(it->second);
    }
    if (properties.count("hidden")) map->alpha = 0;
    if (auto it = properties.find("scroll"); it != properties.end()) scroll = NumberText::parseFloat(it->second);
    // The tween has no target until fadeIn or hide hands it the map.
    fadingTween = std::make_shared<scenes::motions::AlphaTween>(nullptr, platform::engine::TweenMode::Persist);
    addTween(fadingTween, true);
    if (properties.count("fading")) {
        fading = true;
        if (properties.count("persistent")) fadingPersistent = true;
        if (properties.count("manual")) noAutofade = true;
    }
}

void MapLayer::show() { fadeIn(FADE_TIME); }

void MapLayer::showTimed(double duration) { fadeIn(duration); }

void MapLayer::requireTween() const {
    if (!fadingTween) throw platform::core::Error(name + " cannot fade: its properties were never applied");
}

void MapLayer::fadeIn(double duration) {
    requireTween();
    // A running tween is never restarted. One that started from alpha 1 is a fade-out, so show
    // turns it round; a fade-in already running is left as it is.
    if (fadingTween->active) {
        if (fadingTween->from == 1) fadingTween->reverse();
        return;
    }
    if (map->alpha != 1) fadingTween->tween(map, 0, 1, duration);
}

void MapLayer::hide() {
    requireTween();
    // faded is set before the tween check, so even a hide that changes nothing stops a persistent
    // layer from fading on its own.
    faded = true;
    if (fadingTween->active) {
        if (fadingTween->from == 0) fadingTween->reverse();
        return;
    }
    if (map->alpha != 0) fadingTween->tween(map, 1, 0, FADE_TIME);
}

void MapLayer::save(ByteBuffer& stream) const {
    // The field order here must match load.
    stream.writeInt(fadingPersistent ? 1 : 0);
    stream.writeInt(faded ? 1 : 0);
    stream.writeFloat(map->alpha);
}

void MapLayer::load(ByteBuffer& stream) {
    fadingPersistent = stream.readInt() == 1;
    faded = stream.readInt() == 1;
    map->alpha = stream.readFloat();
}

bool MapLayer::hasTileAt(int column, int row) const {
    // Tiles are stored row by row: in a map 16 tiles wide, cell (3, 2) is entry 35.
    if (column < 0 || column >= map->_width || row < 0 || row >= map->_height) return false;
    return map->_map[static_cast<std::size_t>(row) * static_cast<std::size_t>(map->_width) +
                     static_cast<std::size_t>(column)] != nullptr;
}

void MapLayer::autoFade() {
    // The hero of the in-game scene; without one (no scene yet) there is nothing to fade for.
    const auto& scene = scenes::GameScene::i;
    // This also returns when the hero's module has no entity yet.
    if (!scene || !scene->player || !scene->player->parent) return;
    const auto grid = scene->player->parent->getFast<modules::base::GridModule>();
    if (!grid) return;
    // The hero's cell is folded into the 16 x 10 room, so a margin cell such as (-1, 0) is tested
    // as (15, 0).
    if (hasTileAt(fold(grid->rawGridX, 16), fold(grid->rawGridY, 10)))
        hide();
    else
        show();
}

void MapLayer::update() {
    // One screen width of travel wraps round. At width 320 and scroll 20, x = 310 after 0.5 s
    // reaches 320 and becomes 0; leftward scrolling wraps at -320 instead.
    if (scroll != 0) {
        const double width = EngineGlobals::width;
        set_x(get_x() + EngineGlobals::elapsed * scroll);
        if (scroll > 0) {
            if (get_x() >= width) set_x(get_x() - width);
        } else if (get_x() <= -width) {
            set_x(get_x() + width);
        }
    }
    // A persistent layer stops fading automatically once hide has run.
    if (fading && !noAutofade && (!fadingPersistent || !faded)) autoFade();
    if (opacityCycle != 0) {
        // fmod keeps the clock within [0, opacityCycle).
        _t = std::fmod(_t + EngineGlobals::elapsed, opacityCycle);
        // The sine maps the clock onto minOpacity..maxOpacity: a quarter period in gives
        // maxOpacity, and three quarters gives minOpacity.
        const double v =
            minOpacity + (maxOpacity - minOpacity) * (std::sin(2 * std::numbers::pi * _t / opacityCycle) + 1) * 0.5;
        // The alpha is rounded to steps of 1/50: 0.333 becomes floor(16.65 + 0.5) / 50 = 0.34.
        map->alpha = std::floor(v * 50 + 0.5) / 50;
    }
    // The base update runs last, after alpha and position are set.
    EngineEntity::update();
}

void MapLayer::render() {
    EngineEntity::render();
    const auto& graphic = get_graphic();
    if (scroll == 0 || !graphic || !graphic->visible) return;
    // A graphic drawn relative to the entity starts at the entity's position, otherwise at the
    // origin. The copy is then shifted one screen width left for rightward scrolling and right for
    // leftward scrolling.
    platform::display::Point2D point =
        graphic->relative ? platform::display::Point2D{get_x(), get_y()} : platform::display::Point2D{};
    point.x += scroll > 0 ? -EngineGlobals::width : EngineGlobals::width;
    // The engine's camera is used when the entity is in no scene.
    const platform::display::Point2D& camera = get_scene() ? get_scene()->camera : EngineGlobals::camera();
    graphic->renderAtlas(get_layer(), point, camera);
}

}  // namespace objects
