#include "game/scenes/GameScene.hpp"

#include <algorithm>

#include "game/Boot.hpp"
#include "game/modules/PlayerModule.hpp"
#include "game/modules/base/GravityModule.hpp"
#include "game/modules/base/GridModule.hpp"
#include "game/modules/base/MoveableModule.hpp"
#include "game/modules/base/SolidModule.hpp"
#include "game/modules/base/TemporarySolidType.hpp"
#include "game/objects/ModularEntity.hpp"

namespace {

/// A class given by name from a script: the class value itself.
const platform::core::ClassInfo& classArgument(const platform::core::Value& value) {
    if (!value.isClass() || !value.asClass()) throw platform::core::Error("GameScene: a component class was expected");
    return *value.asClass();
}

/// The modules appended to the list given (a new list when none is given); returns the list.
platform::core::Value appendTo(const platform::core::Value& list, const scenes::GameScene::ModuleList& modules) {
    platform::core::Value out = list.isArray() ? list : platform::core::Value::array({});
    for (const auto& module : modules) out.asArray()->items.push_back(platform::core::Value(module));
    return out;
}

}  // namespace

PM_REGISTER_CLASS(scenes::GameScene, "scenes.GameScene", platform::engine::EngineScene) {
    using T = scenes::GameScene;
    c.readonlyField("map", &T::map);
    c.field("activeMap", &T::activeMap);
    c.field("player", &T::player);
    c.field("playerOwner", &T::playerOwner);
    c.readonlyField("gui", &T::gui);
    c.field("reloading", &T::reloading);
    c.field("finishing", &T::finishing);
    c.readonlyField("mainMenu", &T::mainMenu);
    c.readonlyField("mapObjects", &T::mapObjects);
    c.method("moduleAt", [](T& self, const platform::core::Arguments& a) -> platform::core::Value {
        return self.moduleAt(classArgument(a[0]), a.get<int>(1), a.get<int>(2));
    });
    c.method("modulesAt", [](T& self, const platform::core::Arguments& a) -> platform::core::Value {
        const auto found = self.modulesAt(classArgument(a[0]), a.get<int>(1), a.get<int>(2));
        return appendTo(a[3], found);
    });
    c.method("getModules", [](T& self, const platform::core::Arguments& a) -> platform::core::Value {
        const auto found = self.getModules(classArgument(a[0]));
        return appendTo(a[1], found);
    });
    c.method("traceLine", [](T& self, const platform::core::Arguments& a) -> platform::core::Value {
        T::EntityFilter filter;
        if (a[5].isFunction()) {
            const auto fn = a[5].asFunction();
            filter = [fn](const std::shared_ptr<objects::ModularEntity>& e) {
                const platform::core::Value arg(e);
                const platform::core::Value result = fn->call(std::span<const platform::core::Value>(&arg, 1));
                return result.isBool() && result.asBool();
            };
        }
        return self.traceLine(platform::core::ValueConvert<std::vector<std::string>>::from(a[0]), a.get<int>(1),
                              a.get<int>(2), a.get<int>(3), a.get<int>(4), filter);
    });
    c.method("loadMap", &T::loadMap);
    c.method("transit", &T::transit);
    c.method("onTransitEnd", &T::onTransitEnd);
    c.method("transitVertical", &T::transitVertical);
    c.method("warp", [](T& self, const platform::core::Arguments& a) -> platform::core::Value {
        self.warp(a[0].as<scenes::MapNode>(), a.get<int>(1, 0), a.get<int>(2, 0), a.get<bool>(3, false));
        return {};
    });
    c.method("die", &T::die);
    c.method("onDyingDone", &T::onDyingDone);
    c.method("onRestartClick", &T::onRestartClick);
    c.method("onRestartFade", &T::onRestartFade);
}

namespace scenes {

namespace {

/// The fade colour of a death and a restart.
constexpr std::int32_t RELOAD_FADE_COLOUR = 0x1C374E;

}  // namespace

GameScene::GameScene() : map(std::make_shared<objects::GameMap>()), gui(std::make_shared<gui::GameGui>(this)) {
    add(map);
}

GameScene::ModuleList& GameScene::modulesAt(const platform::core::ClassInfo& cls, int x, int y,
                                            ModuleList& into) const {
    for (const auto& entity : map->tile(x, y).objects)
        if (auto module = entity->getFast(cls)) into.push_back(std::move(module));
    return into;
}

GameScene::ModuleList GameScene::modulesAt(const platform::core::ClassInfo& cls, int x, int y) const {
    ModuleList into;
    modulesAt(cls, x, y, into);
    return into;
}

std::shared_ptr<modules::Module> GameScene::moduleAt(const platform::core::ClassInfo& cls, int x, int y) const {
    for (const auto& entity : map->tile(x, y).objects)
        if (auto module = entity->getFast(cls)) return module;
    return nullptr;
}

GameScene::ModuleList& GameScene::getModules(const platform::core::ClassInfo& cls, ModuleList& into) const {
    for (const auto& entity : mapObjects)
        if (auto module = entity->getFast(cls)) into.push_back(std::move(module));
    return into;
}

GameScene::ModuleList GameScene::getModules(const platform::core::ClassInfo& cls) const {
    ModuleList into;
    getModules(cls, into);
    return into;
}

std::shared_ptr<objects::ModularEntity> GameScene::traceLine(const std::vector<std::string>& types, int x0, int y0,
                                                             int x1, int y1, const EntityFilter& filter) const {
    const auto sign = [](int v) { return (v > 0) - (v < 0); };
    const auto listed = [&types](const std::string& type) {
        return std::find(types.begin(), types.end(), type) != types.end();
    };
    const int dx = sign(x1 - x0), dy = sign(y1 - y0);
    const int endX = x1 + dx, endY = y1 + dy;
    for (int x = x0, y = y0; (x != endX || y != endY) && objects::GameMap::contains(x, y); x += dx, y += dy) {
        for (const auto& entity : map->tile(x, y).objects) {
            const auto grid = entity->getFast<modules::base::GridModule>();
            if (!grid) continue;
            if (filter && !filter(entity)) continue;
            if (std::any_of(grid->types.begin(), grid->types.end(), listed)) return entity;
            const auto solid = entity->getFast<modules::base::SolidModule>();
            if (solid && std::any_of(solid->temporarySolid.begin(), solid->temporarySolid.end(),
                                     [&listed](const auto& t) { return t && listed(t->type); }))
                return entity;
        }
    }
    return nullptr;
}

void GameScene::loadMap(std::shared_ptr<MapNode> room) {
    if (!room) throw platform::core::Error("GameScene.loadMap: no room given");
    Boot::bootMap(room);
    activeMap = std::move(room);
}

void GameScene::fadeScreen(std::int32_t colour, platform::core::Callback<> callback, double duration, bool fadeIn) {
    fades.push_back({colour, std::move(callback), duration, fadeIn});
}

}  // namespace scenes

namespace scenes {

void GameScene::transit(std::shared_ptr<MapNode>) {
    if (!player) return;
    player->lock("transit");
    player->lock("transit_animation");
}

void GameScene::onTransitEnd() {
    if (!player) return;
    player->unlock("transit");
    player->unlock("transit_animation");
}

void GameScene::transitVertical() {
    if (!player || player->ladderAxis == 0) return;
    transit(activeMap);
    player->grid->set_gridY(player->ladderAxis > 0 ? -1 : 10);
    player->climbLadder(player->ladderAxis, true);
}

void GameScene::warp(std::shared_ptr<MapNode> room, int x, int y, bool noFade) {
    if (!noFade) fadeScreen(0x000000, {}, 0.2);
    if (room) activeMap = std::move(room);
    if (!player) return;
    player->mildReset();
    if (x != 0 || y != 0) {
        const auto& movement = player->movement;
        const auto& grav = player->grav;
        if (movement->canStandIn(x, y))
            player->grid->setPos(x, y);
        else if (movement->canStandIn(x - 1, y) && grav->canWalkOn(x, y + 1))
            player->grid->setPos(x - 1, y);
        else if (movement->canStandIn(x + 1, y) && grav->canWalkOn(x, y + 1))
            player->grid->setPos(x + 1, y);
        else if (movement->canStandIn(x, y - 1) && grav->canWalkOn(x, y))
            player->grid->setPos(x, y - 1);
        else
            onRestartClick();
    }
    player->warp();
}

void GameScene::die() {
    if (reloading) return;
    reloading = true;
    fadeScreen(RELOAD_FADE_COLOUR, platform::core::Callback<>::bind(this, &GameScene::onDyingDone), 0.4);
    if (player) player->active = false;
}

void GameScene::onDyingDone() {
    if (player) {
        player->active = true;
        player->reset();
    }
    reloading = false;
}

void GameScene::onRestartClick() {
    fadeScreen(RELOAD_FADE_COLOUR, platform::core::Callback<>::bind(this, &GameScene::onRestartFade), 0.4);
    reloading = true;
    if (player) player->active = false;
}

void GameScene::onRestartFade() {
    reloading = false;
    if (!player) return;
    player->active = true;
    player->reset();
    player->warp();
}

}  // namespace scenes
