#include "game/scenes/GameScene.hpp"

#include "game/Boot.hpp"
#include "game/modules/PlayerModule.hpp"
#include "game/modules/base/GravityModule.hpp"
#include "game/modules/base/GridModule.hpp"
#include "game/modules/base/MoveableModule.hpp"
#include "game/objects/ModularEntity.hpp"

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
