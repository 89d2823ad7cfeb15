#pragma once
// Test support for the room flow of the in-game scene: a main object running the deferred calls,
// the in-game scene made current (past its first fade-in), the room test world (tileset, tile
// types, object registry) with doors and two probe components added to the registry, and rooms
// built from in-memory maps.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "game/utils/Scripter.hpp"
#include "game/MainTestSupport.hpp"
#include "game/modules/PlayerModule.hpp"
#include "game/modules/base/GridModule.hpp"
#include "game/modules/levelBridges/Door.hpp"
#include "game/objects/ModularEntity.hpp"
#include "game/objects/RoomFixture.hpp"
#include "game/scenes/GameScene.hpp"
#include "game/scenes/MapLink.hpp"
#include "game/utils/SoundUtil.hpp"

namespace probe {

/// The calls the room's objects received, as "operation:guid".
inline std::vector<std::string> calls;

/// Records its entity's reset and postload.
class Recorder : public modules::Module {
    PM_CLASS(Recorder)
public:
    void onReset() override { calls.push_back("onReset:" + std::to_string(parent->guid)); }
    void postload() override { calls.push_back("postload:" + std::to_string(parent->guid)); }
};

/// Refuses its map-object properties.
class Refuser : public modules::Module {
    PM_CLASS(Refuser)
public:
    void loadProperties(const modules::PropertyTable&) override {
        throw platform::core::Error("the property \"power\" is not a number");
    }
};

}  // namespace probe

namespace roomflow {

using namespace roomtest;

// Object ids of the extra registry entries.
constexpr int RECORDER = 20, REFUSER = 21, DOOR_LEFT = 30, DOOR_RIGHT = 31;

class GameRoomTest : public main_test::MainFixture {
protected:
    void SetUp() override {
        MainFixture::SetUp();
        world.install();
        Constants::OBJECT_DATA[RECORDER] = std::make_shared<ObjectInitData>(&probe::Recorder::staticClass(),
                                                                            std::vector<platform::core::Value>{});
        Constants::OBJECT_DATA[REFUSER] = std::make_shared<ObjectInitData>(&probe::Refuser::staticClass(),
                                                                           std::vector<platform::core::Value>{});
        using utils::structs::Direction;
        Constants::OBJECT_DATA[DOOR_LEFT] = std::make_shared<ObjectInitData>(
            &modules::levelBridges::Door::staticClass(),
            std::vector<platform::core::Value>{platform::core::ValueConvert<Direction>::to(Direction::Left)});
        Constants::OBJECT_DATA[DOOR_RIGHT] = std::make_shared<ObjectInitData>(
            &modules::levelBridges::Door::staticClass(),
            std::vector<platform::core::Value>{platform::core::ValueConvert<Direction>::to(Direction::Right)});
        make();
        main->bootReady = true;
        game = scenes::GameScene::create();
        game->firstBoot = false;
        main->set_scene(game);
        frame();
        // No room yet: the hero has no floor and has started to fall. It waits on (0, 0), the
        // cell of a hero that has no place, for the first room.
        game->player->mildReset();
        game->player->grid->setPos(0, 0);
        probe::calls.clear();
    }
    void TearDown() override {
        utils::Scripter::instance = nullptr;
        game->removeAll();
        game->updateLists();
        game->map->clear();
        game.reset();
        utils::SoundUtil::musicList.clear();
        utils::SoundUtil::reset();
        MainFixture::TearDown();
        world.uninstall();
    }

    static constexpr double DT = 0.02;
    void frame() { main->frame(DT); }
    void advance(double seconds) {
        for (int i = 0, n = static_cast<int>(seconds / DT + 0.5); i < n; ++i) frame();
    }
    static std::shared_ptr<scenes::MapNode> room(const std::string& name, std::shared_ptr<TiledMap> map,
                                                 std::optional<std::string> ambient = std::nullopt) {
        auto node = std::make_shared<scenes::MapNode>(name, 1, nullptr, std::move(ambient));
        node->tmx = std::move(map);
        return node;
    }
    static std::pair<int, int> cellOf(const std::shared_ptr<objects::ModularEntity>& e) {
        const auto grid = e->getFast<modules::base::GridModule>();
        return {grid->rawGridX, grid->rawGridY};
    }
    std::pair<int, int> heroCell() const { return {game->player->grid->rawGridX, game->player->grid->rawGridY}; }
    bool inScene(const std::shared_ptr<platform::engine::EngineEntity>& e) const { return e->get_scene() == game.get(); }
    int countTraces(const std::string& text) {
        const auto lines = consoleLines();
        return static_cast<int>(std::count(lines.begin(), lines.end(), text));
    }

    RoomWorld world;
    std::shared_ptr<scenes::GameScene> game;
};

}  // namespace roomflow
