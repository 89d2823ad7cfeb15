#include "game/scenes/GameScene.hpp"

#include "game/Boot.hpp"
#include "game/modules/PlayerModule.hpp"
#include "game/objects/ModularEntity.hpp"

PM_REGISTER_CLASS(scenes::GameScene, "scenes.GameScene", platform::engine::EngineScene) {
    using T = scenes::GameScene;
    c.readonlyField("map", &T::map);
    c.field("activeMap", &T::activeMap);
    c.field("player", &T::player);
    c.field("finishing", &T::finishing);
    c.readonlyField("mainMenu", &T::mainMenu);
    c.method("loadMap", &T::loadMap);
}

namespace scenes {

GameScene::GameScene() : map(std::make_shared<objects::GameMap>()) { add(map); }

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
